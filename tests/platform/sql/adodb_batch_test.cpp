// The rows of an all-or-nothing text: what they store, where it stops at a
// failure, and the statements a server session prepares for their shapes
// (kept across texts, made again on a new session or after a change of
// the table, never more than the session's limit).
#include "platform/sql/adodb.h"
#include "platform/sql/execoptions.h"
#include "platform/sql/reconexion.h"
#include "platform/sql/textopreparado.h"
#include "support/fallas.h"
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

    // A look at the session's prepared statements (`columnas` of those
    // that meet `condicion`), leaving the looks themselves out: a read the
    // session makes again is prepared too.
    static QString preparadas(const QString& columnas, const QString& condicion)
    {
        return QStringLiteral("SELECT ") + columnas
            + QStringLiteral(" FROM pg_prepared_statements WHERE statement NOT LIKE '%pg_prepared_statements%' AND ")
            + condicion;
    }

    // The statements this session prepared for the shapes of its rows.
    QStringList prepared()
    {
        return rows(preparadas(QStringLiteral("name"), QStringLiteral("name LIKE 'tsql%' ORDER BY name")));
    }

    // A text, all or nothing, inside a transaction it commits; `rs` takes
    // the rows of its last read.
    Status batch(const QString& text, Recordset* rs = nullptr)
    {
        EXPECT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
        const Status s = cn_.Execute(text + QStringLiteral(" COMMIT TRANSACTION"), nullptr, adExecuteAllOrNothing, rs);
        if (cn_.TransactionLevel() > 0) {
            EXPECT_TRUE(cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok());
        }
        return s;
    }

    // The columns (name, type, width) and rows of an open recordset.
    static QStringList contents(Recordset& rs)
    {
        QStringList r;
        if (rs.State() != adStateOpen)
            return r;
        QStringList columnas;
        for (long c = 0; c < rs.FieldCount(); ++c) {
            const Field& f = rs.FieldAt(c);
            columnas << QStringLiteral("%1:%2").arg(f.Name, QString::fromLatin1(QMetaType(f.Type).name()));
            if (f.Type == QMetaType::QString)
                columnas.last() += QStringLiteral(":%1").arg(f.DefinedSize);
        }
        r << columnas.join(u'|');
        for (; !rs.EOF(); rs.MoveNext()) {
            QStringList row;
            for (long c = 0; c < rs.FieldCount(); ++c)
                row << (rs.Value(c).isNull() ? QStringLiteral("NULL") : rs.Value(c).toString());
            r << row.join(u'|');
        }
        return r;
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

// An UPDATE, DELETE or SELECT of an all-or-nothing text whose literals go
// bound answers as the same statement sent alone as text: the same rows in
// the same columns and types, the same rows changed, the same error. On a
// server its shape is the statement with those literals as parameters
// (those whose type comes from the column or the expression they are
// compared with or assigned to), or, with a range, the statement with its
// literals as they stand, prepared when it comes again; a text anywhere else
// keeps the whole statement as text.
TEST_P(Batch, BoundStatementsAnswerAsTheirText)
{
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE V (K INT NOT NULL PRIMARY KEY, CH CHAR(5) NULL, "
                                           "VC VARCHAR(10) NULL, I INT NULL, B BIGINT NULL, M MONEY NULL, "
                                           "D DATETIME NULL)"))
                    .ok());
    const QString fila = QStringLiteral("INSERT INTO V (K, CH, VC, I, B, M, D) VALUES (%1)");
    const QStringList filas{
        "1, 'ab', 'ab', 5, 5, 5, '2026-12-14 10:30:00'",
        "2, 'ab  ', 'ab  ', -3, 3000000000, 1.5, '2026-12-14 00:00:00'",
        "3, 'x''y', 'O''Neil', 2147483647, -9223372036854775807, 2066.1157, '2026-12-15 00:00:00'",
        "4, NULL, NULL, NULL, NULL, NULL, NULL",
        "5, 'ABC', 'abc', 0, 0, -1.5, '2026-12-13 23:59:59'",
    };
    const auto llena = [&] {
        ASSERT_TRUE(cn_.Execute(QStringLiteral("DELETE FROM V")).ok());
        for (const QString& f : filas)
            ASSERT_TRUE(cn_.Execute(fila.arg(f)).ok()) << f.toStdString();
    };
    const QString todo = QStringLiteral("SELECT K, CH, VC, I, B, M, D FROM V ORDER BY K");
    struct Caso {
        const char* sentencia;
        const char* forma;  // what the server prepares; empty: it goes as text
    };
    const Caso casos[] = {
        {"SELECT K, CH FROM V WHERE CH = 'ab' ORDER BY K", "SELECT K, CH FROM V WHERE CH = $1 ORDER BY K"},
        {"SELECT K FROM V WHERE VC = 'ab  ' ORDER BY K", "SELECT K FROM V WHERE VC = $1 ORDER BY K"},
        {"SELECT K FROM V WHERE VC <> 'AB' ORDER BY K", "SELECT K FROM V WHERE VC <> $1 ORDER BY K"},
        {"SELECT K FROM V WHERE I = 5 OR M = 5 ORDER BY K", "SELECT K FROM V WHERE I = $1 OR M = $2 ORDER BY K"},
        {"SELECT K FROM V WHERE M = 1.5 OR I = 1.5", "SELECT K FROM V WHERE M = $1 OR I = $2"},
        {"SELECT K FROM V WHERE I < 2147483648 AND B > 2147483647 ORDER BY K",
         "SELECT K FROM V WHERE I < 2147483648 AND B > 2147483647 ORDER BY K"},
        {"SELECT K FROM V WHERE B < 9223372036854775808 AND I >= -2147483648 ORDER BY K",
         "SELECT K FROM V WHERE B < 9223372036854775808 AND I >= -2147483648 ORDER BY K"},
        {"SELECT K, M FROM V WHERE I = -3 OR B <= -9223372036854775807 OR M=-1.5 ORDER BY K",
         "SELECT K, M FROM V WHERE I = -3 OR B <= -9223372036854775807 OR M=-1.5 ORDER BY K"},
        {"SELECT K, D FROM V WHERE D >= '2026-12-14' AND D < '2026-12-15' ORDER BY K",
         "SELECT K, D FROM V WHERE D >= '2026-12-14' AND D < '2026-12-15' ORDER BY K"},
        {"SELECT K FROM V WHERE SUBSTRING(VC, 2, 1) = 'B' ORDER BY K",
         "SELECT K FROM V WHERE substr(concat(VC), 2, 1) = $1 ORDER BY K"},
        {"SELECT K FROM V WHERE VC IN ('ab', 'ABC', 'zz') AND I NOT IN (-3, 7) ORDER BY K",
         "SELECT K FROM V WHERE VC IN ($1, $2, $3) AND I NOT IN ($4, $5) ORDER BY K"},
        {"SELECT K, VC FROM V WHERE VC = 'O''Neil' OR CH = 'x''y'", "SELECT K, VC FROM V WHERE VC = $1 OR CH = $2"},
        {"SELECT K FROM V WHERE VC IS NULL AND K = 4", "SELECT K FROM V WHERE VC IS NULL AND K = $1"},
        {"SELECT COUNT(*), MAX(M) FROM V WHERE (I <= 5 OR B <> 0) AND K > 0",
         "SELECT COUNT(*), MAX(M) FROM V WHERE (I <= 5 OR B <> 0) AND K > 0"},
        {"SELECT TOP 1 K FROM V WHERE I >= 0 ORDER BY K DESC", "SELECT K FROM V WHERE I >= 0 ORDER BY K DESC LIMIT 1"},
        {"UPDATE V SET VC = 'nuevo', I = 7, M = 2.5, D = '2026-01-01', CH = 'z  ' WHERE K = 2",
         "UPDATE V SET VC = $1, I = $2, M = $3, D = $4, CH = $5 WHERE K = $6"},
        {"UPDATE V SET I = I + 1, VC = 'it''s' WHERE CH = 'ab' AND (VC = 'ab' OR VC = 'x')",
         "UPDATE V SET I = I + 1, VC = $1 WHERE CH = $2 AND (VC = $3 OR VC = $4)"},
        {"UPDATE V SET B = -1 WHERE D < '2026-12-14 10:30'", "UPDATE V SET B = -1 WHERE D < '2026-12-14 10:30'"},
        {"DELETE FROM V WHERE B > 3 OR VC = 'abc'", "DELETE FROM V WHERE B > 3 OR VC = 'abc'"},
        // Failures, bound as in text.
        {"SELECT K FROM V WHERE VC = 5", "SELECT K FROM V WHERE VC = $1"},
        {"SELECT K FROM V WHERE I = 'abc'", "SELECT K FROM V WHERE I = $1"},
        {"UPDATE V SET I = 'abc' WHERE K = 1", "UPDATE V SET I = $1 WHERE K = $2"},
        {"UPDATE V SET VC = 'demasiado largo' WHERE K = 1", "UPDATE V SET VC = $1 WHERE K = $2"},
        {"UPDATE V SET K = 1 WHERE K = 2", "UPDATE V SET K = $1 WHERE K = $2"},
        {"UPDATE V SET I = 2147483648 WHERE K = 1", "UPDATE V SET I = $1 WHERE K = $2"},
        // A text elsewhere, or a star: as text.
        {"SELECT K FROM V WHERE VC = 'a' + VC", ""},
        {"SELECT K FROM V WHERE VC LIKE 'a%' AND K = 1", ""},
        {"SELECT 'x', K FROM V WHERE K = 1", ""},
        {"SELECT * FROM V WHERE K = 1", ""},
        {"UPDATE V SET VC = CASE WHEN K = 1 THEN 'uno' ELSE VC END WHERE K < 3", ""},
        {"SELECT K FROM V WHERE VC = NULL", ""},
    };
    // The look at the whole table, made again and again, is prepared too.
    const auto formas = [this, &todo] {
        return rows(preparadas(QStringLiteral("statement"),
                               QStringLiteral("name LIKE 'tsql%' AND statement NOT LIKE 'INSERT%' AND statement <> '")
                                   + todo + u'\''));
    };
    for (const Caso& c : casos) {
        const QString sentencia = QString::fromUtf8(c.sentencia);
        SCOPED_TRACE(c.sentencia);
        const QStringList antes = postgres() ? formas() : QStringList();
        llena();
        Recordset comoTexto;
        const Status texto = cn_.Execute(sentencia, nullptr, adOptionUnspecified, &comoTexto);
        const long nativoTexto = texto.ok() ? 0 : cn_.errors().Item(0).NativeError;
        const QString estadoTexto = texto.ok() ? QString() : cn_.errors().Item(0).SQLState;
        const QStringList filasTexto = contents(comoTexto);
        const QStringList tablaTexto = rows(todo);
        llena();
        // Its shape, once prepared, serves the second text too.
        for (int vez = 0; vez < 2; ++vez) {
            Recordset ligada;
            const Status s = batch(sentencia, &ligada);
            EXPECT_EQ(s.ok(), texto.ok()) << describe();
            if (!s.ok() && !texto.ok()) {
                EXPECT_EQ(cn_.errors().Item(0).NativeError, nativoTexto);
                EXPECT_EQ(cn_.errors().Item(0).SQLState.toStdString(), estadoTexto.toStdString());
            }
            EXPECT_EQ(contents(ligada).join(u'\n').toStdString(), filasTexto.join(u'\n').toStdString());
            if (vez == 0) {
                EXPECT_EQ(rows(todo).join(u'\n').toStdString(), tablaTexto.join(u'\n').toStdString());
                llena();
            }
        }
        if (postgres()) {
            QStringList nuevas = formas();
            for (const QString& f : antes)
                nuevas.removeOne(f);
            // A statement the server refuses to prepare is not kept.
            if (texto.ok() || nuevas.size() > 0) {
                EXPECT_EQ(nuevas, *c.forma ? QStringList{QString::fromUtf8(c.forma)} : QStringList());
            }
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
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (2, 'dos')")).ok());
    struct Caso {
        const char* falla;
        long nativo;
        bool servidor;  // a failure only a server's types give
    };
    const Caso casos[] = {
        {"INSERT INTO P (ID, NOMBRE) VALUES (1, 'otro')", nativeDuplicateKey, false},
        {"INSERT INTO P (ID, NOMBRE) VALUES (9, 'demasiado largo para su columna')", nativeTruncation, false},
        {"UPDATE P SET ID = 1 WHERE ID = 2", nativeDuplicateKey, false},
        {"UPDATE P SET NOMBRE = 'demasiado largo para su columna' WHERE ID = 1", nativeTruncation, false},
        {"UPDATE P SET ID = 'x' WHERE ID = 1", 245, true},
        {"DELETE FROM P WHERE NOMBRE = 7", 195, true},
        {"SELECT ID FROM P WHERE ID = 'uno'", 245, true},
    };
    // Rows before and after the failure, or only changes and reads.
    for (const bool conFilas : {true, false})
    for (const Caso& c : casos) {
        if (c.servidor && !postgres())
            continue;
        SCOPED_TRACE(c.falla);
        SCOPED_TRACE(conFilas);
        ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
        QString texto;
        for (int id = 3; id < 9; ++id)
            texto += (conFilas ? QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (%1, 'n%1')\r\n")
                               : QStringLiteral("UPDATE P SET NOMBRE = 'n%1' WHERE ID = 1\r\n"))
                         .arg(id);
        texto += QString::fromUtf8(c.falla) + QStringLiteral("\r\n");
        for (int id = 10; conFilas && id < 30; ++id)
            texto += QStringLiteral("INSERT INTO N (NOMBRE) VALUES ('d%1')\r\n").arg(id);
        if (!conFilas)
            texto += QStringLiteral("SELECT NOMBRE FROM P WHERE ID = 1\r\n");
        texto += QStringLiteral("UPDATE P SET NOMBRE = 'tarde' WHERE ID = 1 COMMIT TRANSACTION");
        EXPECT_FALSE(cn_.Execute(texto, nullptr, adExecuteAllOrNothing).ok());
        ASSERT_GT(cn_.errors().Count(), 0);
        EXPECT_EQ(cn_.errors().Item(0).NativeError, c.nativo) << describe();
        EXPECT_EQ(cn_.TransactionLevel(), 0);  // the failure ended it
        ASSERT_TRUE(cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok());
        EXPECT_EQ(cn_.TransactionLevel(), 0);
        EXPECT_EQ(rows(QStringLiteral("SELECT ID, NOMBRE FROM P ORDER BY ID")), (QStringList{"1|uno", "2|dos"}));
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM N")), QStringList{"0"});
    }
    // No identity was drawn by the rows after the failures.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO N (NOMBRE) VALUES ('x')")).ok());
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM N")), QStringList{"1"});
}

// A text whose statement the server refuses (a trigger that raises, a
// duplicate key, a reference checked only at its COMMIT) ends its whole
// transaction: the session is left outside any transaction, whether the
// text began it or its caller did, so that the next statement runs and is
// stored as on a fresh session, with or without the caller's ROLLBACK.
TEST_P(Batch, AFailedTextLeavesTheSessionOutsideATransaction)
{
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE S (K VARCHAR(10) NOT NULL PRIMARY KEY, N INT NULL)")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE T (K VARCHAR(10) NOT NULL PRIMARY KEY, N INT NULL)")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO S (K, N) VALUES ('a', 0)")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO T (K, N) VALUES ('t', 0)")).ok());
    // A reference the engine checks at COMMIT.
    const QString diferida = postgres()
        ? QStringLiteral("CREATE TABLE d (id INT NOT NULL PRIMARY KEY, k VARCHAR(10) NULL REFERENCES s (k) "
                         "DEFERRABLE INITIALLY DEFERRED)")
        : QStringLiteral("CREATE TABLE D (ID INT NOT NULL PRIMARY KEY, K VARCHAR(10) NULL REFERENCES S (K) "
                         "DEFERRABLE INITIALLY DEFERRED)");
    ASSERT_EQ(testsupport::NativeExec(text_, diferida), QString());
    ASSERT_EQ(testsupport::FallaAlActualizar(text_, GetParam(), QStringLiteral("T")), QString());
    struct Caso {
        const char* falla;
        long nativo, nativoServidor;
    };
    const Caso casos[] = {
        {"UPDATE T SET N = N + 1 WHERE K = 't'", nativeReference, 50000},
        {"INSERT INTO S (K, N) VALUES ('a', 9)", nativeDuplicateKey, nativeDuplicateKey},
        {"INSERT INTO D (ID, K) VALUES (1, 'nadie')", nativeReference, nativeReference},
    };
    // Another station reads what this one stored.
    Connection otra;
    ASSERT_TRUE(otra.Open(text_).ok());
    const auto leeOtra = [&] {
        Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT N FROM S WHERE K = 'a'"), &otra).ok());
        return rs.State() == adStateOpen && !rs.EOF() ? rs.Value(0L).toInt() : -1;
    };
    int esperado = 0;
    for (const bool delLlamador : {false, true})
    for (const bool conRollback : {false, true})
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falla);
        SCOPED_TRACE(delLlamador ? "the caller's transaction" : "the text's own transaction");
        SCOPED_TRACE(conRollback ? "the caller rolls back" : "the caller goes on");
        const QString texto = QStringLiteral("UPDATE S SET N = N + 100 WHERE K = 'a'\r\n") + QString::fromUtf8(c.falla)
            + QStringLiteral("\r\nSELECT N FROM S WHERE K = 'a'\r\nCOMMIT TRANSACTION");
        if (delLlamador) {
            ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
        }
        EXPECT_FALSE(
            cn_.Execute((delLlamador ? QString() : QStringLiteral("BEGIN TRANSACTION\r\n")) + texto, nullptr, adExecuteAllOrNothing)
                .ok());
        ASSERT_GT(cn_.errors().Count(), 0);
        EXPECT_EQ(cn_.errors().Item(0).NativeError, postgres() ? c.nativoServidor : c.nativo) << describe();
        EXPECT_EQ(cn_.TransactionLevel(), 0);
        if (conRollback) {
            EXPECT_TRUE((delLlamador ? cn_.RollbackTrans() : cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION"))).ok())
                << describe();
        }
        // Nothing of the failed text is stored, and the next try is.
        EXPECT_EQ(leeOtra(), esperado);
        Recordset rs;
        EXPECT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION\r\nUPDATE S SET N = N + 1 WHERE K = 'a'\r\n"
                                               "SELECT N FROM S WHERE K = 'a'\r\nCOMMIT TRANSACTION"),
                                nullptr, adExecuteAllOrNothing, &rs)
                        .ok())
            << describe();
        ++esperado;
        EXPECT_EQ(cn_.TransactionLevel(), 0);
        EXPECT_EQ(leeOtra(), esperado);
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM D")), QStringList{"0"});
    }
    // Once the text's transaction is over, a ROLLBACK with none open is the
    // error it always is.
    EXPECT_FALSE(cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok());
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
        return t + QStringLiteral("UPDATE R SET T = 'u%1' WHERE K = %1\r\n").arg(desde);
    };
    // Ends this session from another one.
    const auto corta = [this] {
        const QStringList pid = rows(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_EQ(pid.size(), 1);
        Connection admin;
        ASSERT_TRUE(admin.Open(text_).ok());
        ASSERT_TRUE(admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.first())).ok());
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
    corta();
    EXPECT_FALSE(cn_.Execute(texto(300, 21, "'05'"), nullptr, adExecuteAllOrNothing).ok());
    EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeLostConnection);
    ASSERT_TRUE(batch(texto(400, 21, "'05'")).ok()) << describe();
    EXPECT_EQ(prepared().size(), primeras.size());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM R WHERE K >= 300")), QStringList{"21"});
    EXPECT_EQ(rows(QStringLiteral("SELECT T FROM R WHERE K IN (1, 100, 400) ORDER BY K")),
              (QStringList{"u1", "u100", "u400"}));

    // A text of changes alike: lost with its session, prepared again on
    // the next one.
    const QString cambios = QStringLiteral("UPDATE R SET T = 'v' WHERE K = 1 UPDATE R SET C = 9 WHERE K = 2 ");
    ASSERT_TRUE(batch(cambios).ok()) << describe();
    EXPECT_EQ(prepared().size(), primeras.size() + 1);  // its other change is a row's
    corta();
    EXPECT_FALSE(cn_.Execute(cambios, nullptr, adExecuteAllOrNothing).ok());
    EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeLostConnection);
    ASSERT_TRUE(cn_.Execute(QStringLiteral("UPDATE R SET T = 'x', C = 0 WHERE K IN (1, 2)")).ok()) << describe();
    ASSERT_TRUE(batch(cambios).ok()) << describe();
    EXPECT_EQ(prepared().size(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT T, C FROM R WHERE K IN (1, 2) ORDER BY K")), (QStringList{"v|0", "x|9"}));

    // The table changes: the same rows now store their text as it is.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("DROP TABLE R")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE R (K INT NOT NULL PRIMARY KEY, C VARCHAR(10) NULL, "
                                           "T VARCHAR(10) NULL)"))
                    .ok());
    ASSERT_TRUE(batch(texto(1, 21, "'05'")).ok()) << describe();
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT C FROM R")), QStringList{"05"});
    EXPECT_EQ(prepared().size(), primeras.size());
}

