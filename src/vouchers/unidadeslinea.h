// The unit an article line is sold in and the goods it stands for.
//
// A line may be sold in another unit than its article's stock unit (a box
// of 12 bottles): column 5 holds the line's unit, column 41 the article's
// base unit, column 8 the coefficient between them and column 30 how it
// applies ("*": one line unit is that many base units; "/": one base unit
// is that many line units). The quantity of column 7 is in the line's
// unit; the stock moves it in the base unit. The line's stored row keeps
// all of it (IdUnidad, IdUnidadBase, Equiv_UDBase, CantidadUD), so that a
// loaded account bills and moves the same goods as when it was typed.
//
//   const UnidadesDeLinea u = UnidadesLinea(g, fila);   // u.cantidadBase: 12 for a box of 12
//   PoneCantidadBase(g, fila);                          // columns 41 and 74 before the stock is written
#pragma once

#include "platform/lib/importe.h"

#include <QString>

namespace platform::ui { class Grilla; }

namespace vouchers {

struct UnidadesDeLinea {
    QString unidad;        // the line's unit (column 5), trimmed
    QString base;          // the article's base unit (column 41), or the line's unit without one
    QString equivalencia;  // the coefficient as the line holds it (column 8), "1" when empty
    platform::lib::Importe cantidadBase;  // the line's quantity in the base unit
};

// A quantity in the line's unit, in the base unit: unchanged when the line is
// in its base unit or has no coefficient (0 or empty), else multiplied or
// divided by the coefficient as column 30 says, to four decimals.
platform::lib::Importe EnUnidadBase(const platform::ui::Grilla& g, int fila, double cantidad);

// How many base units one unit of the line stands for (12 for a box of 12
// bottles, 1/12 for a bottle of a line counted in boxes): 1 under the same
// conditions as EnUnidadBase. What the lot window counts a line's picks by.
double BasePorUnidad(const platform::ui::Grilla& g, int fila);

UnidadesDeLinea UnidadesLinea(const platform::ui::Grilla& g, int fila);

// Columns 41 (when empty, the line's unit) and 74 (the quantity in the base
// unit) of the line, as the stock writer reads them.
void PoneCantidadBase(platform::ui::Grilla& g, int fila);

// A stored line's units back into its row (the stored row's IdUnidadBase,
// Equiv_UDBase, CantidadUD and Cantidad): the base unit into column 41, the
// coefficient into column 8 and, from what the row stored, how it applies
// into column 30. A row stored without a coefficient keeps "1" and "*".
void RestauraUnidades(platform::ui::Grilla& g, int fila, const QString& idUnidadBase, double equivUdBase,
                      double cantidadUD, double cantidad);

}  // namespace vouchers
