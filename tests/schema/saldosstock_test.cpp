// The stock balances that the databases this program creates keep from the
// stock movements (the schema's trigger on V_MV_STOCK), on the demo hotel:
// whoever writes a movement, its article, unit and deposit balance, its
// balance in the stock unit and its lot's balance follow it in the same
// transaction; two stations moving the same articles at once both commit;
// the upgrades that install the keeping add, once, the movements stored
// before them; the demo's lot-controlled articles start with their lots'
// sum.
#include <cstdio>
#undef EOF
#include "platform/sql/adodb.h"
#include "schema/esquema.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <mutex>
#include <thread>

namespace {

// The demo wine's lots in the general deposit: L2025-11 (3) and L2026-01 (6).
const QString kLote = QStringLiteral(
    "SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND IdDeposito = '   1' AND NroLote = '%1'");
const QString kUnidad = QStringLiteral(
    "SELECT SUM(STOCK) FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = '%1' AND EQUIVALENCIA = '%2' AND IDDEPOSITO = '   1'");
const QString kUdKg = QStringLiteral("SELECT SUM(CantidadUd) FROM STK_STOCK_UDKG WHERE IDARTICULO = '%1' AND IDDEPOSITO = '   1'");

// A movement of the demo's stock: sign as stored (negative leaves).
QString Movimiento(const QString& tc, const QString& id, int secuencia, const QString& articulo, const QString& unidad,
                   const QString& cantidad, const QString& lote = {}, const QString& unidadBase = {},
                   const QString& cantidadBase = {})
{
    return QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, FECHA, IDDEPOSITO, "
                          "IDARTICULO, IDUNIDAD, CANTIDAD, NroLote, IdUnidadBase, CantidadUD, ANULADO) VALUES ('%1', '%2', 0, "
                          "%3, '2026-12-12T10:00:00', '   1', '%4', '%5', %6, %7, %8, %9, 0)")
        .arg(tc, id, QString::number(secuencia), articulo, unidad, cantidad,
             lote.isEmpty() ? QStringLiteral("NULL") : u'\'' + lote + u'\'',
             unidadBase.isEmpty() ? QStringLiteral("NULL") : u'\'' + unidadBase + u'\'',
             cantidadBase.isEmpty() ? QStringLiteral("NULL") : cantidadBase);
}

class SaldosStock : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        texto = testsupport::FreshSchemaDatabase(GetParam(), true);
        ASSERT_TRUE(cn.Open(texto).ok());
    }
    void TearDown() override { cn.Close(); }

    void Ejecuta(adodb::Connection& c, const QString& sql)
    {
        const adodb::Status st = c.Execute(sql, nullptr, adodb::adExecuteNoRecords);
        ASSERT_TRUE(st.ok()) << st.Description.toStdString() << "\n" << sql.toStdString();
    }
    QString Valor(const QString& sql)
    {
        adodb::Recordset rs;
        const adodb::Status st = rs.Open(sql, &cn);
        EXPECT_TRUE(st.ok()) << st.Description.toStdString() << "\n" << sql.toStdString();
        if (!st.ok() || rs.EOF() || rs.Value(0L).isNull())
            return QStringLiteral("<null>");
        return QString::number(rs.Value(0L).toDouble());
    }
    QString Lote(const QString& lote) { return Valor(kLote.arg(lote)); }
    QString Unidad(const QString& articulo, const QString& unidad) { return Valor(kUnidad.arg(articulo, unidad)); }
    QString EnUnidades(const QString& articulo) { return Valor(kUdKg.arg(articulo)); }

    QString texto;
    adodb::Connection cn;
};

