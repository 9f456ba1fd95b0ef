/*
 * Checks how sector lists are read from and written to bar-separated text, how their table ranges
 * are validated, and how sectors become coloured labels. The plain tests pass text or rows
 * straight to the static functions. The fixture tests first store configuration values, then load
 * the rows into a grid with Filas, because the functions they exercise take their input from both.
 * Those fixture tests run once per database engine.
 */
#include "rooms/sectorsalon.h"

#include "controlwindow/control_fixture.h"
#include "platform/ui/grilla.h"
#include "startup/modglobal.h"

#include <gtest/gtest.h>

using rooms::ListaBarras;
using rooms::SectorSalon;

// The outer bars only delimit, so "|" and "" both read as no items, while "|a||c|" keeps its empty
// middle item. A missing closing bar does not lose the last item. Writing trims each item, so
// outer blanks do not survive a round trip.
TEST(ListaBarras, LeeYEscribe)
{
    struct Caso { QString texto; QStringList items; };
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
    // Eight items make two rows of four fields. The assertion stops the test before s[1] is
    // indexed on a shorter result.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].Descripcion, "Patio");
    EXPECT_EQ(s[1].MesaHasta, "30");
    // Rows without a code are not stored.
    EXPECT_EQ(SectorSalon::EscribeLista({{" 01 ", "Terraza", "10", "20"}, {"", "Sin codigo", "40", "50"}}),
              "|01|Terraza|10|20|");
    EXPECT_EQ(SectorSalon::EscribeLista({}), "|");
    // Three fields do not fill a row, so the incomplete row is dropped, not padded with blanks.
    EXPECT_EQ(SectorSalon::LeeLista("|01|Terraza|10|").size(), 0u);
}

TEST(SectorSalon, Rangos)
{
    struct Caso {
        std::vector<SectorSalon> filas;
        double cantidad;
        const char* mensaje;  // nullptr: accepted
    };
    // A count of 0 sets no lower limit; otherwise numbers below it are refused, and 40 itself
    // passes with a count of 40. Both ends belong to a range, so 1-10 and 10-20 collide on 10. The
    // lower limit is reported before inversion: 41-35 with count 40 gives the numbering message,
    // 45-41 the inverted one. A bar in a description is refused because it is the list's
    // separator: "A|B" would read back as two fields.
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
        if (c.mensaje) {
            EXPECT_EQ(m, QString::fromUtf8(c.mensaje));
        }
    }
}

TEST(SectorSalon, EntraEnAlgunSector)
{
    // Range ends are included and fractions are not cut off, so 10 fits and 40.5 does not. The
    // number 0 is accepted although neither filled range holds it.
    const std::vector<SectorSalon> filas = {{"1", "A", "1", "10"}, {"2", "B", "31", "40"}, {"", "", "", ""}};
    const struct { double numero; bool entra; } casos[] = {{10, true}, {11, false}, {31, true}, {40.5, false}, {0, true}};
    for (const auto& c : casos)
        EXPECT_EQ(SectorSalon::EntraEnAlgunSector(filas, c.numero), c.entra) << c.numero;
}

// The labels and the main window's check read the configuration store.
class SectoresDelSalon : public controltest::ControlFixture {
protected:
    platform::ui::Grilla grilla{1, 4};
    void Filas(const std::vector<SectorSalon>& filas)
    {
        // Shrinking to the heading row discards the sectors of an earlier call, as one test loads
        // the same grid several times. Data therefore starts at row 1.
        grilla.SetRows(1);
        for (const SectorSalon& s : filas) {
            const int r = grilla.Rows();
            grilla.SetRows(r + 1);
            grilla.SetTextMatrix(r, 0, s.Codigo);
            grilla.SetTextMatrix(r, 1, s.Descripcion);
            grilla.SetTextMatrix(r, 2, s.MesaDesde);
            grilla.SetTextMatrix(r, 3, s.MesaHasta);
        }
        grilla.SetRows(grilla.Rows() + 1);  // the trailing empty row
    }
};

TEST_P(SectoresDelSalon, EtiquetasConSuColor)
{
    Cfg("COLOR_FONDO_SECTOR_ROJO", "255");
    Cfg("COLOR_FONDO_SECTOR_CERO", "0");
    Cfg("COLOR_FONDO_SECTOR_LETRAS", "azul");
    // A blank description gets no label; the following sectors still do.
    Filas({{"1", "Rojo ", "31", "40"}, {"2", "  ", "41", "50"}, {"3", "Cero", "51", "60"}, {"4", "Letras", "61", "70"},
           {"5", "Sin clave", "71", "80"}});
    // The colour key comes from the trimmed, upper-cased description: "Rojo " finds
    // COLOR_FONDO_SECTOR_ROJO, though its caption keeps the blank. A value of 0, a non-numeric
    // value and a missing key all fall back to kColorPlantilla. Fila is the grid row, so skipping
    // row 2 leaves "Cero" at 3.
    const auto e = SectorSalon::Etiquetas(SectorSalon::DeGrilla(grilla));
    ASSERT_EQ(e.size(), 4u);
    const struct { int fila; const char* caption; qint64 color; } esperado[] = {
        {1, "Rojo ", 255},
        {3, "Cero", SectorSalon::kColorPlantilla},
        {4, "Letras", SectorSalon::kColorPlantilla},
        {5, "Sin clave", SectorSalon::kColorPlantilla},
    };
    for (size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i].Fila, esperado[i].fila);
        EXPECT_EQ(e[i].Caption, esperado[i].caption);
        EXPECT_EQ(e[i].Color, esperado[i].color) << esperado[i].caption;
    }
    Filas({});
    EXPECT_TRUE(SectorSalon::Etiquetas(SectorSalon::DeGrilla(grilla)).empty());
}

