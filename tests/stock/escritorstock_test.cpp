#include "stock_fixture.h"

#include "platform/ui/grilla.h"
#include "startup/contexto.h"
#include "stock/escritorstock.h"
#include "vouchers/columnas.h"
#include "vouchers/unidadeslinea.h"

using platform::ui::Grilla;
using stock::EscritorStock;
using stock::ParametrosStock;
using stocktest::StockFixture;

namespace {

namespace Col = vouchers::ColArt;
const QChar kSep = QChar(0x00FF);

class EscritorStockTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        auto& c = startup::ctx();
        c.gUNegocio = QStringLiteral("   1");
        c.gIdCaja = QStringLiteral("1");
        c.gUsuarioLogeado = QStringLiteral("ADMIN");
        c.gPeriodo = 2026;
    }

    // An article line: code, description, unit, quantity, unit cost.
    static int Linea(Grilla& g, const QString& codigo, const QString& desc, const QString& ud, const QString& cant,
                     const QString& costo = QString())
    {
        const int r = g.Rows();
        g.SetRows(r + 1);
        g.SetTextMatrix(r, Col::Codigo, codigo);
        g.SetTextMatrix(r, Col::Descripcion, desc);
        g.SetTextMatrix(r, Col::UD, ud);
        g.SetTextMatrix(r, Col::Cantidad, cant);
        g.SetTextMatrix(r, Col::Importe, QStringLiteral("100"));
        g.SetTextMatrix(r, Col::AuxPrecioSinIVA, QStringLiteral("82.6446"));
        g.SetTextMatrix(r, Col::AuxPideSerie, QStringLiteral("0"));
        g.SetTextMatrix(r, Col::AuxPideLote, QStringLiteral("0"));
        g.SetTextMatrix(r, Col::Costo, costo);
        g.SetTextMatrix(r, Col::UnidadBase, ud);
        return r;
    }
    static ParametrosStock Param(const QString& tc, const QString& id)
    {
        ParametrosStock p;
        p.TC = tc;
        p.SucNroLetra = id;
        p.Fecha = QStringLiteral("14/12/2026");
        p.IdDeposito = QStringLiteral("1");
        p.IdMotivoStock = QStringLiteral("1");
        p.Cuenta = QStringLiteral("112010001");
        return p;
    }
    // Runs the writer's statements in one transaction, as generation does.
    void Graba(const QString& sql)
    {
        Ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        const adodb::Status st = gDB().gCnn.Execute(sql);
        ASSERT_TRUE(st.ok()) << sql.toStdString() << ": " << st.Description.toStdString();
        Ejecuta(QStringLiteral("COMMIT TRANSACTION"));
    }
    // The stored rows of a voucher, one text per row, columns joined by "|".
    QStringList Filas(const QString& tc, const QString& id)
    {
        adodb::Recordset rs;
        const adodb::Status st = rs.Open(
            QStringLiteral("SELECT SECUENCIA, IDDEPOSITO, IDARTICULO, NroLote, NroSerie, IDUNIDAD, CANTIDAD, "
                           "CantidadUD, IdUnidadBase, IdMotivoStock, Costo, CuentaProveedor, IdCaja, UNEGOCIO, "
                           "IDCOMPLEMENTO, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, ControladoPor FROM V_MV_STOCK WHERE TC = '")
                + tc + QStringLiteral("' AND IDCOMPROBANTE = '") + id + QStringLiteral("' ORDER BY SECUENCIA"),
            &gDB().gCnn);
        EXPECT_TRUE(st.ok()) << st.Description.toStdString();
        QStringList filas;
        for (; st.ok() && !rs.EOF(); rs.MoveNext()) {
            QStringList c;
            for (long i = 0; i < 18; ++i) {
                const QVariant v = rs.Value(i);
                if (v.isNull())
                    c << QStringLiteral("NULL");
                else if (i == 6 || i == 7 || i == 10)
                    c << QString::number(v.toDouble());
                else
                    c << v.toString().trimmed();
            }
            filas << c.join(QLatin1Char('|'));
        }
        return filas;
    }
};

