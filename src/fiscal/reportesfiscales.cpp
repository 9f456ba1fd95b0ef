// The closing reports and the cash drawer.
#include "fiscal/rt_prnfiscalh.h"

#include "database/carpetas.h"
#include "database/db_dll.h"
#include "fiscal/pasofiscal.h"
#include "fiscal/prnfiscal.h"
#include "platform/fiscal/impresorafiscal.h"
#include "platform/ui/operador.h"

namespace Rt_PrnFiscalH {

namespace {

// The number of a report the printer received but did not print.
constexpr std::int32_t kInformeRechazado = static_cast<std::int32_t>(0x80040210u);

// Prints a report and, once printed, adds one to its counter on the cash
// closing. A report that failed is never counted, whatever the operator
// answers.
void Informe(long IdCierre, bool z)
{
    using namespace platform::ui;
    auto& p = fiscal::PRNFiscal::HASAR1();
    const QString nombre = z ? QStringLiteral("Z") : QStringLiteral("X");
    const int r = fiscal::PasoFiscal([&] {
        if (z) p.ReporteZ();
        else p.ReporteX();
        QStringList causas;
        if (p.ErrorComando()) causas << QStringLiteral("comando no válido");
        if (p.ErrorImpresora()) causas << QStringLiteral("error de impresora");
        if (p.FaltaPapel()) causas << QStringLiteral("falta papel");
        if (!causas.isEmpty())
            throw platform::fiscal::ErrorFiscal(kInformeRechazado, QStringLiteral("El impresor fiscal no emitió el informe ")
                                                                       + nombre + QStringLiteral(": ")
                                                                       + causas.join(QStringLiteral(", ")));
    });
    if (r != 0) return;  // Ignore goes on without counting; any other reply leaves

    DB_Dll& db = gDB();
    const QString campo = z ? QStringLiteral("CantidadZ") : QStringLiteral("CantidadX");
    db.EjecutaConsultaSQL(QStringLiteral("UPDATE V_MV_CIERRECAJA SET ") + campo + QStringLiteral(" = ") + campo
                          + QStringLiteral(" + 1 where IdCierre = ") + QString::number(IdCierre));
    if (db.gCnn.errors().Count() > 0)
        MsgBox(db.gCnn.errors().Item(0).Description, vbOKOnly, database::TituloPrograma());
}

}  // namespace

void CierreZFiscal(long IdCierre) { Informe(IdCierre, true); }

void CierreXFiscal(long IdCierre) { Informe(IdCierre, false); }

bool AbrirCajonFiscal()
{
    bool abierto = false;
    fiscal::SinErrores([&abierto] {
        auto& p = fiscal::PRNFiscal::HASAR1();
        p.AbrirCajon();
        abierto = !p.ErrorComando() && !p.ErrorImpresora();
    });
    return abierto;
}

}  // namespace Rt_PrnFiscalH