// One INSERT of several rows (an entry's, whose rows leave different
// columns empty) stores what its rows store sent one by one; on a server
// its literals go bound to one statement prepared for its rows, which the
// next INSERT of the same rows uses again. A row with a text inside an
// expression keeps the whole INSERT as text.
TEST_P(Batch, AnInsertOfSeveralRowsIsPreparedOnceForItsRows)
{
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE E (K INT NOT NULL PRIMARY KEY, C VARCHAR(20) NULL, "
                                           "I MONEY NULL, N VARCHAR(40) NULL, F DATETIME NULL)"))
                    .ok());
    const auto asiento = [](int k, const char* nombre) {
        return QStringLiteral("INSERT INTO E (K, C, I, N, F) VALUES (%1, 'D', 50000, '%2', GETDATE()),"
                              "(%3, 'H', 8677.686, NULL, GETDATE()),\r\n(%4, 'H', 41322.314, NULL, GETDATE())\r\n")
            .arg(k)
            .arg(QString::fromUtf8(nombre))
            .arg(k + 1)
            .arg(k + 2);
    };
    ASSERT_TRUE(batch(asiento(1, "Agencia d''Horizonte")).ok()) << describe();
    const QStringList primeras = postgres() ? prepared() : QStringList();
    ASSERT_TRUE(batch(asiento(4, "ñandú")).ok()) << describe();
    EXPECT_EQ(rows(QStringLiteral("SELECT K, C, CAST(I * 1000 AS BIGINT), N, CASE WHEN F IS NULL THEN 0 ELSE 1 END "
                                  "FROM E ORDER BY K")),
              (QStringList{"1|D|50000000|Agencia d'Horizonte|1", "2|H|8677686|NULL|1", "3|H|41322314|NULL|1",
                           "4|D|50000000|ñandú|1", "5|H|8677686|NULL|1", "6|H|41322314|NULL|1"}));
    if (postgres()) {
        EXPECT_EQ(primeras.size(), 1);
        EXPECT_EQ(prepared(), primeras);
        const QStringList texto = rows(preparadas(QStringLiteral("statement"), QStringLiteral("name LIKE 'tsql%'")));
        EXPECT_EQ(texto, QStringList{QStringLiteral("INSERT INTO E (K, C, I, N, F) VALUES ($1,$2,$3,$4,LOCALTIMESTAMP(0)),"
                                                    "($5,$6,$7,NULL,LOCALTIMESTAMP(0)),($8,$9,$10,NULL,LOCALTIMESTAMP(0))")});
    }
    // A text inside an expression: the INSERT goes as it is, and stores the same.
    ASSERT_TRUE(batch(QStringLiteral("INSERT INTO E (K, C, N) VALUES (7, 'D', UPPER('x')), (8, 'H', 'y')")).ok())
        << describe();
    EXPECT_EQ(rows(QStringLiteral("SELECT N FROM E WHERE K >= 7 ORDER BY K")), (QStringList{"X", "y"}));
    if (postgres()) {
        EXPECT_EQ(prepared(), primeras);
    }
}

