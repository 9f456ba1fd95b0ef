/*
 * Checks a grid in three layers: Grilla, a Qt item model that keeps texts, numbers, styles, fixed
 * rows, the current cell and the selected range; VistaGrilla, the view that shows it; and
 * EditorCelda, the box that opens over the current cell. The current cell and the selection travel
 * both ways between model and view, while an edit reaches the model only when it is confirmed or
 * the current cell moves away. The model's tests need no window; those of the view share a fixture
 * that shows one. The styles and numbers of a cell must follow its row through each change, so
 * several tests trace marked rows step by step.
 */
#include "platform/ui/grilla.h"
#include "platform/ui/vistagrilla.h"

#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform::ui;

TEST(Grilla, StartsAsAFlexGridAndKeepsCellsWhenResized)
{
    Grilla g;
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    // With one fixed row and one fixed column, (1, 1) is the first data cell, and the current cell
    // starts there.
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);

    g.SetCols(4);
    g.SetTextMatrix(0, 3, "Cotizacion");
    g.SetTextMatrix(1, 2, "ART01");
    g.SetRows(5);
    g.SetTextMatrix(4, 3, "x");
    EXPECT_EQ(g.TextMatrix(0, 3), "Cotizacion");
    EXPECT_EQ(g.TextMatrix(1, 2), "ART01");
    // TextArray counts cells row by row: row 4 of a grid 4 columns wide, column 3, is cell 19.
    EXPECT_EQ(g.TextArray(4 * 4 + 3), "x");
    g.SetRows(2);
    g.SetRows(5);
    EXPECT_EQ(g.TextMatrix(4, 3), "") << "rows cut off come back empty";
    EXPECT_EQ(g.TextMatrix(1, 2), "ART01");
}

TEST(Grilla, CellsOutOfRangeReadEmptyAndIgnoreWrites)
{
    Grilla g(3, 3);
    // Rows run from 0 to 2 here, so 3 is the first one out of range; the write is dropped and does
    // not make the grid grow.
    g.SetTextMatrix(3, 0, "no");
    g.SetTextMatrix(0, -1, "no");
    g.SetCellBackColor(9, 9, Qt::red);
    EXPECT_EQ(g.TextMatrix(3, 0), "");
    EXPECT_EQ(g.TextMatrix(-1, 0), "");
    // An invalid QColor is how the grid says that a cell has no colour of its own.
    EXPECT_FALSE(g.CellBackColor(9, 9).isValid());
    EXPECT_EQ(g.Rows(), 3);
    g.SetRow(7);  // ignored
    EXPECT_EQ(g.Row(), 1);
}

TEST(Grilla, RowZeroIsDataWithoutFixedRows)
{
    Grilla g(3, 2);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetTextMatrix(0, 0, "101");
    EXPECT_TRUE(g.flags(g.index(0, 0)) & Qt::ItemIsSelectable);
    EXPECT_FALSE(g.headerData(0, Qt::Horizontal).isValid());
    // The same text changes role with the fixed rows: "101" was a selectable cell and is now the
    // column's header, with no second write.
    g.SetFixedRows(1);
    EXPECT_FALSE(g.flags(g.index(0, 0)) & Qt::ItemIsSelectable);
    EXPECT_EQ(g.headerData(0, Qt::Horizontal).toString(), "101");
}

TEST(Grilla, AddItemAndRemoveItemKeepTheFixedRowsAndTheLastDataRow)
{
    Grilla g(2, 3);
    g.SetTextMatrix(0, 0, "Cpte");
    g.AddItem("FC\t0001\tA");
    // Inserted at row 1, it pushes the blank first row to 2 and FC to 3. The item has two fields
    // for three columns, so the last cell stays empty.
    g.AddItem("NC\t0002", 1);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.FilaTextos(1), (QStringList{"NC", "0002", ""}));
    EXPECT_EQ(g.FilaTextos(3), (QStringList{"FC", "0001", "A"}));
    // The search ignores case and outer blanks, starts at row 1 and gives the row found, or -1.
    EXPECT_EQ(g.BuscaFila(0, " fc ", 1), 3);
    EXPECT_EQ(g.BuscaFila(0, "TK"), -1);

    EXPECT_FALSE(g.RemoveItem(0)) << "fixed row";
    EXPECT_FALSE(g.RemoveItem(4));
    // The first removal takes NC and the second the blank row that moved up into its place, which
    // leaves FC as the only data row.
    EXPECT_TRUE(g.RemoveItem(1));
    EXPECT_TRUE(g.RemoveItem(1));
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_FALSE(g.RemoveItem(1)) << "last non-fixed row stays";
    EXPECT_EQ(g.TextMatrix(1, 0), "FC");
    EXPECT_EQ(g.TextMatrix(0, 0), "Cpte");
}

