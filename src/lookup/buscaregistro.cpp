/*
 * Builds lookup statements from a code, opens them and reports whether the recordset stands on a
 * row. BuscaRegistro composes its comparison from a type code and runs its own loop with questions
 * to the operator. The account lookups go through AbreConsultaCodigo instead, trying the code and
 * the optional code as separate statements on the same recordset, so a later attempt replaces the
 * earlier result. EnFila is the shared test of success.
 */
#include "lookup/buscaregistro.h"

#include "database/db_dll.h"
#include "lookup/cons3composicion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"

#include <cmath>

namespace ModGlobal {

namespace {

// The ADO type code of the argument (8 and "8" alike); -1 when none.
int CodigoTipo(const QVariant& tipo)
{
    // The -1 matches no case in BuscaRegistro, so a missing or non-numeric type ends in the plain
    // quoted comparison.
    if (!tipo.isValid() || tipo.isNull())
        return -1;
    bool ok = false;
    const int n = tipo.toString().trimmed().toInt(&ok);
    return ok ? n : -1;
}

// A number as a statement writes it: whole numbers without decimals,
// others with a decimal point.
QString TextoNumero(double v)
{
    // The size limit is tested before the cast, since converting a double outside the range of
    // qint64 is undefined. 12.0 becomes "12", and 12.5 goes on to the general form below.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

// Takes the date with or without its surrounding quotes, because the caller's literal normally
// carries them. The length test keeps a lone quote from counting as a pair.
QString LiteralFecha(const QString& valor)
{
    QString t = valor.trimmed();
    if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\''))
        t = t.mid(1, t.size() - 2);
    return platform::lib::FuncionesGenerales::FechaSQL(t);
}

// The state is tested first, so BOF and EOF are asked only of an open recordset.
bool EnFila(const adodb::Recordset& rs)
{
    return rs.State() == adodb::adStateOpen && !rs.BOF() && !rs.EOF();
}

}  // namespace

// Composes the statement, passes it through the synonyms of the database object and then closes,
// opens and tests the recordset in that order.
bool BuscaRegistro(const QString& Tabla, const QString& Valor, const QString& Campo, adodb::Recordset* Lrcs,
                   const QVariant& TipoDato, const QString& Condicion, bool SoloLectura)
{
    QString sql = QStringLiteral("SELECT * FROM ") + Tabla;
    // With a condition, Valor, Campo and TipoDato play no part in the statement.
    if (!Condicion.isEmpty()) {
        sql += QStringLiteral(" with(nolock)  ");
        // A condition that brings its own WHERE, for example after a join, is appended as it
        // stands; one such as "A = 1" gets the word put in front.
        sql += Condicion.contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" ")
                                                                                   : QStringLiteral(" WHERE ");
        sql += Condicion;
    } else {
        const QString cabeza = QStringLiteral("  with(nolock)  WHERE ");
        switch (CodigoTipo(TipoDato)) {
        case 8:
            // Only the column is trimmed; Valor enters with whatever blanks the caller left in it.
            sql += cabeza + QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) ='") + lookup::TextoLiteral(Valor)
                + u'\'';
            break;
        case 7:
            // The caller passes a date literal; it is read back and written
            // again by the date helper, so nothing else reaches the text.
            sql += cabeza + Campo + QStringLiteral(" = ") + LiteralFecha(Valor) + u' ';
            break;
        case 3: case 5: case 4:
            sql += cabeza + Campo + QStringLiteral(" = ") + TextoNumero(lookup::ValTexto(Valor));
            break;
        default:
            sql += cabeza + Campo + QStringLiteral(" = '") + lookup::TextoLiteral(Valor) + u'\'';
        }
    }

    DB_Dll& db = gDB();
    sql = db.SS_TSinonimos(sql);

    adodb::Recordset propio;
    adodb::Recordset& rs = Lrcs ? *Lrcs : propio;
    long cursor = adodb::adOpenForwardOnly, bloqueo = adodb::adLockReadOnly;
    // An updatable cursor makes sense only on a recordset the caller keeps, so the private one is
    // opened forward-only and read-only whatever SoloLectura says.
    if (Lrcs && !SoloLectura) {
        cursor = adodb::adOpenDynamic;
        bloqueo = adodb::adLockOptimistic;
    }
    bool encontrado = false;
    int paso = 0;  // 0 close, 1 open, 2 test
    // Each turn does one step, and paso advances only at the bottom. Retry repeats the same step,
    // Ignore goes on to the next, and other answers leave the loop with encontrado still false.
    // Ignoring an Open that left the recordset closed therefore ends in EnFila returning false.
    while (paso < 3) {
        adodb::Status st;
        if (paso == 0) {
            if (rs.State() != adodb::adStateClosed)
                st = rs.Close();
        } else if (paso == 1) {
            st = rs.Open(sql, &db.gCnn, cursor, bloqueo, adodb::adOptionUnspecified);
        } else {
            encontrado = EnFila(rs);
        }
        if (!st.ok()) {
            const int r = platform::ui::MsgBox(st.Description,
                                               platform::ui::vbAbortRetryIgnore + platform::ui::vbCritical,
                                               QStringLiteral("Aviso al Operador"));
            if (r == platform::ui::vbRetry)
                continue;
            if (r != platform::ui::vbIgnore)
                break;
        }
        ++paso;
    }
    // Only the private recordset is closed here; the caller's stays open for reading the row.
    if (!Lrcs && propio.State() != adodb::adStateClosed)
        propio.Close();
    return encontrado;
}

