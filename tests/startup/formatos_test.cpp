/*
 * Checks the amount, rounding and time-of-day formatting of ModGlobal through tables of inputs and
 * expected texts. The first part passes the locale, the currency digits and the configured count
 * as arguments, so those rows depend on no shared state. The last test takes the short forms
 * instead, which read the same settings from Regional and the start-up context. It therefore sets
 * those globals first and puts them back at its end, so that later tests in the process don't
 * inherit them.
 */
#include "startup/formatos.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace ModGlobal;

namespace {

// One row of the amount table. The amount is written with the decimal separator of its own locale,
// "1234,5" for es_AR and "1234.5" for en_US, because the same locale reads the input and writes
// the result.
struct CasoMoneda {
    const char* importe;
    // A positive value is a literal count of decimals; zero and the negative values choose a mode,
    // as the groups of rows below show.
    int decimales;
    bool agrupa;
    const char* locale;
    // Decimals of the currency, used when neither the call nor the configuration gives a count.
    int digitos;
    // Configured count as raw text. A single blank means that nothing is configured, and it counts
    // only in the rows where decimales is -1.
    const char* configurados;
    const char* esperado;
};

class FmtMonedaTabla : public ::testing::TestWithParam<CasoMoneda> {};

TEST_P(FmtMonedaTabla, DaElTextoEsperado)
{
    const CasoMoneda& c = GetParam();
    // The amount and the expected text go through fromUtf8 because a row holds "número"; the
    // locale name and the configured count are plain ASCII, for which fromLatin1 is enough.
    EXPECT_EQ(FmtMoneda(QString::fromUtf8(c.importe), c.decimales, c.agrupa, QLocale(QString::fromLatin1(c.locale)),
                        c.digitos, QString::fromLatin1(c.configurados)),
              QString::fromUtf8(c.esperado))
        << c.importe << " dec " << c.decimales << " " << c.locale;
}

// Halves are decided on the decimal digits: 2.0150 lies midway between 2.01 and 2.02 and goes to
// the even 2.02, 2.0050 goes down to 2.00, and 2.0051 is past the half and rises to 2.01. The sign
// plays no part, so -0.125 gives -0.12 just as 0.125 gives 0.12.
INSTANTIATE_TEST_SUITE_P(
    Casos, FmtMonedaTabla,
    ::testing::Values(
        // separators of a comma locale, with and without grouping
        CasoMoneda{"1234,5", 2, true, "es_AR", 2, " ", "1.234,50"},
        CasoMoneda{"1234,5", 2, false, "es_AR", 2, " ", "1234,50"},
        CasoMoneda{"1234.5", 2, true, "en_US", 2, " ", "1,234.50"},
        CasoMoneda{"1234567,891", 2, true, "es_AR", 2, " ", "1.234.567,89"},
        CasoMoneda{"-1234567,891", 2, true, "es_AR", 2, " ", "-1.234.567,89"},
        // half to even on the fixed-point value
        CasoMoneda{"0.125", 2, false, "en_US", 2, " ", "0.12"},
        CasoMoneda{"0.375", 2, false, "en_US", 2, " ", "0.38"},
        CasoMoneda{"-0.125", 2, false, "en_US", 2, " ", "-0.12"},
        CasoMoneda{"2.0050", 2, false, "en_US", 2, " ", "2.00"},
        CasoMoneda{"2.0150", 2, false, "en_US", 2, " ", "2.02"},
        CasoMoneda{"2.0051", 2, false, "en_US", 2, " ", "2.01"},
        // -2: no decimals, halves to even, no trailing separator
        CasoMoneda{"1234.5", -2, false, "en_US", 2, " ", "1234"},
        CasoMoneda{"1235.5", -2, false, "en_US", 2, " ", "1236"},
        CasoMoneda{"1235,5", -2, true, "es_AR", 2, " ", "1.236"},
        // 0 and a configured 0 or blank: the currency digits
        CasoMoneda{"7", 0, false, "en_US", 2, " ", "7.00"},
        CasoMoneda{"7", 0, false, "en_US", 3, " ", "7.000"},
        CasoMoneda{"7", -1, false, "en_US", 2, " ", "7.00"},
        CasoMoneda{"7", -1, false, "en_US", 2, "0", "7.00"},
        // -1: the configured count, the number its text begins with
        CasoMoneda{"7.1234", -1, false, "en_US", 2, "3", "7.123"},
        CasoMoneda{"7.1235", -1, false, "en_US", 2, "3", "7.124"},
        CasoMoneda{"7.12", -1, false, "en_US", 2, "4 decimales", "7.1200"},
        // more decimals than the amount holds
        CasoMoneda{"7.1234", 6, false, "en_US", 2, " ", "7.123400"},
        // -3: the text unchanged, number or not
        CasoMoneda{"no es un número", -3, true, "en_US", 2, " ", "no es un número"},
        CasoMoneda{" 12,5 ", -3, true, "es_AR", 2, " ", " 12,5 "},
        // an empty or unreadable text is zero
        CasoMoneda{"", 2, true, "es_AR", 2, " ", "0,00"},
        CasoMoneda{"abc", 2, true, "en_US", 2, " ", "0.00"},
        // a number too large for an amount stays as typed, never zero
        CasoMoneda{"1000000000000000", 2, false, "en_US", 2, " ", "1000000000000000"},
        // a count that is not one of the special values: text unchanged
        CasoMoneda{"5", -7, true, "en_US", 2, " ", "5"}));

// Reading stops at the first character that can't continue the number, and a text with no number
// at its start gives 0.
TEST(NumeroInicial, LeeElNumeroDelComienzo)
{
    EXPECT_EQ(NumeroInicial(" 12.5 segundos"), 12.5);
    EXPECT_EQ(NumeroInicial("90abc"), 90);
    EXPECT_EQ(NumeroInicial("-30"), -30);
    // Blanks are skipped inside the number as well as before it, so the two digits join into 12.
    EXPECT_EQ(NumeroInicial("1 2"), 12);
    EXPECT_EQ(NumeroInicial("abc"), 0);
    EXPECT_EQ(NumeroInicial(""), 0);
    EXPECT_EQ(NumeroInicial("1:30"), 1);
    // The second point ends the number. The comparison is exact, so the result must be the very
    // double that the literal 1.2 gives.
    EXPECT_EQ(NumeroInicial("1.2.3"), 1.2);
}

// Only exact halves go to the even neighbour: 12.5 falls to 12 and 13.5 rises to 14, while 2.6 is
// rounded to the nearest as usual.
TEST(RedondeoPar, MitadesAlPar)
{
    EXPECT_EQ(RedondeoPar(12.5), 12);
    EXPECT_EQ(RedondeoPar(13.5), 14);
    EXPECT_EQ(RedondeoPar(-2.5), -2);
    EXPECT_EQ(RedondeoPar(2.6), 3);
}

// One row for HoraAMinutos, which takes the time either from a single text or from separate hour
// and minute texts.
struct CasoHora {
    const char* hora;
    const char* horas;
    const char* minutos;
    // When true, only hora counts. Those rows put "HHHH" and "MM" in the other two texts, which
    // must not affect the result, not even when hora has no number in it.
    bool soloTexto;
    double esperado;
};

class HoraAMinutosTabla : public ::testing::TestWithParam<CasoHora> {};

TEST_P(HoraAMinutosTabla, Minutos)
{
    const CasoHora& c = GetParam();
    EXPECT_DOUBLE_EQ(HoraAMinutos(QString::fromLatin1(c.hora), QString::fromLatin1(c.horas),
                                  QString::fromLatin1(c.minutos), c.soloTexto),
                     c.esperado)
        << c.hora;
}

// Seconds are dropped, so 1:30:15 gives 90. A number without a colon is hours, fraction included:
// 1.5 gives 90. Hours may pass 24, as 25:30 gives 25 * 60 + 30 = 1530. With a blank hora and
// soloTexto false the separate texts are used, 2 * 60 + 15 = 135.
INSTANTIATE_TEST_SUITE_P(Casos, HoraAMinutosTabla,
                         ::testing::Values(CasoHora{"2", "HHHH", "MM", true, 120},
                                           CasoHora{"0:45", "HHHH", "MM", true, 45},
                                           CasoHora{"1:30:15", "HHHH", "MM", true, 90},
                                           CasoHora{"letras", "HHHH", "MM", true, 0},
                                           CasoHora{"1.5", "HHHH", "MM", true, 90},
                                           CasoHora{"10:15", "", "", false, 615},
                                           CasoHora{"10:15:59", "", "", false, 615},
                                           CasoHora{"25:30", "", "", false, 1530},
                                           CasoHora{"", "2", "15", false, 135},
                                           CasoHora{"  ", "0", "0", false, 0}));

// One row for MinutosAHora, with both the text it returns and the two numbers it hands back
// through its reference arguments.
struct CasoMinutos {
    double minutos;
    const char* separador;
    // Forces a colon whatever the separator is, and with it the hours and minutes form instead of
    // the decimal one.
    bool dosPuntos;
    const char* esperado;
    int horas;
    int mins;
};

class MinutosAHoraTabla : public ::testing::TestWithParam<CasoMinutos> {};

TEST_P(MinutosAHoraTabla, Texto)
{
    const CasoMinutos& c = GetParam();
    // No row expects -99, so a call that left either argument unwritten would fail.
    int h = -99, m = -99;
    EXPECT_EQ(MinutosAHora(c.minutos, h, m, c.dosPuntos, QString::fromLatin1(c.separador)), QString::fromLatin1(c.esperado));
    EXPECT_EQ(h, c.horas);
    EXPECT_EQ(m, c.mins);
}

// A point as separator changes the meaning of the text: 90 minutes become 1.50 hours, and 30
// become .50 without a leading zero. The numbers handed back stay hours and minutes, 1 and 30 for
// the first. Hours are not wrapped at a day, so 7500 minutes give 125:00.
INSTANTIATE_TEST_SUITE_P(Casos, MinutosAHoraTabla,
                         ::testing::Values(CasoMinutos{65, ":", false, "01:05", 1, 5},
                                           CasoMinutos{0, ":", false, "00:00", 0, 0},
                                           CasoMinutos{7500, ":", false, "125:00", 125, 0},
                                           CasoMinutos{65, " ", false, "01:05", 1, 5},   // missing key
                                           CasoMinutos{65, "h", false, "01h05", 1, 5},
                                           CasoMinutos{65, "h", true, "01:05", 1, 5},
                                           CasoMinutos{64.5, ":", false, "01:04", 1, 4},  // half to even
                                           CasoMinutos{90, ".", false, "1.50", 1, 30},
                                           CasoMinutos{30, ".", false, ".50", 0, 30},
                                           CasoMinutos{90, ".", true, "01:30", 1, 30}));

}  // namespace