// A ticket: a line without lots whose column 21 holds order entry's entry
// time, and a line with two lots picked with their quantities. Both leave
// stock; the time stamp is not read as a lot.
TEST_P(EscritorStockTest, VentaEscribeSusFilas)
{
    Grilla g(1, Col::Columnas);
    const int r1 = Linea(g, "BAR001", "Cafe", "UN", "2", "600");
    g.SetTextMatrix(r1, Col::FechaCarga, QStringLiteral("14/12/2026 10:31:00"));
    const int r2 = Linea(g, "BAR007", "Vino tinto malbec botella", "UN", "3", "7000");
    g.SetTextMatrix(r2, Col::AuxPideLote, QStringLiteral("-1"));
    g.SetTextMatrix(r2, Col::AuxNroLote, QStringLiteral("|L2025-11") + kSep + QStringLiteral("|L2026-01") + kSep);
    g.SetTextMatrix(r2, Col::AuxNroSerie, QStringLiteral("|1|2"));
    ParametrosStock p = Param("TK", "000100000042B");
    QString sql;
    EscritorStock esc;
    ASSERT_TRUE(esc.ActualizaStock(g, p, sql));
    EXPECT_TRUE(sql.startsWith(QLatin1Char('\r')));
    Graba(sql);
    const QStringList esperadas{
        "1|1|BAR001|NULL|NULL|UN|-2|-2|UN|1|600|112010001|1|1|0|NULL|NULL|",
        "2|1|BAR007|L2025-11|NULL|UN|-1|-1|UN|1|7000|112010001|1|1|0|NULL|NULL|",
        "3|1|BAR007|L2026-01|NULL|UN|-2|-2|UN|1|7000|112010001|1|1|0|NULL|NULL|",
    };
    EXPECT_EQ(Filas("TK", "000100000042B"), esperadas);
    // An exit line's quantity-list flag reads "no list" afterwards.
    EXPECT_EQ(g.TextMatrix(r1, Col::CantidadesPropias), "0");
}

// A credit note brings the goods back in; a cost cell of 0 takes the
// article's cost; "PorDefault" with no supplier account leaves it out.
TEST_P(EscritorStockTest, DevolucionEntraAlStock)
{
    Grilla g(1, Col::Columnas);
    Linea(g, "BAR001", "Cafe", "UN", "1");
    Linea(g, "", "linea sin codigo", "UN", "5");
    Linea(g, "BAR002", "Agua", "UN", "0");
    ParametrosStock p = Param("NC", "000100000007B");
    p.Cuenta = QStringLiteral("PorDefault");
    p.TcOrigen = QStringLiteral("TK");
    p.ComprobanteOrigen = QStringLiteral("000100000042B");
    QString sql;
    EscritorStock esc;
    ASSERT_TRUE(esc.ActualizaStock(g, p, sql));
    Graba(sql);
    const QStringList esperadas{
        "1|1|BAR001|NULL|NULL|UN|1|0|UN|1|600|NULL|1|1|0|TK|000100000042B|",
    };
    EXPECT_EQ(Filas("NC", "000100000007B"), esperadas);
}

// Boxes of 12 (unit CJ, base unit UN, coefficient 12): a line without lots
// leaves its boxes in bottles; a line whose lots were picked in boxes
// leaves from each lot what was picked from it, never the whole line again;
// and the balances count bottles.
TEST_P(EscritorStockTest, UnaCajaSaleEnSuUnidadBase)
{
    Grilla g(1, Col::Columnas);
    const auto caja = [&](int r) {
        g.SetTextMatrix(r, Col::UnidadBase, QStringLiteral("UN"));
        g.SetTextMatrix(r, Col::AuxCoeficiente, QStringLiteral("12"));
        g.SetTextMatrix(r, Col::AuxTipoCoeficiente, QStringLiteral("*"));
        vouchers::PoneCantidadBase(g, r);
    };
    caja(Linea(g, "BAR002", "Agua", "CJ", "2", "700"));
    const int r2 = Linea(g, "BAR007", "Vino tinto malbec botella", "CJ", "3", "7000");
    g.SetTextMatrix(r2, Col::AuxPideLote, QStringLiteral("-1"));
    g.SetTextMatrix(r2, Col::AuxNroLote, QStringLiteral("|L2025-11") + kSep + QStringLiteral("|L2026-01") + kSep);
    g.SetTextMatrix(r2, Col::AuxNroSerie, QStringLiteral("|1|2"));
    caja(r2);
    ParametrosStock p = Param("TK", "000100000043B");
    QString sql;
    EscritorStock esc;
    ASSERT_TRUE(esc.ActualizaStock(g, p, sql));
    Graba(sql);
    const QStringList esperadas{
        "1|1|BAR002|NULL|NULL|CJ|-2|-24|UN|1|700|112010001|1|1|0|NULL|NULL|",
        "2|1|BAR007|L2025-11|NULL|CJ|-1|-12|UN|1|7000|112010001|1|1|0|NULL|NULL|",
        "3|1|BAR007|L2026-01|NULL|CJ|-2|-24|UN|1|7000|112010001|1|1|0|NULL|NULL|",
    };
    EXPECT_EQ(Filas("TK", "000100000043B"), esperadas);
    const auto cifra = [&](const QString& sql) {
        adodb::Recordset rs;
        EXPECT_TRUE(rs.Open(sql, &gDB().gCnn).ok()) << sql.toStdString();
        return rs.EOF() ? 0.0 : rs.Value(0).toDouble();
    };
    EXPECT_EQ(cifra("SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND IdDeposito = '   1'"),
              9 - 36);
    EXPECT_EQ(cifra("SELECT SUM(STOCK) FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   1'"),
              9 - 36);
    EXPECT_EQ(cifra("SELECT SUM(CantidadUd) FROM STK_STOCK_UDKG WHERE IDARTICULO = 'BAR002' AND IDDEPOSITO = '   1'"),
              -24);
    EXPECT_EQ(cifra("SELECT COUNT(*) FROM STK_SALDOS_UNIDADES WHERE EQUIVALENCIA = 'CJ'"), 0);
}

