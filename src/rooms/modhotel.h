// The hotel rules shared by the room board, reservations, order entry, the
// account move between rooms and voucher generation: the room states and
// their configured captions and colours, the state of a room on a day, a
// room's active reservation, capacity, the season of a day, cancelling and
// checking out one room of a reservation.
//
//   QString idReserva;
//   if (modHotel::ReservaActivaHabitacion("5", "13/12/2026", idReserva)) ...
//   QString estado = modHotel::ObtieneEstadoHabitacion("5", gFechaOperativa);  // "OC", "L" ...
//   QString temporada = modHotel::ObtieneTemporada(13, 12, 2026);            // "BA", "ME", "AL", "ES"
//
// Everything runs on the main database object. Dates are texts "dd/mm/yyyy"
// (optionally with a time), as the operating-date box shows them; they enter
// SQL only as ISO date literals. Room codes enter SQL in their stored 4-wide
// key form as quoted literals; reservation numbers only when they are whole
// numbers.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <QSet>
#include <optional>

namespace modHotel {

// One room state (EstadoHabitacion): its code, its configuration key, its
// default caption and colour literal ("&H00BBGGRR&").
struct EstadoHabitacion {
    QString Codigo;
    QString Clave;
    QString Caption;
    QString Color;
};
// The eleven states in the order they are seeded: L, LPL, OPLI, SD, OPLM, EL,
// R, MR, B, RP, OC.
const QList<EstadoHabitacion>& EstadosHabitacion();

// The configuration key of a state's caption and colour ("HESTADO_" + code).
QString ClaveEstado(const QString& codigo);
// The caption of a state as configured (its default caption when the key is
// blank; the code itself for a state the hotel does not know).
QString CaptionEstado(const QString& codigo);
// A colour literal "&H00BBGGRR&" (or a plain decimal value) as a number
// 0x00BBGGRR; -1 when the text holds no colour.
qint64 ColorDeLiteral(const QString& literal);

// A reservation number as it may enter SQL: the whole number as text, or
// "" when the text is not one.
QString NumeroReserva(const QString& idReserva);

// The stored 4-wide key of a room code ("5" gives "   5").
QString ClaveHabitacion(const QString& idHabitacion);

// The two bounds of the reservation test for a date text, as SQL literals: a
// day "dd/mm/yyyy" covers 00:00:01 to 23:59:59; a date with a time is the
// same instant on both bounds. False when the text holds no date.
bool LimitesDia(const QString& Fecha, QString& desde, QString& hasta);
// The condition on VT_RESERVAS of a reservation line active between the
// bounds (SQL literals): not cancelled, not closed, not finished.
QString CondicionReservaActiva(const QString& desde, const QString& hasta);

// The date inside a column title of the availability grid ("lun_05/03/2024"
// gives "05/03/2024"); a title without "_" loses the weekday abbreviations.
// Fecha is set to the result.
QString QuitarDiaSemana(QString& Fecha);

// Whether Cantidad persons fit the room (equal counts fit). False for an
// empty room or count and for a room missing from the table.
bool VerificaCapacidad(const QString& idHabitacion, const QString& Cantidad);

// Whether a reservation of the room is active on the day of Fecha; idReserva
// receives its number as text, or empty text. When several reservations
// touch the day, the lowest number wins.
bool ReservaActivaHabitacion(const QString& idHabitacion, const QString& Fecha, QString& idReserva);
bool ReservaActivaHabitacion(const QString& idHabitacion, const QString& Fecha);

// The state of the room (a code of EstadoHabitacion); with a Fecha, a room
// stored as reserved or occupied (R, RP, OC) without an active reservation
// that day is free ("L"). A blank state is "L"; a missing room gives "".
QString ObtieneEstadoHabitacion(const QString& idHabitacion, const QString& Fecha = QString());

// The account a room holds: the internal number of its room account that is
// open, pre-invoiced or closed and waiting for its charge (the latest when
// several stays hold one); empty when it holds none; no value when it could
// not be read. A room keeps one account per stay until the account is
// charged, whatever the room's state says.
std::optional<QString> CuentaDeHabitacion(const QString& idHabitacion);
// The rooms (their codes, trimmed and upper-cased) that hold such an
// account; no value when they could not be read.
std::optional<QSet<QString>> HabitacionesConCuenta();

// The season of a day: its MA_CALENDARIO code, "BA" when the day has none.
QString ObtieneTemporada(int Dia, int Mes, int Anio);
QString ObtieneTemporada(const QString& Dia, const QString& Mes, const QString& Anio);

// Cancels one room of a reservation (or, with an empty room, the whole
// reservation): when other rooms of it stay open the room's line goes,
// otherwise the reservation is marked cancelled ("CA"); the room becomes
// free unless another stay holds it today or it is in a state no
// reservation gave it (cleaning, repair...). Runs in one transaction; on a
// failure nothing changes and the error is shown in an "Aviso" box. Returns
// whether it was done.
bool CancelarReservaHabitacion(const QString& idReserva, const QString& idHabitacion);

// Check-out of one room of a reservation (or, with an empty room, of all of
// them): the room's line is finished, the reservation closed ("CE") when no
// other open room is left, and the room left "OPLI". Runs on the main
// connection inside the caller's transaction and neither begins nor ends
// one. Returns false (after showing the error in an "Aviso" box) when a
// statement failed: the caller must then roll its transaction back.
bool FinalizarReservaHabitacion(const QString& idReserva, const QString& idHabitacion);
// The statements of that check-out, for a writer that sends them in its own
// message inside its transaction; nothing (after an "Aviso" box) when the
// reservation number is not valid.
std::optional<QString> SentenciasFinalizarReserva(const QString& idReserva, const QString& idHabitacion);

// Writes the default caption and colour of every room state whose key is
// missing or blank; keys an operator already configured are left as they
// are. Safe to call at every start.
void CrearEstadosHabitacion();

}  // namespace modHotel