// The answer is taken from the recordset after the open, so false covers both no row and a failed
// read. Callers that must tell them apart look at State afterwards.
bool AbreConsultaCodigo(const QString& sql, adodb::Recordset& Lrcs, bool SoloLectura)
{
    QString texto = sql;
    gDB().AbrirRecordset(texto, Lrcs, nullptr,
                         SoloLectura ? adodb::adOpenForwardOnly : adodb::adOpenDynamic,
                         SoloLectura ? adodb::adLockReadOnly : adodb::adLockOptimistic,
                         adodb::adOptionUnspecified, true);
    return EnFila(Lrcs);
}

// With a branch, Tabla is not used and there is no second attempt by optional code.
bool BuscaCuentaSucursal(QString Tabla, QString& Codigo, adodb::Recordset& Lrcs, bool SoloLectura, long Sucursal)
{
    const QString codigo = lookup::TextoLiteral(Codigo.trimmed());
    if (Sucursal >= 1) {
        // The branch is a stored four-character key: compared as one, so that
        // every engine reads the statement alike.
        return AbreConsultaCodigo(QStringLiteral("SELECT * FROM ma_cuentassuc  with(nolock)  WHERE CODIGO = '")
                                      + codigo + QStringLiteral("' and SUCURSAL = '")
                                      + platform::lib::FuncionesGenerales::FormateaClave(QString::number(Sucursal), 4)
                                      + u'\'',
                                  Lrcs, SoloLectura);
    }
    // Without a branch number the branch table is replaced by the general one. Tabla is a copy, so
    // the caller's text does not change.
    if (Tabla.compare(QStringLiteral("MA_CUENTASSUC"), Qt::CaseInsensitive) == 0)
        Tabla = QStringLiteral("MA_CUENTAS");
    if (AbreConsultaCodigo(QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral("  with (nolock)  WHERE CODIGO = '")
                               + codigo + u'\'',
                           Lrcs, SoloLectura))
        return true;
    // A read that failed (the recordset stays closed) is no missing code.
    if (Lrcs.State() != adodb::adStateOpen)
        return false;
    if (AbreConsultaCodigo(QStringLiteral("SELECT * FROM ") + Tabla
                               + QStringLiteral(" with(nolock)   WHERE CODIGOOPCIONAL = '") + codigo + u'\'',
                           Lrcs, SoloLectura)) {
        Codigo = Lrcs.Text(QStringLiteral("Codigo"));
        return true;
    }
    return false;
}

// The flag chooses which column is asked first, and the other one is tried when that finds
// nothing.
bool BuscaCuentaContable(QString& Codigo, adodb::Recordset& Lrcs, bool SoloLectura, bool& PorCodigoOpcional)
{
    const QString porCodigo = QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE Codigo =  '");
    const QString porOpcional = QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE CodigoOpcional =  '");
    const QString valor = lookup::TextoLiteral(Codigo) + u'\'';
    if (AbreConsultaCodigo((PorCodigoOpcional ? porOpcional : porCodigo) + valor, Lrcs, SoloLectura)) {
        Codigo = Lrcs.Text(QStringLiteral("Codigo"));
        return true;
    }
    if (PorCodigoOpcional)
        return AbreConsultaCodigo(porCodigo + valor, Lrcs, SoloLectura);
    if (AbreConsultaCodigo(porOpcional + valor, Lrcs, SoloLectura)) {
        // Reached only when the search by code came first and found no row, so the flag now tells
        // the caller that the typed text was an optional code.
        PorCodigoOpcional = true;
        Codigo = Lrcs.Text(QStringLiteral("Codigo"));
        return true;
    }
    return false;
}

}  // namespace ModGlobal