TEST(Grilla, ClearDropsTextsAndColoursButKeepsLayout)
{
    Grilla g(3, 3);
    // A width of 0 is what hides a column, so ColHidden must still hold after Clear.
    g.SetColWidth(2, 0);
    g.SetColAlignment(1, flexAlignRightCenter);
    g.SetTextMatrix(1, 1, "x");
    // Blue is in the high byte and red in the low one: 0x00FFFF00 has blue 255, green 255 and red
    // 0, which is cyan. ColorAVB goes the other way.
    g.SetCellBackColor(1, 1, ColorVB(0x00FFFF00));
    EXPECT_EQ(g.CellBackColor(1, 1), QColor(0, 255, 255)) << "the suite's colours are BGR";
    EXPECT_EQ(ColorAVB(QColor(0, 255, 255)), 0x00FFFF00);
    g.Clear();
    EXPECT_EQ(g.TextMatrix(1, 1), "");
    EXPECT_FALSE(g.CellBackColor(1, 1).isValid());
    EXPECT_TRUE(g.ColHidden(2));
    EXPECT_EQ(g.ColAlignment(1), flexAlignRightCenter);
    EXPECT_EQ(g.Rows(), 3);
}

namespace {
// Counts the texts made from numbers. Other tests raise it too, so a test that checks it must set
// it to 0 first.
int textosHechos = 0;
QString TextoDePrueba(const ValorCelda& v)
{
    ++textosHechos;
    return QString::number(v.entero);
}
}  // namespace

// A number kept in a cell gets its text only when the text is read, once.
TEST(Grilla, ANumberGetsItsTextWhenTheTextIsRead)
{
    Grilla g(3, 3);
    ValorCelda v;
    v.texto = &TextoDePrueba;
    v.entero = 42;
    textosHechos = 0;
    g.SetValorCelda(1, 1, v);
    ASSERT_TRUE(g.ValorEn(1, 1));
    EXPECT_EQ(g.ValorEn(1, 1)->entero, 42);
    // Neither storing the number nor reading it back makes a text. The first TextMatrix does, and
    // data() then reuses it, so the count stops at 1.
    EXPECT_EQ(textosHechos, 0);
    EXPECT_EQ(g.TextMatrix(1, 1), "42");
    EXPECT_EQ(g.data(g.index(1, 1)).toString(), "42");
    EXPECT_EQ(textosHechos, 1);
    // Writing a text replaces the number: the cell no longer has a value to read.
    g.SetTextMatrix(1, 1, "x");
    EXPECT_FALSE(g.ValorEn(1, 1));
    EXPECT_EQ(g.TextMatrix(1, 1), "x");
    g.SetValorCelda(1, 2, v);
    g.Clear();
    EXPECT_FALSE(g.ValorEn(1, 2));
    EXPECT_EQ(g.TextMatrix(1, 2), "");
}

