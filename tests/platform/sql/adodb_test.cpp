// The ADO-like layer on every engine: the suite's T-SQL texts run on a real
// SQLite file and on the real PostgreSQL server, asserting rows.
#include "platform/sql/adodb.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/execoptions.h"
#include "platform/sql/reconexion.h"
#include "support/relevo.h"
#include "support/testdb.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>


#include <atomic>
#include <functional>
#include <thread>

using namespace adodb;

namespace {

// SetUp sends this as one text, so the column types, named constraints, bracketed names and ON
// [PRIMARY] clauses all have to get through the layer on both engines. GO parts the tables from
// the view, which reads V_MV_CPTE and so has to come after it. Tests rely on details here: TC is
// CHAR(4) and comes back padded, IMPORTE defaults to 0, and H_RESERVAS starts empty so its first
// identity is 1.
const char* const kSchema = R"SQL(
CREATE TABLE TA_USUARIOS (
    NOMBRE CHAR(20) NOT NULL,
    SISTEMA VARCHAR(10) NULL,
    ESGRUPO BIT NOT NULL DEFAULT 0,
    Administrador SMALLINT NULL,
    IdCaja INT NULL,
    CONSTRAINT PK_TA_USUARIOS PRIMARY KEY CLUSTERED (NOMBRE)
)
CREATE TABLE [dbo].[V_MV_CPTE] (
    [ID] [int] IDENTITY (1, 1) NOT NULL,
    [TC] [char] (4) NOT NULL,
    [IDCOMPROBANTE] [char] (13) NOT NULL,
    [CUENTA] [varchar] (10) NULL,
    [NOMBRE] [nvarchar] (50) NULL,
    [FECHA] [datetime] NULL,
    [IMPORTE] [money] NULL CONSTRAINT DF_IMPORTE DEFAULT (0),
    [ANULADA] [bit] NOT NULL DEFAULT ((0)),
    [FECHA DESDE] [smalldatetime] NULL,
    CONSTRAINT [PK_V_MV_CPTE] PRIMARY KEY NONCLUSTERED ([TC], [IDCOMPROBANTE]) ON [PRIMARY]
) ON [PRIMARY]
CREATE INDEX IX_CUENTA ON V_MV_CPTE (CUENTA)
CREATE TABLE H_RESERVAS (IDRESERVA INT IDENTITY(1,1) PRIMARY KEY, NOMBRE VARCHAR(30) NULL)
CREATE TABLE MA_CUENTAS (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(40) NULL)
GO
CREATE VIEW V_PENDIENTES AS SELECT TOP 100 PERCENT TC, IDCOMPROBANTE, CUENTA FROM dbo.V_MV_CPTE WHERE ANULADA = 0 ORDER BY IDCOMPROBANTE
)SQL";

// Row order matters: the three V_MV_CPTE rows take identities 1, 2 and 3, and the tests pick them
// by those numbers. 'FC' beside 'fc', and account 'C1' beside code 'c1', differ in case on
// purpose, because comparisons must treat them as equal. The third row leaves IMPORTE out and gets
// the default 0, so the amounts add up to 120.5. Changing a row here changes expected values in
// many tests.
const char* const kRows = R"SQL(
INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, Administrador) VALUES ('ana', 'CN000PR', 0, 1)
INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, Administrador) VALUES ('Bruno', 'CN000PR', 0, 0)
INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO) VALUES ('carla', 'cn000pr', 1)
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA, IMPORTE, ANULADA, [FECHA DESDE])
    VALUES ('FC', '0001-00000001', 'C1', N'Juana Pérez', '2024-01-05 10:30:00', 100.5, 0, '2024-01-01 00:00:00')
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA, IMPORTE, ANULADA)
    VALUES ('fc', '0001-00000002', 'C2', 'MARIANA', '2024-01-06 09:00:00', 20, 1)
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA, ANULADA)
    VALUES ('RC', '0001-00000003', NULL, 'Bruno O''Hara', '2024-02-01 00:00:00', 0)
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('c1', 'Caja')
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C2', 'Banco')
)SQL";

