/*
 * Checks the stock queries and voucher signs of CmnStock against a real database, once per engine.
 * Each test first shapes the rows it depends on with direct SQL, then asks the class and compares
 * the figure it answers. Some arguments are passed by reference and come back changed, so the
 * tests look at those as well as at the returned value. Messages to the operator are answered
 * through op, which must have its reply before the call that raises the message.
 */
#include "stock_fixture.h"

#include "stock/cmnstock.h"

using namespace platform::ui;
using stocktest::StockFixture;

namespace {

class CmnStockTest : public StockFixture {};

// The sign of a voucher type in the VAT book and in stock: the fixed lists,
// the row's Signo and ES, and the fallbacks.
TEST_P(CmnStockTest, SignoDelComprobante)
{
    // Clears ES on every row first; only NC and IR get one again below, so running this later
    // would wipe the values those two cases rely on.
    Ejecuta("UPDATE V_TA_CPTE SET ES = NULL");
    Ejecuta("UPDATE V_TA_CPTE SET Signo = -1 WHERE CODIGO = 'FC'");
    Ejecuta("UPDATE V_TA_CPTE SET Signo = NULL WHERE CODIGO IN ('NCC', 'TK')");
    Ejecuta("UPDATE V_TA_CPTE SET Signo = 0 WHERE CODIGO = 'PE'");
    Ejecuta("UPDATE V_TA_CPTE SET Signo = 1, ES = 'e' WHERE CODIGO = 'NC'");
    Ejecuta("UPDATE V_TA_CPTE SET Signo = -1, ES = 'S' WHERE CODIGO = 'IR'");
    Ejecuta("UPDATE V_TA_CPTE SET Signo = -1 WHERE CODIGO = 'ND'");
    struct Caso {
        const char* tc;
        int iva;
        int stock;
    };
    // FC shows which source wins: its row holds Signo -1, yet the VAT sign is 1, from the fixed
    // list. With the leading blank the row's own -1 comes through.
    const Caso casos[] = {
        {"FC", 1, -1},   {"fc", 1, -1},  {" FC", -1, 1},  // a leading blank finds the row but no fixed list
        {"NC", 1, 1},    {"NCC", -1, -1}, {"TK", 1, 1},
        {"ND", 1, -1},   {"PE", 1, 1},    {"IR", -1, -1}, {"AJP", 1, 1},
        {"RM", -1, -1},  {"FCC", 1, 1},
    };
    stock::CmnStock cmn;
    for (const Caso& c : casos) {
        EXPECT_EQ(cmn.ObtieneSignoComprobante(c.tc, true), c.iva) << c.tc;
        EXPECT_EQ(cmn.ObtieneSignoComprobante(c.tc, false), c.stock) << c.tc;
    }
    // Set only after the loop, whose ND case needs the flag still off: the VAT sign turns from 1
    // to -1, while the stock sign stays -1.
    cmn.DebitoProveedor = true;
    EXPECT_EQ(cmn.ObtieneSignoComprobante("ND", true), -1);
    EXPECT_EQ(cmn.ObtieneSignoComprobante("ND", false), -1);
}

// An unknown type is told and answered 0, never a direction.
TEST_P(CmnStockTest, TipoDesconocidoNoTieneSigno)
{
    op.Responde(vbOK, "no existe en la tabla de comprobantes");
    EXPECT_EQ(stock::CmnStock().ObtieneSignoComprobante("ZZ", false), 0);
    // Must stop the test on failure, since the next lines index the first message.
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, "Aviso al operador!!!");
    EXPECT_EQ(op.Preguntas()[0].botones, vbCritical);
    // An apostrophe stays inside the literal.
    op.Responde(vbOK, "no existe");
    EXPECT_EQ(stock::CmnStock().ObtieneSignoComprobante("F'C", true), 0);
}