// A dish with a recipe: the sale's own row, then its inputs under one stock
// voucher "PE", each with its share, the dish as ControladoPor, and the
// receipt book's statement; the quantity-in-unit column is named once.
TEST_P(EscritorStockTest, DescargaDeInsumos)
{
    Ejecuta("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'DescargaInsumosProduccion'");
    Ejecuta("UPDATE V_MA_ARTICULOS SET PRODUCCION = 0, PROCEDENCIA = NULL WHERE IDARTICULO = 'RES002'");
    Grilla g(1, Col::Columnas);
    const int r = Linea(g, "RES002", "Milanesa con papas fritas", "UN", "2", "0");
    g.SetTextMatrix(r, Col::InsumosPorPorcentaje, QString());
    ParametrosStock p = Param("TK", "000100000043B");
    QString sql;
    EscritorStock esc;
    Ejecuta(QStringLiteral("BEGIN TRANSACTION"));
    const bool ok = esc.ActualizaStock(g, p, sql);
    Ejecuta(QStringLiteral("ROLLBACK TRANSACTION"));
    ASSERT_TRUE(ok);
    EXPECT_FALSE(sql.contains("CantidadUd", Qt::CaseSensitive) && sql.contains("CantidadUD", Qt::CaseSensitive)
                 && sql.count("antidadU", Qt::CaseInsensitive) > sql.count("INSERT INTO V_MV_STOCK"));
    Graba(sql);
    EXPECT_EQ(Filas("TK", "000100000043B").size(), 1);
    const QString pe = Valor("SELECT IDCOMPROBANTE FROM V_MV_STOCK WHERE TC = 'PE' AND SECUENCIA = 1");
    ASSERT_EQ(pe.size(), 13) << pe.toStdString();
    const QStringList esperadas{
        "1|1|INS001|NULL|NULL|KG|-0.6|-0.6|NULL|1|900|112010001|NULL|1|0|TK|000100000043B|RES002",
        "2|1|INS002|NULL|NULL|KG|-0.5|-0.5|NULL|1|9500|112010001|NULL|1|0|TK|000100000043B|RES002",
        "3|1|INS004|NULL|NULL|LT|-0.1|-0.1|NULL|1|2500|112010001|NULL|1|0|TK|000100000043B|RES002",
    };
    EXPECT_EQ(Filas("PE", pe), esperadas);
}

