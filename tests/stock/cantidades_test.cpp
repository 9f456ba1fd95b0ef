/*
 * Checks that quantities are read with either decimal sign and written as plain text that reads
 * back to the same number.
 */
#include "stock/cantidades.h"

#include <gtest/gtest.h>

namespace {

TEST(Cantidades, LeeCantidad)
{
    struct Caso {
        const char* texto;
        double valor;
    };
    // With both signs present the last one is the decimal: "1.234,5" and "1,234.5" both give
    // 1234.5. Text that is no number gives 0.
    const Caso casos[] = {
        {"3", 3},          {" 2.5 ", 2.5},       {"1,5", 1.5},   {"-0,25", -0.25},  {"1.234,5", 1234.5},
        {"1,234.5", 1234.5}, {"70000", 70000}, {"", 0},        {"abc", 0},        {"1,2,3", 0},
        {"-", 0},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(stock::LeeCantidad(QString::fromUtf8(c.texto)), c.valor) << c.texto;
}

TEST(Cantidades, TextoCantidadEsPlano)
{
    EXPECT_EQ(stock::TextoCantidad(0), "0");
    EXPECT_EQ(stock::TextoCantidad(3), "3");
    EXPECT_EQ(stock::TextoCantidad(2.5), "2.5");
    EXPECT_EQ(stock::TextoCantidad(-0.25), "-0.25");
    EXPECT_EQ(stock::TextoCantidad(40000), "40000");
    // One third needs nearly all of a double's digits in the text; 0.333333 would fail here.
    EXPECT_DOUBLE_EQ(stock::LeeCantidad(stock::TextoCantidad(1.0 / 3)), 1.0 / 3);
}

}  // namespace