// What each writer does to a movement, and the balances afterwards.
TEST_P(SaldosStock, LosSaldosSiguenALosMovimientos)
{
    struct Caso {
        const char* nombre;
        QStringList sentencias;
        QString l1, l2, un;   // L2025-11, L2026-01, the wine's unit balance and balance in units (none before)
    };
    const Caso casos[] = {
        {"venta", {Movimiento("TK", "000100000001B", 1, "BAR007", "UN", "-2", "L2025-11", "UN", "-2")}, "1", "6", "-2"},
        {"anulacion",
         {Movimiento("TK", "000100000002B", 1, "BAR007", "UN", "-2", "L2025-11", "UN", "-2"),
          "UPDATE V_MV_STOCK SET ANULADO = 1 WHERE TC = 'TK' AND IDCOMPROBANTE = '000100000002B'"},
         "3", "6", "0"},
        {"borrado",
         {Movimiento("PE", "000100000003X", 1, "BAR007", "UN", "-1", "L2026-01", "UN", "-1"),
          "DELETE FROM V_MV_STOCK WHERE TC = 'PE' AND IDCOMPROBANTE = '000100000003X'"},
         "3", "6", "0"},
        {"devolucion", {Movimiento("NC", "000100000004B", 1, "BAR007", "UN", "1", "L2025-11", "UN", "1")}, "4", "6", "1"},
        {"dos lotes",
         {Movimiento("TK", "000100000005B", 1, "BAR007", "UN", "-3", "L2025-11", "UN", "-3"),
          Movimiento("TK", "000100000005B", 2, "BAR007", "UN", "-2", "L2026-01", "UN", "-2")},
         "0", "4", "-5"},
        {"conversion",   // the pro-forma's rows go, the fiscal voucher's come
         {Movimiento("FP", "000100000006X", 1, "BAR007", "UN", "-1", "L2025-11", "UN", "-1"),
          "DELETE FROM V_MV_STOCK WHERE TC = 'FP' AND IDCOMPROBANTE = '000100000006X'",
          Movimiento("FC", "000100000006B", 1, "BAR007", "UN", "-1", "L2025-11", "UN", "-1")},
         "2", "6", "-1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(cn, "DELETE FROM V_MV_STOCK");
        Ejecuta(cn, "UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 3 WHERE IDARTICULO = 'BAR007' AND IdDeposito = '   1' AND NroLote = 'L2025-11'");
        Ejecuta(cn, "UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 6 WHERE IDARTICULO = 'BAR007' AND IdDeposito = '   1' AND NroLote = 'L2026-01'");
        Ejecuta(cn, "DELETE FROM STK_SALDOS_UNIDADES");
        Ejecuta(cn, "DELETE FROM STK_STOCK_UDKG");
        ASSERT_TRUE(cn.BeginTrans().ok());
        for (const QString& s : c.sentencias)
            Ejecuta(cn, s);
        ASSERT_TRUE(cn.CommitTrans().ok());
        EXPECT_EQ(Lote("L2025-11"), c.l1);
        EXPECT_EQ(Lote("L2026-01"), c.l2);
        EXPECT_EQ(Unidad("BAR007", "UN"), c.un);
        EXPECT_EQ(EnUnidades("BAR007"), c.un);
        // One balance row per lot, whatever moved.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND IdDeposito = '   1'"), "2");
    }
}

// A movement in another unit counts in the stock unit it carries; a lot the
// deposit never held gets its row; a rolled-back movement leaves nothing.
TEST_P(SaldosStock, UnidadDeStockLoteNuevoYVueltaAtras)
{
    // Water bought by the box of 12: one box in is 12 units.
    Ejecuta(cn, Movimiento("RM", "000100000001X", 1, "BAR002", "CJ", "1", {}, "UN", "12"));
    EXPECT_EQ(Unidad("BAR002", "UN"), "12");
    EXPECT_EQ(Unidad("BAR002", "CJ"), "<null>");
    EXPECT_EQ(EnUnidades("BAR002"), "12");
    Ejecuta(cn, Movimiento("RM", "000100000002X", 1, "BAR007", "UN", "4", "L2027-01", "UN", "4"));
    EXPECT_EQ(Lote("L2027-01"), "4");
    ASSERT_TRUE(cn.BeginTrans().ok());
    Ejecuta(cn, Movimiento("TK", "000100000003B", 1, "BAR007", "UN", "-4", "L2027-01", "UN", "-4"));
    EXPECT_EQ(Lote("L2027-01"), "0");
    ASSERT_TRUE(cn.RollbackTrans().ok());
    EXPECT_EQ(Lote("L2027-01"), "4");
    // The demo's 9 bottles in the deposit, and the 4 bought.
    EXPECT_EQ(Unidad("BAR007", "UN"), "13");
    EXPECT_EQ(EnUnidades("BAR007"), "13");
}

// One statement moves several rows of several articles, lots and units at
// once, some in force and some not, as a close putting its rows in force
// does: each balance moves by exactly the rows in force that leave or
// enter, and a statement whose rows move nothing leaves every balance as
// it was.
TEST_P(SaldosStock, UnaSentenciaDeVariasFilasMueveCadaSaldoUnaVez)
{
    const auto sinVigor = [](QString fila) { return fila.replace(QStringLiteral(", 0)"), QStringLiteral(", 1)")); };
    for (const QString& fila :
         {sinVigor(Movimiento("TK", "000100000001B", 1, "BAR007", "UN", "-1", "L2025-11", "UN", "-1")),
          sinVigor(Movimiento("TK", "000100000001B", 2, "BAR001", "UN", "-3")),
          sinVigor(Movimiento("TK", "000100000001B", 3, "BAR007", "UN", "-2", "L2026-01", "UN", "-2")),
          sinVigor(Movimiento("TK", "000100000001B", 4, "BAR002", "CJ", "-1", {}, "UN", "-12")),
          sinVigor(Movimiento("TK", "000100000002B", 1, "BAR001", "UN", "-5"))})
        Ejecuta(cn, fila);
    struct Paso {
        const char* nombre;
        const char* sentencia;
        QString l1, l2, vino, cafe, agua;  // the wine's lots and unit balance, coffee's, water's in units
    };
    const Paso pasos[] = {
        {"nada en vigor", "UPDATE V_MV_STOCK SET SECUENCIA = SECUENCIA + 10 WHERE TC = 'TK'", "3", "6", "9", "<null>",
         "<null>"},
        {"puesta en vigor",
         "UPDATE V_MV_STOCK SET ANULADO = 0 WHERE TC = 'TK' AND IDCOMPROBANTE = '000100000001B' AND ANULADO = 1", "2", "4",
         "6", "-3", "-12"},
        {"cambio de lote",
         "UPDATE V_MV_STOCK SET NroLote = 'L2026-01' WHERE IDCOMPROBANTE = '000100000001B' AND NroLote = 'L2025-11'", "3",
         "3", "6", "-3", "-12"},
        {"uno anulado y otro en vigor", "UPDATE V_MV_STOCK SET ANULADO = 1 - ANULADO WHERE TC = 'TK'", "3", "6", "9", "-5",
         "0"},
        {"borrado", "DELETE FROM V_MV_STOCK WHERE TC = 'TK'", "3", "6", "9", "0", "0"},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        Ejecuta(cn, QString::fromUtf8(p.sentencia));
        EXPECT_EQ(Lote("L2025-11"), p.l1);
        EXPECT_EQ(Lote("L2026-01"), p.l2);
        EXPECT_EQ(Unidad("BAR007", "UN"), p.vino);
        EXPECT_EQ(EnUnidades("BAR007"), p.vino);
        EXPECT_EQ(Unidad("BAR001", "UN"), p.cafe);
        EXPECT_EQ(EnUnidades("BAR001"), p.cafe);
        EXPECT_EQ(Unidad("BAR002", "UN"), p.agua);
        EXPECT_EQ(EnUnidades("BAR002"), p.agua);
    }
}

// A statement moves each balance by the net of its rows: a change that
// moves no quantity, unit, lot or deposit of a row in force, or changes
// that make up for one another within a balance, leave that balance as it
// was (on the server, not even written again), while the balances they do
// move follow.
TEST_P(SaldosStock, LoQueNoMueveUnSaldoLoDejaComoEstaba)
{
    Ejecuta(cn, Movimiento("TK", "000100000001B", 1, "BAR007", "UN", "-1", "L2025-11", "UN", "-1"));
    Ejecuta(cn, Movimiento("TK", "000100000001B", 2, "BAR007", "UN", "-2", "L2026-01", "UN", "-2"));
    // The row version of each balance, where the engine keeps one: as the
    // server writes it (a transaction number past a million is not a
    // number Valor tells apart from its neighbours).
    const bool servidor = GetParam() == "postgres";
    const auto version = [&](const QString& tabla, const QString& donde) {
        if (!servidor)
            return QString();
        adodb::Recordset rs;
        const QString sql = QStringLiteral("SELECT CAST(xmin AS VARCHAR(20)) FROM %1 WHERE IDARTICULO = 'BAR007' AND %2")
                                .arg(tabla, donde);
        const adodb::Status st = rs.Open(sql, &cn);
        EXPECT_TRUE(st.ok()) << st.Description.toStdString() << "\n" << sql.toStdString();
        return st.ok() && !rs.EOF() ? rs.Value(0L).toString() : QStringLiteral("<null>");
    };
    const auto versiones = [&] {
        return QStringList{version(QStringLiteral("STK_SALDOS_UNIDADES"), QStringLiteral("EQUIVALENCIA = 'UN'")),
                           version(QStringLiteral("STK_STOCK_UDKG"), QStringLiteral("IDDEPOSITO = '   1'")),
                           version(QStringLiteral("STK_SERIES_Y_LOTES"), QStringLiteral("NroLote = 'L2025-11'")),
                           version(QStringLiteral("STK_SERIES_Y_LOTES"), QStringLiteral("NroLote = 'L2026-01'"))};
    };
    struct Paso {
        const char* nombre;
        const char* sentencia;
        QString l1, l2, vino;
        bool saldoIgual, lotesIguales;  // the wine's unit balances, its lots' balances not written again
    };
    const Paso pasos[] = {
        {"descripcion", "UPDATE V_MV_STOCK SET DESCRIPCION = 'vino' WHERE TC = 'TK'", "2", "4", "6", true, true},
        {"cantidades que se compensan",
         "UPDATE V_MV_STOCK SET CANTIDAD = CASE WHEN SECUENCIA = 1 THEN -2 ELSE -1 END, CantidadUD = CASE WHEN "
         "SECUENCIA = 1 THEN -2 ELSE -1 END WHERE TC = 'TK'",
         "1", "5", "6", true, false},
        {"otro lote, la misma cantidad",
         "UPDATE V_MV_STOCK SET NroLote = 'L2025-11' WHERE TC = 'TK' AND SECUENCIA = 2", "0", "6", "6", true, false},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        const QStringList antes = versiones();
        Ejecuta(cn, QString::fromUtf8(p.sentencia));
        const QStringList despues = versiones();
        EXPECT_EQ(Lote("L2025-11"), p.l1);
        EXPECT_EQ(Lote("L2026-01"), p.l2);
        EXPECT_EQ(Unidad("BAR007", "UN"), p.vino);
        EXPECT_EQ(EnUnidades("BAR007"), p.vino);
        EXPECT_EQ(despues.mid(0, 2) == antes.mid(0, 2), p.saldoIgual || !servidor);
        EXPECT_EQ(despues.mid(2) == antes.mid(2), p.lotesIguales || !servidor);
    }
}

// Two stations sell the last bottle of a lot at the same moment: both sales
// count, neither is lost.
TEST_P(SaldosStock, DosEstacionesVendenLaUltimaUnidad)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    Ejecuta(cn, "UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 1 WHERE IDARTICULO = 'BAR007' AND IdDeposito = '   1' AND NroLote = 'L2025-11'");
    Ejecuta(cn, Movimiento("RM", "000100000009X", 1, "BAR007", "UN", "1", "L2025-11", "UN", "1"));
    adodb::Connection a, b;
    ASSERT_TRUE(a.Open(texto).ok());
    ASSERT_TRUE(b.Open(texto).ok());
    const auto vende = [&](adodb::Connection& c, const char* id) {
        ASSERT_TRUE(c.BeginTrans().ok());
        Ejecuta(c, Movimiento("TK", QString::fromLatin1(id), 1, "BAR007", "UN", "-1", "L2025-11", "UN", "-1"));
        ASSERT_TRUE(c.CommitTrans().ok());
    };
    for (int vez = 0; vez < 5; ++vez)
        testsupport::AlMismoTiempo([&] { vende(a, vez % 2 ? "000100000011B" : "000100000021B"); },
                                   [&] { vende(b, vez % 2 ? "000100000012B" : "000100000022B"); });
    EXPECT_EQ(Lote("L2025-11"), "-8");
    EXPECT_EQ(Unidad("BAR007", "UN"), "0");
    EXPECT_EQ(EnUnidades("BAR007"), "0");
    // The first sale of an article whose balance row does not exist yet,
    // at once on both: one creates the row, the other waits and adds to it.
    ASSERT_EQ(Unidad("BAR003", "UN"), "<null>");
    const auto primera = [&](adodb::Connection& c, const char* id) {
        ASSERT_TRUE(c.BeginTrans().ok());
        Ejecuta(c, Movimiento("TK", QString::fromLatin1(id), 1, "BAR003", "UN", "-1", {}, "UN", "-1"));
        ASSERT_TRUE(c.CommitTrans().ok());
    };
    testsupport::AlMismoTiempo([&] { primera(a, "000100000031B"); }, [&] { primera(b, "000100000032B"); });
    EXPECT_EQ(Unidad("BAR003", "UN"), "-2");
    a.Close();
    b.Close();
}

