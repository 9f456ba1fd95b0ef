// The state of an operating date as a posting sees it.
//
// The cash closing closes a date (its V_MV_COMANDACAB row, CERRADA = 1) and
// reads the day's figures while it holds the date's lock alone; every
// posting of money onto a date (a close, a charge, a manual cash movement)
// takes the same lock inside its own transaction and checks there that the
// date is still open. A posting therefore either commits before the closing
// reads its figures, or finds the date closed and stores nothing. Where the
// engine lets transactions share a lock, postings share the date's, so that
// they wait only for a closing, never for each other; elsewhere each takes
// it alone.
#pragma once

#include <QDate>
#include <QString>

class DB_Dll;
namespace adodb {
class Recordset;
}

namespace ast {

struct EstadoFecha {
    enum Estado { Abierta, Cerrada, Fallo } estado = Fallo;
    QString Usuario, Momento;  // who closed it and when (Cerrada)
    QString Descripcion;       // the database's error (Fallo)
};

// The condition on V_MV_COMANDACAB (" AND …") under which a date is closed
// for a cash register: its closed mark, unless the register still has its
// own sheet of the date open. A closing closes one register's sheet and
// marks the date; a register that opened the same date and has not closed
// its sheet yet works on it until its own closing (its accounts charged and
// closed, its cash counted), while every other register finds it closed.
QString CondicionCerradaParaCaja(const QDate& fecha, const QString& idCaja);

// Locks the operating date alone (as the closing does) until the end of the
// transaction open on the database object's connection (outside a
// transaction nothing is locked and the result is false).
bool BloqueaFechaOperativa(DB_Dll& db, const QDate& fecha);

// Locks the date as a posting does, then reads its state under the lock
// (outside a transaction: Fallo).
EstadoFecha FechaOperativaBloqueada(DB_Dll& db, const QDate& fecha);
// The same for the register `idCaja` (the cash opening of a register that
// is not the station's context).
EstadoFecha FechaOperativaBloqueada(DB_Dll& db, const QDate& fecha, const QString& idCaja);

// For a posting that sends the date's lock with other statements of its
// transaction in one message, where postings share the lock: the statement
// that takes it (to go before the others) and the read of the date's state
// (after it, as a statement of its own, the message's last read). Both
// empty where each posting takes the date alone (FechaOperativaBloqueada).
struct FechaEnMensaje {
    QString bloqueo, lectura;
};
FechaEnMensaje FechaOperativaEnMensaje(DB_Dll& db, const QDate& fecha);

// A condition (" AND NOT EXISTS (…)") that lets a change of a posting's
// rows go only while the date is open: for a change sent in a script of its
// own, after the lock of FechaOperativaEnMensaje (where postings share it;
// elsewhere the script's first write waits for a closing that holds the
// date).
QString CondicionFechaAbierta(const QDate& fecha);

// Whether the read above found the date open (false as well when its rows
// are not there).
bool FechaLeidaAbierta(const adodb::Recordset& rs);

// What a posting refused on a closed date tells the operator.
QString MensajeFechaCerrada(const QDate& fecha, const EstadoFecha& e);

}  // namespace ast