// The engine's name becomes the last part of the test's name, so it has to be unique and made of
// letters, digits or underscores, as googletest requires of parameter names.
std::string Name(const testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

// Turns a value into one text form, so that a single expected string serves both engines even
// where they hand back different types for the same column. Tests compare these texts, so a change
// of format here touches the expected rows throughout.
QString cell(const QVariant& v)
{
    // Tested first, because a null would otherwise come out as an empty text and could not be told
    // from a stored ''.
    if (v.isNull())
        return QStringLiteral("<null>");
    // Fractions of a second are dropped, so two times that differ only in milliseconds compare as
    // equal here.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Four decimals are written, then the trailing zeros and a bare point are cut: 120.5 becomes
    // "120.5000" and then "120.5". A difference beyond the fourth decimal does not show.
    if (v.typeId() == QMetaType::Double) {
        QString s = QString::number(v.toDouble(), 'f', 4);
        // The loop asks for a point each time round, which protects the zeros of whole numbers:
        // "100.0000" shrinks to "100.", then to "100", and stops there instead of going on to "1".
        while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
            s.chop(1);
        return s;
    }
    return v.toString();
}

// Runs each test once per engine; GetParam() is the engine's name, "sqlite" or "postgres" where a
// test asks for it. googletest builds a new fixture for each test, so neither the connection nor
// its error list carries over from one test to the next.
class SqlLayer : public testing::TestWithParam<std::string> {
protected:
    // Takes a new database, then the schema, then the rows, in that order because each step needs
    // the one before. An ASSERT that fails here also keeps the test body from running, so no test
    // works on a half-built database.
    void SetUp() override
    {
        text_ = testsupport::FreshDatabase(GetParam());
        ASSERT_TRUE(cn_.Open(text_).ok()) << describe();
        ASSERT_TRUE(cn_.Execute(QString::fromUtf8(kSchema)).ok()) << describe();
        ASSERT_TRUE(cn_.Execute(QString::fromUtf8(kRows)).ok()) << describe();
    }

    // Lists the connection's errors as "description [native number]", one per line, for failure
    // messages. The macros evaluate what is streamed into them only when the check fails, so the
    // list is read after the statement that filled it. A successful statement does not empty the
    // list, so older errors may show up as well.
    std::string describe() const
    {
        std::string s;
        for (long i = 0; i < cn_.errors().Count(); ++i)
            s += cn_.errors().Item(i).Description.toStdString() + " [" +
                 std::to_string(cn_.errors().Item(i).NativeError) + "]\n";
        return s;
    }

    // Rows of a query as text, cells joined by "|".
    QStringList rows(const QString& sql)
    {
        // Opens the query on the fixture's own connection, so it sees that connection's
        // uncommitted changes, its identity and its transaction count. Several tests depend on
        // this when they read @@IDENTITY or look at rows in the middle of a transaction.
        Recordset rs;
        const Status s = rs.Open(sql, &cn_);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one. The failure is recorded and the caller goes on with an empty
        // list.
        EXPECT_TRUE(s.ok()) << sql.toStdString() << "\n" << describe();
        QStringList out;
        // A text that yields no rowset can succeed and leave the recordset closed; walking it
        // would then make no sense, so the list stays empty.
        if (!s.ok() || rs.State() != adStateOpen)
            return out;
        // Rows are kept in the order the engine gives them, so a query whose result has several
        // rows needs an ORDER BY for a stable comparison.
        for (; !rs.EOF(); rs.MoveNext()) {
            QStringList cells;
            for (long i = 0; i < rs.FieldCount(); ++i)
                cells << cell(rs.Value(i));
            out << cells.join(u'|');
        }
        return out;
    }

    // Reads the first row as a number. It returns -1 when there is no row or the query failed, so
    // that a broken query is not taken for a count of 0. The query should give a single column: a
    // joined row such as "2|3" is not a number and reads as 0.
    long count(const QString& sql)
    {
        const QStringList r = rows(sql);
        return r.isEmpty() ? -1 : r.first().toLong();
    }

    // The connection text is kept so that a test can open further connections to the same
    // database, acting as other stations or as the one that ends a session.
    QString text_;
    // The station under test. A recordset declared inside a test goes away before this member
    // does, since the fixture outlives the test body.
    Connection cn_;
};

// A statement and the rows it must give, in order, with cells joined by "|" in the form that
// cell() writes.
struct QueryCase {
    const char* sql;
    QStringList expected;
};


// Each case is a read against the seeded rows, so the order of the cases does not matter and one
// wrong result does not hide the others. The expected rows are what SQL Server's rules give, not
// what either engine would answer to the raw text.
TEST_P(SqlLayer, SuiteQueryShapesGiveTheRows)
{
    // Some results follow from less obvious rules. LEN(TC) is 2 although 'FC' is stored in four
    // characters, because LEN leaves out trailing blanks. SUBSTRING(..., 5, 8) of 0001-00000002
    // takes positions 5 to 12, "-0000000", without the final 2. CUENTA + ' ' + NOMBRE is null for
    // row 3, because a null operand makes the whole concatenation null.
    const std::vector<QueryCase> cases = {
        // Hints, TOP, brackets, owner, alias named NOLOCK.
        {"SELECT TOP 1 IDCOMPROBANTE FROM V_MV_CPTE  with(nolock)  ORDER BY ID DESC", {"0001-00000003"}},
        {"select top 2 IDCOMPROBANTE from dbo.[V_MV_CPTE] WITH (NOLOCK, ROWLOCK) order by [ID]",
         {"0001-00000001", "0001-00000002"}},
        {"select NOLOCK.IDCOMPROBANTE from v_mv_cpte NOLOCK where NOLOCK.TC = 'RC'", {"0001-00000003"}},
        {"SELECT COUNT(*) FROM V_MV_CPTE (NOLOCK) WHERE TC = 'fc  '", {"2"}},
        // Text semantics: case and trailing blanks ignored; fixed width kept.
        {"SELECT TC + '|' FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", {"FC  |"}},
        {"SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE IN ('ANA', 'bruno   ')", {"2"}},
        {"SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE <> 'ANA'", {"2"}},
        {"SELECT COUNT(*) FROM TA_USUARIOS WHERE RTRIM(NOMBRE) IN ('ANA', 'BRUNO') AND ESGRUPO NOT IN (1)", {"2"}},
        {"SELECT TC, COUNT(*) FROM V_MV_CPTE GROUP BY TC ORDER BY 2 DESC", {"FC  |2", "RC  |1"}},
        {"SELECT RTRIM(NOMBRE) FROM TA_USUARIOS ORDER BY NOMBRE", {"ana", "Bruno", "carla"}},
        {"SELECT LTRIM(RTRIM(NOMBRE)) FROM TA_USUARIOS WHERE LTRIM(RTRIM(NOMBRE)) <> 'ANA' ORDER BY LTRIM(RTRIM(NOMBRE)) DESC",
         {"carla", "Bruno"}},
        {"SELECT UPPER(SUBSTRING(NOMBRE, 1, 1)), COUNT(*) FROM V_MV_CPTE GROUP BY UPPER(SUBSTRING(NOMBRE, 1, 1)) ORDER BY 1",
         {"B|1", "J|1", "M|1"}},
        {"SELECT COUNT(*) FROM TA_USUARIOS WHERE SISTEMA = 'CN000PR' AND ESGRUPO = 0", {"2"}},
        {"SELECT COUNT(*) FROM TA_USUARIOS WHERE ESGRUPO = 1", {"1"}},
        {"SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE NOMBRE LIKE '%ana%' ORDER BY ID",
         {"0001-00000001", "0001-00000002"}},
        {"SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC LIKE 'F_' AND NOMBRE NOT LIKE 'm%'", {"0001-00000001"}},
        {"SELECT COUNT(*) FROM V_MV_CPTE WHERE NOMBRE LIKE '[jm]%'", {"2"}},
        {"SELECT NOMBRE FROM V_MV_CPTE WHERE NOMBRE = N'JUANA PÉREZ'", {"Juana Pérez"}},
        {"SELECT NOMBRE FROM V_MV_CPTE WHERE NOMBRE = 'Bruno O''Hara'", {"Bruno O'Hara"}},
        // Functions.
        {"SELECT ISNULL(CUENTA, 'none'), isnull(IMPORTE,0) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000003'",
         {"none|0"}},
        {"SELECT LEN(TC), LEN(IDCOMPROBANTE) FROM V_MV_CPTE WHERE ID = 1", {"2|13"}},
        {"SELECT SUBSTRING(IDCOMPROBANTE,1,4), SUBSTRING(IDCOMPROBANTE, 5, 8) FROM V_MV_CPTE WHERE ID = 2",
         {"0001|-0000000"}},
        {"SELECT CHARINDEX('-', IDCOMPROBANTE), CHARINDEX('J', NOMBRE), CHARINDEX('x', NOMBRE) FROM V_MV_CPTE WHERE ID = 1",
         {"5|1|0"}},
        {"SELECT CHARINDEX('a', 'xxa'), CHARINDEX('xa', 'a'), 'z' FROM V_MV_CPTE WHERE ID = 1 AND TC = 'FC'", {"3|0|z"}},
        {"SELECT CONVERT(NVARCHAR, FECHA, 103) FROM V_MV_CPTE WHERE ID = 1", {"05/01/2024"}},
        {"SELECT CONVERT(INT, ANULADA) + 1, CONVERT(NVARCHAR, ID) + '-' FROM V_MV_CPTE WHERE ID = 2", {"2|2-"}},
        {"SELECT a.TC + '_' + a.IDCOMPROBANTE + a.CUENTA FROM V_MV_CPTE a WHERE a.ID = 1", {"FC  _0001-00000001C1"}},
        {"SELECT CUENTA + ' ' + NOMBRE AS TARJETA FROM V_MV_CPTE WHERE ID = 3", {"<null>"}},
        {"SELECT IMPORTE + 1 FROM V_MV_CPTE WHERE ID = 1", {"101.5"}},
        {"SELECT 'A' + 'B' + SUBSTRING(IDCOMPROBANTE, 13, 1) FROM V_MV_CPTE WHERE ID = 1", {"AB1"}},
        {"SELECT COUNT(*) FROM V_MV_CPTE WHERE NOMBRE LIKE '%' + 'ANA' + '%'", {"2"}},
        {"SELECT MAX(IMPORTE), SUM(ISNULL(IMPORTE,0)) FROM V_MV_CPTE", {"100.5|120.5"}},
        {"SELECT COUNT(*) FROM V_MV_CPTE WHERE SUBSTRING(IDCOMPROBANTE,1,4) = '0001' AND LEN(LTRIM(RTRIM(CUENTA))) = 2",
         {"2"}},
        {"SELECT YEAR(FECHA), MONTH(FECHA), DAY(FECHA) FROM V_MV_CPTE WHERE ID = 3", {"2024|2|1"}},
        {"SELECT LEFT(IDCOMPROBANTE, 4), RIGHT(IDCOMPROBANTE, 2) FROM V_MV_CPTE WHERE ID = 1", {"0001|01"}},
        {"SELECT DISTINCT TOP 1 TC FROM V_MV_CPTE ORDER BY TC", {"FC  "}},
        {"SELECT TOP (1) IDCOMPROBANTE FROM V_MV_CPTE WHERE IDCOMPROBANTE IN "
         "(SELECT TOP 2 IDCOMPROBANTE FROM V_MV_CPTE ORDER BY ID DESC) ORDER BY ID",
         {"0001-00000002"}},
        // Dates compared with the ISO literal.
        {"Select IDCOMPROBANTE from V_MV_CPTE  with(nolock)  where FECHA >= '2024-01-05 00:00:00' AND FECHA < '2024-01-06 00:00:00'",
         {"0001-00000001"}},
        {"Select COUNT(*) from V_MV_CPTE  with(nolock)  where [FECHA DESDE] <= '2024-01-01 00:00:00'", {"1"}},
        {"SELECT FECHA FROM V_MV_CPTE WHERE ID = 2", {"2024-01-06 09:00:00"}},
        // Views, joins, collations.
        {"SELECT IDCOMPROBANTE FROM V_PENDIENTES", {"0001-00000001", "0001-00000003"}},
        {"select a.IDCOMPROBANTE, b.DESCRIPCION from V_MV_CPTE a inner join ma_cuentas b on "
         "a.cuenta COLLATE Latin1_General_CI_AI  = b.codigo COLLATE Latin1_General_CI_AI order by a.ID",
         {"0001-00000001|Caja", "0001-00000002|Banco"}},
        {"SELECT COUNT(*) FROM V_MV_CPTE a LEFT JOIN MA_CUENTAS b ON a.CUENTA = b.CODIGO WHERE b.CODIGO IS NULL", {"1"}},
        {"SELECT CASE WHEN ANULADA = 1 THEN 'A' ELSE 'V' END FROM V_MV_CPTE ORDER BY ID", {"V", "A", "V"}},
        {"SELECT [Nombre] AS 'Usuario' FROM TA_USUARIOS WHERE Administrador = 1", {"ana                 "}},
        {"SELECT COUNT(*) FROM V_MV_CPTE WHERE EXISTS (SELECT TOP 1 * FROM MA_CUENTAS WHERE CODIGO = V_MV_CPTE.CUENTA)",
         {"2"}},
    };
    // The texts are read as UTF-8 because some hold accented letters, such as the search for
    // N'JUANA PÉREZ' that must find "Juana Pérez".
    for (const auto& c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)), c.expected) << c.sql;
}

// Checks the affected count and the statement forms that neither engine takes as written, such as
// DELETE without FROM and IF EXISTS. The steps build on each other, so their order matters.
TEST_P(SqlLayer, StatementsChangeRowsAndReportThem)
{
    long affected = -1;
    ASSERT_TRUE(cn_.Execute(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'FC'"), &affected).ok()) << describe();
    // Two rows, because 'FC' matches the stored 'fc' as well. This includes the row that was
    // already cancelled: a row counts when it is matched, even if its value stays the same.
    EXPECT_EQ(affected, 2);
    ASSERT_TRUE(cn_.Execute(QStringLiteral("DELETE V_MV_CPTE WHERE TC = 'fc' AND IDCOMPROBANTE = '0001-00000002'"), &affected).ok());
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), 2);
    // IF EXISTS (...) statement, in the shape the voucher code sends it.
    const QString ifExists = QStringLiteral(
        "if exists(select * from v_mv_cpte  with(nolock)  where TC='RC' and IDCOMPROBANTE='0001-00000003' and cuenta is null) "
        "  UPDATE v_mv_cpte set CUENTA='C9' where TC='RC' and IDCOMPROBANTE='0001-00000003'");
    // Voucher RC still has a null CUENTA, so the condition holds and the UPDATE writes 'C9'. That
    // same write makes the condition false for the second run of the very same text below.
    ASSERT_TRUE(cn_.Execute(ifExists).ok()) << describe();
    EXPECT_EQ(rows(QStringLiteral("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'RC'")), QStringList{"C9"});
    ASSERT_TRUE(cn_.Execute(ifExists).ok());  // condition false now: nothing runs
    // C3 is not there yet, so the INSERT runs and the ELSE branch must not: had the DELETE run
    // too, the table would be empty instead of holding the two seeded codes plus C3.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM MA_CUENTAS WHERE CODIGO = 'C3') "
                                           "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('C3') ELSE DELETE MA_CUENTAS"))
                    .ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), 3);
}

