/*
 * Finds accounting entries, their next numbers and the accounts they post to. An entry number
 * belongs to a series of month, period and registration type, which SerieDe turns into a lock key
 * and row conditions. ObtieneProximoNroAsiento locks the series and reads step by step.
 * LecturaProximoNroAsiento hands the caller the lock statement and columns for a single read,
 * whose values ProximoNroAsientoDe judges in the program and ProximoNroAsientoEnServidor in SQL.
 * The account readers fill each account from the most specific source first and mark a failed
 * read, so that it is not taken for an account left blank.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "numbering/asientos.h"

#include "database/db_dll.h"
#include "numbering/comun.h"
#include "platform/lib/funcionesgenerales.h"
#include "startup/modglobal.h"
#include "database/conexion.h"

namespace ast {

using platform::lib::FuncionesGenerales;
using namespace detalle;

namespace {




QString Col(const adodb::Recordset& rs, const char* columna)
{
    return rs.Text(QLatin1String(columna)).trimmed();
}

// The registration type of the rows of a blank type: the legacy code-255
// "RS" marker, or nothing at all.
const QString kTipoBlancoLegado = QChar(0xFF) + QStringLiteral("RS");

}  // namespace

// Month 3 and entry 125 give "03 - 000125". A Null or blank value leaves its side empty, while
// text that is no integer shows as zeros.
QString ReferenciaAsiento(const QVariant& Mes, const QVariant& NumeroAsiento)
{
    auto formato = [](const QVariant& v, int ancho) {
        if (v.isNull() || v.toString().trimmed().isEmpty())
            return QString();
        return Ceros(EnteroDe(v).value_or(0), ancho);
    };
    return formato(Mes, 2) + QStringLiteral(" - ") + formato(NumeroAsiento, 6);
}

Asientos::Asientos() : db_(gDB()) {}
// Locks and reads run on the connection given here, and its transaction level decides whether a
// number may be taken without the lock.
Asientos::Asientos(DB_Dll& db) : db_(db) {}

QString Asientos::Cfg(const QString& clave)
{
    // Without a connection every setting reads as blank, so callers fall through to their
    // defaults.
    if (!database::HayConexion(db_))
        return QString();
    return ModGlobal::CfgEn(db_, clave, nullptr, QStringLiteral("Cfg"));
}

// ---------------------------------------------------------------------------
// Entry key

QString Asientos::ObtieneTCEquivalente(const QString& TC)
{
    // The key is built from the list's spelling, not the caller's, so " fc " reads EQU_FC.
    const QString tc = TC.trimmed();
    for (const char* t : {"FCC", "FPC", "FP", "NCC", "NDC", "PG", "FC", "NC", "ND", "CB", "CBCT", "TK", "TKFC"})
        if (tc.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return Cfg(QStringLiteral("EQU_") + QLatin1String(t)).trimmed();
    // These types are their own equivalent and need no setting; a type in neither list gives an
    // empty text.
    if (EsUno(tc, {"CBFP", "PGFP", "NCFP", "NCCP", "GF"}))
        return tc;
    return QString();
}

// Goes from the voucher type to its subdiary and then checks that the subdiary exists. An empty
// text means a read failed, four blanks mean no valid subdiary; callers must keep the two apart. A
// code found is returned as stored, untrimmed.
QString Asientos::ObtieneTipoRegCont(const QString& TC)
{
    const QString blancos(4, QLatin1Char(' '));
    adodb::Recordset rs;
    if (!Abre(db_,
              QStringLiteral("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES  with(nolock)  WHERE TC = ")
                  + Lit(db_, FuncionesGenerales::FormateaClave(TC.trimmed())),
              rs))
        return QString();
    if (!HayFila(rs))
        return blancos;
    const QVariant subdiario = rs.Value(QStringLiteral("Subdiario"));
    // The code is copied out here because the same recordset is reopened for the second query.
    const QString texto = subdiario.isNull() ? QString() : subdiario.toString();
    if (!Abre(db_, QStringLiteral("SELECT * FROM MA_SUBDIARIOS  with(nolock)  WHERE CODIGO = ") + Lit(db_, texto), rs))
        return QString();
    const bool existe = HayFila(rs);
    db_.CierraRecordset(rs);
    return existe ? texto : blancos;
}

namespace {

// An entry number's series: its lock key, the condition on its rows and
// the read of its highest number.
struct SerieAsiento {
    QString clave;
    QStringList meses;  // the month as it may be stored: its number, and with a leading zero
    QString resto;      // the registration type and the period
    QString condicion;  // every row of the series

    // The highest number of the series in `tabla` (NRO_ASIENTO). Each
    // stored form of the month is read on its own, so that an index that
    // leads with the series and then the number gives it at once.
    QString Maximo(const QString& tabla) const
    {
        // The month form goes in front of resto, which begins with AND and holds the rest of the
        // series.
        const auto uno = [&](const QString& mes) {
            return LecturaDelMayor(QStringLiteral("[NUMERO ASIENTO]"), tabla + QStringLiteral(" WITH(NOLOCK)"),
                                   QStringLiteral("MES_OPERATIVO = ") + mes + resto, QStringLiteral("NRO_ASIENTO"));
        };
        if (meses.size() == 1)
            return uno(meses.front());
        QStringList partes;
        for (const QString& mes : meses)
            partes << uno(mes);
        // With month 3 stored both as 3 and as 03, maxima 17 and 21 give 21. A form without rows
        // yields Null, which MAX ignores; if both are Null, so is the result.
        return QStringLiteral("SELECT MAX(NRO_ASIENTO) AS NRO_ASIENTO FROM (") + partes.join(QStringLiteral(" UNION ALL "))
            + QStringLiteral(") M");
    }
};

std::optional<SerieAsiento> SerieDe(DB_Dll& db, const QVariant& Mes, const QVariant& Periodo, const QString& TipoReg)
{
    const QString mes = Mes.toString().trimmed();
    const QString periodo = QString::number(FuncionesGenerales::TextoALargo(Periodo.toString().trimmed()));
    const QString tipo = TipoReg.trimmed();

    // The month is stored as its number, with or without a leading zero.
    const auto m = Entero(mes);
    // A month that is no integer names no series, and the public methods then return no number.
    if (!m)
        return std::nullopt;
    SerieAsiento s;
    s.meses << Lit(db, QString::number(*m));
    // Month 3 adds a second form, 03; for month 11 both forms are equal and one is enough.
    if (Ceros(*m, 2) != QString::number(*m))
        s.meses << Lit(db, Ceros(*m, 2));
    if (!tipo.isEmpty())
        s.resto = QStringLiteral(" AND TIPO_REG = ") + Lit(db, tipo);
    else
        s.resto = QStringLiteral(" AND (TIPO_REG = ") + Lit(db, kTipoBlancoLegado) + QStringLiteral(" OR TIPO_REG = '')");
    s.resto += QStringLiteral(" AND PERIODO = ") + Lit(db, periodo);
    // The months are joined by OR inside parentheses, because AND binds tighter and would
    // otherwise tie the type and period to the last month only.
    s.condicion = QStringLiteral("(MES_OPERATIVO = ") + s.meses.join(QStringLiteral(" OR MES_OPERATIVO = "))
        + QStringLiteral(")") + s.resto;
    // The month is padded and the type upper-cased so that all writers of a series meet on one
    // lock: month 3 or 03, period 7, type vt give "ASIENTO|7|03|VT".
    s.clave = QStringLiteral("ASIENTO|") + periodo + QLatin1Char('|') + mes.rightJustified(2, QLatin1Char('0'))
        + QLatin1Char('|') + tipo.toUpper();
    return s;
}

}  // namespace

// Only builds the SQL; nothing is read or locked here. The caller runs bloqueo first and then
// reads the columns, keeping their order: lock count, highest entry, highest cost-centre entry.
std::optional<Asientos::LecturaAsiento> Asientos::LecturaProximoNroAsiento(const QVariant& Mes, const QVariant& Periodo,
                                                                           const QString& TipoReg)
{
    const auto serie = SerieDe(db_, Mes, Periodo, TipoReg);
    if (!serie)
        return std::nullopt;
    const auto maximo = [&](const QString& tabla) {
        // The parentheses make it a scalar subquery for the caller's statement, so the table names
        // are resolved here.
        return db_.SS_TSinonimos(QLatin1Char('(') + serie->Maximo(tabla) + QLatin1Char(')'));
    };
    LecturaAsiento l;
    l.bloqueo = SentenciaBloqueo(db_, serie->clave);
    l.columnas << QStringLiteral("(SELECT COUNT(*) FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE = ")
            + Lit(db_, serie->clave.left(100)) + QLatin1Char(')')
               << maximo(QStringLiteral("@ADMIN_MV_ASIENTOS")) << maximo(QStringLiteral("@ADMIN_MV_ASIENTOSCCOSTO"));
    return l;
}

std::optional<long> Asientos::ProximoNroAsientoDe(const QVariantList& valores)
{
    // Column 0 must be exactly 1: without the lock row, the maxima beside it may not be used to
    // take a number.
    if (valores.size() != 3 || valores[0].toLongLong() != 1)
        return std::nullopt;
    // A Null maximum is an empty series and starts at 1; a maximum that is not an integer gives no
    // number at all.
    const std::optional<qint64> max = valores[1].isNull() ? std::nullopt : EnteroDe(valores[1]);
    if (!valores[1].isNull() && !max)
        return std::nullopt;
    const qint64 n = max ? *max + 1 : 1;
    if (!valores[2].isNull()) {
        const auto maxCentros = EnteroDe(valores[2]);
        // Maxima 41 and 30 give 42. With 41 and 50 the value 42 may be free or taken, which these
        // columns cannot tell, so no number is returned; ObtieneProximoNroAsiento looks for the
        // row itself.
        if (!maxCentros || *maxCentros >= n)
            return std::nullopt;
    }
    return static_cast<long>(n);
}

// States the rule of ProximoNroAsientoDe as one SQL expression. The CASE has no ELSE, so a refusal
// comes out as Null. Each column text is repeated several times, so it should be a name or an
// expression that can be evaluated again with the same result.
QString Asientos::ProximoNroAsientoEnServidor(const QStringList& columnas)
{
    if (columnas.size() != 3)
        return QStringLiteral("NULL");
    // Column 1 equal to Null gives 1 through COALESCE. A value that tsql_entero turns into Null
    // must not pass for an empty series, hence the separate IS NOT NULL test below.
    const QString maximo = QStringLiteral("tsql_entero(") + columnas[1] + QLatin1Char(')');
    const QString siguiente = QStringLiteral("(COALESCE(") + maximo + QStringLiteral(", 0) + 1)");
    return QStringLiteral("CASE WHEN ") + columnas[0] + QStringLiteral(" = 1 AND (") + columnas[1]
        + QStringLiteral(" IS NULL OR ") + maximo + QStringLiteral(" IS NOT NULL) AND (") + columnas[2]
        + QStringLiteral(" IS NULL OR tsql_entero(") + columnas[2] + QStringLiteral(") < ") + siguiente
        + QStringLiteral(") THEN ") + siguiente + QStringLiteral(" END");
}

// Outside a transaction a failed lock does not stop the read, but the number is then not reserved:
// another station may get the same one.
std::optional<long> Asientos::ObtieneProximoNroAsiento(const QVariant& Mes, const QVariant& Periodo,
                                                       const QString& TipoReg)
{
    const auto serie = SerieDe(db_, Mes, Periodo, TipoReg);
    if (!serie)
        return std::nullopt;
    const QString& condicion = serie->condicion;
    // Inside the writer's transaction the number is taken only under the
    // series' lock.
    if (!BloqueaSerie(db_, serie->clave) && db_.gCnn.TransactionLevel() > 0)
        return std::nullopt;

    // Returns whether the read worked and leaves the number in n, so that an empty series is not
    // mistaken for a database failure.
    auto maximo = [&](const QString& tabla, adodb::Recordset& rs, std::optional<qint64>& n) {
        if (!Abre(db_, serie->Maximo(tabla), rs))
            return false;
        n = HayFila(rs) ? EnteroDe(rs.Value(QStringLiteral("NRO_ASIENTO"))) : std::nullopt;
        return true;
    };

    adodb::Recordset rs;
    std::optional<qint64> max;
    if (!maximo(QStringLiteral("@ADMIN_MV_ASIENTOS"), rs, max))
        return std::nullopt;
    // A highest number of 41 proposes 42; an empty series starts at 1.
    qint64 n = max ? *max + 1 : 1;
    // A number already taken by a cost-centre entry: the series goes on after
    // the cost-centre table's highest number.
    if (!Abre(db_,
              QStringLiteral("SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOSCCOSTO WITH(NOLOCK) WHERE ")
                  + condicion + QStringLiteral(" AND [NUMERO ASIENTO] = ") + QString::number(n),
              rs))
        return std::nullopt;
    // With entries up to 41 and cost-centre rows at 42 and 50, the result is 51, above both
    // tables. If the cost-centre rows hold 50 but not 42, then 42 stands.
    if (HayFila(rs) && !rs.Value(QStringLiteral("NRO_ASIENTO")).isNull()) {
        std::optional<qint64> maxCentros;
        if (!maximo(QStringLiteral("@ADMIN_MV_ASIENTOSCCOSTO"), rs, maxCentros))
            return std::nullopt;
        if (maxCentros)
            n = *maxCentros + 1;
    }
    db_.CierraRecordset(rs);
    return static_cast<long>(n);
}

// False covers both no entry and a failed read. Referencia is written only when an entry is found,
// so the caller's text otherwise stays as it was.
bool Asientos::ExisteAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                             QString* Referencia, const QString& Cuenta, bool SinBloqueo)
{
    // This type is answered without a query, as having no entry.
    if (TC.trimmed().compare(QStringLiteral("OC"), Qt::CaseInsensitive) == 0)
        return false;
    // With SinBloqueo the read waits for no other writer, but it may see rows that are not
    // committed yet.
    QString sql = SinBloqueo ? QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = ")
                             : QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ");
    sql += Lit(db_, FuncionesGenerales::FormateaClave(TC.trimmed(), 4)) + QStringLiteral(" AND SUCURSAL = ")
        + Lit(db_, Sucursal) + QStringLiteral(" AND NUMERO = ") + Lit(db_, Numero) + QStringLiteral(" AND LETRA = ")
        + Lit(db_, Letra);
    if (!Cuenta.isEmpty())
        sql += QStringLiteral(" AND CUENTA = ") + Lit(db_, Cuenta);
    adodb::Recordset rs;
    if (!Abre(db_, sql, rs))
        return false;
    if (!HayFila(rs))
        return false;
    if (Referencia)
        *Referencia = ReferenciaAsiento(rs.Value(QStringLiteral("Mes_Operativo")),
                                        rs.Value(QStringLiteral("numero asiento")));
    db_.CierraRecordset(rs);
    return true;
}

// ---------------------------------------------------------------------------
// Tax and retention accounts

CuentasVentas Asientos::CuentaIVADF(int CondicionIva, const QString& MotivoVenta)
{
    CuentasVentas c;
    adodb::Recordset rs;
    // Drops what an earlier read had already filled, so that a failure never returns half a set of
    // accounts.
    const auto noLeidas = [&] {
        c = CuentasVentas();
        c.Leidas = false;
        return c;
    };
    if (!MotivoVenta.isEmpty()
        && !Abre(db_,
                 QStringLiteral("SELECT * FROM V_TA_INPUT_VENTAS  with(nolock)  WHERE IDMOTIVOVTA = ")
                     + Lit(db_, FuncionesGenerales::FormateaClave(MotivoVenta.trimmed(), 4))
                     + QStringLiteral(" AND CONDIVA = ")
                     + Lit(db_, FuncionesGenerales::FormateaClave(QString::number(CondicionIva), 4)),
                 rs))
        return noLeidas();
    // With a blank motive no query has run and the recordset is not open, so the motive is tested
    // before the row.
    if (!MotivoVenta.isEmpty() && HayFila(rs)) {
        // Here conditions 2 and 6 take the RNI account and the others the RI one; the finer split
        // by condition exists only in the general table.
        c.Iva = (CondicionIva == 2 || CondicionIva == 6) ? Col(rs, "DFI_IVARNI") : Col(rs, "DFI_IVARI");
        c.PercepcionIva = Col(rs, "V_DFI_PERCIVA");
        c.PercepcionIB = Col(rs, "V_DFI_PERCIB");
        c.ImpuestosInternos = Col(rs, "V_DFI_IMPINT");
        c.Itc = Col(rs, "V_DFI_IMPITC");
        c.Descuentos = Col(rs, "V_DFI_DESCUENTO");
    }
    if (!Abre(db_, QStringLiteral("SELECT * FROM TA_CUENTASIVA with(nolock)  "), rs))
        return noLeidas();
    // Without a general row the motive's accounts are returned as they are; the settings and the
    // ITC fallback below are not applied.
    if (!HayFila(rs)) {
        db_.CierraRecordset(rs);
        return c;
    }
    auto vacia = [](const QString& s) { return s.trimmed().isEmpty(); };
    // The general sales VAT account comes first; the account of the
    // customer's VAT condition is taken only where the general one is empty.
    if (vacia(c.Iva))
        c.Iva = Col(rs, "DFI_IVARI");
    if (vacia(c.Iva)) {
        switch (CondicionIva) {
        case 1: case 7: case 8: c.Iva = Col(rs, "DFI_IVARI"); break;
        case 2: case 6: c.Iva = Col(rs, "DFI_IVARNI"); break;
        case 3: case 4: c.Iva = Col(rs, "DFI_IVACF"); break;
        case 5: c.Iva = Col(rs, "DFI_IVARM"); break;
        default: break;
        }
    }
    if (vacia(c.IvaRecargo))
        c.IvaRecargo = Col(rs, "DFI_IVAREC");
    // Each source is tried only while the account is still blank: the motive's row, then
    // V_DFI_PERCIVA, then DFI_RETPERC.
    if (vacia(c.PercepcionIva))
        c.PercepcionIva = Col(rs, "V_DFI_PERCIVA");
    if (vacia(c.PercepcionIva))
        c.PercepcionIva = Col(rs, "DFI_RETPERC");
    if (vacia(c.PercepcionIB))
        c.PercepcionIB = Col(rs, "V_DFI_PERCIB");
    if (vacia(c.PercepcionIB))
        c.PercepcionIB = Col(rs, "DFI_RETIBTOS");
    if (vacia(c.ImpuestosInternos))
        c.ImpuestosInternos = Col(rs, "V_DFI_IMPINT");
    if (vacia(c.Descuentos))
        c.Descuentos = Col(rs, "V_DFI_DESCUENTO");
    db_.CierraRecordset(rs);
    // The settings are the last source, asked once the table has left the account blank.
    if (vacia(c.ImpuestosInternos))
        c.ImpuestosInternos = Cfg(QStringLiteral("CuentaImpuestoInterno"));
    // Must follow the step above: ITC inherits the internal-tax account in its final value,
    // including one that came from the settings.
    if (vacia(c.Itc))
        c.Itc = c.ImpuestosInternos;
    if (vacia(c.Descuentos))
        c.Descuentos = Cfg(QStringLiteral("CuentaDesCuentosOtorgados")).trimmed();
    return c;
}

// Cobranza chooses the CB_ columns of receipts or the PG_ columns of payments; a blank one falls
// back to a CFI_ column that both sides share.
CuentasRetencion Asientos::CuentasRetenciones(bool Cobranza)
{
    CuentasRetencion c;
    adodb::Recordset rs;
    if (!Abre(db_, QStringLiteral("SELECT * FROM TA_CUENTASIVA with(nolock)  "), rs)) {
        c.Leidas = false;
        return c;
    }
    // An empty table is not a failed read: the retention accounts stay blank and only the discount
    // account comes from the settings.
    if (!HayFila(rs)) {
        c.Descuentos = Cfg(QStringLiteral("CuentaDesCuentosObtenidos"));
        return c;
    }
    auto primera = [&](const char* a, const char* b) {
        const QString v = Col(rs, a);
        return v.isEmpty() ? Col(rs, b) : v;
    };
    c.RetencionIva = primera(Cobranza ? "CB_RETIVA" : "PG_RETIVA", "CFI_RETPERC");
    c.RetencionGanancias = primera(Cobranza ? "CB_RETGAN" : "PG_RETGAN", "CFI_RETIGAN");
    c.RetencionIB = primera(Cobranza ? "CB_RETIB" : "PG_RETIB", "CFI_RETIBTOS");
    // Discounts have no shared column to fall back on, so a blank one goes straight to the
    // setting, after the recordset is closed.
    c.Descuentos = Col(rs, Cobranza ? "CB_DESCUENTO" : "PG_DESCUENTO");
    db_.CierraRecordset(rs);
    if (c.Descuentos.isEmpty())
        c.Descuentos = Cfg(QStringLiteral("CuentaDesCuentosObtenidos"));
    return c;
}

// Takes the first row in descending order, which an index on the series and the number can answer
// without reading the whole series. The condition is joined to an AND as it stands, so one with a
// top-level OR must come in parentheses.
QString MayorDeLaSerie(const QString& columna, const QString& tabla, const QString& condicion)
{
    return QStringLiteral("(SELECT TOP 1 ") + columna + QStringLiteral(" FROM ") + tabla + QStringLiteral(" WHERE ")
        + condicion + QStringLiteral(" AND ") + columna + QStringLiteral(" IS NOT NULL ORDER BY ") + columna
        + QStringLiteral(" DESC)");
}

// The subquery sits in a SELECT without FROM, so one row comes back even for an empty series, with
// Null under the alias.
QString LecturaDelMayor(const QString& columna, const QString& tabla, const QString& condicion, const QString& alias)
{
    return QStringLiteral("SELECT ") + MayorDeLaSerie(columna, tabla, condicion) + QStringLiteral(" AS ") + alias;
}

// Branch "0001" gives the range from "000100000000" to "000199999999Z", which takes in
// "000100000042A". Comparing whole keys lets an index on IDCOMPROBANTE serve the search. The text
// begins with AND, so it must follow another condition; a blank branch adds no limit.
QString RangoDeSucursal(DB_Dll& db, const QString& sucursal)
{
    const QString s = sucursal.trimmed();
    if (s.isEmpty())
        return {};
    return QStringLiteral(" AND IDCOMPROBANTE >= ") + Lit(db, s + QStringLiteral("00000000"))
        + QStringLiteral(" AND IDCOMPROBANTE <= ") + Lit(db, s + QStringLiteral("99999999Z"));
}

}  // namespace ast
