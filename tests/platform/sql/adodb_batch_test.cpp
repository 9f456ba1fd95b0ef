// The rows of an all-or-nothing text: what they store, where it stops at a
// failure, and the statements a server session prepares for their shapes
// (kept across texts, made again on a new session or after a change of
// the table, never more than the session's limit).
#include "platform/sql/adodb.h"
#include "platform/sql/execoptions.h"
#include "platform/sql/reconexion.h"
#include "platform/sql/textopreparado.h"
#include "support/relevo.h"
#include "support/testdb.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace adodb;

namespace {

class Batch : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        text_ = testsupport::FreshDatabase(GetParam());
        ASSERT_TRUE(cn_.Open(text_).ok());
    }

    bool postgres() const { return GetParam() == "postgres"; }

    QStringList rows(const QString& sql)
    {
        Recordset rs;
        EXPECT_TRUE(rs.Open(sql, &cn_).ok()) << sql.toStdString() << describe();
        QStringList r;
        for (; rs.State() == adStateOpen && !rs.EOF(); rs.MoveNext()) {
            QStringList row;
            for (long c = 0; c < rs.FieldCount(); ++c)
                row << (rs.Value(c).isNull() ? QStringLiteral("NULL") : rs.Value(c).toString());
            r << row.join(u'|');
        }
        return r;
    }

    // The statements this session prepared for the shapes of its rows.
    QStringList prepared()
    {
        return rows(QStringLiteral("SELECT name FROM pg_prepared_statements WHERE name LIKE 'tsql%' ORDER BY name"));
    }

    // A text, all or nothing, inside a transaction it commits.
    Status batch(const QString& text)
    {
        EXPECT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
        const Status s = cn_.Execute(text + QStringLiteral(" COMMIT TRANSACTION"), nullptr, adExecuteAllOrNothing);
        if (cn_.TransactionLevel() > 0) {
            EXPECT_TRUE(cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok());
        }
        return s;
    }

    std::string describe() const
    {
        return cn_.errors().Count() > 0 ? cn_.errors().Item(0).Description.toStdString() : std::string();
    }

    QString text_;
    Connection cn_;
};

// A row whose literals go bound stores what the same row sent as text
// stores, and fails where it fails, with the same error: texts with
// apostrophes, backslashes and letters beyond ASCII, integers, numbers
// beyond an integer, decimals, dates, NULL, into columns of every type.
TEST_P(Batch, BoundRowsStoreWhatTheirLiteralsStore)
{
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE L (K INT NOT NULL PRIMARY KEY, TX VARCHAR(40) NULL, "
                                           "CH CHAR(5) NULL, I INT NULL, B BIGINT NULL, M MONEY NULL, F FLOAT NULL, "
                                           "D DATETIME NULL, S BIT NULL)"))
                    .ok());
    struct Caso {
        const char* columna;
        const char* literal;
    };
    const Caso casos[] = {
        {"TX", "'it''s'"},        {"TX", "'back\\slash\\'"}, {"TX", "'ñandú € 日本'"},
        {"TX", "''"},             {"TX", "'x  '"},           {"TX", "1"},
        {"TX", "2147483648"},     {"TX", "2066.1157"},       {"TX", "-1.0000"},
        {"TX", "-2147483648"},    {"TX", "99999999999999999999"}, {"TX", "NULL"},
        {"TX", "007"},            {"TX", ".5"},              {"TX", "5."},
        {"TX", "1e3"},            {"TX", "-9223372036854775808"}, {"TX", "9223372036854775808"},
        {"TX", "'2026-12-14'"},   {"CH", "'ab'"},            {"CH", "'abcdef'"},
        {"CH", "'abcde   '"},     {"I", "1"},                {"I", "'7'"},
        {"I", "2.5"},             {"I", "-1.0000"},          {"I", "'abc'"},
        {"I", "''"},              {"I", "2147483648"},       {"I", "NULL"},
        {"B", "2147483648"},      {"B", "-9223372036854775808"}, {"B", "'12'"},
        {"M", "2066.1157"},       {"M", "-1.0000"},          {"M", "1"},
        {"M", "'12.5'"},          {"M", "0.00005"},          {"M", "2147483648"},
        {"F", "0.1"},             {"F", "3"},                {"D", "'2026-12-14 10:30:00'"},
        {"D", "'2026-12-14T10:30:00.123'"}, {"D", "'14/13/2026'"}, {"S", "1"},
        {"S", "'0'"},
    };
    for (const Caso& c : casos) {
        const QString trace = QStringLiteral("%1 %2").arg(QLatin1String(c.columna), QString::fromUtf8(c.literal));
        SCOPED_TRACE(trace.toStdString());
        const QString insert = QStringLiteral("INSERT INTO L (K, %1) VALUES (%2, %3)").arg(QLatin1String(c.columna));
        ASSERT_TRUE(cn_.Execute(QStringLiteral("DELETE FROM L")).ok());
        // As text, alone; and bound, in a text that runs all or nothing.
        const Status comoTexto = cn_.Execute(insert.arg(1).arg(QString::fromUtf8(c.literal)));
        const long nativoTexto = comoTexto.ok() ? 0 : cn_.errors().Item(0).NativeError;
        const QString estadoTexto = comoTexto.ok() ? QString() : cn_.errors().Item(0).SQLState;
        const Status ligada = batch(insert.arg(2).arg(QString::fromUtf8(c.literal)));
        EXPECT_EQ(ligada.ok(), comoTexto.ok()) << describe();
        if (!ligada.ok() && !comoTexto.ok()) {
            EXPECT_EQ(cn_.errors().Item(0).NativeError, nativoTexto);
            EXPECT_EQ(cn_.errors().Item(0).SQLState.toStdString(), estadoTexto.toStdString());
        }
        const QString lee = QStringLiteral("SELECT %1, CAST(%1 AS VARCHAR(60)) FROM L WHERE K = %2")
                                .arg(QLatin1String(c.columna));
        EXPECT_EQ(rows(lee.arg(2)), rows(lee.arg(1)));
        if (postgres() && comoTexto.ok()) {
            EXPECT_FALSE(prepared().isEmpty());
        }
    }
}