// Covers the values a caller reads back through @@ names: the last identity, which belongs to the
// connection whatever table it came from, and the count of nested transactions.
TEST_P(SqlLayer, IdentityAndTransactionCountAnswer)
{
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO H_RESERVAS (NOMBRE) VALUES ('uno')")).ok()) << describe();
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO H_RESERVAS (NOMBRE) VALUES ('dos')")).ok());
    EXPECT_EQ(rows(QStringLiteral("SELECT @@IDENTITY")), QStringList{"2"});
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('NC', '0001-00000009')")).ok());
    // The identity now comes from the other table. V_MV_CPTE was seeded with three rows, so its
    // next number is 4, which has nothing to do with the 2 that H_RESERVAS gave before.
    EXPECT_EQ(rows(QStringLiteral("SELECT @@identity as idreserva")), QStringList{"4"});
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM V_MV_CPTE WHERE TC = 'NC'")), QStringList{"4"});

    EXPECT_EQ(rows(QStringLiteral("SELECT @@TRANCOUNT")), QStringList{"0"});
    // Transactions nest by counting. Two BEGINs raise the level to 2, the first COMMIT only lowers
    // it to 1, and the work is really committed when the second one brings it to 0. Neither engine
    // nests BEGIN in this way, so the layer has to keep the count.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANS")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    EXPECT_EQ(rows(QStringLiteral("SELECT @@TRANCOUNT")), QStringList{"2"});
    ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
    EXPECT_EQ(cn_.TransactionLevel(), 1);
    // The IF covers a single statement without BEGIN and END. The count is 1 at this point, so the
    // COMMIT runs and closes the outer transaction.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("IF @@TRANCOUNT > 0 COMMIT TRANSACTION")).ok()) << describe();
    EXPECT_EQ(cn_.TransactionLevel(), 0);
    // With the count at 0 there is nothing to commit, and the statement has to fail with the
    // number SQL Server gives in that case, 3902.
    const Status s = cn_.Execute(QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(cn_.errors().Item(0).NativeError, 3902);
}

// A trigger sees each change of a row once, as SQL Server fires it: an
// insert as one row coming in (whatever the engine does to fill the row's
// identity and its fixed widths), an update as the row going out and coming
// back, a delete as the row going out.
TEST_P(SqlLayer, ATriggerSeesEachRowChangeOnce)
{
    // A plain log table. The trigger fills it from the rows of deleted and inserted, so the number
    // of its rows shows how often the trigger saw each change.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE CAMBIOS (IDCOMPROBANTE CHAR(13) NULL, QUE VARCHAR(3) NULL, ID INT NULL)"))
                    .ok())
        << describe();
    // Both INSERTs run for each kind of change, and the empty one adds nothing: on an insert,
    // deleted has no rows, so just 'in' lines appear. ID is logged too, which shows that the
    // identity is already filled when the trigger reads the row.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TRIGGER TR_CAMBIOS ON V_MV_CPTE AFTER INSERT, UPDATE, DELETE AS BEGIN "
                                           "INSERT INTO CAMBIOS (IDCOMPROBANTE, QUE, ID) SELECT IDCOMPROBANTE, 'out', ID FROM deleted "
                                           "INSERT INTO CAMBIOS (IDCOMPROBANTE, QUE, ID) SELECT IDCOMPROBANTE, 'in', ID FROM inserted END"))
                    .ok())
        << describe();
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IMPORTE) VALUES ('B', '0001-00000010', 5)")).ok())
        << describe();
    // Two rows in one statement must log two lines, one for each row, neither doubled nor left
    // out.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IMPORTE) "
                                           "SELECT 'C', '0001-00000011', 6 UNION ALL SELECT 'C', '0001-00000012', 7"))
                    .ok())
        << describe();
    EXPECT_EQ(rows(QStringLiteral("SELECT QUE, IDCOMPROBANTE FROM CAMBIOS ORDER BY IDCOMPROBANTE, QUE")),
              (QStringList{"in|0001-00000010", "in|0001-00000011", "in|0001-00000012"}));
    // The rows as stored: identity filled, fixed width kept.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, TC FROM V_MV_CPTE WHERE IDCOMPROBANTE >= '0001-00000010' ORDER BY ID")),
              (QStringList{"4|B   ", "5|C   ", "6|C   "}));
    // The log is emptied so that what follows shows just the update and the delete, without the
    // 'in' lines of the inserts.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("DELETE FROM CAMBIOS")).ok());
    // Changes two columns, one of them part of the primary key, in a single statement. The trigger
    // must still log one 'out' and one 'in' for the row, both with identity 5; a line for each
    // changed column would be wrong.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("UPDATE V_MV_CPTE SET IMPORTE = 8, TC = 'DDDD' WHERE IDCOMPROBANTE = '0001-00000011'")).ok())
        << describe();
    ASSERT_TRUE(cn_.Execute(QStringLiteral("DELETE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000012'")).ok()) << describe();
    EXPECT_EQ(rows(QStringLiteral("SELECT QUE, IDCOMPROBANTE, ID FROM CAMBIOS ORDER BY IDCOMPROBANTE, QUE")),
              (QStringList{"in|0001-00000011|5", "out|0001-00000011|5", "out|0001-00000012|6"}));
}

// A trigger's IF EXISTS on the rows coming in or going out runs the
// statements it covers only when such a row is there (each of them also
// choosing its rows by the same condition, as the engines that see rows one
// by one ask it of each row), and every statement runs in its order.
TEST_P(SqlLayer, ATriggersConditionRunsItsStatementsOnlyWhenItHolds)
{
    // The log's QUE column doubles as a progress mark: later statements of the trigger rewrite it,
    // so its final value tells which of them ran and in what order.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE CAMBIOS (IDCOMPROBANTE CHAR(13) NULL, QUE VARCHAR(3) NULL, ID INT NULL)"))
                    .ok())
        << describe();
    // A row with IMPORTE 6 shows the whole path. It is logged as 'in', the first block adds 'big'
    // and turns it into 'b2', the next statement makes that 'b3', and the second IF finds the 'b3'
    // and adds 'b4'. If a statement ran out of its place, the marks would stop at an earlier value
    // or 'b4' would be absent.
    ASSERT_TRUE(cn_.Execute(QStringLiteral(
                                "CREATE TRIGGER TR_SI ON V_MV_CPTE AFTER INSERT, UPDATE, DELETE AS BEGIN "
                                "INSERT INTO CAMBIOS (IDCOMPROBANTE, QUE, ID) SELECT IDCOMPROBANTE, 'in', ID FROM inserted "
                                "IF EXISTS (SELECT 1 FROM inserted i WHERE i.IMPORTE > 5) BEGIN "
                                "INSERT INTO CAMBIOS (IDCOMPROBANTE, QUE, ID) SELECT IDCOMPROBANTE, 'big', ID FROM inserted WHERE IMPORTE > 5 "
                                "UPDATE CAMBIOS SET QUE = 'b2' WHERE QUE = 'big' AND IDCOMPROBANTE IN (SELECT IDCOMPROBANTE FROM inserted) "
                                "END "
                                "UPDATE CAMBIOS SET QUE = 'b3' WHERE QUE = 'b2' AND IDCOMPROBANTE IN (SELECT IDCOMPROBANTE FROM inserted) "
                                // Asked where it stands: it reads what the statements before it wrote.
                                "IF EXISTS (SELECT 1 FROM inserted i WHERE i.IDCOMPROBANTE IN (SELECT IDCOMPROBANTE FROM CAMBIOS WHERE QUE = 'b3')) "
                                "INSERT INTO CAMBIOS (IDCOMPROBANTE, QUE, ID) SELECT IDCOMPROBANTE, 'b4', ID FROM inserted WHERE IMPORTE > 5 "
                                "IF EXISTS (SELECT 1 FROM deleted d WHERE d.IMPORTE > 5) "
                                "INSERT INTO CAMBIOS (IDCOMPROBANTE, QUE, ID) SELECT IDCOMPROBANTE, 'out', ID FROM deleted WHERE IMPORTE > 5 "
                                "END"))
                    .ok())
        << describe();
    // Reads the log and then empties it, so each check sees just the lines of the statement before
    // it. It has to be called once after each change, or the next check would find leftover lines.
    const auto cambios = [&] {
        const QStringList r = rows(QStringLiteral("SELECT IDCOMPROBANTE, QUE FROM CAMBIOS ORDER BY IDCOMPROBANTE, QUE"));
        EXPECT_TRUE(cn_.Execute(QStringLiteral("DELETE FROM CAMBIOS")).ok()) << describe();
        return r;
    };
    // An IMPORTE of 5 is not greater than 5, so the guarded statements are skipped and a single
    // 'in' line remains.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IMPORTE) VALUES ('B', '0001-00000010', 5)")).ok())
        << describe();
    EXPECT_EQ(cambios(), (QStringList{"0001-00000010|in"}));
    // One row passes the condition (6) and the other does not (4), both in one statement. The
    // condition holds for the statement as a whole, yet the second row must still get no more than
    // its 'in' line.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IMPORTE) "
                                           "SELECT 'C', '0001-00000011', 6 UNION ALL SELECT 'C', '0001-00000012', 4"))
                    .ok())
        << describe();
    // The block ran before the statement after it (big, b2, then b3).
    EXPECT_EQ(cambios(), (QStringList{"0001-00000011|b3", "0001-00000011|b4", "0001-00000011|in", "0001-00000012|in"}));
    // The amounts go from 6 and 4 to 7 and 5. Voucher 11 is above 5 before and after, so it gets
    // the 'b3' and 'b4' marks and also 'out'. Voucher 12 ends at exactly 5 and started at 4, so it
    // gets 'in' alone.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("UPDATE V_MV_CPTE SET IMPORTE = IMPORTE + 1 WHERE TC = 'C'")).ok()) << describe();
    EXPECT_EQ(cambios(),
              (QStringList{"0001-00000011|b3", "0001-00000011|b4", "0001-00000011|in", "0001-00000011|out", "0001-00000012|in"}));
    // Both deleted rows hold 5 by now, which fails the condition on deleted, and inserted is empty
    // on a delete. Nothing is logged at all.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("DELETE FROM V_MV_CPTE WHERE IDCOMPROBANTE IN ('0001-00000010', '0001-00000012')")).ok())
        << describe();
    EXPECT_EQ(cambios(), QStringList{});
}