// A statement with a range keeps its bounds in its text, so that its plan
// is made for them as its text's is (how many rows a range takes decides
// between an index walked to its first row and the whole range read and
// sorted): it goes as text until the same text comes again, and is then
// prepared as it stands. A statement of equalities has its values bound.
TEST_P(Batch, ARangeIsPlannedForItsValues)
{
    if (!postgres())
        GTEST_SKIP() << "an embedded file prepares its statements itself";
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE G (K INT NOT NULL PRIMARY KEY, T VARCHAR(10) NULL)")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO G (K, T) VALUES (1, 'a')")).ok());
    const QString texto = QStringLiteral("SELECT T FROM G WHERE K >= %1 AND K < %2 SELECT T FROM G WHERE K = %1");
    const QString rango = preparadas(QStringLiteral("statement"), QStringLiteral("statement LIKE '%>=%'"));
    for (int vez = 0; vez < 4; ++vez) {
        Recordset rs;
        ASSERT_TRUE(batch(texto.arg(vez).arg(vez + 2), &rs).ok()) << describe();
        EXPECT_EQ(contents(rs).size(), vez == 1 ? 2 : 1) << vez;
    }
    // Each range came once: none is prepared; the equality's shape is.
    EXPECT_EQ(rows(rango), QStringList{});
    EXPECT_EQ(rows(preparadas(QStringLiteral("count(*)"), QStringLiteral("statement LIKE '%K = $1'"))),
              QStringList{"1"});
    // The same range again: prepared with its bounds, and answered alike.
    for (int vez = 0; vez < 2; ++vez) {
        Recordset rs;
        ASSERT_TRUE(batch(texto.arg(0).arg(2), &rs).ok()) << describe();
        EXPECT_EQ(contents(rs).size(), 1);
    }
    EXPECT_EQ(rows(rango), QStringList{"SELECT T FROM G WHERE K >= 0 AND K < 2"});
    // A failure after it stops the text as any other does.
    EXPECT_FALSE(batch(QStringLiteral("SELECT T FROM G WHERE K >= 0 AND K < 2 UPDATE G SET K = 'x' WHERE K = 1")).ok());
    EXPECT_EQ(rows(QStringLiteral("SELECT T FROM G WHERE K = 1")), QStringList{"a"});
}

