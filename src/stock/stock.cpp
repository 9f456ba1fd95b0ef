/*
 * Answers questions about an article's units, balances, recipe and lots by running SQL text
 * against the database behind db_, and works out the identifier for a new stock voucher.
 * IdArticuloTieneEquivalencias is the root of the unit work: both conversions call it, and the
 * grid's reference-unit columns are filled through one of them. Queries go through Abre, and a
 * recordset that opened is closed before its method returns. Nothing but db_ is kept between
 * calls. The strictest order is in AsignarNumeroComprobante, which locks, asks for a number,
 * checks it and then falls back if needed.
 */
#include "stock/stock.h"

#include "database/db_dll.h"
#include "numbering/comun.h"
#include "numbering/numeracion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "startup/contexto.h"
#include "stock/cantidades.h"
#include "stock/comun.h"
#include "vouchers/columnas.h"

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;

namespace stock {

using detalle::Abre;
using detalle::HayFila;
using detalle::Lit;
using detalle::LitClave;

// Its Codigo has length zero, while an element built by Registro has 25 characters even for a
// blank code, so the two compare unequal.
RegistroInsumo RegistroInsumo::Vacio()
{
    return RegistroInsumo{};
}

namespace {

// The true argument also cuts longer texts, so both widths hold for input of whatever length: "UN"
// gains two blanks, and a 30-character code keeps its first 25.
RegistroInsumo Registro(const QString& codigo, const QString& unidad, double cantidad)
{
    return RegistroInsumo{codigo.leftJustified(25, QLatin1Char(' '), true),
                          unidad.leftJustified(4, QLatin1Char(' '), true), cantidad};
}

// Case is ignored but blanks count: "un" equals "UN", whereas "UN" padded to four characters does
// not.
bool MismaUnidad(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// db_ is a reference, so the database given here has to outlive the object.
Stock::Stock() : db_(gDB()) {}
Stock::Stock(DB_Dll& db) : db_(db) {}

// --- units and equivalences -------------------------------------------------

QString Stock::ObtieneUnidadArticulo(const QString& IdArticulo)
{
    adodb::Recordset rs;
    if (!Abre(db_, QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = ") + LitClave(IdArticulo, 25, false),
              rs))
        return QString();
    // An unknown article and a failed query both come back as an empty text, so a caller cannot
    // tell them apart.
    const QString unidad = HayFila(rs) ? detalle::Texto(rs, QStringLiteral("IdUnidad")) : QString();
    db_.CierraRecordset(rs);
    return unidad;
}

bool Stock::IdArticuloTieneEquivalencias(const QString& IdArticulo, const QString& UdEquiv, QString& Operador,
                                         QString& UdBase, double& Coeficiente, bool& SinUdBase)
{
    Coeficiente = 0;
    SinUdBase = false;
    const QString base = UdBase.isEmpty() ? ObtieneUnidadArticulo(IdArticulo) : UdBase;
    if (base.trimmed().isEmpty()) {
        SinUdBase = true;
        return false;
    }
    // Written back before the search, so the caller receives the unit even when no equivalence is
    // found.
    UdBase = base;
    auto busca = [&](const QString& unidad, const QString& equivalente, const QString& operador) {
        adodb::Recordset rs;
        const QString sql = QStringLiteral("SELECT * FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = ")
            + LitClave(IdArticulo, 25) + QStringLiteral(" AND IDUNIDAD = ") + LitClave(unidad, 4)
            + QStringLiteral(" AND IDUNIDAD_EQUIV = ") + LitClave(equivalente, 4);
        if (!Abre(db_, sql, rs))
            return false;
        const bool hay = HayFila(rs);
        if (hay) {
            Coeficiente = LeeCantidad(rs.Text(QStringLiteral("Coeficiente")));
            Operador = operador;
        }
        db_.CierraRecordset(rs);
        return hay;
    };
    // The search stops at the first row found, so a direct row wins even with coefficient 0, which
    // the conversions then take as no equivalence. The operator describes the step from UdEquiv to
    // the base: a row from CJ to UN with 12 gives "*", and 2 CJ are 12 * 2 = 24 UN.
    return busca(base, UdEquiv, QStringLiteral("/")) || busca(UdEquiv, base, QStringLiteral("*"));
}

double Stock::CantidadEnUnidad(const QString& IdArticulo, QString& UdBase, double Cantidad, const QString& UdEquiv)
{
    // Zero and equal units return before any query, and UdBase then stays as it was passed.
    if (Cantidad == 0)
        return 0;
    if (MismaUnidad(UdBase, UdEquiv))
        return Cantidad;
    QString operador;
    double c = 0;
    bool sinBase = false;
    if (!IdArticuloTieneEquivalencias(IdArticulo, UdEquiv, operador, UdBase, c, sinBase) || c == 0)
        return 0;
    // This goes from the base to the equivalent unit, so it applies the inverse of the operator:
    // with "*" and 12, 24 UN give 24 / 12 = 2 CJ.
    return operador == QLatin1String("/") ? c * Cantidad : Cantidad / c;
}

double Stock::CantidadEnUnidadBase(const QString& IdArticulo, QString& UdBase, double Cantidad,
                                   const QString& UdEquiv)
{
    if (Cantidad == 0)
        return 0;
    if (MismaUnidad(UdBase, UdEquiv))
        return Cantidad;
    QString operador;
    double c = 0;
    bool sinBase = false;
    // A missing equivalence returns the quantity itself here, whereas CantidadEnUnidad returns 0,
    // so a result equal to the input does not prove that a conversion took place.
    if (!IdArticuloTieneEquivalencias(IdArticulo, UdEquiv, operador, UdBase, c, sinBase) || c == 0)
        return Cantidad;
    return operador == QLatin1String("/") ? Cantidad / c : c * Cantidad;
}

Importe Stock::AplicaCoeficienteEquivalencia(Importe Cantidad, const QString& Operador, double Coeficiente)
{
    // Tested before the operator, so a zero coefficient hands back the amount even with an unknown
    // operator, and Entre is not reached with 0.
    if (Coeficiente == 0 || Cantidad.EsCero())
        return Cantidad;
    if (Operador == QLatin1String("*"))
        return Cantidad.Por(Coeficiente);
    if (Operador == QLatin1String("/"))
        return Cantidad.Entre(Coeficiente);
    return Importe();
}

void Stock::CalculaCantidadesUnidadesReferencia(platform::ui::Grilla& Grilla)
{
    using namespace vouchers;
    const int fila = Grilla.Row();
    const auto& c = startup::ctx();
    auto calcula = [&](int columna, const QString& unidad) {
        // The row is already expressed in this unit, so its text is copied as it stands, without a
        // conversion or a second formatting.
        if (MismaUnidad(Grilla.TextMatrix(fila, ColArt::UDEquiv), unidad)) {
            Grilla.SetTextMatrix(fila, columna, Grilla.TextMatrix(fila, ColArt::CantEquiv));
            return;
        }
        // A local copy, because CantidadEnUnidad takes the unit by reference and may fill it in;
        // the grid's unit cell is not touched.
        QString base = Grilla.TextMatrix(fila, ColArt::UD).trimmed();
        const double cantidad = LeeCantidad(Grilla.TextMatrix(fila, ColArt::Cantidad));
        Grilla.SetTextMatrix(fila, columna, TextoCantidad(CantidadEnUnidad(Grilla.TextMatrix(fila, ColArt::Codigo),
                                                                           base, cantidad, unidad)));
    };
    // With "-1" the bundles cell keeps what it held, while the other two are recalculated
    // regardless.
    if (Grilla.TextMatrix(fila, ColArt::PideEquivalencia) != QLatin1String("-1"))
        calcula(ColArt::CantidadBultos, c.gUnidadMedidaBL.trimmed());
    calcula(ColArt::CantidadM3, c.gUnidadMedidaM3.trimmed());
    calcula(ColArt::CantidadKG, c.gUnidadMedidaKG.trimmed());
}

// --- stock on hand ------------------------------------------------------------

void Stock::ControlStock(const QString& IdDeposito, const QString& IdArticulo, const QString& Equivalencia,
                         double& Stock)
{
    if (IdArticulo.trimmed().isEmpty())
        return;
    const QString articulo = LitClave(IdArticulo, 25, false);
    const QString deposito = LitClave(IdDeposito, 4, false);
    QString sql;
    if (startup::ctx().gUsaStockUdKg) {
        sql = QStringLiteral("SELECT CantidadUd AS STOCK FROM STK_STOCK_UDKG with(nolock) WHERE IDARTICULO = ") + articulo
            + QStringLiteral(" AND IDDEPOSITO = ") + deposito;
    } else if (!IdDeposito.trimmed().isEmpty()) {
        sql = QStringLiteral("SELECT STOCK AS STOCK FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = ") + articulo
            + QStringLiteral(" AND EQUIVALENCIA = ") + LitClave(Equivalencia, 4, false)
            + QStringLiteral(" AND IDDEPOSITO = ") + deposito;
    } else {
        // SUM without GROUP BY yields one row, holding NULL, even when nothing matches, so HayFila
        // alone does not show that balances exist.
        sql = QStringLiteral("SELECT SUM(STOCK) AS STOCK  FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = ")
            + articulo + QStringLiteral(" AND EQUIVALENCIA = ") + LitClave(Equivalencia, 4, false);
    }
    adodb::Recordset rs;
    // A failed query leaves Stock as the caller set it, while a query without rows sets it to 0;
    // callers should initialise the variable.
    if (!Abre(db_, sql, rs))
        return;
    Stock = HayFila(rs) ? LeeCantidad(rs.Text(QStringLiteral("STOCK"))) : 0;
    db_.CierraRecordset(rs);
}

// --- stock vouchers -----------------------------------------------------------

QString Stock::AsignarNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Letra)
{
    // The series stays locked until the writer's transaction ends, so the
    // number read here reaches no other station.
    int talonarioPropio = 0;
    ast::Numeracion numeracion(db_, &db_ == &gDB() ? ast::gTalonario() : talonarioPropio);
    // The key is trimmed and upper-cased so that spelling variants of a type meet on the same
    // lock. A lock that cannot be had ends in an empty id before any number is asked for.
    if (db_.gCnn.TransactionLevel() > 0
        && !ast::detalle::BloqueaSerie(db_, QStringLiteral("CPTE|")
                                               + numeracion.ObtieneTCNumeracion(TC).trimmed().toUpper()))
        return QString();
    // Copies go into the call because it may change them; the id is built from the parameters as
    // given plus the number obtained.
    QString tc = TC, sucursal = Sucursal, numero, letra = Letra;
    bool modifica = false;
    numeracion.Obtener_Nro_Comprobante(tc, sucursal, numero, letra, modifica, true, QString(),
                                       startup::ctx().gUNegocio);
    // The numbering locks the series again: a lock lost there gives no number.
    if (numeracion.Fallo())
        return QString();
    numero = numero.trimmed();
    adodb::Recordset rs;
    if (!numero.isEmpty()) {
        if (!Abre(db_, QStringLiteral("SELECT TC,IDCOMPROBANTE From V_MV_STOCK WHERE TC = ") + Lit(TC)
                           + QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(Sucursal + numero + Letra),
                  rs))
            return QString();
        // Clearing a number already stored sends it down the same path as no number at all.
        if (HayFila(rs))
            numero.clear();
        db_.CierraRecordset(rs);
    }
    if (numero.isEmpty()) {
        // Read without the no-lock hint: under the series lock the committed
        // vouchers are the ones that count.
        if (!Abre(db_, QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO From V_MV_STOCK WHERE TC = ") + Lit(TC)
                           + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 1, 4)= ") + Lit(Sucursal)
                           + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 13, 1)= ") + Lit(Letra),
                  rs))
            return QString();
        const QString ultimo = HayFila(rs) ? rs.Text(QStringLiteral("ULTIMO")) : QString();
        db_.CierraRecordset(rs);
        // The id is four characters of branch, eight digits and a letter, so mid(4, 8) takes the
        // digits: "000100000041X" gives 41, and the next number is "00000042". The zero padding is
        // what lets MAX over text find the highest number. With no stored voucher the count starts
        // at 1.
        const qint64 siguiente = ultimo.isEmpty() ? 1 : ultimo.mid(4, 8).trimmed().toLongLong() + 1;
        numero = QStringLiteral("%1").arg(siguiente, 8, 10, QLatin1Char('0'));
    }
    return Sucursal + numero + Letra;
}

