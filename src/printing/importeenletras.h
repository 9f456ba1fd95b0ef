// Amounts spelt out in Spanish words, as printed vouchers and receipts carry
// their totals:
//
//   ImporteEnLetras(Importe::DeDouble(1234.5), 0, "Pesos", "Centavos")
//     == "un mil doscientos treinta y cuatro Pesos con cincuenta Centavos"
//
// Words are lower case and without accents, except "millón", "billón" and
// "trillón"; the word for one is "un" everywhere ("veintiun", "un mil"). Nothing here touches the
// database or shows a message.
#pragma once

#include <QString>
#include <cstdint>

namespace platform::lib {
class Importe;
}

namespace printing {

// The amount in words: the whole units, the currency piece (a blank, the
// trimmed currency word and a blank; a single blank without a word), and,
// when the first two decimals are not "00", "con ", those two decimals in
// words (a third decimal is cut off, not rounded) and the trimmed cents
// word. A negative amount starts with "menos ", also below one
// ("menos cero Pesos con cincuenta Centavos"). Trailing blanks are removed;
// a width above zero left-aligns the text in exactly that many characters
// (padded with blanks or cut).
QString ImporteEnLetras(const platform::lib::Importe& importe, int largo = 0, const QString& moneda = {},
                        const QString& centavos = {});
// The same for a floating-point amount, first rounded half to even at the
// fourth decimal.
QString ImporteEnLetras(double importe, int largo = 0, const QString& moneda = {}, const QString& centavos = {});

// A whole number in words, single blanks between words: "cero" for 0,
// "menos " before a negative number. Numbers are grouped by thousands up
// to the thousands of millions ("un mil millones"); from 10^12 on they
// count billones and trillones ("dos billones quinientos mil millones").
QString NumeroEnLetras(std::int64_t numero);

}  // namespace printing