// A dish whose input is kept by lot (RES005 takes 0.35 KG of INS003, whose
// lot T-0105 holds 10 KG in deposit 3) sold from a line of deposit 3 on an
// account of deposit 1: the input leaves lot T-0105 of deposit 3, where its
// row goes, and the close's check of the lots takes it as any pick. A lot
// that holds less, or no lot in the line's deposit, is refused with the
// line, the input and what to do.
TEST_P(EscritorStockTest, LosInsumosTomanSusLotesEnElDepositoDeLaLinea)
{
    Ejecuta("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'DescargaInsumosProduccion'");
    const auto cierra = [this](const QString& deposito, QList<stock::LoteSinStock>& faltan, QString& sql) {
        Grilla g(1, Col::Columnas);
        const int r = Linea(g, "RES005", "Trucha grillada con papas", "UN", "1", "0");
        g.SetTextMatrix(r, Col::Deposito, deposito);
        ParametrosStock p = Param("TK", "000100000044B");
        EscritorStock esc;
        Ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        const bool ok = esc.ActualizaStock(g, p, sql);
        const auto toma = ok ? esc.TomaStockDeLotes(faltan) : EscritorStock::StockDeLotes::Fallo;
        Ejecuta(QStringLiteral("ROLLBACK TRANSACTION"));
        return toma;
    };
    const QString lote = "SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'INS003' AND IDDEPOSITO = '   3' "
                         "AND NROLOTE = 'T-0105'";
    const QString saldo = "SELECT STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'INS003' AND IDDEPOSITO = '   3'";
    QList<stock::LoteSinStock> faltan;
    QString sql;
    ASSERT_EQ(cierra("3", faltan, sql), EscritorStock::StockDeLotes::Alcanza);
    Graba(sql);
    const QString pe = Valor("SELECT IDCOMPROBANTE FROM V_MV_STOCK WHERE TC = 'PE' AND IDARTICULO = 'INS003'");
    ASSERT_EQ(pe.size(), 13) << pe.toStdString();
    // The rows without their sequence (the recipe's order is the engine's).
    QStringList filas;
    for (const QString& f : Filas("PE", pe))
        filas << f.section('|', 1);
    filas.sort();
    EXPECT_EQ(filas.join('\n').toStdString(),
              "3|INS001|NULL|NULL|KG|-0.2|-0.2|NULL|1|900|112010001|NULL|1|0|TK|000100000044B|RES005\n"
              "3|INS003|T-0105|NULL|KG|-0.35|-0.35|NULL|1|14000|112010001|NULL|1|0|TK|000100000044B|RES005");
    // The lot and the deposit's balance moved alike.
    EXPECT_EQ(Valor(lote).toDouble(), 9.65);
    EXPECT_EQ(Valor(saldo).toDouble(), 9.65);

    // The lot holds less than the dish takes: refused at the line, as an input.
    Ejecuta("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 0.2 WHERE IDARTICULO = 'INS003' AND NROLOTE = 'T-0105'");
    ASSERT_EQ(cierra("3", faltan, sql), EscritorStock::StockDeLotes::Falta);
    ASSERT_EQ(faltan.size(), 1);
    EXPECT_TRUE(faltan[0].Insumo);
    EXPECT_EQ(faltan[0].Fila, 1);
    const QString aviso = EscritorStock::MensajeLotesSinStock(faltan);
    EXPECT_TRUE(aviso.contains("Lote T-0105 del insumo INS003 (Deposito: 3): tiene 0.2 y la cuenta toma 0.35 (línea 1)."))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("ingrese su stock en ese depósito o cambie el depósito de la línea")) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains("elija otro lote")) << aviso.toStdString();

    // No lot of the input in the line's deposit: refused, not moved without a lot.
    ASSERT_EQ(cierra("1", faltan, sql), EscritorStock::StockDeLotes::Falta);
    ASSERT_EQ(faltan.size(), 1);
    EXPECT_TRUE(EscritorStock::MensajeLotesSinStock(faltan).contains(
        "No hay stock del insumo INS003 en ningún lote del depósito 1: la cuenta toma 0.35 (línea 1)."))
        << EscritorStock::MensajeLotesSinStock(faltan).toStdString();
    // Lines that take the account's deposit: the message names no column,
    // and the deposit that holds the input is found (none while T-0105
    // holds less than the dish takes).
    EXPECT_TRUE(EscritorStock::MensajeLotesSinStock(faltan, false).endsWith(
        "No se grabó nada: los insumos de la receta se toman de los lotes del depósito de la cuenta: ingrese su stock en "
        "ese depósito."))
        << EscritorStock::MensajeLotesSinStock(faltan, false).toStdString();
    EscritorStock esc;
    EXPECT_EQ(esc.DepositoConInsumos(faltan), "");
    Ejecuta("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 10 WHERE IDARTICULO = 'INS003' AND NROLOTE = 'T-0105'");
    EXPECT_EQ(esc.DepositoConInsumos(faltan), "3");
}

