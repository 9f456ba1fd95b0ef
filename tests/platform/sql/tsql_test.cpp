// The T-SQL splitter and the text matching of SQLite connections; what the
// rewritten statements return is tested on the engines (adodb_test.cpp).
#include "platform/sql/sqlitefunctions.h"
#include "platform/sql/tsql.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using tsql::Statement;

std::vector<Statement::Kind> kinds(const QString& text, tsql::Dialect d = tsql::Dialect::SQLite)
{
    tsql::Translator tr(d);
    const tsql::Translation t = tr.TranslateUncached(text);
    EXPECT_TRUE(t.ok()) << text.toStdString() << ": " << t.error.toStdString();
    std::vector<Statement::Kind> r;
    for (const auto& s : t.statements)
        r.push_back(s.kind);
    return r;
}

TEST(TsqlSplit, StatementsWithoutSemicolonsAreCutWhereTheNextOneStarts)
{
    using K = Statement::Kind;
    struct Case {
        const char* text;
        std::vector<K> expected;
    };
    const std::vector<Case> cases = {
        {"BEGIN TRANSACTION INSERT INTO A (X) VALUES (1) UPDATE A SET X = 2 WHERE X = 1 DELETE A WHERE X = 2 "
         "COMMIT TRANSACTION",
         {K::Begin, K::Sql, K::Sql, K::Sql, K::Commit}},
        {"BEGIN TRANS\r\nINSERT INTO A (X) SELECT X FROM B\r\nROLLBACK TRANSACTION", {K::Begin, K::Sql, K::Rollback}},
        {"SELECT CASE WHEN X = 1 THEN 'a' ELSE 'b' END AS Y FROM A SELECT 2", {K::Sql, K::Sql}},
        {"SELECT X FROM A UNION ALL SELECT X FROM B", {K::Sql}},
        {"SELECT X FROM A WHERE X IN (SELECT X FROM B)", {K::Sql}},
        {"CREATE TABLE C (X INT NOT NULL PRIMARY KEY, Y INT NULL REFERENCES C (X) ON DELETE NO ACTION ON UPDATE CASCADE)",
         {K::Sql}},
        {"SET NOCOUNT ON UPDATE A SET X = 1, Y = 2 SET NOCOUNT OFF", {K::Skip, K::Sql, K::Skip}},
        {"IF EXISTS (SELECT * FROM A) UPDATE A SET X = 1 ELSE INSERT INTO A (X) VALUES (1) SELECT 3", {K::If, K::Sql}},
        {"IF @@TRANCOUNT > 0 BEGIN COMMIT TRANSACTION END", {K::If}},
        {"SELECT 1; SELECT 2;\nGO\nSELECT 3", {K::Sql, K::Sql, K::Sql}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kinds(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(TsqlSplit, BadTextIsRefusedWhole)
{
    tsql::Translator tr(tsql::Dialect::PostgreSQL);
    for (const char* text : {"INSERT INTO A VALUES ('x') INSERT INTO A VALUES ('y", "SELECT [X FROM A",
                             "SELECT 1 /* /* */", "SELECT 1 DECLARE @x INT", "EXEC sp_who", "SELECT TOP 5 PERCENT * FROM A",
                             "SELECT @local"}) {
        const tsql::Translation t = tr.TranslateUncached(QString::fromUtf8(text));
        EXPECT_FALSE(t.ok()) << text;
        EXPECT_TRUE(t.statements.empty()) << text;
        EXPECT_NE(t.nativeError, 0) << text;
    }
}

// Every statement of a translation, one a line.
QString Textos(const tsql::Translation& t)
{
    QStringList textos;
    for (const auto& s : t.statements)
        textos << s.sql;
    return textos.join(QLatin1Char('\n'));
}

// A trigger becomes the dialect's triggers, replacing those of its name,
// with its literals in their text; forms the dialects cannot keep as
// T-SQL means them are refused whole.
TEST(TsqlTrigger, TranslatedPerDialectOrRefused)
{
    const QString disparador = QStringLiteral(
        "CREATE OR ALTER TRIGGER TR_A ON dbo.A AFTER INSERT, DELETE AS BEGIN "
        "UPDATE S SET N = N + (SELECT SUM(i.X) FROM inserted i WHERE i.K = S.K) WHERE S.K IN (SELECT K FROM inserted) "
        "UPDATE S SET N = N - (SELECT SUM(X) FROM deleted WHERE deleted.K = S.K AND deleted.T = 'x') "
        "WHERE S.K IN (SELECT K FROM deleted) END");
    for (const auto d : {tsql::Dialect::SQLite, tsql::Dialect::PostgreSQL}) {
        tsql::Translator tr(d);
        const tsql::Translation t = tr.TranslateUncached(disparador);
        ASSERT_TRUE(t.ok()) << t.error.toStdString();
        QStringList textos;
        for (const auto& s : t.statements) {
            EXPECT_TRUE(s.params.isEmpty());
            EXPECT_TRUE(s.changesSchema);
            textos << s.sql;
        }
        const QString todo = textos.join(QLatin1Char('\n'));
        EXPECT_TRUE(todo.contains(QStringLiteral("'x'"))) << todo.toStdString();
        if (d == tsql::Dialect::SQLite) {
            // Deleted rows are read before they go, inserted ones after they come.
            EXPECT_TRUE(todo.contains(QStringLiteral("CREATE TRIGGER \"TR_A_ins\" AFTER INSERT ON \"A\" FOR EACH ROW")));
            EXPECT_TRUE(todo.contains(QStringLiteral("CREATE TRIGGER \"TR_A_del_antes\" BEFORE DELETE ON \"A\"")));
            EXPECT_TRUE(todo.contains(QStringLiteral("WHERE rowid = OLD.rowid) AS \"deleted\"")));
            EXPECT_FALSE(todo.contains(QStringLiteral("TR_A_upd\" AFTER")));
        } else {
            EXPECT_TRUE(todo.contains(QStringLiteral("REFERENCING NEW TABLE AS inserted FOR EACH STATEMENT")));
            EXPECT_TRUE(todo.contains(QStringLiteral("DROP TRIGGER IF EXISTS \"tr_a_upd\" ON \"a\"")));
            EXPECT_FALSE(todo.contains(QStringLiteral("AFTER UPDATE")));
        }
    }
    // A SELECT that locks the rows it reads, in its order, before a change:
    // taken for update where sessions write at once, left out where one
    // writer holds the whole database. A MERGE of derived rows adds them to
    // the table's rows by its key, one statement taking the rows in the
    // key's order; the rows that would have gone in are the ones added.
    const QString ordenado = QStringLiteral(
        "CREATE OR ALTER TRIGGER TR_B ON A AFTER INSERT AS BEGIN "
        "SELECT K FROM S WITH (UPDLOCK, ROWLOCK) WHERE S.K IN (SELECT K FROM inserted) ORDER BY K "
        "MERGE S AS s USING (SELECT i.K, SUM(i.X) AS N FROM inserted i WHERE i.T = 'x' GROUP BY i.K) AS d "
        "ON s.K = d.K WHEN MATCHED THEN UPDATE SET N = ISNULL(s.N, 0) + d.N "
        "WHEN NOT MATCHED THEN INSERT (K, N) VALUES (d.K, d.N); "
        "UPDATE S SET N = N + 1 WHERE S.K IN (SELECT K FROM inserted) END");
    for (const auto d : {tsql::Dialect::SQLite, tsql::Dialect::PostgreSQL}) {
        const tsql::Translation t = tsql::Translator(d).TranslateUncached(ordenado);
        ASSERT_TRUE(t.ok()) << t.error.toStdString();
        const QString todo = Textos(t);
        SCOPED_TRACE(todo.toStdString());
        EXPECT_TRUE(todo.contains(QRegularExpression(QStringLiteral("ORDER BY 1 ON CONFLICT \\(\"?[kK]\"?\\) DO UPDATE SET"))));
        EXPECT_TRUE(todo.contains(QStringLiteral("EXCLUDED.")));
        EXPECT_TRUE(todo.contains(QStringLiteral("'x'")));
        EXPECT_FALSE(todo.contains(QStringLiteral("DO NOTHING")));
        EXPECT_FALSE(todo.contains(QStringLiteral("MERGE"), Qt::CaseInsensitive));
        if (d == tsql::Dialect::SQLite) {
            EXPECT_FALSE(todo.contains(QStringLiteral("SELECT \"K\" FROM \"S\""), Qt::CaseInsensitive));
        } else {
            const qsizetype bloqueo = todo.indexOf(QStringLiteral("PERFORM"));
            ASSERT_GE(bloqueo, 0);
            EXPECT_LT(bloqueo, todo.indexOf(QStringLiteral("UPDATE"), bloqueo));
            EXPECT_TRUE(todo.contains(QRegularExpression(QStringLiteral("ORDER BY \"?[kK]\"? FOR UPDATE; "))));
            EXPECT_FALSE(todo.contains(QStringLiteral("FOR UPDATE OF")));
        }
    }
    // IF EXISTS on the rows coming in or going out: its statements in one
    // IF where a trigger sees a statement's rows at once (a condition on
    // those rows alone asked once, with the others, at the trigger's start;
    // one that reads a table, where it stands); where it sees them one by
    // one, in a trigger of their own that asks it of the row, the triggers
    // of one moment created last to first (the engine runs the newest
    // first), so the statements keep their order.
    const QString condicionado = QStringLiteral(
        "CREATE OR ALTER TRIGGER TR_C ON A AFTER INSERT, UPDATE AS BEGIN "
        "IF EXISTS (SELECT 1 FROM deleted d WHERE d.T = 'x') UPDATE S SET N = N - 1 WHERE S.K IN (SELECT K FROM deleted) "
        "IF EXISTS (SELECT 1 FROM inserted i WHERE i.T = 'x') BEGIN "
        "UPDATE S SET N = N + 1 WHERE S.K IN (SELECT K FROM inserted) "
        "UPDATE S SET M = 1 WHERE S.K IN (SELECT K FROM inserted) END "
        "UPDATE S SET N = N + 2 WHERE S.K IN (SELECT K FROM inserted) "
        "IF EXISTS (SELECT 1 FROM inserted i WHERE i.K IN (SELECT K FROM S WHERE M = 1)) UPDATE S SET M = 2 WHERE S.K IN (SELECT K FROM inserted) "
        "IF EXISTS (SELECT 1 FROM inserted i WHERE i.T = 'x') UPDATE S SET M = 3 WHERE S.K IN (SELECT K FROM inserted) END");
    for (const auto d : {tsql::Dialect::SQLite, tsql::Dialect::PostgreSQL}) {
        const tsql::Translation t = tsql::Translator(d).TranslateUncached(condicionado);
        ASSERT_TRUE(t.ok()) << t.error.toStdString();
        const QString todo = Textos(t);
        SCOPED_TRACE(todo.toStdString());
        EXPECT_TRUE(todo.contains(QStringLiteral("'x'")));
        if (d == tsql::Dialect::SQLite) {
            const qsizetype primero = todo.indexOf(QStringLiteral("CREATE TRIGGER \"TR_C_upd\" AFTER UPDATE ON \"A\" FOR EACH ROW WHEN EXISTS ("));
            const qsizetype segundo = todo.indexOf(QStringLiteral("CREATE TRIGGER \"TR_C_upd_2\" AFTER UPDATE ON \"A\" FOR EACH ROW BEGIN"));
            ASSERT_GE(primero, 0);
            EXPECT_GT(primero, segundo);
            EXPECT_GE(segundo, 0);
            EXPECT_TRUE(todo.contains(QStringLiteral("CREATE TRIGGER \"TR_C_upd_antes\" BEFORE UPDATE ON \"A\" FOR EACH ROW WHEN EXISTS (")));
            EXPECT_TRUE(todo.contains(QStringLiteral("DROP TRIGGER IF EXISTS \"TR_C_ins_3\"")));
        } else {
            EXPECT_TRUE(todo.contains(QStringLiteral(
                "DECLARE tsql_si1 boolean; BEGIN SELECT EXISTS (SELECT 1 FROM inserted i WHERE i.T = 'x') INTO tsql_si1; IF tsql_si1 THEN")));
            EXPECT_TRUE(todo.contains(QStringLiteral(
                "DECLARE tsql_si1 boolean; tsql_si2 boolean; BEGIN SELECT EXISTS (SELECT 1 FROM deleted d WHERE d.T = 'x'), "
                "EXISTS (SELECT 1 FROM inserted i WHERE i.T = 'x') INTO tsql_si1, tsql_si2; IF tsql_si1 THEN")));
            EXPECT_EQ(todo.count(QStringLiteral("IF EXISTS (SELECT 1 FROM inserted i WHERE i.K IN (SELECT K FROM")), 2);
            EXPECT_EQ(todo.count(QStringLiteral("IF tsql_si1 THEN")), 3);
            EXPECT_EQ(todo.count(QStringLiteral("IF tsql_si2 THEN")), 2);
            EXPECT_EQ(todo.count(QStringLiteral("END IF;")), 7);
            EXPECT_TRUE(todo.contains(QRegularExpression(QStringLiteral("THEN UPDATE [^;]*; UPDATE [^;]*; END IF; UPDATE"))));
        }
    }
    // A statement that reads both tables (the net of the rows going out and
    // coming in) reads no rows of the table an event has none of: the
    // branch of a UNION ALL that reads only those goes (where the branch
    // that comes first then names the columns alike, or no one reads their
    // names), else those rows are read as none. Where the rows are seen one
    // by one it runs for the row going out, before it changes, and for the
    // row coming in, after.
    struct Neto {
        const char* entra;  // the MERGE's branch of the rows coming in
        bool vaciasAlEntrar;  // where no row goes out, those rows read as none
    };
    const Neto netos[] = {{"SELECT m.K, m.X FROM inserted m", false}, {"SELECT m.K, m.X + 0 FROM inserted m", true}};
    for (const Neto& n : netos)
    for (const auto d : {tsql::Dialect::SQLite, tsql::Dialect::PostgreSQL}) {
        const QString neto = QStringLiteral(
            "CREATE OR ALTER TRIGGER TR_D ON A AFTER INSERT, UPDATE, DELETE AS BEGIN "
            "IF EXISTS (SELECT 1 FROM deleted m WHERE m.T = 'x' UNION ALL SELECT 1 FROM inserted m WHERE m.T = 'x') "
            "MERGE S AS s USING (SELECT c.K, SUM(c.X) AS N FROM (SELECT m.K, -m.X AS X FROM deleted m WHERE m.T = 'x' "
            "UNION ALL %1 WHERE m.T = 'x') AS c GROUP BY c.K HAVING SUM(c.X) <> 0) AS d "
            "ON s.K = d.K WHEN MATCHED THEN UPDATE SET N = ISNULL(s.N, 0) + d.N "
            "WHEN NOT MATCHED THEN INSERT (K, N) VALUES (d.K, d.N); END").arg(QLatin1String(n.entra));
        const tsql::Translation t = tsql::Translator(d).TranslateUncached(neto);
        ASSERT_TRUE(t.ok()) << t.error.toStdString();
        const QString todo = Textos(t);
        SCOPED_TRACE(todo.toStdString());
        const auto parte = [&](const QString& nombre) {
            for (const auto& s : t.statements)
                if (s.sql.contains(nombre))
                    return s.sql;
            return QString();
        };
        const bool sqlite = d == tsql::Dialect::SQLite;
        // Where no row comes in, and where none goes out.
        const QString vacias = sqlite ? QStringLiteral("(SELECT * FROM \"A\" WHERE 1 = 0) m")
                                         : QStringLiteral("(SELECT * FROM \"a\" WHERE 1 = 0) m");
        QStringList salen, entran;
        if (sqlite) {
            salen << parte(QStringLiteral("CREATE TRIGGER \"TR_D_upd_antes\" BEFORE UPDATE"))
                  << parte(QStringLiteral("CREATE TRIGGER \"TR_D_del_antes\" BEFORE DELETE"));
            entran << parte(QStringLiteral("CREATE TRIGGER \"TR_D_upd\" AFTER UPDATE"))
                   << parte(QStringLiteral("CREATE TRIGGER \"TR_D_ins\" AFTER INSERT"));
            for (const QString& p : salen) {
                EXPECT_TRUE(p.contains(QStringLiteral("rowid = OLD.rowid"))) << p.toStdString();
                EXPECT_FALSE(p.contains(QStringLiteral("NEW.rowid"))) << p.toStdString();
            }
            for (const QString& p : entran) {
                EXPECT_TRUE(p.contains(QStringLiteral("rowid = NEW.rowid"))) << p.toStdString();
                EXPECT_FALSE(p.contains(QStringLiteral("OLD.rowid"))) << p.toStdString();
            }
            EXPECT_TRUE(parte(QStringLiteral("\"TR_D_del\" AFTER DELETE")).isEmpty());
        } else {
            // Each event's function; the update's reads both tables.
            salen << parte(QStringLiteral("FUNCTION \"tr_d_del\"()"));
            entran << parte(QStringLiteral("FUNCTION \"tr_d_ins\"()"));
            const QString cambio = parte(QStringLiteral("FUNCTION \"tr_d_upd\"()"));
            EXPECT_FALSE(cambio.contains(QStringLiteral("1 = 0"))) << cambio.toStdString();
            EXPECT_EQ(cambio.count(QStringLiteral("FROM deleted m")), 2) << cambio.toStdString();
            EXPECT_EQ(cambio.count(QStringLiteral("FROM inserted m")), 2) << cambio.toStdString();
            EXPECT_TRUE(cambio.contains(QStringLiteral("INTO tsql_si1; IF tsql_si1 THEN INSERT INTO"))) << cambio.toStdString();
            for (const QString& p : salen)
                EXPECT_FALSE(p.contains(QStringLiteral("inserted"))) << p.toStdString();
            for (const QString& p : entran)
                EXPECT_FALSE(p.contains(QStringLiteral("deleted"))) << p.toStdString();
        }
        for (const QString& p : salen) {
            ASSERT_FALSE(p.isEmpty());
            EXPECT_FALSE(p.contains(QStringLiteral("1 = 0"))) << p.toStdString();
            EXPECT_EQ(p.count(QStringLiteral("UNION ALL")), 0) << p.toStdString();
            EXPECT_TRUE(p.contains(QStringLiteral("ON CONFLICT"))) << p.toStdString();
        }
        for (const QString& p : entran) {
            ASSERT_FALSE(p.isEmpty());
            EXPECT_EQ(p.contains(vacias), n.vaciasAlEntrar) << p.toStdString();
            EXPECT_EQ(p.count(QStringLiteral("UNION ALL")), n.vaciasAlEntrar ? 1 : 0) << p.toStdString();
            EXPECT_TRUE(p.contains(QStringLiteral("ON CONFLICT"))) << p.toStdString();
        }
    }
    const char* refusados[] = {
        // Without its semicolon; the values not the source's columns.
        "CREATE TRIGGER T ON A AFTER INSERT AS BEGIN MERGE S AS s USING (SELECT K FROM inserted) AS d ON s.K = d.K "
        "WHEN MATCHED THEN UPDATE SET N = 1 WHEN NOT MATCHED THEN INSERT (K) VALUES (d.K) END",
        "CREATE TRIGGER T ON A AFTER INSERT AS BEGIN MERGE S AS s USING (SELECT K FROM inserted) AS d ON s.K = d.K "
        "WHEN MATCHED THEN UPDATE SET N = 1 WHEN NOT MATCHED THEN INSERT (K) VALUES (d.K + 1); END",
        "CREATE TRIGGER T ON A AFTER INSERT AS BEGIN SELECT K FROM S WHERE S.K IN (SELECT K FROM inserted) END",
        "CREATE TRIGGER T ON A INSTEAD OF INSERT AS DELETE FROM B",
        "CREATE TRIGGER T ON A AFTER INSERT AS BEGIN IF EXISTS (SELECT 1 FROM inserted) DELETE FROM B END",
        // A condition not on the rows its statements read, not IF EXISTS,
        // or an IF inside another.
        "CREATE TRIGGER T ON A AFTER UPDATE AS BEGIN IF EXISTS (SELECT 1 FROM deleted) DELETE FROM B WHERE K IN "
        "(SELECT K FROM inserted) END",
        "CREATE TRIGGER T ON A AFTER UPDATE AS BEGIN IF EXISTS (SELECT 1 FROM deleted UNION ALL SELECT 1 FROM inserted) "
        "DELETE FROM B WHERE K IN (SELECT K FROM inserted) END",
        "CREATE TRIGGER T ON A AFTER INSERT AS BEGIN IF EXISTS (SELECT 1 FROM B) DELETE FROM B WHERE K IN "
        "(SELECT K FROM inserted) END",
        "CREATE TRIGGER T ON A AFTER INSERT AS BEGIN IF (SELECT COUNT(*) FROM inserted) > 1 DELETE FROM B WHERE K IN "
        "(SELECT K FROM inserted) END",
        "CREATE TRIGGER T ON A AFTER INSERT AS BEGIN IF EXISTS (SELECT 1 FROM inserted) BEGIN IF EXISTS (SELECT 1 FROM "
        "inserted) DELETE FROM B WHERE K IN (SELECT K FROM inserted) END END",
        "CREATE TRIGGER T ON A AFTER INSERT AS BEGIN IF EXISTS (SELECT 1 FROM inserted) BEGIN DELETE FROM B WHERE K IN "
        "(SELECT K FROM inserted) END",
        "CREATE TRIGGER T ON A AFTER INSERT AS BEGIN DELETE FROM B",
    };
    for (const char* texto : refusados)
        for (const auto d : {tsql::Dialect::SQLite, tsql::Dialect::PostgreSQL})
            EXPECT_FALSE(tsql::Translator(d).TranslateUncached(QString::fromUtf8(texto)).ok()) << texto;
}

// A SELECT whose table carries UPDLOCK or XLOCK locks the rows it reads of
// that table where stations write at once (FOR UPDATE OF the name the
// statement gives the table, after its LIMIT); a SELECT whose rows are not
// a table's rows is refused there, since the server could lock none of
// them. On a database file, whose transaction holds the file's write lock
// from its start, every hint goes as before. Other hints lock nothing.
TEST(TsqlRowLocks, ASelectLocksTheRowsItReadsOrIsRefused)
{
    struct Caso {
        const char* texto;
        const char* postgres;  // the statement; empty: refused
    };
    const Caso casos[] = {
        {"SELECT V FROM T WITH (UPDLOCK) WHERE K = 1", "SELECT V FROM T WHERE K = 1 FOR UPDATE OF \"t\""},
        {"SELECT TOP 1 V FROM dbo.T a WITH (UPDLOCK, ROWLOCK) WHERE K = 'x' ORDER BY V DESC",
         "SELECT V FROM T a WHERE K = 'x' ORDER BY V DESC LIMIT 1 FOR UPDATE OF \"a\""},
        {"SELECT h.X, m.Y FROM H h WITH (UPDLOCK) INNER JOIN dbo.M AS m WITH (XLOCK) ON m.K = h.K WHERE h.K = 1",
         "SELECT h.X, m.Y FROM H h INNER JOIN M AS m ON m.K = h.K WHERE h.K = 1 FOR UPDATE OF \"h\", \"m\""},
        {"SELECT X FROM H (UPDLOCK) WHERE K = 1", "SELECT X FROM H WHERE K = 1 FOR UPDATE OF \"h\""},
        {"SELECT [Fecha Desde] FROM [Mi Tabla] WITH (UPDLOCK)",
         "SELECT \"fecha desde\" FROM \"mi tabla\" FOR UPDATE OF \"mi tabla\""},
        {"SELECT h.X FROM H h WITH (UPDLOCK) LEFT JOIN M m ON m.K = h.K",
         "SELECT h.X FROM H h LEFT JOIN M m ON m.K = h.K FOR UPDATE OF \"h\""},
        // A subquery locks its own rows; one of its own is no reason to refuse.
        {"SELECT X FROM H WHERE K IN (SELECT TOP 2 K FROM M WITH (UPDLOCK) WHERE Y = 2 ORDER BY K)",
         "SELECT X FROM H WHERE K IN (SELECT K FROM M WHERE Y = 2 ORDER BY K LIMIT 2 FOR UPDATE OF \"m\")"},
        {"SELECT V, (SELECT COUNT(*) FROM M WHERE M.K = T.K) FROM T WITH (UPDLOCK)",
         "SELECT V, (SELECT COUNT(*) FROM M WHERE M.K = T.K) FROM T FOR UPDATE OF \"t\""},
        // No lock asked, or a change that locks its rows itself.
        {"SELECT V FROM T WITH (NOLOCK) WHERE K = 1", "SELECT V FROM T WHERE K = 1"},
        {"SELECT V FROM T WITH (ROWLOCK, HOLDLOCK) WHERE K = 1", "SELECT V FROM T WHERE K = 1"},
        {"UPDATE T WITH (UPDLOCK) SET V = 1 WHERE K = 1", "UPDATE T SET V = 1 WHERE K = 1"},
        // Rows that are not a table's rows.
        {"SELECT DISTINCT V FROM T WITH (UPDLOCK)", ""},
        {"SELECT V FROM T WITH (UPDLOCK) GROUP BY V", ""},
        {"SELECT COUNT(*) FROM T WITH (UPDLOCK) WHERE K = 1", ""},
        {"SELECT ISNULL(MAX(V), 0) FROM T WITH (UPDLOCK)", ""},
        {"SELECT V FROM T WITH (UPDLOCK) UNION SELECT V FROM U", ""},
        {"SELECT V FROM U UNION ALL SELECT V FROM T WITH (XLOCK)", ""},
        {"SELECT V, ROW_NUMBER() OVER (ORDER BY V) FROM T WITH (UPDLOCK)", ""},
        {"SELECT h.X FROM H h LEFT OUTER JOIN M m WITH (UPDLOCK) ON m.K = h.K", ""},
        {"SELECT h.X FROM H h WITH (UPDLOCK) RIGHT JOIN M m ON m.K = h.K", ""},
        {"SELECT X FROM H WHERE K IN (SELECT DISTINCT K FROM M WITH (UPDLOCK))", ""},
    };
    for (const Caso& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        SCOPED_TRACE(c.texto);
        const tsql::Translation pg = tsql::Translator(tsql::Dialect::PostgreSQL).TranslateUncached(texto);
        if (*c.postgres) {
            ASSERT_TRUE(pg.ok()) << pg.error.toStdString();
            ASSERT_EQ(pg.statements.size(), 1u);
            EXPECT_EQ(pg.statements.front().sql, QString::fromUtf8(c.postgres));
        } else {
            EXPECT_FALSE(pg.ok());
            EXPECT_TRUE(pg.error.contains(QStringLiteral("cannot be locked (UPDLOCK)"))) << pg.error.toStdString();
            EXPECT_EQ(pg.nativeError, 156);
        }
        const tsql::Translation lite = tsql::Translator(tsql::Dialect::SQLite).TranslateUncached(texto);
        ASSERT_TRUE(lite.ok()) << lite.error.toStdString();
        EXPECT_FALSE(lite.statements.front().sql.contains(QStringLiteral("FOR UPDATE"))) << lite.statements.front().sql.toStdString();
        EXPECT_FALSE(lite.statements.front().sql.contains(QStringLiteral("LOCK"), Qt::CaseInsensitive));
    }
    // A condition's read locks what it reads as the statement does.
    const tsql::Translation si = tsql::Translator(tsql::Dialect::PostgreSQL)
                                     .TranslateUncached(QStringLiteral(
                                         "IF EXISTS (SELECT 1 FROM T WITH (UPDLOCK) WHERE K = 1) UPDATE T SET V = 2 WHERE K = 1"));
    ASSERT_TRUE(si.ok()) << si.error.toStdString();
    ASSERT_EQ(si.statements.front().kind, Statement::If);
    EXPECT_TRUE(si.statements.front().sql.contains(QStringLiteral("WHERE K = 1 FOR UPDATE OF \"t\")")))
        << si.statements.front().sql.toStdString();
}

TEST(TsqlCache, SameTextSameTranslation)
{
    tsql::Translator tr(tsql::Dialect::SQLite);
    const QString text = QStringLiteral("SELECT TOP 1 * FROM A with(nolock) WHERE X = 'a'");
    const auto first = tr.Translate(text);
    EXPECT_EQ(tr.Translate(QString(text)).get(), first.get());
    EXPECT_NE(tr.Translate(text + u' ').get(), first.get());
    tr.ClearCache();
    EXPECT_NE(tr.Translate(text).get(), first.get());
}

TEST(SqliteText, ComparisonIgnoresCaseAndTrailingBlanks)
{
    using sqlitefunctions::CompareText;
    EXPECT_EQ(CompareText(QStringLiteral("PE"), QStringLiteral("pe  "), false), 0);
    EXPECT_LT(CompareText(QStringLiteral("ana"), QStringLiteral("Bruno"), false), 0);
    EXPECT_NE(CompareText(QStringLiteral(" a"), QStringLiteral("a"), false), 0);
    EXPECT_EQ(CompareText(QStringLiteral("Ñandú"), QStringLiteral("ñANDÚ "), false), 0);
    EXPECT_NE(CompareText(QStringLiteral("Pérez"), QStringLiteral("perez"), false), 0);
    EXPECT_EQ(CompareText(QStringLiteral("Pérez"), QStringLiteral("perez"), true), 0);
}

TEST(SqliteText, LikeFollowsSqlServer)
{
    struct Case {
        const char* value;
        const char* pattern;
        bool match;
    };
    const std::vector<Case> cases = {
        {"JUANA  ", "%ana", true},   {"juana", "JUAN_", true},  {"juan", "juan_", false},
        {"b", "[a-c]", true},        {"d", "[a-c]", false},     {"d", "[^a-c]", true},
        {"HAB_1", "HAB_%", true},    {"x%y", "x%y", true},      {"abc", "a%c%", true},
        {"Pérez", "pé%", true},      {"ab", "a", false},        {"", "%", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sqlitefunctions::Like(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)), c.match)
            << c.value << " LIKE " << c.pattern;
    EXPECT_TRUE(sqlitefunctions::Like(QStringLiteral("a_b"), QStringLiteral("a^_b"), u'^'));
    EXPECT_FALSE(sqlitefunctions::Like(QStringLiteral("axb"), QStringLiteral("a^_b"), u'^'));
}

// A statement takes the rewriting of an earlier one of the same shape; the
// result must be what rewriting it afresh gives, literals that change the
// rewriting (TOP's count, CONVERT's style, ORDER BY positions, aliases)
// included.
// SQLite prepares a statement of numbered parameters (?NNN) in time that
// grows with the square of their count: the values are bound to unnumbered
// ones, in the order they stand in the rewritten text.
TEST(TsqlParams, ValuesBindInTheOrderTheyStand)
{
    tsql::Translator tr(tsql::Dialect::SQLite);
    const tsql::Translation t =
        tr.TranslateUncached(QStringLiteral("SELECT CHARINDEX('a', 'xa') FROM A WHERE Y = 'it''s ?1' AND Z IN (1, 'c')"));
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    ASSERT_EQ(t.statements.size(), 1u);
    const Statement& st = t.statements[0];
    EXPECT_FALSE(st.sql.contains(QRegularExpression(QStringLiteral("\\?\\d")))) << st.sql.toStdString();
    EXPECT_EQ(st.sql.count(u'?'), st.params.size()) << st.sql.toStdString();
    // The searched text stands first in SQLite's instr().
    QStringList values;
    for (const QVariant& v : st.params)
        values << v.toString();
    EXPECT_EQ(values, (QStringList{"xa", "a", "it's ?1", "1", "c"})) << st.sql.toStdString();
}

TEST(TsqlCache, StatementsOfOneShapeTranslateAsThemselves)
{
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"SELECT TOP 1 X FROM A WHERE Y = 'a'", "SELECT TOP 2 X FROM A WHERE Y = 'b'"},
        {"SELECT CONVERT(NVARCHAR, F, 103) FROM A WHERE Y = 1", "SELECT CONVERT(NVARCHAR, F, 112) FROM A WHERE Y = 2"},
        {"SELECT X, Y FROM A ORDER BY 1", "SELECT X, Y FROM A ORDER BY 2"},
        {"SELECT X AS 'a' FROM A WHERE Y = 'a'", "SELECT X AS 'b' FROM A WHERE Y = 'a'"},
        {"INSERT INTO A (X, Y) VALUES ('a', 1)", "INSERT INTO A (X, Y) VALUES ('it''s', 2.5)"},
        {"SELECT X FROM A WHERE Y IN (1, 2) AND Z NOT IN ('a')", "SELECT X FROM A WHERE Y IN (3, 4) AND Z NOT IN ('b')"},
        {"SELECT X + 1 FROM A WHERE Y = 1", "SELECT X + 2 FROM A WHERE Y = 1"},
        {"SELECT X FROM A WHERE Y LIKE 'a%' ORDER BY X", "SELECT X FROM A WHERE Y LIKE '[b-c]_' ORDER BY X"},
        {"SELECT X FROM A WHERE Y = 1 UPDATE A SET X = 'a' WHERE Y = 1", "SELECT X FROM A WHERE Y = 2 UPDATE A SET X = 'b' WHERE Y = 2"},
        {"SELECT SUBSTRING(X, 1, 4) FROM A WHERE Y = 'a'", "SELECT SUBSTRING(X, 2, 3) FROM A WHERE Y = 'b'"},
        {"SELECT X FROM A WHERE (Y = 'a'", "SELECT X FROM A WHERE (Y = 'b'"},
        {"INSERT INTO A (X) VALUES ('a') INSERT INTO A (X) VALUES ('b')",
         "INSERT INTO A (X) VALUES ('c') INSERT INTO A (X) VALUES ('d') SELECT 1"},
        // Rows of literals, where the text carries them: blanks, quotes,
        // signs, NULL and the server's clock among them.
        {"INSERT INTO A (X, Y, Z, W) VALUES ('a  ', 1, NULL, getdate())",
         "INSERT INTO A (X, Y, Z, W) VALUES ('it''s ?1 ', 22.75, NULL, getdate())"},
        {"INSERT INTO A (X, Y) VALUES ('   ', -1.0000)", "INSERT INTO A (X, Y) VALUES ('b', -1.0000)"},
        {"INSERT INTO A (X, Y) VALUES ('a\t  ', 'b')", "INSERT INTO A (X, Y) VALUES (' \t  ', ' ''x'' ')"},
        {"INSERT INTO A (X, Y) VALUES (N'a', 1), ('b', 2)", "INSERT INTO A (X, Y) VALUES (N'\\c', 3), ('', 4)"},
        {"INSERT INTO A (X, Y) VALUES (UPPER('a'), 1)", "INSERT INTO A (X, Y) VALUES (UPPER('b'), 2)"},
        {"INSERT INTO A (X, Y) VALUES (LEFT('abc', 2), 'a' + 'b')", "INSERT INTO A (X, Y) VALUES (LEFT('xyz', 1), 'c' + 'd')"},
        {"INSERT INTO A (X) SELECT 'a' FROM B WHERE Y = 1", "INSERT INTO A (X) SELECT 'b' FROM B WHERE Y = 2"},
        {"INSERT INTO [A B] ([X Y]) VALUES ('a')", "INSERT INTO [A B] ([X Y]) VALUES ('b')"},
        {"UPDATE A SET X = 'a  ', Z = 3 WHERE Y = 'b  ' AND W IN ('c ', 'd')",
         "UPDATE A SET X = '   ', Z = 4 WHERE Y = 'e' AND W IN ('  ', 'it''s ')"},
        {"SELECT X FROM A WHERE Y LIKE 'a  ' AND Z = 'b' + X", "SELECT X FROM A WHERE Y LIKE 'c%  ' AND Z = 'd ' + X"},
        {"SELECT ISNULL(X, 'a') FROM A WHERE Y = 'b'", "SELECT ISNULL(X, 'c') FROM A WHERE Y = 'd'"},
        {"SELECT X FROM A WHERE Y = (SELECT MAX(Z) FROM B WHERE W = 'a')",
         "SELECT X FROM A WHERE Y = (SELECT MAX(Z) FROM B WHERE W = 'b ')"},
        {"DELETE FROM A WHERE X = 'a' AND Y = 1", "DELETE FROM A WHERE X = 'b' AND Y = 22"},
        {"SELECT TOP 1 X FROM A a WITH (UPDLOCK) WHERE Y = 'a' ORDER BY X",
         "SELECT TOP 1 X FROM A a WITH (UPDLOCK) WHERE Y = 'b' ORDER BY X"},
        // The rewriting puts these literals in another order than they are written.
        {"SELECT CHARINDEX('a', X) FROM A WHERE Y = 'b'", "SELECT CHARINDEX('c', X) FROM A WHERE Y = 'd'"},
        {"SELECT CHARINDEX('a', X, 2), CHARINDEX(X, 'b') FROM A WHERE Y IN ('c', 'd')",
         "SELECT CHARINDEX('e', X, 3), CHARINDEX(X, 'f') FROM A WHERE Y IN ('g', 'h')"},
    };
    for (const tsql::Dialect d : {tsql::Dialect::SQLite, tsql::Dialect::PostgreSQL}) {
        for (const auto& [primer, text] : pairs) {
            tsql::Translator tr(d);
            tr.Translate(QString::fromUtf8(primer));
            const auto cached = tr.Translate(QString::fromUtf8(text));
            const tsql::Translation fresh = tr.TranslateUncached(QString::fromUtf8(text));
            ASSERT_EQ(cached->error, fresh.error) << text;
            ASSERT_EQ(cached->statements.size(), fresh.statements.size()) << text;
            for (size_t k = 0; k < fresh.statements.size(); ++k) {
                EXPECT_EQ(cached->statements[k].sql, fresh.statements[k].sql) << text;
                EXPECT_EQ(cached->statements[k].params, fresh.statements[k].params) << text;
                EXPECT_EQ(cached->statements[k].returnsRows, fresh.statements[k].returnsRows) << text;
            }
        }
    }
}

// A save's batch (longer than the texts the cache keeps) translates, in either
// dialect, as its statements do one by one, whether its rows of literals are
// read by their form or not: each case is a block of lines repeated with
// other literals.
TEST(TsqlCache, BatchRowsTranslateAsTheFullTranslation)
{
    const std::vector<const char*> bloques = {
        // Rows of every literal, between other statements.
        "DELETE V WHERE TC = 'PE' AND ID = '%1'\r"
        "INSERT INTO V (TC,ID,N,Q,D,E,F) VALUES ('PE','%1',%1,-1.0000,NULL,'it''s ''%1''',N'x')\r"
        "INSERT INTO V (TC,ID,N,Q,D,E,F) VALUES ('TK','%1',0,2.5,NULL,'a\rb',N'')\r"
        "INSERT INTO V(TC,ID) VALUES ( 'PE' , '%1' )\r"
        "UPDATE V SET N = %1 WHERE ID = '%1'\r",
        // Numbers as the rows write them: whole, with decimals, long, with
        // a point at an end, in their shortest and longest forms.
        "INSERT INTO V (TC,ID,N,Q,D,E) VALUES ('M','%1',2066.1157,0.0001,123456789012345.6,12345678901234.5)\r"
        "INSERT INTO V (TC,ID,N,Q,D,E) VALUES ('N','%1',999999999999999999,1234567890123456789,007,0.30000000000000004)\r"
        "INSERT INTO V (TC,ID,N,Q,D) VALUES ('O','%1',%1.%1,%1%1%1.5,0.0)\r"
        "INSERT INTO V (TC,ID,N,Q) VALUES ('Q','%1',12.,.5)\r",
        // A row that is the statement of an IF, or of its ELSE.
        "IF EXISTS (SELECT 1 FROM V WHERE ID = '%1')\rINSERT INTO V (TC,ID) VALUES ('IF','%1')\r"
        "ELSE\rINSERT INTO V (TC,ID) VALUES ('EL','%1')\r"
        "INSERT INTO V (TC,ID) VALUES ('PE','%1')\r",
        // Rows inside a block, after a comment that holds a row, before a
        // query.
        "BEGIN\rINSERT INTO V (TC,ID) VALUES ('B','%1')\rINSERT INTO V (TC,ID) VALUES ('C','%1')\rEND\r"
        "/* \rINSERT INTO V (TC) VALUES ('x')\r */ INSERT INTO V (TC,ID) VALUES ('D','%1')\r"
        "-- INSERT INTO V (TC) VALUES ('y')\rINSERT INTO V (TC,ID) VALUES ('E','%1')\r"
        "INSERT INTO V (TC,ID) VALUES ('F','%1')\rSELECT TC FROM V WHERE ID = '%1'\r",
        // Rows the form does not take: the server's clock, an expression,
        // several rows, a number with an exponent.
        "INSERT INTO V (TC,ID,D) VALUES ('G','%1',getdate())\r"
        "INSERT INTO V (TC,N) VALUES ('H',%1 + 1)\r"
        "INSERT INTO V (TC,ID) VALUES ('I','%1'),\r('J','%1')\r"
        "INSERT INTO V (TC,N) VALUES ('K',1e3)\r",
        // Texts with trailing blanks (which a compared literal loses where
        // the statement's text carries its literals), all blank, blanks and
        // quotes mixed, empty, not ASCII; the first row of their form without.
        "INSERT INTO V (TC,ID,E,F) VALUES ('PE','%1','a',N'b')\r"
        "INSERT INTO V (TC,ID,E,F) VALUES ('PE  ','%1 ','   ',N' a''  ')\r"
        "INSERT INTO V (TC,ID,E,F) VALUES ('','%1','\t  ',' ''%1'' ')\r"
        "INSERT INTO V (TC,ID,E,F) VALUES ('x\t ',' %1',' ','''')\r"
        "INSERT INTO V (TC,ID,E,F) VALUES ('PE','%1','\u00e1\u00f1 ',N'\u00fc')\r",
        // A text that cannot be translated stays refused.
        "INSERT INTO V (TC,ID) VALUES ('L','%1')\rIF EXISTS (SELECT 1 FROM V WHERE ID = '%1')\r",
    };
    for (const tsql::Dialect d : {tsql::Dialect::SQLite, tsql::Dialect::PostgreSQL}) {
        for (const char* bloque : bloques) {
            QString texto = QStringLiteral("BEGIN TRANSACTION\r");
            for (int i = 0; texto.size() <= 5 * 1024; ++i)
                texto += QString::fromUtf8(bloque).arg(i);
            tsql::Translator tr(d);
            for (int vez = 0; vez < 2; ++vez) {
                const auto lote = tr.Translate(texto);
                const tsql::Translation fresh = tr.TranslateUncached(texto);
                ASSERT_EQ(lote->error, fresh.error) << bloque;
                ASSERT_EQ(lote->statements.size(), fresh.statements.size()) << bloque;
                for (size_t k = 0; k < fresh.statements.size(); ++k) {
                    EXPECT_EQ(lote->statements[k].kind, fresh.statements[k].kind) << bloque << " #" << k;
                    EXPECT_EQ(lote->statements[k].sql, fresh.statements[k].sql) << bloque << " #" << k;
                    EXPECT_EQ(lote->statements[k].params, fresh.statements[k].params) << bloque << " #" << k;
                    EXPECT_EQ(lote->statements[k].thenPart.size(), fresh.statements[k].thenPart.size()) << bloque;
                    EXPECT_EQ(lote->statements[k].elsePart.size(), fresh.statements[k].elsePart.size()) << bloque;
                }
            }
        }
    }
}

QString repeated(const char* piece, int times)
{
    QString r;
    for (int i = 0; i < times; ++i)
        r += QLatin1String(piece);
    return r;
}

// Deep texts are refused as a syntax error instead of exhausting the stack.
TEST(TsqlSplit, DeepNestingIsASyntaxError)
{
    const std::vector<QString> texts = {
        repeated("BEGIN ", 20000) + QStringLiteral("SELECT 1 ") + repeated("END ", 20000),
        repeated("IF 1 = 1 ", 20000) + QStringLiteral("SELECT 1"),
        QStringLiteral("SELECT ") + repeated("ISNULL(", 10000) + u'1' + repeated(", 0)", 10000),
        QStringLiteral("SELECT 1 WHERE X = ") + repeated("(", 40000) + u'1' + repeated(")", 40000),
    };
    for (const tsql::Dialect d : {tsql::Dialect::SQLite, tsql::Dialect::PostgreSQL}) {
        tsql::Translator tr(d);
        for (const QString& text : texts) {
            const tsql::Translation t = tr.TranslateUncached(text);
            EXPECT_FALSE(t.ok()) << text.left(40).toStdString();
            EXPECT_EQ(t.nativeError, 102) << text.left(40).toStdString();
        }
        // Ordinary depths still translate.
        EXPECT_TRUE(tr.TranslateUncached(QStringLiteral("SELECT ") + repeated("ISNULL(", 50) + u'1'
                                         + repeated(", 0)", 50))
                        .ok());
    }
}

// Wide and nested shapes rewrite to text in proportion to their own.
TEST(TsqlSplit, RewritingGrowsWithTheText)
{
    QString in = QStringLiteral("SELECT X FROM A WHERE Y IN (1");
    for (int i = 2; i <= 40000; ++i)
        in += QStringLiteral(", %1").arg(i);
    in += u')';
    QString charindex = QStringLiteral("X");
    for (int i = 0; i < 40; ++i)
        charindex = QStringLiteral("CHARINDEX('a', X, %1)").arg(charindex);
    charindex = QStringLiteral("SELECT ") + charindex + QStringLiteral(" FROM A");
    const QString parens = QStringLiteral("SELECT ") + repeated("(1) + ", 40000) + QStringLiteral("1 FROM A");
    for (const tsql::Dialect d : {tsql::Dialect::SQLite, tsql::Dialect::PostgreSQL}) {
        tsql::Translator tr(d);
        for (const QString& text : {in, charindex, parens}) {
            const tsql::Translation t = tr.TranslateUncached(text);
            ASSERT_TRUE(t.ok()) << t.error.toStdString();
            qsizetype size = 0;
            for (const auto& s : t.statements)
                size += s.sql.size();
            EXPECT_LT(size, 20 * text.size()) << text.left(40).toStdString();
        }
    }
}

TEST(SqliteText, LikeDoesNotBacktrackWithoutEnd)
{
    struct Case {
        QString value;
        QString pattern;
        bool match;
    };
    const QString many = repeated("%a", 8) + u'%' + QStringLiteral("b%");
    const std::vector<Case> cases = {
        {QString(40, u'a'), many, false},
        {QString(40, u'a') + u'b', many, true},
        {QStringLiteral("xaxxbx"), QStringLiteral("%a%b%"), true},
        {QStringLiteral("abcbc"), QStringLiteral("a%bc"), true},
        {QStringLiteral("abcbd"), QStringLiteral("a%bc"), false},
        {QStringLiteral("aXbYc"), QStringLiteral("%[x-y]_[^a]c"), true},
        {QStringLiteral("ab"), QStringLiteral("%_%_%_%"), false},
        {QStringLiteral("abc"), QStringLiteral("%_%_%_%"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sqlitefunctions::Like(c.value, c.pattern), c.match)
            << c.value.toStdString() << " LIKE " << c.pattern.toStdString();
}

}  // namespace
