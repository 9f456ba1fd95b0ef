// The conversion of a pro-forma invoice from the control page: the check
// that comes first (a voucher with a collection of type CB or CBCT applied
// is not converted).
#pragma once

#include <QString>

namespace pages {

// The first collection of type CB or CBCT applied to the voucher, as
// "TC id" (oldest first); empty when there is none.
QString CobranzaAplicada(const QString& tc, const QString& id);
// Tells the operator and returns true when the voucher has such a collection.
bool RechazaConversion(const QString& tc, const QString& id);

}  // namespace pages
