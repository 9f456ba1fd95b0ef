// The room accounts that were closed and not charged (the ones "Cobrar [F9]"
// offers), and the question before the program ends while there are any.
//
//   for (const auto& c : workflow::CuentasSinCobrar("14/12/2026")) ...   // c.Habitacion "105", c.Total "63500.00"
//   if (workflow::ConfirmaSalidaSinCobrar("14/12/2026")) ... end the program ...
#pragma once

#include <QList>
#include <QString>

namespace workflow {

struct CuentaSinCobrar {
    QString Habitacion;  // the number on the room's door
    QString Comanda;     // the account's internal number
    QString Total;       // in the windows' amount layout
};

// The closed accounts with a total that no charge has paid, by room number:
// those of the operating date `fecha` ("dd/MM/yyyy"), or all of them when it
// is empty.
QList<CuentaSinCobrar> CuentasSinCobrar(const QString& fecha = QString());

// True when the program may end: no account closed on the operating date
// `fecha` is left unpaid, or the operator, told which ones, still wants to
// leave. Accounts of earlier days (a pro-forma left on the customer's
// account) are the charge list's, not this shift's.
bool ConfirmaSalidaSinCobrar(const QString& fecha);

}  // namespace workflow