// A read prepared before another session changes its table's columns is
// refused once by the server (its rows would come in other columns than
// those it was prepared for); the next text prepares it again and reads
// the new columns.
TEST_P(Batch, AReadIsPreparedAgainAfterItsTableChanges)
{
    if (!postgres())
        GTEST_SKIP() << "an embedded file prepares its statements itself";
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE Q (K INT NOT NULL PRIMARY KEY, T VARCHAR(10) NULL)")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO Q (K, T) VALUES (1, 'uno')")).ok());
    const QString lee = QStringLiteral("SELECT T FROM Q WHERE K = 1");
    Recordset antes;
    ASSERT_TRUE(batch(lee, &antes).ok()) << describe();
    EXPECT_EQ(contents(antes), (QStringList{"t:QString:10", "uno"}));
    {
        Connection otra;
        ASSERT_TRUE(otra.Open(text_).ok());
        ASSERT_TRUE(otra.Execute(QStringLiteral("DROP TABLE Q")).ok());
        ASSERT_TRUE(otra.Execute(QStringLiteral("CREATE TABLE Q (K INT NOT NULL PRIMARY KEY, T VARCHAR(20) NULL)")).ok());
        ASSERT_TRUE(otra.Execute(QStringLiteral("INSERT INTO Q (K, T) VALUES (1, 'uno')")).ok());
    }
    Recordset rechazada;
    EXPECT_FALSE(batch(lee, &rechazada).ok());
    EXPECT_EQ(cn_.errors().Item(0).SQLState.toStdString(), "0A000");
    Recordset despues;
    ASSERT_TRUE(batch(lee, &despues).ok()) << describe();
    EXPECT_EQ(contents(despues), (QStringList{"t:QString:20", "uno"}));
    EXPECT_EQ(prepared().size(), 1);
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
    // A change's shape, unused by the texts that follow: it is released to
    // make room, and prepared again when it comes back.
    const QString cambio = QStringLiteral("UPDATE W SET A = %1 WHERE B = 1");
    const QStringList forma{QStringLiteral("UPDATE W SET A = $1 WHERE B = $2")};
    const QString preparada = preparadas(QStringLiteral("statement"), QStringLiteral("statement LIKE 'UPDATE%'"));
    ASSERT_TRUE(batch(cambio.arg(2)).ok()) << describe();
    EXPECT_EQ(rows(preparada), forma);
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
    EXPECT_LE(prepared().size(), 64);
    EXPECT_GE(prepared().size(), 8);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM W")), QStringList{QString::number(k)});
    EXPECT_EQ(rows(preparada), QStringList());
    ASSERT_TRUE(batch(cambio.arg(3)).ok()) << describe();
    EXPECT_EQ(rows(preparada), forma);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM W WHERE B = 1 AND A = 3")),
              rows(QStringLiteral("SELECT COUNT(*) FROM W WHERE B = 1")));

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
        // Every row its own values, so that none is bound once.
        for (int fila = 0; fila < 16; ++fila) {
            ++k;
            texto += QStringLiteral("INSERT INTO A (K, %1) VALUES (%2%3)\r\n")
                         .arg(usadas.join(u','))
                         .arg(k)
                         .arg(QStringLiteral(", %1").arg(k).repeated(usadas.size()));
        }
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