// A voucher replaced in the same transaction gives back what its rows took
// from each lot: a close that takes the same bottles again finds them there.
TEST_P(EscritorStockTest, LoQueDevuelveOtroComprobanteCuentaEnLosLotes)
{
    Grilla g(1, Col::Columnas);
    const int r = Linea(g, "BAR007", "Vino", "UN", "3", "7000");
    g.SetTextMatrix(r, Col::AuxPideLote, "-1");
    g.SetTextMatrix(r, Col::AuxNroLote, "|L2025-11" + QString(kSep));
    g.SetTextMatrix(r, Col::AuxNroSerie, "|3");
    g.SetTextMatrix(r, Col::CantidadesPropias, "0");
    QString sql;
    {
        ParametrosStock p = Param("FP", "000100000005X");
        EscritorStock esc;
        ASSERT_TRUE(esc.ActualizaStock(g, p, sql));
        Graba(sql);
    }
    ASSERT_EQ(Valor("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   1' AND "
                    "NROLOTE = 'L2025-11'")
                  .toDouble(),
              0);
    for (const bool devuelve : {false, true}) {
        ParametrosStock p = Param("TK", "000100000045B");
        EscritorStock esc;
        QList<stock::LoteSinStock> faltan;
        sql.clear();
        Ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        ASSERT_TRUE(esc.ActualizaStock(g, p, sql));
        ASSERT_TRUE(!devuelve || esc.DevuelveComprobante("FP", "000100000005X"));
        const auto toma = esc.TomaStockDeLotes(faltan);
        Ejecuta(QStringLiteral("ROLLBACK TRANSACTION"));
        EXPECT_EQ(toma, devuelve ? EscritorStock::StockDeLotes::Alcanza : EscritorStock::StockDeLotes::Falta)
            << devuelve;
    }
}

// A production order: the produced article comes in on the first pass, its
// inputs go out on the second, the sequence running on across both; no
// input discharge is added for an order.
TEST_P(EscritorStockTest, OrdenDeProduccion)
{
    Ejecuta("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, SISTEMA, ES) VALUES ('OP', 'Orden de produccion', 'STOCK', 'E')");
    Ejecuta("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'DescargaInsumosProduccion'");
    Grilla g(1, Col::Columnas);
    Linea(g, "INS001", "Papa", "KG", "3", "900");
    const int r = Linea(g, "RES002", "Milanesa con papas fritas", "UN", "2", "1500");
    g.SetTextMatrix(r, Col::AuxCantidadInsumo, "-1");
    Linea(g, "INS002", "Carne vacuna", "KG", "1", "9500");
    ParametrosStock p = Param("OP", "000100000003X");
    QString sql;
    EscritorStock esc;
    ASSERT_TRUE(esc.ActualizaStock(g, p, sql));
    EXPECT_FALSE(sql.contains("'PE'"));
    Graba(sql);
    const QStringList esperadas{
        "1|1|RES002|NULL|NULL|UN|2|0|UN|1|1500|112010001|1|1|0|NULL|NULL|",
        "2|1|INS001|NULL|NULL|KG|-3|-3|KG|1|900|112010001|1|1|0|NULL|NULL|",
        "3|1|INS002|NULL|NULL|KG|-1|-1|KG|1|9500|112010001|1|1|0|NULL|NULL|",
    };
    EXPECT_EQ(Filas("OP", "000100000003X"), esperadas);
}

// A purchase invoice receiving a purchase order dates the order's reception
// in the invoice's own batch: a batch rolled back leaves the order as it was.
TEST_P(EscritorStockTest, FechaDeRecepcionDentroDelLote)
{
    Ejecuta("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA) VALUES ('OC', '000100000009X', 0, '211010001')");
    const QString fecha = "SELECT FECHARECEPCION FROM C_MV_CPTE WHERE TC = 'OC'";
    for (const bool confirma : {false, true}) {
        Grilla g(1, Col::Columnas);
        Linea(g, "INS001", "Papa", "KG", "10", "900");
        ParametrosStock p = Param("FCC", "000100000077A");
        p.TcOrigen = "OC";
        p.ComprobanteOrigen = "000100000009X";
        QString sql;
        EscritorStock esc;
        ASSERT_TRUE(esc.ActualizaStock(g, p, sql));
        EXPECT_EQ(Valor(fecha), "<null>");
        Ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        ASSERT_TRUE(gDB().gCnn.Execute(sql).ok());
        Ejecuta(confirma ? QStringLiteral("COMMIT TRANSACTION") : QStringLiteral("ROLLBACK TRANSACTION"));
        EXPECT_EQ(Valor(fecha) != "<null>", confirma);
    }
    EXPECT_TRUE(Valor(fecha).startsWith("2026-12-14")) << Valor(fecha).toStdString();
}

