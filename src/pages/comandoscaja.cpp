#include "pages/comandoscaja.h"

#include "database/textosql.h"
#include "lookup/clscons3.h"
#include "pages/escritorhtml.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/lanzador.h"
#include "startup/modglobal.h"

#include <QDateTime>

namespace pages {

QString SentenciaSaldosCaja(const QString& fechaOperativa, const QString& caja)
{
    // The entries of the whole operating day, whatever their time of day.
    return QStringLiteral("SELECT IDCAJAS, DESCRIPCION,SALDO ,MONEDA,COTIZACION FROM VT_CONSOLIDADO_CAJA WHERE ")
        + CondicionDesde(QStringLiteral("FECHA"), fechaOperativa) + QStringLiteral(" AND ")
        + CondicionHasta(QStringLiteral("FECHA"), fechaOperativa) + QStringLiteral(" AND IDCAJAS = ")
        + database::Literal(platform::lib::FuncionesGenerales::FormateaClave(caja, 4));
}

void mnu_ConsCaja_Click()
{
    // The balances of today, as the database server counts days, whatever
    // operating date the board shows.
    const QDateTime hoy = ModGlobal::FechaServidor();
    if (!hoy.isValid())
        return;  // the server's date could not be read (the operator has been told)
    QString campo, where;
    QStringList devueltos;
    lookup::gCons3().ConsultaSearch(SentenciaSaldosCaja(hoy.date().toString(QStringLiteral("dd/MM/yyyy")),
                                                        startup::ctx().gIdCaja),
                                    &devueltos, QString(), campo, where, QString(), false, QString());
}

void AbrirUtilitarioFiscal(const std::function<void()>& liberaFiscal, const std::function<void()>& termina)
{
    using namespace platform::ui;
    if (MsgBox(QStringLiteral("Al abrir el utilitario del controlador fiscal se cerrará automáticamente la "
                              "aplicación\r\n\r\n¿Desea Continuar"),
               vbYesNo + vbQuestion, QStringLiteral("Atención"))
        != vbYes)
        return;
    // The printer is released before the utility takes its port.
    if (liberaFiscal)
        liberaFiscal();
    qint64 tarea = 0;
    ModGlobal::MenuExes(QStringLiteral("SHELL:") + QString::fromLatin1(kUtilitarioFiscal), QString(), tarea);
    if (termina)
        termina();
}

}  // namespace pages
