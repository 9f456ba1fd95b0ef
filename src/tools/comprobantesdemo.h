// The demo hotel's days of vouchers, written by the program's own close and
// charge: room accounts of the three days up to the demo's operating date
// are saved, closed and charged through voucher generation, so that the
// Control tab's page, the drill-down windows and the entry correction show
// what the program itself writes.
//
//   gDB().OpenServerADODB(false, 3, "Server=SQLITE;Database=/tmp/demo.db", false, false);
//   QString error;
//   if (!tools::CreaComprobantesDemo(dia, &error)) ...
//
// The days (D is the operating date the demo is dated on):
//   D-2  a pro-forma invoice (FP) on the customer's current account, never
//        collected; a ticket (TK) charged at once with its receipt (CBCT);
//   D-1  a ticket for a registered taxpayer, issued as a ticket-invoice
//        (TKFC), closed and left for the charge; a ticket charged at once on
//        cash register 2 by the second user;
//   D    the charge of that ticket-invoice (a collection of a sale of
//        another date); a ticket charged at once.
// D-3, the day of a ticket charged at once, is then closed on register 1 by
// the cash closing (its cash counted in banknotes), at the time the demo is
// made: the demo's last cash closing.
// The accounts carry no reservation, so the rooms keep the states the demo
// gives them. The station's fiscal printer and the report engine take no
// part: every voucher is numbered from its receipt book and nothing is
// printed.
#pragma once

#include <QDate>
#include <QString>

namespace tools {

// Writes the days of vouchers up to `operativa`, the operating date the demo
// hotel works on (the day its rows are dated on): the date of its last sales
// vouchers, which the cash opening proposes. The main database object is
// open on a demo database that holds none of them yet. False, with the
// reason in `error`, when a save was refused or the program asked the
// operator anything (nothing may be asked here).
bool CreaComprobantesDemo(const QDate& operativa, QString* error);

}  // namespace tools
