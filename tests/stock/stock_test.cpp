/*
 * Checks the stock rules against a database on each engine: unit conversions, balances, reference
 * quantities on a voucher line, recipes, lots and stock-voucher numbers. The usual path is to seed
 * rows with Ejecuta, build a stock::Stock, and run a table of cases through it, comparing both the
 * returned value and the arguments passed by reference. Rows and settings in startup::ctx()
 * outlive a single call, so the order of inserts and calls inside a test matters. The numbering
 * tests add two connections working at once and triggers that make the server refuse the lock row.
 */
#include "stock_fixture.h"
#include "support/fallas.h"

#include "platform/ui/grilla.h"
#include "startup/modglobal.h"
#include "stock/stock.h"
#include "vouchers/columnas.h"

#include <memory>

using platform::lib::Importe;
using stock::RegistroInsumo;
using stocktest::StockFixture;

namespace {

namespace Col = vouchers::ColArt;

// Adds nothing to the fixture; it gives these tests a suite name of their own, which TEST_P and
// the instantiation at the end must both use.
class StockTest : public StockFixture {};

// Equivalences of the demo water (a box of 12) read both ways, and the
// conversions built on them.
TEST_P(StockTest, EquivalenciasYConversiones)
{
    // Equivalences the demo may bring are removed first, so that the box of 12 is the only row
    // that can answer until the second insert.
    Ejecuta("DELETE FROM S_TA_EQUIV");
    Ejecuta("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('BAR002', 'CJ', 'UN', 12)");
    stock::Stock st;
    QString op, base = "UN";
    // The start values of c and sinBase are ones the call must not leave behind, so the checks
    // below prove that it wrote both.
    double c = -1;
    bool sinBase = true;
    EXPECT_TRUE(st.IdArticuloTieneEquivalencias("BAR002", "CJ", op, base, c, sinBase));
    EXPECT_EQ(op, "*");
    EXPECT_DOUBLE_EQ(c, 12);
    EXPECT_FALSE(sinBase);

    // Both conversions share one signature, so a pointer to member lets a single table drive the
    // two of them.
    struct Caso {
        const char* nombre;
        double (stock::Stock::*f)(const QString&, QString&, double, const QString&);
        const char* base;
        double cantidad;
        const char* equiv;
        double esperado;
    };
    // With one box equal to 12 units, 24 UN come to 24 / 12 = 2 boxes and 2 boxes to 2 * 12 = 24
    // UN. The last two cases fix the difference between the methods when no row relates the units:
    // CantidadEnUnidad gives 0, while CantidadEnUnidadBase hands the quantity back unchanged.
    const Caso casos[] = {
        {"24 UN en cajas", &stock::Stock::CantidadEnUnidad, "UN", 24, "CJ", 2},
        {"2 cajas en UN", &stock::Stock::CantidadEnUnidadBase, "UN", 2, "CJ", 24},
        {"misma unidad sin mirar mayusculas", &stock::Stock::CantidadEnUnidad, "un", 5, "UN", 5},
        {"cero no consulta", &stock::Stock::CantidadEnUnidad, "UN", 0, "KG", 0},
        {"sin equivalencia en otra unidad", &stock::Stock::CantidadEnUnidad, "UN", 7, "KG", 0},
        {"sin equivalencia a la base", &stock::Stock::CantidadEnUnidadBase, "UN", 7, "KG", 7},
    };
    for (const Caso& k : casos) {
        // The base unit goes by non-const reference and may be filled in by the call, so each case
        // gets a fresh copy.
        QString b = k.base;
        EXPECT_DOUBLE_EQ((st.*k.f)("BAR002", b, k.cantidad, k.equiv), k.esperado) << k.nombre;
    }

    // The direct row wins over the inverse one.
    Ejecuta("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('BAR002', 'UN', 'CJ', 0.5)");
    // The new coefficient is 0.5 and not 1/12 on purpose: the pair "/" and 0.5 can only come from
    // the UN to CJ row, and "*" and 12 only from the other.
    base = "UN";
    EXPECT_TRUE(st.IdArticuloTieneEquivalencias("BAR002", "CJ", op, base, c, sinBase));
    EXPECT_EQ(op, "/");
    EXPECT_DOUBLE_EQ(c, 0.5);

    // A blank base unit is the article's, handed back; none gives SinUdBase.
    base.clear();
    EXPECT_TRUE(st.IdArticuloTieneEquivalencias("BAR002", "CJ", op, base, c, sinBase));
    EXPECT_EQ(base, "UN");
    // With the article's own unit gone, a blank base has nothing to fall back on. The coefficient
    // left at 0.5 by the calls above must then come back as 0.
    Ejecuta("UPDATE V_MA_ARTICULOS SET IDUNIDAD = NULL WHERE IDARTICULO = 'BAR002'");
    base.clear();
    EXPECT_FALSE(st.IdArticuloTieneEquivalencias("BAR002", "CJ", op, base, c, sinBase));
    EXPECT_TRUE(sinBase);
    EXPECT_DOUBLE_EQ(c, 0);
}

// A zero coefficient is refused: the conversion acts as if the units were
// unrelated, never dividing by it.
TEST_P(StockTest, CoeficienteCeroNoDivide)
{
    // The two zero rows cover both readings: CJ to UN is found as the inverse row and UN to PK as
    // the direct one. The results equal those of unrelated units, 0 for CantidadEnUnidad and the
    // same 6 for CantidadEnUnidadBase.
    Ejecuta("DELETE FROM S_TA_EQUIV");
    Ejecuta("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('BAR002', 'CJ', 'UN', 0)");
    Ejecuta("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('BAR002', 'UN', 'PK', 0)");
    stock::Stock st;
    QString b = "UN";
    EXPECT_DOUBLE_EQ(st.CantidadEnUnidad("BAR002", b, 24, "CJ"), 0);
    b = "UN";
    EXPECT_DOUBLE_EQ(st.CantidadEnUnidadBase("BAR002", b, 6, "PK"), 6);
    b = "UN";
    EXPECT_DOUBLE_EQ(st.CantidadEnUnidadBase("BAR002", b, 6, "CJ"), 6);
}

// A plain TEST, as the function is static and works on its arguments alone; it runs once and not
// per engine.
TEST(StockCoeficiente, AplicaCoeficienteEquivalencia)
{
    struct Caso {
        double cantidad;
        const char* op;
        double coef;
        double esperado;
    };
    // A zero coefficient leaves the quantity as it is (5 stays 5), an operator other than "*" and
    // "/" gives 0, and 1 / 3 is cut to the four decimals 0.3333.
    const Caso casos[] = {
        {2, "*", 12, 24}, {24, "/", 12, 2}, {5, "*", 0, 5}, {0, "/", 3, 0},
        {5, "+", 2, 0},   {1, "/", 3, 0.3333}, {0.00005, "*", 1, 0},   // half to even at the fourth decimal
    };
    for (const Caso& c : casos)
        EXPECT_EQ(stock::Stock::AplicaCoeficienteEquivalencia(Importe::DeDouble(c.cantidad), c.op, c.coef),
                  Importe::DeDouble(c.esperado))
            << c.cantidad << c.op << c.coef;
}

TEST_P(StockTest, ControlStock)
{
    // Deposits are stored padded on the left to four characters, while the cases ask for "1", so
    // the lookup has to bridge the two forms.
    Ejecuta("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES ('MIN001', 'UN', '   1', 10)");
    Ejecuta("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES ('MIN001', 'UN', '   2', 2.5)");
    Ejecuta("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES ('MIN001', 'CJ', '   1', 1)");
    Ejecuta("INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CantidadUd, CantidadKg) VALUES ('MIN001', '   1', 40, 3)");
    stock::Stock st;
    struct Caso {
        const char* nombre;
        bool udkg;
        const char* deposito;
        const char* articulo;
        const char* unidad;
        double esperado;
    };
    // For MIN001 in UN, deposit 1 holds 10 and a blank deposit adds both, 10 + 2.5 = 12.5; the CJ
    // row stays out of the sum. A deposit without a row writes 0, but a blank article writes
    // nothing and the -7 survives. With gUsaStockUdKg on, the 40 comes from STK_STOCK_UDKG
    // although the unit asked for is CJ.
    const Caso casos[] = {
        {"deposito y unidad", false, "1", "MIN001", "UN", 10},
        {"todos los depositos", false, "", "MIN001", "UN", 12.5},
        {"sin fila", false, "3", "MIN001", "UN", 0},
        {"articulo en blanco no toca el valor", false, "1", "  ", "UN", -7},
        {"unidades y kilos ignora la unidad", true, "1", "MIN001", "CJ", 40},
    };
    for (const Caso& c : casos) {
        // The setting is shared state, so it is written for each case and not only for the one
        // that turns it on.
        startup::ctx().gUsaStockUdKg = c.udkg;
        double s = -7;
        st.ControlStock(c.deposito, c.articulo, c.unidad, s);
        EXPECT_DOUBLE_EQ(s, c.esperado) << c.nombre;
    }
}

TEST_P(StockTest, UnidadesDeReferenciaDeLaLinea)
{
    auto& c = startup::ctx();
    c.gUnidadMedidaM3 = "";
    c.gUnidadMedidaBL = "CJ";
    c.gUnidadMedidaKG = "KG";
    platform::ui::Grilla g(3, Col::Columnas);
    g.SetTextMatrix(1, Col::Codigo, "BAR002");
    g.SetTextMatrix(1, Col::UD, "UN");
    g.SetTextMatrix(1, Col::Cantidad, "24");
    g.SetTextMatrix(2, Col::Codigo, "BAR002");
    g.SetTextMatrix(2, Col::UD, "UN");
    g.SetTextMatrix(2, Col::Cantidad, "24");
    g.SetTextMatrix(2, Col::UDEquiv, "cj");
    g.SetTextMatrix(2, Col::CantEquiv, "2,0");
    g.SetTextMatrix(2, Col::CantidadBultos, "previo");
    g.SetTextMatrix(2, Col::PideEquivalencia, "-1");
    stock::Stock st;
    // The method receives just the grid, so the current row is what tells it which line to work
    // on; it has to be set before each call.
    g.SetRow(1);
    st.CalculaCantidadesUnidadesReferencia(g);
    EXPECT_EQ(g.TextMatrix(1, Col::CantidadBultos), "2");   // 24 units are two boxes
    EXPECT_EQ(g.TextMatrix(1, Col::CantidadM3), "");    // unconfigured unit and blank column 9: column 10
    // The article has no equivalence in KG, so the converted quantity is 0 and is written as such,
    // unlike the M3 cell, which stays blank.
    EXPECT_EQ(g.TextMatrix(1, Col::CantidadKG), "0");
    g.SetRow(2);
    st.CalculaCantidadesUnidadesReferencia(g);
    EXPECT_EQ(g.TextMatrix(2, Col::CantidadBultos), "previo");   // column 94 keeps the bundle column
    EXPECT_EQ(g.TextMatrix(2, Col::CantidadM3), "0");
}

TEST_P(StockTest, Recetas)
{
    stock::Stock st;
    QList<RegistroInsumo> l;
    ASSERT_TRUE(st.IdArticuloTieneInsumos("RES002", l, false));
    // Three ingredients and a closing empty record make four, so a caller that walks the list has
    // to stop before the last one.
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l.last(), RegistroInsumo::Vacio());
    QStringList codigos;
    double total = 0;
    for (int i = 0; i < 3; ++i) {
        // Codes come padded to 25 characters and units to 4; the code is trimmed before it is
        // compared.
        EXPECT_EQ(l[i].Codigo.size(), 25);
        EXPECT_EQ(l[i].IdUnidad.size(), 4);
        codigos << l[i].Codigo.trimmed();
        total += l[i].Cantidad;
    }
    // The codes are sorted here, so the test does not depend on the order in which the recipe rows
    // are read.
    codigos.sort();
    EXPECT_EQ(codigos.join(','), "INS001,INS002,INS004");
    EXPECT_DOUBLE_EQ(total, 0.6);
    // With the last argument true the answer is still yes, but the list comes back with a single
    // record in place of the four.
    EXPECT_TRUE(st.IdArticuloTieneInsumos("RES002", l, true));
    EXPECT_EQ(l.size(), 1);
    EXPECT_FALSE(st.IdArticuloTieneInsumos("BAR001", l, false));
    EXPECT_EQ(l.size(), 1);
}

