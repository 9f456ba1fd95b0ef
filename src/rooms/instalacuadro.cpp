#include "rooms/instalacuadro.h"

#include "controlwindow/frmcrtolhotel.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/vistacuadrohabitaciones.h"

#include <QLabel>
#include <QLineEdit>

namespace rooms {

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
}

}  // namespace rooms
