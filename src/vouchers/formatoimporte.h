// Amounts laid out as the totals engine shows and exchanges them.
#pragma once

#include "platform/lib/importe.h"

#include <QString>

namespace vouchers {

// An amount text (regional form) laid out with `decimales` (FmtMoneda's
// count; -1 the configured one, -3 unchanged) and no thousands separators.
QString Formato(const QString& texto, int decimales);
QString Formato(platform::lib::Importe importe, int decimales);

}  // namespace vouchers
