// Money: a fixed-point amount with four decimals.
//
// The value is held as a whole number of ten-thousandths (int64), the range
// of the suite's currency amounts: -922337203685477.5808 to
// 922337203685477.5807. Sums, differences and products of two amounts are
// exact (a product is rounded half to even at the fourth decimal); products
// and quotients with a floating-point quantity are worked out in floating
// point and rounded half to even at the fourth decimal, as the suite's
// stored amounts expect. A result outside the range throws
// std::overflow_error (an overflow error); nothing
// else here throws.
//
// Texts are read and written in a given locale; without one, in the
// station's regional settings (Regional below).
#pragma once

#include <QString>
#include <compare>
#include <iosfwd>
#include <cstdint>
#include <optional>

class QLocale;

namespace platform::lib {

class Importe {
public:
    static constexpr std::int64_t kEscala = 10000;

    constexpr Importe() = default;
    // Whole units: Importe(12) is 12.0000.
    constexpr explicit Importe(int unidades) : v_(std::int64_t(unidades) * kEscala) {}
    static Importe DeUnidades(std::int64_t unidades);
    // Ten-thousandths: DeCrudo(15) is 0.0015.
    static constexpr Importe DeCrudo(std::int64_t diezmilesimos) { Importe i; i.v_ = diezmilesimos; return i; }
    // Floating point to amount, a half going to the even neighbour at the
    // fourth decimal (0.03125 gives 0.0312, 0.09375 gives 0.0938).
    // NaN and infinities throw std::overflow_error.
    static Importe DeDouble(double valor);

    constexpr std::int64_t Crudo() const { return v_; }
    double ADouble() const;
    bool EsCero() const { return v_ == 0; }

    // Rounded to `decimales` (0..4) places, half to even, exactly on the
    // decimal value (1234.5 to 0 places gives 1234, 1235.5 gives 1236).
    Importe Redondeado(int decimales) const;

    Importe operator-() const;
    Importe& operator+=(Importe o);
    Importe& operator-=(Importe o);
    friend Importe operator+(Importe a, Importe b) { return a += b; }
    friend Importe operator-(Importe a, Importe b) { return a -= b; }
    // Exact product of two amounts, rounded half to even at the fourth decimal.
    friend Importe operator*(Importe a, Importe b);
    // Exact product by a whole quantity.
    friend Importe operator*(Importe a, std::int64_t n);
    friend Importe operator*(std::int64_t n, Importe a) { return a * n; }
    // Product and quotient with a floating-point quantity (a rate, a
    // coefficient): worked out in floating point, rounded half to even at the
    // fourth decimal. Division by zero throws std::overflow_error.
    Importe Por(double cantidad) const;
    Importe Entre(double cantidad) const;

    friend constexpr auto operator<=>(Importe a, Importe b) = default;
    friend constexpr bool operator==(Importe a, Importe b) = default;

    // Reads an amount from a text in `locale`: optional sign, digits with the
    // locale's thousands separators in their places, the decimal separator,
    // up to any number of decimals (rounded half to even at the fourth).
    // Blanks around the text and a currency sign "$" are ignored. A text with
    // only one kind of separator that cannot be thousands separators (as
    // "12.5" where "." separates thousands) reads that separator as the
    // decimal point, so that a plain number ("1234.5000") reads the same in
    // every locale. Anything else (letters, two signs, misplaced separators,
    // an empty text) gives no value.
    static std::optional<Importe> Lee(const QString& texto, const QLocale& locale);
    static std::optional<Importe> Lee(const QString& texto);  // in the station's locale
    // A plain figure that reads the same in every locale, read without
    // asking the locale: an optional sign, digits, and at most one point or
    // comma followed by one to four digits that cannot be a thousands group
    // ("2066.1157", "-12,5"; not "1.234"). Anything else gives no value.
    static std::optional<Importe> LeeLlano(QStringView texto);

    // The amount rounded half to even to `decimales` (0..4) places and laid out
    // in `locale`: at least one integer digit, exactly `decimales` decimals,
    // thousands separators when `agrupaMiles`, a leading "-" when negative.
    QString Texto(int decimales, bool agrupaMiles, const QLocale& locale) const;
    QString Texto(int decimales, bool agrupaMiles = false) const;  // station's locale
    // Plain form for SQL and files: "." as decimal point, no separators, no
    // trailing zeros ("1234.5", "-0.0001", "0").
    QString TextoPlano() const;
    // The same with its four decimals always ("1234.5000", "-0.0001", "0.0000").
    QString TextoCuatroDecimales() const;

private:
    std::int64_t v_ = 0;
};

// The plain form ("1234.5"), for test messages and logs.
std::ostream& operator<<(std::ostream& os, Importe importe);

// The station's regional settings for amounts: the locale (default the
// system's) and the number of decimals the locale gives currency amounts.
// The currency digits come from the setting "DigitosMoneda" of the section
// "Regional" in the station's INI file when it holds a number from 0 to 4,
// else from the locale.
class Regional {
public:
    static QLocale Locale();
    static void EstableceLocale(const QLocale& locale);
    // Currency digits of the locale alone.
    static int DigitosMonedaDe(const QLocale& locale);
    // The station's currency digits (setting, else locale).
    static int DigitosMoneda();
    // Overrides the setting for this run (tests, the connection step); -1
    // goes back to the setting.
    static void EstableceDigitosMoneda(int digitos);
    // "," or ".": the decimal separator of the station's locale.
    static QString SeparadorDecimal();
};

}  // namespace platform::lib