// Every cell of a row, its text or number, colours and bold, stays with its
// row as rows are added, inserted, removed, sorted and cut off, and as
// columns come and go, on a grid that grows well past its first size.
TEST(Grilla, ARowKeepsItsCellsNumbersAndColoursAsTheGridChanges)
{
    Grilla g(2, 3);
    g.SetFixedCols(0);
    ValorCelda v;
    v.texto = &TextoDePrueba;
    auto fila = [&](int r) { return g.TextMatrix(r, 0) + "|" + g.TextMatrix(r, 1) + "|" + g.TextMatrix(r, 2); };
    g.SetRows(301);
    // Row r holds "L" and r, then the number r * 10; each seventh row has blue letters in column
    // 2, the last of them being 294 = 42 * 7.
    for (int r = 1; r <= 300; ++r) {
        g.SetTextMatrix(r, 0, QString("L%1").arg(r));
        v.entero = r * 10;
        g.SetValorCelda(r, 1, v);
        if (r % 7 == 0)
            g.SetCellForeColor(r, 2, Qt::blue);
    }
    // Row 5 is the marked row of this test: its red and bold must be found at row 6 after the
    // insertion, at 5 after the removal and at 4 after the sort.
    g.SetCellBackColor(5, 1, Qt::red);
    g.SetCellFontBold(5, 2, true);
    EXPECT_EQ(fila(300), "L300|3000|");
    EXPECT_EQ(g.CellForeColor(294, 2), QColor(Qt::blue));
    EXPECT_FALSE(g.CellForeColor(295, 2).isValid());

    g.AddItem("N\t1\tz", 3);  // rows from 3 on move down one
    EXPECT_EQ(fila(3), "N|1|z");
    EXPECT_EQ(fila(6), "L5|50|");
    EXPECT_EQ(g.CellBackColor(6, 1), QColor(Qt::red));
    EXPECT_TRUE(g.CellFontBold(6, 2));
    EXPECT_FALSE(g.CellBackColor(5, 1).isValid());
    // The last row moved from 300 to 301 and still holds a number, not just its text.
    ASSERT_TRUE(g.ValorEn(301, 1));
    EXPECT_EQ(g.ValorEn(301, 1)->entero, 3000);
    EXPECT_EQ(g.CellForeColor(295, 2), QColor(Qt::blue)) << "row 294 moved down";

    // Taking out L1 moves the rows below up by one, so N goes from 3 to 2 and L5 returns to row 5.
    EXPECT_TRUE(g.RemoveItem(1));
    EXPECT_EQ(fila(2), "N|1|z");
    EXPECT_EQ(fila(5), "L5|50|");
    EXPECT_TRUE(g.CellFontBold(5, 2));
    EXPECT_EQ(g.Rows(), 301);
    EXPECT_EQ(fila(300), "L300|3000|");

    // Rows 2 to 6 (N, L3, L4, L5, L6) sorted by column 0 descending.
    g.MueveA(2, 0);
    g.SetRowSel(6);
    // Order 8 compares as texts, descending: N, L6, L5, L4, L3. Rows outside 2 to 6 stay put.
    g.Sort(8);
    EXPECT_EQ(fila(2), "N|1|z");
    EXPECT_EQ(fila(3), "L6|60|");
    EXPECT_EQ(fila(4), "L5|50|");
    EXPECT_EQ(g.CellBackColor(4, 1), QColor(Qt::red));
    EXPECT_TRUE(g.CellFontBold(4, 2));
    EXPECT_FALSE(g.CellFontBold(5, 2));
    EXPECT_EQ(g.ValorEn(6, 1)->entero, 30);

    g.SetRows(4);  // cut off, then grown again: the rows come back empty
    g.SetRows(300);
    EXPECT_EQ(fila(3), "L6|60|");
    EXPECT_EQ(fila(4), "||");
    EXPECT_FALSE(g.ValorEn(6, 1));
    EXPECT_FALSE(g.CellBackColor(4, 1).isValid());
    // Row 294 had blue letters before the cut; a style left behind would show up here on an empty
    // row.
    EXPECT_FALSE(g.CellForeColor(294, 2).isValid());

    // Row 3 gets a mark on each side of the coming cut: the red in column 1 must stay and the bold
    // in column 2 must go.
    g.SetCellBackColor(3, 1, Qt::red);
    g.SetCellFontBold(3, 2, true);
    g.SetCols(2);  // column 2 cut off with its bold, then back empty
    g.SetCols(4);
    EXPECT_EQ(fila(2), "N|1|");
    EXPECT_FALSE(g.CellFontBold(3, 2));
    EXPECT_EQ(g.CellBackColor(3, 1), QColor(Qt::red));
    EXPECT_EQ(fila(3), "L6|60|");
    // The last cell of the grid, now 300 rows by 4 columns, must be writable after all the
    // resizing.
    g.SetTextMatrix(299, 3, "fin");
    EXPECT_EQ(g.TextMatrix(299, 3), "fin");
}

