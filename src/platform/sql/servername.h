// Which engine a server name selects, and where that engine is.
//
// The suite names its database server in one text (the command line's
// @Server=, the station's INI, BASES.TXT, the connection dialog). This
// platform reads engine selectors in it; every other name is SQL Server's.
// Accepted, trimmed, prefixes in any case:
//
//   "SQLITE", or "sqlite:" followed by anything    -> SQLite file (the
//        database name is the file; the rest of the text is not read)
//   "pg:HOST[:PORT]", "postgres:HOST[:PORT]", "postgresql:HOST[:PORT]",
//   "postgres://HOST[:PORT][/]", "postgresql://HOST[:PORT][/]"
//                                                   -> PostgreSQL; PORT 5432
//        when missing or not a port number; HOST may be "[v6 address]";
//        several servers separated by commas, each with its own port
//        ("pg:db1:5432,db2:5433"): a primary and its standbys, of which the
//        station uses the one that takes writes
//   a name holding "#"                              -> Oracle (no provider here)
//   any other non-blank name, e.g. "SRV01\SQL2005"  -> SQL Server through ODBC,
//        the name as given
//   blank                                           -> no engine
//
// Refused (read as SQL Server's names, as before): "sqlite" prefixes without
// the colon other than the bare word, "pgsql:", "postgres" without a colon.
// Stored station files hold "SQLITE" and "pg:HOST[:PORT]".
#pragma once

#include "platform/sql/adodb.h"

#include <QList>
#include <QString>

namespace adodb {

struct ServerName {
    struct Servidor {
        QString host;
        int port = 0;
        bool operator==(const Servidor&) const = default;
    };
    Engine engine = Engine::None;
    QString host;  // PostgreSQL: the first server's host; SQL Server, Oracle: the name as given (trimmed)
    int port = 0;  // PostgreSQL: the first server's port
    // PostgreSQL: every server named, in the order given (the first is
    // host:port).
    QList<Servidor> servidores;

    // PostgreSQL: the servers as "HOST:PORT" separated by commas, for
    // messages.
    QString Servidores() const;

    // The database is a file of this station: no server, no login.
    bool IsFile() const { return engine == Engine::SQLite; }
    // The name is one of this platform's engine selectors, not a server's own
    // name (which may carry a protocol and a port to strip).
    bool IsSelector() const { return engine == Engine::SQLite || engine == Engine::PostgreSQL; }
    // A failed open says its cause in the error's native number:
    // nativeDatabaseNotFound, nativeNotADatabase, nativeCannotOpenDatabase,
    // nativeServerNotFound, nativeLoginFailed. SQL Server's provider says
    // little, and its failures carry whatever number the driver gave.
    bool TellsOpenCause() const { return engine == Engine::SQLite || engine == Engine::PostgreSQL; }
};

ServerName ParseServerName(const QString& server);

// The server name of a connection's last Open, tried or done, as read:
// where the database was looked for, and whether a failed open tells its
// cause.
const ServerName& ServerOf(const Connection& connection);

// Failed opens: the database (file) named does not exist.
constexpr long nativeDatabaseNotFound = 911;

// OpenSchema(adSchemaIndexes): TABLE_NAME, INDEX_NAME (as the engine names
// it; the translation may qualify it with its table, "TABLE__NAME").
constexpr long adSchemaIndexes = 12;

// Creates the database `name` on the open connection's server when it does
// not exist; on a database file, the empty file `name` (a relative name
// taken as Open takes it). The caller checks the name's shape.
Status CreateDatabase(Connection& connection, const QString& name);
// Creates the login `user` with `password` when it does not exist and lets
// it read and write the database `database` alone. Not on a database file.
// PostgreSQL gets the password's stored verifier, never the password.
Status CreateLogin(Connection& connection, const QString& database, const QString& user, const QString& password);

// The connection dialog numbers the engines: 0 SQL Server, 1 Oracle, 2 SQLite
// file, 3 PostgreSQL.
int PlatformOf(const QString& server);
// The server name that selects `platform` for a server named `server`:
// "SQLITE" for the file, "pg:" before a name that is not already a
// PostgreSQL selector; other platforms keep the name.
QString ServerNameForPlatform(int platform, const QString& server);

}  // namespace adodb
