/*
 * Checks the helper that voucher entry shares among its grids: column layout by voucher type and
 * settings, rules for the cell editors, searches and counts of lines, the limit of lines per
 * sheet, painting and the status panels. The fixture registers the voucher types in the database
 * and owns the grids. A test writes its settings first, then calls Layout, and reads widths and
 * captions back from the grids. Row 0 holds the captions, so lines start at row 1 and row numbers
 * passed to or returned by the helper count from there.
 */
#include "vouchers_fixture.h"

#include "vouchers/clscmncptes.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"
#include "vouchers/panelesestado.h"

#include <QLineEdit>
#include <map>

using namespace vouchers;

namespace {

// Expected widths are written as a number of characters: 15 * X is 1800.
constexpr int X = 120;  // width of one "X" in the fixed-pitch measure

// Grids and editors are members, so they last for one test and carry their content from one Layout
// call to the next within it.
class ClsCmnCptesTest : public voucherstest::BaseVouchers {
protected:
    void SetUp() override
    {
        BaseVouchers::SetUp();
        // The second value names the system a type belongs to, which the layout depends on. ZZ is
        // not registered, which lets a later case use it as a type that does not exist.
        TipoCpte("FC", "VENTAS");
        TipoCpte("OP", "VENTAS");
        TipoCpte("OT", "VENTAS");
        TipoCpte("PR", "VENTAS");
        TipoCpte("DVPE", "VENTAS");
        TipoCpte("AJP", "STOCK");
        TipoCpte("FCC", "Compras");
    }
    void Layout(const QString& tc)
    {
        // A new helper for each layout, so nothing it holds from earlier settings can reach the
        // next case.
        ClsCmnCptes cmn;
        cmn.InicializaGrids(&srv, &art, &oc, &edSrv, &edArt, &edOc, AnchoTextoFijo(), tc, &items);
    }
    GrillaServicios srv;
    GrillaArticulos art;
    GrillaOtrosConceptos oc;
    GrillaItems items;
    QLineEdit edSrv, edArt, edOc;
};

// The visible columns of a grid: column -> width.
std::map<int, int> Visibles(const platform::ui::Grilla& g)
{
    std::map<int, int> r;
    // Only a width of 0 counts as hidden. Columns with a width of -1 are kept, which is why they
    // turn up in the expected maps of the service and other concept grids.
    for (int c = 0; c < g.Cols(); ++c)
        if (g.ColWidth(c) != 0)
            r[c] = g.ColWidth(c);
    return r;
}

TEST_P(ClsCmnCptesTest, SalesLayoutWithoutOptions)
{
    // The grid is left dirty, with extra rows, a code and a visible editor, to show that the
    // layout starts over: one empty line under the captions and the editor hidden.
    art.SetRows(6);
    art.SetTextMatrix(3, ColArt::Codigo, "BAR001");
    edArt.show();
    Layout("FC");
    EXPECT_EQ(art.Rows(), 2);
    EXPECT_EQ(art.Cols(), 97);
    EXPECT_EQ(art.TextMatrix(1, 0), "");
    // Comparing the whole map also proves that each of the other columns is hidden; a column that
    // became visible by mistake would fail here.
    const std::map<int, int> esperado = {{ColArt::Codigo, 15 * X},    {ColArt::Descripcion, 29 * X},
                                         {ColArt::UD, 4 * X},         {ColArt::Cantidad, 6 * X},
                                         {ColArt::Importe, 11 * X},   {ColArt::TotalMostrado, 10 * X},
                                         {ColArt::Impuestos, 10 * X}, {ColArt::CantidadBultos, 5 * X}};
    EXPECT_EQ(Visibles(art), esperado);
    // Hidden columns have captions too, and some are checked here, such as AuxTasaIVA in column
    // 33.
    const std::pair<int, const char*> titulos[] = {
        {0, "Código"}, {1, "Descripción"}, {2, "Lista"}, {5, "UD"}, {6, "Dep."}, {7, "Cant."},
        {8, "AuxCoeficiente"}, {9, ""}, {11, "% Dto."}, {14, "Importe"}, {15, "Total"}, {18, "TOTAL"},
        {21, "AuxNroLote"}, {22, "AuxNroSerie"}, {29, "AuxImporteDescuentoArticulo"}, {33, "AuxTasaIVA"},
        {40, "Impuestos"}, {63, "Bl/Pq"}, {85, ""}, {91, "Moneda"}, {93, "ITC"}, {96, "AuxCodigoPercepcion"},
    };
    for (const auto& [col, titulo] : titulos)
        EXPECT_EQ(art.TextMatrix(0, col), QString::fromUtf8(titulo)) << col;
    EXPECT_EQ(art.ColAlignment(ColArt::Codigo), platform::ui::flexAlignLeftCenter);
    EXPECT_TRUE(edArt.isHidden());

    EXPECT_EQ(srv.Cols(), 24);
    EXPECT_EQ(Visibles(srv), (std::map<int, int>{{0, 7 * X}, {1, 37 * X}, {2, 7 * X}, {3, 11 * X}, {4, 11 * X}, {21, -1}, {22, -1}}));
    EXPECT_EQ(srv.TextMatrix(0, 23), "AuxTasaIVA");
    EXPECT_EQ(oc.Cols(), 7);
    EXPECT_EQ(Visibles(oc), (std::map<int, int>{{0, 49 * X}, {1, 11 * X}, {2, 11 * X}, {6, -1}}));
    EXPECT_EQ(items.Rows(), 5);
    EXPECT_EQ(Visibles(items), (std::map<int, int>{{0, 50 * X}, {1, 15 * X}, {2, 10 * X}}));
    EXPECT_EQ(items.TextMatrix(0, 1), "Cantidad ITEM'S");
}

// Only the columns named in a case are checked, so a case lists what its type or setting changes.
struct CasoLayout {
    const char* tc;
    std::vector<std::pair<const char*, const char*>> claves;
    std::map<int, int> anchosArt;           // columns checked in the article grid
    std::map<int, const char*> titulosArt;  // headers checked
    int srvDescripcion, srvCantidad, ocDetalle;  // -1: not checked
};

TEST_P(ClsCmnCptesTest, LayoutByTypeAndSettings)
{
    // Width given to one column is taken from others. With discount and list shown, code loses 2
    // X, description 6 and amount 1, which pays for the 5 and the 4. Where amounts are hidden the
    // description takes their room: 29 + 11 + 10 = 50 X for articles, 49 + 11 + 11 = 71 X for
    // other concepts. In AJP the unit column grows by 4 X, the same 480 that the description gives
    // up.
    const CasoLayout casos[] = {
        {"FC", {{"V_DescuentoPorArticulos", "SI"}, {"V_ListaPreciosPorItemArticulos", "si"}},
         {{0, 13 * X}, {1, 23 * X}, {2, 4 * X}, {11, 5 * X}, {14, 10 * X}}, {}, -1, -1, -1},
        {"FC", {{"V_DescuentoPorArticulos", " SI "}}, {{11, 0}, {14, 11 * X}}, {}, -1, -1, -1},
        {"FCC", {{"ComprasDescuentoPorArticulo", " SI "}, {"V_DescuentoPorArticulos", "SI"}},
         {{0, 14 * X}, {1, 26 * X}, {11, 5 * X}, {14, 10 * X}}, {}, -1, -1, -1},
        {"AJP", {},
         {{1, 50 * X - 480}, {5, 8 * X}, {7, 13 * X}, {11, 0}, {14, 0}, {15, 0}, {18, 0}, {40, 0}},
         {{11, ""}, {18, ""}, {40, ""}, {93, ""}}, -1, -1, -1},
        {"OP", {}, {{1, 50 * X}, {14, 0}, {15, 0}, {18, 0}}, {}, 59 * X, 7 * X, 71 * X},
        {"OT", {{"NoMostrarImportesEnOT", "sI"}}, {{1, 50 * X}, {14, 0}, {18, 0}}, {}, 66 * X, 0, 71 * X},
        {"OT", {}, {{1, 29 * X}, {14, 11 * X}}, {}, 37 * X, 7 * X, 49 * X},
        {"OT", {{"PideDepositoEnCptes", "SI"}}, {{6, 0}}, {{6, "Dep."}}, -1, -1, -1},
        {"PR", {{"PideDepositoEnCptes", "SI"}}, {{6, 0}}, {}, -1, -1, -1},
        {"FC", {{"PideDepositoEnCptes", "SI"}}, {{6, 4 * X}}, {}, -1, -1, -1},
        {"FC", {{"ConfirmaUDEquiv", "SI"}, {"TransporteCombustibles", "SI"}},
         {{9, 7 * X}, {10, 9 * X}, {93, 10 * X}}, {{9, "UDEquiv"}, {10, "Cant. Equiv"}}, -1, -1, -1},
        {"DVPE", {}, {{21, 12 * X}, {22, 13 * X}}, {{21, "Nro. Lote"}, {22, "Nro. Serie"}}, -1, -1, -1},
        {"FC", {{"NombreArticulos", "ARTICULOS"}}, {}, {{0, "Articulos"}}, -1, -1, -1},
        {"FC", {{"NombreArticulos", "   "}}, {}, {{0, "Código"}}, -1, -1, -1},
        {"ZZ", {}, {{1, 29 * X}, {14, 11 * X}, {18, 10 * X}}, {}, -1, -1, -1},  // no such type: neither system
    };
    for (const CasoLayout& c : casos) {
        SCOPED_TRACE(std::string(c.tc) + (c.claves.empty() ? "" : std::string(" ") + c.claves[0].first));
        // Settings are global to the database, so those of the case before must go, or its
        // discount column would show up in this one.
        Ejecuta("DELETE FROM TA_CONFIGURACION");
        // The values are not all read alike. Case is ignored, as "si" and "sI" work, but
        // V_DescuentoPorArticulos with spaces around SI leaves the column hidden, while
        // ComprasDescuentoPorArticulo accepts them.
        for (const auto& [k, v] : c.claves)
            Clave(k, v);
        Layout(c.tc);
        for (const auto& [col, ancho] : c.anchosArt)
            EXPECT_EQ(art.ColWidth(col), ancho) << "column " << col;
        for (const auto& [col, titulo] : c.titulosArt)
            EXPECT_EQ(art.TextMatrix(0, col), QString::fromUtf8(titulo)) << "column " << col;
        // The description width decides for all three, because a quantity width of 0 is a real
        // expectation: OT without amounts hides that column and gives its 7 X to the description,
        // 59 + 7 = 66.
        if (c.srvDescripcion >= 0) {
            EXPECT_EQ(srv.ColWidth(ColSrv::Descripcion), c.srvDescripcion);
            EXPECT_EQ(srv.ColWidth(ColSrv::Cantidad), c.srvCantidad);
            EXPECT_EQ(oc.ColWidth(ColOC::Detalle), c.ocDetalle);
        }
    }
}

TEST_P(ClsCmnCptesTest, LumberTradeShowsMeasures)
{
    // The lumber trade is a flag of the start-up context, not a key of the settings table, and
    // must be set before Layout because widths and captions are fixed during that call.
    startup::ctx().gMaderera = true;
    Layout("FC");
    EXPECT_EQ(art.ColWidth(ColArt::Largo), 7 * X);
    EXPECT_EQ(art.TextMatrix(0, ColArt::Largo), "Largo");
    EXPECT_EQ(art.ColWidth(ColArt::ImportePorUD), 9 * X);
    // The plain amount column makes way for the amount per unit.
    EXPECT_EQ(art.ColWidth(ColArt::Importe), 0);
    EXPECT_EQ(art.TextMatrix(0, ColArt::ControladoPor), "ML/M2");
}

TEST_P(ClsCmnCptesTest, CellEditorRules)
{
    ClsCmnCptes cmn;
    QLineEdit ed;
    // The editor's name tells which grid it serves. The spellings vary on purpose, as case and
    // surrounding spaces must not matter: txtedit2 and TxtEdit2 are the same editor.
    struct Caso {
        const char* nombre;
        long col;
        const char* campo;
        const char* tag;
        // 32767 is the default maximum length of a QLineEdit and stands for no limit; the rule
        // itself expresses that as 0.
        int largo;
    } casos[] = {
        {"txtedit2", 0, "IdArticulo", "v_ma_articulos", 35},
        {"txtedit2", 11, "PorcDtoArticulo", "", 32767},
        {"TXTAUX3", 5, "IdUnidad", "V_TA_UNIDAD", 4},
        {"TxtEdit2", 16, "", "", 32767},
        {"TxtEdit2", 93, "ITC", "", 32767},
        {"TxtEdit", 0, "IdTarea", "v_ta_tareas", 4},
        {"TxtEdit", 5, "", "", 32767},
        {" TxtEdit3 ", 0, "OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200},
        {"Text1", 0, "", "", 32767},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + " " + std::to_string(c.col));
        ed.setObjectName(c.nombre);
        // Without this first call a column with no rule would pass even if nothing were reset.
        // Column 16 of TxtEdit2 has to lose the field IdArticulo and the length 35 left by column
        // 0.
        cmn.TextPropiedades(&ed, 0);  // prepared for another column first
        cmn.TextPropiedades(&ed, c.col);
        EXPECT_EQ(ed.property("DataField").toString(), c.campo);
        EXPECT_EQ(ed.property("Tag").toString(), c.tag);
        EXPECT_EQ(ed.maxLength(), c.largo);
        EXPECT_EQ(ClsCmnCptes::ReglaEditor(c.nombre, c.col).MaxLength, c.largo == 32767 ? 0 : c.largo);
    }
}

// Puts the codes into column 0 of rows 1.. of a grid.
void Llena(platform::ui::Grilla& g, const QStringList& codigos)
{
    // One row more than there are codes, for the captions. An empty code still takes up a row,
    // which the tests use to place blank lines.
    g.SetRows(static_cast<int>(codigos.size()) + 1);
    for (int i = 0; i < codigos.size(); ++i)
        g.SetTextMatrix(i + 1, 0, codigos[i]);
}

TEST_P(ClsCmnCptesTest, RepeatedLinesAndCodeSearch)
{
    ClsCmnCptes cmn;
    Layout("FC");
    // Row 3 repeats row 1 in another case and with spaces, and must count as the same code.
    Llena(art, {"BAR001", "", "  bar001 ", "RES001"});
    struct Caso {
        const char* codigo;
        // The row being edited, which must not match itself: skipping row 1 finds BAR001 in row 3,
        // and skipping row 4 leaves RES001 without a match. 0 and -1 name no line, so nothing is
        // skipped. An empty code matches the blank row 2.
        long ignorar;
        bool hay;
        long fila;  // -9: left unchanged
    } casos[] = {
        {"BAR001", 0, true, 1}, {"BAR001", 1, true, 3}, {"RES001", 4, false, -9}, {"", 0, true, 2},
        {"res001", -1, true, 4}, {"XYZ", 0, false, -9},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Set again for each case, so that a row number from the last search cannot pass for an
        // untouched one.
        long fila = -9;
        EXPECT_EQ(cmn.ArticuloRepetido(&art, c.codigo, c.ignorar, fila), c.hay);
        EXPECT_EQ(fila, c.fila);
    }
    long f = -9;
    Llena(srv, {"T1"});
    EXPECT_TRUE(cmn.TareaRepetida(&srv, " t1", 0, f));
    Llena(oc, {"Flete"});
    EXPECT_TRUE(cmn.OtrosConceptosRepetidos(&oc, "FLETE", 0, f));

    // The header's caption is not a line.
    EXPECT_FALSE(cmn.ExisteEnGrid(&art, "Código"));
    EXPECT_TRUE(cmn.ExisteEnGrid(&art, "Res001"));
    EXPECT_FALSE(cmn.ExisteEnGrid(&art, "BAR002"));
}

TEST_P(ClsCmnCptesTest, FractionTestTakesAnyQuantity)
{
    // The decimal separator is a comma. The values around 32767 lie on both sides of the 16-bit
    // limit, and beyond it a fraction is still found. Empty or non-numeric text counts as having
    // none.
    const std::pair<const char*, bool> casos[] = {
        {"2", false}, {"2,5", true}, {"-0,5", true}, {"", false}, {"32767,5", true}, {"32768", false},
        {"40000,25", true}, {"1000000", false}, {"abc", false},
    };
    for (const auto& [numero, fraccion] : casos)
        EXPECT_EQ(ClsCmnCptes::NumeroEsFraccion(numero), fraccion) << numero;
}

TEST_P(ClsCmnCptesTest, LinesPerSheet)
{
    ClsCmnCptes cmn;
    Layout("FC");
    QStringList codigos;
    for (int i = 0; i < 18; ++i)
        codigos << QStringLiteral("A%1").arg(i);
    codigos.insert(5, "  ");  // a blank row in the middle is not a line
    Llena(art, codigos);
    Ejecuta("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES ('FC', 'A', 20)");
    // A second row for the same type and letter; the limit expected below is the 20 of the first.
    Ejecuta("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES ('FC', 'A', 5)");
    Ejecuta("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES ('FC', 'B', 0)");

    int limite = -1, usadas = -1;
    // The 2 is the number of lines about to be added: 18 + 2 reaches the limit of 20 and still
    // fits, while 3 more would make 21 and be refused.
    EXPECT_TRUE(cmn.ValidaCantidadLineasCpte("FC", "A", nullptr, &art, nullptr, limite, usadas, 2, false));
    EXPECT_EQ(limite, 20);
    EXPECT_EQ(usadas, 18);
    EXPECT_FALSE(cmn.ValidaCantidadLineasCpte("FC", "A", nullptr, &art, nullptr, limite, usadas, 3, false));
    EXPECT_EQ(usadas, 18);

    // The limit read before is used as passed.
    limite = 10;
    // With the last argument true the limit is not looked up: XX has no row, which would mean no
    // limit, yet 18 lines are refused against the 10 passed in.
    EXPECT_FALSE(cmn.ValidaCantidadLineasCpte("XX", "A", nullptr, &art, nullptr, limite, usadas, 0, true));

    // No limit: zero, or no row; CantLineasUsadas untouched.
    for (const char* letra : {"B", "C"}) {
        usadas = -1;
        EXPECT_TRUE(cmn.ValidaCantidadLineasCpte("FC", letra, nullptr, &art, nullptr, limite, usadas, 50, false));
        EXPECT_EQ(limite, 0);
        EXPECT_EQ(usadas, -1);
    }
    // A letter that would close the quote is only a value.
    EXPECT_TRUE(cmn.ValidaCantidadLineasCpte("FC", "A' OR '1'='1", nullptr, &art, nullptr, limite, usadas, 50, false));
    EXPECT_EQ(limite, 0);

    // Electronic vouchers have no sheet to fill. The limit passed in is set to 0 and the 20 stored
    // for this type and letter is not applied.
    cmn.esElectronica = true;
    limite = 7;
    EXPECT_TRUE(cmn.ValidaCantidadLineasCpte("FC", "A", nullptr, &art, nullptr, limite, usadas, 50, false));
    EXPECT_EQ(limite, 0);
}

TEST_P(ClsCmnCptesTest, CountsItemsAndUnits)
{
    ClsCmnCptes cmn;
    Layout("FC");
    Llena(art, {"A", "B", "", "C"});
    art.SetTextMatrix(1, ColArt::Cantidad, "0,5");
    art.SetTextMatrix(2, ColArt::Cantidad, "1,5");
    art.SetTextMatrix(3, ColArt::Cantidad, "9");  // not a line
    // A line without a quantity still counts as an item but adds no units.
    art.SetTextMatrix(4, ColArt::Cantidad, "");
    Llena(srv, {"T1", "T2"});
    long t = -1, a = -1, o = -1, u = -1;
    // The result is the sum of the three kinds, 2 + 3 + 0. A null grid counts as empty and its
    // counter is written as 0.
    EXPECT_EQ(cmn.CuentaItems(&srv, &art, nullptr, t, a, o, u), 5);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(o, 0);
    EXPECT_EQ(u, 2);  // 0.5 rounds to 0, then 1.5 to 2
}

TEST_P(ClsCmnCptesTest, DescriptionLengthSetting)
{
    // Zero, blank and non-numeric values fall back to 100, as a missing key does. Digits at the
    // start are enough: "45x" gives 45.
    const std::pair<const char*, short> casos[] = {{"0", 100}, {" ", 100}, {"abc", 100}, {"60", 60}, {"45x", 45}};
    for (const auto& [valor, largo] : casos) {
        Clave("LenDescripcion", valor);
        // The setting is read on construction, so a fresh object is needed after each change of
        // the key.
        EXPECT_EQ(ClsCmnCptes().gLenDesc, largo) << valor;
    }
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = 'LenDescripcion'");
    EXPECT_EQ(ClsCmnCptes().gLenDesc, 100);
}

TEST_P(ClsCmnCptesTest, PaintingAndStatusDetail)
{
    ClsCmnCptes cmn;
    Layout("FC");
    Llena(art, {"BAR001", "BAR002"});
    art.SetTextMatrix(2, ColArt::Descripcion, " Agua ");
    art.SetTextMatrix(2, ColArt::AuxStockDisponible, "12,5");
    art.MueveA(1, 3);
    // Colours carry red in the low byte, so 0x0000FF is red and 0xFF0000 below is blue. Painting a
    // row puts the cursor on that row and restores its column.
    cmn.PintarFila(2, &art, 0x0000FF);
    EXPECT_EQ(art.Col(), 3);
    EXPECT_EQ(art.Row(), 2);
    EXPECT_EQ(art.CellBackColor(2, 96), QColor(255, 0, 0));
    EXPECT_FALSE(art.CellBackColor(1, 0).isValid());

    art.MueveA(1, 0);
    // With -1 for both ends the whole column is painted, caption row included; here the cursor
    // keeps its row and moves to the painted column.
    cmn.PintarColuma(5, &art, -1, -1, 0xFF0000);
    EXPECT_EQ(art.Row(), 1);
    EXPECT_EQ(art.Col(), 5);
    for (int f = 0; f < art.Rows(); ++f)
        EXPECT_EQ(art.CellBackColor(f, 5), QColor(0, 0, 255));

    // The detail is taken from the grid's current row, so the cursor must stand on BAR002 first.
    art.MueveA(2, 0);
    // Panels are numbered from 1: the description goes to the panel asked for, 4, and the stock to
    // the fifth. The shorter list below has no fifth panel, and its last one stays empty.
    ListaPaneles conStock({"MENSAJE", "x", "y", "DETALLE", "stock"});
    cmn.MuestraDetalleArticulos(&art, &conStock, 4);
    EXPECT_EQ(conStock.Texto(4), "BAR002 - Agua");
    EXPECT_EQ(conStock.Texto(5), "Stock: 12,5");
    ListaPaneles sinStock({"a", "b", "c", "d"});
    cmn.MuestraDetalleArticulos(&art, &sinStock, 2);
    EXPECT_EQ(sinStock.Texto(2), "BAR002 - Agua");
    EXPECT_EQ(sinStock.Texto(4), "");
}

// Each test runs once for every database engine the test support offers.
INSTANTIATE_TEST_SUITE_P(Motores, ClsCmnCptesTest, ::testing::ValuesIn(testsupport::Engines()), voucherstest::NombreMotor);

}  // namespace
