// A save that must stop at its connection's loss. While one is open on a
// database object (LoteProtegido), a lost connection, or a statement of the
// transaction it ended, raises ConexionPerdida from the object's error
// handling instead of asking the operator; the save then rolls back,
// connects again and tells the operator once.
//
//   try {
//       database::LoteProtegido lote(db);
//       ...reads and the batch...
//   } catch (const database::ConexionPerdida& e) { ...roll back, one message... }
#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class DB_Dll;
namespace adodb {
class Connection;
}

namespace database {

struct ConexionPerdida : std::runtime_error {
    ConexionPerdida()
        : std::runtime_error("Se perdió la conexión con el servidor de la base de datos: no se grabó nada.")
    {
    }
};

// A save lost at its COMMIT whose outcome no fresh session could read:
// the operator checks it before doing it again. `que` names the save.
struct GrabacionIncierta : std::runtime_error {
    explicit GrabacionIncierta(const QString& que);
};

// A connection lost at an earlier statement opened again, as the next
// statement would (waiting for a restarting server, then asking the
// operator); true when it was not lost or is open again. Inside a
// protected save it does nothing.
bool ReconectaSiSePerdio(DB_Dll& db);

class LoteProtegido {
public:
    // A connection lost before the save begins is opened again first: the
    // save's own statements then never find it lost from an earlier one.
    explicit LoteProtegido(DB_Dll& db);
    ~LoteProtegido();
    LoteProtegido(const LoteProtegido&) = delete;
    LoteProtegido& operator=(const LoteProtegido&) = delete;

private:
    DB_Dll& db_;
};

// Whether a protected save is running on the object.
bool EnLoteProtegido(const DB_Dll& db);
// Whether the connection's last error is its loss or a statement of the
// transaction it ended.
bool ConexionPerdidaEnError(const DB_Dll& db);
// Inside a protected save: raises ConexionPerdida when the connection's last
// error says it was lost.
void VerificaConexion(const DB_Dll& db);

// Opens the main connection again after its loss. While the server does
// not answer (a server restarting is back within seconds) it tries again,
// with a wait sign the operator may cancel, for up to `esperaMs`; it asks
// nothing. True once the connection is open.
constexpr int kEsperaServidorMs = 30000;
bool ReconectaEsperandoAlServidor(DB_Dll& db, int esperaMs = kEsperaServidorMs);

// What the operator sees while a statement of `cn` waits for its server on
// the window's thread (the window is frozen meanwhile): past
// kMsCartelEspera the wait sign ("Esperando la respuesta del servidor de la
// base de datos..."), and the screen painted at every tick of the wait
// (adodb::OnWaitTick) from then until the statement ends. Only what the
// screen needs runs then, with what was already posted to it: no user
// input (see below), timers (the heartbeat, which may reconnect) or
// sockets. A shorter wait runs nothing posted:
// only `alTic`, at each tick on the window's thread (the busy cursor).
// `aviso` also gets the connection's lock-wait notice (adodb::OnLockWait),
// on whichever thread gives it. Kept across the connection's opens.
constexpr int kMsCartelEspera = 3000;
void MuestraSusEsperas(adodb::Connection& cn, std::function<void(bool)> aviso = {},
                       std::function<void()> alTic = {});
// While the sign shows, what the operator types or clicks is taken and
// dropped (it was meant for a window that is not listening), and the sign
// says so from the first key on: nothing typed then reaches another box
// after the wait.
extern const char* const kCartelEspera;
extern const char* const kCartelTeclasDescartadas;

// The sign of one wait of the window's thread for its server: `Tic` at
// each tenth of a second of the wait, with how long it has waited (as a
// statement's wait gives it, see MuestraSusEsperas), `Termina` at its end
// (or when the object goes). Also for a wait that is not a statement of the
// window's own connection but an action of the operator's that waits for
// the server (the station's lease renewed before a claim is acted on).
class CartelDeLaEspera {
public:
    explicit CartelDeLaEspera(std::function<void()> alTic = {});
    ~CartelDeLaEspera();
    CartelDeLaEspera(const CartelDeLaEspera&) = delete;
    CartelDeLaEspera& operator=(const CartelDeLaEspera&) = delete;
    void Tic(std::chrono::milliseconds esperado);
    void Termina();

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};

// What a save's COMMIT came to.
enum class Confirmacion {
    Grabada,     // the server stored it (answered, or found stored after a loss)
    Rechazada,   // the server refused the COMMIT: its error is on the connection, nothing stored
    NoGrabada,   // the connection was lost at the COMMIT and the save is not stored
    Incierta,    // the connection was lost at the COMMIT and no fresh session could tell
};

// What a save was, as its operator is told of it when a server the
// station reaches later lacks it (hechosreportados.h): made only then, on
// that server's connection, so that what it names (a room by the name the
// board shows) is read when it is told and not at every save.
using DetalleDeHecho = std::function<QString(DB_Dll&)>;

// The mark of one save whose COMMIT's answer may be lost with the
// connection: a random token that the save writes (Sentencia), inside its
// own transaction, into the program's table of marks with the save's name
// and the server's time in universal time. After a lost COMMIT the mark
// alone tells whether the server stored the save: numbers the save took
// inside its transaction are given back by the rollback and may be another
// station's by the time they are read. An empty mark (the default) is none: a lost COMMIT stays a failure.
class MarcaDeGrabacion {
public:
    MarcaDeGrabacion() = default;
    // A new mark, its token drawn now; `que` names the save in the
    // operator's message ("el movimiento de caja"), and `detalle`, when
    // given, says what it was if a later server lacks it ("la ocupación de
    // la habitación 104"; `que` otherwise).
    explicit MarcaDeGrabacion(const QString& que, DetalleDeHecho detalle = {});

