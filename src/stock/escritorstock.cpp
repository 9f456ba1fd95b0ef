/*
 * Turns the lines of a voucher grid into stock ledger rows (V_MV_STOCK), run at once or gathered
 * in an SQL batch. ActualizaStock settles sign, deposits, reason and origins in one Estado, checks
 * the lot lines, then builds a row per lot or serial entry with ArmaFilaStock; DescargaInsumos
 * follows with the recipe inputs under a PE voucher. Both record lot movements in
 * MovimientosDeLotes, to which DevuelveComprobante can add what an earlier voucher gives back.
 * TomaStockDeLotes then nets that list against the balances, so it comes last. GeneraAsientoStock
 * builds the matching accounting entry as SQL text.
 */
#include "stock/escritorstock.h"

#include "database/db_dll.h"
#include "database/sentenciainsert.h"
#include "numbering/asientos.h"
#include "numbering/numeracion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "stock/cantidades.h"
#include "stock/cmnstock.h"
#include "stock/comun.h"
#include "stock/serieslotes.h"
#include "stock/stock.h"
#include "vouchers/columnas.h"
#include "vouchers/unidadeslinea.h"

#include "platform/sql/capacidades.h"
#include "platform/sql/execoptions.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <map>

namespace stock {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using platform::ui::Grilla;
using detalle::Lit;

namespace {

// A marker, not a value: a deposit, reason or origin parameter with this text means that each line
// of the grid supplies its own. It is kept without quotes inside Estado, so a comparison with it
// can tell it from a finished literal.
const QString kDelGrid = QStringLiteral("ELDELGRID");
// Width of the stored key of a lot, a serial and an article code. ActualizaStock also uses it as
// the longest lot or serial it accepts.
constexpr int kAnchoLote = 25;

// Grid columns of an article line.
namespace C = vouchers::ColArt;

// Case is ignored but spaces count, so a cell or parameter is trimmed before it is compared with a
// marker or a code.
bool Igual(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Clave(const QString& v, int ancho)
{
    return FuncionesGenerales::FormateaClave(v, ancho);
}

// Parameters can arrive as plain text or already quoted, since ActualizaStock hands the deposits
// and the reason back in their resolved form. Dropping the apostrophes first makes both forms give
// the same code, and keeps LitClave from quoting the quotes.
QString SinComillas(const QString& v)
{
    QString t = v;
    return t.remove(QLatin1Char('\''));
}

// A number literal with a decimal point and four decimals: the exact
// figure below 10^11 (every stock figure), where it is the double's own
// "%.4f"; through the double beyond.
QString Num(Importe v)
{
    const std::int64_t c = v.Crudo();
    // Most amounts of a stock row are none: their text is kept once.
    static const QString kCero = Importe().TextoCuatroDecimales();
    if (c == 0)
        return kCero;
    // The raw figure counts ten-thousandths, so 10^15 here is an amount of 10^11. Both signs are
    // tested because leaving stock is written as a negative quantity.
    if (c <= -1000000000000000LL || c >= 1000000000000000LL)
        return QString::number(v.ADouble(), 'f', 4);
    return v.TextoCuatroDecimales();
}
QString Num(double v)
{
    return Num(Importe::DeDouble(v));
}
QString NumCelda(const QString& celda)
{
    return Num(FuncionesGenerales::TextoAImporte(celda.trimmed()));
}
Importe Abs(Importe v)
{
    return v < Importe() ? -v : v;
}
double Cant(const QString& celda)
{
    return FuncionesGenerales::TextoAImporte(celda.trimmed()).ADouble();
}

// The lot and serial lists of a line. Order entry keeps other data in
// column 21 of lines whose article uses neither lots nor serial numbers, so
// the lists are read only on lines that use them.
bool UsaListas(const Grilla& g, int r)
{
    // Only the exact text "-1" turns lists on. EsVerdadero would not do here, because it takes a
    // blank cell as true.
    return g.TextMatrix(r, C::AuxPideSerie).trimmed() == QLatin1String("-1")
           || g.TextMatrix(r, C::AuxPideLote).trimmed() == QLatin1String("-1");
}
QString Lista(const Grilla& g, int r, int col)
{
    // A line without lists gives empty text, so it counts and reads as a line with no entries even
    // when its column 21 holds something else.
    return UsaListas(g, r) ? g.TextMatrix(r, col) : QString();
}
// Whether the entries carry their own quantities (column 22): only a line
// with lists has them, and never a room account's line, whose flag column
// holds its kitchen quantity instead.
bool CantidadesPropias(const Grilla& g, int r, bool cuentaHabitacion)
{
    return !cuentaHabitacion && UsaListas(g, r) && EscritorStock::EsVerdadero(g.TextMatrix(r, C::CantidadesPropias));
}
QString Item(const Grilla& g, int r, int col, int n)
{
    // n counts from 1, as the entry loops of LineaSinSusLotes and ActualizaStock do.
    return SeriesLotes::ExtraeSerieLote(Lista(g, r, col), n);
}
// Whether the line's entries are its picks, read from its lists: every
// line that leaves stock, and a room account's line whatever its direction.
// A room account picks its lots in one window for a sale and a return
// alike: the lot list names each lot (and serial) and the quantity list
// what goes with it, so a return goes back to the lot row it names.
bool EntradasDeLasListas(const Grilla& g, int r, int signo, bool cuentaHabitacion)
{
    return signo != 1 || (cuentaHabitacion && UsaListas(g, r));
}

// Parts the lot from the serial inside one item of a list: "T-0105", this character and "S77" mean
// lot T-0105, serial S77. An item may also end in it, when the lot has no serial.
const QChar kSep = QChar(0x00FF);

// A date text of the working context as an SQL literal.
QString FechaLit(const QString& fecha)
{
    return FuncionesGenerales::FechaSQL(fecha);
}

}  // namespace

// The registered row: column names and literals in order.
struct Fila {
    // Parallel lists: valores[i] belongs to campos[i], and AnotaLote finds a value by its column's
    // position. Add through Pon, so that they stay the same length, and pass finished SQL text,
    // because Insert gets the values as they are.
    QStringList campos, valores;
    Fila()
    {
        campos.reserve(64);
        valores.reserve(64);
    }
    void Pon(const QString& c, const QString& v)
    {
        campos << c;
        valores << v;
    }
    QString Insert(const QString& tabla) const { return database::SentenciaInsert(tabla, campos, valores, false); }
};

// What one ActualizaStock call carries through its passes. Some members are settled once, before
// the first row; others (signo, pasada, secuencia, depositoOrigen, cuenta, motivo, comodato, fila)
// change while rows are built, so the order of the steps matters. The two pointers refer to the
// caller's parameters and SQL text and own nothing.
struct EscritorStock::Estado {
    ParametrosStock* p = nullptr;
    QString* sql = nullptr;
    // +1 when the row adds stock, -1 when it takes it. Quantities are built unsigned from the grid
    // and multiplied by this; transfers and OP vouchers set it again on each pass.
    int signo = 1;
    int pasada = 1;
    // Number of the last row built. It is raised before a row is made, so a voucher that starts
    // from 0 numbers its first row 1.
    int secuencia = 0;
    bool compras = false;
    // Turns true at the first line whose EnComodato cell is 1 and stays so; the batch's accounting
    // entry reads it once all rows are built.
    bool comodato = false;
    bool confirmaUD = false;
    // op: the voucher is an OP. spnl: a stock voucher "spnl" already names that OP as its origin,
    // which limits the work to the first pass.
    bool op = false, spnl = false;
    QString depositoOrigen;  // remembered on the outgoing pass
    // Starts as the parameter, then ArmaFilaStock replaces it with the account of the row it
    // builds; after the loop it is the last row's.
    QString cuenta;          // account copy
    // Finished SQL text, except motivo, which is a bare key that ArmaFilaStock and ArmaFilaInsumo
    // quote, and except where a deposit or an origin still holds the kDelGrid marker.
    QString depLit, depDestLit, motivo, tcOrigen, cpteOrigen;
    bool motivoDelGrid = false, tcDelGrid = false, cpteDelGrid = false;
    QString piva;
    int lenDesc = 100;
    QString fechaLit;  // the voucher's date, as every row writes it
    // The columns every row of the voucher writes alike.
    QString tcLit, idLit, complemento, cajaLit, unegocioLit, monedaLit, cotizacion, vendedorLit;
    // The lists of a row, emptied for the next one: their room stays.
    Fila fila;
    // Free text of a recipe item whose code starts with an asterisk. DescargaInsumos leaves it
    // here and ArmaFilaInsumo writes it as the row's description.
    QString textoEstrella;
    QString idStock;  // the input discharge's stock voucher
};

EscritorStock::EscritorStock() : db_(gDB()) {}
EscritorStock::EscritorStock(DB_Dll& db) : db_(db) {}

// Everything but these five words is true, a blank cell included. Where a blank has to mean no,
// the caller tests for it first or writes "0" into the cell before asking.
bool EscritorStock::EsVerdadero(const QString& celda)
{
    const QString t = celda.trimmed().toUpper();
    return !(t == QLatin1String("FALSE") || t == QLatin1String("FALSO") || t == QLatin1String("0")
             || t == QLatin1String("NO") || t == QLatin1String("N"));
}

QString EscritorStock::CfgV(const QString& clave)
{
    // Cfg gives " " for a missing key; trimming is what lets callers test isEmpty() for "not
    // configured".
    return detalle::Cfg(db_, clave).trimmed();
}

// First column of the first row. Empty text stands both for no row and for a read that did not
// open, so a caller cannot tell the two apart from the result.
QString EscritorStock::Valor(const QString& sql)
{
    adodb::Recordset rs;
    if (!detalle::Abre(db_, sql, rs) || !detalle::HayFila(rs))
        return QString();
    return FuncionesGenerales::ValorTexto(rs.Value(0L));
}

// Tells the operator and raises HayError, but does not stop anything: the caller still has to
// return false.
void EscritorStock::Rechaza(const QString& mensaje)
{
    platform::ui::MsgBox(mensaje, platform::ui::vbCritical, QStringLiteral("Aviso al operador"));
    HayError = true;
}

// --- entries of a line --------------------------------------------------------

int EscritorStock::CuentaEntradasLinea(const Grilla& g, int r, int signo, bool transferencia, bool cuentaHabitacion)
{
    // The count has to come from the same list that ObtieneEntradaLinea will index, or the loop
    // would stop short or run past it. Picks, and lines whose entries carry quantities, count the
    // lot list. An incoming serial line counts its serials together with its lots, except in a
    // transfer, whose second pass reuses the lot list picked for the way out.
    const QString c21 = Lista(g, r, C::AuxNroLote), c22 = Lista(g, r, C::AuxNroSerie);
    if (EntradasDeLasListas(g, r, signo, cuentaHabitacion))
        return SeriesLotes::Cuenta_Series_Lotes(c21, QString(), false);
    if (CantidadesPropias(g, r, cuentaHabitacion))
        return SeriesLotes::Cuenta_Series_Lotes(c21, QString(), false);
    if (EsVerdadero(g.TextMatrix(r, C::AuxPideSerie)))
        return transferencia ? SeriesLotes::Cuenta_Series_Lotes(c21, QString(), false)
                             : SeriesLotes::Cuenta_Series_Lotes(c22, c21, true);
    return SeriesLotes::Cuenta_Series_Lotes(c22, c21, false);
}

// Reads entry n of a line into lot, serial and quantity. The quantity starts as the whole line's
// and is replaced where the entry has its own. A zero entry is marked Omitida instead of ending
// the loop, because a later one may still move stock. The grid is not const since a blank quantity
// flag is filled in on the way, and loteAnterior is the lot the previous call returned.
EntradaLinea EscritorStock::ObtieneEntradaLinea(Grilla& g, int r, int signo, bool transferencia,
                                                const QString& LoteFijo, int n, const QString& loteAnterior,
                                                bool cuentaHabitacion)
{
    EntradaLinea e;
    e.Cantidad = FuncionesGenerales::TextoADoble(g.TextMatrix(r, C::Cantidad).trimmed());
    const QString item21 = Item(g, r, C::AuxNroLote, n).trimmed();
    const QString item22 = Item(g, r, C::AuxNroSerie, n).trimmed();
    // Incoming lines, from here to the return: the lists were filled per unit received, not as
    // picks. The cases are tried in order: the whole cell as one lot, entries with their own
    // quantities, then plain lots and serials.
    if (!EntradasDeLasListas(g, r, signo, cuentaHabitacion)) {
        e.Lote = Clave(item21, kAnchoLote).trimmed();
        e.Serie = Clave(item22, kAnchoLote).trimmed();
        const QString c46 = g.TextMatrix(r, C::LoteEntero).trimmed();
        // A blank flag is read as "0", since EsVerdadero would take it as true. When the flag is
        // set the lot list is not split: its whole text is one lot that keeps the quantity of the
        // line.
        if (EsVerdadero(c46.isEmpty() ? QStringLiteral("0") : c46)) {
            e.Lote = Clave(Lista(g, r, C::AuxNroLote).trimmed(), kAnchoLote).trimmed();
            if (e.Lote.isEmpty() && !LoteFijo.trimmed().isEmpty())
                e.Lote = Clave(LoteFijo.trimmed(), kAnchoLote).trimmed();
        } else if (CantidadesPropias(g, r, cuentaHabitacion)) {
            if (!item21.isEmpty()) {
                // Only the lot part of the item is kept and the quantity comes from the second
                // list. For a line of 5 whose entries are 2 and 3, the two calls return 2 and 3,
                // where the starting value would have moved 5 twice.
                e.Lote = Clave(item21.section(kSep, 0, 0).trimmed(), kAnchoLote).trimmed();
                e.Serie.clear();
                e.Cantidad = FuncionesGenerales::TextoADoble(item22);
                e.Omitida = e.Cantidad == 0;
            }
        } else {
            if (!e.Lote.isEmpty() && e.Lote.contains(kSep))
                e.Lote = Clave(e.Lote.left(e.Lote.size() - 1), kAnchoLote).trimmed();
            // The voucher's fixed lot, typed or numbered automatically, fills in only where the
            // line names none; a lot chosen on the line wins.
            if (e.Lote.isEmpty() && !LoteFijo.trimmed().isEmpty())
                e.Lote = Clave(LoteFijo.trimmed(), kAnchoLote).trimmed();
            if (EsVerdadero(g.TextMatrix(r, C::AuxPideSerie))) {
                // On a plain entry each serial is one unit, so three serials give three entries of
                // quantity 1. A transfer's second pass reads the same picks as its first, so it
                // takes the lot and serial from the first list and the quantity from the second.
                const QString item = transferencia ? item21 : item22;
                if (!item.isEmpty()) {
                    if (item.contains(kSep)) {
                        e.Lote = item.section(kSep, 0, 0);
                        e.Serie = item.section(kSep, 1);
                    }
                    e.Lote = Clave(e.Lote.trimmed(), kAnchoLote).trimmed();
                    e.Serie = Clave(e.Serie.trimmed(), kAnchoLote).trimmed();
                    e.Cantidad = transferencia ? FuncionesGenerales::TextoADoble(item22) : 1;
                    e.Omitida = e.Cantidad == 0;
                }
            } else if (LoteFijo.isEmpty() && n > 1) {
                e.Cantidad = FuncionesGenerales::TextoADoble(item22);
                if (e.Cantidad == 0 && EsVerdadero(g.TextMatrix(r, C::AuxPideLote)))
                    e.Omitida = true;
            }
        }
        return e;
    }
    // An exit, or a room account's pick: a blank quantity-list flag reads as
    // "no list of quantities".
    if (!cuentaHabitacion && g.TextMatrix(r, C::CantidadesPropias).trimmed().isEmpty())
        g.SetTextMatrix(r, C::CantidadesPropias, QStringLiteral("0"));
    if (CantidadesPropias(g, r, cuentaHabitacion)) {
        // With its own quantity list, the item is taken to be a lot followed by the separator, so
        // exactly one character is cut: "T-0105" plus the separator becomes T-0105. Whoever fills
        // this list has to keep that closing character, or the lot would lose its last one.
        e.Lote = Clave(item21, kAnchoLote).trimmed();
        if (!e.Lote.isEmpty())
            e.Lote.chop(1);
        e.Lote = e.Lote.trimmed();
        e.Cantidad = FuncionesGenerales::TextoADoble(item22);
        e.Omitida = e.Cantidad == 0;
    } else if (!item21.isEmpty()) {
        // A pick with both parts: lot before the separator, serial after it. The serial is left
        // empty when the item has no separator, and an entry picked with zero is skipped.
        e.Lote = Clave(item21.section(kSep, 0, 0).trimmed(), kAnchoLote).trimmed();
        e.Serie = item21.contains(kSep) ? Clave(item21.section(kSep, 1).trimmed(), kAnchoLote).trimmed() : QString();
        e.Cantidad = FuncionesGenerales::TextoADoble(item22);
        e.Omitida = e.Cantidad == 0;
    } else {
        // No item at this position: the entry keeps the previous lot, which is empty on the first
        // call, and the whole quantity of the line. This is how a line without lists comes out as
        // one row.
        e.Lote = loteAnterior;
    }
    return e;
}

// Gives the message that refuses the voucher, or empty text when each lot line checked moves
// exactly its quantity through named lots. It writes nothing to the database, so ActualizaStock
// can run it for both directions of a transfer before the first row.
QString EscritorStock::LineaSinSusLotes(Grilla& g, int signo, const ParametrosStock& p)
{
    for (int r = 1; r < g.Rows(); ++r) {
        const double cantidad = Cant(g.TextMatrix(r, C::Cantidad));
        // Lines that make no row, and lines not kept by lot, have nothing to add up.
        if (g.TextMatrix(r, C::Codigo).trimmed().isEmpty() || cantidad == 0
            || g.TextMatrix(r, C::AuxPideLote).trimmed() != QLatin1String("-1"))
            continue;
        // The entries exactly as the rows are made of them.
        const int cuenta = CuentaEntradasLinea(g, r, signo, p.EsTransferencia, p.CuentaHabitacion);
        double total = 0;
        bool sinLote = false;
        QString lote;
        // The end is tested after the entry is read, so a line with empty lists still yields one
        // entry: the whole quantity without a lot, which is refused below.
        for (int n = 1;; ++n) {
            const EntradaLinea ent =
                ObtieneEntradaLinea(g, r, signo, p.EsTransferencia, p.LoteFijo, n, lote, p.CuentaHabitacion);
            lote = ent.Lote;
            if (!ent.Omitida) {
                total += ent.Cantidad;
                // A zero entry without a lot moves nothing and is no reason to refuse.
                sinLote = sinLote || (ent.Cantidad != 0 && ent.Lote.trimmed().isEmpty());
            }
            if (!HayOtraEntradaLinea(g, r, signo, n, cuenta, p.CuentaHabitacion))
                break;
        }
        // The total is compared with a margin because it is a sum of doubles. For a line of 5 with
        // picks of 2 and 2 the total is 4, and the message says that its lots come to 4.
        if (sinLote || !detalle::MismaCantidad(total, cantidad)) {
            const QString linea = QStringLiteral("La línea %1 (%2, cantidad %3)")
                                      .arg(r)
                                      .arg(g.TextMatrix(r, C::Codigo).trimmed())
                                      .arg(TextoCantidad(cantidad));
            return linea
                + (sinLote ? QStringLiteral(" mueve stock sin lote")
                           : QStringLiteral(" tiene lotes por %1").arg(TextoCantidad(total)))
                + QStringLiteral(": el comprobante no se graba. Vuelva a elegir los lotes de la línea (Enter sobre su "
                                 "cantidad).");
        }
    }
    return QString();
}

// Whether the loop goes on after entry n. A line with one entry or none stops after the first. An
// incoming line of plain lots is bounded by its quantity, since it has a lot per unit; the other
// lines are bounded by the number of entries in the list.
bool EscritorStock::HayOtraEntradaLinea(const Grilla& g, int r, int signo, int n, int cuenta, bool cuentaHabitacion)
{
    if (!EntradasDeLasListas(g, r, signo, cuentaHabitacion)
        && !(CantidadesPropias(g, r, cuentaHabitacion) || EsVerdadero(g.TextMatrix(r, C::AuxPideSerie))))
        return n < Cant(g.TextMatrix(r, C::Cantidad)) && cuenta > 1;
    return n < cuenta && cuenta > 1;
}

QString EscritorStock::ObtieneLoteAutomatico()
{
    // The maximum is taken as text. Among lots padded on the left to one width, text order is also
    // number order, so a highest lot of 41 gives "42". With no such lot the numbering starts at
    // "1".
    const QString max = Valor(QStringLiteral(
        "SELECT MAX(NroLote) AS Maximo From v_mv_stock WHERE (SUBSTRING(NroLote, 1, 1) = ' ') "));
    if (max.trimmed().isEmpty())
        return QStringLiteral("1");
    return QString::number(std::llround(FuncionesGenerales::TextoAImporte(max.trimmed()).ADouble()) + 1);
}

// --- the writer ------------------------------------------------------------------

bool EscritorStock::Escribe(Estado& e, const QString& sentencia)
{
    // In batch mode the statement is only added to the caller's text, so true means "queued" and
    // an SQL error shows up when the caller runs it. In direct mode true means that it ran without
    // an error.
    if (e.p->GeneraSentenciaSQL) {
        *e.sql += QLatin1Char('\r');
        *e.sql += sentencia;
        return true;
    }
    // Errors are cleared first, so that one left over from an earlier statement is not taken for a
    // failure of this one.
    db_.gCnn.errors().Clear();
    db_.EjecutaConsultaSQL(sentencia);
    if (db_.gCnn.errors().Count() > 0) {
        Rechaza(db_.gCnn.errors().Item(0).Description);
        return false;
    }
    return true;
}

// Writes the whole voucher. When it returns false, HayError is set and the operator has been told
// or the failed read has been reported. No transaction is opened here: in direct mode, rows
// already run stay until the caller undoes them. On success the deposits, reason and origins go
// back into p in the form the rows used.
bool EscritorStock::ActualizaStock(Grilla& g, ParametrosStock& p, QString& SqlTemp)
{
    HayError = false;
    ErrorAsiento = false;
    // The list starts empty for each voucher, so DevuelveComprobante has to be called after this
    // method: what it added earlier would be lost here.
    MovimientosDeLotes.clear();
    const auto& ctx = startup::ctx();
    if (ctx.gUNegocio.trimmed().isEmpty()) {
        platform::ui::MsgBox(QStringLiteral("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO\r\n"
                                            "Verifique si el usuario tiene asignado una unidad de negocio"),
                             platform::ui::vbCritical, QStringLiteral("Atencion!"));
        HayError = true;
        return false;
    }
    Estado e;
    e.p = &p;
    e.sql = &SqlTemp;
    // These values are alike on all rows of the voucher, so they are turned into literals once
    // instead of once per row.
    e.fechaLit = FechaLit(p.Fecha);
    e.tcLit = detalle::LitClave(p.TC, 4);
    e.idLit = Lit(p.SucNroLetra);
    // A blank or non-numeric complement converts to 0.
    e.complemento = QString::number(p.IdComplemento.trimmed().toLongLong());
    if (const QString caja = SinComillas(ctx.gIdCaja).trimmed(); !caja.isEmpty())
        e.cajaLit = detalle::LitClave(caja, 4);
    e.unegocioLit = detalle::LitClave(ctx.gUNegocio, 4);
    e.monedaLit = detalle::LitClave(p.ArtMoneda, 4);
    e.cotizacion = Num(p.ArtCotizacion);
    e.vendedorLit = Lit(p.IdVendedor);
    const QString tc = p.TC.trimmed().toUpper();
    const bool loteING = Igual(CfgV(QStringLiteral("AsignacionAutomaticaDeLoteING")), QStringLiteral("SI"));
    const bool loteINGOP = Igual(CfgV(QStringLiteral("AsignacionAutomaticaDeLoteINGOP")), QStringLiteral("SI"));
    e.confirmaUD = Igual(CfgV(QStringLiteral("ConfirmaUDEquiv")), QStringLiteral("SI"));
    e.piva = CfgV(QStringLiteral("PIVA"));
    {
        const int n = CfgV(QStringLiteral("LenDescripcion")).toInt();
        // Without a positive length in the configuration, descriptions are cut at 100 characters.
        e.lenDesc = n > 0 ? n : 100;
    }
    e.cuenta = p.Cuenta;
    CmnStock cmn(db_);
    if (tc == QLatin1String("OP")) {
        e.op = true;
        e.spnl = cmn.TieneSPNL(tc, p.SucNroLetra);
    }
    // Origins: a marker, NULL or a literal.
    e.tcDelGrid = Igual(p.TcOrigen.trimmed(), kDelGrid);
    e.cpteDelGrid = Igual(p.ComprobanteOrigen.trimmed(), kDelGrid);
    const QString tcOrigen = Clave(SinComillas(p.TcOrigen).trimmed(), 4);
    e.tcOrigen = e.tcDelGrid ? kDelGrid : tcOrigen.trimmed().isEmpty() ? QStringLiteral("NULL") : Lit(tcOrigen);
    const QString cpteOrigen = SinComillas(p.ComprobanteOrigen).trimmed();
    e.cpteOrigen = e.cpteDelGrid ? kDelGrid : cpteOrigen.isEmpty() ? QStringLiteral("NULL") : Lit(cpteOrigen);
    // The type's system comes with its sign when the sign is read.
    QString sistema;
    bool sistemaLeido = false;
    // A sign given by the caller wins over the one of the voucher type. The type is then not
    // looked up, which is why its system is read separately further down.
    if (p.SignoRemota != 0) {
        e.signo = p.SignoRemota;
    } else {
        e.signo = cmn.ObtieneSignoComprobante(tc, false, &sistema);
        sistemaLeido = true;
    }
    if (e.signo == 0) {
        // Unknown type (already told) or unreadable: no stock move on a guess.
        HayError = true;
        return false;
    }
    // Automatic lots are numbered only for stock coming in. One number serves the whole voucher:
    // it replaces LoteFijo, which ObtieneEntradaLinea falls back on for an incoming entry that
    // names no lot.
    if (((tc == QLatin1String("OP") && loteINGOP) || loteING) && e.signo == 1)
        p.LoteFijo = ObtieneLoteAutomatico();
    if (!sistemaLeido)
        sistema = Valor(QStringLiteral("SELECT SISTEMA FROM V_TA_CPTE WHERE Codigo = ") + detalle::LitClave(tc, 4)).trimmed();
    e.compras = Igual(sistema, QStringLiteral("COMPRAS"));
    // Deposits and reason as literals.
    if (!Igual(p.IdDeposito.trimmed(), kDelGrid)) {
        const QString d = SinComillas(p.IdDeposito).trimmed();
        // A blank deposit takes DepositoDefault. With the marker nothing is resolved here, because
        // the line decides, and a line without a deposit falls back on the same default in
        // ArmaFilaStock.
        e.depLit = detalle::LitClave(d.isEmpty() ? CfgV(QStringLiteral("DepositoDefault")) : d, 4);
    } else {
        e.depLit = kDelGrid;
    }
    e.motivoDelGrid = Igual(p.IdMotivoStock.trimmed(), kDelGrid);
    if (!e.motivoDelGrid) {
        const QString m = SinComillas(p.IdMotivoStock).trimmed();
        e.motivo = Clave(m.isEmpty() ? CfgV(QStringLiteral("MotivoStockDefault")) : m, 4);
    }
    const QString dest = SinComillas(p.IdDepositoDestino).trimmed();
    e.depDestLit = dest.isEmpty() ? QStringLiteral("NULL") : detalle::LitClave(dest, 4);

    // A transfer goes out of its origin and then into its destination. An OP first enters the
    // lines it produced and then takes out the others; when a "spnl" voucher already names it,
    // only the first of these is done.
    int pasadas = (p.EsTransferencia || e.op) ? 2 : 1;
    if (e.op && e.spnl)
        pasadas = 1;
    // Nothing is written before every lot line is known to move through its
    // lots.
    for (int pasada = 1; pasada <= pasadas && !e.op; ++pasada) {
        // Both directions are checked because the two passes read the lists differently: a list
        // that adds up on the way out could still be read another way coming in. OP vouchers skip
        // this check.
        const int signo = p.EsTransferencia ? (pasada == 1 ? -1 : 1) : e.signo;
        const QString motivo = LineaSinSusLotes(g, signo, p);
        if (!motivo.isEmpty()) {
            Rechaza(motivo);
            return false;
        }
    }
    const QString irOblig = CfgV(QStringLiteral("IR_Oblig"));
    const bool ordenObligatoria = !irOblig.isEmpty() && !Igual(irOblig, QStringLiteral("NO"));
    // The reception date of the purchase order joins the voucher's batch.
    if ((tc == QLatin1String("FCC") || tc == QLatin1String("RMC")) && Igual(tcOrigen.trimmed(), QStringLiteral("OC"))
        && !ordenObligatoria && !cpteOrigen.isEmpty()) {
        // The added "is null" condition keeps the first reception date: a second delivery on the
        // same order does not move it.
        const QString cond = QStringLiteral(" where TC=") + Lit(tcOrigen) + QStringLiteral(" and IDCOMPROBANTE=")
                             + Lit(cpteOrigen);
        if (!Escribe(e, QStringLiteral("UPDATE c_mv_cpte set FechaRecepcion=") + e.fechaLit + cond
                            + QStringLiteral(" and fecharecepcion is null")))
            return false;
    }

    e.secuencia = p.SecuenciaFija > 0 ? static_cast<int>(p.SecuenciaFija) : 0;
    if (e.op) {
        // An OP has no destination of its own; its second pass writes to the voucher's deposit.
        e.depDestLit = e.depLit;
        e.secuencia = static_cast<int>(FuncionesGenerales::TextoADoble(
            Valor(QStringLiteral("SELECT MAX(SECUENCIA) AS MAX_SECUENCIA FROM V_MV_STOCK WHERE TC = ")
                  + detalle::LitClave(tc, 4) + QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(p.SucNroLetra))));
        // An OP that already has rows continues after them. With a highest sequence of 4 this
        // gives 5, and the loop raises it to 6 for the first new row; with no rows it stays 0 and
        // the first row is 1.
        if (e.secuencia != 0)
            e.secuencia += 1;
    }

    for (e.pasada = 1; e.pasada <= pasadas; ++e.pasada) {
        // The direction belongs to the pass here, not to the voucher type: out then in for a
        // transfer, in then out for an OP. Entries are read and counted by this sign, so it has to
        // be set before the lines are walked.
        if (p.EsTransferencia)
            e.signo = e.pasada == 1 ? -1 : 1;
        if (e.op)
            e.signo = e.pasada == 1 ? 1 : -1;
        // Row 0 is the grid's heading, so lines start at 1.
        for (int r = 1; r < g.Rows(); ++r) {
            if (g.TextMatrix(r, C::Codigo).trimmed().isEmpty() || Cant(g.TextMatrix(r, C::Cantidad)) == 0)
                continue;
            // "-1" marks a line the OP produced. Pass 1 takes those and pass 2 the rest, so each
            // line of an OP belongs to one pass.
            const bool producido = g.TextMatrix(r, C::AuxCantidadInsumo).trimmed() == QLatin1String("-1");
            if (e.op && (e.pasada == 1) != producido)
                continue;
            const int cuenta = CuentaEntradasLinea(g, r, e.signo, p.EsTransferencia, p.CuentaHabitacion);
            QString lote;
            for (int n = 1;; ++n) {
                ++e.secuencia;
                const EntradaLinea ent =
                    ObtieneEntradaLinea(g, r, e.signo, p.EsTransferencia, p.LoteFijo, n, lote, p.CuentaHabitacion);
                // Remembered even when the entry is skipped, because the next one may have to
                // repeat this lot.
                lote = ent.Lote;
                if (ent.Omitida) {
                    // The number was taken before the entry was read; giving it back keeps the
                    // rows numbered without gaps.
                    --e.secuencia;
                } else {
                    if (ent.Cantidad < 0 && e.op && e.spnl)
                        break;
                    // A lot or serial wider than the key is refused instead of being cut, since
                    // two long lots could become the same one.
                    if (ent.Lote.size() > kAnchoLote || ent.Serie.size() > kAnchoLote) {
                        Rechaza(QStringLiteral("El lote o número de serie \"") + (ent.Lote.size() > kAnchoLote ? ent.Lote : ent.Serie)
                                + QStringLiteral("\" del artículo ") + g.TextMatrix(r, C::Codigo).trimmed()
                                + QStringLiteral(" supera los 25 caracteres"));
                        return false;
                    }
                    QString sentencia = ArmaFilaStock(g, r, e, ent);
                    // Has to follow ArmaFilaStock directly: it reads the row just built from
                    // e.fila, which the next row empties.
                    AnotaLote(g, r, e);
                    if (!e.p->GeneraSentenciaSQL) {
                        // Copies, because GeneraAsientoStock takes these by reference and may
                        // change them. SucNroLetra is split by position, 4 + 8 + 1 characters:
                        // "000100000042X" gives "0001", "00000042" and "X".
                        QString motivo = e.motivo, tcA = p.TC, suc = p.SucNroLetra.mid(0, 4),
                                nro = p.SucNroLetra.mid(4, 8), letra = p.SucNroLetra.mid(12, 1);
                        bool debito = true;
                        int sec = 1;
                        // Direct mode accounts for the voucher line by line: r names the line, and
                        // lines after the first add to the entry already in the table.
                        const QString asiento =
                            GeneraAsientoStock(g, motivo, tcA, suc, nro, letra, p.Fecha, debito, 0, r, sec);
                        if (ErrorAsiento) {
                            HayError = true;
                            return false;
                        }
                        // Joined to the row's INSERT so that both go to the database in one call.
                        if (!asiento.isEmpty())
                            sentencia += QStringLiteral("\r\n ") + asiento;
                    }
                    if (!Escribe(e, sentencia))
                        return false;
                }
                if (!HayOtraEntradaLinea(g, r, e.signo, n, cuenta, p.CuentaHabitacion))
                    break;
            }
        }
    }
    // e.pasada is now one past the last pass.
    if (!DescargaInsumos(g, e))
        return false;
    if (p.EsTransferencia) {
        e.pasada = 3;
        e.signo = -e.signo;
        if (!DescargaInsumos(g, e))
            return false;
    }
    if (p.GeneraSentenciaSQL) {
        // A batch gets a single entry for the whole voucher, chosen at the end because comodato
        // and cuenta are known only after the rows are built. The number selects the reason and
        // side in GeneraAsientoStock: 5 for a reception, 4 for an IR that comes from an RM, and
        // for an RM 2, 3 or 1 depending on the loan flag and the account. Anything else stays 0
        // and is decided there by the voucher type.
        int tipoMov = 0;
        const QString origen = FuncionesGenerales::LimpiaTexto(SinComillas(e.tcOrigen)).trimmed().toUpper();
        if (tc == QLatin1String("IR") && origen == QLatin1String("OC"))
            tipoMov = 5;
        else if (tc == QLatin1String("RMC"))
            tipoMov = 5;
        else if (tc == QLatin1String("IR") && origen == QLatin1String("RM"))
            tipoMov = 4;
        else if (tc == QLatin1String("RM"))
            tipoMov = e.comodato ? 2 : Igual(CfgV(QStringLiteral("CuentaCtroDist")), e.cuenta.trimmed()) ? 3 : 1;
        QString motivo = e.motivo, tcA = p.TC, suc = p.SucNroLetra.mid(0, 4), nro = p.SucNroLetra.mid(4, 8),
                letra = p.SucNroLetra.mid(12, 1);
        bool debito = true;
        int sec = 1;
        const QString asiento = GeneraAsientoStock(g, motivo, tcA, suc, nro, letra, p.Fecha, debito, tipoMov, 0, sec);
        if (ErrorAsiento) {
            HayError = true;
            return false;
        }
        SqlTemp += QLatin1Char('\r') + asiento;
    }
    // The caller gets the resolved values back, as literals or still as the marker. With reasons
    // taken from the grid, the reason handed back is the one of the last row.
    p.IdDeposito = e.depLit;
    p.IdDepositoDestino = e.depDestLit;
    p.IdMotivoStock = e.motivo;
    p.TcOrigen = e.tcOrigen;
    p.ComprobanteOrigen = e.cpteOrigen;
    return true;
}

// --- what the lots hold -----------------------------------------------------------

namespace {

// A literal of a row as the operator reads it: unquoted and trimmed
// (empty for NULL).
QString SinLiteral(const QString& literal)
{
    // Undoes Lit for comparing and for messages: N'A''1' becomes A'1, and NULL becomes empty. The
    // prefix goes first, then the outer quotes, and only then are the doubled apostrophes made
    // single.
    QString t = literal.trimmed();
    if (t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QString();
    if (t.size() > 1 && t.at(0) == u'N' && t.at(1) == u'\'')
        t.remove(0, 1);
    if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\''))
        t = t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return t.trimmed();
}

// A lot's key as every station orders it: article, deposit, lot, serial.
QString ClaveLote(const QString& articulo, const QString& deposito, const QString& lote, const QString& serie)
{
    // A control character separates the parts, so that article "A" with deposit "BC" and article
    // "AB" with deposit "C" do not give the same key. Upper case makes codes that differ only in
    // case meet in one lot.
    const QChar sep(0x1F);
    return articulo.toUpper() + sep + deposito.toUpper() + sep + lote.toUpper() + sep + serie.toUpper();
}

}  // namespace

// Records what the row in e.fila does to its lot. It reads the built row and not the grid, so the
// literals and quantities are the ones being written. A line not kept by lot is ignored, while an
// input is recorded whenever its row names a lot.
void EscritorStock::AnotaLote(const Grilla& g, int r, const Estado& e, bool insumo)
{
    if (!insumo && g.TextMatrix(r, C::AuxPideLote).trimmed() != QLatin1String("-1"))
        return;
    const Fila& f = e.fila;
    // A column that the row left out reads as NULL. Input rows, for example, have no NroSerie and
    // sometimes no IdUnidadBase.
    const auto valor = [&f](const char* campo) {
        const qsizetype i = f.campos.indexOf(QLatin1String(campo));
        return i < 0 ? QStringLiteral("NULL") : f.valores.at(i);
    };
    MovimientoLote m;
    m.Lote = valor("NroLote");
    if (SinLiteral(m.Lote).isEmpty())
        return;
    m.Articulo = valor("IdArticulo");
    m.Deposito = valor("IdDeposito");
    m.Serie = valor("NroSerie");
    // The balance counts the stock-unit quantity of a row that names that
    // unit, else the row's own quantity (both written with a point).
    const QString cantidad = SinLiteral(valor("IdUnidadBase")).isEmpty() ? valor("Cantidad") : valor("CantidadUD");
    m.Cantidad = Importe::DeDouble(cantidad.trimmed().toDouble());
    m.Fila = r;
    m.Insumo = insumo;
    MovimientosDeLotes << m;
}

QString FilasDeStockDelComprobante(const QString& TC, const QString& Id)
{
    // Covers the voucher's own rows and those of the PE voucher that took out its inputs, which
    // are found by their origin. The own type is compared in key form, but the origin type is not
    // padded, because ArmaFilaInsumo writes it as plain text.
    const QString tc = TC.trimmed(), id = Lit(Id.trimmed());
    return QStringLiteral("((TC = ") + detalle::LitClave(tc, 4) + QStringLiteral(" AND IDCOMPROBANTE = ") + id
        + QStringLiteral(") OR (TC = ") + detalle::LitClave(QStringLiteral("PE"), 4) + QStringLiteral(" AND TC_ORIGEN = ")
        + Lit(tc) + QStringLiteral(" AND IDCOMPROBANTE_ORIGEN = ") + id + QStringLiteral("))");
}

// Records what the rows in force of an existing voucher would give back, so that replacing it asks
// only for the difference: if it took 3 of a lot and the new one takes 5, the net is -2. Call it
// while those rows are not yet annulled, since annulled rows are left out. False means that they
// could not be read and nothing was added.
bool EscritorStock::DevuelveComprobante(const QString& TC, const QString& Id)
{
    adodb::Recordset rs;
    // What each row in force adds to its lot's balance: its stock-unit
    // quantity where it names that unit, else its own.
    if (!detalle::Abre(db_,
                       QStringLiteral("SELECT IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, CASE WHEN ISNULL(IdUnidadBase, "
                                      "'') = '' THEN CANTIDAD ELSE CantidadUD END FROM V_MV_STOCK WHERE ")
                           + FilasDeStockDelComprobante(TC, Id)
                           + QStringLiteral(" AND (ANULADO IS NULL OR ANULADO = 0) AND (ISNULL(NroLote, '') <> '' OR "
                                            "ISNULL(NroSerie, '') <> '') AND IDARTICULO IS NOT NULL AND IDDEPOSITO IS "
                                            "NOT NULL"),
                       rs))
        return false;
    for (; !rs.EOF(); rs.MoveNext()) {
        const auto literal = [&rs](long i) {
            const QString v = FuncionesGenerales::ValorTexto(rs.Value(i)).trimmed();
            // An empty column becomes NULL, the form AnotaLote records, so both kinds of movement
            // land on the same lot.
            return v.isEmpty() ? QStringLiteral("NULL") : Lit(v);
        };
        MovimientoLote m;
        // No line is set: these movements belong to no row of the grid, and TomaStockDeLotes uses
        // that to tell them from a line that gives stock back.
        m.Articulo = literal(0);
        m.Deposito = literal(1);
        m.Lote = literal(2);
        m.Serie = literal(3);
        // Given back: the opposite of what the row took.
        m.Cantidad = -Importe::DeDouble(rs.Value(4L).toDouble());
        MovimientosDeLotes << m;
    }
    rs.Close();
    return true;
}

// Decides whether the lots hold what the voucher takes. Movements are netted per lot, the turns of
// the lots are asked for, and the balances are read and compared. The comparison adds the movement
// to the balance, so this has to run before the rows reach it. Alcanza means enough, Falta that
// faltan lists what is missing, and Fallo that the balances could not be read.
EscritorStock::StockDeLotes EscritorStock::TomaStockDeLotes(QList<LoteSinStock>& faltan)
{
    faltan.clear();
    struct Lote {
        // Points into MovimientosDeLotes, so that list must not change while the map is in use.
        const MovimientoLote* primero = nullptr;  // its literals
        Importe mueve;                             // net: negative when it leaves
        int fila = 0;                              // the first line that takes from it
        bool insumo = false;                       // that line's dish takes it as an input
        int vuelve = 0;                            // the first line that gives back to it
        Importe tiene;
        bool existe = false;                       // the deposit has a row of it
    };
    std::map<QString, Lote> lotes;  // in the balances' key order
    for (const MovimientoLote& m : MovimientosDeLotes) {
        Lote& l = lotes[ClaveLote(SinLiteral(m.Articulo), SinLiteral(m.Deposito), SinLiteral(m.Lote),
                                  SinLiteral(m.Serie))];
        if (!l.primero)
            l.primero = &m;
        // One lot may be named by several lines, by inputs and by the old version of the voucher;
        // only the sum counts. Lines of 2 and 3 from one lot need 5 together, though each alone
        // might fit.
        l.mueve += m.Cantidad;
        if (l.fila == 0 && m.Cantidad < Importe()) {
            l.fila = m.Fila;
            l.insumo = m.Insumo;
        }
        // Only a return typed on a line counts here. Movements without a line come from
        // DevuelveComprobante, and their lot needs no proof that it exists.
        if (l.vuelve == 0 && Importe() < m.Cantidad && m.Fila > 0 && !m.Insumo)
            l.vuelve = m.Fila;
    }
    // A lot the voucher takes from is read for what it holds; one a line
    // of it gives back to, for whether the article has it in the deposit.
    const auto sale = [](const Lote& l) { return l.mueve < Importe(); };
    // Drops the lots with nothing to check: those that net to zero, such as 3 given back and 3
    // taken again, and those that only gain from the voucher being replaced.
    std::erase_if(lotes, [&sale](const auto& l) {
        return !sale(l.second) && !(Importe() < l.second.mueve && l.second.vuelve > 0);
    });
    // An input kept by lot that no lot of its deposit holds: nothing to read.
    for (auto l = lotes.begin(); l != lotes.end();) {
        const MovimientoLote& m = *l->second.primero;
        if (!SinLiteral(m.Lote).isEmpty() || !SinLiteral(m.Serie).isEmpty()) {
            ++l;
            continue;
        }
        // DescargaInsumos records such an input with neither lot nor serial. It goes straight to
        // the missing list, with the net turned positive as the amount wanted, and leaves the map
        // so that no condition is built for it.
        faltan << LoteSinStock{SinLiteral(m.Articulo), SinLiteral(m.Deposito), QString(), QString(), Importe(),
                               -l->second.mueve, l->second.fila, l->second.insumo};
        l = lotes.erase(l);
    }
    if (lotes.empty())
        return faltan.isEmpty() ? StockDeLotes::Alcanza : StockDeLotes::Falta;
    adodb::Connection& cn = db_.gCnn;
    QString texto;
    QStringList condiciones;
    // The map gives the lots in key order, so two stations that share lots ask for the turns in
    // the same order and do not each hold what the other waits for. Only lots that lose stock need
    // a turn. The turns precede the SELECT in the same text, so the balances are read after they
    // are obtained.
    for (const auto& [clave, l] : lotes) {
        const QString turno =
            sale(l) ? adodb::SentenciaDeTurno(cn, QStringLiteral("STK_SERIES_Y_LOTES|") + clave) : QString();
        if (!turno.isEmpty())
            texto += turno + QStringLiteral("\r\n");
        const MovimientoLote& m = *l.primero;
        // The missing serial is compared as empty text because in SQL a comparison with NULL
        // matches no row.
        condiciones << QStringLiteral("(IDARTICULO = ") + m.Articulo + QStringLiteral(" AND IdDeposito = ") + m.Deposito
                + QStringLiteral(" AND NroLote = ") + m.Lote + QStringLiteral(" AND ISNULL(NroSerie, '') = ")
                + (SinLiteral(m.Serie).isEmpty() ? QStringLiteral("''") : m.Serie) + QLatin1Char(')');
    }
    // A lot's balance is its rows without a storage position.
    texto += QStringLiteral("SELECT IDARTICULO, IdDeposito, NroLote, NroSerie, CANTIDAD FROM STK_SERIES_Y_LOTES "
                            "WHERE ISNULL(IdPosicion, '') = '' AND (")
        + condiciones.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    adodb::Recordset rs;
    cn.errors().Clear();
    // Anything but an open result of five columns is reported as Fallo, so that a failed read is
    // not mistaken for a lot without stock.
    if (!cn.Execute(texto, nullptr, adodb::adExecuteAllOrNothing, &rs).ok() || cn.errors().Count() > 0
        || rs.State() != adodb::adStateOpen || rs.FieldCount() != 5)
        return StockDeLotes::Fallo;
    for (; !rs.EOF(); rs.MoveNext()) {
        const auto celda = [&rs](long i) { return FuncionesGenerales::ValorTexto(rs.Value(i)).trimmed(); };
        // Rows are matched by the same key the movements were grouped under, and several rows of
        // one lot add up.
        const auto l = lotes.find(ClaveLote(celda(0), celda(1), celda(2), celda(3)));
        if (l != lotes.end()) {
            l->second.tiene += Importe::DeDouble(rs.Value(4L).toDouble());
            l->second.existe = true;
        }
    }
    rs.Close();
    for (const auto& [clave, l] : lotes) {
        // A lot that gains stock cannot run short. What matters is whether the article has a row
        // for it in the deposit: a return to a lot it does not have is reported as Desconocido,
        // with the amount given back.
        if (!sale(l)) {
            if (!l.existe) {
                const MovimientoLote& m = *l.primero;
                LoteSinStock f{SinLiteral(m.Articulo), SinLiteral(m.Deposito), SinLiteral(m.Lote), SinLiteral(m.Serie),
                               Importe(), l.mueve, l.vuelve};
                f.Desconocido = true;
                faltan << f;
            }
            continue;
        }
        // A lot that holds 2 and loses 3 would end at -1 and is reported with what it holds, 2,
        // and what is taken, 3. Ending at exactly zero is allowed.
        if (l.tiene + l.mueve < Importe()) {
            const MovimientoLote& m = *l.primero;
            faltan << LoteSinStock{SinLiteral(m.Articulo), SinLiteral(m.Deposito), SinLiteral(m.Lote),
                                   SinLiteral(m.Serie),    l.tiene,                -l.mueve,
                                   l.fila,                 l.insumo};
        }
    }
    return faltan.isEmpty() ? StockDeLotes::Alcanza : StockDeLotes::Falta;
}

// Looks for another deposit whose lots could supply every missing input, and gives the first in
// deposit order, or empty text when there is none or a read fails. Missing picks of the lines
// themselves are ignored.
QString EscritorStock::DepositoConInsumos(const QList<LoteSinStock>& faltan)
{
    QStringList candidatos;
    bool primero = true;
    for (const LoteSinStock& f : faltan) {
        if (!f.Insumo)
            continue;
        adodb::Recordset rs;
        // A lot's balance is its rows without a storage position.
        if (!detalle::Abre(db_,
                           QStringLiteral("SELECT IDDEPOSITO FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = ")
                               + detalle::LitClave(f.Articulo, 25) + QStringLiteral(" AND IDDEPOSITO <> ")
                               + detalle::LitClave(f.Deposito, 4, false)
                               + QStringLiteral(" AND ISNULL(IdPosicion, '') = '' AND ISNULL(NroLote, '') <> '' "
                                                "GROUP BY IDDEPOSITO HAVING SUM(CANTIDAD) >= ")
                               + QString::number(f.Toma.ADouble(), 'f', 4) + QStringLiteral(" ORDER BY IDDEPOSITO"),
                           rs))
            return QString();
        QStringList tienen;
        for (; !rs.EOF(); rs.MoveNext())
            tienen << FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
        rs.Close();
        // The first input's deposits start the list and each further input narrows it: deposits 2
        // and 3 for one, 3 and 5 for the next, leave 3. The flag is needed because an empty list
        // may also mean that nothing is left.
        if (primero)
            candidatos = tienen;
        else
            candidatos.removeIf([&tienen](const QString& d) { return !tienen.contains(d, Qt::CaseInsensitive); });
        primero = false;
    }
    return candidatos.value(0);
}

// Explains why the voucher was refused, one paragraph per lot, and closes with what the operator
// can do. The advice depends on what failed, a lot picked on a line or an input of a recipe, and
// both can appear together.
QString EscritorStock::MensajeLotesSinStock(const QList<LoteSinStock>& faltan, bool lineasConDeposito)
{
    // The opening sentence speaks of too little stock, so it is left out when all the entries are
    // returns to a lot that the article does not have.
    const bool falta = std::any_of(faltan.begin(), faltan.end(), [](const LoteSinStock& f) { return !f.Desconocido; });
    QString m = falta ? QStringLiteral("La Cantidad supera a la cantidad disponible en Stock") : QString();
    bool picks = false, insumos = false;
    for (const LoteSinStock& f : faltan) {
        (f.Insumo ? insumos : picks) = true;
        const QString que = f.Insumo ? QStringLiteral("insumo") : QStringLiteral("artículo");
        if (f.Desconocido) {
            m += QStringLiteral("\r\nEl %1 %2 no tiene el lote %3%4 en el depósito %5: la cuenta le devuelve %6 "
                                "(línea %7), y una devolución vuelve a un lote del que salió el artículo.")
                     .arg(que, f.Articulo, f.Lote, f.Serie.isEmpty() ? QString() : QStringLiteral(", serie ") + f.Serie,
                          f.Deposito, TextoCantidad(f.Toma.ADouble()))
                     .arg(f.Fila);
            continue;
        }
        // Neither lot nor serial: the input that no lot of the deposit could supply, so there is
        // no balance to quote.
        if (f.Lote.isEmpty() && f.Serie.isEmpty()) {
            m += QStringLiteral("\r\nNo hay stock del %1 %2 en ningún lote del depósito %3: la cuenta toma %4 (línea %5).")
                     .arg(que, f.Articulo, f.Deposito, TextoCantidad(f.Toma.ADouble()))
                     .arg(f.Fila);
            continue;
        }
        // The texts fill %1 to %7 in one call, which leaves %8 for the line number in the second.
        m += QStringLiteral("\r\nLote %1%2 del %3 %4 (Deposito: %5): tiene %6 y la cuenta toma %7 (línea %8).")
                 .arg(f.Lote, f.Serie.isEmpty() ? QString() : QStringLiteral(", serie ") + f.Serie, que, f.Articulo,
                      f.Deposito, TextoCantidad(f.Tiene.ADouble()), TextoCantidad(f.Toma.ADouble()))
                 .arg(f.Fila);
    }
    m += QStringLiteral("\r\nNo se grabó nada:");
    // Without the opening sentence the message would begin with a line break; these are its two
    // characters.
    if (!falta)
        m.remove(0, 2);
    if (picks)
        m += QStringLiteral(" elija otro lote para la línea.");
    // A recipe's inputs take their lots by themselves, in the line's deposit:
    // where the lines show no deposit of their own, the account's.
    if (insumos && lineasConDeposito)
        m += QStringLiteral(" los insumos de la receta se toman de los lotes del depósito de la línea: ingrese su stock "
                            "en ese depósito o cambie el depósito de la línea (columna Dep.).");
    else if (insumos)
        m += QStringLiteral(" los insumos de la receta se toman de los lotes del depósito de la cuenta: ingrese su stock "
                            "en ese depósito.");
    return m;
}

// --- one ledger row ------------------------------------------------------------

QString EscritorStock::ArmaFilaStock(Grilla& g, int r, Estado& e, const EntradaLinea& ent)
{
    // Leaves the finished row in e.fila for AnotaLote and returns its INSERT. On the way it
    // updates e.cuenta, e.motivo, e.comodato and e.depositoOrigen, and fills blank or unformatted
    // cells of the line. The order counts: the unit columns read cells that the quantity step may
    // have rewritten.
    const ParametrosStock& p = *e.p;
    auto T = [&](int col) { return g.TextMatrix(r, col).trimmed(); };
    const QString codigo = T(C::Codigo);
    Fila& f = e.fila;
    f.campos.clear();
    f.valores.clear();
    f.Pon(QStringLiteral("TC"), e.tcLit);
    f.Pon(QStringLiteral("IdComprobante"), e.idLit);
    // Vouchers of the purchases system leave the column out instead of writing 0.
    if (!e.compras)
        f.Pon(QStringLiteral("IdComplemento"), e.complemento);
    f.Pon(QStringLiteral("Secuencia"), QString::number(e.secuencia));
    f.Pon(QStringLiteral("Fecha"), e.fechaLit);
    if (!e.cajaLit.isEmpty())
        f.Pon(QStringLiteral("IdCaja"), e.cajaLit);
    // Deposits.
    QString deposito;
    // The first pass takes the line's own deposit, or the voucher's when the cell is blank, and
    // remembers it for the other side of a transfer. With a remote sign of +1 the line's deposit
    // is ignored. The second pass uses the voucher's destination.
    if (e.pasada == 1 && p.SignoRemota == 1) {
        deposito = e.depLit;
    } else if (e.pasada == 1) {
        QString d = T(C::Deposito);
        deposito = d.isEmpty() ? e.depLit : detalle::LitClave(d, 4);
        e.depositoOrigen = deposito;
    } else {
        deposito = e.depDestLit;
    }
    // Still the marker: neither the line nor the voucher named a deposit, so the configured
    // default is used.
    if (Igual(deposito, kDelGrid))
        deposito = detalle::LitClave(CfgV(QStringLiteral("DepositoDefault")), 4);
    f.Pon(QStringLiteral("IdDeposito"), deposito);
    if (p.EsTransferencia) {
        // Each side of a transfer names the other: the outgoing row points to the destination, the
        // incoming one to the deposit remembered on the first pass.
        const QString d = e.pasada == 1 ? e.depDestLit : e.depositoOrigen;
        f.Pon(QStringLiteral("IDDEPOSITO_DESTINO"), d.trimmed().isEmpty() ? QStringLiteral("null") : d);
    }
    f.Pon(QStringLiteral("IdArticulo"), detalle::LitClave(codigo, kAnchoLote));
    // The text is cut and stripped of apostrophes before it is quoted; cutting the finished
    // literal could lose its closing quote.
    f.Pon(QStringLiteral("Descripcion"), Lit(SinComillas(T(C::Descripcion).left(e.lenDesc))));
    const QString L = ent.Lote.trimmed(), S = ent.Serie.trimmed();
    f.Pon(QStringLiteral("NroLote"), L.isEmpty() ? QStringLiteral("NULL") : Lit(ent.Lote));
    // The first text found wins: the line's ControladoPor, then its LoteAduana, then the voucher's
    // Aduana.
    QString controlado = T(C::ControladoPor);
    if (controlado.isEmpty())
        controlado = SinComillas(T(C::LoteAduana));
    if (controlado.isEmpty())
        controlado = SinComillas(p.Aduana.trimmed());
    f.Pon(QStringLiteral("ControladoPor"), Lit(controlado));
    const QString origenLote = !T(C::LoteOrigen).isEmpty() ? T(C::LoteOrigen) : p.LoteOrigen.trimmed();
    if (!origenLote.isEmpty())
        f.Pon(QStringLiteral("IdOrigen"), detalle::LitClave(origenLote, 4));
    f.Pon(QStringLiteral("NroSerie"), S.isEmpty() ? QStringLiteral("NULL") : Lit(ent.Serie));
    f.Pon(QStringLiteral("IdUnidad"), T(C::UD).isEmpty() ? QStringLiteral("NULL") : detalle::LitClave(T(C::UD), 4));
    // Quantity.
    const double Q = Cant(g.TextMatrix(r, C::Cantidad));
    const int N = CuentaEntradasLinea(g, r, e.signo, p.EsTransferencia, p.CuentaHabitacion);
    double q = Q;
    // Quantity of this row on an incoming line. Entries with their own quantity, and serials
    // without a lot, bring it along. Otherwise, when the line has several entries, each stands for
    // one unit; a line with one entry moves its whole quantity.
    if (!EntradasDeLasListas(g, r, e.signo, p.CuentaHabitacion)) {
        if (CantidadesPropias(g, r, p.CuentaHabitacion))
            q = ent.Cantidad;
        else if (!S.isEmpty() && L.isEmpty())
            q = ent.Cantidad;
        else if ((!L.isEmpty() || !S.isEmpty()) && N > 1)
            q = 1;
    } else if (ent.Cantidad > 0 || !L.isEmpty() || !S.isEmpty()) {
        // Line unit and base unit are the same, or convert one to one, so the picked quantity also
        // replaces the base quantity in the grid. Without that, the unit columns below could count
        // the whole line for each lot.
        if (Igual(T(C::UD), T(C::UnidadBase)) || FuncionesGenerales::TextoADoble(T(C::AuxCoeficiente)) == 1) {
            q = ent.Cantidad;
            g.SetTextMatrix(r, C::CantidadBase, Num(ent.Cantidad));
        } else if (!L.isEmpty() || !S.isEmpty()) {
            // A line sold in another unit (a box) picks its lots in that
            // unit, as its quantity is: each lot leaves what was picked from
            // it, never the whole line again.
            q = ent.Cantidad;
        }
    }
    // The grid holds amounts without the voucher's direction; a sale of 3 becomes -3.0000 here.
    const Importe cantidad = Importe::DeDouble(q) * e.signo;
    f.Pon(QStringLiteral("Cantidad"), Num(cantidad));
    g.SetTextMatrix(r, C::UDEquiv, Clave(T(C::UDEquiv), 4));
    // A blank flag would read as true in the test that follows, so it becomes "0" first.
    if (T(C::UsaCantidadBase).isEmpty())
        g.SetTextMatrix(r, C::UsaCantidadBase, QStringLiteral("0"));
    // Units.
    const bool conLista = !L.isEmpty() || !S.isEmpty();
    // The first rule that applies decides the quantity in stock units: the line's own base
    // quantity, the confirmed equivalent, the article's base unit, then the unit of the line.
    // AnotaLote depends on this choice, since it counts CantidadUD when IdUnidadBase is present
    // and Cantidad when it is not.
    if (EsVerdadero(T(C::UsaCantidadBase))) {
        if (!T(C::UnidadBase).isEmpty()) {
            f.Pon(QStringLiteral("CantidadUD"), Num(FuncionesGenerales::TextoAImporte(T(C::CantidadBase)) * e.signo));
            f.Pon(QStringLiteral("IdUnidadBase"), detalle::LitClave(T(C::UnidadBase), 4));
        }
    } else if (e.confirmaUD) {
        f.Pon(QStringLiteral("CantidadUD"), Num(FuncionesGenerales::TextoAImporte(T(C::CantEquiv)) * e.signo));
        f.Pon(QStringLiteral("IdUnidadBase"), detalle::LitClave(T(C::UDEquiv), 4));
    } else if (!T(C::UnidadBase).isEmpty()) {
        // A lot's or serial's entry counts in the base unit what it moves in
        // the line's unit.
        f.Pon(QStringLiteral("CantidadUD"), conLista ? Num(vouchers::EnUnidadBase(g, r, q) * e.signo)
                                                     : Num(FuncionesGenerales::TextoAImporte(T(C::CantidadBase)) * e.signo));
        f.Pon(QStringLiteral("IdUnidadBase"), detalle::LitClave(T(C::UnidadBase), 4));
    } else {
        f.Pon(QStringLiteral("CantidadUD"),
              conLista ? Num(cantidad) : Num(FuncionesGenerales::TextoAImporte(T(C::Cantidad)) * e.signo));
        f.Pon(QStringLiteral("IdUnidadBase"), detalle::LitClave(T(C::UD), 4));
    }
    // Supplier account.
    QString cuenta = p.Cuenta.trimmed();
    // "PorDefault" asks for the supplier recorded on the article, so it can differ from line to
    // line. An article without one gives NULL, and the column is then left out.
    if (Igual(cuenta, QStringLiteral("PorDefault"))) {
        cuenta = Valor(QStringLiteral("SELECT CUENTAPROVEEDOR FROM V_MA_ARTICULOS WHERE IDARTICULO = ")
                       + detalle::LitClave(codigo, kAnchoLote))
                     .trimmed();
        if (cuenta.isEmpty())
            cuenta = QStringLiteral("NULL");
    }
    e.cuenta = cuenta;
    if (!Igual(cuenta, QStringLiteral("NULL")))
        f.Pon(QStringLiteral("CuentaProveedor"), Lit(cuenta));
    // Reason.
    if (e.motivoDelGrid)
        e.motivo = Clave(T(C::MotivoStock), 4);
    // When reasons come from the grid, e.motivo now holds this line's, and the accounting entry
    // that ActualizaStock asks for right after this row uses it.
    e.motivo = SinComillas(e.motivo);
    f.Pon(QStringLiteral("IdMotivoStock"), detalle::LitClave(e.motivo, 4));
    f.Pon(QStringLiteral("PrecioVenta"), NumCelda(T(C::Importe)));
    f.Pon(QStringLiteral("Importe_S_Iva"), NumCelda(T(C::AuxPrecioSinIVA)));
    Importe costo = FuncionesGenerales::TextoAImporte(T(C::Costo));
    // A line that shows no cost takes the article's, so the ledger is not valued at zero merely
    // because the cell was empty.
    if (costo == Importe())
        costo = FuncionesGenerales::TextoAImporte(
            Valor(QStringLiteral("SELECT Costo FROM V_MA_ARTICULOS WHERE idarticulo = ")
                  + detalle::LitClave(codigo, kAnchoLote))
                .trimmed());
    f.Pon(QStringLiteral("Costo"), Num(costo));
    f.Pon(QStringLiteral("Impuestos"),
          Num(FuncionesGenerales::TextoAImporte(T(C::Impuestos)) + FuncionesGenerales::TextoAImporte(T(C::ITC))));
    f.Pon(QStringLiteral("DtoItem"), NumCelda(T(C::PorcDto)));
    // Origin.
    if (e.tcDelGrid) {
        // The origin cell packs two fields by position: the voucher type in the first 4 characters
        // and its 13-character number after them, the same 4 + 8 + 1 layout as SucNroLetra.
        const QString t = SinComillas(g.TextMatrix(r, C::AuxCpteOrigen).mid(0, 4).trimmed());
        f.Pon(QStringLiteral("Tc_Origen"), t.isEmpty() || Igual(t, QStringLiteral("NULL")) ? QStringLiteral("NULL") : Lit(t));
    } else {
        f.Pon(QStringLiteral("Tc_Origen"), e.tcOrigen);
    }
    if (e.cpteDelGrid) {
        const QString c = SinComillas(g.TextMatrix(r, C::AuxCpteOrigen).mid(4, 13).trimmed());
        f.Pon(QStringLiteral("IdComprobante_Origen"), c.isEmpty() ? QStringLiteral("NULL") : Lit(c));
    } else {
        f.Pon(QStringLiteral("IdComprobante_Origen"), e.cpteOrigen);
    }
    f.Pon(QStringLiteral("Id_Origen"), NumCelda(T(C::AuxIdCpteOrigen)));
    Importe iva = FuncionesGenerales::TextoAImporte(T(C::AuxTasaIVA));
    // A zero rate is ambiguous: it may be missing or meant. Only a line marked exempt with -1
    // keeps it; the others take the configured PIVA.
    if (iva == Importe() && FuncionesGenerales::TextoAImporte(T(C::AuxEsExento)) != Importe(-1))
        iva = FuncionesGenerales::TextoAImporte(e.piva);
    f.Pon(QStringLiteral("IVARI"), Num(iva));
    f.Pon(QStringLiteral("IVARNI"), NumCelda(T(C::IVARNI)));
    if (!Igual(p.IdTecnico.trimmed(), QStringLiteral("NULL")) && !p.IdTecnico.trimmed().isEmpty())
        f.Pon(QStringLiteral("IdTecnico"), detalle::LitClave(p.IdTecnico, 4));
    // No coefficient means that the units convert one to one. The cell is filled as well, so later
    // readers of the line see the same.
    if (T(C::AuxCoeficiente).isEmpty())
        g.SetTextMatrix(r, C::AuxCoeficiente, QStringLiteral("1"));
    f.Pon(QStringLiteral("EQUIV_UDBASE"), NumCelda(T(C::AuxCoeficiente)));
    f.Pon(QStringLiteral("IDINSERT"), NumCelda(T(C::IdInsert)));
    f.Pon(QStringLiteral("IDCOMPULSA"), NumCelda(T(C::IdCompulsa)));
    f.Pon(QStringLiteral("Oferta"), NumCelda(T(C::Oferta)));
    f.Pon(QStringLiteral("IdVendedor"), e.vendedorLit);
    f.Pon(QStringLiteral("Importe_Ud"), NumCelda(T(C::ImportePorUD)));
    f.Pon(QStringLiteral("Ud_Pr"), detalle::LitClave(T(C::UDPrecio), 4));
    f.Pon(QStringLiteral("UNEGOCIO"), e.unegocioLit);
    f.Pon(QStringLiteral("ARTMONEDA"), e.monedaLit);
    f.Pon(QStringLiteral("ARTCOTIZACION"), e.cotizacion);
    f.Pon(QStringLiteral("EnComodato"), NumCelda(T(C::EnComodato)));
    // Set once and not taken back by later lines: one loaned line is enough to make the voucher's
    // entry a loan.
    if (!e.comodato && FuncionesGenerales::TextoADoble(T(C::EnComodato)) == 1)
        e.comodato = true;
    auto ref = [&](int col) {
        // Rounded to whole units; under the default rounding mode a half goes to the even
        // neighbour, so 2.5 becomes 2 and 3.5 becomes 4. The sign follows the row's quantity.
        return Num(static_cast<double>(std::nearbyint(FuncionesGenerales::TextoADoble(T(col)))) * e.signo);
    };
    f.Pon(QStringLiteral("CANT_BL"), ref(C::CantidadBultos));
    f.Pon(QStringLiteral("CANT_KG"), ref(C::CantidadKG));
    f.Pon(QStringLiteral("CANT_M3"), ref(C::CantidadM3));
    return f.Insert(QStringLiteral("V_MV_STOCK"));
}

// --- input discharge ---------------------------------------------------------------

bool EscritorStock::DescargaInsumos(Grilla& g, Estado& e)
{
    // Takes out, or gives back, the recipe inputs of the lines under a separate PE voucher that
    // names this one as its origin. OP, SPL, AJP and AJN vouchers discharge nothing here, nor does
    // any voucher when DescargaInsumosProduccion is SI. Returning true covers these cases too;
    // false means that a row failed or no PE number was obtained.
    const QString tc = e.p->TC.trimmed().toUpper();
    if ((tc == QLatin1String("OP") && e.spnl) || tc == QLatin1String("SPL") || tc == QLatin1String("AJP")
        || tc == QLatin1String("AJN") || Igual(CfgV(QStringLiteral("DescargaInsumosProduccion")), QStringLiteral("SI"))
        || tc == QLatin1String("OP"))
        return true;
    QString idStock;
    // Input rows are numbered within the PE voucher, from 1, so the count left by the ledger rows
    // is dropped. Pass 3 goes on from where it stands.
    if (e.pasada != 3)
        e.secuencia = 0;
    Stock st(db_);
    for (int r = 1; r < g.Rows(); ++r) {
        if (Cant(g.TextMatrix(r, C::Cantidad)) == 0 || g.TextMatrix(r, C::Codigo).isEmpty())
            continue;
        const QString codigo = g.TextMatrix(r, C::Codigo).trimmed();
        double Q = Cant(g.TextMatrix(r, C::Cantidad));
        const QString c68 = g.TextMatrix(r, C::InsumosPorPorcentaje);
        // The blank test comes first, since a blank cell would otherwise count as a recipe by
        // percentage.
        const bool porcentaje = !c68.isEmpty() && EsVerdadero(c68);
        if (porcentaje && Cant(g.TextMatrix(r, C::CantidadBase)) > 0)
            Q = Cant(g.TextMatrix(r, C::CantidadBase));
        // Articles whose origin is PRODUCCION have no inputs taken out here, even when they have a
        // recipe.
        const QString procedencia =
            Valor(QStringLiteral("SELECT PROCEDENCIA FROM V_MA_ARTICULOS WHERE IDARTICULO = ") + Lit(codigo)).trimmed();
        if (Igual(procedencia, QStringLiteral("PRODUCCION")))
            continue;
        QList<RegistroInsumo> receta;
        if (!st.IdArticuloTieneInsumos(codigo, receta, false))
            continue;
        // The number is asked for at the first line with a recipe and then shared by the rest, so
        // a voucher without recipes does not use one up.
        if (idStock.isEmpty()) {
            idStock = st.AsignarNumeroComprobante(QStringLiteral("PE"), QStringLiteral("0001"), QStringLiteral("X"));
            if (idStock.trimmed().isEmpty()) {
                Rechaza(QStringLiteral("No se pudo numerar el comprobante de stock de descarga de insumos"));
                return false;
            }
        }
        e.idStock = idStock;
        auto escribe = [&](const QString& s) { return Escribe(e, s); };
        // A recipe by percentage first writes a row for the article itself with the opposite sign.
        // When 10 are sold, the ledger row takes 10, this row puts 10 back, and the inputs are
        // what finally leaves.
        if (porcentaje
            && !escribe(ArmaFilaInsumo(g, r, e, true, QString(), QString(), codigo, QString(), false, Q, true)))
            return false;
        for (const RegistroInsumo& reg : receta) {
            // Line feeds, null characters and list separators are removed from the code, which
            // would otherwise not match the article table.
            QString cod = reg.Codigo;
            cod.remove(QChar(0)).remove(QChar(10)).remove(kSep);
            cod = cod.trimmed();
            if (cod.isEmpty())
                continue;
            const QString codReceta = cod;
            // A code such as "*Sin sal" is a note, not an article: the text is kept for the
            // description and the row goes under "*". The checks on the article table and on lots
            // are skipped for it.
            if (cod.size() > 1 && cod.startsWith(QLatin1Char('*'))) {
                e.textoEstrella = cod.mid(1);
                cod = QStringLiteral("*");
            }
            // The recipe gives the amount per unit, or a percentage of the whole: 4 units at 0.25
            // take 1, while 10 at 30 percent take 3.
            double qi = Q * reg.Cantidad;
            if (porcentaje)
                qi = Q * reg.Cantidad / 100.0;
            // A recipe item that is not in the article table is passed over without a row, and the
            // rest of the recipe goes on.
            if (cod != QLatin1String("*")
                && Valor(QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO = ")
                         + detalle::LitClave(cod, kAnchoLote))
                       .trimmed()
                       .isEmpty())
                continue;
            // The input's lots are those of the deposit its row goes to, the
            // line's, spread from the lowest lot; what they do not cover
            // stays on the last one, so that the close's check of the lots
            // refuses it rather than take it out of no lot. An input kept
            // by lot that no lot of the deposit holds is refused the same
            // way.
            const QString deposito = DepositoInsumo(g, r, e);
            QList<RegistroInsumo> lotes;
            QList<RegistroInsumo> tomados;
            // An item with a blank code is the part that no lot covers. If 5 are needed, lots A
            // and B give 2 each and 1 is left over, so B's share becomes 3 and the balance check
            // finds it short.
            if (cod != QLatin1String("*") && st.ArticuloTieneLotes(cod, SinLiteral(deposito), lotes, qi)) {
                double resto = 0;
                for (const RegistroInsumo& l : lotes) {
                    if (l.Codigo.trimmed().isEmpty())
                        resto += l.Cantidad;
                    else if (l.Cantidad != 0)
                        tomados << l;
                }
                if (!tomados.isEmpty())
                    tomados.last().Cantidad += resto;
            }
            if (!tomados.isEmpty()) {
                // One row per lot, each recorded before the next overwrites e.fila. The quantities
                // are those spread over the lots, not the recipe's full amount again.
                for (const RegistroInsumo& l : tomados) {
                    if (!escribe(ArmaFilaInsumo(g, r, e, false, codReceta, reg.IdUnidad, cod, l.Codigo, true,
                                                l.Cantidad, porcentaje)))
                        return false;
                    AnotaLote(g, r, e, true);
                }
            } else {
                if (!escribe(ArmaFilaInsumo(g, r, e, false, codReceta, reg.IdUnidad, cod, QString(), false, qi,
                                            porcentaje)))
                    return false;
                // Only inputs that leave stock are questioned. One kept by lot, for which no lot
                // was found, is recorded with lot and serial NULL, and TomaStockDeLotes reports it
                // as missing without reading a balance. The row itself is built all the same, so
                // the refusal depends on that later check.
                if (cod != QLatin1String("*") && qi * e.signo < 0) {
                    const QString usaLote = Valor(QStringLiteral("SELECT USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO = ")
                                                  + detalle::LitClave(cod, kAnchoLote))
                                                .trimmed();
                    // Emptiness is tested on its own because EsVerdadero would take it as yes, and
                    // an article without the setting would be refused.
                    if (!usaLote.isEmpty() && EsVerdadero(usaLote)) {
                        MovimientoLote m;
                        m.Articulo = detalle::LitClave(cod, kAnchoLote);
                        m.Deposito = deposito;
                        m.Lote = m.Serie = QStringLiteral("NULL");
                        m.Cantidad = Importe::DeDouble(qi) * e.signo;
                        m.Fila = r;
                        m.Insumo = true;
                        MovimientosDeLotes << m;
                    }
                }
            }
        }
    }
    // Only when input rows were made does the PE counter move on: for number 00000042 it is given
    // 43. The resulting statement is added to the caller's SQL text, in direct mode as well.
    if (e.secuencia > 0 && !idStock.trimmed().isEmpty()) {
        ast::Numeracion num(db_, ast::gTalonario());
        QString tcPE = QStringLiteral("PE"), letra = idStock.mid(12, 1), sql;
        num.ActualizaUltimoNroComprobante(tcPE, QStringLiteral("STOCK"), idStock.mid(0, 4),
                                          QString::number(idStock.mid(4, 8).toLongLong() + 1), letra, true, sql,
                                          false);
        *e.sql += QLatin1Char('\r') + sql;
    }
    return true;
}

QString EscritorStock::DepositoInsumo(const Grilla& g, int r, const Estado& e)
{
    // The same answer serves the search for lots and the row that is written; two separate rules
    // could take lots of one deposit out of another. The order is the line's deposit, the
    // voucher's, then the configured default, and in pass 3 the destination.
    if (e.pasada == 3)
        return e.depDestLit;
    const QString d = g.TextMatrix(r, C::Deposito).trimmed();
    const QString deposito = d.isEmpty() ? e.depLit : detalle::LitClave(d, 4);
    return Igual(deposito, kDelGrid) ? detalle::LitClave(CfgV(QStringLiteral("DepositoDefault")), 4) : deposito;
}

// Builds one row of the PE voucher in e.fila and raises the sequence. With filaPropia it is the
// line's own article, otherwise an input. codigoReceta is the code as the recipe has it and serves
// to look up texts and cost, while codigoInsumo is the one stored, which is "*" for a note.
QString EscritorStock::ArmaFilaInsumo(Grilla& g, int r, Estado& e, bool filaPropia, const QString& codigoReceta,
                                      const QString& unidadReceta, const QString& codigoInsumo, const QString& lote,
                                      bool conLote, double cantidad, bool porcentaje)
{
    const ParametrosStock& p = *e.p;
    const auto& ctx = startup::ctx();
    auto T = [&](int col) { return g.TextMatrix(r, col).trimmed(); };
    ++e.secuencia;
    Fila& f = e.fila;
    f.campos.clear();
    f.valores.clear();
    f.Pon(QStringLiteral("TC"), detalle::LitClave(QStringLiteral("PE"), 4));
    f.Pon(QStringLiteral("IdComprobante"), Lit(e.idStock));
    if (!e.compras)
        f.Pon(QStringLiteral("IdComplemento"), QString::number(p.IdComplemento.trimmed().toLongLong()));
    f.Pon(QStringLiteral("Secuencia"), QString::number(e.secuencia));
    f.Pon(QStringLiteral("Fecha"), e.fechaLit);
    f.Pon(QStringLiteral("IdDeposito"), DepositoInsumo(g, r, e));
    const QString codigoLinea = T(C::Codigo);
    f.Pon(QStringLiteral("IdArticulo"), detalle::LitClave(filaPropia ? codigoLinea : codigoInsumo, kAnchoLote));
    QString desc;
    if (filaPropia)
        desc = T(C::Descripcion);
    else if (codigoInsumo == QLatin1String("*"))
        desc = e.textoEstrella;
    else
        desc = Valor(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = ")
                     + detalle::LitClave(codigoReceta, kAnchoLote))
                   .trimmed();
    f.Pon(QStringLiteral("Descripcion"), Lit(SinComillas(desc)));
    // The column appears only for an input taken from a lot; AnotaLote reads its absence as NULL
    // and records nothing.
    if (!filaPropia && conLote)
        f.Pon(QStringLiteral("NroLote"), detalle::LitClave(lote.trimmed(), kAnchoLote));
    if (filaPropia) {
        f.Pon(QStringLiteral("IdUnidad"), Lit(Clave(g.TextMatrix(r, C::UD), 4)));
    } else {
        const QString ud = unidadReceta.trimmed();
        f.Pon(QStringLiteral("IdUnidad"), ud.isEmpty() ? QStringLiteral("NULL") : detalle::LitClave(ud, 4));
    }
    // The own article goes against the voucher's direction and the inputs go with it: with sign
    // -1, 10 sold give +10 for the article and negative rows for its inputs.
    const Importe q = filaPropia ? Importe::DeDouble(Cant(g.TextMatrix(r, C::Cantidad))) * (-e.signo)
                                 : Importe::DeDouble(cantidad) * e.signo;
    // One quantity-in-unit column per row: the own row's unit rule, when it
    // gives one, replaces the plain copy of the quantity.
    bool conUnidad = false;
    if (filaPropia) {
        // The base quantity is stripped of its sign and given the one of the row, so that both
        // quantity columns point the same way whatever the cell held.
        const int s = q < Importe() ? -1 : 1;
        if (EsVerdadero(T(C::UsaCantidadBase))) {
            f.Pon(QStringLiteral("CantidadUd"), Num(Abs(FuncionesGenerales::TextoAImporte(T(C::CantidadBase))) * s));
            f.Pon(QStringLiteral("IdUnidadBase"), detalle::LitClave(T(C::UnidadBase), 4));
            conUnidad = true;
        } else if (e.confirmaUD) {
            f.Pon(QStringLiteral("CantidadUd"), Num(Abs(FuncionesGenerales::TextoAImporte(T(C::CantEquiv))) * s));
            f.Pon(QStringLiteral("IdUnidadBase"), detalle::LitClave(T(C::UDEquiv), 4));
            conUnidad = true;
        }
    }
    f.Pon(QStringLiteral("Cantidad"), Num(q));
    if (!conUnidad)
        f.Pon(QStringLiteral("CantidadUd"), Num(q));
    QString cuenta = p.Cuenta.trimmed();
    if (Igual(cuenta, QStringLiteral("PorDefault"))) {
        // By percentage the supplier is that of the line's article; otherwise it is that of the
        // recipe item.
        const QString art = porcentaje ? codigoLinea : codigoReceta;
        cuenta = Valor(QStringLiteral("SELECT CUENTAPROVEEDOR FROM V_MA_ARTICULOS WHERE IDARTICULO = ")
                       + detalle::LitClave(art, kAnchoLote))
                     .trimmed();
        if (cuenta.isEmpty())
            cuenta = QStringLiteral("NULL");
    }
    if (!Igual(cuenta, QStringLiteral("NULL")) && !cuenta.isEmpty())
        f.Pon(QStringLiteral("CuentaProveedor"), Lit(cuenta));
    e.motivo = SinComillas(e.motivo).trimmed();
    f.Pon(QStringLiteral("IdMotivoStock"), detalle::LitClave(e.motivo, 4));
    // Input rows carry no sale value, since the price is already on the line's ledger row; only
    // the cost is filled in.
    f.Pon(QStringLiteral("PrecioVenta"), Num(Importe()));
    f.Pon(QStringLiteral("Importe_S_iva"), Num(Importe()));
    Importe costo;
    if (filaPropia)
        costo = FuncionesGenerales::TextoAImporte(T(C::Costo));
    else if (codigoInsumo != QLatin1String("*"))
        costo = FuncionesGenerales::TextoAImporte(
            Valor(QStringLiteral("SELECT Costo FROM V_MA_ARTICULOS WHERE idarticulo = ")
                  + detalle::LitClave(codigoReceta, kAnchoLote))
                .trimmed());
    f.Pon(QStringLiteral("Costo"), Num(costo));
    // This pair is how FilasDeStockDelComprobante finds the PE rows again when the voucher is
    // replaced, so it has to keep the voucher's type and number as given.
    f.Pon(QStringLiteral("Tc_Origen"), Lit(p.TC));
    f.Pon(QStringLiteral("IdComprobante_Origen"), Lit(p.SucNroLetra));
    f.Pon(QStringLiteral("ControladoPor"), Lit(codigoLinea));
    f.Pon(QStringLiteral("Unegocio"), Igual(ctx.gUNegocio.trimmed(), QStringLiteral("Null")) ? QStringLiteral("NULL")
                                                                                              : Lit(ctx.gUNegocio));
    f.Pon(QStringLiteral("ARTMONEDA"), detalle::LitClave(p.ArtMoneda, 4));
    f.Pon(QStringLiteral("ARTCOTIZACION"), Num(p.ArtCotizacion));
    return f.Insert(QStringLiteral("V_MV_STOCK"));
}

// --- the stock accounting entry ---------------------------------------------------

QString EscritorStock::GeneraAsientoStock(const Grilla& Grid, QString& eMotivoStock, QString& TC, QString& Suc,
                                          QString& Nro, QString& letra, const QString& Fecha, bool& EsDebito,
                                          int TipoMov, long SoloRegistro, int& Secuencia, bool GrillaDiferencias)
{
    // Returns the INSERT or UPDATE statements of the entry and runs none of them. Empty text means
    // that no entry applies or that its setup is incomplete, and the voucher goes on; ErrorAsiento
    // is raised only when no entry number could be obtained. TC, Suc, Nro, letra, eMotivoStock,
    // EsDebito and Secuencia may come back changed, so callers that still need theirs pass copies.
    ErrorAsiento = false;
    if (!Igual(CfgV(QStringLiteral("AsientosXStock")), QStringLiteral("SI")))
        return QString();
    eMotivoStock = SinComillas(eMotivoStock);
    const QString tc = TC.trimmed().toUpper();
    // Sales vouchers get an entry here only as TipoMov 99, the cost of what was sold. The purchase
    // types listed get none under any movement type.
    static const QStringList ventas{"FC", "TK", "TKFC", "FP", "NC", "NCP", "ND"};
    static const QStringList compras{"FCC", "FPC", "NCC", "NCCP", "NDC"};
    if ((TipoMov != 99 && ventas.contains(tc)) || compras.contains(tc))
        return QString();
    // Grid column with the unit amount to be valued; receptions switch to column 17.
    int colCosto = 38;
    // A grid of differences uses the opposite side and, through the next helper, keeps the reason
    // it was given instead of the configured one.
    auto lado = [&](bool otra, bool dif) { EsDebito = GrillaDiferencias ? dif : otra; };
    auto motivoCfg = [&](const char* clave) {
        if (!GrillaDiferencias)
            eMotivoStock = CfgV(QString::fromLatin1(clave));
    };
    QString tcOrigen, cpteOrigen;
    switch (TipoMov) {
    case 1: motivoCfg("MotivoStockRemito"); lado(true, false); break;
    case 2: motivoCfg("MotivoStockComodato"); lado(true, false); break;
    case 3: motivoCfg("MotivoStockTransferencias"); lado(true, false); break;
    case 4: motivoCfg("MotivoStockTransferencias"); lado(false, true); break;
    case 5: motivoCfg("MotivoStockRecepcionOC"); lado(false, true); colCosto = 17; break;
    case 99: {
        // The entry gets a number of its own under type CMV, so the sale's type and number are
        // saved first and written as its origin. From here on TC, Suc, Nro and letra name the new
        // voucher, in the caller's variables too.
        tcOrigen = tc;
        cpteOrigen = Suc + Nro + letra;
        if (QStringList{"FC", "TK", "TKFC", "FP", "ND"}.contains(tc))
            EsDebito = true;
        else if (QStringList{"NC", "NCFP"}.contains(tc))
            EsDebito = false;
        else
            return QString();
        TC = QStringLiteral("CMV");
        bool modifica = false;
        ast::Numeracion(db_, ast::gTalonario())
            .Obtener_Nro_Comprobante(TC, Suc, Nro, letra, modifica, true, QString(), startup::ctx().gUNegocio);
        break;
    }
    default:
        if (tc == QLatin1String("RMC")) {
            motivoCfg("MotivoStockRecepcionOC");
            lado(false, true);
            colCosto = 17;
        } else if (tc == QLatin1String("IR") || tc == QLatin1String("AJP") || tc == QLatin1String("SI")) {
            EsDebito = false;
        } else if (tc == QLatin1String("VS") || tc == QLatin1String("AJN")) {
            EsDebito = true;
        } else {
            // Stock leaving: the counter account is debited; stock coming in: credited.
            EsDebito = CmnStock(db_).ObtieneSignoComprobante(tc, false) != 1;
        }
    }
    QString cuentaCab, detalle;
    if (TipoMov == 99) {
        // For the cost of sales the counter account comes from the sales reason; for the other
        // movements, in the branch below, from the stock reason. eMotivoStock therefore holds a
        // code of a different table in each case.
        adodb::Recordset rs;
        if (!detalle::Abre(db_,
                           QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, "
                                          "V_TA_Input_Ventas.COSTO_MERCADERIA FROM V_TA_Input_Ventas INNER JOIN "
                                          "V_TA_MotivoVta ON V_TA_Input_Ventas.IdMotivoVta = V_TA_MotivoVta.IdMotivoVta "
                                          "WHERE V_TA_MotivoVta.IdMotivoVta = ")
                               + detalle::LitClave(eMotivoStock, 4),
                           rs)
            || !detalle::HayFila(rs))
            return QString();
        cuentaCab = rs.Text(QStringLiteral("COSTO_MERCADERIA")).trimmed();
        detalle = rs.Text(QStringLiteral("Descripcion"));
        if (cuentaCab.isEmpty()) {
            platform::ui::MsgBox(
                QStringLiteral("No se puede generar el asiento de Costo de mercaderia!.. no esta configurada la cuenta"),
                platform::ui::vbInformation, QStringLiteral("Aviso al Operador"));
            return QString();
        }
    } else {
        adodb::Recordset rs;
        if (!detalle::Abre(db_,
                           QStringLiteral("SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK WHERE IDMOTIVOSTOCK = ")
                               + detalle::LitClave(eMotivoStock, 4),
                           rs)
            || !detalle::HayFila(rs))
            return QString();
        cuentaCab = rs.Text(QStringLiteral("CUENTACONTABLE")).trimmed();
        detalle = rs.Text(QStringLiteral("Descripcion"));
    }
    if (cuentaCab.isEmpty())
        return QString();
    const auto& ctx = startup::ctx();
    const QString periodo = QString::number(ctx.gPeriodo);
    ast::Asientos ast(db_);
    // A whole-voucher entry may exist only once. The check is left out when working line by line,
    // where the second line is expected to find the entry the first one made.
    if (SoloRegistro == 0) {
        QString ref;
        if (ast.ExisteAsiento(TC, Suc, Nro, letra, &ref, QString(), true)) {
            platform::ui::MsgBox(QStringLiteral("El comprobante ya ha Sido Cargado. Asiento ") + ref,
                                 platform::ui::vbCritical, QStringLiteral("Atención!!!"));
            return QString();
        }
    }
    const QString tipoReg = ast.ObtieneTipoRegCont(TC);
    if (tipoReg.isEmpty()) {
        platform::ui::MsgBox(QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento, corrija "
                                            "esto desde configuración y vuelva a intentarlo"),
                             platform::ui::vbCritical, QStringLiteral("Atención!!!"));
        return QString();
    }
    const QDate fecha = QDate::fromString(Fecha.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // A date that is not in dd/MM/yyyy form gives month 0.
    const int mes = fecha.isValid() ? fecha.month() : 0;
    // Article amounts.
    QStringList codigos;
    QList<Importe> montos;
    // Adds quantity by unit amount per article, so that the account of an article on several lines
    // is looked up once. Negative lines reduce the sum.
    auto suma = [&](int r) {
        const QString cod = Clave(Grid.TextMatrix(r, C::Codigo).trimmed(), kAnchoLote);
        if (cod.trimmed().isEmpty())
            return;
        const Importe m = FuncionesGenerales::TextoAImporte(Grid.TextMatrix(r, colCosto).trimmed())
                          * FuncionesGenerales::TextoAImporte(Grid.TextMatrix(r, C::Cantidad).trimmed());
        for (int i = 0; i < codigos.size(); ++i)
            if (Igual(codigos[i], cod)) {
                montos[i] += m;
                return;
            }
        codigos << cod;
        montos << m;
    };
    if (SoloRegistro == 0)
        for (int r = 1; r < Grid.Rows(); ++r)
            suma(r);
    else if (SoloRegistro < Grid.Rows())
        suma(static_cast<int>(SoloRegistro));
    // Only lines without a code, or a line number beyond the grid: there is nothing to enter.
    if (codigos.isEmpty())
        return QString();
    // Inventory accounts, in the order the articles' accounts are first met.
    QStringList cuentas;
    QList<Importe> totales;
    for (int i = 0; i < codigos.size(); ++i) {
        const QString c = Valor(QStringLiteral("select cuentacontableC from v_ma_articulos where idarticulo=")
                                + Lit(codigos[i]))
                              .trimmed();
        if (c.isEmpty())
            continue;
        int k = -1;
        for (int j = 0; j < cuentas.size(); ++j)
            if (Igual(cuentas[j], c))
                k = j;
        // Articles that share an inventory account are merged: 100 and 50 on one account make a
        // single line of 150. Articles without an account were passed over above.
        if (k < 0) {
            cuentas << c;
            totales << montos[i];
        } else {
            totales[k] += montos[i];
        }
    }
    if (cuentas.isEmpty())
        return QString();
    // Summed from the accounts and not from the articles, so an article without an account is
    // missing from both sides and the entry still balances.
    Importe total;
    for (const Importe& t : totales)
        total += t;
    // The entry number is asked of the database inside the caller's
    // transaction, every time.
    const std::optional<long> numero = ast.ObtieneProximoNroAsiento(mes, periodo, tipoReg);
    // The one failure that has to stop the voucher: callers see ErrorAsiento and give up instead
    // of taking the empty text as "no entry needed".
    if (!numero) {
        platform::ui::MsgBox(QStringLiteral("No se pudo obtener el número del asiento de stock"),
                             platform::ui::vbCritical, QStringLiteral("Atención!!!"));
        ErrorAsiento = true;
        return QString();
    }
    const QString ahora = FuncionesGenerales::FechaSQL(QDateTime::currentDateTime());
    const QString caja = SinComillas(ctx.gIdCaja).trimmed();
    QString resultado;
    int sec = Secuencia;
    auto linea = [&](const QString& cuenta, Importe importe, bool debe) {
        const QString dh = debe ? QStringLiteral("D") : QStringLiteral("H");
        // Line by line, an account already entered for this voucher on the same side gets the
        // amount added; otherwise a new line is inserted. The lookup reads the table, so it sees
        // only what earlier lines have already run.
        if (SoloRegistro != 0) {
            const QString cond = QStringLiteral(" WHERE TC = ") + detalle::LitClave(TC, 4) + QStringLiteral(" AND SUCURSAL = ")
                                 + Lit(Suc) + QStringLiteral(" AND NUMERO = ") + Lit(Nro) + QStringLiteral(" AND LETRA = ")
                                 + Lit(letra) + QStringLiteral(" AND CUENTA = ") + Lit(cuenta)
                                 + QStringLiteral(" AND [DEBE-HABER] = ") + Lit(dh);
            if (!Valor(QStringLiteral("SELECT CUENTA FROM MV_ASIENTOS") + cond).isEmpty()) {
                resultado += QStringLiteral("\r\nUPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ") + Num(importe) + cond;
                return;
            }
        }
        Fila f;
        f.Pon(QStringLiteral("Cuenta"), Lit(cuenta));
        f.Pon(QStringLiteral("Secuencia"), Lit(QString::number(sec)));
        f.Pon(QStringLiteral("Mes_Operativo"), Lit(QString::number(mes)));
        f.Pon(QStringLiteral("[Numero Asiento]"), Lit(QString::number(*numero)));
        f.Pon(QStringLiteral("Fecha"), FechaLit(Fecha));
        f.Pon(QStringLiteral("FechaSubDiario"), FechaLit(Fecha));
        f.Pon(QStringLiteral("Detalle"), Lit(detalle));
        f.Pon(QStringLiteral("TC"), Lit(TC));
        f.Pon(QStringLiteral("SUCURSAL"), Lit(Suc));
        f.Pon(QStringLiteral("NUMERO"), Lit(Nro));
        f.Pon(QStringLiteral("LETRA"), Lit(letra));
        f.Pon(QStringLiteral("PERIODO"), Lit(periodo));
        f.Pon(QStringLiteral("Tipo_Reg"), Lit(tipoReg));
        f.Pon(QStringLiteral("[DEBE-HABER]"), Lit(dh));
        f.Pon(QStringLiteral("FechaHora_Grabacion"), ahora);
        f.Pon(QStringLiteral("USUARIO_LOGEADO"), Lit(ctx.gUsuarioLogeado));
        f.Pon(QStringLiteral("Importe"), Num(importe));
        f.Pon(QStringLiteral("Moneda"), Lit(QStringLiteral("   1")));
        f.Pon(QStringLiteral("Cotizacion"), QStringLiteral("1"));
        // Each line of the entry repeats the header: the total, the counter account and the
        // reason.
        f.Pon(QStringLiteral("CABImporte"), Num(total));
        f.Pon(QStringLiteral("CABCuenta"), Lit(cuentaCab));
        f.Pon(QStringLiteral("CABNombre"), Lit(eMotivoStock));
        f.Pon(QStringLiteral("Unegocio"),
              Igual(ctx.gUNegocio.trimmed(), QStringLiteral("Null")) ? QStringLiteral("NULL") : Lit(ctx.gUNegocio));
        f.Pon(QStringLiteral("IdCajas"), caja.isEmpty() ? QStringLiteral("NULL") : detalle::LitClave(caja, 4));
        if (TipoMov == 99) {
            f.Pon(QStringLiteral("TC_ORIGEN"), detalle::LitClave(tcOrigen, 4));
            f.Pon(QStringLiteral("CPTE_ORIGEN"), Lit(cpteOrigen));
        }
        resultado += QStringLiteral("\r\n") + f.Insert(QStringLiteral("MV_ASIENTOS "));
    };
    // The counter line; a negative total goes to the other side, so that the
    // entry still balances.
    if (total > Importe())
        linea(cuentaCab, total, EsDebito);
    else if (total < Importe())
        linea(cuentaCab, -total, !EsDebito);
    // Inventory accounts go to the side opposite the counter account. With a total of 150 in
    // debit, accounts of 100 and 50 go to credit; an account that nets to -20 goes to the debit
    // side as 20. A zero account writes nothing but still uses up its sequence number.
    for (int i = 0; i < cuentas.size(); ++i) {
        ++sec;
        if (totales[i] > Importe())
            linea(cuentas[i], totales[i], !EsDebito);
        else if (totales[i] < Importe())
            linea(cuentas[i], -totales[i], EsDebito);
    }
    // Handed back as the next free number, so a caller can go on adding lines to the entry.
    Secuencia = sec + 1;
    return resultado;
}

}  // namespace stock
