/*
 * Checks the Spanish wording of whole numbers and of amounts with their currency and cents.
 * NumeroEnLetras is tried up to both ends of a 64-bit integer, and ImporteEnLetras adds the
 * currency words, the cents and an optional fixed width. Expected texts with accents go through
 * fromUtf8, so they compare as characters and not as bytes.
 */
#include "printing/importeenletras.h"

#include "platform/lib/importe.h"

#include <QLocale>
#include <cstdint>
#include <gtest/gtest.h>

using platform::lib::Importe;
using printing::ImporteEnLetras;
using printing::NumeroEnLetras;

namespace {

// Reads a literal in the C locale, where the point is the decimal mark. The result is dereferenced
// unchecked, so the text must be a valid amount.
Importe IEnLetras(const char* texto)
{
    return *Importe::Lee(QString::fromLatin1(texto), QLocale::c());
}

TEST(ImporteEnLetras, ConMonedaYCentavos)
{
    struct Caso {
        const char* importe;
        const char* esperado;
    };
    // Cents are cut, not rounded: 12.345 gives 34 cents, and 0.009 gives none, so the cents part
    // is left out as it is for 100.00. The currency words are used as passed, without a singular:
    // 21.01 ends in "un Centavos". A hundred is "cien" alone or before "mil", but "ciento" when
    // tens or units follow, as in 101.
    const Caso casos[] = {
        {"21", "veintiun Pesos"},
        {"16", "dieciseis Pesos"},
        {"35", "treinta y cinco Pesos"},
        {"100", "cien Pesos"},
        {"101", "ciento un Pesos"},
        {"115", "ciento quince Pesos"},
        {"1000", "un mil Pesos"},
        {"1001", "un mil un Pesos"},
        {"21000", "veintiun mil Pesos"},
        {"100000", "cien mil Pesos"},
        {"1000000", "un millón Pesos"},
        {"1500000", "un millón quinientos mil Pesos"},
        {"2001000", "dos millones un mil Pesos"},
        {"1000000000", "un mil millones Pesos"},
        {"1234567.89", "un millón doscientos treinta y cuatro mil quinientos sesenta y siete Pesos con ochenta y "
                       "nueve Centavos"},
        {"0.5", "cero Pesos con cincuenta Centavos"},
        {"0.05", "cero Pesos con cinco Centavos"},
        {"0.009", "cero Pesos"},
        {"12.345", "doce Pesos con treinta y cuatro Centavos"},
        {"100.00", "cien Pesos"},
        {"21.01", "veintiun Pesos con un Centavos"},
        {"-1234.50", "menos un mil doscientos treinta y cuatro Pesos con cincuenta Centavos"},
        // The sign is kept below one too.
        {"-0.50", "menos cero Pesos con cincuenta Centavos"},
        {"0", "cero Pesos"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ImporteEnLetras(IEnLetras(c.importe), 0, "Pesos", "Centavos"), QString::fromUtf8(c.esperado)) << c.importe;
}

TEST(ImporteEnLetras, PalabrasOpcionalesYAncho)
{
    // Without currency words the cents still follow "con", and no blanks are left where the words
    // would stand.
    EXPECT_EQ(ImporteEnLetras(IEnLetras("21.5")), "veintiun con cincuenta");
    EXPECT_EQ(ImporteEnLetras(IEnLetras("21")), "veintiun");
    // Blanks around the currency words are trimmed, so padded values do not leave double spaces.
    EXPECT_EQ(ImporteEnLetras(IEnLetras("21.5"), 0, "  Pesos ", " Centavos "), "veintiun Pesos con cincuenta Centavos");
    // A width above zero is exact. The full text has 37 characters, so width 30 cuts it within
    // "Centavos" and width 40 adds three blanks at the end; width 0 leaves it as it is.
    EXPECT_EQ(ImporteEnLetras(IEnLetras("21.5"), 30, "Pesos", "Centavos"), "veintiun Pesos con cincuenta C");
    const QString ancho40 = ImporteEnLetras(IEnLetras("21.5"), 40, "Pesos", "Centavos");
    EXPECT_EQ(ancho40.size(), 40);
    EXPECT_EQ(ancho40, QString("veintiun Pesos con cincuenta Centavos").leftJustified(40));
    // A floating-point amount reads as the same amount.
    EXPECT_EQ(ImporteEnLetras(1234.5, 0, "Pesos", "Centavos"),
              "un mil doscientos treinta y cuatro Pesos con cincuenta Centavos");
    // In binary floating point this sum is slightly more than 0.3, and must still read as thirty
    // cents.
    EXPECT_EQ(ImporteEnLetras(0.1 + 0.2, 0, "Pesos", "Centavos"), "cero Pesos con treinta Centavos");
}

TEST(NumeroEnLetras, Numeros)
{
    struct Caso {
        std::int64_t numero;
        const char* esperado;
    };
    // One is "un" and never "uno", also at the end of 31, because a noun is expected to follow.
    // The sign becomes a leading "menos".
    const Caso casos[] = {
        {0, "cero"},
        {1, "un"},
        {11, "once"},
        {15, "quince"},
        {17, "diecisiete"},
        {20, "veinte"},
        {31, "treinta y un"},
        {110, "ciento diez"},
        {200, "doscientos"},
        {999, "novecientos noventa y nueve"},
        {1999999, "un millón novecientos noventa y nueve mil novecientos noventa y nueve"},
        {2000000, "dos millones"},
        {-45, "menos cuarenta y cinco"},
        {999999999999, "novecientos noventa y nueve mil novecientos noventa y nueve millones novecientos noventa y "
                       "nueve mil novecientos noventa y nueve"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NumeroEnLetras(c.numero), QString::fromUtf8(c.esperado)) << c.numero;
}

// Every power of ten a voucher can hold, and the periods of a million
// million and beyond with the lower groups around them.
TEST(NumeroEnLetras, CadaOrdenDeMagnitud)
{
    struct Caso {
        std::int64_t numero;
        const char* esperado;
    };
    // Names change every six digits (millón, billón, trillón), and within a group the thousands
    // are said with "mil". So 1001500000001 splits into 1, 001500 and 000001: "un billón", "un mil
    // quinientos millones", "un". A group of zeros is left out together with its name, as in
    // 1000000000000000001. INT64_MIN needs its own case because its positive value does not fit in
    // the type, so a plain change of sign would overflow.
    const Caso casos[] = {
        {1, "un"},
        {10, "diez"},
        {100, "cien"},
        {1000, "un mil"},
        {10000, "diez mil"},
        {100000, "cien mil"},
        {1000000, "un millón"},
        {10000000, "diez millones"},
        {100000000, "cien millones"},
        {1000000000, "un mil millones"},
        {10000000000, "diez mil millones"},
        {100000000000, "cien mil millones"},
        {1000000000000, "un billón"},
        {10000000000000, "diez billones"},
        {100000000000000, "cien billones"},
        {1000000000000000, "un mil billones"},
        {10000000000000000, "diez mil billones"},
        {100000000000000000, "cien mil billones"},
        {1000000000000000000, "un trillón"},
        {2500000000000, "dos billones quinientos mil millones"},
        {1000001000000, "un billón un millón"},
        {1001500000001, "un billón un mil quinientos millones un"},
        {2000002000000, "dos billones dos millones"},
        {21000000000000, "veintiun billones"},
        {1000000000000000001, "un trillón un"},
        {-3000000000000, "menos tres billones"},
        {INT64_MAX, "nueve trillones doscientos veintitres mil trescientos setenta y dos billones treinta y seis mil "
                    "ochocientos cincuenta y cuatro millones setecientos setenta y cinco mil ochocientos siete"},
        {INT64_MIN, "menos nueve trillones doscientos veintitres mil trescientos setenta y dos billones treinta y seis "
                    "mil ochocientos cincuenta y cuatro millones setecientos setenta y cinco mil ochocientos ocho"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NumeroEnLetras(c.numero), QString::fromUtf8(c.esperado)) << c.numero;

    // The largest amount an amount field holds, with its cents.
    EXPECT_EQ(ImporteEnLetras(Importe::DeCrudo(INT64_MAX), 0, "Pesos", "Centavos"),
              QString::fromUtf8("novecientos veintidos billones trescientos treinta y siete mil doscientos tres millones "
                                "seiscientos ochenta y cinco mil cuatrocientos setenta y siete Pesos con cincuenta y "
                                "ocho Centavos"));
    // The empty groups between the billón and the cents add no words, and the cents are kept at
    // this size.
    EXPECT_EQ(ImporteEnLetras(IEnLetras("1000000000000.5"), 0, "Pesos", "Centavos"),
              QString::fromUtf8("un billón Pesos con cincuenta Centavos"));
}

}  // namespace
