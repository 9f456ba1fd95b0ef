/*
 * Assigns a cash register to a user, adding the register when it does not exist. CajaDeUsuario
 * makes its checks with plain reads first, and hands both writes to EnUnaTransaccion only when
 * they have passed.
 */
#include "tools/cajausuario.h"

#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "tools/transaccion.h"

namespace tools {

bool CajaDeUsuario(adodb::Connection& cn, const QString& usuario, int caja, QString& error)
{
    const QString numero = QString::number(caja);
    const QString clave = platform::lib::FuncionesGenerales::FormateaClave(numero, 4);
    const QString nombre = database::Literal(usuario.trimmed());
    // False means the query failed; a query without rows succeeds with `hay` false and an empty
    // value.
    const auto lee = [&](const QString& sql, QString& valor, bool& hay) {
        adodb::Recordset rs;
        const adodb::Status st = rs.Open(sql, &cn);
        if (!st) {
            error = st.Description;
            return false;
        }
        hay = !rs.EOF();
        valor = hay ? rs.Value(0L).toString().trimmed() : QString();
        return true;
    };

    QString destino, unidad;
    bool hay = false;
    if (!lee(QStringLiteral("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'TPV_CAJADESTINO'"), destino, hay))
        return false;
    // lee trims what it reads, so the padded key is trimmed too before comparing. An unset key
    // gives an empty text, which matches no register.
    if (destino == numero || destino == clave.trimmed()) {
        error = QStringLiteral("register ") + numero
            + QStringLiteral(" receives the cash closings' transfers (TPV_CAJADESTINO): no station works it");
        return false;
    }
    if (!lee(QStringLiteral("SELECT Unegocio FROM TA_USUARIOS WHERE NOMBRE = ") + nombre, unidad, hay))
        return false;
    // An unknown user and a user with a blank unit both give an empty `unidad`; only `hay` tells
    // them apart.
    if (!hay) {
        error = QStringLiteral("no user ") + usuario.trimmed() + QStringLiteral(" in TA_USUARIOS");
        return false;
    }
    if (unidad.isEmpty())
        unidad = QStringLiteral("1");
    const QString literal = database::Literal(clave);
    // The insert leaves an existing register's row as it is, and comes first so that the user's
    // row names a register already present.
    const QStringList sentencias{
        QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) SELECT ") + literal
            + QStringLiteral(", ") + database::Literal(QStringLiteral("Caja ") + numero) + QStringLiteral(", ")
            + database::Literal(platform::lib::FuncionesGenerales::FormateaClave(unidad, 4))
            + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM V_TA_CAJAS WHERE IDCAJAS = ") + literal
            + QStringLiteral(")"),
        QStringLiteral("UPDATE TA_USUARIOS SET IdCaja = ") + literal + QStringLiteral(" WHERE NOMBRE = ") + nombre};
    return EnUnaTransaccion(cn, sentencias, error);
}

}  // namespace tools
