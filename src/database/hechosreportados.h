// What this station told its operator was stored, kept so that a station
// that reaches another server (a standby promoted in its place, which an
// asynchronous standby reaches without the last saves it had not yet
// received) tells the operator what the new server lacks, before anything
// is billed again.
//
//   database::AnotaHecho(db, marca);   // told as the mark's detail says
//
// Each save reported done is kept with its mark (MarcaDeGrabacion: the
// token the save wrote inside its transaction), what it was (the mark's
// detail, made when it is told) and the line of the server's history it
// was stored on (adodb::LineaDelServidor). When the
// connection is opened again on another line (a promotion, a database
// restored elsewhere), the marks of the saves made on the line it left are
// looked for on the new one: each one missing is told to the operator, with
// what the save was and the last numbers the station's fiscal printer gave
// (AnotaNumeroFiscal). Kept for this run of the program, the most recent
// kMaxHechos.
#pragma once

#include "database/loteprotegido.h"

#include <QList>
#include <QString>

#include <functional>

class DB_Dll;

namespace database {

inline constexpr int kMaxHechos = 1000;

// A save of `db` whose outcome the operator was told as stored: `detalle`
// says what it was (its number and amount where it has them; the mark's
// own detail, or its name, when not given). An empty mark, or an engine
// that cannot tell its server's line, keeps nothing.
// `cuenta`, when not 0, is the internal number of the room account the
// save was of.
void AnotaHecho(DB_Dll& db, const MarcaDeGrabacion& marca, DetalleDeHecho detalle = {}, qint64 cuenta = 0);

// Told, once the operator has read what a new server lacks, the internal
// numbers of the room accounts whose saves are among it, so that a window
// that shows one of them shows it as that server has it. Runs inside the
// reopening of the connection: it sends no statement itself. Unset: no one
// is told.
std::function<void(const QList<qint64>& cuentas)>& CuentasQueFaltan();

// A document the station's fiscal printer printed: its type, letter, point
// of sale and the number the printer gave it, kept as that printer's last
// number for the type, letter and point of sale. The message of the saves
// missing on a new server says the last of each, the printer's own
// counters that the new server's books may lag behind.
void AnotaNumeroFiscal(DB_Dll& db, const QString& tc, const QString& letra, const QString& sucursal,
                       const QString& numero);

// The saves `db` reported done on a line of the server's history other
// than the one its connection is on now, looked for there: those missing
// are told to the operator in one message (with the last numbers of the
// station's fiscal printer, when it printed during the run), and forgotten
// with those found (which are on the new line now). Nothing when the line
// did not change.
// A read that fails keeps them for the next time. Runs by itself when the
// connection is opened again after a loss.
void RevisaHechosReportados(DB_Dll& db);

}  // namespace database