// Cells of one row painted in any order keep their own colours and bold;
// a cell painted again takes the new colour and keeps the rest.
TEST(Grilla, EachCellOfARowKeepsItsOwnStyleWhateverTheOrderItWasPaintedIn)
{
    Grilla g(3, 7);
    const QColor colores[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::gray};
    // The order is neither rising nor falling, so a style must be found by its column and not by
    // when it was painted.
    for (int c : {4, 1, 6, 0, 2})
        g.SetCellBackColor(1, c, colores[c]);
    g.SetCellForeColor(1, 3, Qt::black);
    g.SetCellFontBold(1, 4, true);
    // Column 1 was green; the new background replaces it, and the letter colour set next must not
    // disturb it.
    g.SetCellBackColor(1, 1, Qt::darkRed);
    g.SetCellForeColor(1, 1, Qt::white);
    g.SetCellBackColor(2, 5, Qt::gray);
    // An empty colour means none was set. Column 3 has only a letter colour, and column 5 has
    // nothing in this row although it is painted in the next one.
    const struct {
        int col;
        QColor fondo, letra;
        bool negrita;
    } celdas[] = {
        {0, Qt::red, {}, false},  {1, Qt::darkRed, Qt::white, false}, {2, Qt::blue, {}, false},
        {3, {}, Qt::black, false}, {4, Qt::magenta, {}, true},        {5, {}, {}, false},
        {6, Qt::gray, {}, false},
    };
    for (const auto& c : celdas) {
        EXPECT_EQ(g.CellBackColor(1, c.col), c.fondo) << c.col;
        EXPECT_EQ(g.CellForeColor(1, c.col), c.letra) << c.col;
        EXPECT_EQ(g.CellFontBold(1, c.col), c.negrita) << c.col;
    }
    EXPECT_EQ(g.CellBackColor(2, 5), QColor(Qt::gray)) << "the next row keeps its own";
    EXPECT_FALSE(g.CellBackColor(2, 4).isValid());

    g.SetCols(4);  // the columns from 4 on go with their styles
    g.SetCols(7);
    EXPECT_EQ(g.CellBackColor(1, 2), QColor(Qt::blue));
    EXPECT_EQ(g.CellForeColor(1, 3), QColor(Qt::black));
    EXPECT_FALSE(g.CellBackColor(1, 4).isValid());
    EXPECT_FALSE(g.CellFontBold(1, 4));
    EXPECT_FALSE(g.CellBackColor(1, 6).isValid());
    EXPECT_FALSE(g.CellBackColor(2, 5).isValid());
}

// A change of a cell reaches whoever listens, also one that starts
// listening after cells were written with nobody listening.
TEST(Grilla, ACellChangeReachesAListenerThatCameLater)
{
    Grilla g(3, 3);
    g.SetTextMatrix(1, 1, "a");  // nobody listens
    int cambios = 0;
    auto c = QObject::connect(&g, &QAbstractItemModel::dataChanged, [&] { ++cambios; });
    g.SetTextMatrix(1, 1, "b");
    EXPECT_EQ(cambios, 1);
    QObject::disconnect(c);
    g.SetTextMatrix(1, 1, "c");
    int otros = 0;
    QObject::connect(&g, &QAbstractItemModel::dataChanged, [&] { ++otros; });
    // A colour is a change of the cell too. The count of 1 also shows that "c", written while
    // nobody listened, is not reported late.
    g.SetCellBackColor(1, 2, Qt::red);
    EXPECT_EQ(otros, 1);
    EXPECT_EQ(cambios, 1);
}

TEST(Grilla, MovingTheCurrentCellSignalsLeaveThenEnter)
{
    Grilla g(4, 4);
    QStringList orden;
    QObject::connect(&g, &Grilla::saliendoCelda, [&](int r, int c) { orden << QString("sale %1,%2").arg(r).arg(c); });
    QObject::connect(&g, &Grilla::entrandoCelda, [&](int r, int c) { orden << QString("entra %1,%2").arg(r).arg(c); });
    // Row and column change in one step, so there is a single pair of signals, the cell left
    // first; moving by row and then by column would pass through (2, 1).
    g.MueveA(2, 3);
    g.SetRow(2);  // no move, no signal
    EXPECT_EQ(orden, (QStringList{"sale 1,1", "entra 2,3"}));
    // Moving the current cell also brings the selected range to it.
    EXPECT_EQ(g.RowSel(), 2);
}

class VistaGrillaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.SetCols(4);
        g.SetFixedCols(0);
        for (int c = 0; c < 4; ++c)
            g.SetTextMatrix(0, c, QString("C%1").arg(c));
        g.SetTextMatrix(1, 0, "viejo");
        // Both widths are set before the view exists, so the view has to take over the layout it
        // finds.
        g.SetColWidth(3, 0);
        g.SetColWidth(1, 1440);
        vista = new VistaGrilla(&g);
        editor = new EditorCelda(vista);
        vista->resize(400, 200);
        vista->show();
        vista->activateWindow();
        vista->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vista));
    }
    // The view is deleted here, while the grid it shows, a member of the fixture, still exists.
    void TearDown() override { delete vista; }
    Grilla g{3, 4};
    VistaGrilla* vista = nullptr;
    EditorCelda* editor = nullptr;
};

TEST_F(VistaGrillaTest, ShowsTheLayoutOfTheGrid)
{
    EXPECT_TRUE(vista->isColumnHidden(3));
    EXPECT_FALSE(vista->isColumnHidden(2));
    EXPECT_TRUE(vista->isRowHidden(0)) << "fixed row 0 is the header";
    // Widths in the grid are in twips, 1440 to the inch, and the pixels depend on the view's
    // resolution: 96 of them at 96 dpi.
    EXPECT_EQ(vista->columnWidth(1), VistaGrilla::TwipsAPixeles(1440, vista));
    // A later change of width must reach the view as well, and a width above 0 shows the hidden
    // column again.
    g.SetColWidth(3, 720);
    EXPECT_FALSE(vista->isColumnHidden(3));
    g.MueveA(2, 2);
    EXPECT_EQ(vista->currentIndex(), g.index(2, 2));
    // The other direction: moving in the view moves the grid's current cell.
    vista->setCurrentIndex(g.index(1, 1));
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
}

TEST_F(VistaGrillaTest, TypedCharacterReplacesTheCellAndEnterCommitsWhenTheWindowConfirms)
{
    g.MueveA(1, 0);
    // This handler plays the window's part: the editor reports the key, and Confirma writes the
    // text and closes the editor.
    QObject::connect(editor, &EditorCelda::teclaAbajo, [&](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return)
            editor->Confirma();
    });
    int abiertoEn = -1;
    QObject::connect(editor, &EditorCelda::abierto, [&](int, int col) { abiertoEn = col; });
    // Typed on the view, not on the editor: the character opens the editor and takes the place of
    // "viejo".
    QTest::keyClicks(vista, "n");
    ASSERT_TRUE(editor->Abierto());
    EXPECT_EQ(abiertoEn, 0);
    EXPECT_EQ(editor->text(), "n");
    EXPECT_EQ(editor->geometry(), vista->RectCelda(1, 0));
    QTest::keyClicks(editor, "uevo");
    EXPECT_EQ(g.TextMatrix(1, 0), "viejo") << "nothing written while editing";
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->Abierto());
    EXPECT_EQ(g.TextMatrix(1, 0), "nuevo");
}

TEST_F(VistaGrillaTest, EnterOnTheGridKeepsTheTextAndEscDropsTheEdit)
{
    g.MueveA(1, 0);
    QTest::keyClick(vista, Qt::Key_Return);
    ASSERT_TRUE(editor->Abierto());
    EXPECT_EQ(editor->text(), "viejo");
    // The cursor is after the last of the five letters, so what is typed next is appended.
    EXPECT_EQ(editor->cursorPosition(), 5);
    QTest::keyClicks(editor, "XX");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->Abierto());
    EXPECT_EQ(g.TextMatrix(1, 0), "viejo");
}