#include "platform/lib/importe.h"
#include "startup/contexto.h"

namespace {

// The station's forms: its locale, its currency digits, the configured count.
TEST(FmtMonedaEstacion, UsaLaConfiguracionYLaRegion)
{
    using platform::lib::Regional;
    // Kept for the last line of the test. The checks in between are EXPECT, which carry on after a
    // failure, so the restoring lines still run.
    const QLocale previo = Regional::Locale();
    Regional::EstableceLocale(QLocale(QStringLiteral("es_AR")));
    Regional::EstableceDigitosMoneda(2);
    // Differs from the two currency digits on purpose: the three decimals in the next result can
    // only come from this setting.
    startup::ctx().gCantidadDecimales = QStringLiteral("3");
    EXPECT_EQ(ModGlobal::FmtMoneda(QStringLiteral("1234,5")), QStringLiteral("1.234,500"));
    startup::ctx().gCantidadDecimales = QStringLiteral(" ");  // key missing: the currency digits
    EXPECT_EQ(ModGlobal::FmtMoneda(QStringLiteral("1234,5")), QStringLiteral("1.234,50"));
    // Explicit arguments win over the configuration; the separator still comes from the station's
    // locale.
    EXPECT_EQ(ModGlobal::FmtMoneda(QStringLiteral("1234,5"), 2, false), QStringLiteral("1234,50"));
    EXPECT_EQ(ModGlobal::SeparadorDecimalRegional(), QStringLiteral(","));
    // without a connection "SeparadorHora" reads empty: ":"
    int h = 0, m = 0;
    EXPECT_EQ(ModGlobal::MinutosAHora(65, h, m, false), QStringLiteral("01:05"));
    // Undoes the changes to the shared context; the next two lines do the same for the regional
    // settings.
    startup::ReiniciaContexto();
    Regional::EstableceDigitosMoneda(-1);
    Regional::EstableceLocale(previo);
}

}  // namespace