    bool Vacia() const { return token_.isEmpty(); }
    const QString& Que() const { return que_; }
    const DetalleDeHecho& Detalle() const { return detalle_; }
    const QString& Token() const { return token_; }
    // The statement that writes the mark, for the save's transaction
    // (empty for an empty mark).
    QString Sentencia() const;
    // Whether the mark is stored, read on the connection: nullopt when the
    // read failed or the mark is empty.
    std::optional<bool> Leida(DB_Dll& db) const;

private:
    QString token_;
    QString que_;
    DetalleDeHecho detalle_;
};

// Ends a save's transaction on the main connection with `commit`. When
// the connection is lost on the COMMIT's way (its answer may be all that
// was lost), the connection is opened again (waiting for a restarting
// server) and the save's mark is read on the fresh session: found, the
// save is Grabada; missing, it is NoGrabada only once the server says the
// lost session is gone (ending it if it is still there), and Incierta
// while that cannot be known. An empty mark leaves a lost COMMIT Incierta.
// Whatever the check finds, the save's transaction is over, and a
// connection it could not open again is left lost: the next statement
// opens it. `trasGrabada`, when given, reads on the
// fresh session what a save found stored hands on (false: that read
// failed, and the check is made again or told Incierta).
Confirmacion ConfirmaGrabacion(DB_Dll& db, const MarcaDeGrabacion& marca,
                               const QString& commit = QStringLiteral("COMMIT TRANSACTION"),
                               const std::function<bool()>& trasGrabada = {});
// The same finding out, for a save whose COMMIT went in a text of its own
// and whose connection's last error says it was lost there.
Confirmacion ComprobacionTrasPerdida(DB_Dll& db, const MarcaDeGrabacion& marca,
                                     const std::function<bool()>& trasGrabada = {});

// The server's clock now, in universal time (GETUTCDATE()), read on `cn`:
// what the marks and the stations' leases are written and aged by. Invalid
// when it could not be read.
QDateTime HoraUtcDelServidor(adodb::Connection& cn);

// Removes the marks written more than a day before the server's time, in
// the marks' universal time (at a station's start: a mark is read only
// right after its save's loss). False when it failed.
bool LimpiaMarcasDeGrabacion(DB_Dll& db);

// What the operator is told of a save lost at its COMMIT (NoGrabada,
// Incierta); `que` names the save ("el movimiento de caja").
QString MensajeTrasPerdida(Confirmacion c, const QString& que);

}  // namespace database
