/*
 * Checks how a scale label is split into article code, quantity and amount according to a mask.
 * Each row of the table gives a mask, a number of decimals and a label, with the values that must
 * come out. A second test covers the step that recognises a label and its sign.
 */
#include "lookup/mascarasbalanza.h"

#include <gtest/gtest.h>

using platform::lib::Importe;

namespace {

// One decoding case. Quantity starts at -99 and amount at -7, so a value the decoder did not write
// can be told from one it set to zero or one.
struct CasoMascaraBalanza {
    const char* mascara;
    const char* decimales;
    const char* etiqueta;
    bool decodificada;
    const char* codigo;
    double cantidad;       // -99: untouched
    const char* importe;   // "" untouched
};

// Positive label: "2", eleven layout positions, check digit.
// Layout 01234501250 -> positions 1..6 "012345", 7..11 "01250".
TEST(MascarasBalanza, LasDoceMascaras)
{
    // In the first row the layout is 01234501250: the mask's 0 skips the first digit, CCCCC takes
    // 12345 and QQQQQ takes 01250, which with 3 decimals is 1.25. A minus before the label turns
    // the quantity to -1.25. Where a T mask gives an amount, the quantity is 1 or -1 and the
    // amount keeps no sign. A label that is not decoded leaves all three values as they were.
    const CasoMascaraBalanza casos[] = {
        {"0CCCCCQQQQQ", "3", "2012345012507", true, "12345", 1.25, ""},
        {"0CCCCCQQQQQ", "3", "-2012345012507", true, "12345", -1.25, ""},
        {"0ccccCqqqqq", "3", "2012345012509", true, "12345", 1.25, ""},  // any case; check digit not verified
        {" 0CCCCCQQQQQ", "3", "2012345012507", false, "2012345012507", -99, ""},
        {"CCCCCTTTTT", "2", "2012345012507", true, "12345", 1, "12.5"},
        {"CCCCCTTTTT", "2", "-2012345012507", true, "12345", -1, "12.5"},
        {"CCCCTTTTT", "2", "2012345012507", true, "2345", 1, "12.5"},
        {"CCCC0TTTTTT", "2", "2012345012507", true, "0123", 1, ""},
        {"CCCCCTTTTTT", "2", "-2012345012507", true, "01234", -1, ""},
        {"CCCCC0PPPPP", "2", "2012345012507", true, "0123", -99, ""},
        {"CCCCC0QQQQQ", "2", "2012345012507", true, "01234", -99, ""},
        {"CCCCCCPPPPP", "2", "-2012345012507", true, "012345", -12.5, ""},
        {"CCCCCCQQQQQ", "2", "2012345012507", true, "12345", 12.5, ""},
        {"CCCCCCQQQQQ", "2", "-2012345012507", true, "12345", -12.5, ""},  // the code stays positive
        {"00CCCCPPPPP", "0", "2012345012507", true, "2345", 1250, ""},
        {"00CCCCQQQQQ", "4", "2012345012507", true, "2345", 0.125, ""},
        {"0CCCCCPPPPP", "1", "2012345012507", true, "12345", 125, ""},
        {"", "3", "2012345012507", false, "2012345012507", -99, ""},
        {"0CCCCCQQQQQ", "3", "3012345012507", false, "3012345012507", -99, ""},
        {"0CCCCCQQQQQ", "3", "201234501250", false, "201234501250", -99, ""},
        {"0CCCCCQQQQQ", "3", "20123450125A7", false, "20123450125A7", -99, ""},
        {"0CCCCCQQQQQ", "7", "2012345012507", false, "2012345012507", -99, ""},
        {"XXXXXXXXXXX", "3", "2012345012507", false, "2012345012507", -99, ""},
    };
    for (const CasoMascaraBalanza& c : casos) {
        SCOPED_TRACE(std::string(c.mascara) + " " + c.etiqueta);
        // The same variable carries the label in and the code out, so it is set afresh for each
        // case.
        QString codigo = c.etiqueta;
        double cantidad = -99;
        Importe importe = Importe(-7);
        EXPECT_EQ(lookup::DecodificaEtiquetaBalanza(codigo, cantidad, importe, c.mascara, c.decimales), c.decodificada);
        EXPECT_EQ(codigo.toStdString(), c.codigo);
        EXPECT_DOUBLE_EQ(cantidad, c.cantidad);
        EXPECT_EQ(importe, *c.importe ? Importe::DeDouble(QString(c.importe).toDouble()) : Importe(-7));
    }
}

TEST(MascarasBalanza, Reconocimiento)
{
    // 1 and -1 are the sign of a recognised label and 0 means it is not one. The last two have a
    // valid length, but a second minus or a blank stands where a digit is needed.
    EXPECT_EQ(lookup::SignoEtiquetaBalanza("2000000000000"), 1);
    EXPECT_EQ(lookup::SignoEtiquetaBalanza("-2000000000000"), -1);
    EXPECT_EQ(lookup::SignoEtiquetaBalanza("-3000000000000"), 0);
    EXPECT_EQ(lookup::SignoEtiquetaBalanza("--200000000000"), 0);
    EXPECT_EQ(lookup::SignoEtiquetaBalanza("2 00000000000"), 0);
}

}  // namespace
