// The station's heartbeat: while the program waits (a box open, the
// operator away), a lost connection to the server is opened again within
// seconds, so that the lock by which the other stations know this one runs
// is held again without waiting for the station's next statement.
//
//   InstalaLatido(ventana);    // once, with the control window's subsystems
#pragma once

class DB_Dll;
class QObject;

// Seconds between two beats.
inline constexpr int kSegundosLatido = 3;

// A timer on the GUI thread, owned by `dueno`: each beat keeps the main
// connection's session (adodb::MantieneSesion) while it is at rest and the
// program is not reconnecting or inside a protected save. Silent: a
// reconnection that fails is tried again later, less often, and the next
// statement says the lost connection as it would without it.
// `db`: the station's connection (the program's own by default).
void InstalaLatido(QObject& dueno, DB_Dll* db = nullptr);
