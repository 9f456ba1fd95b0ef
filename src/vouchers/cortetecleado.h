// A quantity or a line's discount percentage as the operator types it,
// cut once to the field that figure is printed and stored with, so that
// the cell, the stored line, the stock row, the totals window and the
// fiscal printer all work with the same figure.
//
//   vouchers::CantidadTecleada("1.3333");    // "1,333" in es_AR: the printer takes three decimals
//   vouchers::PorcentajeTecleado("12.34567"); // "12,3456"
//   vouchers::CantidadTecleada("2");         // "2": as typed
//   vouchers::CantidadTecleada("1.125");     // "1,125" in es_AR: a quantity's lone point is its decimal mark
//
// A quantity or a percentage is cut towards zero, never rounded, as the
// printer's fixed-width fields cut what they are sent; a price is rounded
// as the price cell lays it out.
#pragma once

#include <QString>

namespace vouchers {

// The fiscal printer's quantity field: three decimals.
inline constexpr int kDecimalesCantidad = 3;
// A line's discount percentage: the line stores it with four decimals, and
// the printer is sent the unit price it leaves, with four decimals.
inline constexpr int kDecimalesPorcentaje = 4;

// The typed number cut to `decimales` places, written in the station's
// plain form (TextoImporte). A text without more decimals than that, or one
// that states no number, comes back as typed.
QString CorteTecleado(const QString& texto, int decimales);

// A quantity carries no thousands grouping: a lone point or comma in it is
// its decimal mark, whatever the station's ("1.125" and "1,125" are both a
// unit and an eighth), written as the station writes it; then the cut.
QString CantidadTecleada(const QString& texto);

// A line's unit price: rounded, half to even, to the amounts' configured
// decimals, as the price cell shows it (999.99999 gives 1000.00, never
// 999.99). The line works out its total from that price, and it is the one
// stored and sent to the printer. A text that states no number comes back
// as typed.
QString PrecioTecleado(const QString& texto);
inline QString PorcentajeTecleado(const QString& texto) { return CorteTecleado(texto, kDecimalesPorcentaje); }

// A percentage worked out from what was typed (that of a discount typed as
// an amount), rounded half to even to the four decimals the voucher stores
// it with, as its text reads as an amount: the percentage whose discount is
// nearest to the amount typed.
//
//   vouchers::PorcentajeRedondeado(100.0 * 9999.99 / 256971.9147);  // 3.8915 (3.891472...)
double PorcentajeRedondeado(double porcentaje);

}  // namespace vouchers
