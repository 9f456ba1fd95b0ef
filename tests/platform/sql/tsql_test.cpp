// The T-SQL splitter and the text matching of SQLite connections; what the
// rewritten statements return is tested on the engines (adodb_test.cpp).
#include "platform/sql/sqlitefunctions.h"
#include "platform/sql/tsql.h"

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

}  // namespace