// A trigger's statement that reads both the rows going out and those
// coming in moves a balance by their net: rows of one key in one statement
// move it once, an update moves it by the difference (to another key: out
// of one, into the other), and a key whose net is nothing gets no row.
TEST_P(SqlLayer, ATriggersStatementMovesABalanceByTheNetOfItsRows)
{
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE SALDOS (CUENTA VARCHAR(10) NOT NULL PRIMARY KEY, N MONEY NULL)")).ok())
        << describe();
    // Rows going out count as minus their amount and rows coming in as plus, added up per account
    // before the MERGE. HAVING drops an account whose sum is 0, so the MERGE neither updates nor
    // creates a row for it. Cancelled vouchers and those without an account are filtered out on
    // both sides.
    ASSERT_TRUE(cn_.Execute(QStringLiteral(
                                "CREATE TRIGGER TR_NETO ON V_MV_CPTE AFTER INSERT, UPDATE, DELETE AS BEGIN "
                                "IF EXISTS (SELECT 1 FROM deleted m WHERE m.ANULADA = 0 UNION ALL SELECT 1 FROM inserted m WHERE m.ANULADA = 0) "
                                "MERGE SALDOS AS s USING (SELECT c.CUENTA, SUM(c.N) AS N FROM ("
                                "SELECT m.CUENTA, -m.IMPORTE AS N FROM deleted m WHERE m.ANULADA = 0 AND m.CUENTA IS NOT NULL "
                                "UNION ALL SELECT m.CUENTA, m.IMPORTE FROM inserted m WHERE m.ANULADA = 0 AND m.CUENTA IS NOT NULL) AS c "
                                "GROUP BY c.CUENTA HAVING SUM(c.N) <> 0) AS d ON s.CUENTA = d.CUENTA "
                                "WHEN MATCHED THEN UPDATE SET N = ISNULL(s.N, 0) + d.N "
                                "WHEN NOT MATCHED THEN INSERT (CUENTA, N) VALUES (d.CUENTA, d.N); END"))
                    .ok())
        << describe();
    // The balance is cast to INT so that money reads as the same text on both engines; the amounts
    // in the steps are whole numbers, so nothing is lost.
    const auto saldos = [&] { return rows(QStringLiteral("SELECT CUENTA, CAST(N AS INT) FROM SALDOS ORDER BY CUENTA")); };
    // A statement and the complete content of SALDOS after it, not just what the statement
    // changed.
    struct Paso {
        const char* sql;
        QStringList saldos;
    };
    // The steps build on each other. The insert gives C3 6 + 7 = 13, and C4 gets no row because
    // its sum is 0. Adding 1 to both moves C3 by -13 + 15 = 2, to 15. Moving the voucher worth 8
    // to C5 leaves 7 and 8. Cancelling the one worth 7 brings C3 to 0, restoring it with 2 gives
    // 2, and the delete takes both accounts to 0. A row that exists stays, even at 0.
    const Paso pasos[] = {
        {"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, IMPORTE) SELECT 'C', '0001-00000010', 'C3', 6 "
         "UNION ALL SELECT 'C', '0001-00000011', 'C3', 7 UNION ALL SELECT 'C', '0001-00000012', 'C4', 0",
         {"C3|13"}},
        {"UPDATE V_MV_CPTE SET IMPORTE = IMPORTE + 1 WHERE CUENTA = 'C3'", {"C3|15"}},
        {"UPDATE V_MV_CPTE SET CUENTA = 'C5' WHERE IDCOMPROBANTE = '0001-00000011'", {"C3|7", "C5|8"}},
        {"UPDATE V_MV_CPTE SET ANULADA = 1 WHERE IDCOMPROBANTE = '0001-00000010'", {"C3|0", "C5|8"}},
        {"UPDATE V_MV_CPTE SET ANULADA = 0, IMPORTE = 2 WHERE IDCOMPROBANTE = '0001-00000010'", {"C3|2", "C5|8"}},
        {"DELETE FROM V_MV_CPTE WHERE CUENTA IN ('C3', 'C5')", {"C3|0", "C5|0"}},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.sql);
        // ASSERT leaves the whole test at the first step that fails, since the balances expected
        // afterwards assume that it was carried out.
        ASSERT_TRUE(cn_.Execute(QString::fromUtf8(p.sql)).ok()) << describe();
        EXPECT_EQ(saldos(), p.saldos);
    }
}

// The same transaction handling in two forms: a whole transaction in one text, and then one
// statement at a time with a failure in the middle.
TEST_P(SqlLayer, BatchCommitsAndRollsBackAsText)
{
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION\r\n"
                                           "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('A1')\r\n"
                                           "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('A2')\r\n"
                                           "COMMIT TRANSACTION"))
                    .ok())
        << describe();
    // LIKE ignores case here, so 'a%' finds A1 and A2. The seeded codes both start with c and do
    // not count.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO LIKE 'a%'")), 2);

    // Statements sent one by one, the caller testing the error list.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('B1')")).ok());
    // 'a1  ' must clash with the committed 'A1', because keys also compare without regard to case
    // and trailing blanks. PostgreSQL by itself refuses further statements after an error inside a
    // transaction, so the INSERT of B2 below would fail if the layer let that state through.
    const Status dup = cn_.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('a1  ')"));
    EXPECT_EQ(dup.Number, adErrIntegrity);
    ASSERT_GT(cn_.errors().Count(), 0);
    EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeDuplicateKey);
    // The transaction is still usable after the failed statement.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('B2')")).ok()) << describe();
    // B1 went in before the failed statement and B2 after it. Finding both shows that the failure
    // undid itself alone and not the earlier work of the transaction.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO LIKE 'B%'")), 2);
    // Removes B1 and B2 together; A1 and A2 were committed earlier and are not touched.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok()) << describe();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO LIKE 'B%'")), 0);
    EXPECT_EQ(cn_.TransactionLevel(), 0);
}

// In a batch the first error ends the run, but it does not end the transaction. Rolling back is
// left to the caller.
TEST_P(SqlLayer, ErrorInsideBatchStopsItAndRollbackRestores)
{
    // The INSERT of 'C1' clashes with the seeded 'c1'. The UPDATE before it has already run at
    // that point, and the INSERT of 'Z9' after it must not be reached.
    const Status s = cn_.Execute(QStringLiteral("BEGIN TRANSACTION "
                                                "UPDATE MA_CUENTAS SET DESCRIPCION = 'x' "
                                                "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('C1') "
                                                "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('Z9')"));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeDuplicateKey);
    // Still 1, so the descriptions are still changed inside the open transaction. The ROLLBACK
    // below is what brings "Caja" and "Banco" back.
    EXPECT_EQ(cn_.TransactionLevel(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = 'Z9'")), 0);
    ASSERT_TRUE(cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok()) << describe();
    EXPECT_EQ(rows(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO")), (QStringList{"Caja", "Banco"}));
}

// Callers decide by number, so the errors of both engines must be translated into the same pair:
// the ADO number in the status and SQL Server's own number in the error list.
TEST_P(SqlLayer, EngineErrorsArriveWithSqlServerNumbers)
{
    // The child row 's1' points at C2. Without it, the later DELETE of C2 would have nothing to
    // violate and would succeed.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE MA_SUBCUENTAS (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, "
                                           "CUENTA VARCHAR(10) NOT NULL REFERENCES MA_CUENTAS (CODIGO))\n"
                                           "INSERT INTO MA_SUBCUENTAS (CODIGO, CUENTA) VALUES ('s1', 'C2')"))
                    .ok())
        << describe();
    struct Case {
        const char* sql;
        long number;
        long native;
    };
    // The cases go from errors that the engine finds (unknown names, duplicate and foreign keys)
    // to texts that cannot be understood at all. 'TOOLONG' has seven characters for a CHAR(4);
    // SQLite does not enforce declared lengths by itself, so the number has to come from what the
    // layer adds.
    const std::vector<Case> cases = {
        {"SELECT * FROM NO_SUCH_TABLE", adErrNoSuchTable, nativeUnknownObject},
        {"SELECT NO_SUCH_COLUMN FROM MA_CUENTAS", adErrCommandText, nativeUnknownColumn},
        {"INSERT INTO MA_CUENTAS (CODIGO) VALUES ('c2')", adErrIntegrity, nativeDuplicateKey},
        {"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('TOOLONG', '1')", adErrDataOverflow, nativeTruncation},
        {"INSERT INTO MA_SUBCUENTAS (CODIGO, CUENTA) VALUES ('s2', 'NOPE')", adErrIntegrity, nativeReference},
        {"DELETE FROM MA_CUENTAS WHERE CODIGO = 'C2'", adErrIntegrity, nativeReference},
        {"SELECT FROM WHERE", adErrCommandText, nativeSyntax},
        {"SELECT 'unterminated FROM MA_CUENTAS", adErrCommandText, 105},
        {"EXEC sp_who", adErrCommandText, 2812},
        {"SELEC * FROM MA_CUENTAS", adErrCommandText, nativeSyntax},
        {"UPDAT MA_CUENTAS SET CODIGO = 'x'", adErrCommandText, nativeSyntax},
    };
    for (const auto& c : cases) {
        // Emptied before each case, so the check for exactly one error below cannot be met by an
        // entry left over from the case before.
        cn_.errors().Clear();
        const Status s = cn_.Execute(QString::fromUtf8(c.sql));
        EXPECT_EQ(s.Number, c.number) << c.sql;
        ASSERT_EQ(cn_.errors().Count(), 1) << c.sql;
        EXPECT_EQ(cn_.errors().Item(0).NativeError, c.native) << c.sql << " " << describe();
        EXPECT_FALSE(cn_.errors().Item(0).Description.isEmpty());
    }
    // A misspelt first word is named as the server names it.
    cn_.Execute(QStringLiteral("SELEC * FROM MA_CUENTAS"));
    EXPECT_TRUE(cn_.errors().Item(0).Description.contains(QStringLiteral("Incorrect syntax near 'SELEC'."))) << describe();
    // A success leaves the list as it was.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("SELECT 1")).ok());
    // Two failures ran without a Clear between them, the last case of the loop and the misspelt
    // SELECT, and the list still holds one entry. A failing statement therefore starts the list
    // anew, while a successful one leaves it alone.
    EXPECT_EQ(cn_.errors().Count(), 1);
}

// A text is checked as a whole before its first statement runs. One that cannot be read to its end
// is refused even though its first statement is well formed.
TEST_P(SqlLayer, BadInputNeverRunsPartOfTheBatch)
{
    // The second literal never closes. The INSERT of N1 before it is complete, yet it must not
    // have run, which the count of 0 below confirms.
    const Status s = cn_.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('N1')\n"
                                                "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('N2)"));
    EXPECT_FALSE(s.ok());
    ASSERT_EQ(cn_.errors().Count(), 1);
    EXPECT_TRUE(cn_.errors().Item(0).Description.contains(QLatin1String("Unclosed quotation mark")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO LIKE 'N%'")), 0);
    // The same rule for a statement that the layer does not take: the DECLARE at the end refuses
    // the text, and the INSERT in front of it stays undone.
    EXPECT_FALSE(cn_.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('N3') DECLARE @x INT")).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO LIKE 'N%'")), 0);
    EXPECT_FALSE(cn_.Execute(QStringLiteral("SELECT [unclosed FROM MA_CUENTAS")).ok());
    EXPECT_FALSE(cn_.Execute(QStringLiteral("SELECT 1 /* open comment")).ok());
}

