// What a subsystem may ask about the engine behind an open connection: each
// question is a capability the engine's backend answers, so that no code
// outside the database platform decides by the engine's name.
#pragma once

#include <QString>

namespace adodb {

class Connection;

// Whether stations write at once: several sessions hold write transactions
// together and wait on each other only at the rows they share (a server).
// False where writers take turns (an embedded file has one writer at a
// time, so a write transaction holds everything from its first write to its
// commit) and while the connection is not open.
bool EstacionesEscribenALaVez(const Connection& cn);

// A statement, in the suite's SQL, that makes the transactions that run it
// with the same `clave` take turns in their order of arrival until each
// ends: a writer about to lock a row that every station locks (a numbering
// series) queues here first, so that the row's lock is never raced for and
// no station is passed over while it waits. Empty where the engine has no
// such queue (the row's own lock then orders the writers).
QString SentenciaDeTurno(const Connection& cn, const QString& clave);

}  // namespace adodb
