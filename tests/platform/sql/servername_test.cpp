// Server names: which engine each selects, and where.
#include "platform/sql/servername.h"

#include <gtest/gtest.h>

using namespace adodb;

// Checks how a server name held as text picks the database engine and its address. ParseServerName
// splits the text into a ServerName and PlatformOf gives the connection dialog's number for it,
// while ServerNameForPlatform goes the other way, from the dialog's number and a typed name to a
// text that selects the engine. Each test is a table of inputs and results, and no server is
// contacted.
TEST(ServerName, EachSpellingSelectsItsEngineAndAddress)
{
    struct Case {
        const char* name;
        Engine engine;
        // For SQL Server and Oracle this is the whole name, with any instance or port left in it.
        // For SQLite it is empty, even when a path follows the selector.
        const char* host;
        // 0 where no port is split off. PostgreSQL falls back to 5432 when the port is missing or
        // unusable, as in "pg:db1:puerto" and "pg:db1:70000", which is above 65535.
        int port;
        // A blank name gives 0 as SQL Server does, so this number alone does not show that no
        // engine was chosen.
        int platform;  // as the connection dialog numbers it
    };
    const Case cases[] = {
        // What station files hold.
        {"SQLITE", Engine::SQLite, "", 0, 2},
        {"pg:127.0.0.1:5432", Engine::PostgreSQL, "127.0.0.1", 5432, 3},
        {"pg:db1", Engine::PostgreSQL, "db1", 5432, 3},
        {"SRV01", Engine::SqlServer, "SRV01", 0, 0},
        {"SRV01\\SQL2005", Engine::SqlServer, "SRV01\\SQL2005", 0, 0},
        {"tcp/SRV01:1433", Engine::SqlServer, "tcp/SRV01:1433", 0, 0},
        {"ORCL#1", Engine::Oracle, "ORCL#1", 0, 1},
        // Other spellings of the selectors, in any case and with blanks.
        {" sqlite ", Engine::SQLite, "", 0, 2},
        {"sqlite:/datos/hotel.db", Engine::SQLite, "", 0, 2},
        {"PG:Servidor:6543", Engine::PostgreSQL, "Servidor", 6543, 3},
        {"postgres:db1:5433", Engine::PostgreSQL, "db1", 5433, 3},
        {"postgresql:db1", Engine::PostgreSQL, "db1", 5432, 3},
        {"postgresql://db1:5433/", Engine::PostgreSQL, "db1", 5433, 3},
        {"postgres://db1", Engine::PostgreSQL, "db1", 5432, 3},
        {"pg:[::1]:5433", Engine::PostgreSQL, "::1", 5433, 3},
        {"pg:db1:puerto", Engine::PostgreSQL, "db1", 5432, 3},
        {"pg:db1:70000", Engine::PostgreSQL, "db1", 5432, 3},
        // Names that only look like selectors are SQL Server's.
        {"sqlite3", Engine::SqlServer, "sqlite3", 0, 0},
        {"pgsql:db1", Engine::SqlServer, "pgsql:db1", 0, 0},
        {"servidor-pg", Engine::SqlServer, "servidor-pg", 0, 0},
        {"", Engine::None, "", 0, 0},
        {"   ", Engine::None, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerName s = ParseServerName(QString::fromUtf8(c.name));
        EXPECT_EQ(s.engine, c.engine);
        EXPECT_EQ(s.host, QString::fromUtf8(c.host));
        EXPECT_EQ(s.port, c.port);
        // Oracle's "ORCL#1" picks an engine too, but does not count as a selector.
        EXPECT_EQ(s.IsSelector(), c.engine == Engine::SQLite || c.engine == Engine::PostgreSQL);
        EXPECT_EQ(s.IsFile(), c.engine == Engine::SQLite);
        EXPECT_EQ(PlatformOf(QString::fromUtf8(c.name)), c.platform);
    }
}

// A primary and its standbys: every server with its own port, in the
// order given; the first is the one a single-server name gives.
TEST(ServerName, APostgreSQLNameListsEachServerWithItsPort)
{
    using S = ServerName::Servidor;
    struct Case {
        const char* name;
        QList<S> servers;
        // The list written back in one form: blanks and empty entries gone, every port stated, and
        // an IPv6 address in brackets again so that its colons are not read as the port's.
        const char* text;
    };
    // Empty entries between commas are dropped, yet "pg:" alone still yields one server, with no
    // host and port 5432.
    const Case cases[] = {
        {"pg:db1:5432", {S{"db1", 5432}}, "db1:5432"},
        {"pg:db1:5432,db2:5433", {S{"db1", 5432}, S{"db2", 5433}}, "db1:5432,db2:5433"},
        {" pg: db1 , db2:6000 ", {S{"db1", 5432}, S{"db2", 6000}}, "db1:5432,db2:6000"},
        {"postgresql://db1:5433,[::1]:5434/", {S{"db1", 5433}, S{"::1", 5434}}, "db1:5433,[::1]:5434"},
        {"pg:db1,,db2", {S{"db1", 5432}, S{"db2", 5432}}, "db1:5432,db2:5432"},
        {"pg:", {S{"", 5432}}, ":5432"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerName s = ParseServerName(QString::fromUtf8(c.name));
        EXPECT_EQ(s.engine, Engine::PostgreSQL);
        EXPECT_EQ(s.servidores, c.servers);
        EXPECT_EQ(s.host, c.servers.first().host);
        EXPECT_EQ(s.port, c.servers.first().port);
        EXPECT_EQ(s.Servidores(), QString::fromUtf8(c.text));
    }
}

TEST(ServerName, TheDialogsChoiceBecomesTheSelector)
{
    struct Case {
        const char* server;
        int platform;
        const char* result;
    };
    const Case cases[] = {
        {"SRV01", 0, "SRV01"},
        {"otro", 2, "SQLITE"},
        {"servidor-pg", 3, "pg:servidor-pg"},
        {" db1:5433 ", 3, "pg:db1:5433"},
        {"pg:127.0.0.1:5432", 3, "pg:127.0.0.1:5432"},
        {"postgresql://db1", 3, "postgresql://db1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerNameForPlatform(c.platform, QString::fromUtf8(c.server)), QString::fromUtf8(c.result)) << c.server;
}