// Walks through one recordset's life: reading by name, moving past both ends of the checks,
// closing, and opening the same object again for the next query.
TEST_P(SqlLayer, RecordsetReadsRowsExactly)
{
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM V_MV_CPTE ORDER BY ID"), &cn_, adOpenForwardOnly, adLockReadOnly).ok());
    // The count is known at once, even with a forward-only cursor, for which ADO itself commonly
    // answers -1.
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.BOF());
    EXPECT_FALSE(rs.EOF());
    // Field names are found whatever their case, as the mixed spellings in the next lines show.
    EXPECT_TRUE(rs.HasField(QStringLiteral("idcomprobante")));
    EXPECT_EQ(rs.Text(QStringLiteral("IdComprobante")), QStringLiteral("0001-00000001"));
    EXPECT_EQ(rs.Value(QStringLiteral("fecha")).toDateTime(), QDateTime(QDate(2024, 1, 5), QTime(10, 30)));
    EXPECT_EQ(rs.Value(QStringLiteral("FECHA DESDE")).toDateTime(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    // The last row is the one with the null account. Value() keeps the null, while Text() gives an
    // empty text, so a caller that must tell the two apart has to use Value().
    ASSERT_TRUE(rs.MoveLast().ok());
    EXPECT_TRUE(rs.Value(QStringLiteral("CUENTA")).isNull());
    EXPECT_EQ(rs.Text(QStringLiteral("CUENTA")), QString());
    // Stepping past the last row succeeds and lands on EOF. Just the step after that one fails, so
    // the usual loop that runs until EOF ends without an error.
    ASSERT_TRUE(rs.MoveNext().ok());
    EXPECT_TRUE(rs.EOF());
    EXPECT_EQ(rs.MoveNext().Number, adErrNoCurrentRecord);
    // Moving back from EOF works too, although the cursor was opened as forward-only. Positions
    // count from 1.
    ASSERT_TRUE(rs.MoveFirst().ok());
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    ASSERT_TRUE(rs.Close().ok());
    EXPECT_EQ(rs.State(), adStateClosed);

    // Null and empty text stay apart.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('E', '')")).ok());
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = 'e'"), &cn_).ok());
    EXPECT_FALSE(rs.Value(0L).isNull());
    EXPECT_EQ(rs.Value(0L).toString(), QString());
    rs.Close();

    // With no rows, BOF and EOF are both true at once, which is how a caller recognises an empty
    // result right after opening.
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE 1 = 0"), &cn_).ok());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.BOF());
    EXPECT_TRUE(rs.EOF());
    rs.Close();

    // A table name alone opens the table.
    ASSERT_TRUE(rs.Open(QStringLiteral("dbo.[MA_CUENTAS]"), &cn_).ok());
    // The two seeded accounts plus the 'E' inserted above.
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.FieldCount(), 2);
}

// Edits go through a pending state: AddNew or SetValue starts one, and Update writes it or
// CancelUpdate drops it. Until one of these has happened, the recordset refuses to close.
TEST_P(SqlLayer, UpdatableRecordsetInsertsAndUpdates)
{
    Recordset rs;
    // The condition is false for each row, so this fetches the column layout without rows, which
    // is enough for adding a new one.
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM H_RESERVAS WHERE 1 = 0"), &cn_, adOpenDynamic, adLockOptimistic).ok());
    ASSERT_TRUE(rs.AddNew().ok());
    ASSERT_TRUE(rs.SetValue(QStringLiteral("nombre"), QStringLiteral("Huésped")).ok());
    ASSERT_TRUE(rs.Update().ok()) << describe();
    // The identity is given by the engine and is in the current row right after Update, without
    // reading the table again. It is 1 because nothing was inserted into H_RESERVAS before.
    EXPECT_EQ(rs.Value(QStringLiteral("IDRESERVA")).toInt(), 1);
    ASSERT_TRUE(rs.Close().ok());
    EXPECT_EQ(rows(QStringLiteral("SELECT IDRESERVA, NOMBRE FROM H_RESERVAS")), QStringList{"1|Huésped"});

    ASSERT_TRUE(rs.Open(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = 'BRUNO'"), &cn_,
                        adOpenDynamic, adLockOptimistic)
                    .ok());
    ASSERT_FALSE(rs.EOF());
    ASSERT_TRUE(rs.SetValue(QStringLiteral("IdCaja"), 7).ok());
    EXPECT_EQ(rs.EditMode(), 1);
    // Closing in the middle of an edit is refused until it is cancelled.
    EXPECT_EQ(rs.Close().Number, adErrIllegalOperation);
    // The refused Close left the edit as it was, so the value 7 is still pending and is written
    // now.
    ASSERT_TRUE(rs.Update().ok()) << describe();
    ASSERT_TRUE(rs.Close().ok());
    EXPECT_EQ(rows(QStringLiteral("SELECT IdCaja FROM TA_USUARIOS WHERE NOMBRE = 'bruno'")), QStringList{"7"});
    // The other two users still have a null IdCaja, which shows that the update reached the
    // current row and no other.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE IdCaja IS NULL")), QStringList{"2"});

    // Cancelled edits change nothing; a duplicate key fails with 2627.
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM MA_CUENTAS"), &cn_, adOpenDynamic, adLockOptimistic).ok());
    ASSERT_TRUE(rs.SetValue(QStringLiteral("DESCRIPCION"), QStringLiteral("otra")).ok());
    ASSERT_TRUE(rs.CancelUpdate().ok());
    ASSERT_TRUE(rs.AddNew().ok());
    // 'C1' clashes with the stored 'c1'. The new row stays pending after the failed Update, so it
    // has to be cancelled before the recordset will close.
    ASSERT_TRUE(rs.SetValue(QStringLiteral("CODIGO"), QStringLiteral("C1")).ok());
    EXPECT_EQ(rs.Update().Number, adErrIntegrity);
    EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeDuplicateKey);
    ASSERT_TRUE(rs.CancelUpdate().ok());
    ASSERT_TRUE(rs.Close().ok());
    EXPECT_EQ(rows(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO")), (QStringList{"Caja", "Banco"}));

    // A joined SELECT cannot be edited.
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT a.* FROM V_MV_CPTE a JOIN MA_CUENTAS b ON a.CUENTA = b.CODIGO"), &cn_,
                        adOpenDynamic, adLockOptimistic)
                    .ok());
    // Opening the join for editing succeeds; the refusal comes at the first attempt to change
    // something, as there is no single table to write to.
    EXPECT_EQ(rs.AddNew().Number, adErrFeatureNotAvailable);
}

// The restrictions in braces go by position, with the table name third and the column name fourth.
// An empty one restricts nothing, and names match whatever their case.
TEST_P(SqlLayer, SchemaListsTablesAndColumns)
{
    Recordset rs;
    ASSERT_TRUE(cn_.OpenSchema(adSchemaTables, rs, {QString(), QString(), QStringLiteral("ta_usuarios")}).ok());
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text(QStringLiteral("TABLE_TYPE")), QStringLiteral("TABLE"));
    rs.Close();
    // Without restrictions the list holds the four tables and the view, sorted by name. Names are
    // raised to upper case because the engines may keep them in a different one.
    ASSERT_TRUE(cn_.OpenSchema(adSchemaTables, rs).ok());
    QStringList names;
    for (; !rs.EOF(); rs.MoveNext())
        names << rs.Text(QStringLiteral("TABLE_NAME")).toUpper();
    EXPECT_EQ(names, (QStringList{"H_RESERVAS", "MA_CUENTAS", "TA_USUARIOS", "V_MV_CPTE", "V_PENDIENTES"}));
    rs.Close();
    ASSERT_TRUE(cn_.OpenSchema(adSchemaColumns, rs, {QString(), QString(), QStringLiteral("V_MV_CPTE"), QStringLiteral("tc")}).ok());
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Value(QStringLiteral("DATA_TYPE")).toInt(), 129);
    // TC is declared as CHAR(4) and is the second column of its table. Positions count from 1.
    EXPECT_EQ(rs.Value(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).toInt(), 4);
    EXPECT_EQ(rs.Value(QStringLiteral("ORDINAL_POSITION")).toInt(), 2);
    rs.Close();

    // Columns added later are seen.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("ALTER TABLE MA_CUENTAS ADD SALDO MONEY NULL, CLAVE CHAR(3) NULL")).ok()) << describe();
    ASSERT_TRUE(cn_.OpenSchema(adSchemaColumns, rs, {QString(), QString(), QStringLiteral("MA_CUENTAS")}).ok());
    // The two original columns plus the two that one ALTER TABLE added.
    EXPECT_EQ(rs.RecordCount(), 4);
    rs.Close();
    ASSERT_TRUE(cn_.Execute(QStringLiteral("UPDATE MA_CUENTAS SET CLAVE = 'x', SALDO = 1.25 WHERE CODIGO = 'C1'")).ok());
    // CLAVE is CHAR(3), so 'x' comes back as "x  ". The first bar is the one the query appends,
    // the second is the separator that rows() puts between cells. A column added later must
    // therefore keep its fixed width like those of the first schema.
    EXPECT_EQ(rows(QStringLiteral("SELECT CLAVE + '|', SALDO FROM MA_CUENTAS WHERE CODIGO = 'C1'")), QStringList{"x  ||1.25"});
    ASSERT_TRUE(cn_.Execute(QStringLiteral("DROP VIEW V_PENDIENTES")).ok());
    // T-SQL writes the table in front of the index. SQLite and PostgreSQL would take that prefix
    // for a schema, so the statement has to be rewritten to work.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("DROP INDEX V_MV_CPTE.IX_CUENTA")).ok()) << describe();
}

