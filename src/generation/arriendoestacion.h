// A running station's lease: the sign of life its fiscal claims are judged
// by together with its session lock, on the server's clock.
//
// A server frees a station's session lock with its session: a restart, or a
// lost connection, leaves it free until the station has reconnected and
// taken it again (seconds later), and an engine without session locks has
// none to ask. So a station that claims vouchers also keeps a row of its
// own in AUX_ESTACIONES_EN_MARCHA, named as its claims are, renewed with
// the server's GETUTCDATE() every kSegundosRenovacion seconds from a small
// connection of its own, on a thread of its own: the renewal goes on
// whatever the main connection is doing (a protected save, a question
// inside it, a reconnection), costs that connection nothing, and never
// holds the window (a COMMIT that a synchronous standby away keeps
// waiting). A renewal that reaches the server more than a second after it
// was sent renews nothing, and the time it writes is the server's when it
// was sent (at most the moments its clock took to be read just before).
// A claim is free only when its station's lock is free and its lease was
// not renewed for kSegundosArriendo seconds
// by the server's clock: longer than any reconnection takes. No station can
// renew while the server is down, so the age counts from the server's last
// start as well: a lease lapses once it is older than kSegundosArriendo
// both since its renewal and since the server started, and a server back
// from an outage of any length finds every running station's lease
// current, renewed again within seconds (handed over at once when the
// station's connection comes back, before its next statement). A station gone for
// good is found free kSegundosArriendo seconds after its last renewal (80
// to 90 seconds after it stopped), or after the server's start when later,
// never sooner; one that stops as it should removes its row, and its claims
// are free at once.
//
//   generation::ArriendaEstacion(db, nombre);     // when the station names itself
//   generation::RenuevaArriendo(db);              // every beat: hands a renewal over when due
//   generation::TerminaArriendo(db);              // the station stops
//
// On a database file the lock is the computer's system's, held with the
// process: no lease is kept there (adodb::VidaPorArriendo).
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class DB_Dll;

namespace generation {

// A lease not renewed for this long, by the server's clock, has lapsed:
// a server's restart and the station's reconnection take seconds; while a
// statement keeps the station's screen waiting (up to its command
// time-out) its session stays on the server and holds its lock, and a
// printer answers within a minute.
inline constexpr int kSegundosArriendo = 90;
// How often a running station renews it: one UPDATE of one row, on its own
// connection.
inline constexpr int kSegundosRenovacion = 10;
inline constexpr const char* kTablaArriendos = "AUX_ESTACIONES_EN_MARCHA";

// The clock the renewal's period and the lease's freshness are counted on
// (the system's steady clock); empty sets that one back. A test sets its own
// to say when a period has passed.
using RelojArriendo = std::function<std::chrono::steady_clock::time_point()>;
void EstableceRelojArriendo(RelojArriendo reloj);

// Starts the lease of the station named `estacion` on `db` (renewed now,
// waited for as EsperaRenovacion waits),
// kept with the connection; a lease under another name ends first. Nothing
// where the engine needs none.
void ArriendaEstacion(DB_Dll& db, const QString& estacion);
// Hands the station's lease a renewal when kSegundosRenovacion seconds
// have passed since the last try, or at every call while the last try
// failed at once (the server refused it: it may be coming back; its
// connection is opened again then), and the one before has ended; returns
// at once. Nothing when the station keeps none.
void RenuevaArriendo(DB_Dll& db);
// Waits for the renewal handed last to end (the wait shown as a
// statement's); true when it renewed the lease.
bool EsperaRenovacion(DB_Dll& db);
// Whether the station's lease is current enough to act on its claims:
// renewed within a third of kSegundosArriendo, or renewed now (waited for
// as EsperaRenovacion waits). True where the engine needs no lease.
bool ArriendoAlDia(DB_Dll& db);
// Ends the station's lease: its row is removed, and its claims are free as
// soon as its lock is.
void TerminaArriendo(DB_Dll& db);
// Of `estaciones` (claims' names), those whose lease has not lapsed by the
// server's clock, each with the time it lapses unless renewed meanwhile
// (universal time, the server's clock: kSegundosArriendo after its last
// renewal, or after the server's start when that came later), asked on
// `db` in one question; no value when it could not be read.
std::optional<QHash<QString, QDateTime>> ArriendosVigentes(DB_Dll& db, const QStringList& estaciones);
// The condition, for the statement that takes over the claim `estacion`,
// that its lease has lapsed by the server's clock (older than
// kSegundosArriendo both since its renewal and since the server started;
// a lease its station ended is no longer there and has lapsed): the
// statement then changes nothing while the lease is current. "1 = 0"
// when the server's clock could not be read.
QString CondicionArriendoVencido(DB_Dll& db, const QString& estacion);

}  // namespace generation
