// A connection lost at one statement is opened again before the next one.
//
// The layer marks a connection lost when a statement (or a reconnection)
// fails because the session is gone; the next statement, recordset (its
// opening or its update), catalogue question or transaction start on it
// first calls the program's `reconnect`, which
// opens the connection again as the program does (asking the operator while
// it fails) and answers whether the statement may run. A statement that
// only ends a transaction (COMMIT, ROLLBACK) does not reconnect: the lost
// session already ended it. Without `reconnect` a lost connection stays as
// it is, every statement failing on it.
#pragma once

#include <functional>

namespace adodb {

class Connection;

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
// Whether the connection was lost and has not been opened since.
bool ConnectionLost(const Connection& connection);

}  // namespace adodb
