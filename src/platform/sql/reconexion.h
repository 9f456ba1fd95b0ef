// A connection lost at one statement is opened again before the next one.
//
// The layer marks a connection lost when a statement (or a reconnection)
// fails because the session is gone; the next statement, recordset (its
// opening or its update), catalogue question or transaction start on it
// first calls the program's `reconnect`, which
// opens the connection again as the program does (asking the operator while
// it fails) and answers whether the statement may run. A statement that
// only ends a transaction (COMMIT, ROLLBACK) does not reconnect: the lost
// session already ended it, and the caller's transaction ends with it even
// while the connection stays closed. Without `reconnect` a lost connection stays as
// it is, every statement failing on it.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace adodb {

class Connection;

// How long a server has to answer a connection's first message (an
// attempt to connect, or the question whether it answers at all) before it
// is taken as not answering now: a silent network or a stopped host. A
// server that runs answers it within a fraction of a second.
constexpr long kSegundosRespuestaServidor = 4;

void OnLostConnection(Connection& connection, std::function<bool()> reconnect);
// `aviso(true)` when a statement of the connection starts waiting for a
// lock that another station holds (the wait stays bounded by the command
// time-out), `aviso(false)` when that statement ends: the program shows its
// busy cursor meanwhile. A server does not tell its client of a lock wait:
// there a statement the server has not answered within a moment counts as
// waiting, and `aviso(true)` comes from another thread while the
// statement's own thread is blocked in the wait (it does nothing else until
// `aviso` returns). Kept across the connection's opens.
void OnLockWait(Connection& connection, std::function<void(bool)> aviso);
// `tic(esperado)` while a statement of the connection waits for the
// server's answer past the moment `aviso(true)` comes, about every tenth of
// a second, on the statement's own thread (its wait goes on when `tic`
// returns), with how long it has waited; the statement's end is
// `aviso(false)`. What `tic` runs must send nothing on this connection
// (refused unsent while its statement waits). Engines whose wait cannot
// give it (a database file, ODBC) give none. Kept across the connection's
// opens.
void OnWaitTick(Connection& connection, std::function<void(std::chrono::milliseconds)> tic);
// `alVolver()` right after a lost connection is opened again (by the
// program's reconnection or by MantieneSesion), its session locks taken
// again, before the statement that waited for it: what the station must
// tell the server first when it comes back. One function under each
// `clave`, run in the order the keys were first set; kept across the
// connection's opens; an empty function drops its key.
void OnReopen(Connection& connection, const QString& clave, std::function<void()> alVolver);
// Whether the connection was lost and has not been opened since.
bool ConnectionLost(const Connection& connection);

// Keeps the connection's session while the program waits with nothing to
// run (a box open, the operator away), so that the session locks it keeps
// stay held and a station is back on its server (a standby promoted in
// place of a server lost) before the operator's next statement. Only a
// connection at rest is touched: open (or lost), outside any transaction,
// no reconnection and no statement of its own running (it may be called
// from an event loop that runs while one waits), with or without session
// locks. Its
// session, found gone without a statement where the engine can tell (or
// lost at an earlier statement), is opened again with the last open's
// login, without asking anyone, and its locks are taken again as on every
// open (ending its own lost session where it lingers). On a healthy session
// nothing is sent, unless a lock it keeps is not held there (an earlier
// session held it at the open): that one is tried again. A failed open
// leaves the connection lost, and the next statement reconnects (and says
// so) as it does without this. `esperaConexion`: seconds the open may wait
// for the server (0: the connection's ConnectionTimeout). Call it from the
// thread that uses the connection.
enum class SesionMantenida {
    Intacta,      // nothing to do (healthy, busy, or not this connection's case)
    Reabierta,    // opened again, every lock held
    SinBloqueos,  // open, and some lock it keeps is not held
    Perdida,      // could not be opened again
};
SesionMantenida MantieneSesion(Connection& connection, long esperaConexion = 0);

}  // namespace adodb