// State errors are told apart: opening an open connection, closing a closed one and running a
// statement on a closed one each have their own number.
TEST_P(SqlLayer, OpenCloseAndConnectionTexts)
{
    EXPECT_EQ(cn_.State(), adStateOpen);
    EXPECT_EQ(cn_.Open(text_).Number, adErrObjectOpen);
    ASSERT_TRUE(cn_.Close().ok());
    EXPECT_EQ(cn_.Close().Number, adErrObjectClosed);
    EXPECT_EQ(cn_.Execute(QStringLiteral("SELECT 1")).Number, adErrConnectionClosed);
    ASSERT_TRUE(cn_.Open().ok());  // reopens with its own text
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), 2);

    // A provider that the layer does not handle is refused when opening. The reason is in the
    // error list of that connection, which stays closed.
    Connection oracle;
    EXPECT_EQ(oracle.Open(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=X;User Id=u;Password=p;")).Number,
              adErrUnspecified);
    EXPECT_EQ(oracle.errors().Count(), 1);
    EXPECT_EQ(oracle.State(), adStateClosed);
}

// Two connections to one database act as two stations, with an open change of the first in the way
// of the second.
TEST_P(SqlLayer, StationsShareTheDatabase)
{
    Connection other;
    // One second, so the wait for the locked row below ends quickly instead of taking the default
    // time.
    other.CommandTimeout = 1;
    ASSERT_TRUE(other.Open(text_).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION UPDATE MA_CUENTAS SET DESCRIPCION = 'nueva' WHERE CODIGO = 'C1'")).ok());
    // The other station reads what is committed and waits for the row,
    // then gives up with a time-out.
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = 'C1'"), &other).ok());
    EXPECT_EQ(rs.Text(QStringLiteral("DESCRIPCION")), QStringLiteral("Caja"));
    rs.Close();
    const Status waited = other.Execute(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = 'otra' WHERE CODIGO = 'C1'"));
    EXPECT_EQ(waited.Number, adErrQueryTimeout);
    EXPECT_EQ(other.errors().Count(), 1);
    ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
    // This station appends to the value the first one has committed by now, so the result is
    // "nueva!". If it still worked from the old row, it would be "Caja!".
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = DESCRIPCION + '!' WHERE CODIGO = 'C1'")).ok());
    EXPECT_EQ(rows(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = 'C1'")), QStringList{"nueva!"});
}

// A query this station ran before gives the columns the table has now,
// also after another station changed the table.
TEST_P(SqlLayer, RepeatedQuerySeesColumnsAnotherStationAdded)
{
    const QString consulta = QStringLiteral("SELECT * FROM MA_CUENTAS WHERE CODIGO = 'C1'");
    // Runs the same text each time and returns "NAME=value" pairs, so a column that is absent,
    // added or shifted against its value shows up in the comparison.
    auto nombres = [&] {
        Recordset rs;
        EXPECT_TRUE(rs.Open(consulta, &cn_).ok()) << describe();
        QStringList r;
        for (long i = 0; i < rs.FieldCount(); ++i)
            r << rs.FieldAt(i).Name.toUpper() + u'=' + cell(rs.Value(i));
        return r;
    };
    EXPECT_EQ(nombres(), (QStringList{"CODIGO=c1", "DESCRIPCION=Caja"}));
    // The second run matters: it is the one that would use whatever the layer keeps of a repeated
    // query. The table changes only after that, through the other connection, about which this one
    // is told nothing.
    EXPECT_EQ(nombres(), (QStringList{"CODIGO=c1", "DESCRIPCION=Caja"}));
    Connection other;
    ASSERT_TRUE(other.Open(text_).ok());
    ASSERT_TRUE(other.Execute(QStringLiteral("ALTER TABLE MA_CUENTAS ADD SALDO MONEY NULL")).ok());
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE MA_CUENTAS SET SALDO = 1.25 WHERE CODIGO = 'C1'")).ok());
    EXPECT_EQ(nombres(), (QStringList{"CODIGO=c1", "DESCRIPCION=Caja", "SALDO=1.25"}));
    EXPECT_EQ(nombres(), (QStringList{"CODIGO=c1", "DESCRIPCION=Caja", "SALDO=1.25"}));
}

TEST_P(SqlLayer, LostConnectionIsReportedAsSuch)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    // The process number of this connection's own server session, which the second connection
    // needs in order to end exactly that one.
    QStringList pid = rows(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_EQ(pid.size(), 1);
    {
        // The server ends the session, as when it stops or the network fails.
        Connection admin;
        ASSERT_TRUE(admin.Open(text_).ok());
        ASSERT_TRUE(admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.first())).ok());
    }
    // Nothing has told the client about the loss yet; this statement is the first to meet it. It
    // must report the lost connection, not an error in its own text.
    const Status s = cn_.Execute(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"));
    EXPECT_EQ(s.Number, adErrUnspecified);
    ASSERT_GT(cn_.errors().Count(), 0);
    EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeLostConnection);
    EXPECT_EQ(cn_.errors().Item(0).SQLState, QStringLiteral("08S01"));
    // Reconnecting as the database object does.
    ASSERT_TRUE(cn_.Close().ok());
    ASSERT_TRUE(cn_.Open().ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), 2);
}

TEST_P(SqlLayer, ServerGoneMidSessionIsALostConnection)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no server";
    // Captures the host and the port of the server in the connection text. The port tells the
    // relay where to pass traffic on, and the whole match is what gets replaced by the relay's
    // address.
    static const QRegularExpression server(QStringLiteral("Server=pg:([^:;]+):(\\d+)"));
    const auto m = server.match(text_);
    ASSERT_TRUE(m.hasMatch());
    QString viaRelay = text_;
    {
        // The relay stands between this one station and the server, so cutting it affects neither
        // the server nor the fixture's own connection. The inner block ends both relay and station
        // before the final check.
        testsupport::Relevo relay(m.captured(2).toInt());
        viaRelay.replace(m.captured(0), QStringLiteral("Server=pg:127.0.0.1:%1").arg(relay.Puerto()));
        Connection station;
        ASSERT_TRUE(station.Open(viaRelay).ok());
        // Leaves a transaction open with one row in it, so that the loss happens in the middle of
        // unsaved work.
        ASSERT_TRUE(station.Execute(QStringLiteral("BEGIN TRANSACTION INSERT INTO MA_CUENTAS (CODIGO) VALUES ('Q1')")).ok());
        relay.Detiene();
        Recordset rs;
        const Status s = rs.Open(QStringLiteral("SELECT * FROM MA_CUENTAS"), &station);
        EXPECT_EQ(s.Number, adErrUnspecified);
        ASSERT_GT(station.errors().Count(), 0);
        EXPECT_EQ(station.errors().Item(0).NativeError, nativeLostConnection);
        EXPECT_EQ(station.TransactionLevel(), 1);  // the caller's, until it ends it
        // While the server stays away, opening again fails with the
        // unspecified provider error.
        ASSERT_TRUE(station.Close().ok());
        // The address is still valid but nobody answers there any more, so the failure comes from
        // connecting and not from the text.
        EXPECT_EQ(station.Open().Number, adErrUnspecified);
    }
    // The interrupted transaction left nothing behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = 'Q1'")), 0);
}

// The relay's port in place of the server's in a connection text.
QString ViaRelay(const QString& text, int port)
{
    // A text without such a server part comes back unchanged.
    static const QRegularExpression server(QStringLiteral("Server=pg:([^:;]+):(\\d+)"));
    QString t = text;
    t.replace(server, QStringLiteral("Server=pg:127.0.0.1:%1").arg(port));
    return t;
}

int ServerPort(const QString& text)
{
    // Returns 0 when the text names no server and port, since the capture is then empty.
    static const QRegularExpression server(QStringLiteral("Server=pg:([^:;]+):(\\d+)"));
    return server.match(text).captured(2).toInt();
}