// --- recipes and lots -----------------------------------------------------------

bool Stock::IdArticuloTieneInsumos(const QString& IdArticulo, QList<RegistroInsumo>& ListaInsumos,
                                   bool SoloVerificar)
{
    // Reset first, so that a false result or a mere check leaves one empty element and nothing
    // from an earlier call.
    ListaInsumos = {RegistroInsumo::Vacio()};
    adodb::Recordset rs;
    if (!Abre(db_, QStringLiteral("SELECT * FROM V_MA_INSUMOS  with(nolock)  WHERE IDARTICULO = ") + LitClave(IdArticulo, 25),
              rs))
        return false;
    const bool hay = HayFila(rs);
    if (hay && !SoloVerificar) {
        // Drops the placeholder so that inputs start at index 0; two inputs give a list of three.
        ListaInsumos.clear();
        for (; !rs.EOF(); rs.MoveNext())
            ListaInsumos << Registro(rs.Text(QStringLiteral("IdArticuloInsumo")), rs.Text(QStringLiteral("IdUnidadInsumo")),
                                     LeeCantidad(rs.Text(QStringLiteral("Cantidad"))));
        ListaInsumos << RegistroInsumo::Vacio();
    }
    db_.CierraRecordset(rs);
    return hay;
}

bool Stock::ArticuloTieneLotes(const QString& IdArticulo, const QString& IdDeposito, QList<RegistroInsumo>& ListaLotes,
                               double Cantidad)
{
    // Returns before the list is reset, so ListaLotes still holds whatever the caller passed in.
    if (IdDeposito.compare(QLatin1String("ELDELGRID"), Qt::CaseInsensitive) == 0)
        return false;
    // The deposit is a text key: it is compared as one, never as a number.
    const QString sql = QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = ") + LitClave(IdArticulo, 25, false)
        + QStringLiteral(" AND CANTIDAD > 0  AND IDDEPOSITO = ") + LitClave(IdDeposito, 4)
        + QStringLiteral(" AND NOT NROLOTE IS NULL AND NROLOTE <> '' ORDER BY NROLOTE");
    ListaLotes = {RegistroInsumo::Vacio()};
    adodb::Recordset rs;
    if (!Abre(db_, sql, rs))
        return false;
    const bool hay = HayFila(rs);
    double total = 0;
    for (; hay && !rs.EOF(); rs.MoveNext()) {
        const double q = LeeCantidad(rs.Text(QStringLiteral("CANTIDAD")));
        // Fills the empty element at the end of the list. The reference must not be used after the
        // append below, which may move the elements.
        RegistroInsumo& ultimo = ListaLotes.last();
        ultimo = Registro(rs.Text(QStringLiteral("NROLOTE")), QString(), 0);
        // For 10 over lots of 6 and 7, the first gives 6 and the second 10 - 6 = 4, and the list
        // ends on that filled element. If earlier lots cover the quantity exactly, the next lot
        // still enters, with 0.
        if (total + q > Cantidad) {
            ultimo.Cantidad = Cantidad - total;
            total = Cantidad;
            break;
        }
        total += q;
        ultimo.Cantidad = q;
        ListaLotes << RegistroInsumo::Vacio();
    }
    db_.CierraRecordset(rs);
    // For 10 with a single lot of 6, the list is the lot, an empty element and a blank-coded one
    // with 4. Without any lot no shortfall is added, and the list stays at one empty element.
    if (hay && Cantidad > total)
        ListaLotes << Registro(QString(), QString(), Cantidad - total);
    return hay;
}

}  // namespace stock