// The entries of one line, by sign and by how its lists are filled. On a
// room account's grid the entry time stands where lots go on a line without
// lots, and the kitchen quantity where the own-quantities flag goes: neither
// is read as the other, and the kitchen quantity stays as it was.
TEST_P(EscritorStockTest, EntradasDeUnaLinea)
{
    struct Caso {
        const char* nombre;
        int signo;
        const char* c19;
        const char* c20;
        QString c21, c22;
        const char* c61;
        const char* cant;
        QStringList esperadas;  // "lote/serie/cantidad" per entry, "-" when skipped
        bool cuenta = false;    // a room account's grid
    };
    const QString L1 = QStringLiteral("L1"), L2 = QStringLiteral("L2");
    const Caso casos[] = {
        {"sin listas", -1, "0", "0", "", "", "", "4", {"//4"}},
        {"hora de carga en 21 no es lote", -1, "0", "0", "14/12/2026 10:00", "", "", "4", {"//4"}},
        {"salida por lotes", -1, "0", "-1", "|" + L1 + kSep + "|" + L2 + kSep, "|1|3", "", "4", {"L1//1", "L2//3"}},
        {"salida lote y serie", -1, "-1", "0", "|" + L1 + kSep + "S9", "|1", "", "1", {"L1/S9/1"}},
        {"salida cantidad 0 se omite", -1, "0", "-1", "|" + L1 + kSep + "|" + L2 + kSep, "|0|2", "", "2",
         {"-", "L2//2"}},
        {"entrada por series", 1, "-1", "0", "", "|S1|S2|S3", "0", "3", {"/S1/1", "/S2/1", "/S3/1"}},
        {"entrada con cantidades propias", 1, "0", "-1", "|" + L1 + "|" + L2, "|2|5", "-1", "7",
         {"L1//2", "L2//5"}},
        {"entrada sin listas", 1, "0", "0", "", "", "", "2", {"//2"}},
        {"cuenta: hora de carga y cantidad de cocina", -1, "0", "0", "14/12/2026 10:00", "", "3", "4", {"//4"}, true},
        {"cuenta: lote y serie con cantidad de cocina", -1, "-1", "0", "|" + L1 + kSep + "S9", "|1", "1", "1",
         {"L1/S9/1"}, true},
        {"cuenta: salida por lotes, nada en cocina", -1, "0", "-1", "|" + L1 + kSep + "|" + L2 + kSep, "|1|3", "", "4",
         {"L1//1", "L2//3"}, true},
        // A room account's return (a credit note) goes back to the lot its
        // pick names, without a serial when it named none: the list of
        // quantities holds quantities, never serial numbers.
        {"cuenta: devolucion al lote elegido", 1, "0", "-1", "|" + L1 + kSep + "|" + L2 + kSep, "|1|0", "", "1",
         {"L1//1", "-"}, true},
        {"cuenta: devolucion a dos lotes", 1, "0", "-1", "|" + L1 + kSep + "|" + L2 + kSep, "|2|3", "", "5",
         {"L1//2", "L2//3"}, true},
        {"cuenta: devolucion de lote y serie", 1, "-1", "0", "|" + L1 + kSep + "S9", "|1", "", "1", {"L1/S9/1"}, true},
    };
    for (const Caso& k : casos) {
        Grilla g(2, Col::Columnas);
        g.SetTextMatrix(1, Col::Codigo, "BAR007");
        g.SetTextMatrix(1, Col::Cantidad, k.cant);
        g.SetTextMatrix(1, Col::AuxPideSerie, k.c19);
        g.SetTextMatrix(1, Col::AuxPideLote, k.c20);
        g.SetTextMatrix(1, Col::AuxNroLote, k.c21);
        g.SetTextMatrix(1, Col::AuxNroSerie, k.c22);
        g.SetTextMatrix(1, k.cuenta ? Col::CantidadPreparada : Col::CantidadesPropias, k.c61);
        const int cuenta = EscritorStock::CuentaEntradasLinea(g, 1, k.signo, false, k.cuenta);
        QStringList vistas;
        QString lote;
        for (int n = 1;; ++n) {
            const stock::EntradaLinea e =
                EscritorStock::ObtieneEntradaLinea(g, 1, k.signo, false, "", n, lote, k.cuenta);
            lote = e.Lote;
            vistas << (e.Omitida ? QStringLiteral("-")
                                 : e.Lote.trimmed() + "/" + e.Serie.trimmed() + "/" + QString::number(e.Cantidad));
            if (!EscritorStock::HayOtraEntradaLinea(g, 1, k.signo, n, cuenta, k.cuenta) || n > 10)
                break;
        }
        EXPECT_EQ(vistas, k.esperadas) << k.nombre;
        if (k.cuenta) {
            EXPECT_EQ(g.TextMatrix(1, Col::CantidadPreparada), k.c61) << k.nombre;
        }
    }
}