// A failure in the middle of a text: its error is the failed statement's,
// nothing after it runs (not even what a rollback would not undo, such as
// an identity drawn), and the caller's ROLLBACK leaves nothing of the text.
TEST_P(Batch, AFailureInTheMiddleStopsTheText)
{
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE P (ID INT NOT NULL PRIMARY KEY, NOMBRE VARCHAR(20) NULL)")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE N (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                                           "NOMBRE VARCHAR(20) NULL)"))
                    .ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (1, 'uno')")).ok());
    struct Caso {
        const char* falla;
        long nativo;
    };
    const Caso casos[] = {
        {"INSERT INTO P (ID, NOMBRE) VALUES (1, 'otro')", nativeDuplicateKey},
        {"INSERT INTO P (ID, NOMBRE) VALUES (9, 'demasiado largo para su columna')", nativeTruncation},
        {"UPDATE P SET ID = 1 WHERE ID = 2", nativeDuplicateKey},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falla);
        ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
        QString texto;
        for (int id = 2; id < 8; ++id)
            texto += QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (%1, 'n%1')\r\n").arg(id);
        texto += QString::fromUtf8(c.falla) + QStringLiteral("\r\n");
        for (int id = 10; id < 30; ++id)
            texto += QStringLiteral("INSERT INTO N (NOMBRE) VALUES ('d%1')\r\n").arg(id);
        texto += QStringLiteral("UPDATE P SET NOMBRE = 'tarde' WHERE ID = 1 COMMIT TRANSACTION");
        EXPECT_FALSE(cn_.Execute(texto, nullptr, adExecuteAllOrNothing).ok());
        ASSERT_GT(cn_.errors().Count(), 0);
        EXPECT_EQ(cn_.errors().Item(0).NativeError, c.nativo) << describe();
        EXPECT_EQ(cn_.TransactionLevel(), 1);  // the caller's, to roll back
        ASSERT_TRUE(cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok());
        EXPECT_EQ(cn_.TransactionLevel(), 0);
        EXPECT_EQ(rows(QStringLiteral("SELECT ID, NOMBRE FROM P")), QStringList{"1|uno"});
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM N")), QStringList{"0"});
    }
    // No identity was drawn by the rows after the failures.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO N (NOMBRE) VALUES ('x')")).ok());
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM N")), QStringList{"1"});
}

