/*
 * Checks how ModGlobal reads yes and no texts and formats dates, on fixed input and without a
 * database.
 */
#include "startup/modglobal.h"

#include <gtest/gtest.h>

TEST(EsVerdadero, TextosDeVerdad)
{
    struct Caso {
        const char* texto;
        bool normal;
        bool negativo;
    };
    // The second argument decides text that is neither a known yes nor a known no: "SI " gives
    // false with false and true with true, so its trailing blank is not trimmed.
    const Caso casos[] = {
        {"si", true, true},   {"S", true, true},     {"SI ", false, true}, {"", false, true},
        {"TRUE", true, true}, {"verdadero", true, true}, {"1", true, true}, {"0", false, false},
        {"no", false, false}, {"N", false, false},   {"Falso", false, false}, {"FALSE", false, false},
        {"x", false, true},   {" NO", false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(ModGlobal::EsVerdadero(QString::fromUtf8(c.texto), false), c.normal);
        EXPECT_EQ(ModGlobal::EsVerdadero(QString::fromUtf8(c.texto), true), c.negativo);
    }
}

TEST(Formatos, FechasConAnioCompleto)
{
    // The 7 seconds are dropped, and 3, 4, 5 and 6 come out with a leading zero.
    const QDateTime momento(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(momento.toString(ModGlobal::FormatoFechaHora()), "2026-03-04 05:06");
    EXPECT_EQ(momento.toString(ModGlobal::FormatoFecha()), "2026-03-04");
    EXPECT_EQ(momento.toString(ModGlobal::FormatoHora()), "05:06");
}
