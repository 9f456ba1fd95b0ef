/*
 * Hooks the control page's voucher links to a function that fills and shows the single
 * sales-voucher window, and has the drill-down windows close at quit.
 */
#include "drilldown/instala.h"

#include "drilldown/ventanas.h"
#include "pages/pestanacontrol.h"

#include <QCoreApplication>

namespace drilldown {

void AbreDetalleVentas(
    const QString& tc, const QString& sucursal, const QString& numero, const QString& letra, bool esVenta)
{
    FrmTruf_CtrolConsCpteVtasDetalle* w = FrmTruf_CtrolConsCpteVtasDetalle::Instancia();
    w->Mostrar(tc, sucursal, numero, letra, esVenta);
    w->show();
    w->raise();
    w->activateWindow();
}

void InstalaDetalleVentas(pages::PestanaControl& control, const QString& programaArticulos)
{
    servicios().ProgramaArticulos = programaArticulos;
    control.AbrirDetalleVentas = &AbreDetalleVentas;
    // The windows close with the program.
    static bool conectado = false;
    // Repeated installs connect once; without an application object the flag stays false, so a
    // later call can still connect.
    if (!conectado && QCoreApplication::instance()) {
        conectado = true;
        QObject::connect(
            QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { VentanaDetalle::CierraTodas(); });
    }
}

}  // namespace drilldown
