/*
 * Stores one setting by reading, writing and reading again. The first read yields the earlier
 * value and picks update or insert, EnUnaTransaccion runs that single statement, and the second
 * read decides success. Both reads share one WHERE clause, so they look up the same key.
 */
#include "tools/configuracion.h"

#include "database/textosql.h"
#include "platform/sql/adodb.h"
#include "tools/transaccion.h"

#include <QRegularExpression>

namespace tools {

bool AsignacionValida(const QString& asignacion)
{
    // The dot option admits line breaks in the value. The key ends at the first equals sign: A=B=C
    // passes with key A, while =X fails.
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9_]{1,50}=.*$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return forma.match(asignacion).hasMatch();
}

bool FijaConfiguracion(adodb::Connection& cn, const QString& clave, const QString& valor, QString& antes,
                       QString& error)
{
    const QString nombre = database::Literal(clave.trimmed());
    const QString donde = QStringLiteral(" FROM TA_CONFIGURACION WHERE Clave = ") + nombre;
    // No row gives a null text, which recepcion-demo shows as missing.
    const auto lee = [&](bool& hay, QString& leido) {
        adodb::Recordset rs;
        const adodb::Status st = rs.Open(QStringLiteral("SELECT Valor") + donde, &cn);
        if (!st) {
            error = st.Description;
            return false;
        }
        hay = !rs.EOF();
        leido = hay ? rs.Value(0L).toString() : QString();
        return true;
    };
    bool hay = false;
    if (!lee(hay, antes))
        return false;
    // An existing row keeps its Grupo and PoliticaNegocio.
    const QString sentencia = hay
        ? QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = ") + database::Literal(valor)
            + QStringLiteral(" WHERE Clave = ") + nombre
        : QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES (") + nombre
            + QStringLiteral(", ") + database::Literal(valor) + QStringLiteral(", 'DATOS', 0)");
    if (!EnUnaTransaccion(cn, {sentencia}, error))
        return false;
    QString ahora;
    if (!lee(hay, ahora))
        return false;
    // Outer blanks don't count, but a shortened value fails here.
    if (!hay || ahora.trimmed() != valor.trimmed()) {
        error = QStringLiteral("the key reads \"%1\" after it was set").arg(ahora);
        return false;
    }
    return true;
}

}  // namespace tools
