/*
 * Checks the text lists in which a line keeps its lots, serials and quantities: entries set
 * between bars, with parallel lists matched by place. Splitting, counting, extracting and
 * searching are tried on complete and on irregular lists, since callers combine their results by
 * position. Selection keys join a lot and a serial around a separator, so that one list entry can
 * carry both. The grid cases then gather the lists of all lines of an article into one pair,
 * converting quantities to the base unit. The tests need no database and share only a constant and
 * a formatting helper.
 */
#include "stock/serieslotes.h"
#include "vouchers/columnas.h"

#include "platform/ui/grilla.h"

#include <gtest/gtest.h>

using stock::SeriesLotes;

namespace {

// Kept as a QString so that joining it to a string literal with + builds a string.
const QString k255SeriesLotes(SeriesLotes::kSeparadorClave);

// The brackets make empty elements visible. An empty list and a list holding one empty string both
// print as "[]", so the helper cannot tell them apart.
std::string S(const QStringList& l) { return ("[" + l.join("][") + "]").toStdString(); }

// Splitting, counting and extracting by the same reading rules.
TEST(SeriesLotes, LecturaDeListas)
{
    struct Caso {
        const char* lista;
        const char* descompuesta;   // DescomponeSerieLote, closing empty element included
        int cantidad;               // Cantidad_Series_Lotes
        const char* segunda;        // ExtraeSerieLote at 2
    };
    // The outer bars are optional, and blanks after the last bar add no entry. An empty entry in
    // front does count: "||A|" has two entries, and A is the second.
    const Caso casos[] = {
        {"", "[]", 0, ""},
        {"   ", "[]", 0, ""},
        {"|A|B|", "[A][B][]", 2, "B"},
        {"A|B|", "[A][B][]", 2, "B"},
        {"A", "[A][]", 1, ""},
        {"|A|B|   ", "[A][B][]", 2, "B"},
        {"||A|", "[][A][]", 2, "A"},
        {"| A |B|", "[A][B][]", 2, "B"},
        {"|A|B", "[A][B][]", 2, "B"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista);
        QStringList l;
        SeriesLotes::DescomponeSerieLote(c.lista, l);
        EXPECT_EQ(S(l), c.descompuesta);
        EXPECT_EQ(SeriesLotes::Cantidad_Series_Lotes(c.lista), c.cantidad);
        EXPECT_EQ(SeriesLotes::ExtraeSerieLote(c.lista, 2).toStdString(), c.segunda);
        // Places start at 1; place 0 and the one after the last entry both give an empty string.
        EXPECT_EQ(SeriesLotes::ExtraeSerieLote(c.lista, 0), "");
        EXPECT_EQ(SeriesLotes::ExtraeSerieLote(c.lista, c.cantidad + 1), "");
    }
    // Extracting keeps the entry's own blanks; splitting trims them.
    EXPECT_EQ(SeriesLotes::ExtraeSerieLote("| A |B|", 1), " A ");
    EXPECT_EQ(SeriesLotes::ExtraeSerieLote("A", 1), "A");
}

// A line's pick list as the operator reads it in the account's grid.
TEST(SeriesLotes, TextoMostrado)
{
    const QString s(SeriesLotes::kSeparadorClave);
    struct Caso {
        QString lotes, cantidades, esperado;
    };
    // Entries whose quantity is 0 or "-" are not shown. The serial stands in when the key has no
    // lot, and text without bars comes back unchanged.
    const Caso casos[] = {
        {"|L2025-11" + s + "|L2026-01" + s + "|" + s + "|", "|2|1|0|", "L2025-11 (2), L2026-01 (1)"},
        {"|L2025-11" + s + "|L2026-01" + s + "|", "|-1|-|", "L2025-11 (-1)"},
        {"|" + s + "S-001|", "|1|", "S-001 (1)"},
        {"2026-12-12 16:05:00", "", "2026-12-12 16:05:00"},   // an entry time, not a list
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SeriesLotes::TextoMostrado(c.lotes, c.cantidades), c.esperado) << c.lotes.toStdString();
}

TEST(SeriesLotes, CuentaSeriesLotes)
{
    struct Caso {
        const char* series;
        const char* lotes;
        bool sinConsolidar;
        int esperado;
    };
    // With sinConsolidar every entry counts, repeats included; without it only distinct ones do,
    // ignoring case and blank entries. When both lists are given the serials decide: S1, S2, S1
    // gives 2 although the three lots differ.
    const Caso casos[] = {
        {"", "", true, 0},
        {"", "", false, 0},
        {"|S1|S2|S1|", "|L1|L2|L3|", true, 3},
        {"|S1|S2|S1|", "|L1|L2|L3|", false, 2},
        {"", "|L1|l1|L2|", false, 2},
        {"", "|L1|l1|L2|", true, 3},
        {"|S1| |", "", false, 1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SeriesLotes::Cuenta_Series_Lotes(c.series, c.lotes, c.sinConsolidar), c.esperado)
            << c.series << " / " << c.lotes << " / " << c.sinConsolidar;
}

TEST(SeriesLotes, StrSerieLoteEInsertaCHR255)
{
    EXPECT_EQ(SeriesLotes::StrSerieLote(""), "");
    EXPECT_EQ(SeriesLotes::StrSerieLote("A"), "");
    // Each distinct entry is added after a blank, which explains the leading one. A repeats a in
    // another case, so the first spelling stays, and the blank entry is dropped.
    EXPECT_EQ(SeriesLotes::StrSerieLote("|a|B|A| |"), " a B");
    EXPECT_EQ(SeriesLotes::InsertaCHR255(""), "|");
    EXPECT_EQ(SeriesLotes::InsertaCHR255("|"), "|");
    // The separator goes after each entry, turning plain lots into keys with an empty serial.
    EXPECT_EQ(SeriesLotes::InsertaCHR255("|A|B|"), "|A" + k255SeriesLotes + "|B" + k255SeriesLotes + "|");
}

TEST(SeriesLotes, PosicionesCantidadesYLotes)
{
    QStringList p, q, l;
    SeriesLotes::DescomponePosicionCantidadLote("|P1*2|P2*3|", "|L1|L2|", p, q, l);
    EXPECT_EQ(S(p), "[P1][P2][]");
    EXPECT_EQ(S(q), "[2][3][]");
    EXPECT_EQ(S(l), "[L1][L2][]");
    // Without the opening bar the entry is not read at all, unlike in DescomponeSerieLote, which
    // accepts a bare "A".
    SeriesLotes::DescomponePosicionCantidadLote("P1*2", "", p, q, l);
    EXPECT_EQ(S(p), "[]");
    EXPECT_EQ(S(q), "[]");
    // The deposit's entry has an empty position.
    SeriesLotes::DescomponePosicionCantidadLote("|*4|", "||", p, q, l);
    EXPECT_EQ(S(p), "[][]");
    EXPECT_EQ(S(q), "[4][]");
}

TEST(SeriesLotes, BuscaLotesSeries)
{
    struct Caso {
        const char* lista;
        const char* valor;
        int esperado;
    };
    // A missing value gives the place after the last entry, 3 for a list of two, and 0 comes back
    // only for a list without bars. Callers must therefore compare the result with the entry
    // count, not with 0.
    const Caso casos[] = {
        {"|A|B|", "b", 2}, {"|A|B|", "A ", 1}, {"|A|B|", "C", 3}, {"", "A", 0}, {"A", "A", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SeriesLotes::Busca_Lotes_Series(c.lista, c.valor), c.esperado) << c.lista << " " << c.valor;
}

TEST(SeriesLotes, ClavesDeSeleccion)
{
    const QString clave = SeriesLotes::ClaveSeleccion(" L1 ", " S9 ");
    EXPECT_EQ(clave, "L1" + k255SeriesLotes + "S9");
    EXPECT_EQ(SeriesLotes::LoteDeClave(clave), "L1");
    EXPECT_EQ(SeriesLotes::SerieDeClave(clave), "S9");
    // A key with neither lot nor serial is still the separator, not an empty string, which is why
    // the closing row of a pick list counts as an entry.
    EXPECT_EQ(SeriesLotes::ClaveSeleccion("", ""), k255SeriesLotes);
    EXPECT_EQ(SeriesLotes::LoteDeClave(k255SeriesLotes), "");
    // A pick list of three stock rows and the closing blank row: four keys.
    const QString picks = "|L1" + k255SeriesLotes + "|L2" + k255SeriesLotes + "|L3" + k255SeriesLotes + "|" + k255SeriesLotes + "|";
    EXPECT_EQ(SeriesLotes::Cuenta_Series_Lotes(picks, "", true), 4);
    EXPECT_EQ(SeriesLotes::ExtraeSerieLote(picks, 4), k255SeriesLotes);
}

TEST(SeriesLotes, CuentaLotesEnGrillaUneLasLineasDelArticulo)
{
    platform::ui::Grilla g(4, 23);
    g.SetTextMatrix(1, 0, "BAR007");
    g.SetTextMatrix(1, 21, "|A|B|");
    g.SetTextMatrix(1, 22, "|1|2|");
    g.SetTextMatrix(2, 0, "BAR001");
    g.SetTextMatrix(2, 21, "|X|");
    g.SetTextMatrix(2, 22, "|9|");
    g.SetTextMatrix(3, 0, "bar007");
    g.SetTextMatrix(3, 21, "|C|");
    g.SetTextMatrix(3, 22, "|3|");
    QString lotes, cantidades;
    SeriesLotes::CuentaLotesEnGrilla(g, "BAR007", lotes, cantidades);
    EXPECT_EQ(lotes, "|A|B|C|");
    EXPECT_EQ(cantidades, "|1|2|3|");
    // An article with no lines must clear both outputs, which still hold the previous result.
    SeriesLotes::CuentaLotesEnGrilla(g, "NADA", lotes, cantidades);
    EXPECT_EQ(lotes, "");
    EXPECT_EQ(cantidades, "");
}

// The voucher's picks count what the lots hold: a line sold in boxes of 12
// gives its picks in bottles; a blank or "-" entry stays as it is, and a
// line in the base unit keeps its list as written.
TEST(SeriesLotes, CuentaLotesEnGrillaCuentaEnLaUnidadBase)
{
    namespace Col = vouchers::ColArt;
    // One column more than the index of UnidadBase, so that this column exists.
    platform::ui::Grilla g(3, Col::UnidadBase + 1);
    for (int r : {1, 2}) {
        g.SetTextMatrix(r, Col::Codigo, "BAR007");
        g.SetTextMatrix(r, Col::UnidadBase, "UN");
        g.SetTextMatrix(r, Col::AuxCoeficiente, "1");
        g.SetTextMatrix(r, Col::AuxTipoCoeficiente, "*");
    }
    g.SetTextMatrix(1, Col::UD, "CJ");
    g.SetTextMatrix(1, Col::AuxCoeficiente, "12");
    g.SetTextMatrix(1, Col::AuxNroLote, "|A|B|C|");
    g.SetTextMatrix(1, Col::AuxNroSerie, "|1|-|0|");
    g.SetTextMatrix(2, Col::UD, "UN");
    g.SetTextMatrix(2, Col::AuxNroLote, "|A|");
    g.SetTextMatrix(2, Col::AuxNroSerie, "|3|");
    QString lotes, cantidades;
    SeriesLotes::CuentaLotesEnGrilla(g, "BAR007", lotes, cantidades);
    EXPECT_EQ(lotes, "|A|B|C|A|");
    EXPECT_EQ(cantidades, "|12|-|0|3|");
    // With "/" the coefficient divides instead: 6 over 12 gives 0.5, written with a point.
    g.SetTextMatrix(1, Col::AuxTipoCoeficiente, "/");
    g.SetTextMatrix(1, Col::AuxNroSerie, "|6|-|0|");
    SeriesLotes::CuentaLotesEnGrilla(g, "BAR007", lotes, cantidades);
    EXPECT_EQ(cantidades, "|0.5|-|0|3|");
}

}  // namespace
