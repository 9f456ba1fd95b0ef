// The provider errors every backend reports, in SQL Server's numbers (see
// adodb.h), and the mapping of each engine's own error codes onto them.
//
// Each backend maps from its engine's code, never from the wording of a
// message: SQLite's extended result code (with the name of the one check
// constraint the translation adds for text widths), PostgreSQL's SQLSTATE,
// and SQL Server's own native number through ODBC. Example: SQLite's
// SQLITE_CONSTRAINT_UNIQUE, PostgreSQL's 23505 and SQL Server's 2627 all
// arrive as adErrIntegrity with NativeError 2627.
//
// SQLite gives no distinct code for an unknown table, column or function,
// nor for a syntax error: those are told by the library's own message, which
// is fixed text of the library (never translated), read by its first words.
#pragma once

#include "platform/sql/adodb.h"

namespace adodb::errors {

// Native numbers (SQL Server's) of the faults of the database's place
// rather than of a statement: each reaches the operator in the program's
// own words, saying what happened, that nothing was stored and what to do.
constexpr long nativeLockTimeout = 1222;  // another station holds what the statement waits for
constexpr long nativeDeadlock = 1205;     // two stations waited on each other; this one was cancelled
constexpr long nativeDiskFull = 1105;     // no room left for the database
constexpr long nativeReadOnly = 3906;     // the database takes no changes (a read-only file or folder)
constexpr long nativeDamaged = 824;       // the database's pages are damaged
constexpr long nativeDiskError = 823;     // the disk failed to read or write the database

// Whether the error's description is the operator's own text (a fault of
// the database's place, a database of another version, a wait that ran
// out): shown as it stands, without the engine's numbers before it.
bool EnPalabrasDelOperador(const Error& e);

// The sentence of an operator's text that says nothing was stored; the
// connection drops it from a failed text that stored something before.
QString NadaGrabado();

Error Make(long number, long native, const QString& state, const QString& description);

// A lost connection, as the provider reports it (native 11, SQLState 08S01).
Error LostConnection();
// A statement sent for a transaction that a lost connection has ended.
Error LostTransaction();
// A statement refused, unsent, because another one of the same connection
// is still running on it (started from code that runs while that one waits).
Error SessionBusy();

// SQLite: the extended result code and the library's message.
Error FromSqlite(int extendedCode, const QString& message);
// PostgreSQL: the SQLSTATE ("" when the client library gave none; the caller
// then asks the server whether the session is still there) and the message.
Error FromPostgres(const QString& sqlState, const QString& message);
// SQL Server through ODBC: its native number, the ODBC SQLSTATE, the message.
Error FromOdbc(long native, const QString& sqlState, const QString& message);

}  // namespace adodb::errors
