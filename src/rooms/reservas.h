// Reservations and guests without a window: the availability of a room over
// a period, a guest's other reservations, the province code of the tax
// agency's province number, and the writes: a whole reservation (holder,
// header, rooms, other guests and the rooms' states) in one transaction, the
// guest list of an existing reservation, a guest, and the confirmation of a
// provisional reservation.
//
//   rooms::DatosReserva r;
//   r.Titular.NroDocumento = "20111222"; ...
//   r.Desde = QDateTime(QDate(2026, 12, 20), QTime(10, 1)); r.Hasta = ...;
//   r.Habitaciones = {{"8", "2"}};
//   QString id, motivo;
//   if (!rooms::Reservas::GrabaReserva(gDB(), r, id, motivo)) ... motivo
//
// Dates enter SQL only as ISO literals; documents, names and codes only as
// quoted literals. A write either stores everything or nothing. Two stations
// that book the same room for overlapping periods at once are serialised on
// the room's row: the second one finds the first one's reservation and is
// refused.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class DB_Dll;

namespace rooms {

// A guest (H_HUESPED), keyed by the document number.
struct DatosHuesped {
    QString NroDocumento;
    QString Nombre;
    QString Telefonos;
    QString Domicilio;
    QString Localidad;
    QString CPostal;
    QString IdProvincia;
    QString idCondIva;
    QString TipoDocumento;
    QString email;
};

// One room of a reservation and the persons in it.
struct HabitacionReserva {
    QString IdHabitacion;
    QString Cantidad;
};

struct DatosReserva {
    DatosHuesped Titular;
    QString Observaciones;
    QDateTime Desde;
    QDateTime Hasta;
    QString Estado = QStringLiteral("PR");  // EstadoReserva: PR, CO or CA
    bool Ocupa = false;                      // the guests move in now: the rooms become "OC"
    QList<HabitacionReserva> Habitaciones;
    QStringList OtrosHuespedes;              // document numbers
};

namespace Reservas {

// A date-time text "dd/mm/yyyy hh:mm" as the window's boxes give it; invalid
// when it holds no date.
QDateTime LeeFechaHora(const QString& texto);

// Whether the room has no active reservation line (not cancelled, not
// closed, not finished) whose stay touches the period; both bounds are
// inclusive. False for an empty room or an unreadable bound.
bool habitacionDisponible(const QString& idHabitacion, const QString& FhDesde, const QString& FhHasta);
bool habitacionDisponible(DB_Dll& db, const QString& idHabitacion, const QDateTime& desde, const QDateTime& hasta);

// The notice of a guest's active reservations that start after now or have
// already ended; "" when there are none.
QString verificaReservasHuesped(const QString& nroDoc);

// The TA_ESTADOS code of the tax agency's province number; "" when the
// number is unknown or its code is not in the table.
QString CodProvincia(const QString& prov);

// The room state a save writes: "OC" when the guests move in, "R" for a
// confirmed and "RP" for a provisional reservation, "" (none) for a
// cancelled one.
QString EstadoHabitacionReservada(const QString& estadoReserva, bool ocupa);

// Saves a whole reservation; `idReserva` receives the number the insert
// produced. False, with nothing stored and the reason in `motivo`, when a
// room does not exist, is listed twice or is taken in the period, or a
// statement failed.
bool GrabaReserva(DB_Dll& db, const DatosReserva& reserva, QString& idReserva, QString& motivo);

// Replaces the other guests of a reservation, in one transaction.
bool GrabaHuespedesReserva(DB_Dll& db, const QString& idReserva, const QStringList& documentos, QString& motivo);

// Inserts or updates a guest, in one transaction.
bool GrabaHuesped(DB_Dll& db, const DatosHuesped& huesped, QString& motivo);

// Confirms a provisional reservation ("PR" becomes "CO") and marks the room
// reserved when it was provisionally reserved, in one transaction. False
// with the reason when the reservation is no longer provisional.
bool ConfirmaReserva(DB_Dll& db, const QString& idReserva, const QString& habitacion, QString& motivo);

// The document numbers once each (trimmed, ignoring case), blanks and the
// holder's own left out.
QStringList HuespedesUnicos(const QStringList& documentos, const QString& titular = QString());

}  // namespace Reservas
}  // namespace rooms
