// The program's report layouts, registered with the report engine by name:
//
//   "Comprobante"   sales voucher by letter (invoice, credit and debit note,
//                   pro-forma): heading, letter box, customer, print rows,
//                   totals by letter, amount in words
//   "Ticket"        the same on an 80 mm roll
//   "Comanda"       room order and kitchen and bar orders (80 mm roll)
//   "ParteConsumo"  consumption sheet of a room account
//   "Recibo"        receipts and payments from their print rows
//   "Asiento"       accounting entry
//   "Reserva"       reservation coupon
//   "CierreCaja"    cash closing sheet
//   "Listado"       any other report: the rows its selection names
//
// A report file names its layout ("Diseno=Comprobante") and may give a
// title ("Titulo=FACTURA"); the forms that ship with the program are copied
// into the program folder by the build.
//
// Every layout reads its rows on the program's connection with the
// selection's conditions bound as literals; table and field names come only
// from the layout itself or pass the engine's name check.
#pragma once

#include <QString>

namespace platform::report { class Seleccion; }

namespace printing {

// Registers every layout with the engine (idempotent).
void RegistraDisenos();

// The WHERE conditions of a selection on one table, as SQL ("" when none),
// with `alias` before each column ("c." or empty).
QString CondicionesSql(const platform::report::Seleccion& seleccion, const QString& tabla,
                       const QString& alias = QString());

}  // namespace printing