// A database made before its balances were kept: the upgrade adds the
// movements in force stored so far to the balances it holds, once, and
// keeps them from then on.
TEST_P(SaldosStock, LaActualizacionSumaLosMovimientosGuardados)
{
    // The database as the version before: no keeping, movements stored
    // (every trigger the keeping is made of, its parts under a condition
    // included).
    for (const char* sufijo : {"_ins", "_upd", "_del", "_upd_antes", "_del_antes"})
        for (const char* tramo : {"", "_2", "_3", "_4"}) {
            const QString nombre = QStringLiteral("TR_V_MV_STOCK_SALDOS") + QLatin1String(sufijo) + QLatin1String(tramo);
            testsupport::NativeExec(texto, GetParam() == "postgres"
                                               ? QStringLiteral("DROP TRIGGER IF EXISTS %1 ON v_mv_stock").arg(nombre.toLower())
                                               : QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(nombre));
        }
    Ejecuta(cn, "UPDATE SCHEMA_VERSION SET Version = 6");
    Ejecuta(cn, Movimiento("TK", "000100000001B", 1, "BAR007", "UN", "-2", "L2025-11", "UN", "-2"));
    Ejecuta(cn, Movimiento("TK", "000100000002B", 1, "BAR007", "UN", "-1", "L2026-01", "UN", "-1"));
    Ejecuta(cn, Movimiento("TK", "000100000003B", 1, "BAR007", "UN", "-1", "L2025-11", "UN", "-1"));
    Ejecuta(cn, "UPDATE V_MV_STOCK SET ANULADO = 1 WHERE IDCOMPROBANTE = '000100000003B'");
    Ejecuta(cn, Movimiento("RM", "000100000004X", 1, "BAR002", "CJ", "2", {}, "UN", "24"));
    EXPECT_EQ(Lote("L2025-11"), "3");

    ASSERT_TRUE(schema::Actualizar(cn).ok());
    EXPECT_EQ(schema::VersionDe(cn), schema::Definicion::Incorporada().Version());
    EXPECT_EQ(Lote("L2025-11"), "1");
    EXPECT_EQ(Lote("L2026-01"), "5");
    EXPECT_EQ(Unidad("BAR007", "UN"), "6");
    EXPECT_EQ(Unidad("BAR002", "UN"), "24");
    EXPECT_EQ(EnUnidades("BAR007"), "6");
    EXPECT_EQ(EnUnidades("BAR002"), "24");
    // The balances equal the opening stock plus the movements in force.
    EXPECT_EQ(Valor("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE IDARTICULO = 'BAR007' AND (ANULADO IS NULL OR ANULADO = 0)"), "-3");

    // Once: a second upgrade adds nothing; the keeping runs from now on.
    ASSERT_TRUE(schema::Actualizar(cn).ok());
    EXPECT_EQ(Lote("L2025-11"), "1");
    Ejecuta(cn, Movimiento("TK", "000100000005B", 1, "BAR007", "UN", "-1", "L2025-11", "UN", "-1"));
    EXPECT_EQ(Lote("L2025-11"), "0");
    EXPECT_EQ(Unidad("BAR007", "UN"), "5");
    EXPECT_EQ(EnUnidades("BAR007"), "5");
}

