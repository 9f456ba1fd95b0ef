// The decimal mark the key filters put into a box where a point or a comma
// is typed: the station's, as its regional settings give it. Until they
// name one, the system's.
#pragma once

#include <QString>

namespace platform::ui {

void EstableceSeparadorDecimal(const QString& separador);

}  // namespace platform::ui
