// The balancing line of a sales entry: when the debit and credit totals of
// the entry being built differ, one more line on the rounding account may
// close the gap.
//
//   Importe imp; QString cuenta, lado;
//   if (generation::AjusteRedondeoAsiento(db, debe, haber, cuenta, imp, lado, true))
//       ...add the line (cuenta, lado "D" or "H", imp)...
//
// The account is CompraCuentaRedondeo, else CuentaDesCuentosOtorgados. The
// line goes on the side that is short in the sale's orientation (`Normal`
// true for FC, ND, FP, TK and TKFC; false mirrors the side). The out
// arguments are written only when the result is true. Neither function
// writes anything nor speaks to the operator.
#pragma once

#include "platform/lib/importe.h"

#include <QString>

class DB_Dll;

namespace generation {

using platform::lib::Importe;

// Closes a difference strictly below the configured ToleranciaRedondeo (a
// missing or zero tolerance closes none).
bool AjusteRedondeoAsiento(DB_Dll& db, Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea,
                           QString& DebeHaber, bool Normal);

// The greatest difference that rounding each of `LineasAsiento` lines (at
// least one) to the currency's smallest unit can leave behind. A printer's
// difference above it is balanced all the same, and reported for review.
Importe LimiteDiferenciaAsiento(int LineasAsiento);

// After a fiscal printer imposed its own amounts: closes any difference
// strictly below 99,999,999 (the printer's figures are the legal ones).
bool AjusteDiferenciaAsiento(DB_Dll& db, Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea,
                             QString& DebeHaber, bool Normal);

}  // namespace generation
