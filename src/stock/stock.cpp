#include "stock/stock.h"

#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "startup/contexto.h"
#include "stock/cantidades.h"
#include "stock/comun.h"

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;

namespace stock {

using detalle::Abre;
using detalle::HayFila;
using detalle::Lit;
using detalle::LitClave;

RegistroInsumo RegistroInsumo::Vacio()
{
    return RegistroInsumo{};
}

namespace {

RegistroInsumo Registro(const QString& codigo, const QString& unidad, double cantidad)
{
    return RegistroInsumo{codigo.leftJustified(25, QLatin1Char(' '), true),
                          unidad.leftJustified(4, QLatin1Char(' '), true), cantidad};
}

bool MismaUnidad(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

Stock::Stock() : db_(gDB()) {}
Stock::Stock(DB_Dll& db) : db_(db) {}

Stock::NumeroTalonario& Stock::Numerador()
{
    static NumeroTalonario numerador;
    return numerador;
}

// --- units and equivalences -------------------------------------------------

QString Stock::ObtieneUnidadArticulo(const QString& IdArticulo)
{
    adodb::Recordset rs;
    if (!Abre(db_, QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = ") + LitClave(IdArticulo, 25, false),
              rs))
        return QString();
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
    return busca(base, UdEquiv, QStringLiteral("/")) || busca(UdEquiv, base, QStringLiteral("*"));
}

double Stock::CantidadEnUnidad(const QString& IdArticulo, QString& UdBase, double Cantidad, const QString& UdEquiv)
{
    if (Cantidad == 0)
        return 0;
    if (MismaUnidad(UdBase, UdEquiv))
        return Cantidad;
    QString operador;
    double c = 0;
    bool sinBase = false;
    if (!IdArticuloTieneEquivalencias(IdArticulo, UdEquiv, operador, UdBase, c, sinBase) || c == 0)
        return 0;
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
    if (!IdArticuloTieneEquivalencias(IdArticulo, UdEquiv, operador, UdBase, c, sinBase) || c == 0)
        return Cantidad;
    return operador == QLatin1String("/") ? Cantidad / c : c * Cantidad;
}

Importe Stock::AplicaCoeficienteEquivalencia(Importe Cantidad, const QString& Operador, double Coeficiente)
{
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
    const int fila = Grilla.Row();
    const auto& c = startup::ctx();
    auto calcula = [&](int columna, const QString& unidad) {
        if (MismaUnidad(Grilla.TextMatrix(fila, 9), unidad)) {
            Grilla.SetTextMatrix(fila, columna, Grilla.TextMatrix(fila, 10));
            return;
        }
        QString base = Grilla.TextMatrix(fila, 5).trimmed();
        const double cantidad = LeeCantidad(Grilla.TextMatrix(fila, 7));
        Grilla.SetTextMatrix(fila, columna,
                             TextoCantidad(CantidadEnUnidad(Grilla.TextMatrix(fila, 0), base, cantidad, unidad)));
    };
    if (Grilla.TextMatrix(fila, 94) != QLatin1String("-1"))
        calcula(63, c.gUnidadMedidaBL.trimmed());
    calcula(62, c.gUnidadMedidaM3.trimmed());
    calcula(64, c.gUnidadMedidaKG.trimmed());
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
        sql = QStringLiteral("SELECT SUM(STOCK) AS STOCK  FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = ")
            + articulo + QStringLiteral(" AND EQUIVALENCIA = ") + LitClave(Equivalencia, 4, false);
    }
    adodb::Recordset rs;
    if (!Abre(db_, sql, rs))
        return;
    Stock = HayFila(rs) ? LeeCantidad(rs.Text(QStringLiteral("STOCK"))) : 0;
    db_.CierraRecordset(rs);
}

// --- stock vouchers -----------------------------------------------------------

bool Stock::BloqueaSerie(const QString& clave)
{
    adodb::Connection& cn = db_.gCnn;
    if (cn.State() != adodb::adStateOpen || cn.TransactionLevel() <= 0)
        return false;
    const QString lit = Lit(clave.left(100));
    const QString actualiza = QStringLiteral("UPDATE AUX_BLOQUEOS_NUMERACION SET USOS = USOS + 1 WHERE CLAVE = ") + lit;
    // The first writer of a series creates its row; a writer that meets a
    // row created meanwhile by another station finds it on the next round
    // and waits there for that station's commit.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        long filas = 0;
        if (!cn.Execute(actualiza, &filas).ok())
            return false;
        if (filas > 0)
            return true;
        if (cn.Execute(QStringLiteral("INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES (") + lit
                       + QStringLiteral(", 1)"))
                .ok())
            return true;
        const bool duplicado = cn.errors().Count() > 0
            && cn.errors().Item(cn.errors().Count() - 1).NativeError == adodb::nativeDuplicateKey;
        cn.errors().Clear();
        if (!duplicado)
            return false;
    }
    return false;
}

QString Stock::AsignarNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Letra)
{
    if (db_.gCnn.TransactionLevel() > 0) {
        QString tipo = detalle::Cfg(db_, QStringLiteral("NUM_") + TC.trimmed()).trimmed();
        if (tipo.isEmpty())
            tipo = TC.trimmed();
        if (!BloqueaSerie(QStringLiteral("CPTE|") + tipo.toUpper()))
            return QString();
    }
    QString numero;
    if (const NumeroTalonario& f = Numerador())
        numero = f(TC, Sucursal, Letra).trimmed();
    adodb::Recordset rs;
    if (!numero.isEmpty()) {
        if (!Abre(db_, QStringLiteral("SELECT TC,IDCOMPROBANTE From V_MV_STOCK WHERE TC = ") + Lit(TC)
                           + QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(Sucursal + numero + Letra),
                  rs))
            return QString();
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
        const qint64 siguiente = ultimo.isEmpty() ? 1 : ultimo.mid(4, 8).trimmed().toLongLong() + 1;
        numero = QStringLiteral("%1").arg(siguiente, 8, 10, QLatin1Char('0'));
    }
    return Sucursal + numero + Letra;
}

// --- recipes and lots -----------------------------------------------------------

bool Stock::IdArticuloTieneInsumos(const QString& IdArticulo, QList<RegistroInsumo>& ListaInsumos,
                                   bool SoloVerificar)
{
    ListaInsumos = {RegistroInsumo::Vacio()};
    adodb::Recordset rs;
    if (!Abre(db_, QStringLiteral("SELECT * FROM V_MA_INSUMOS  with(nolock)  WHERE IDARTICULO = ") + LitClave(IdArticulo, 25),
              rs))
        return false;
    const bool hay = HayFila(rs);
    if (hay && !SoloVerificar) {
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
        RegistroInsumo& ultimo = ListaLotes.last();
        ultimo = Registro(rs.Text(QStringLiteral("NROLOTE")), QString(), 0);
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
    if (hay && Cantidad > total)
        ListaLotes << Registro(QString(), QString(), Cantidad - total);
    return hay;
}

}  // namespace stock
