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

// A date and time literal: 'yyyy-MM-dd HH:mm:ss' in the value's own time,
// the milliseconds left out, any year as the library writes it.
TEST(Literals, FechaYHora)
{
    const QDateTime casos[] = {
        QDateTime(QDate(2026, 12, 15), QTime(0, 16, 30)),
        QDateTime(QDate(2026, 1, 2), QTime(9, 5, 7, 999)),
        QDateTime(QDate(1, 1, 1), QTime(0, 0)),
        QDateTime(QDate(999, 3, 4), QTime(23, 59, 59)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(10000, 1, 1), QTime(12, 0)),
        QDateTime(QDate(-44, 3, 15), QTime(12, 0)),
        QDateTime(QDate(2026, 12, 15), QTime(14, 30), Qt::UTC),
    };
    for (const QDateTime& f : casos)
        EXPECT_EQ(IsoDateLiteral(f), u'\'' + f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'')
            << f.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(IsoDateLiteral(QDateTime(QDate(2026, 12, 15), QTime(14, 30))), QStringLiteral("'2026-12-15 14:30:00'"));
    EXPECT_EQ(IsoDateLiteral(QDate(2026, 2, 3)), QStringLiteral("'2026-02-03 00:00:00'"));
    EXPECT_EQ(IsoDateLiteral(QDateTime()), QStringLiteral("''"));
}

}  // namespace
