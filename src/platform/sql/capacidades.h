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

// Statements, in the suite's SQL, that lock `clave` until the transaction
// ends: `compartido` is held by any number of transactions at once and
// keeps out only `exclusivo`, which one transaction holds alone; a request
// waits behind the earlier requests it conflicts with, so that a writer
// that needs `clave` alone is not passed over by later sharers. Both empty
// where the engine has no such lock (and while the connection is not open).
struct BloqueoCompartible {
    QString compartido, exclusivo;
};
BloqueoCompartible SentenciasDeBloqueoCompartible(const Connection& cn, const QString& clave);

}  // namespace adodb
