/*
 * Answers stock questions for vouchers: the sign a voucher type has, the stock of an article as a
 * whole or by lot and serial, and the lots, serials or positions a line takes. The queries made
 * here run on the connection in db_, close their recordset once read, and give 0 or false when
 * they fail to open. The dialogs follow one pattern: a rules object is filled with the line's
 * data, CargaDatos prepares it, the form shows it, and its lists are copied out to the caller.
 */
#include "stock/cmnstock.h"

#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "stock/cantidades.h"
#include "stock/cargalotesyseries.h"
#include "stock/comun.h"
#include "stock/frmcargalotesyseries.h"
#include "stock/frmloteyposicion.h"
#include "stock/loteyposicion.h"
#include "stock/serieslotes.h"
#include "stock/stock.h"
#include "vouchers/unidadeslinea.h"

#include <optional>

using namespace platform::ui;
using platform::lib::FuncionesGenerales;

namespace stock {

using detalle::Abre;
using detalle::HayFila;
using detalle::Lit;
using detalle::LitClave;

namespace {

// A caller passes this word, in upper or lower case, to leave a filter out; for the deposit and
// unit in ObtieneStock it can also ask for the default.
const QString kIgnorar = QStringLiteral("Ignorar");

bool EsIgnorar(const QString& valor)
{
    return valor.compare(kIgnorar, Qt::CaseInsensitive) == 0;
}

bool EsUno(const QString& tc, std::initializer_list<const char*> lista)
{
    for (const char* t : lista)
        if (tc.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A flag column: null stays unknown.
std::optional<bool> Bandera(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return t == QLatin1String("1") || t == QLatin1String("-1")
            || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

}  // namespace

CmnStock::CmnStock() : db_(gDB()) {}
CmnStock::CmnStock(DB_Dll& db) : db_(db) {}

// Gives 1 or -1, and 0 only when the query fails or the type is not in the table. Sistema is
// written only when a row is found.
int CmnStock::ObtieneSignoComprobante(const QString& TC, bool LibroIVA, QString* Sistema)
{
    adodb::Recordset rs;
    if (!Abre(db_, QStringLiteral("SELECT SIGNO, ES, SISTEMA FROM V_TA_CPTE  with(nolock)  WHERE CODIGO=") + LitClave(TC, 4),
              rs))
        return 0;
    if (!HayFila(rs)) {
        db_.CierraRecordset(rs);
        MsgBox(QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"), vbCritical,
               QStringLiteral("Aviso al operador!!!"));
        return 0;
    }
    if (Sistema)
        *Sistema = detalle::Texto(rs, QStringLiteral("SISTEMA")).trimmed();
    int signo = 0;
    if (LibroIVA) {
        const QVariant s = rs.Value(QStringLiteral("Signo"));
        // The listed codes win over the table's SIGNO, which decides only for the others. A null
        // SIGNO falls back to the code, and a SIGNO of 0 counts as 1.
        if (EsUno(TC, {"ND"}))
            signo = DebitoProveedor ? -1 : 1;
        else if (EsUno(TC, {"FCC", "NDC", "FC", "TK", "TKFC", "FP", "FPC"}))
            signo = 1;
        else if (!s.isNull())
            signo = LeeCantidad(s.toString()) < 0 ? -1 : 1;
        else
            signo = EsUno(TC, {"NC", "NCC", "NCP", "NCCP"}) ? -1 : 1;
    } else {
        // The ES column decides first, and the code lists serve only when it holds neither letter.
        // The two modes can disagree: FC is 1 with LibroIVA and -1 from this fallback.
        const QString es = detalle::Texto(rs, QStringLiteral("ES"));
        if (es.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
            signo = 1;
        else if (es.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
            signo = -1;
        else if (EsUno(TC, {"IR", "AJP", "FCC", "NDC", "FPC", "NC", "RMC"}))
            signo = 1;
        else if (EsUno(TC, {"VS", "AJN", "FC", "ND", "FP", "NCC", "RM", "TR"}))
            signo = -1;
    }
    db_.CierraRecordset(rs);
    // 0 is reserved for failure, so a code that no rule decided becomes 1.
    return signo == 0 ? 1 : signo;
}

// Takes one of two sources. With both lot and serial ignored the figure comes from
// Stock::ControlStock; otherwise it is summed from STK_SERIES_Y_LOTES under the filters given.
// IdDeposito and IdUnidad are also outputs: on the first path an ignored one comes back holding
// the default used.
double CmnStock::ObtieneStock(const QString& Idarticulo, QString& IdDeposito, const QString& NroLote,
                              const QString& NroSerie, const QString& IdPosicion, QString& IdUnidad)
{
    if (EsIgnorar(NroLote) && EsIgnorar(NroSerie)) {
        if (EsIgnorar(IdDeposito))
            IdDeposito = FuncionesGenerales::FormateaClave(detalle::Cfg(db_, QStringLiteral("DepositoDefault")).trimmed(), 4);
        if (EsIgnorar(IdUnidad))
            IdUnidad = FuncionesGenerales::FormateaClave(
                db_.DatosTabla(QStringLiteral("v_ma_articulos"), Idarticulo, QStringLiteral("IdUnidad"),
                               QStringLiteral("IdArticulo"), 8, QString(), true, false)
                    .trimmed(),
                4);
        double resultado = 0;
        Stock(db_).ControlStock(IdDeposito, Idarticulo, IdUnidad, resultado);
        return resultado;
    }
    adodb::Recordset rs;
    const QString articulo = LitClave(Idarticulo, 25);
    if (!Abre(db_, QStringLiteral("SELECT USASERIE, USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO = ") + articulo, rs))
        return 0;
    if (!HayFila(rs)) {
        db_.CierraRecordset(rs);
        return 0;
    }
    const std::optional<bool> serie = Bandera(rs.Value(QStringLiteral("USASERIE")));
    const std::optional<bool> lote = Bandera(rs.Value(QStringLiteral("USALOTE")));
    db_.CierraRecordset(rs);
    QString filtro = QStringLiteral(" WHERE IDARTICULO = ") + articulo;
    // A blank value is dropped from the filter just like the ignore word, so an empty lot here
    // sums over lots instead of asking for rows without one.
    auto usa = [](const QString& v) { return !EsIgnorar(v) && !v.trimmed().isEmpty(); };
    if (usa(IdDeposito))
        filtro += QStringLiteral(" AND IdDeposito = ") + LitClave(IdDeposito, 4, false) + QLatin1Char(' ');
    if (usa(NroLote))
        filtro += QStringLiteral(" AND NroLote = ") + LitClave(NroLote, 25) + QLatin1Char(' ');
    if (usa(NroSerie))
        filtro += QStringLiteral(" AND NroSerie = ") + LitClave(NroSerie, 25) + QLatin1Char(' ');
    if (usa(IdPosicion))
        filtro += QStringLiteral(" AND IdPosicion = ") + LitClave(IdPosicion, 15) + QLatin1Char(' ');
    // Needs both flags known. An article that uses only serials counts rows whose lot is null, and
    // one that uses only lots counts rows whose serial is null.
    if (serie && lote) {
        if (*serie && !*lote)
            filtro += QStringLiteral(" AND NroLote is NULL ");
        else if (*lote && !*serie)
            filtro += QStringLiteral(" AND NroSerie is NULL ");
    }
    if (!Abre(db_, QStringLiteral(" SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES ") + filtro, rs))
        return 0;
    // SUM over no matching rows still returns one row, holding null, so a row here does not prove
    // that stock exists.
    const double saldo = HayFila(rs) ? LeeCantidad(rs.Text(QStringLiteral("SaldoStock"))) : 0;
    db_.CierraRecordset(rs);
    return saldo;
}

// Unlike ObtieneStock, an empty NroLote here asks for the stock held without a lot, stored either
// as an empty text or as null.
double CmnStock::ObtieneStockLOTE(const QString& Idarticulo, const QString& IdDeposito, const QString& NroLote)
{
    const QString sql = QStringLiteral(" SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES  WHERE IDARTICULO = ")
        + LitClave(Idarticulo, 25) + QStringLiteral(" AND IdDeposito = ") + LitClave(IdDeposito, 4, false)
        + (NroLote.isEmpty() ? QStringLiteral(" AND (NroLote = '' OR NROLOTE IS NULL)")
                             : QStringLiteral(" AND NroLote = ") + LitClave(NroLote, 25));
    adodb::Recordset rs;
    if (!Abre(db_, sql, rs))
        return 0;
    const double saldo = HayFila(rs) ? LeeCantidad(rs.Text(QStringLiteral("SaldoStock"))) : 0;
    db_.CierraRecordset(rs);
    return saldo;
}

void CmnStock::ObtieneStockxEquiv(const QString& IdDeposito, const QString& Idarticulo, QString& UdBase,
                                  const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv)
{
    Stock st(db_);
    st.ControlStock(IdDeposito, Idarticulo, UdBase, StockUdBase);
    StockEquiv = udEquivBuscada.isEmpty() ? 0 : st.CantidadEnUnidad(Idarticulo, UdBase, StockUdBase, udEquivBuscada);
}

bool CmnStock::TieneSPNL(const QString& Tcp, const QString& IdCptep)
{
    adodb::Recordset rs;
    if (!Abre(db_, QStringLiteral("Select * from v_mv_stock where tc = 'spnl' and tc_origen = ") + Lit(Tcp)
                       + QStringLiteral(" and idcomprobante_origen = ") + Lit(IdCptep),
              rs))
        return false;
    const bool hay = HayFila(rs);
    db_.CierraRecordset(rs);
    return hay;
}

// Returns true with the new lists untouched when Cantidad is 0. Deposito is filled with the
// configured default when empty, and Cantidad is rewritten from the dialog, so both are outputs
// too.
bool CmnStock::PideSerieLote_Salidas(const platform::ui::Grilla& Grilla, const QString& Articulo,
                                     const QString& Descripcion, double& Cantidad, const QString& SeriesLoteAnt,
                                     const QString& CantidadANT, QString& SeriesLoteNvo, QString& CantidadesNvo,
                                     bool Lote, bool Serie, bool Talle, QString& Deposito, bool MostrarForm,
                                     int Fila)
{
    if (Deposito.isEmpty())
        Deposito = detalle::Cfg(db_, QStringLiteral("DepositoDefault"));
    if (Cantidad == 0)
        return true;
    CargaLotesySeries d(db_);
    d.Cantidad = Cantidad;
    d.SignoStock = SignoStock;
    d.Articulo = Articulo;
    d.EsConsultaDeSerieLote = true;
    d.EsLote = Lote;
    d.EsSerie = Serie;
    d.EsTalle = Talle;
    d.Deposito = FuncionesGenerales::FormateaClave(Deposito.trimmed(), 4);
    d.Lotes = SeriesLoteAnt;
    d.Series = CantidadANT;
    if (Fila > 0 && Fila < Grilla.Rows())
        d.BasePorUnidad = vouchers::BasePorUnidad(Grilla, Fila);
    // The counts take in this line as well; CargaDatos gives the line's own picks back, which
    // works only if Lotes and Series were set before.
    SeriesLotes::CuentaLotesEnGrilla(Grilla, Articulo, d.LotesExistentes, d.SeriesExistentes);
    d.CargaDatos();
    d.TextoArticulo = Articulo + QStringLiteral(" - ") + Descripcion;
    d.MostrarForm = MostrarForm;
    // A sale that no lot can serve, or a return with no lot to go back to,
    // is told so, and the line stays as it was: an empty window would only
    // let the operator take the line to 0.
    if (MostrarForm) {
        if (const QString sinStock = d.SinStock(); !sinStock.isEmpty()) {
            MsgBox(sinStock, vbExclamation, QStringLiteral("Aviso al Operador"));
            return false;
        }
        FrmCargaLotesySeries::Muestra(d);
    } else
        d.Acepta();
    // Without the window Acepta takes the earlier picks or the proposal as they stand. The copies
    // are made whether or not the pick was accepted, so the caller must go by the result.
    SeriesLoteNvo = d.Lotes;
    CantidadesNvo = d.Series;
    Cantidad = d.Cantidad;
    return d.Aceptado;
}

void CmnStock::PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt, const QString& LoteAnt,
                             QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote, bool Talle)
{
    // The outputs are cleared before the earlier lists are read, so they must not be the same
    // strings as SerieAnt and LoteAnt. They stay empty for quantity 0 or when the dialog is not
    // accepted.
    SerieNvo.clear();
    LoteNvo.clear();
    if (Cantidad == 0)
        return;
    CargaLotesySeries d(db_);
    d.Cantidad = Cantidad;
    d.EsSerie = Serie;
    d.EsLote = Lote;
    d.EsTalle = Talle;
    d.Articulo = Articulo;
    d.SeriesAnteriores = SerieAnt;
    d.LotesAnteriores = LoteAnt;
    d.CargaDatos();
    d.TextoArticulo = Articulo;
    d.MostrarForm = true;
    FrmCargaLotesySeries::Muestra(d);
    if (d.Aceptado) {
        SerieNvo = d.Series.trimmed();
        LoteNvo = d.Lotes.trimmed();
    }
}

void CmnStock::PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad,
                                const QString& Deposito, const QString& PosicionAnt, const QString& LoteAnt,
                                QString& PosicionNVO, QString& LoteNvo, bool Posicion, bool Lote)
{
    // As in PideSerieLote, the outputs are emptied before PosicionAnt and LoteAnt are read, so the
    // caller needs separate strings.
    PosicionNVO.clear();
    LoteNvo.clear();
    if (Cantidad == 0)
        return;
    LoteyPosicion d(db_);
    d.Cantidad1 = Cantidad;
    // Either earlier list is enough to turn this mode on; with both empty it stays off.
    d.EsConsultaDePosicionLote = !PosicionAnt.isEmpty() || !LoteAnt.isEmpty();
    d.EsPosicion = Posicion;
    d.EsLote = Lote;
    d.IUNIDAD = IdUnidad;
    d.Articulo = Articulo;
    d.Deposito = Deposito;
    d.PosicionesAnteriores = PosicionAnt;
    d.LotesAnteriores = LoteAnt;
    d.CargaDatos();
    d.TextoArticulo = Articulo;
    FrmLoteyPosicion::Muestra(d);
    PosicionNVO = d.Posiciones.trimmed();
    LoteNvo = d.Lotes.trimmed();
}

}  // namespace stock
