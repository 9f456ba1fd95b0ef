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

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class DB_Dll;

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

// What a save's COMMIT came to.
enum class Confirmacion {
    Grabada,     // the server stored it (answered, or found stored after a loss)
    Rechazada,   // the server refused the COMMIT: its error is on the connection, nothing stored
    NoGrabada,   // the connection was lost at the COMMIT and the save is not stored
    Incierta,    // the connection was lost at the COMMIT and no fresh session could tell
};

// Ends a save's transaction on the main connection with `commit`. When
// the connection is lost on the COMMIT's way (its answer may be all that
// was lost), the connection is opened again (waiting for a restarting
// server) and `grabada` reads, on the fresh session, a row only this save
// writes: true stored, false not, nullopt when the read failed (an empty
// `grabada`: a save that cannot be told, Incierta).
Confirmacion ConfirmaGrabacion(DB_Dll& db, const std::function<std::optional<bool>()>& grabada,
                               const QString& commit = QStringLiteral("COMMIT TRANSACTION"));
// The same finding out, for a save whose COMMIT went in a text of its own
// and whose connection's last error says it was lost there.
Confirmacion ComprobacionTrasPerdida(DB_Dll& db, const std::function<std::optional<bool>()>& grabada);
// The first value of `consulta` (a SELECT COUNT(*) ...) on the main
// connection, as a number; nullopt when the read failed. Asks nothing.
std::optional<long long> CuentaTrasPerdida(DB_Dll& db, const QString& consulta);
// Whether `consulta` (a SELECT COUNT(*) ...) counts any row, or exactly
// `esperadas` when given; nullopt when the read failed.
std::optional<bool> HayFilasTrasPerdida(DB_Dll& db, const QString& consulta, long long esperadas = -1);

// What finds out a save lost at its COMMIT, for a save run by a shared
// batch routine: `grabada` as ConfirmaGrabacion's, `que` names the save in
// the operator's message. An empty one leaves a lost COMMIT a failure.
struct MarcaDeGrabacion {
    std::function<std::optional<bool>()> grabada;
    QString que;
};

// What the operator is told of a save lost at its COMMIT (NoGrabada,
// Incierta); `que` names the save ("el movimiento de caja").
QString MensajeTrasPerdida(Confirmacion c, const QString& que);

}  // namespace database