// A database of the version before the balances in the stock unit were
// kept: its article and lot balances already follow the movements, its
// balances in units hold what they held. The upgrade adds the movements in
// force to those, once, and they follow the movements from then on.
TEST_P(SaldosStock, LaVersionAnteriorSumaLosMovimientosAlStockEnUnidades)
{
    Ejecuta(cn, Movimiento("TK", "000100000001B", 1, "BAR007", "UN", "-2", "L2025-11", "UN", "-2"));
    Ejecuta(cn, Movimiento("RM", "000100000002X", 1, "BAR002", "CJ", "1", {}, "UN", "12"));
    Ejecuta(cn, Movimiento("TK", "000100000003B", 1, "BAR002", "UN", "-1", {}, "UN", "-1"));
    Ejecuta(cn, "UPDATE V_MV_STOCK SET ANULADO = 1 WHERE IDCOMPROBANTE = '000100000003B'");
    // As the previous version left them: nothing in units but the demo's opening stock.
    Ejecuta(cn, "DELETE FROM STK_STOCK_UDKG WHERE IDARTICULO = 'BAR002'");
    Ejecuta(cn, "UPDATE STK_STOCK_UDKG SET CantidadUd = 9 WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   1'");
    Ejecuta(cn, "UPDATE SCHEMA_VERSION SET Version = 8");
    ASSERT_TRUE(schema::Actualizar(cn).ok());
    EXPECT_EQ(schema::VersionDe(cn), schema::Definicion::Incorporada().Version());
    EXPECT_EQ(EnUnidades("BAR007"), "7");
    EXPECT_EQ(EnUnidades("BAR002"), "12");
    EXPECT_EQ(Unidad("BAR007", "UN"), "7");
    ASSERT_TRUE(schema::Actualizar(cn).ok());
    EXPECT_EQ(EnUnidades("BAR007"), "7");
    Ejecuta(cn, Movimiento("TK", "000100000004B", 1, "BAR002", "UN", "-2", {}, "UN", "-2"));
    EXPECT_EQ(EnUnidades("BAR002"), "10");
}