TEST_P(CmnStockTest, StockPorLoteSerieYPosicion)
{
    // Empties the table so that the sums below come from these rows alone.
    Ejecuta("DELETE FROM STK_SERIES_Y_LOTES");
    Ejecuta("UPDATE V_MA_ARTICULOS SET USASERIE = 1, USALOTE = 0 WHERE IDARTICULO = 'MIN001'");
    // Lot T1 of INS003 adds up to 4 + 2 = 6 in deposit 3, and to 13 with the 7 of deposit 1. The
    // row of 100 carries a serial, so counting it by mistake would show at once.
    const char* filas[] = {
        "('INS003', '   3', 'T1', NULL, 'P1', 4)", "('INS003', '   3', 'T1', NULL, 'P2', 2)",
        "('INS003', '   3', 'T2', NULL, 'P1', 5)", "('INS003', '   3', '', NULL, NULL, 1)",
        "('INS003', '   3', NULL, NULL, NULL, 2)", "('INS003', '   3', 'T9', 'S1', NULL, 100)",
        "('INS003', '   1', 'T1', NULL, NULL, 7)", "('MIN001', '   1', NULL, 'S1', NULL, 1)",
        "('MIN001', '   1', NULL, 'S2', NULL, 1)", "('MIN001', '   1', 'L', 'S3', NULL, 1)",
    };
    for (const char* f : filas)
        Ejecuta(QString("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD) "
                        "VALUES %1").arg(f));
    stock::CmnStock cmn;
    struct Caso {
        const char* articulo;
        const char* deposito;
        const char* lote;
        const char* serie;
        const char* posicion;
        double esperado;
    };
    const Caso casos[] = {
        {"INS003", "3", "T1", "Ignorar", "Ignorar", 6},    // a lot article counts rows without serial
        {"INS003", "3", "T1", "", "P1", 4},
        {"INS003", "Ignorar", "t1", "Ignorar", "Ignorar", 13},
        {"INS003", "3", "Ignorar", "S1", "Ignorar", 0},    // serials of a lot article do not count
        {"MIN001", "1", "Ignorar", "Ignorar", " ", 0},     // unit stock: no unit balances
        {"MIN001", "1", "Ignorar", "", "", 2},             // a serial article counts rows without lot
        {"NOEXISTE", "1", "X", "", "", 0},
    };
    for (const Caso& c : casos) {
        // Fresh variables on each pass, because ObtieneStock writes the deposit and unit it used
        // back into them; shared ones would carry one case's result into the next.
        QString dep = c.deposito, unidad = "Ignorar";
        EXPECT_DOUBLE_EQ(cmn.ObtieneStock(c.articulo, dep, c.lote, c.serie, c.posicion, unidad), c.esperado)
            << c.articulo << " " << c.deposito << " " << c.lote << " " << c.serie;
    }
    EXPECT_DOUBLE_EQ(cmn.ObtieneStockLOTE("INS003", "3", "T1"), 6);
    EXPECT_DOUBLE_EQ(cmn.ObtieneStockLOTE("INS003", "3", ""), 3);   // empty or missing lot
}

TEST_P(CmnStockTest, StockDeUnidadesYDosUnidades)
{
    Ejecuta("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES ('BAR002', 'UN', '   1', 36)");
    stock::CmnStock cmn;
    QString dep = "Ignorar", unidad = "Ignorar";
    EXPECT_DOUBLE_EQ(cmn.ObtieneStock("BAR002", dep, "Ignorar", "ignorar", "", unidad), 36);
    EXPECT_EQ(dep, "   1");     // the default deposit handed back
    EXPECT_EQ(unidad, "UN");    // and the article's unit
    QString base = "UN";
    // enOtra starts at -1 so that a call leaving it untouched cannot pass for a result.
    double enBase = 0, enOtra = -1;
    // A CJ holds 12 UN, so 36 in the base unit are 3 boxes.
    cmn.ObtieneStockxEquiv("1", "BAR002", base, "CJ", enBase, enOtra);
    EXPECT_DOUBLE_EQ(enBase, 36);
    EXPECT_DOUBLE_EQ(enOtra, 3);
    // With no second unit the figure goes back to 0 instead of keeping the 3 of the previous call.
    cmn.ObtieneStockxEquiv("1", "BAR002", base, "", enBase, enOtra);
    EXPECT_DOUBLE_EQ(enOtra, 0);
}

TEST_P(CmnStockTest, TieneSPNL)
{
    // The type is stored in lower case, so the lookup has to match it regardless of case.
    Ejecuta("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TC_ORIGEN, IDCOMPROBANTE_ORIGEN) "
            "VALUES ('spnl', '000100000001X', 0, 'OP', '000100000005X')");
    stock::CmnStock cmn;
    EXPECT_TRUE(cmn.TieneSPNL("OP", "000100000005X"));
    EXPECT_FALSE(cmn.TieneSPNL("OP", "000100000006X"));
    // The quotes must stay part of the value: read as SQL, they would close the literal and add a
    // condition that is true for any row.
    EXPECT_FALSE(cmn.TieneSPNL("OP' OR '1'='1", "000100000006X"));
}

INSTANTIATE_TEST_SUITE_P(Motores, CmnStockTest, ::testing::ValuesIn(testsupport::Engines()), stocktest::NombreMotor);

}  // namespace