// What the writer refuses: the voucher must then not be saved, and nothing
// has been added to the batch.
TEST_P(EscritorStockTest, Rechazos)
{
    {
        SCOPED_TRACE("lote de 30 caracteres");
        Grilla g(1, Col::Columnas);
        const int r = Linea(g, "BAR007", "Vino", "UN", "1");
        g.SetTextMatrix(r, Col::AuxPideLote, "-1");
        g.SetTextMatrix(r, Col::AuxNroLote, "|" + QString(30, 'L') + kSep);
        g.SetTextMatrix(r, Col::AuxNroSerie, "|1");
        ParametrosStock p = Param("TK", "000100000050B");
        QString sql;
        op.Responde(platform::ui::vbOK, "supera los 25 caracteres");
        EscritorStock esc;
        EXPECT_FALSE(esc.ActualizaStock(g, p, sql));
        EXPECT_TRUE(esc.HayError);
    }
    {
        SCOPED_TRACE("tipo desconocido");
        Grilla g(1, Col::Columnas);
        Linea(g, "BAR001", "Cafe", "UN", "1");
        ParametrosStock p = Param("ZZ", "000100000051B");
        QString sql;
        op.Responde(platform::ui::vbOK, "no existe");
        EscritorStock esc;
        EXPECT_FALSE(esc.ActualizaStock(g, p, sql));
        EXPECT_TRUE(sql.isEmpty());
    }
    {
        SCOPED_TRACE("sin unidad de negocio");
        startup::ctx().gUNegocio.clear();
        Grilla g(1, Col::Columnas);
        Linea(g, "BAR001", "Cafe", "UN", "1");
        ParametrosStock p = Param("TK", "000100000052B");
        QString sql = "previo";
        op.Responde(platform::ui::vbOK, "UNIDAD DE NEGOCIO");
        EscritorStock esc;
        EXPECT_FALSE(esc.ActualizaStock(g, p, sql));
        EXPECT_EQ(sql, "previo");
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_STOCK WHERE IDCOMPROBANTE IN ('000100000050B','000100000051B','000100000052B')"),
              "0");
}

// Texts with apostrophes enter the statements escaped.
TEST_P(EscritorStockTest, TextosEscapados)
{
    Grilla g(1, Col::Columnas);
    const int r = Linea(g, "BAR001", "Cafe d'Or", "UN", "1");
    g.SetTextMatrix(r, Col::ControladoPor, "O'K");
    ParametrosStock p = Param("TK", "000100000060B");
    p.IdVendedor = "A'B";
    QString sql;
    EscritorStock esc;
    ASSERT_TRUE(esc.ActualizaStock(g, p, sql));
    Graba(sql);
    EXPECT_EQ(Valor("SELECT ControladoPor FROM V_MV_STOCK WHERE IDCOMPROBANTE = '000100000060B'"), "O'K");
    EXPECT_EQ(Valor("SELECT IdVendedor FROM V_MV_STOCK WHERE IDCOMPROBANTE = '000100000060B'").trimmed(), "A'B");
}

// Every figure of a stock row is written with a point and four decimals,
// the sign the voucher's type gives it in front.
TEST_P(EscritorStockTest, CifrasConCuatroDecimales)
{
    struct Caso {
        const char* tc;
        const char* cantidad;
        const char* costo;
        const char* cantidadSql;
        const char* costoSql;
    };
    const Caso casos[] = {
        {"TK", "1", "600", "-1.0000", "600.0000"},
        {"TK", "2.5", "0.5", "-2.5000", "0.5000"},
        {"TK", "0.0001", "1234.56", "-0.0001", "1234.5600"},
        {"TK", "1234567.8912", "7000.1234", "-1234567.8912", "7000.1234"},
        {"NC", "3", "10", "3.0000", "10.0000"},
    };
    // The literal written for `columna` in the row's INSERT (no literal here
    // holds a comma).
    const auto valor = [](const QString& sql, const QString& columna) {
        const QString fila = sql.section(QStringLiteral("INSERT INTO V_MV_STOCK"), 1, 1).section(u'\r', 0, 0);
        const QStringList campos = fila.section(u'(', 1, 1).section(u')', 0, 0).split(u',');
        const QStringList valores = fila.section(QStringLiteral(" VALUES ("), 1).chopped(1).split(u',');
        const qsizetype i = campos.indexOf(columna);
        return i >= 0 && i < valores.size() ? valores[i] : QStringLiteral("(none)");
    };
    for (const Caso& c : casos) {
        Grilla g(1, Col::Columnas);
        Linea(g, "BAR001", "Cafe", "UN", c.cantidad, c.costo);
        ParametrosStock p = Param(c.tc, "000100000070B");
        QString sql;
        EscritorStock esc;
        ASSERT_TRUE(esc.ActualizaStock(g, p, sql)) << c.cantidad;
        EXPECT_EQ(valor(sql, "Cantidad"), c.cantidadSql) << c.tc << " " << c.cantidad;
        // An exit writes its quantity in the unit's column too.
        if (QLatin1String(c.tc) == QLatin1String("TK")) {
            EXPECT_EQ(valor(sql, "CantidadUD"), c.cantidadSql) << c.cantidad;
        }
        EXPECT_EQ(valor(sql, "Costo"), c.costoSql) << c.costo;
        EXPECT_EQ(valor(sql, "PrecioVenta"), "100.0000");
        EXPECT_EQ(valor(sql, "Importe_S_Iva"), "82.6446");
        EXPECT_EQ(valor(sql, "ARTCOTIZACION"), "1.0000");
    }
}

