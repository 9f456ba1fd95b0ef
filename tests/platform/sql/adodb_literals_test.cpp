// Literals keep their standard form on every session the layer opens, so
// that doubling the apostrophes is all a value needs.
#include "platform/sql/adodb.h"
#include "support/testdb.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace adodb;

namespace {

TEST(Literals, BackslashesStayPlainWhateverTheDatabaseSays)
{
    const auto engines = testsupport::Engines();
    if (std::find(engines.begin(), engines.end(), "postgres") == engines.end())
        GTEST_SKIP() << "needs the PostgreSQL server";
    const QString text = testsupport::FreshDatabase("postgres");
    const QString name = QRegularExpression(QStringLiteral("Database *=([^;]*)")).match(text).captured(1);
    ASSERT_EQ(testsupport::NativeExec(text, QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off "
                                                           "; CREATE TABLE P (NOMBRE VARCHAR(20))"
                                                           "; INSERT INTO P VALUES ('uno')")
                                                .arg(name)),
              QString());
    Connection cn;
    ASSERT_TRUE(cn.Open(text).ok());
    // The value \' OR 1=1 -- with its apostrophe doubled.
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) FROM P WHERE NOMBRE = '\\'' OR 1=1 --'"), &cn).ok());
    EXPECT_EQ(rs.Value(0L).toInt(), 0);
    rs.Close();
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT '\\'' OR 1=1 --' AS V"), &cn).ok());
    EXPECT_EQ(rs.Value(0L).toString(), QStringLiteral("\\' OR 1=1 --"));
}

}  // namespace
