/*
 * Checks a queue name and redirects one station's vouchers with two statements in one transaction:
 * an update of the rows the station has, then an insert of those it lacks. A repeated run with
 * another queue adds no second row, since the update moves the rows the first run made.
 */
#include "tools/estacionsinfiscal.h"

#include "database/textosql.h"
#include "platform/sql/adodb.h"

#include <QRegularExpression>

namespace tools {

bool ColaValida(const QString& cola)
{
    // An empty name fails for want of one character, and so does one over 127.
    static const QRegularExpression nombre(QStringLiteral("^[^\\s/#|\\x00-\\x1f\\x7f]{1,127}$"));
    return nombre.match(cola).hasMatch();
}

adodb::Status ImpresionSinFiscal(adodb::Connection& cn, const QString& estacion, const QString& cola)
{
    const QString esta = database::Literal(estacion.trimmed());
    const QString impresora = database::Literal(cola);
    // The text starts with the column name, so the insert can put "g." before it.
    const QString alFiscal = QStringLiteral("DESTINODEFAULT LIKE 'Controlador Fiscal:%'");
    // The MIN(ID) subquery looks at every row without a station, whatever its destination. With
    // rows 4 (screen) and 9 (fiscal) for one type and letter, 4 is the one in force, so nothing is
    // inserted.
    const QStringList sentencias{
        // The station's settings for the types and letters it has already.
        QStringLiteral("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Impresora', IMPRESORA = ") + impresora
            + QStringLiteral(" WHERE USUARIO = ") + esta + QStringLiteral(" AND (") + alFiscal
            + QStringLiteral(" OR DESTINODEFAULT = 'Impresora')"),
        // Its own settings for the others that go to the fiscal printer (the
        // first setting of each type and letter, as a station reads it).
        QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, IMPRESORA, CANTCOPIAS, CANTLINEAS, "
                       "DESTINODEFAULT) SELECT g.TC, g.LETRA, ")
            + esta + QStringLiteral(", ") + impresora
            + QStringLiteral(", g.CANTCOPIAS, g.CANTLINEAS, 'Impresora' FROM TA_CONFIG_IMP_CPTE g WHERE g.USUARIO IS NULL "
                             "AND g.")
            + alFiscal
            + QStringLiteral(" AND g.ID = (SELECT MIN(f.ID) FROM TA_CONFIG_IMP_CPTE f WHERE f.TC = g.TC AND f.LETRA = "
                             "g.LETRA AND f.USUARIO IS NULL) AND NOT EXISTS (SELECT 1 FROM TA_CONFIG_IMP_CPTE s WHERE s.TC = g.TC AND s.LETRA = "
                             "g.LETRA AND s.USUARIO = ")
            + esta + QStringLiteral(")")};
    if (auto st = cn.BeginTrans(); !st) return st;
    for (const QString& sentencia : sentencias) {
        if (auto st = cn.Execute(sentencia); !st) {
            // The rollback's own status is dropped so that the caller gets the failed statement's.
            cn.RollbackTrans();
            return st;
        }
    }
    return cn.CommitTrans();
}

}  // namespace tools