// The stock entry of an exit voucher: the counter account on the debit, the
// inventory accounts on the credit; accounts whose total is negative swap
// sides, and the counter line keeps the entry balanced when the whole is
// negative too. The entry number comes from the stored entries.
TEST_P(EscritorStockTest, AsientoDeStockCuadra)
{
    Ejecuta("UPDATE TA_CONFIGURACION SET Valor = 'SI' WHERE Clave = 'AsientosXStock'");
    Ejecuta("DELETE FROM V_TA_MOTIVOSTOCK WHERE IDMOTIVOSTOCK = '   1'");
    Ejecuta("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, Descripcion, CUENTACONTABLE, Signo) VALUES ('   1', "
            "'Consumo d''hotel', '511010001', -1)");
    Ejecuta("UPDATE V_MA_ARTICULOS SET CUENTACONTABLEC = '113010001' WHERE IDARTICULO IN ('BAR001', 'BAR007')");
    Ejecuta("UPDATE V_MA_ARTICULOS SET CUENTACONTABLEC = '113010002' WHERE IDARTICULO = 'INS001'");
    Ejecuta("INSERT INTO MV_ASIENTOS (CUENTA, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, TC) VALUES "
            "('x', 41, '12', '2026', '    ', 'ZZ')");
    struct Caso {
        const char* nombre;
        const char* cant1;
        const char* cant2;
        QStringList lineas;  // cuenta/lado/importe
    };
    const Caso casos[] = {
        {"positivo", "2", "1", {"511010001/D/2100", "113010001/H/1200", "113010002/H/900"}},
        {"una cuenta negativa", "2", "-3", {"511010001/H/1500", "113010001/H/1200", "113010002/D/2700"}},
        {"todo negativo", "-2", "-1", {"511010001/H/2100", "113010001/D/1200", "113010002/D/900"}},
    };
    int nro = 0;
    for (const Caso& k : casos) {
        Grilla g(1, Col::Columnas);
        Linea(g, "BAR001", "Cafe", "UN", k.cant1, "600");
        Linea(g, "INS001", "Papa", "KG", k.cant2, "900");
        QString motivo = "1", tc = "VS", suc = "0001", num = QString("%1").arg(++nro, 8, 10, QChar('0')), letra = "X";
        bool debito = false;
        int sec = 1;
        EscritorStock esc;
        Ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        const QString sql = esc.GeneraAsientoStock(g, motivo, tc, suc, num, letra, "14/12/2026", debito, 0, 0, sec);
        ASSERT_FALSE(sql.isEmpty()) << k.nombre;
        ASSERT_TRUE(gDB().gCnn.Execute(sql).ok()) << sql.toStdString();
        Ejecuta(QStringLiteral("COMMIT TRANSACTION"));
        EXPECT_EQ(sec, 4) << k.nombre;
        adodb::Recordset rs;
        ASSERT_TRUE(rs.Open("SELECT CUENTA, [DEBE-HABER], IMPORTE, [NUMERO ASIENTO], DETALLE FROM MV_ASIENTOS "
                            "WHERE TC = 'VS' AND NUMERO = '" + num + "' ORDER BY SECUENCIA",
                            &gDB().gCnn)
                        .ok());
        QStringList lineas;
        double debe = 0, haber = 0;
        for (; !rs.EOF(); rs.MoveNext()) {
            const double imp = rs.Value(2L).toDouble();
            (rs.Value(1L).toString() == "D" ? debe : haber) += imp;
            lineas << rs.Value(0L).toString().trimmed() + "/" + rs.Value(1L).toString() + "/" + QString::number(imp);
            EXPECT_EQ(rs.Value(3L).toLongLong(), 41 + nro) << k.nombre;
            EXPECT_EQ(rs.Value(4L).toString(), "Consumo d'hotel");
        }
        EXPECT_DOUBLE_EQ(debe, haber) << k.nombre;
        EXPECT_EQ(lineas, k.lineas) << k.nombre;
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, EscritorStockTest, ::testing::ValuesIn(testsupport::Engines()),
                         stocktest::NombreMotor);

}  // namespace