TEST_P(StockTest, ReparteEnLotes)
{
    // Rows are inserted with L2 before L1 so that taking L1 first proves an order by lot number.
    // The empty lot L0 and the row with a null lot must not appear in any result, and the OT row
    // must not feed FR.
    Ejecuta("DELETE FROM STK_SERIES_Y_LOTES");
    Ejecuta("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IdDeposito, NroLote, CANTIDAD) VALUES ('INS003', 'FR', 'L2', 10)");
    Ejecuta("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IdDeposito, NroLote, CANTIDAD) VALUES ('INS003', 'FR', 'L1', 5)");
    Ejecuta("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IdDeposito, NroLote, CANTIDAD) VALUES ('INS003', 'FR', 'L0', 0)");
    Ejecuta("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IdDeposito, NroLote, CANTIDAD) VALUES ('INS003', 'FR', NULL, 50)");
    Ejecuta("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IdDeposito, NroLote, CANTIDAD) VALUES ('INS003', 'OT', 'L1', 50)");
    // Writes a list as code=quantity pairs; a record with a blank code shows as "=5". The codes
    // are trimmed because they may come padded.
    auto texto = [](const QList<RegistroInsumo>& l) {
        QStringList t;
        for (const auto& r : l)
            t << r.Codigo.trimmed() + "=" + QString::number(r.Cantidad);
        return t.join(' ').toStdString();
    };
    struct Caso {
        const char* deposito;
        double cantidad;
        bool hay;
        const char* lista;
    };
    // The deposit "FR" is a text key: it must be compared as one.
    const Caso casos[] = {
        {"FR", 8, true, "L1=5 L2=3"},
        {"FR", 20, true, "L1=5 L2=10 =0 =5"},
        {"FR", 5, true, "L1=5 L2=0"},
        {"OT", 50, true, "L1=50 =0"},
        {"FR", 0, true, "L1=0"},
        {"XX", 3, false, "=0"},
    };
    stock::Stock st;
    for (const Caso& c : casos) {
        QList<RegistroInsumo> l;
        EXPECT_EQ(st.ArticuloTieneLotes("INS003", c.deposito, l, c.cantidad), c.hay) << c.deposito << c.cantidad;
        EXPECT_EQ(texto(l), c.lista) << c.deposito << c.cantidad;
    }
    // The list starts with a record of its own because this deposit value must answer false
    // without touching the list, unlike "XX", which leaves a blank record.
    QList<RegistroInsumo> l{RegistroInsumo{"sin tocar", "", 1}};
    EXPECT_FALSE(st.ArticuloTieneLotes("INS003", "eldelgrid", l, 3));
    EXPECT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Codigo, "sin tocar");
}

