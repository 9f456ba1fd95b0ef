// An amount rounded as the totals engine shows it, without its text.
#pragma once

#include "platform/lib/importe.h"

namespace vouchers {

// The amount that Formato(importe, decimales) lays out, as an amount: rounded
// half to even to the count `decimales` gives (the configured count, the
// currency's digits for 0), unchanged when the count leaves texts as they are.
platform::lib::Importe RedondeoDeFormato(platform::lib::Importe importe, int decimales);
// The count of decimals Formato lays an amount out with for `decimales`
// (FmtMoneda's count); -1 when it leaves the text as it stands.
int DecimalesDeFormato(int decimales);

}  // namespace vouchers
