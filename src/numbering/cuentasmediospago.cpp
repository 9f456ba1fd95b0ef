/*
 * Reads the account table ma_cuentas to list the payment-method accounts and to tell which kind of
 * payment one account stands for. Each yes/no question goes through one of two lookup orders,
 * PorCodigoPrimero or PorOpcionalPrimero, which both end in Busca and hand back a Fila; the
 * question then compares the stored kind with its own short list. A failed read is kept in fallo_,
 * which is reset when the next question starts, so Fallo() has to be asked before another
 * question. The listing does not touch that flag.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "numbering/cuentasmediospago.h"

#include "database/db_dll.h"
#include "numbering/comun.h"

namespace ast {

using namespace detalle;

namespace {

// Ignores case but does not trim: "ef" matches "EF", while "EF " does not. Callers trim first
// where padding should not count.
bool Es(const QString& medio, std::initializer_list<const char*> tipos)
{
    for (const char* t : tipos)
        if (medio.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

CuentasMediosDePago::CuentasMediosDePago() : db_(gDB()) {}
CuentasMediosDePago::CuentasMediosDePago(DB_Dll& db) : db_(db) {}

QString CuentasMediosDePago::ListaCuentasMediosDePago(QString& Lista, QString& Codigos)
{
    Lista.clear();
    Codigos.clear();
    QString resultado;
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("Select Codigo,CodigoOpcional,Descripcion from ma_cuentas where (MedioDePago is not "
                                      "null AND MEDIODEPAGO <> '') order by CodigoOpcional"),
                       rs, &db_.gCnn);
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        const QString opcional = rs.Text(QStringLiteral("CodigoOpcional"));
        // An account without an optional code is left out of all three outputs, so the entries of
        // the result and of Codigos keep matching by position.
        if (opcional.trimmed().isEmpty())
            continue;
        Lista += opcional + QStringLiteral(": ") + rs.Text(QStringLiteral("Descripcion")) + QStringLiteral("\r\n");
        resultado += QStringLiteral(" , ") + opcional;
        Codigos += QStringLiteral(" , ") + rs.Text(QStringLiteral("Codigo"));
    }
    db_.CierraRecordset(rs);
    return resultado;
}

// The column name goes into the SQL as it stands, so it must be a fixed name and not user text;
// the value goes through Lit. A failed read raises fallo_ but nothing here lowers it: the caller
// does that before its first lookup.
CuentasMediosDePago::Fila CuentasMediosDePago::Busca(const QString& columna, const QString& valor)
{
    Fila f;
    adodb::Recordset rs;
    db_.AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ma_cuentas with(nolock)  WHERE LTRIM(RTRIM(") + columna
                           + QStringLiteral(")) = ") + Lit(db_, valor.trimmed()),
                       rs, &db_.gCnn);
    if (rs.State() != adodb::adStateOpen)
        fallo_ = true;
    else if (!rs.EOF()) {
        f.hallada = true;
        f.codigo = rs.Text(QStringLiteral("Codigo")).trimmed();
        f.descripcion = rs.Text(QStringLiteral("Descripcion")).trimmed();
        // These two stay untrimmed because EsCuentaDebito compares the kind as stored on one of
        // its paths; the other questions trim for themselves.
        f.medio = rs.Text(QStringLiteral("MedioDePago"));
        f.vista = rs.Text(QStringLiteral("TipoVista"));
    }
    db_.CierraRecordset(rs);
    return f;
}

CuentasMediosDePago::Fila CuentasMediosDePago::PorCodigoPrimero(const QString& opcional, const QString& codigo,
                                                                bool tambienComoCodigo)
{
    fallo_ = false;
    if (!codigo.isEmpty())
        return Busca(QStringLiteral("Codigo"), codigo);
    if (opcional.trimmed().isEmpty())
        return {};
    Fila f = Busca(QStringLiteral("CodigoOpcional"), opcional);
    f.porOpcional = f.hallada;
    // After a failed read the second try is skipped: nothing is known yet about the optional code,
    // and the same text taken as a code could answer for another account.
    if (!f.hallada && !fallo_ && tambienComoCodigo)
        f = Busca(QStringLiteral("Codigo"), opcional);
    return f;
}

CuentasMediosDePago::Fila CuentasMediosDePago::PorOpcionalPrimero(const QString& opcional, const QString& codigo)
{
    fallo_ = false;
    if (!opcional.isEmpty()) {
        Fila f = Busca(QStringLiteral("CodigoOpcional"), opcional);
        // Tells which column was searched, even when no row was found; callers test hallada first.
        f.porOpcional = true;
        return f;
    }
    if (codigo.trimmed().isEmpty())
        return {};
    return Busca(QStringLiteral("Codigo"), codigo);
}

std::optional<QString> CuentasMediosDePago::CodigoDeOpcional(const QString& CodigoOpcional)
{
    fallo_ = false;
    const Fila f = Busca(QStringLiteral("CodigoOpcional"), CodigoOpcional);
    // Keeps a failed read apart from an unknown optional code, which gives an empty text.
    if (fallo_)
        return std::nullopt;
    return f.hallada ? f.codigo : QString();
}

bool CuentasMediosDePago::EsCuentaEfectivo(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo)
{
    Descripcion.clear();
    const Fila f = PorCodigoPrimero(CodigoOpcional, Codigo, true);
    if (!f.hallada)
        return false;
    Descripcion = f.descripcion;
    return Es(f.medio.trimmed(), {"EF", "RI", "RG", "RB"});
}

bool CuentasMediosDePago::EsCuentaBanco(const QString& CodigoOpcional, QString& Codigo, QString& Descripcion)
{
    const Fila f = PorOpcionalPrimero(CodigoOpcional, Codigo);
    if (!f.hallada)
        return false;
    // Codigo is input and output. Both texts are overwritten once the account is found, even if
    // the answer is then false; when it is not found they keep what the caller passed.
    Descripcion = f.descripcion;
    Codigo = f.codigo;
    // Both columns must agree: a CH account whose TipoVista is not BC is a cheque account for
    // EsCuentaCheque but no bank account here.
    return Es(f.vista.trimmed(), {"BC"}) && Es(f.medio.trimmed(), {"CH"});
}

bool CuentasMediosDePago::EsCuentaDebito(const QString& CodigoOpcional, QString& Codigo, QString& Descripcion)
{
    const Fila f = PorOpcionalPrimero(CodigoOpcional, Codigo);
    if (!f.hallada)
        return false;
    Descripcion = f.descripcion;
    Codigo = f.codigo;
    // Found by the optional code the stored kind must be exactly "DB".
    return Es(f.porOpcional ? f.medio : f.medio.trimmed(), {"DB"});
}

bool CuentasMediosDePago::EsCuentaCheque(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo)
{
    const Fila f = PorCodigoPrimero(CodigoOpcional, Codigo, false);
    if (!f.hallada)
        return false;
    Descripcion = f.descripcion;
    return Es(f.medio.trimmed(), {"CH"});
}

bool CuentasMediosDePago::EsCuentaTarjeta(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo)
{
    const Fila f = PorCodigoPrimero(CodigoOpcional, Codigo, false);
    if (!f.hallada)
        return false;
    Descripcion = f.descripcion;
    return Es(f.medio.trimmed(), {"TJ"});
}

}  // namespace ast