TEST_F(VistaGrillaTest, MovingTheCurrentCellCommitsIntoTheCellLeftAndFilterCanRefuse)
{
    // The filter gets the key by reference, so it can change it as well as refuse it by returning
    // false.
    editor->setFiltro([](int, int col, int& k) {
        if (k == 'a')
            k = 'A';
        return col != 2;
    });
    g.MueveA(1, 1);
    QTest::keyClicks(vista, "a");
    ASSERT_TRUE(editor->Abierto());
    EXPECT_EQ(editor->text(), "A");
    g.MueveA(2, 2);
    EXPECT_FALSE(editor->Abierto());
    // The text goes to (1, 1), where the edit began, although (2, 2) is already the current cell.
    EXPECT_EQ(g.TextMatrix(1, 1), "A");
    QTest::keyClicks(vista, "z");
    EXPECT_FALSE(editor->Abierto()) << "column 2 refused by the filter";
}

TEST(Grilla, SortOrdersTheSelectedRowsByTheCurrentColumn)
{
    Grilla g(6, 2);
    g.SetFixedCols(0);
    const QStringList textos{"b", "10", "A", "9", "a"};
    for (int r = 1; r <= 5; ++r) {
        g.SetTextMatrix(r, 0, textos[r - 1]);
        // Column 1 keeps each row's first position, which shows later that whole rows moved and
        // not only the sorted column.
        g.SetTextMatrix(r, 1, QString::number(r));
    }
    g.SetCellBackColor(3, 0, Qt::red);  // travels with its row
    auto columna = [&g] { QStringList c; for (int r = 1; r < g.Rows(); ++r) c << g.TextMatrix(r, 0); return c; };

    g.MueveA(1, 0);
    // The range goes from the current row to RowSel, and the current column is the sort key.
    // MueveA shrinks the range to one cell, so RowSel has to be set after it.
    g.SetRowSel(5);
    // By character code, digits come before capitals and capitals before small letters, and "10"
    // before "9" because '1' is below '9'. The red "A" was in row 3 and ends there again.
    g.Sort(7);  // texts with case, ascending
    EXPECT_EQ(columna(), (QStringList{"10", "9", "A", "a", "b"}));
    EXPECT_EQ(g.CellBackColor(3, 0), QColor(Qt::red));
    EXPECT_EQ(g.TextMatrix(3, 1), "3");
    g.MueveA(1, 0);
    g.SetRowSel(5);
    // A pair in which either one is not a number is compared as text, so the letters come above
    // the digits here.
    g.Sort(4);  // numbers descending where both are numbers
    EXPECT_EQ(columna(), (QStringList{"b", "a", "A", "10", "9"})) << "10 above 9 as numbers";
}

TEST_F(VistaGrillaTest, SelectionAndCaptionClickFollowTheFlexGrid)
{
    g.SetRows(5);
    g.MueveA(1, 0);
    g.SetRowSel(3);
    g.SetColSel(2);
    // The range is the rectangle from the current cell (1, 0) to (3, 2), so (2, 1) is inside and
    // row 4 is not.
    EXPECT_TRUE(vista->selectionModel()->isSelected(g.index(3, 2)));
    EXPECT_TRUE(vista->selectionModel()->isSelected(g.index(2, 1)));
    EXPECT_FALSE(vista->selectionModel()->isSelected(g.index(4, 0)));

    // The operator drags a selection upwards from (4, 2) to (2, 1).
    vista->setCurrentIndex(g.index(4, 2));
    // The current cell stays at (4, 2), where the drag began; RowSel and ColSel take the opposite
    // corner, (2, 1).
    vista->selectionModel()->select(QItemSelection(g.index(2, 1), g.index(4, 2)), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(g.Row(), 4);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.RowSel(), 2);
    EXPECT_EQ(g.ColSel(), 1);

    QStringList clics;
    QObject::connect(vista, &VistaGrilla::clic, [&](int r, int c) { clics << QString("%1,%2").arg(r).arg(c); });
    auto* cabecera = vista->horizontalHeader();
    // Section positions are in the header's viewport coordinates, so the click goes to that
    // viewport, 5 pixels inside column 1.
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, QPoint(cabecera->sectionViewportPosition(1) + 5, 5));
    // A click on a caption is reported with the first data row, 1, and selects the column down to
    // the last row, 4.
    EXPECT_EQ(clics, QStringList{"1,1"});
    EXPECT_EQ(g.RowSel(), 4);
    EXPECT_EQ(g.ColSel(), 1);
}
