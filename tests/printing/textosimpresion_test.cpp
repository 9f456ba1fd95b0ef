/*
 * Checks with tables of cases how the printing code splits bar-separated lists, picks the lots
 * whose serial count is positive and finds an apostrophe in a text.
 */
#include "printing/textosimpresion.h"

#include <gtest/gtest.h>

namespace {

TEST(TextosImpresion, ListasDeSeriesYLotes)
{
    // An outer bar adds nothing, elements are trimmed, inner blanks are kept and one empty element
    // closes the list, so "|A||B|" gives A, "", B, "". A blank list gives just the closing
    // element.
    const struct {
        const char* lista;
        QStringList elementos;
    } casos[] = {
        {"|A|B|", {"A", "B", ""}},
        {"A|B", {"A", "B", ""}},
        {"|  A  |B|", {"A", "B", ""}},
        {"|A||B|", {"A", "", "B", ""}},
        {"", {""}},
        {"   ", {""}},
        {"solo", {"solo", ""}},
    };
    for (const auto& c : casos) {
        // Starts with old elements to show that the call replaces the list instead of adding to
        // it.
        QStringList e{"viejo", "viejo"};
        printing::DescomponeSerieLote(c.lista, e);
        EXPECT_EQ(e, c.elementos) << c.lista;
    }
}

TEST(TextosImpresion, LotesConSeriesPositivas)
{
    const struct {
        QString lotes;
        const char* series;
        const char* texto;
    } casos[] = {
        {"|L1|L2|L3|", "|2|0|5|", "L1 L3 "},
        {"|L1|L2|L3|", "|2|", "L1 "},              // more lots than serial counts
        {"|L1|", "", ""},                          // no serial counts
        {"", "|3|", " "},                          // empty lot list, positive count
        {"", "|0|", ""},
        {QString("|L1|") + QChar(0xFF) + "L2|", "|1|1|", "L1 L2 "},
        {"|L1|L2|", "|-1|abc|", ""},
    };
    for (const auto& c : casos) {
        // A copy, because the call strips the 0xFF characters from the caller's own string.
        QString lotes = c.lotes;
        EXPECT_EQ(printing::Cuenta_Series_Lotes(lotes, c.series).toStdString(), c.texto) << c.lotes.toStdString();
        EXPECT_FALSE(lotes.contains(QChar(0xFF)));
    }
}

TEST(TextosImpresion, Comillas)
{
    EXPECT_TRUE(printing::TieneComilla("Pedido 'urgente'"));
    EXPECT_FALSE(printing::TieneComilla(""));
    EXPECT_FALSE(printing::TieneComilla("Pedido urgente"));
}

}  // namespace