// Two stations write vouchers of the same articles in opposite orders, each
// as a close writes them (its rows first, not yet in force, then put in
// force by one statement near its commit), at once, over and over: every
// transaction commits, none waits on the other crosswise, and the balances
// hold every sale. The order itself is then checked apart from chance:
// while another session holds the balance of the first article in the
// shared order, a voucher written in the reverse order waits for it before
// it locks the balance of any other article.
TEST_P(SaldosStock, DosEstacionesMuevenLosMismosArticulosEnOrdenInverso)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two stations are exercised on the shared server";
    adodb::Connection a, b;
    ASSERT_TRUE(a.Open(texto).ok());
    ASSERT_TRUE(b.Open(texto).ok());
    const QStringList articulos{"BAR001", "BAR002", "BAR003", "BAR007"};
    constexpr int kVueltas = 8;
    QStringList fallas;
    std::mutex m;
    const auto vende = [&](adodb::Connection& c, int estacion, int vuelta, bool inverso) {
        const QString id = QStringLiteral("0001%1%2B").arg(estacion).arg(vuelta, 7, 10, QLatin1Char('0'));
        QStringList s;
        for (int k = 0; k < articulos.size(); ++k) {
            const QString& art = articulos[inverso ? articulos.size() - 1 - k : k];
            QString fila = Movimiento("TK", id, k + 1, art, "UN", "-1", art == "BAR007" ? "L2026-01" : QString(), "UN", "-1");
            fila.replace(QStringLiteral(", 0)"), QStringLiteral(", 1)"));  // not yet in force
            s << fila;
        }
        s << QStringLiteral("UPDATE V_MV_STOCK SET ANULADO = 0 WHERE TC = 'TK' AND IDCOMPROBANTE = '%1'").arg(id);
        adodb::Status st = c.BeginTrans();
        for (const QString& sql : s)
            if (st.ok())
                st = c.Execute(sql, nullptr, adodb::adExecuteNoRecords);
        if (st.ok())
            st = c.CommitTrans();
        if (!st.ok()) {
            std::lock_guard<std::mutex> g(m);
            fallas << st.Description;
            c.RollbackTrans();
        }
    };
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta)
        testsupport::AlMismoTiempo([&] { vende(a, 1, vuelta, false); }, [&] { vende(b, 2, vuelta, true); });
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();

    adodb::Connection retiene;
    ASSERT_TRUE(retiene.Open(texto).ok());
    ASSERT_TRUE(retiene.BeginTrans().ok());
    ASSERT_TRUE(retiene.Execute("UPDATE STK_SALDOS_UNIDADES SET STOCK = STOCK WHERE IDARTICULO = 'BAR001'").ok());
    adodb::Recordset pid;
    ASSERT_TRUE(pid.Open("SELECT pg_backend_pid()", &b).ok());
    const QString deB = pid.Value(0L).toString();
    pid.Close();
    std::thread inversa([&] { vende(b, 2, kVueltas, true); });
    // B waits on a lock (BAR001's balance, if it keeps the order); the other
    // articles' balances are free meanwhile.
    EXPECT_TRUE(testsupport::SesionEsperaUnBloqueo(texto, deB));
    for (const char* tabla : {"STK_SALDOS_UNIDADES", "STK_STOCK_UDKG"})
        EXPECT_TRUE(testsupport::FilasLibres(texto, QLatin1String(tabla), "IDARTICULO IN ('BAR002', 'BAR003', 'BAR007')"))
            << tabla;
    ASSERT_TRUE(retiene.RollbackTrans().ok());
    inversa.join();
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();

    EXPECT_EQ(Unidad("BAR001", "UN"), QString::number(-2 * kVueltas - 1));
    EXPECT_EQ(Unidad("BAR003", "UN"), QString::number(-2 * kVueltas - 1));
    EXPECT_EQ(Unidad("BAR007", "UN"), QString::number(9 - 2 * kVueltas - 1));
    EXPECT_EQ(EnUnidades("BAR002"), QString::number(-2 * kVueltas - 1));
    EXPECT_EQ(Lote("L2026-01"), QString::number(6 - 2 * kVueltas - 1));
    a.Close();
    b.Close();
}