// Stock-voucher numbers: the receipt book's next number when it is free,
// else the one after the highest stored voucher of the branch and letter.
TEST_P(StockTest, NumeroDeComprobanteDeStock)
{
    struct Caso {
        const char* nombre;
        const char* tc;
        int ultimoDelLibro;
        std::vector<const char*> guardados;
        const char* esperado;
    };
    // A number is four digits of branch, eight of sequence and the letter. A book at 7 offers 7
    // itself, even with 41 stored; once 7 is taken the result is 41 + 1 = 42. In the last case 50
    // has another letter and 60 another branch, so 3 is the highest and 4 comes next.
    const Caso casos[] = {
        {"sin nada", "AJN", 0, {}, "000100000001X"},
        {"libro adelantado", "AJN", 7, {"000100000041X"}, "000100000007X"},
        {"numero del libro usado", "AJN", 7, {"000100000041X", "000100000007X"}, "000100000042X"},
        {"otra letra y sucursal no cuentan", "AJN", 0,
         {"000100000050R", "000200000060X", "000100000001X", "000100000003X"}, "000100000004X"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Vouchers of the previous case would count towards the highest number, so each case
        // starts from an empty table.
        Ejecuta("DELETE FROM V_MV_STOCK");
        Ejecuta(QString("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = %1 WHERE CODIGO = '%2'").arg(c.ultimoDelLibro).arg(c.tc));
        for (const char* id : c.guardados)
            Ejecuta(QString("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('%1', '%2', 0)")
                        .arg(c.tc, id));
        EXPECT_EQ(stock::Stock().AsignarNumeroComprobante(c.tc, "0001", "X").toStdString(), c.esperado);
    }
    EXPECT_EQ(op.Pendientes(), 0);
}

// What one station did: the numbers it got and the failures it met. Each station fills its own, so
// the two running at once share no list.
struct Estacion {
    QStringList ids, errores;
};

// One station's work: it opens its own connection, then repeats a round of taking a number and
// storing a voucher under it. Failures are collected in the Estacion for the test to check once
// both stations are done.
void NumeraYGraba(const QString& texto, int vueltas, Estacion& e)
{
    DB_Dll db;
    db.gUsuario = QStringLiteral("ADMIN");
    db.gDBName = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, texto, false, false);
    if (!db.gOpenFlag) {
        e.errores << QStringLiteral("sin conexion");
        return;
    }
    // The Stock is bound to this connection and not to the global one, so numbering and insert run
    // in the same transaction.
    stock::Stock st(db);
    for (int i = 0; i < vueltas; ++i) {
        // The number is taken inside the transaction that stores the voucher, so a row lock taken
        // for the numbering lasts until the commit, when the other station can see the new row.
        if (!db.gCnn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok())
            e.errores << "begin";
        const QString id = st.AsignarNumeroComprobante(QStringLiteral("AJN"), QStringLiteral("0001"), QStringLiteral("X"));
        // Four digits of branch, eight of number and one letter make 13; anything else means no
        // number. The rollback closes the transaction so that the next round can open its own.
        if (id.size() != 13) {
            e.errores << QStringLiteral("sin numero");
            db.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
            continue;
        }
        // The stock rows go in the writer's batch, nested in its transaction.
        const QString lote = QStringLiteral("BEGIN TRANSACTION \r\r")
            + QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, CANTIDAD) VALUES ('AJN', '")
            + id + QStringLiteral("', 0, 'MIN001', -1)\rCOMMIT TRANSACTION");
        if (!db.gCnn.Execute(lote).ok())
            e.errores << lote;
        if (!db.gCnn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok())
            e.errores << "commit";
        e.ids << id;
    }
}

