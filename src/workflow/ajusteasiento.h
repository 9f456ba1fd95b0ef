// The balancing line of a sales entry: when the debit and credit totals of
// the entry being built differ by a little, one more line on the rounding
// account closes the gap.
//
//   Importe imp; QString cuenta, lado;
//   if (workflow::AjusteRedondeoAsiento(debe, haber, cuenta, imp, lado, true))
//       ...add the line (cuenta, lado "D" or "H", imp)...
//
// The account is CompraCuentaRedondeo, else CuentaDesCuentosOtorgados. The
// line goes on the side that is short in the sale's orientation (`Normal`
// true for FC, ND, FP, TK and TKFC; false mirrors the side). The out
// arguments are written only when the result is true.
#pragma once

#include "platform/lib/importe.h"

#include <QString>

namespace workflow {

using platform::lib::Importe;

// Closes a difference strictly below the configured ToleranciaRedondeo (a
// missing or zero tolerance closes none).
bool AjusteRedondeoAsiento(Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea, QString& DebeHaber,
                           bool Normal);

// After a fiscal printer imposed its own amounts: closes any difference
// strictly below 99,999,999.
bool AjusteDiferenciaAsiento(Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea, QString& DebeHaber,
                             bool Normal);

}  // namespace workflow
