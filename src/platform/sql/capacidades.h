// What a subsystem may ask about the engine behind an open connection: each
// question is a capability the engine's backend answers, so that no code
// outside the database platform decides by the engine's name.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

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

// Whether the server can take a numbering series' numbers itself, in the
// message that writes them (EjecutaConNumerosEnServidor): the series is then
// held while the server runs that message, and no station's own work waits
// inside it.
bool NumerosEnElServidor(const Connection& cn);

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

// The one server of the connection's setting its session reached, as a
// setting that names it alone ("pg:HOST:PORT"): a connection opened for
// work on the same server (the statistics database, beside the main one)
// goes straight there, not down the list again, past a server that does not
// answer. Empty where the setting names no list of servers (a file, SQL
// Server) or the connection is not open.
QString ServidorAlcanzado(const Connection& cn);

// The server's own name for the last session the connection lost (noted
// when a statement found it lost), whatever it opened since; empty when
// none was lost or the engine names none.
QString SesionPerdida(const Connection& cn);

// Whether a session the connection lost (`sesion`, from SesionPerdida) is
// over on the server, asked on the connection's own session: only then can
// nothing it was doing (a COMMIT on its way) still come to pass. A session
// still there is ended by the server and waited for, up to `espera`.
// An embedded file's session ends with its connection in this program.
enum class FinDeSesion {
    Terminada,    // gone: what it did is all it will ever do
    Viva,         // still there after the wait
    Desconocida,  // the server could not be asked or cannot tell
};
FinDeSesion SesionTerminada(Connection& cn, const QString& sesion, std::chrono::milliseconds espera);

// Whether the connection's engine keeps the session locks below
// (TomaBloqueoDeSesion): a server that frees them with the session, or a
// database file whose computer's system does. False where the engine has
// none (SQL Server through ODBC here): a running copy can then be told only
// by a lock of its own computer, which another computer cannot see.
bool GuardaBloqueosDeSesion(const Connection& cn);
// From now on the connection answers as on an engine whose sessions keep no
// lock: it takes none, cannot tell whether one is held, and says so above.
// How a station on such an engine is tried where only engines with the lock
// are at hand.
void SinBloqueosDeSesion(Connection& cn);

// Whether a running station shows that it runs by a lease it renews on the
// server's clock, besides any session lock: where several computers share
// the database on a server, whose session locks a restart or a lost
// connection frees until the station has reconnected, or that keeps none.
// False on a database file (its computer's system holds the lock with the
// process) and while the connection is not open.
bool VidaPorArriendo(const Connection& cn);
// An expression, in the suite's SQL, of the time the server last began
// taking writes (its start, or its promotion from a standby when later) in
// universal time (the time base of GETUTCDATE()): a station cannot renew
// anything while the server is down or before it takes writes, so an age on
// the server's clock counts only from then. Empty where the engine cannot tell (a database
// file) and while the connection is not open.
QString InicioDelServidorUtc(const Connection& cn);
// Which server, and which line of its history, the connection's session
// reached: the same text across the server's restarts, another once the
// station reaches a different server (a promoted standby). Empty where the
// engine cannot tell and while the connection is not open.
QString LineaDelServidor(const Connection& cn);
// A small connection of its own for work that must not wait on `cn`'s
// state, opened as `cn` was, on another thread: what `cn` last opened with
// (its connection text and login), taken on `cn`'s thread (AperturaDe), and
// the open of `otra` with it, on `otra`'s, waiting `esperaConexion` seconds
// at most for the server (AbreCon).
struct Apertura {
    QString texto, usuario, clave;
};
Apertura AperturaDe(const Connection& cn);
bool AbreCon(Connection& otra, const Apertura& apertura, long esperaConexion);

// An object the connection's user keeps with the connection, under
// `clave`, for as long as the connection object lives (a null one drops
// it): state that belongs to this connection alone, such as a station's
// lock file on an engine without session locks. Null when none is kept.
void GuardaConLaConexion(Connection& cn, const QString& clave, std::shared_ptr<void> objeto);
std::shared_ptr<void> GuardadoConLaConexion(const Connection& cn, const QString& clave);

// A lock on `clave` that the connection's session keeps for as long as it
// lives and that nothing but the end of the session (or SueltaBloqueoDeSesion)
// frees: the server frees it when the session ends, however it ends (on a
// database file, which one computer shares, the system does, with the
// process). A running copy of the program holds one on a token of its own,
// so that another copy can ask whether it still runs. The connection takes
// it again on every new session it opens (after a lost connection), so it
// is held for as long as the connection lives and is open: a lock that a
// session the connection lost still holds on the server is freed by ending
// that session, and then taken. False when it could not be taken (the
// engine has none, another session holds it, or the lost session could not
// be ended). Asked again while it is held, it answers from what the
// connection knows, without asking the server: the check before a claim is
// acted on.
bool TomaBloqueoDeSesion(Connection& cn, const QString& clave);
void SueltaBloqueoDeSesion(Connection& cn, const QString& clave);
// The keys the connection keeps locked.
QStringList BloqueosDeSesion(const Connection& cn);
// Whether some session (this one included) holds the lock on `clave` now.
// `NoSeSabe` where the engine has no such lock or could not be asked.
enum class Retencion { Retenido, Libre, NoSeSabe };
Retencion BloqueoDeSesionRetenido(Connection& cn, const QString& clave);
// The same of several keys, in their order, asked at once.
QList<Retencion> BloqueosDeSesionRetenidos(Connection& cn, const QStringList& claves);

}  // namespace adodb
