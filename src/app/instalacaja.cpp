#include "app/instalacaja.h"

#include "cash/closing/cierrecaja.h"
#include "cash/closing/frmcierrecaja.h"
#include "cash/desk/frmsalidacaja.h"
#include "cash/desk/paginacaja.h"
#include "controlwindow/frmcrtolhotel.h"
#include "platform/ui/operador.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

namespace {

// A waiter may not record cash movements or close the cash register.
bool RehusaMozo(controlwindow::FrmCrtolHotel& ventana)
{
    if (!ventana.Estado().gEsMozo)
        return false;
    platform::ui::MsgBox(QStringLiteral("Opcion NO habilitada para mozos"),
                         platform::ui::vbExclamation + platform::ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
    return true;
}

}  // namespace

void InstalaCajaDiaria(controlwindow::FrmCrtolHotel& ventana)
{
    auto movimientos = [&ventana] {
        if (!RehusaMozo(ventana))
            cash::AbreSalidaCaja(ventana.txtfields().Texto(QStringLiteral("FHOPERATIVA")));
    };
    if (QAction* menu = ventana.Menu("mnu_MovimientosCaja"))
        QObject::connect(menu, &QAction::triggered, &ventana, movimientos);
    if (auto* boton = ventana.Control<QPushButton>("CmdIngresoEgreso"))
        QObject::connect(boton, &QPushButton::clicked, &ventana, movimientos);

    // The page view fills the tab below the period boxes; the page object
    // lives as long as the window's routines that use it.
    auto* panel = new QWidget;
    auto pagina = std::make_shared<cash::PaginaCaja>(panel);
    auto* capa = new QVBoxLayout(panel);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(pagina->WbCaja());
    ventana.SetPanel(controlwindow::TabInformes, panel);
    ventana.Ganchos().PrepararHtmlCaja = [pagina] { pagina->PrepararHtmlCaja(); };
    if (auto* cargar = ventana.Control<QPushButton>("CmdCargar")) {
        QObject::connect(cargar, &QPushButton::clicked, &ventana, [&ventana, pagina] {
            const auto* fiscal = ventana.Control<QCheckBox>("ChkImprimirFiscal");
            auto& campos = ventana.txtfields();
            pagina->CargarGrafico(campos.Texto(QStringLiteral("Fecha_DESDEc")),
                                  campos.Texto(QStringLiteral("Fecha_HASTAc")),
                                  campos.Texto(QStringLiteral("FHOPERATIVA")), fiscal && fiscal->isChecked());
        });
    }
}

void InstalaCierreCaja(controlwindow::FrmCrtolHotel& ventana)
{
    // This program's own closing window takes the place of the suite's
    // closing program: it opens on the board's operating date; its
    // confirmation ends the program, leaving it returns to this window.
    auto cierre = [&ventana] {
        if (RehusaMozo(ventana))
            return;
        if (platform::ui::MsgBox(QStringLiteral("Esta por salir del proceso Control de Habitaciones y Entrar al Proceso "
                                                "Cierre de Caja y turnos\r\n-Confirma?"),
                                 platform::ui::vbYesNo + platform::ui::vbQuestion, QStringLiteral("Atención"))
            != platform::ui::vbYes)
            return;
        cash::CierreCaja logica;
        logica.Fecha = ventana.txtfields().Texto(QStringLiteral("FHOPERATIVA"));
        logica.AbreSalidaCaja = [](const QString& fecha) { cash::AbreSalidaCaja(fecha); };
        logica.Form_Load();
        platform::ui::FabricaVentana f;
        f.nombre = QStringLiteral("FrmCierreCaja");
        f.crear = [&logica, &ventana](QWidget* padre) -> QObject* {
            auto* w = new cash::FrmCierreCaja(logica, padre);
            w->MenuExes = ventana.Ganchos().MenuExes;
            return w;
        };
        platform::ui::operador().Ventana(f);
        if (!logica.Terminado)
            return;
        // The end of the program: the totals engine and the fiscal printer
        // are released and the program leaves its event loop; the window's
        // field values and the access-log exit time are not written.
        auto& g = ventana.Ganchos();
        if (g.LiberaTotales)
            g.LiberaTotales();
        ventana.hide();
        if (g.FinPrograma)
            g.FinPrograma();
    };
    if (QAction* menu = ventana.Menu("mnu_CierresCaja"))
        QObject::connect(menu, &QAction::triggered, &ventana, cierre);
    if (auto* boton = ventana.Control<QPushButton>("CmdCierreTurno"))
        QObject::connect(boton, &QPushButton::clicked, &ventana, cierre);
}
