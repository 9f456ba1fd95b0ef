/*
 * Checks the bar-separated text that holds lists and sectors, and the rules a set of sector ranges
 * must meet. The sector tests build on the list format, taking four consecutive items as one
 * sector.
 */
#include "controlwindow/sectorsalon.h"

#include <gtest/gtest.h>

using controlwindow::ListaBarras;
using controlwindow::SectorSalon;

TEST(ListaBarras, LeeYEscribe)
{
    struct Caso { QString texto; QStringList items; };
    // Both "" and "|" read as an empty list, an empty item between two bars is kept, and a missing
    // last bar is accepted.
    const Caso casos[] = {
        {"|", {}},
        {"", {}},
        {"|A1|B2|", {"A1", "B2"}},
        {"|01|Terraza|10|20|", {"01", "Terraza", "10", "20"}},
        {"|a||c|", {"a", "", "c"}},
        {"|sin cierre", {"sin cierre"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ListaBarras::Lee(c.texto), c.items) << c.texto.toStdString();
    EXPECT_EQ(ListaBarras::Escribe({}), "|");
    EXPECT_EQ(ListaBarras::Escribe({" A1", "B2 "}), "|A1|B2|");
}

TEST(SectorSalon, ListaDeSectores)
{
    const auto s = SectorSalon::LeeLista("|01|Terraza|10|20|02|Patio|21|30|");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].Descripcion, "Patio");
    EXPECT_EQ(s[1].MesaHasta, "30");
    // Rows without a code are not stored.
    EXPECT_EQ(SectorSalon::EscribeLista({{" 01 ", "Terraza", "10", "20"}, {"", "Sin codigo", "40", "50"}}),
              "|01|Terraza|10|20|");
    EXPECT_EQ(SectorSalon::EscribeLista({}), "|");
    // Three items do not make a sector, so the incomplete group is dropped.
    EXPECT_EQ(SectorSalon::LeeLista("|01|Terraza|10|").size(), 0u);
}

TEST(SectorSalon, Rangos)
{
    struct Caso {
        std::vector<SectorSalon> filas;
        double cantidad;
        const char* mensaje;  // nullptr: accepted
    };
    // Ranges include both ends, so 1-10 and 10-20 overlap at 10, while 11-20 is accepted. Neither
    // end may be below cantidad: with 40, 40-45 passes and 41-35 fails on its end before its
    // inversion is reported. Blank rows are ignored.
    const Caso casos[] = {
        {{{"1", "A", "1", "10"}, {"2", "B", "11", "20"}}, 0, nullptr},
        {{{"1", "A", "1", "10"}, {"2", "B", "10", "20"}}, 0, SectorSalon::kMsgSuperponen},
        {{{"1", "A", "10", "20"}, {"2", "B", "15", "25"}}, 5, SectorSalon::kMsgSuperponen},
        {{{"1", "A", "5", ""}, {"2", "B", "1", "10"}}, 0, SectorSalon::kMsgSuperponen},
        {{{"1", "A", "30", "35"}}, 40, SectorSalon::kMsgNumeracion},
        {{{"1", "A", "40", "45"}}, 40, nullptr},
        {{{"1", "A", "41", "35"}}, 40, SectorSalon::kMsgNumeracion},
        {{{"1", "A", "45", "41"}}, 40, SectorSalon::kMsgInvertido},
        {{{"1", "A|B", "41", "45"}}, 0, SectorSalon::kMsgBarra},
        {{{"1", "A", "41", "45"}, {"", "", "", ""}}, 40, nullptr},
    };
    for (const Caso& c : casos) {
        QString m;
        const bool ok = SectorSalon::ValidaRangos(c.filas, c.cantidad, m);
        EXPECT_EQ(ok, c.mensaje == nullptr) << m.toStdString();
        if (c.mensaje)
            EXPECT_EQ(m, QString::fromUtf8(c.mensaje));
    }
}
