/*
 * Checks Importe, an amount held as a 64-bit whole number of ten-thousandths, so that 121 is
 * stored as 1210000. The tests cover its ways in (from a double, from the raw number and from text
 * in a locale), its arithmetic and rounding, and its ways out as text. Two rules run through them:
 * a half goes to the even neighbour, and a result outside the range throws std::overflow_error,
 * whereas unreadable or oversized text gives an empty optional. The last tests use the
 * process-wide regional settings and restore the locale afterwards.
 */
#include "platform/lib/importe.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <stdexcept>

using platform::lib::Importe;
using platform::lib::Regional;

namespace {

// Reads in the C locale, so the amounts in the tables do not depend on the station's settings. A
// text that fails to read is reported and replaced by a default Importe, which lets the test go on
// without opening an empty optional.
Importe I(const char* texto)
{
    auto v = Importe::Lee(QString::fromUtf8(texto), QLocale::c());
    EXPECT_TRUE(v.has_value()) << texto;
    return v.value_or(Importe());
}

const QLocale kAR(QLocale::Spanish, QLocale::Argentina);
const QLocale kUS(QLocale::English, QLocale::UnitedStates);

}  // namespace

// The value is scaled by 10000 and rounded to a whole number. 0.03125 becomes 312.5 and goes to
// the even 312, while 0.09375 becomes 937.5 and goes to 938. Negative values mirror the positive
// ones.
TEST(Importe, DeDoubleRedondeaMitadAlPar)
{
    struct Caso { double valor; std::int64_t crudo; };
    const Caso casos[] = {
        {0.03125, 312},      // VAT part of 0.125 at 25 %
        {0.09375, 938},      // VAT part of 0.375 at 25 %
        {1.23455, 12346},    // binary value above the half
        {-0.03125, -312},
        {-0.09375, -938},
        {100.0 / 1.21, 826446},
        {121.0, 1210000},
        {0.0, 0},
        {-0.0, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Importe::DeDouble(c.valor).Crudo(), c.crudo) << c.valor;
    // Exact halves in binary go to the even neighbour.
    EXPECT_EQ(Importe::DeDouble(2.5 / 10000).Crudo(), 2);
    // 3.5 lies between 3 and 4 and goes up to the even 4, while 2.5 above goes down to 2; plain
    // rounding up would give 3 there.
    EXPECT_EQ(Importe::DeDouble(3.5 / 10000).Crudo(), 4);
    EXPECT_EQ(Importe::DeDouble(-2.5 / 10000).Crudo(), -2);
}

TEST(Importe, DeDoubleFueraDeRangoLanza)
{
    // The largest amount is a little over 922 million million, so 1e16 is out of range, while the
    // 900 million million accepted below scales to 9e18 and still fits in 64 bits.
    EXPECT_THROW(Importe::DeDouble(1e16), std::overflow_error);
    // NaN compares false with any bound, so a check that only looks for values beyond the limits
    // would let it through.
    EXPECT_THROW(Importe::DeDouble(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
    EXPECT_THROW(Importe::DeDouble(std::numeric_limits<double>::infinity()), std::overflow_error);
    EXPECT_NO_THROW(Importe::DeDouble(900000000000000.0));
}

// Rounding works on the stored whole number, so a decimal half is an exact half: "2.675" at 2
// decimals gives 2.68, although the double nearest to 2.675 lies below the half. Likewise "1.005"
// goes to the even 1.00, shown as "1". Asking for more than four decimals changes nothing.
TEST(Importe, RedondeadoMitadAlParExacto)
{
    struct Caso { const char* valor; int decimales; const char* esperado; };
    const Caso casos[] = {
        {"1234.5", 0, "1234"},   {"1235.5", 0, "1236"},   {"0.125", 2, "0.12"},  {"0.375", 2, "0.38"},
        {"-0.125", 2, "-0.12"},  {"-1234.5", 0, "-1234"}, {"2.675", 2, "2.68"},  {"1.005", 2, "1"},
        {"0.0001", 3, "0"},      {"0.0015", 3, "0.002"},  {"9.9999", 2, "10"},   {"1.2345", 4, "1.2345"},
        {"0.5", 0, "0"},         {"1.5", 0, "2"},         {"-2.5", 0, "-2"},     {"1.2346", 9, "1.2346"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(I(c.valor).Redondeado(c.decimales).TextoPlano(), QString::fromUtf8(c.esperado))
            << c.valor << " a " << c.decimales;
}

// The plain text is the four-decimal text without trailing zeros, and the
// four-decimal plain text that text as it is, at both ends of the range too.
TEST(Importe, TextoPlanoEnTodoElRango)
{
    // The list holds both ends of the range because the lowest value has no positive counterpart
    // in 64 bits, so text built by negating first would overflow there.
    const std::int64_t crudos[] = {0, 1, -1, 10, -10, 10000, -10000, 123456789, 1000000000000,
                                   std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    for (std::int64_t c : crudos) {
        QString esperado = Importe::DeCrudo(c).Texto(4, false, QLocale::c());
        EXPECT_EQ(Importe::DeCrudo(c).TextoCuatroDecimales(), esperado) << c;
        // The point stops this loop, so zeros of the whole part are safe from it: raw 10000 goes
        // from "1.0000" to "1." and then, with the point dropped, to "1".
        while (esperado.endsWith(u'0'))
            esperado.chop(1);
        if (esperado.endsWith(u'.'))
            esperado.chop(1);
        EXPECT_EQ(Importe::DeCrudo(c).TextoPlano(), esperado) << c;
    }
}

TEST(Importe, AritmeticaExacta)
{
    // Exact equality holds because 1000 + 2000 is 3000 in whole numbers; the same sum in doubles
    // does not equal 0.3.
    EXPECT_EQ((I("0.1") + I("0.2")), I("0.3"));
    EXPECT_EQ((I("100") - I("0.0001")).TextoPlano(), "99.9999");
    EXPECT_EQ((I("1.5") * I("2.5")).TextoPlano(), "3.75");
    EXPECT_EQ((I("0.0001") * I("0.5")).TextoPlano(), "0");      // 0.00005 -> even
    EXPECT_EQ((I("0.0003") * I("0.5")).TextoPlano(), "0.0002"); // 0.00015 -> even
    EXPECT_EQ((I("12.3456") * 3).TextoPlano(), "37.0368");
    EXPECT_EQ((-I("5")).TextoPlano(), "-5");
    // Quantities in floating point, as the totals rules compute them.
    EXPECT_EQ((I("0.125") + I("0.125").Por(25.0 / 100)).TextoPlano(), "0.1562");
    // Por rounds its own result before the sum: 0.375 × 0.25 is 0.09375, rounded to 0.0938, and
    // the total is 0.4688. In the line above, 0.03125 becomes 0.0312 and the total 0.1562.
    EXPECT_EQ((I("0.375") + I("0.375").Por(25.0 / 100)).TextoPlano(), "0.4688");
    EXPECT_EQ(I("100").Entre(1.21).TextoPlano(), "82.6446");
    EXPECT_EQ(I("121").Entre(1.21).TextoPlano(), "100");
    // Division by zero is reported with the same exception as an overflow and gives no infinite
    // amount.
    EXPECT_THROW(I("1").Entre(0.0), std::overflow_error);
    EXPECT_LT(I("-1"), I("0.0001"));
}

TEST(Importe, DesbordeLanza)
{
    const Importe maximo = Importe::DeCrudo(std::numeric_limits<std::int64_t>::max());
    EXPECT_THROW(maximo + Importe::DeCrudo(1), std::overflow_error);
    // The lowest raw value is one further from zero than the highest, so its opposite does not
    // fit. The texts below show it: the highest amount ends in 5807 and the lowest in 5808.
    EXPECT_THROW(-Importe::DeCrudo(std::numeric_limits<std::int64_t>::min()), std::overflow_error);
    EXPECT_THROW(maximo * 2, std::overflow_error);
    EXPECT_EQ(maximo.TextoPlano(), "922337203685477.5807");
    EXPECT_EQ(Importe::DeCrudo(std::numeric_limits<std::int64_t>::min()).Texto(4, true, kUS),
              "-922,337,203,685,477.5808");
}

// The locale's own reading is tried first: "1.234" in Argentina is 1234, since the point marks a
// group of three. "12.5" cannot be grouped that way, so it is taken as a plain number with a
// decimal point. "1.2.3" fits neither reading and is refused, as are exponents, a doubled or
// trailing minus sign, and figures too large for the type.
TEST(Importe, LeeEnLocale)
{
    struct Caso { const char* texto; const QLocale* locale; bool valido; const char* esperado; };
    const Caso casos[] = {
        {"1.234,50", &kAR, true, "1234.5"},
        {"1234,5", &kAR, true, "1234.5"},
        {"1.234", &kAR, true, "1234"},             // the regional reading wins
        {"1.234.567", &kAR, true, "1234567"},
        {"1234.5000", &kAR, true, "1234.5"},       // a plain number reads the same everywhere
        {"12.5", &kAR, true, "12.5"},
        {"0.125", &kAR, true, "0.125"},            // a leading zero is never a thousands group
        {"0,125", &kUS, true, "0.125"},
        {"-1.234,56", &kAR, true, "-1234.56"},
        {"$ 1.234,56", &kAR, true, "1234.56"},
        {"-$ 10", &kAR, true, "-10"},
        {",5", &kAR, true, "0.5"},
        {"  7  ", &kAR, true, "7"},
        {"0,00005", &kAR, true, "0"},              // half to even at the fourth decimal
        {"0,00015", &kAR, true, "0.0002"},
        {"0,000151", &kAR, true, "0.0002"},
        {"1,234.50", &kUS, true, "1234.5"},
        {"1,234", &kUS, true, "1234"},
        {"1,5", &kUS, true, "1.5"},
        {"1.5", &kUS, true, "1.5"},
        {"", &kAR, false, ""},
        {"   ", &kAR, false, ""},
        {"abc", &kAR, false, ""},
        {"12abc", &kAR, false, ""},
        {"1.2.3", &kAR, false, ""},                // misplaced thousands separators
        {"1,2,3", &kAR, false, ""},
        {"1.23,4", &kAR, false, ""},
        {"1,234.5,6", &kUS, false, ""},
        {"--5", &kAR, false, ""},
        {"5-", &kAR, false, ""},
        {"1e5", &kUS, false, ""},
        {"-", &kAR, false, ""},
        {"99999999999999999999", &kUS, false, ""},
    };
    for (const auto& c : casos) {
        const auto v = Importe::Lee(QString::fromUtf8(c.texto), *c.locale);
        EXPECT_EQ(v.has_value(), c.valido) << '"' << c.texto << '"';
        // The expected text of an invalid case is only a filler, and a failed reading has no value
        // to open.
        if (v && c.valido) {
            EXPECT_EQ(v->TextoPlano(), QString::fromUtf8(c.esperado)) << c.texto;
        }
    }
}

// Rounding comes before the grouping and the sign: 999.9999 at 2 decimals becomes 1000.00 and so
// gains a thousands separator, and -0.004 becomes a zero without a minus.
TEST(Importe, TextoEnLocale)
{
    struct Caso { const char* valor; int decimales; bool miles; const QLocale* locale; const char* esperado; };
    const Caso casos[] = {
        {"1234.5", 2, true, &kAR, "1.234,50"},
        {"1234.5", 2, false, &kAR, "1234,50"},
        {"1234.5", 0, false, &kAR, "1234"},
        {"1235.5", 0, false, &kAR, "1236"},
        {"0", 2, true, &kAR, "0,00"},
        {"-0.004", 2, false, &kAR, "0,00"},        // no minus sign on a rounded zero
        {"-1234567.891", 2, true, &kUS, "-1,234,567.89"},
        {"0.5", 4, false, &kUS, "0.5000"},
        {"999.9999", 2, true, &kUS, "1,000.00"},
        {"123", 0, true, &kUS, "123"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(I(c.valor).Texto(c.decimales, c.miles, *c.locale), QString::fromUtf8(c.esperado)) << c.valor;
}

// Four decimals are written because that is all an amount holds, so nothing is lost on the way.
// With grouping, 1000 in Argentina is written "1.000,0000" and must read back as the same amount.
TEST(Importe, LeeLoQueEscribe)
{
    for (const char* v : {"0.0001", "-0.0001", "1234567.8912", "-999999999.9999", "1000", "0.1"})
        for (const QLocale* l : {&kAR, &kUS})
            for (bool miles : {false, true})
                EXPECT_EQ(Importe::Lee(I(v).Texto(4, miles, *l), *l), I(v)) << v;
}

// Read with the station's settings, a text gives what its reading in those
// settings gives, whole numbers (read without asking them) included.
TEST(Importe, LeeConLosAjustesDeLaEstacion)
{
    const QLocale previo = Regional::Locale();
    const QLocale fr(QLocale::French, QLocale::France);
    // The texts aim at the limits of the shortcut for whole numbers: signs, outer blanks, leading
    // zeros, 14 and 15 digits, and 922337203685477, the largest whole amount that fits. Others
    // only look like numbers or use digits and separators that depend on the locale.
    const char* textos[] = {"0", "-0", "+7", " 2500 ", "-15", "00012", "12345678901234", "-99999999999999",
                            "123456789012345", "922337203685477", "1.5", "1,5", "1.234", "-", "+", "", "  ",
                            "12a", "- 5", "+-5", "$5", "-$ 10", "1 234", "٣", "2066.1157", "-12,5", "0.125",
                            "0,125", "1234.567", "1.2345", "12.34567", "1.", ".5", "1.2.3", "1,234", "12.345",
                            "123.456", "-123,456", "0.12", "99999999999999.9999", "123456789012345.5", "1.5 "};
    for (const QLocale* l : {&kAR, &kUS, &fr}) {
        Regional::EstableceLocale(*l);
        for (const char* t : textos) {
            const QString texto = QString::fromUtf8(t);
            // Only agreement between the two forms is asked for, empty results included; which
            // values are right is the matter of LeeEnLocale.
            EXPECT_EQ(Importe::Lee(texto), Importe::Lee(texto, *l)) << t << " " << l->name().toStdString();
        }
    }
    Regional::EstableceLocale(previo);
}

TEST(Regional, DigitosMonedaDelLocaleYDelAjuste)
{
    EXPECT_EQ(Regional::DigitosMonedaDe(kAR), 2);
    EXPECT_EQ(Regional::DigitosMonedaDe(QLocale(QLocale::Japanese, QLocale::Japan)), 0);
    // A fixed number of digits wins over the locale until -1 removes it, which is done before the
    // locale is changed.
    Regional::EstableceDigitosMoneda(3);
    EXPECT_EQ(Regional::DigitosMoneda(), 3);
    Regional::EstableceDigitosMoneda(-1);
    const QLocale previo = Regional::Locale();
    Regional::EstableceLocale(kAR);
    EXPECT_EQ(Regional::SeparadorDecimal(), ",");
    Regional::EstableceLocale(kUS);
    EXPECT_EQ(Regional::SeparadorDecimal(), ".");
    Regional::EstableceLocale(previo);
}