// A statement whose answer never comes (the network holds it) ends, with
// the connection lost, instead of holding the station and its locks; the
// server ends the session's transaction and frees the lock.
TEST_P(SqlLayer, StatementThatNeverAnswersEndsAsALostConnection)
{
    // Differs from a cut connection: here the link stays up and simply no answer arrives, so the
    // station has to end the wait by itself.
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no network to wait on";
    testsupport::Relevo relay(ServerPort(text_));
    Connection station;
    // Set before opening and kept at one second, so the statements that get no answer end soon.
    station.CommandTimeout = 1;
    ASSERT_TRUE(station.Open(ViaRelay(text_, relay.Puerto())).ok());
    ASSERT_TRUE(station.Execute(QStringLiteral("BEGIN TRANSACTION UPDATE MA_CUENTAS SET DESCRIPCION = 'x' "
                                               "WHERE CODIGO = 'C1'")).ok());
    // From here on the relay holds the traffic back. The UPDATE above has been answered already,
    // so its transaction and its lock on C1 are alive on the server.
    relay.Retiene();
    // The first statement runs into the silence and the second finds the connection already lost.
    // The COMMIT must report that loss too, because a success would make the caller believe that
    // the change was saved.
    for (const char* sql : {"SELECT COUNT(*) FROM MA_CUENTAS", "COMMIT TRANSACTION"}) {
        const Status s = station.Execute(QString::fromLatin1(sql));
        EXPECT_EQ(s.Number, adErrUnspecified) << sql;
        ASSERT_GT(station.errors().Count(), 0) << sql;
        EXPECT_EQ(station.errors().Item(0).NativeError, nativeLostConnection) << sql;
    }
    relay.Detiene();
    // The program's sessions are ended by the server when left idle inside
    // a transaction.
    EXPECT_NE(rows(QStringLiteral("SELECT current_setting('idle_in_transaction_session_timeout')")),
              QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = 'C1'")), QStringList{"Caja"});
}

// A connection lost at one statement is opened again, by the program's
// way, before the next statement, whichever way that one reaches it; a text
// that only ends the lost transaction does not reconnect.
TEST_P(SqlLayer, LostConnectionIsOpenedAgainBeforeTheNextStatement)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    // Counts the calls of the handler below. The test is about when reconnecting happens, not just
    // whether it does.
    int reconnections = 0;
    // Registers what to do before the next statement once the connection is lost: close, open
    // again with the same text, and report whether that worked.
    OnLostConnection(cn_, [&] {
        ++reconnections;
        cn_.Close();
        return cn_.Open().ok();
    });
    // Ends the server session of cn_ from a second connection. It asks cn_ for its process number
    // first, so cn_ has to be working when this is called.
    auto kill = [&] {
        const QStringList pid = rows(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_EQ(pid.size(), 1);
        Connection admin;
        ASSERT_TRUE(admin.Open(text_).ok());
        ASSERT_TRUE(admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.first())).ok());
    };
    // One entry for each way a caller can reach the server, because each has to notice the loss
    // and reconnect by itself.
    struct Way {
        const char* name;
        std::function<Status()> run;
    };
    Recordset rs;
    const std::vector<Way> ways = {
        {"Execute", [&] { return cn_.Execute(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = 'b' WHERE CODIGO = 'C2'")); }},
        {"Recordset", [&] { rs.Close(); return rs.Open(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"), &cn_); }},
        {"BeginTrans", [&] { return cn_.BeginTrans(); }},
        {"OpenSchema", [&] { return cn_.OpenSchema(adSchemaTables, rs, {QString(), QString(), QStringLiteral("MA_CUENTAS")}); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        kill();
        reconnections = 0;
        // The first statement finds the loss.
        EXPECT_EQ(cn_.Execute(QStringLiteral("SELECT 1")).Number, adErrUnspecified);
        EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeLostConnection);
        EXPECT_TRUE(ConnectionLost(cn_));
        EXPECT_EQ(reconnections, 0);
        // The next one runs on a new session.
        EXPECT_TRUE(way.run().ok()) << describe();
        EXPECT_EQ(reconnections, 1);
        EXPECT_FALSE(ConnectionLost(cn_));
        // BeginTrans leaves a transaction open. It is rolled back here because a loss inside a
        // transaction follows other rules, which are tested after the loop.
        if (cn_.TransactionLevel() > 0) {
            ASSERT_TRUE(cn_.RollbackTrans().ok());
        }
    }
    // A transaction's loss: its ROLLBACK ends it without a new session; the
    // statement after it reconnects.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION UPDATE MA_CUENTAS SET DESCRIPCION = 'c' WHERE CODIGO = 'C1'")).ok());
    kill();
    reconnections = 0;
    // The loss is found inside a transaction, whose UPDATE is gone with the session.
    EXPECT_FALSE(cn_.Execute(QStringLiteral("SELECT 1")).ok());
    cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION"));  // the lost session ended it already
    EXPECT_EQ(reconnections, 0);
    // The read is what brings the new session, so the count goes from 0 to 1 here. It finds
    // "Caja", since the UPDATE was never committed.
    EXPECT_EQ(rows(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = 'C1'")), QStringList{"Caja"});
    EXPECT_EQ(reconnections, 1);
    EXPECT_EQ(cn_.TransactionLevel(), 0);
}

// Statements of one shape run one after another on one connection, each
// with its own literals, including those that change the rewriting.
TEST_P(SqlLayer, StatementsOfOneShapeKeepTheirOwnLiterals)
{
    // Neighbouring cases differ in literals that alter the rewritten text and not just a value:
    // the number after TOP, the style of CONVERT, the column position in ORDER BY, a pattern with
    // brackets. Reusing the form of the case before would give wrong rows. In 'MARIANA' the inner
    // CHARINDEX finds the A at 5, so the outer one searches from 6 and finds 7.
    const std::vector<QueryCase> cases = {
        {"SELECT TOP 1 IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'FC' ORDER BY ID", {"0001-00000001"}},
        {"SELECT TOP 2 IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'RC' ORDER BY ID", {"0001-00000003"}},
        {"SELECT TOP 2 IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'fc' ORDER BY ID", {"0001-00000001", "0001-00000002"}},
        {"SELECT CONVERT(NVARCHAR, FECHA, 103) FROM V_MV_CPTE WHERE ID = 1", {"05/01/2024"}},
        {"SELECT CONVERT(NVARCHAR, FECHA, 120) FROM V_MV_CPTE WHERE ID = 2", {"2024-01-06 09:00:00"}},
        {"SELECT TC, NOMBRE FROM V_MV_CPTE WHERE ANULADA = 0 ORDER BY 1 DESC", {"RC  |Bruno O'Hara", "FC  |Juana Pérez"}},
        {"SELECT TC, NOMBRE FROM V_MV_CPTE WHERE ANULADA = 0 ORDER BY 2 DESC", {"FC  |Juana Pérez", "RC  |Bruno O'Hara"}},
        {"SELECT COUNT(*) FROM V_MV_CPTE WHERE NOMBRE LIKE '%ana%'", {"2"}},
        {"SELECT COUNT(*) FROM V_MV_CPTE WHERE NOMBRE LIKE '[b-c]%'", {"1"}},
        {"SELECT CHARINDEX('-', IDCOMPROBANTE, 2), CHARINDEX('0', IDCOMPROBANTE, 6) FROM V_MV_CPTE WHERE ID = 1", {"5|6"}},
        {"SELECT CHARINDEX('a', NOMBRE, CHARINDEX('A', NOMBRE, 3) + 1), CHARINDEX('z', NOMBRE, 1) FROM V_MV_CPTE WHERE ID = 2",
         {"7|0"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)), c.expected) << c.sql;
    // One batch of INSERTs that differ only in their values.
    QString batch = QStringLiteral("BEGIN TRANSACTION\r\n");
    // Codes K0 to K49, each described with twice its number, so a value that slipped from one row
    // to another would be noticed. K49 must hold "it's 98". The doubled quote checks that an
    // escaped literal survives when statements of one shape are handled together.
    for (int i = 0; i < 50; ++i)
        batch += QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('K%1', 'it''s %2')\r\n").arg(i).arg(i * 2);
    batch += QStringLiteral("COMMIT TRANSACTION");
    ASSERT_TRUE(cn_.Execute(batch).ok()) << describe();
    EXPECT_EQ(rows(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO IN ('K0', 'K49') ORDER BY 1")),
              (QStringList{QStringLiteral("it's 0"), QStringLiteral("it's 98")}));
}

// Dates stored as text in an embedded file come back as dates in every shape
// the suite writes; a text that is no date stays the text it is.
TEST_P(SqlLayer, FechasGuardadasComoTexto)
{
    if (GetParam() != "sqlite")
        GTEST_SKIP() << "the server keeps dates as dates";
    // A stored text and the date it must come back as.
    struct Caso {
        const char* guardado;
        QDateTime esperado;  // invalid: the text comes back as it is
    };
    // The first four are the accepted shapes: date alone, with a blank or a T before the time, and
    // without seconds. The others look like dates but have a 30th of February, an hour 25 or
    // slashes, or are empty, and must stay as they are.
    const Caso casos[] = {
        {"2026-12-12", QDateTime(QDate(2026, 12, 12), QTime(0, 0))},
        {"2026-12-12 14:30:05", QDateTime(QDate(2026, 12, 12), QTime(14, 30, 5))},
        {"2026-12-12T14:30:05", QDateTime(QDate(2026, 12, 12), QTime(14, 30, 5))},
        {"2026-12-12 14:30", QDateTime(QDate(2026, 12, 12), QTime(14, 30))},
        {"2026-02-30 00:00:00", QDateTime()},
        {"2026-12-12 25:00:00", QDateTime()},
        {"12/12/2026", QDateTime()},
        {"", QDateTime()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado);
        // There is no WHERE, so each row gets the text and it does not matter which one the
        // recordset reads first. SQLite stores it in a date column without objection.
        ASSERT_TRUE(cn_.Execute(QStringLiteral("UPDATE V_MV_CPTE SET FECHA = '%1'").arg(QLatin1String(c.guardado))).ok());
        Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FECHA FROM V_MV_CPTE ORDER BY ID"), &cn_).ok());
        const QVariant v = rs.Value(0L);
        if (c.esperado.isValid()) {
            EXPECT_EQ(v.typeId(), QMetaType::QDateTime);
            EXPECT_EQ(v.toDateTime(), c.esperado);
        } else {
            // The type is checked as well as the text: the empty case must come back as a text,
            // not as a null or an invalid date.
            EXPECT_EQ(v.typeId(), QMetaType::QString);
            EXPECT_EQ(v.toString(), QLatin1String(c.guardado));
        }
    }
}

// The server's reading of a value as a whole number (the statements that
// take numbers on the server use it): a whole number of at most 18 digits,
// whatever type the column holds; anything else is no number (NULL).
TEST_P(SqlLayer, TheServersWholeNumberReadingIsTheSameForEveryColumnType)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file takes its numbers in the program";
    // One column for each type that may hold a number: two integer sizes, an exact decimal, a text
    // and a fixed-width text that pads its value with blanks.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE TMP_ENTEROS (K INT, I INT, G BIGINT, N NUMERIC(24, 4), "
                                           "V VARCHAR(30), C CHAR(8))"))
                    .ok())
        << describe();
    // The rows sit at the edges of the rule. Eighteen nines still count, while 1 followed by 18
    // zeros has nineteen digits and does not, and neither does the largest BIGINT. 12.5 is not
    // whole, but -7.0000 and '0.00' are.
    ASSERT_TRUE(cn_.Execute(QStringLiteral(
                                "INSERT INTO TMP_ENTEROS (K, I, G, N, V, C) VALUES "
                                "(1, 12, 12, 12, '12', '12'), "
                                "(2, -7, -7, -7.0000, ' -7 ', '-7'), "
                                "(3, 0, 0, 0.0000, '0.00', '0'), "
                                "(4, NULL, 999999999999999999, 999999999999999999, '999999999999999999', '00000013'), "
                                "(5, NULL, 1000000000000000000, 1000000000000000000, '1000000000000000000', 'x'), "
                                "(6, NULL, -1000000000000000000, 12.5, '12.5', NULL), "
                                "(7, 2147483647, 9223372036854775807, -999999999999999999, 'abc', '+5')"))
                    .ok())
        << describe();
    // Signs, surrounding blanks and leading zeros do not stop a text from being read: ' -7 ' gives
    // -7, '+5' gives 5 and '00000013' gives 13. Whatever is no whole number gives null and not an
    // error.
    const QStringList expected{
        QStringLiteral("1|12|12|12|12|12"),
        QStringLiteral("2|-7|-7|-7|-7|-7"),
        QStringLiteral("3|0|0|0|0|0"),
        QStringLiteral("4|<null>|999999999999999999|999999999999999999|999999999999999999|13"),
        QStringLiteral("5|<null>|<null>|<null>|<null>|<null>"),
        QStringLiteral("6|<null>|<null>|<null>|<null>|<null>"),
        QStringLiteral("7|2147483647|<null>|-999999999999999999|<null>|5"),
    };
    EXPECT_EQ(rows(QStringLiteral("SELECT K, tsql_entero(I), tsql_entero(G), tsql_entero(N), tsql_entero(V), "
                                  "tsql_entero(C) FROM TMP_ENTEROS ORDER BY K")),
              expected);
    // A literal, a part of a text and a null read as a text does.
    EXPECT_EQ(rows(QStringLiteral("SELECT tsql_entero('0042'), tsql_entero(SUBSTRING('00010013', 5, 8)), "
                                  "tsql_entero(NULL)")),
              QStringList{QStringLiteral("42|13|<null>")});
}

// Numbers taken on the server: each kept in the session under its place
// (padded to its width, or as it is), then put in place of every stand-in
// of it in a text, whether the text holds none, one or several; a number
// the server could not settle refuses the statement, by name.
TEST_P(SqlLayer, NumbersTakenOnTheServerReplaceTheirStandIns)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file takes its numbers in the program";
    // Stores 42 under place 0, padded to eight characters, and 7 under place 1 as it is. The texts
    // tested below get their numbers from here, so this has to run first and on the same session.
    EXPECT_EQ(rows(QStringLiteral("SELECT tsql_toma(0, 42, 8), tsql_toma(1, 7)")),
              QStringList{QStringLiteral("00000042|7")});
    const auto marca = [](int k) { return QString(QChar(0xE000)) + QChar(0xE100 + k) + QStringLiteral("xxxxxx"); };
    const struct {
        QString texto;
        const char* esperado;
    } casos[] = {
        {QStringLiteral("0001A"), "0001A"},
        {QStringLiteral("0001") + marca(0) + QStringLiteral("A"), "000100000042A"},
        {marca(1), "7"},
        {QStringLiteral("T") + marca(0) + QStringLiteral("-") + marca(1) + QStringLiteral("-") + marca(0),
         "T00000042-7-00000042"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(rows(QStringLiteral("SELECT tsql_n('") + c.texto + QStringLiteral("')")),
                  QStringList{QLatin1String(c.esperado)})
            << c.esperado;
    EXPECT_FALSE(cn_.Execute(QStringLiteral("SELECT tsql_toma(2, NULL, 8)")).ok());
    EXPECT_NE(describe().find("tsql_pon: number 2 not settled"), std::string::npos) << describe();
    // The same numbers as a station of an earlier version keeps them.
    EXPECT_EQ(rows(QStringLiteral("SELECT tsql_pon(0, 43, 8), tsql_pon(1, 8, 0), tsql_n('") + marca(0)
                   + QStringLiteral("/") + marca(1) + QStringLiteral("')")),
              QStringList{QStringLiteral("00000043|8|00000043/8")});
}

// Every station waits on what runs under a series' turn, so a read there
// reaches its rows by key: the session keeps a statement's plan, and one
// planned while the table held a single row (a scan of the table, then the
// cheaper way) still finds the highest number by the index once the table
// holds thousands.
TEST_P(SqlLayer, AReadUnderASeriesTurnUsesItsIndexHoweverSmallTheTableWasWhenItWasFirstRun)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no turn statement";
    // The statement that takes the turn of one series, named by table and prefix. It is sent in
    // front of the read below.
    const QString turno = SentenciaDeTurno(cn_, QStringLiteral("TMP_SERIE|TK"));
    ASSERT_FALSE(turno.isEmpty());
    // The primary key on TC and ID is the index that the read has to use: it fixes TC and asks for
    // the highest ID within a range.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE TMP_SERIE (TC CHAR(4) NOT NULL, ID CHAR(13) NOT NULL, "
                                           "RELLENO VARCHAR(200) NULL, CONSTRAINT PK_TMP_SERIE PRIMARY KEY (TC, ID))"))
                    .ok())
        << describe();
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO TMP_SERIE (TC, ID, RELLENO) VALUES ('TK', '000100000001A', 'x')"))
                    .ok())
        << describe();
    // The table's statistics as the server takes them of a table that
    // small; none taken again while the test runs.
    ASSERT_EQ(testsupport::NativeExec(text_, QStringLiteral("ALTER TABLE tmp_serie SET (autovacuum_enabled = off)")),
              QString());
    ASSERT_EQ(testsupport::NativeExec(text_, QStringLiteral("ANALYZE tmp_serie")), QString());
    // The session's scans of the table while it reads (the session's own
    // counts, which it has not yet handed to the server's, are in both).
    const auto barridos = [&] {
        return count(QStringLiteral("SELECT seq_scan FROM pg_stat_xact_user_tables WHERE relname = 'tmp_serie'"));
    };
    // Runs the turn and the read as one text inside a transaction, hands the ID found to the
    // caller and returns the number of table scans it took. An empty ID means that no row came
    // back.
    const auto lee = [&](QString* mayor) {
        EXPECT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok()) << describe();
        const long antes = barridos();
        Recordset rs;
        EXPECT_TRUE(cn_.Execute(turno + QStringLiteral("\r\nSELECT TOP 1 ID FROM TMP_SERIE WHERE TC = 'TK' AND ID >= "
                                                       "'000100000000' AND ID <= '000199999999Z' ORDER BY ID DESC"),
                                nullptr, adExecuteAllOrNothing, &rs)
                        .ok())
            << describe();
        *mayor = rs.State() == adStateOpen && !rs.EOF() ? rs.Value(0L).toString() : QString();
        const long despues = barridos();
        EXPECT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok()) << describe();
        return despues - antes;
    };
    // The layer sends a text with a range as it is the first time and
    // prepares it when it comes again: the plan kept is the second read's.
    QString mayor;
    // Already with a single row the read must not scan the table, although a scan would be the
    // cheaper way then. The second round makes sure that the kept plan is the one in use.
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_EQ(lee(&mayor), 0) << vez;
        EXPECT_EQ(mayor, QStringLiteral("000100000001A"));
    }
    // Adds the numbers 2 to 20000 in the same form as the first row; 20000 becomes
    // "000100020000A". No new ANALYZE follows, so the planner still believes in a tiny table.
    ASSERT_EQ(testsupport::NativeExec(text_, QStringLiteral("INSERT INTO tmp_serie SELECT 'TK', '0001' || "
                                                            "lpad(g::text, 8, '0') || 'A', repeat('r', 100) FROM "
                                                            "generate_series(2, 20000) g")),
              QString());
    // The same text again, now over thousands of rows. A plan that scanned the table would count
    // as 1 here and would read all of them while other stations wait.
    EXPECT_EQ(lee(&mayor), 0);
    EXPECT_EQ(mayor, QStringLiteral("000100020000A"));
    // Outside a turn the session plans as it always did.
    EXPECT_EQ(rows(QStringLiteral("SELECT current_setting('enable_seqscan')")), QStringList{QStringLiteral("on")});
}