// Two stations writing stock vouchers of one type at once never take the
// same number, and the numbers run without gaps.
TEST_P(StockTest, DosEstacionesNoRepitenNumero)
{
    // On the other engine the test is skipped, not passed, and so it shows up in the report as
    // such.
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    ModGlobal::Cfg(QStringLiteral("NOMBRE"));
    constexpr int kVueltas = 20;
    Estacion a, b;
    testsupport::AlMismoTiempo([&] { NumeraYGraba(texto, kVueltas, a); }, [&] { NumeraYGraba(texto, kVueltas, b); });
    EXPECT_TRUE(a.errores.isEmpty()) << a.errores.join('\n').toStdString();
    EXPECT_TRUE(b.errores.isEmpty()) << b.errores.join('\n').toStdString();
    // All numbers have the same width, so sorting them as text sorts them by value, whichever
    // station took them.
    QStringList todos = a.ids + b.ids;
    todos.sort();
    ASSERT_EQ(todos.size(), 2 * kVueltas);
    // Position i must hold number i + 1, from 000100000001X to 000100000040X. A repeated or
    // missing number shifts a position and fails here.
    for (int i = 0; i < todos.size(); ++i)
        EXPECT_EQ(todos[i].toStdString(), QString("0001%1X").arg(i + 1, 8, 10, QLatin1Char('0')).toStdString());
}