// A value that every row of a statement repeats in the same column is
// bound once and taken by every row; each row still stores exactly what it
// stores sent alone. The traps: rows that differ in one column only, a
// column that repeats in all rows but one (the last of sixteen, or one in
// the middle), values alike but for a letter's case, a prefix or their
// type, NULLs in the place of a repeated value, texts with apostrophes and
// letters beyond ASCII; in a run of single-row INSERTs (cut into statements
// of 16, 4 and 1 rows) and in one INSERT of several rows.
TEST_P(Batch, AValueEveryRowRepeatsIsBoundOnce)
{
    const QString tabla = QStringLiteral(" (K INT NOT NULL PRIMARY KEY, A VARCHAR(20) NULL, B INT NULL, "
                                         "C VARCHAR(20) NULL, D DATETIME NULL, M MONEY NULL, N VARCHAR(5) NULL)");
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE S") + tabla).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE U") + tabla).ok());
    const QString fila = QStringLiteral("INSERT INTO %1 (K, A, B, C, D, M, N) VALUES (%2)");
    // The rows, each as its values; every row of a run has the same
    // pattern (a NULL would end the run), so its repeated columns are
    // decided over the whole run.
    QStringList corrida;
    for (int k = 1; k <= 21; ++k) {
        const QString b = k == 16 ? QStringLiteral("8") : QStringLiteral("7");          // 15 of 16 rows, and all after
        const QString c = k == 6 ? QStringLiteral("'X'") : QStringLiteral("'x'");        // one in the middle
        const QString m = k == 21 ? QStringLiteral("12.5") : QStringLiteral("12.50");    // the last row alone
        corrida << QStringLiteral("%1, 'it''s ñandú', %2, %3, '2026-12-14 10:30:00', %4, 'n'").arg(k).arg(b, c, m);
    }
    // One INSERT of several rows: the first row fills columns that the
    // others leave NULL; A repeats in all but one, B is a text in one row
    // and a number in the others, C a prefix of another row's.
    const QStringList varias{
        QStringLiteral("101, 'D''or', 7, 'ab', '2026-12-14 10:30:00', 5, 'n'"),
        QStringLiteral("102, 'D''or', '7', 'abc', '2026-12-14 10:30:00', NULL, NULL"),
        QStringLiteral("103, 'D''or', 7, 'ab', '2026-12-14 10:30:00', NULL, NULL"),
        QStringLiteral("104, 'D''Or', 7, 'ab', '2026-12-14 10:30:00', NULL, NULL"),
        QStringLiteral("105, 'D''or', 7, 'ab', '2026-12-14 10:30:00', NULL, NULL"),
    };
    QString texto;
    for (const QString& f : corrida)
        texto += fila.arg(QStringLiteral("S"), f) + QStringLiteral("\r\n");
    texto += QStringLiteral("INSERT INTO S (K, A, B, C, D, M, N) VALUES (") + varias.join(QStringLiteral("),\r\n("))
        + QStringLiteral(")\r\n");
    ASSERT_TRUE(batch(texto).ok()) << describe();
    // The same rows one by one, each alone.
    for (const QString& f : corrida + varias)
        ASSERT_TRUE(cn_.Execute(fila.arg(QStringLiteral("U"), f)).ok()) << f.toStdString() << describe();
    const QString lee = QStringLiteral("SELECT K, A, B, C, CAST(D AS VARCHAR(30)), CAST(M * 100 AS INT), N FROM %1 "
                                       "ORDER BY K");
    const QStringList guardadas = rows(lee.arg(QStringLiteral("S")));
    EXPECT_EQ(guardadas.size(), 26);
    EXPECT_EQ(guardadas.join(u'\n').toStdString(), rows(lee.arg(QStringLiteral("U"))).join(u'\n').toStdString());
    EXPECT_EQ(rows(QStringLiteral("SELECT B, C, CAST(M * 100 AS INT) FROM S WHERE K IN (5, 6, 16, 21) ORDER BY K"))
                  .join(u' ')
                  .toStdString(),
              "7|x|1250 7|X|1250 8|x|1250 7|x|1250");
    if (postgres()) {
        // Over the run, A, D and N repeat (bound once in its statements of
        // 16 and of 4 rows); K, B, C and M do not (bound in every row). The
        // INSERT of several rows binds D once: A, B, C and the NULLs differ
        // between its rows.
        EXPECT_EQ(rows(preparadas(QStringLiteral("cardinality(parameter_types)"),
                                  QStringLiteral("statement LIKE 'INSERT INTO S %' ORDER BY 1"))),
                  (QStringList{"7", QString::number(4 * 4 + 3), QString::number(7 + 4 * 4),
                               QString::number(16 * 4 + 3)}));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Batch, testing::ValuesIn(testsupport::Engines()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
