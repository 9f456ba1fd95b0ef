// The complete annulment of a stored sales voucher, so that its number can
// be issued again: its stock rows, lines, tasks, order observations, the
// applications made to it and by it, its accounting entry (under its own and
// its accounting type), the control rows, the reservations bound to it and
// the cash-collection receipts that only paid it. A receipt that also paid
// other vouchers is kept: only its application to this voucher goes.
#pragma once

#include "database/loteprotegido.h"
#include "generation/conversionfiscal.h"
#include "platform/lib/importe.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class DB_Dll;

namespace generation {

using platform::lib::Importe;

// The statements that remove the voucher and what hangs on it (the receipts
// applied to it are read from MV_APLICACION). A fiscal voucher that holds a
// pro-forma's conversion (conversionfiscal.h) leaves the pro-forma as it
// stands, its stock rows counting again, and the room account's row names
// it again.
// `Fallo` (when given) is set when what hangs on the voucher could not be
// read: the statements must then not run.
QStringList SentenciasAnulacionCompleta(DB_Dll& db, const QString& TC, const QString& Sucursal,
                                        const QString& Numero, const QString& Letra, bool* Fallo = nullptr);
// The annulment leaves its trail: the deletion row ('B') of the voucher
// audit and, on the main database object, the two rows of the error table
// (process "Inicia Anulacion Automatica" with the voucher, and "Eliminacion
// Automatica" with the statements run).
//
// Runs them in the transaction already open on the connection (the trail
// goes with it); false (and the database's message) at the first failure.
// Error: where the database's message goes (the operator is then not told
// here: the caller tells once its transaction has ended).
bool EjecutaAnulacionCompleta(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                              const QString& Letra, QString* Error = nullptr);
// Runs them in a transaction of their own: all or nothing; the audit row and
// the first error-table row stay even when it is rolled back. True only
// when the server committed it; false after the operator was told.
bool AnulacionCompletaPropia(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                             const QString& Letra);
// Runs statements in one transaction of their own on the connection, each
// expected to succeed; on the first failure everything is rolled back and
// Error holds the database's description. A statement given in
// UnaFila must change exactly one row. With a Marca, a COMMIT lost with the
// connection is found out on a fresh session (a success when the server
// stored it; else Error says nothing was stored, or that it could not be
// told).
bool EjecutaEnTransaccion(DB_Dll& db, const QStringList& sentencias, QString& Error,
                          const QStringList& UnaFila = {}, const database::MarcaDeGrabacion& Marca = {});

// The annulment of a voucher the fiscal printer did not issue: its header
// and stock rows marked annulled (the number stays taken, as an annulled
// document), its entry zeroed, the applications made to it and by it
// removed, its fiscal mark cleared, and the room account that closed into it
// open again. Its first statement changes the header only while it is
// still marked, in force and claimed by this station (pendientefiscal.h):
// run it as one that must change one row. A voucher that a pro-forma was
// converted into (Conversion, as LeeConversionFiscal reads it) leaves the
// pro-forma as it stands, its stock rows counting again, which the room
// account's row names again (the conversion checked nothing out, so
// CheckOut is not used).
struct AnulacionFiscal {
    QString TC, Id;
    QString Nombre;                       // the customer's name, for the entry's heading
    Importe Total;                        // the voucher's total, for the entry's detail
    std::optional<Importe> CobroDelCierre; // a charge made with the close: its receipt's entry zeroed too
    // The room account's row: by its room and reservation, or (both empty)
    // the row that names the voucher.
    QString Habitacion, Reserva;
    // What undoes the close's check-out.
    QStringList CheckOut;
    // The pro-forma the voucher was converted from.
    ConversionFiscal Conversion;
    // An annulment the operator decided: what was decided, written with the
    // annulment (in its transaction) as the voucher's audit row of a change,
    // with the logged user, this computer and the server's time. Empty for
    // the annulments the program makes on its own (a failed print, the
    // settlement against the station's printer).
    QString Decision;
};
QStringList SentenciasAnulacionFiscal(DB_Dll& db, const AnulacionFiscal& a);
// The outcome of a change run on an open date (EjecutaEnFechaAbierta).
enum class EnFecha { Hecho, FechaCerrada, Fallo };
// The statement that zeroes the entry of a voucher (its accounting type
// `tcContable`, its id), as an annulment leaves it: its amounts zero, its
// heading "Anulado ** <Nombre>", its detail the voucher's total.
QString SentenciaAsientoEnCero(DB_Dll& db, const QString& tcContable, const QString& Id, const QString& Nombre,
                               Importe Total);

// The one annulment of a fiscal voucher the printer did not issue,
// wherever it starts (the settlement of a pending voucher, a print that
// failed, a number the printer proposes again): only a voucher this station
// may settle (claimed first when it is unclaimed or a stopped station's;
// pendientefiscal.h), with the statements above, under its date's lock.
// `a` holds what the caller knows of the room account (the close's own
// room and check-out); without it the room account is the row that names
// the voucher, and the check-out its reservation's. The conversion is read
// here. `Condicion`: what the header must also meet (an SQL condition on
// V_MV_CPTE), read again inside the transaction.
struct AnulacionNoImpreso {
    EnFecha Resultado = EnFecha::Fallo;
    // Another station holds the voucher, or it no longer meets the
    // conditions (printed, annulled, charged): nothing was run.
    bool NoCorresponde = false;
    QString Error;
    QStringList Sentencias;
    ConversionFiscal Conversion;
};
AnulacionNoImpreso AnulaNoImpreso(DB_Dll& db, AnulacionFiscal a, const QDate& fecha, const QString& Condicion = {});

// The automatic annulment that lets a fiscal number be issued again: only a
// voucher the printer never completed (its fiscal mark set), not annulled,
// with no payment applied to it, that this station may settle, on an open
// date. It is AnulaNoImpreso (the voucher keeps its number as an annulled
// document, which the next close that takes the number removes), with the
// trail of the automatic annulment. Error holds the operator's message
// when it did not run.
enum class Automatica { Anulada, NoCorresponde, FechaCerrada, Fallo };
Automatica AnulacionAutomaticaFiscal(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                                     const QString& Letra, const QDate& fecha, QString& Error);

// The annulment the operator decided of a marked voucher not charged (no
// receipt applied to it) that this station may settle, on an open date:
// AnulaNoImpreso with its customer and total read from the header and
// `Decision` recorded (AnulacionFiscal::Decision).
AnulacionNoImpreso AnulaNoImpresoDecidido(DB_Dll& db, const QString& TC, const QString& Id, const QDate& fecha,
                                          const QString& Decision);

// A change of what a posting stored on an operating date (a voucher's
// amounts rewritten, its annulment): as EjecutaEnTransaccion, but the date
// is locked first, as the close locks it, and its state read under the
// lock. On a date the cash closing closed meanwhile nothing is run: the
// result says so and Error holds the operator's message.
EnFecha EjecutaEnFechaAbierta(DB_Dll& db, const QDate& fecha, const QStringList& sentencias, QString& Error,
                              const QStringList& UnaFila = {});

}  // namespace generation