TEST_P(SectoresDelSalon, RangosContraLasMesasDelSalon)
{
    struct Caso {
        const char* mesas;  // TRUF_MESAS; nullptr: no row
        std::vector<SectorSalon> filas;
        bool valido;
    };
    // With 20 tables a sector may start at 20 but not at 19, while a start of 0 or blank counts as
    // not set. Without a stored count, or with 0, there is no lower limit, yet overlaps are still
    // refused.
    const Caso casos[] = {
        {"20", {{"1", "A", "20", "30"}}, true},
        {"20", {{"1", "A", "19", "30"}}, false},
        {"20", {{"1", "A", "0", "30"}}, true},
        {"20", {{"1", "A", "", "30"}}, true},
        {nullptr, {{"1", "A", "5", "10"}}, true},
        {"0", {{"1", "A", "1", "10"}, {"2", "B", "10", "20"}}, false},
    };
    for (const Caso& c : casos) {
        // Removes the previous case's count, so that the nullptr case really runs without a row.
        Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = 'TRUF_MESAS'");
        if (c.mesas)
            Cfg("TRUF_MESAS", c.mesas);
        Filas(c.filas);
        if (!c.valido)
            op.Responde(platform::ui::vbOK);
        // The recorded questions accumulate over the cases, so only the difference shows whether
        // this call raised its single notice.
        const int antes = static_cast<int>(op.Preguntas().size());
        EXPECT_EQ(SectorSalon::ValidaRangosSectores(grilla), c.valido) << c.filas[0].MesaDesde.toStdString();
        ASSERT_EQ(static_cast<int>(op.Preguntas().size()), antes + (c.valido ? 0 : 1));
        if (!c.valido) {
            EXPECT_EQ(op.Preguntas().back().titulo, "Aviso al Usuario");
        }
    }
}

// A room of a named sector: within one of that sector's ranges (both ends
// set); a typed room number outside them is still the salon's while it is
// within the table count.
TEST_P(SectoresDelSalon, HabitacionDeUnSector)
{
    Cfg("TRUF_MESAS", "30");
    Filas({{"1", "Planta baja", "1", "10"}, {"2", "Primer piso", "101", "110"}, {"3", "Planta baja", "201", "205"},
           {"4", "Sin rango", "0", "300"}});
    // "Planta baja" has two rows, so 203 fits through 201-205, and the name matches despite case
    // and outer blanks. Room 25 is in neither range but within the 30 tables, so only the second
    // check accepts it. "Sin rango" starts at 0, which counts as unset, so 150 fails both.
    const struct {
        const char* sector;
        long mesa;
        bool enRango;
        bool enFh;
    } casos[] = {
        {"Planta baja", 10, true, true},   {" planta baja ", 203, true, true}, {"Planta baja", 105, false, false},
        {"Primer piso", 105, true, true},  {"Planta baja", 25, false, true},   {"Sin rango", 150, false, false},
        {"Otro", 30, false, true},         {"Otro", 31, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.sector) + " " + std::to_string(c.mesa));
        EXPECT_EQ(SectorSalon::EntraEnRango(grilla, c.sector, c.mesa), c.enRango);
        EXPECT_EQ(SectorSalon::EntraMezaEnFh(grilla, QString::number(c.mesa) + " ", c.sector), c.enFh);
    }
}

// The demo's sectors pass both checks: the configuration window's (room
// count) and the main window's (salon tables).
TEST_P(SectoresDelSalon, LosSectoresDelDemoPasanLaValidacion)
{
    QString aux;
    ModGlobal::Cfg("TRUF_SECTORES", &aux);
    const auto sectores = SectorSalon::LeeLista(aux);
    // An empty list would leave the colour loop below with nothing to check.
    ASSERT_FALSE(sectores.empty());
    QString mensaje;
    EXPECT_TRUE(SectorSalon::ValidaRangos(sectores, SectorSalon::Numero(ModGlobal::Cfg("HOTEL_CANTHAB")), mensaje))
        << mensaje.toStdString();
    EXPECT_TRUE(SectorSalon::ValidaRangos(sectores, SectorSalon::Numero(ModGlobal::Cfg("TRUF_MESAS")), mensaje))
        << mensaje.toStdString();
    for (const SectorSalon& s : sectores)
        EXPECT_NE(SectorSalon::ColorSector(s.Descripcion), SectorSalon::kColorPlantilla) << s.Descripcion.toStdString();
}

// Supplies the engines as parameters; the TEST_P cases above have none to run with otherwise.
INSTANTIATE_TEST_SUITE_P(Motores, SectoresDelSalon, ::testing::ValuesIn(testsupport::Engines()));
