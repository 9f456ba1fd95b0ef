// What a subsystem may ask about the engine behind an open connection: each
// question is a capability the engine's backend answers, so that no code
// outside the database platform decides by the engine's name.
#pragma once

namespace adodb {

class Connection;

// Whether stations write at once: several sessions hold write transactions
// together and wait on each other only at the rows they share (a server).
// False where writers take turns (an embedded file has one writer at a
// time, so a write transaction holds everything from its first write to its
// commit) and while the connection is not open.
bool EstacionesEscribenALaVez(const Connection& cn);

}  // namespace adodb