// The turn's planning rule holds for the statements sent with it and ends
// with their message, however the turn goes (statement by statement, alone,
// or with the statements of an all-or-nothing text): the rest of the
// transaction plans as the session always does, so that a read the planner
// can only scan (a key compared trimmed) is not costed as huge. The session
// never compiles a statement to machine code.
TEST_P(SqlLayer, ASeriesTurnsPlanningRuleEndsWithItsMessageAndNoStatementIsCompiled)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no turn statement and no compiler";
    EXPECT_EQ(rows(QStringLiteral("SELECT current_setting('jit')")), QStringList{QStringLiteral("off")});
    // A series of its own, so this test shares neither its turn nor its table with another one.
    const QString turno = SentenciaDeTurno(cn_, QStringLiteral("TMP_REGLA|TK"));
    ASSERT_FALSE(turno.isEmpty());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE TMP_REGLA (CLAVE VARCHAR(20) NOT NULL PRIMARY KEY, USOS INT)"))
                    .ok())
        << describe();
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO TMP_REGLA (CLAVE, USOS) VALUES ('TK', 0)")).ok()) << describe();
    // Accompanies the turn in two of the three forms, which makes USOS a count of how often it
    // really ran.
    const QString actualiza = QStringLiteral("UPDATE TMP_REGLA SET USOS = USOS + 1 WHERE CLAVE = 'TK'");
    // A way of sending the turn: the text and the option that decides whether its statements run
    // one by one or as a whole.
    struct Forma {
        const char* nombre;
        QString texto;
        long opciones;
    };
    const Forma formas[] = {
        {"statement by statement", turno + QStringLiteral("\r\n") + actualiza, adOptionUnspecified},
        {"alone", turno, adExecuteAllOrNothing},
        {"all or nothing", turno + QStringLiteral("\r\n") + actualiza + QStringLiteral("\r\nSELECT USOS FROM TMP_REGLA"),
         adExecuteAllOrNothing},
    };
    for (const Forma& f : formas) {
        SCOPED_TRACE(f.nombre);
        ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok()) << describe();
        EXPECT_TRUE(cn_.Execute(f.texto, nullptr, f.opciones).ok()) << describe();
        // Read inside the same transaction, right after the turn's text. The setting must be back
        // to "on" at this point and not just after the COMMIT.
        EXPECT_EQ(rows(QStringLiteral("SELECT current_setting('enable_seqscan')")), QStringList{QStringLiteral("on")});
        EXPECT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok()) << describe();
    }
    // Two of the three forms carry the UPDATE, so 0 becomes 2. A lower number would mean that a
    // text took the turn without running the rest.
    EXPECT_EQ(rows(QStringLiteral("SELECT USOS FROM TMP_REGLA")), QStringList{QStringLiteral("2")});
}

// Creates the whole suite once for each engine that testsupport::Engines() returns, with names
// that end in the engine, as in Engines/SqlLayer.BadInputNeverRunsPartOfTheBatch/sqlite. A new
// engine in that list runs through these tests without a change here, except where a test skips
// itself by name.
INSTANTIATE_TEST_SUITE_P(Engines, SqlLayer, testing::ValuesIn(testsupport::Engines()), Name);

}  // namespace