// On a server, the statements prepared for the rows' shapes stay with the
// session: a later text of the same shapes prepares nothing new, whatever
// its number of rows within the same pieces. A new session (after the
// connection was lost) prepares them again; a change of the table releases
// them, and its rows then take the table's new types.
TEST_P(Batch, PreparedShapesLastTheSession)
{
    if (!postgres())
        GTEST_SKIP() << "an embedded file prepares its statements itself";
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE R (K INT NOT NULL PRIMARY KEY, C INT NULL, T VARCHAR(10) NULL)")).ok());
    const auto texto = [](int desde, int filas, const char* valor) {
        QString t;
        for (int k = desde; k < desde + filas; ++k)
            t += QStringLiteral("INSERT INTO R (K, C, T) VALUES (%1, %2, 'r%1')\r\n").arg(k).arg(QLatin1String(valor));
        return t;
    };
    ASSERT_TRUE(batch(texto(1, 21, "'05'")).ok()) << describe();
    const QStringList primeras = prepared();
    EXPECT_FALSE(primeras.isEmpty());
    ASSERT_TRUE(batch(texto(100, 21, "'05'")).ok()) << describe();
    ASSERT_TRUE(batch(texto(200, 5, "'05'")).ok()) << describe();
    EXPECT_EQ(prepared(), primeras);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*), MIN(C), MAX(C) FROM R")), QStringList{"47|5|5"});

    // The session goes; the text that finds it gone says so and stores
    // nothing; the next one runs on a new session that prepares its own.
    OnLostConnection(cn_, [this] {
        cn_.Close();
        return cn_.Open(text_).ok();
    });
    const QStringList pid = rows(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_EQ(pid.size(), 1);
    {
        Connection admin;
        ASSERT_TRUE(admin.Open(text_).ok());
        ASSERT_TRUE(admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.first())).ok());
    }
    EXPECT_FALSE(cn_.Execute(texto(300, 21, "'05'"), nullptr, adExecuteAllOrNothing).ok());
    EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeLostConnection);
    ASSERT_TRUE(batch(texto(400, 21, "'05'")).ok()) << describe();
    EXPECT_EQ(prepared().size(), primeras.size());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM R WHERE K >= 300")), QStringList{"21"});

    // The table changes: the same rows now store their text as it is.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("DROP TABLE R")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE R (K INT NOT NULL PRIMARY KEY, C VARCHAR(10) NULL, "
                                           "T VARCHAR(10) NULL)"))
                    .ok());
    ASSERT_TRUE(batch(texto(1, 21, "'05'")).ok()) << describe();
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT C FROM R")), QStringList{"05"});
    EXPECT_EQ(prepared().size(), primeras.size());
}

// However many shapes a session's texts bring, the statements it keeps
// prepared stay within its limit, and every row is stored.
TEST_P(Batch, PreparedShapesStayWithinTheirLimit)
{
    if (!postgres())
        GTEST_SKIP() << "an embedded file prepares its statements itself";
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE W (K INT NOT NULL PRIMARY KEY, A INT NULL, B INT NULL, "
                                           "C INT NULL, D INT NULL, E INT NULL, F INT NULL, G INT NULL)"))
                    .ok());
    const QStringList columnas{"A", "B", "C", "D", "E", "F", "G"};
    int k = 0;
    for (int forma = 1; forma < 80; ++forma) {
        QStringList usadas;
        for (qsizetype c = 0; c < columnas.size(); ++c)
            if (forma & (1 << c))
                usadas << columnas[c];
        QString texto;
        for (int fila = 0; fila < 2; ++fila) {
            texto += QStringLiteral("INSERT INTO W (K, %1) VALUES (%2%3)\r\n")
                         .arg(usadas.join(u','))
                         .arg(++k)
                         .arg(QStringLiteral(", 1").repeated(usadas.size()));
        }
        ASSERT_TRUE(batch(texto).ok()) << forma << describe();
    }
    EXPECT_LE(prepared().size(), 48);
    EXPECT_GE(prepared().size(), 8);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM W")), QStringList{QString::number(k)});

    // Wide rows, sixteen at a time: the values the session keeps bound in
    // its statements stay within their limit too.
    QStringList anchas;
    for (int c = 0; c < 60; ++c)
        anchas << QStringLiteral("C%1 INT NULL").arg(c);
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE A (K INT NOT NULL PRIMARY KEY, %1)").arg(anchas.join(u','))).ok());
    for (int forma = 0; forma < 6; ++forma) {
        QStringList usadas;
        for (int c = 0; c < 60 - forma; ++c)
            usadas << QStringLiteral("C%1").arg(c);
        QString texto;
        for (int fila = 0; fila < 16; ++fila)
            texto += QStringLiteral("INSERT INTO A (K, %1) VALUES (%2%3)\r\n")
                         .arg(usadas.join(u','))
                         .arg(++k)
                         .arg(QStringLiteral(", 7").repeated(usadas.size()));
        ASSERT_TRUE(batch(texto).ok()) << forma << describe();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM A")), QStringList{"96"});
    const QStringList valores = rows(QStringLiteral("SELECT SUM(array_length(parameter_types, 1)) FROM pg_prepared_statements "
                                                    "WHERE name LIKE 'tsql%'"));
    ASSERT_EQ(valores.size(), 1);
    EXPECT_LE(valores.first().toInt(), 4096);
    EXPECT_GE(valores.first().toInt(), 16 * 61);
}

