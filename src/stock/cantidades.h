// Quantities as the stock routines read and write them in texts (grid
// cells, lists, stored values).
//
//   double q = stock::LeeCantidad("1,5");     // 1.5: a decimal comma is read whole
//   QString t = stock::TextoCantidad(2.25);   // "2.25": plain, "." as decimal point
//
// Quantities are doubles of any size (never cut to a short whole number).
#pragma once

#include <QString>

namespace stock {

// The number a text states: blanks around ignored, an optional sign, digits
// and one decimal separator, "." or "," alike; when both appear, the last
// one is the decimal separator and the other groups thousands. A text that
// states no number gives 0.
double LeeCantidad(const QString& texto);

// The plain text of a quantity: "." as decimal point, no separators, no
// trailing zeros ("3", "2.5", "-0.25").
QString TextoCantidad(double cantidad);

}  // namespace stock