// The demo's lot-controlled articles hold in each deposit what their lots
// hold, in their unit and in the stock unit.
TEST_P(SaldosStock, ElDemoTieneLosSaldosDeSusLotes)
{
    const QString lotes = QStringLiteral(
        "SELECT l.IDARTICULO, l.IdDeposito, SUM(l.CANTIDAD) FROM STK_SERIES_Y_LOTES l WHERE ISNULL(l.IdPosicion, '') = '' "
        "GROUP BY l.IDARTICULO, l.IdDeposito ORDER BY l.IDARTICULO, l.IdDeposito");
    adodb::Recordset rs;
    ASSERT_TRUE(rs.Open(lotes, &cn).ok());
    int vistos = 0;
    for (; !rs.EOF(); rs.MoveNext(), ++vistos) {
        const QString art = rs.Value(0L).toString().trimmed(), dep = rs.Value(1L).toString();
        const QString suma = QString::number(rs.Value(2L).toDouble());
        SCOPED_TRACE(art.toStdString() + " " + dep.toStdString());
        EXPECT_EQ(Valor(QStringLiteral("SELECT SUM(STOCK) FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = '%1' AND "
                                       "IDDEPOSITO = '%2' AND EQUIVALENCIA = (SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE "
                                       "IDARTICULO = '%1')")
                            .arg(art, dep)),
                  suma);
        EXPECT_EQ(Valor(QStringLiteral("SELECT SUM(CantidadUd) FROM STK_STOCK_UDKG WHERE IDARTICULO = '%1' AND "
                                       "IDDEPOSITO = '%2'")
                            .arg(art, dep)),
                  suma);
    }
    EXPECT_GE(vistos, 3);
}

INSTANTIATE_TEST_SUITE_P(Motores, SaldosStock, ::testing::ValuesIn(testsupport::Engines()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
