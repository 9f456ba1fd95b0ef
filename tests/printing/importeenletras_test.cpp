#include "printing/importeenletras.h"

#include "platform/lib/importe.h"

#include <QLocale>
#include <gtest/gtest.h>

using platform::lib::Importe;
using printing::ImporteEnLetras;
using printing::NumeroEnLetras;

namespace {

Importe I(const char* texto)
{
    return *Importe::Lee(QString::fromLatin1(texto), QLocale::c());
}

TEST(ImporteEnLetras, ConMonedaYCentavos)
{
    struct Caso {
        const char* importe;
        const char* esperado;
    };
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
        EXPECT_EQ(ImporteEnLetras(I(c.importe), 0, "Pesos", "Centavos"), QString::fromUtf8(c.esperado)) << c.importe;
}

TEST(ImporteEnLetras, PalabrasOpcionalesYAncho)
{
    EXPECT_EQ(ImporteEnLetras(I("21.5")), "veintiun con cincuenta");
    EXPECT_EQ(ImporteEnLetras(I("21")), "veintiun");
    EXPECT_EQ(ImporteEnLetras(I("21.5"), 0, "  Pesos ", " Centavos "), "veintiun Pesos con cincuenta Centavos");
    EXPECT_EQ(ImporteEnLetras(I("21.5"), 30, "Pesos", "Centavos"), "veintiun Pesos con cincuenta C");
    const QString ancho40 = ImporteEnLetras(I("21.5"), 40, "Pesos", "Centavos");
    EXPECT_EQ(ancho40.size(), 40);
    EXPECT_EQ(ancho40, QString("veintiun Pesos con cincuenta Centavos").leftJustified(40));
    // A floating-point amount reads as the same amount.
    EXPECT_EQ(ImporteEnLetras(1234.5, 0, "Pesos", "Centavos"),
              "un mil doscientos treinta y cuatro Pesos con cincuenta Centavos");
    EXPECT_EQ(ImporteEnLetras(0.1 + 0.2, 0, "Pesos", "Centavos"), "cero Pesos con treinta Centavos");
}

TEST(NumeroEnLetras, Numeros)
{
    struct Caso {
        std::int64_t numero;
        const char* esperado;
    };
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
        {1000000000000, "un mil mil millones"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NumeroEnLetras(c.numero), QString::fromUtf8(c.esperado)) << c.numero;
}

}  // namespace
