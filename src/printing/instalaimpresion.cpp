#include "printing/instalaimpresion.h"

#include "numbering/impresionasiento.h"
#include "platform/report/dll_print.h"
#include "printing/disenos.h"
#include "printing/nombrereporte.h"
#include "rooms/serviciosreservas.h"

namespace printing {

namespace {

// The form of a report in the report folder; without one, the report's
// name, which the engine's layouts also answer to.
QString Formulario(const QString& nombre)
{
    const QString archivo = ArchivoEnCarpetas(nombre + QStringLiteral(".rpt"), {CarpetaReportes()});
    return archivo.isEmpty() ? nombre : archivo;
}

// Entries print on the engine with the destination they ask for.
class MotorAsientos final : public ast::MotorReportesAsiento {
public:
    void ImprimeReporte(const ast::PedidoReporteAsiento& pedido) override
    {
        auto& m = platform::report::MotorReportes();
        m.Destino = pedido.Pantalla ? m.DestinoPantalla() : m.DestinoImpresora();
        m.CargaFormulas(pedido.Formulas, 0);
        m.ImprimeReporte(Formulario(pedido.Reporte), {QString()}, pedido.Seleccion, pedido.Conexion, QString(), QString(),
                         QString(), QString(), QString(), pedido.SubReporte);
        m.AccionReporte = pedido.AccionReporte;
    }
};

}  // namespace

void InstalaImpresion()
{
    RegistraDisenos();
    static MotorAsientos asientos;
    ast::InstalaMotorReportesAsiento(&asientos);
    // The reservation coupon previews on the screen; the engine's own
    // destination stays as the voucher printing left it.
    rooms::EstableceMotorReporte([](const QString& nombre, const QString& formula) {
        auto& m = platform::report::MotorReportes();
        const int destino = m.Destino;
        m.Destino = m.DestinoPantalla();
        platform::report::PedidoReporte p;
        p.NombreRep = nombre;
        p.Orden = {QString()};
        p.Formula = formula;
        platform::report::Reporte(CarpetaReportes(), p);
        m.Destino = destino;
    });
}

}  // namespace printing
