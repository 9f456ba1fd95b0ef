/*
 * Decides which payment-method accounts the connected user may pick or type. Both entry points in
 * ModGlobal rest on the same test, whether the user has rows in ma_cuentas_usuarios: the lookup
 * uses it to choose its statement, the validation to judge an account that is not among the user's
 * rows. Failed reads lead to the restricted side, so a database error does not widen what a user
 * may use.
 */
#include "lookup/mediospago.h"

#include "database/db_dll.h"
#include "lookup/clscons3.h"
#include "lookup/cons3composicion.h"

#include <optional>

namespace {

// Whether the statement gives a row; nullopt when it could not be read.
std::optional<bool> HayFilas(const QString& sql)
{
    adodb::Recordset rs;
    gDB().AbrirRecordset(sql, rs);
    if (rs.State() != adodb::adStateOpen)
        return std::nullopt;
    // Read while the recordset is still open; it is closed before the answer is returned.
    const bool filas = !rs.EOF();
    gDB().CierraRecordset(rs);
    return filas;
}

// Whether the user has rows of his own; a user whose rows cannot be read
// counts as restricted.
bool UsuarioRestringido(const QString& usuario)
{
    return HayFilas(QStringLiteral("select * from ma_cuentas_usuarios where grupouser = '")
                    + lookup::TextoLiteral(usuario) + u'\'')
        .value_or(true);
}

}  // namespace

namespace lookup {

// Both statements supply CodigoOpcional, the field the lookup returns. In the restricted one the
// WHERE discards user rows without a matching account, because their MedioDePago is null after the
// outer join.
QString SentenciaCuentasMedioPago(const QString& usuario, bool restringido)
{
    if (!restringido)
        return QStringLiteral("Select Descripcion ,CodigoOpcional, Codigo from ma_cuentas where (MedioDePago is not null "
                              "AND mediodepago <> '')  order by Descripcion, CodigoOpcional ");
    return QStringLiteral("SELECT dbo.MA_CUENTAS.DESCRIPCION, dbo.MA_CUENTAS.CodigoOpcional,dbo.MA_CUENTAS_USUARIOS.Cuenta, "
                          "dbo.MA_CUENTAS_USUARIOS.GrupoUser, dbo.MA_CUENTAS.MedioDePago ")
        + QStringLiteral(" FROM dbo.MA_CUENTAS_USUARIOS LEFT OUTER JOIN dbo.MA_CUENTAS ON dbo.MA_CUENTAS_USUARIOS.Cuenta = "
                         "dbo.MA_CUENTAS.CODIGO")
        + QStringLiteral(" WHERE  (dbo.MA_CUENTAS.MedioDePago <> N'' OR NOT (dbo.MA_CUENTAS.MedioDePago IS NULL)) AND     "
                         "(dbo.MA_CUENTAS_USUARIOS.GrupoUser = '")
        + TextoLiteral(usuario) + QStringLiteral("')");
}

}  // namespace lookup

namespace ModGlobal {

QString ConsultaCuentaMedioPago()
{
    const QString usuario = gDB().gUsuario;
    const bool restringido = UsuarioRestringido(usuario);
    lookup::Lib_ClsCons3& driver = lookup::gCons3();
    // Has to be set before the search, as it names the column whose value is read back from
    // ValorDevuelto.
    driver.CampoDevuelto = QStringLiteral("CodigoOpcional");
    QString campoBusqueda, where;
    driver.ConsultaSearch(lookup::SentenciaCuentasMedioPago(usuario, restringido), &driver.CmpsDevueltos, QString(),
                          campoBusqueda, where, QString(), false, QString());
    return driver.ValorDevuelto;
}

bool ValidaCuentaUsuario(QString& Cuenta)
{
    Cuenta = Cuenta.trimmed();
    if (Cuenta.isEmpty())
        return false;
    DB_Dll& db = gDB();
    // Cuenta changes here from the typed optional code to the account's Codigo, and keeps that
    // value even if the account is refused below.
    Cuenta = db.DatosTabla(QStringLiteral("MA_CUENTAS"), Cuenta, QStringLiteral("Codigo"), QStringLiteral("CODIGOOPCIONAL"),
                           8, QString(), true, false);
    // An optional code that no account has is no account of the user.
    if (Cuenta.isEmpty())
        return false;
    const std::optional<bool> suya =
        HayFilas(QStringLiteral("select * from ma_cuentas_usuarios where grupouser='") + lookup::TextoLiteral(db.gUsuario)
                 + QStringLiteral("' and cuenta='") + lookup::TextoLiteral(Cuenta) + u'\'');
    // A failed read refuses at once instead of passing for a user without that account.
    if (!suya)
        return false;
    // An account outside the user's rows passes if the user has no rows at all. With rows for
    // accounts 10 and 20, account 30 is refused; with none, it is accepted. The second query runs
    // just when the first found nothing.
    return *suya || !UsuarioRestringido(db.gUsuario);
}

}  // namespace ModGlobal