// A text whose answer never comes (the network holds it) ends, with the
// connection lost, by the deadline of every wait; the server keeps none
// of it.
TEST_P(Batch, ATextThatNeverAnswersEndsAsALostConnection)
{
    if (!postgres())
        GTEST_SKIP() << "an embedded file has no network to wait on";
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE P (ID INT NOT NULL PRIMARY KEY, NOMBRE VARCHAR(20) NULL)")).ok());
    static const QRegularExpression servidor(QStringLiteral("Server=pg:([^:;]+):(\\d+)"));
    testsupport::Relevo relevo(servidor.match(text_).captured(2).toInt());
    QString viaRelevo = text_;
    viaRelevo.replace(servidor, QStringLiteral("Server=pg:127.0.0.1:%1").arg(relevo.Puerto()));
    Connection estacion;
    estacion.CommandTimeout = 1;
    ASSERT_TRUE(estacion.Open(viaRelevo).ok());
    ASSERT_TRUE(estacion.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    relevo.Retiene();
    const Status s = estacion.Execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (1, 'a') "
                                                     "INSERT INTO P (ID, NOMBRE) VALUES (2, 'b') COMMIT TRANSACTION"),
                                      nullptr, adExecuteAllOrNothing);
    EXPECT_EQ(s.Number, adErrUnspecified);
    ASSERT_GT(estacion.errors().Count(), 0);
    EXPECT_EQ(estacion.errors().Item(0).NativeError, nativeLostConnection);
    relevo.Detiene();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM P")), QStringList{"0"});
}

// A text translated ahead runs with its stand-ins replaced inside the
// values its rows bind.
TEST_P(Batch, StandInsAreReplacedInBoundValues)
{
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE P (ID INT NOT NULL PRIMARY KEY, NOMBRE VARCHAR(20) NULL)")).ok());
    const QString marca = QStringLiteral("\uE000\uE101\uE102");
    QString texto = QStringLiteral("BEGIN TRANSACTION ");
    for (int id = 1; id <= 5; ++id)
        texto += QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (%1, 'n%1-%2') ").arg(id).arg(marca);
    const TextoPreparado lote = Prepara(cn_, texto);
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    EXPECT_TRUE(EjecutaPreparado(cn_, lote, QStringLiteral("COMMIT TRANSACTION COMMIT TRANSACTION"),
                                 {{marca, QStringLiteral("0042")}}, adExecuteAllOrNothing, nullptr)
                    .ok())
        << describe();
    EXPECT_EQ(cn_.TransactionLevel(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT NOMBRE FROM P ORDER BY ID")),
              (QStringList{"n1-0042", "n2-0042", "n3-0042", "n4-0042", "n5-0042"}));
    if (postgres()) {
        EXPECT_FALSE(prepared().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Batch, testing::ValuesIn(testsupport::Engines()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