// A series lock that fails gives no stock-voucher number: the lock row that
// cannot be created, or the numbering's own lock of the row just created.
TEST_P(StockTest, UnBloqueoFallidoNoDaNumero)
{
    ModGlobal::Cfg(QStringLiteral("NOMBRE"));
    // The function pointer takes all five arguments, since default arguments are lost through a
    // pointer.
    struct Caso {
        const char* nombre;
        QString (*falla)(const QString&, const std::string&, const QString&, const QString&, const QString&);
    };
    // The order matters: the insert fault is dropped at the end of its round, so in the second one
    // the lock row can be created and the failure comes from its update.
    for (const Caso& c : {Caso{"la fila no se crea", &testsupport::FallaAlInsertar},
                          Caso{"la fila no se actualiza", &testsupport::FallaAlActualizar}}) {
        SCOPED_TRACE(c.nombre);
        // The pattern limits the trigger to lock rows of the AJN series; other series keep
        // working.
        const QString error = c.falla(texto, GetParam(), "AUX_BLOQUEOS_NUMERACION", "CLAVE", "CPTE|AJN%");
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(gDB().gCnn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
        EXPECT_EQ(stock::Stock().AsignarNumeroComprobante("AJN", "0001", "X"), QString());
        // The refused statement is expected, so its errors are cleared before the rollback and
        // once more after it.
        gDB().gCnn.errors().Clear();
        gDB().gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        gDB().gCnn.errors().Clear();
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        // The rollback must also take back a lock row created in the second case, before its
        // update failed.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE LIKE 'CPTE|AJN%'"), "0");
        // PostgreSQL needs the table to drop a trigger and SQLite takes none. In the second round
        // the trigger is already gone, hence IF EXISTS.
        testsupport::NativeExec(texto, GetParam() == "sqlite" ? "DROP TRIGGER IF EXISTS falla_al_insertar"
                                                              : "DROP TRIGGER IF EXISTS falla_al_insertar ON "
                                                                "aux_bloqueos_numeracion");
    }
}

// Runs the TEST_P cases once per engine. The engine's name becomes part of the test name, so it
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Motores, StockTest, ::testing::ValuesIn(testsupport::Engines()), stocktest::NombreMotor);

}  // namespace
