#include "rooms/instalacuadro.h"

#include "controlwindow/frmcrtolhotel.h"
#include "controlwindow/sectorsalon.h"
#include "platform/ui/grilla.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "rooms/vistasalon.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

namespace rooms {

namespace {

using controlwindow::SectorSalon;

// The two read-only configuration grids, empty: the top-sales articles and
// the salon sectors.
void InicializaGridCfg(controlwindow::FrmCrtolHotel& w)
{
    const int anchoCodigo = QFontMetrics(w.font()).horizontalAdvance(QString(25, u'X')) * 1440 / qMax(1, w.logicalDpiX());
    auto prepara = [](platform::ui::Grilla& g, const QStringList& titulos, const QList<int>& anchos) {
        g.Clear();
        g.SetFixedCols(0);
        g.SetCols(4);
        g.SetRows(2);
        for (int c = 0; c < 4; ++c) {
            g.SetTextMatrix(0, c, titulos[c]);
            g.SetColWidth(c, anchos[c]);
        }
    };
    platform::ui::Grilla& top = w.MSFlexGrid11();
    // The grid's width; before the tab was ever shown, the half of the
    // window it takes.
    const QWidget* vista = w.findChild<QWidget*>(QStringLiteral("MSFlexGrid11"), Qt::FindChildrenRecursively);
    const int pixeles = vista && vista->isVisible() ? vista->width() : (w.width() - 260) / 2;
    const int anchoGrilla = pixeles * 1440 / qMax(1, w.logicalDpiX());
    prepara(top, {QStringLiteral("Pos"), QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Imagen")},
            {500, anchoCodigo, qMax(500, anchoGrilla - 500 - anchoCodigo - 500), 0});
    top.SetTextMatrix(1, 0, QStringLiteral("1"));
    prepara(w.MSFlexGrid33(),
            {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Mesa Desde"), QStringLiteral("Mesa Hasta")},
            {700, anchoCodigo, 1000, 1000});
}

// The salon-layout tab and the sector labels of the board and the salon.
void InstalaSalon(controlwindow::FrmCrtolHotel& ventana, CuadroHabitaciones* cuadro, VistaCuadroHabitaciones* vista)
{
    using controlwindow::FrmCrtolHotel;
    FrmCrtolHotel* w = &ventana;
    auto* salon = new VistaSalon;
    salon->Sectores = [w] { return SectorSalon::DeGrilla(w->MSFlexGrid33()); };
    salon->mSectorActual = &w->Estado().mSectorActual;
    salon->lblInfo2 = w->Control<QLabel>("lblInfo2");
    w->SetPanel(controlwindow::TabConfLugar, salon);

    auto& g = w->Ganchos();
    g.InicializaGridCfg = [w] { InicializaGridCfg(*w); };
    g.CargarSectores = [salon] { salon->CargarSectores(); };
    g.CargarSalon = [salon](const QString& sector) {
        QString nombre = sector;
        salon->CargarSalon(nombre);
    };
    g.CargarSectoresPrincipal = [w, vista] {
        vista->TiraSectoresPri->Arma(SectorSalon::Etiquetas(SectorSalon::DeGrilla(w->MSFlexGrid33())));
    };
    // A board label shows that sector's rooms; later reloads keep it.
    QObject::connect(vista->TiraSectoresPri, &TiraSectores::elegido, w, [w, cuadro, vista](const QString& sector) {
        w->Estado().mSectorActual = sector;
        cuadro->mSectorActual = sector;
        cuadro->FechaOperativa = vista->txtFHOPERATIVA->text();
        cuadro->CargaSectores();
        cuadro->CargarComandas(cuadro->mSectorActual);
        w->Estado().mSectorActual = cuadro->mSectorActual;
        vista->Refresca();
    });
}

}  // namespace

void InstalaCuadro(controlwindow::FrmCrtolHotel& ventana)
{
    using controlwindow::FrmCrtolHotel;
    FrmCrtolHotel* w = &ventana;
    auto propio = std::make_unique<CuadroHabitaciones>();
    CuadroHabitaciones* cuadro = propio.get();
    auto* vista = new VistaCuadroHabitaciones(std::move(propio), nullptr,
                                              w->txtfields().Caja(QStringLiteral("FHOPERATIVA")));
    w->SetPanel(controlwindow::TabCuadro, vista);

    cuadro->AlCargar = [w, cuadro] {
        const QString fecha = cuadro->FechaOperativa;
        w->txtfields().SetTexto(QStringLiteral("Fecha_Desde"), fecha);
        w->txtfields().SetTexto(QStringLiteral("Fecha_Hasta"), fecha);
    };
    cuadro->AbreCuenta = [w](const QString& habitacion) {
        auto& g = w->Ganchos();
        QLineEdit* mesa = w->txtfields().Caja(QStringLiteral("Mesa"));
        if (!mesa)
            return false;
        mesa->setText(habitacion);
        // Without order entry there is no account to open.
        if (!g.CampoValida)
            return false;
        w->Estado().mHayError = false;
        g.CampoValida(mesa);
        if (w->Estado().mHayError)
            return false;
        return w->SeleccionaPestana(controlwindow::TabHabitacion);
    };

    auto& g = w->Ganchos();
    // The board's flags live in the window's shared state between loads.
    g.CmdSearch_Click = [w, cuadro, vista] {
        auto& e = w->Estado();
        cuadro->mHayError = e.mHayError;
        cuadro->mRecargarCuadro = e.mRecargarCuadro;
        cuadro->mSectorActual = e.mSectorActual;
        vista->CmdSearch_Click();
        // Loaded from the operating date: the keyboard goes on to the board.
        if (QLineEdit* fecha = w->txtfields().Caja(QStringLiteral("FHOPERATIVA"));
            fecha && w->focusWidget() == fecha && !cuadro->mHayError)
            vista->FocoEnCuadro();
        e.mHayError = cuadro->mHayError;
        e.mRecargarCuadro = cuadro->mRecargarCuadro;
        e.mSectorActual = cuadro->mSectorActual;
        w->HabilitaCuenta(cuadro->CuentaHabilitada);
    };
    g.inicializaGridTipos = [cuadro] { cuadro->inicializaGridTipos(); };
    g.inicializaGridHistorial = [cuadro] { cuadro->inicializaGridHistorial(); };
    // The board's own button and view options go through the same routine.
    QObject::connect(vista, &VistaCuadroHabitaciones::cargado, w, [w, cuadro](bool) {
        w->HabilitaCuenta(cuadro->CuentaHabilitada);
        w->Estado().mRecargarCuadro = cuadro->mRecargarCuadro;
        if (cuadro->mHayError)
            w->Estado().mHayError = true;
        if (auto* info = w->Control<QLabel>("lblInfo"))
            info->setText(cuadro->lblInfo);
    });
    InstalaSalon(ventana, cuadro, vista);
}

}  // namespace rooms
