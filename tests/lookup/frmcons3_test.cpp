// The lookup window driven through the driver, headless: typing, F5,
// sorting, check boxes, accept and cancel.
#include "cons3_fixture.h"

#include "lookup/clscons3.h"
#include "lookup/defqconsulta.h"
#include "lookup/frmcons3.h"
#include "lookup/frmcons3lista.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace {

using namespace cons3test;
using lookup::Lib_FrmCons3;
using platform::ui::vbOK;
using platform::ui::vbYes;

// Runs each test against every engine in the list at the end. A test first queues what the
// operator will do with EnVentana and then starts the look-up with Busca; the queued action runs
// inside that call. Variables captured by reference must therefore live until Busca returns, and
// hold their results only afterwards.
class VentanaCons3 : public Cons3Fixture {
protected:
    void SetUp() override
    {
        Cons3Fixture::SetUp();
        // The mask gives the columns and their order, so box and column 0 are the name and 1 is
        // the key. V_TA_RUBROS gets a single column, which a later test needs to have the look-up
        // refused.
        Mascara("V_TA_VENDEDORES", QStringLiteral("|NOMBRE|IDVENDEDOR|"));
        Mascara("V_MA_ARTICULOS", QStringLiteral("|DESCRIPCION|IDARTICULO|"));
        Mascara("V_TA_RUBROS", QStringLiteral("|IDRUBRO|"));
    }
    // Scripts the next window: shows it and hands it to `accion`.
    void EnVentana(std::function<void(Lib_FrmCons3*)> accion)
    {
        op.Ventana(
            [accion](QObject* o) {
                auto* w = static_cast<Lib_FrmCons3*>(o);
                w->show();
                w->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(w));
                accion(w);
                // The result is whatever the action left by accepting, cancelling or closing, and
                // it goes back to the driver as the outcome of the window.
                return w->result();
            },
            QStringLiteral("Lib_FrmCons3"));
    }
    void Busca(const QString& tabla)
    {
        QString busqueda, where;
        // The null second argument means no list of columns to return is handed over; a test that
        // wants several columns calls ConsultaSearch itself.
        lookup::gCons3().ConsultaSearch(tabla, nullptr, QString(), busqueda, where);
    }
    static QStringList Columna(Lib_FrmCons3* w, int c)
    {
        QStringList r;
        // CantidadFilas is used and not rowCount, which covers just the pages fetched so far in a
        // long list. Cells are trimmed because keys are stored padded, for example "   3  ".
        for (int i = 0; i < w->Modelo()->CantidadFilas(); ++i)
            r << w->Modelo()->Celda(i, c).trimmed();
        return r;
    }
    static void ClicTitulo(Lib_FrmCons3* w, int c)
    {
        QHeaderView* h = w->ListView1()->horizontalHeader();
        // The position is asked of the header in viewport terms, so the click lands on the right
        // title even when the list is scrolled sideways.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 4, h->height() / 2));
    }
};

TEST_P(VentanaCons3, EscribeFiltraYAcepta)
{
    // The doubled quote is SQL's way to store a single one. The name sorts between Lucia and
    // Martin, so it takes row 1 and pushes Martin Suarez to row 2.
    Ejecuta(QStringLiteral("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   4', 'Mariana O''Brien')"));
    QString sqlFinal;
    EnVentana([&](Lib_FrmCons3* w) {
        EXPECT_EQ(Columna(w, 0), (QStringList{"Lucia Fernandez", "Mariana O'Brien", "Martin Suarez", "Recepcion"}));
        EXPECT_EQ(w->CantidadCajas(), 2);
        // Typing moves the selection to the first row that begins with the text, whatever its
        // case. "mart" reaches Martin Suarez in row 2, and after two backspaces "ma" fits Mariana
        // first, in row 1.
        QTest::keyClicks(w->CmbSearch(0), QStringLiteral("mart"));
        EXPECT_EQ(w->FilaSeleccionada(), 2);
        QTest::keyClick(w->CmbSearch(0), Qt::Key_Backspace);
        QTest::keyClick(w->CmbSearch(0), Qt::Key_Backspace);
        EXPECT_EQ(w->FilaSeleccionada(), 1);  // "ma"
        // A quote typed before F5 narrows to the rows that hold it.
        w->CmbSearch(0)->setText(QStringLiteral("o'b"));
        // F5 turns the typed text into a condition of the statement, runs it again and empties the
        // box.
        QTest::keyClick(w->CmbSearch(0), Qt::Key_F5);
        EXPECT_EQ(w->CmbSearch(0)->text(), "");
        EXPECT_EQ(Columna(w, 0), QStringList{"Mariana O'Brien"});
        sqlFinal = w->SQL;
        w->SeleccionaFila(0);
        QTest::keyClick(w->ListView1(), Qt::Key_Return);
    });
    // The field to return has to be set before the search and serves one look-up: it is empty
    // again afterwards, so each search that wants a value sets it anew.
    lookup::gCons3().CampoDevuelto = QStringLiteral("IDVENDEDOR");
    Busca(QStringLiteral("V_TA_VENDEDORES"));
    // The quote must be doubled inside the literal; a single one would end the literal after the
    // "o" and break the statement.
    EXPECT_TRUE(sqlFinal.contains(QLatin1String("NOMBRE like '%o''b%'"), Qt::CaseInsensitive)) << sqlFinal.toStdString();
    const auto& c = lookup::gCons3();
    EXPECT_EQ(c.ValorDevuelto, "   4  ");  // the key in its stored width
    ASSERT_TRUE(c.Valores);
    // With one row chosen and no columns asked for, the list exists but is empty. A null list
    // means something else: a cancelled look-up.
    EXPECT_TRUE(c.Valores->isEmpty());
    EXPECT_EQ(c.CampoDevuelto, "");
    EXPECT_FALSE(c.Checks);
}

TEST_P(VentanaCons3, ComodinesEscritosSeBuscanTalCual)
{
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'UsaConsultaLike'"));
    Ejecuta(QStringLiteral("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   5', 'Lu_100%')"));
    EnVentana([&](Lib_FrmCons3* w) {
        // As a LIKE wildcard, "_" would also fit the "c" of "Lucia Fernandez". Getting one row
        // shows that it was searched as a plain character.
        w->CmbSearch(0)->setText(QStringLiteral("lu_"));
        QTest::keyClick(w->CmbSearch(0), Qt::Key_F5);
        EXPECT_EQ(Columna(w, 0), QStringList{"Lu_100%"});
        // Drops the narrowing and runs the look-up's own statement again: the three usual rows
        // plus the inserted one make 4.
        w->NuevaBusqueda();
        EXPECT_EQ(w->Modelo()->CantidadFilas(), 4);
        w->CmbSearch(0)->setText(QStringLiteral("l*%"));  // "*" is the wildcard, "%" is a letter
        QTest::keyClick(w->CmbSearch(0), Qt::Key_F5);
        // "*" spans "u_100" and "%" must then be found as itself. If "%" were also a wildcard,
        // Lucia Fernandez would appear too.
        EXPECT_EQ(Columna(w, 0), QStringList{"Lu_100%"});
        w->Cancelar();
    });
    Busca(QStringLiteral("V_TA_VENDEDORES"));
    EXPECT_EQ(lookup::gCons3().ValorDevuelto, "");
}

// A second search cannot reach past the first one's literal, even when the
// first holds "order by": every row but the searched ones stays out.
TEST_P(VentanaCons3, LaSegundaBusquedaNoSaleDeLasComillas)
{
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'UsaConsultaLike'"));
    Ejecuta(QStringLiteral("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   6', 'zz order by x')"));
    EnVentana([&](Lib_FrmCons3* w) {
        // The words end up inside a literal of the WHERE clause, so code that looks for the
        // statement's real ORDER BY to add the next condition must not stop at them.
        w->CmbSearch(0)->setText(QStringLiteral("zz order by"));
        QTest::keyClick(w->CmbSearch(0), Qt::Key_F5);
        EXPECT_EQ(Columna(w, 0), QStringList{"zz order by x"});
        w->CmbSearch(0)->setText(QStringLiteral(" OR 1=1 --"));
        QTest::keyClick(w->CmbSearch(0), Qt::Key_F5);
        // Both conditions apply together and no name holds the second text, so the list is empty.
        // Had the text left its literal, "OR 1=1" would have brought back other rows.
        EXPECT_EQ(w->Modelo()->CantidadFilas(), 0) << w->SQL.toStdString();
        w->NuevaBusqueda();
        EXPECT_EQ(w->Modelo()->CantidadFilas(), 4);
        w->Cancelar();
    });
    Busca(QStringLiteral("V_TA_VENDEDORES"));
}

TEST_P(VentanaCons3, TeclasDeLaListaVanALaCajaDeBusqueda)
{
    EnVentana([&](Lib_FrmCons3* w) {
        // The box that last had the focus stays the current one when the focus goes to the list,
        // and it receives the keys typed there.
        w->CmbSearch(1)->setFocus();
        EXPECT_EQ(w->IndiceBusqueda(), 1);
        w->ListView1()->setFocus();
        // A digit from the keypad carries a modifier, and it must still count as typed text.
        QTest::keyClick(w->ListView1(), Qt::Key_3, Qt::KeypadModifier);
        EXPECT_EQ(w->CmbSearch(1)->text(), "3");
        EXPECT_EQ(w->Modelo()->Celda(w->FilaSeleccionada(), 1).trimmed(), "3");
        w->ListView1()->setFocus();
        QTest::keyClick(w->ListView1(), Qt::Key_F2);          // no text: nothing typed
        QTest::keyClick(w->ListView1(), Qt::Key_Backspace);
        EXPECT_EQ(w->CmbSearch(1)->text(), "");
        // Escape cancels, and a cancelled look-up leaves Valores null, as the check below shows.
        // Closing the window leaves an empty list instead.
        QTest::keyClick(w->CmbSearch(1), Qt::Key_Escape);
    });
    Busca(QStringLiteral("V_TA_VENDEDORES"));
    EXPECT_EQ(lookup::gCons3().ValorDevuelto, "");
    EXPECT_FALSE(lookup::gCons3().Valores);
}

TEST_P(VentanaCons3, OrdenPorColumnaYCajasQueSiguenALasColumnas)
{
    EnVentana([&](Lib_FrmCons3* w) {
        // The first click on a title sorts descending and the second ascending. A click on another
        // title starts again with descending.
        ClicTitulo(w, 1);
        EXPECT_EQ(Columna(w, 1), (QStringList{"3", "2", "1"}));  // first click: descending
        ClicTitulo(w, 1);
        EXPECT_EQ(Columna(w, 1), (QStringList{"1", "2", "3"}));
        ClicTitulo(w, 0);
        EXPECT_EQ(Columna(w, 0), (QStringList{"Recepcion", "Martin Suarez", "Lucia Fernandez"}));
        // The sort stays across F5.
        w->CmbSearch(0)->setText(QStringLiteral("ez"));
        // "ez" fits Suarez and Fernandez and leaves Recepcion out. The narrowed rows still come in
        // descending order of name.
        QTest::keyClick(w->CmbSearch(0), Qt::Key_F5);
        EXPECT_EQ(Columna(w, 0), (QStringList{"Martin Suarez", "Lucia Fernandez"}));

        QTableView* v = w->ListView1();
        QHeaderView* h = v->horizontalHeader();
        auto x = [&](int i) { return w->CmbSearch(i)->geometry().x(); };
        const int antes = x(1);
        h->resizeSection(0, h->sectionSize(0) + 60);
        // Box 1 stands over column 1, so making column 0 wider by 60 pixels moves it 60 to the
        // right. Each box keeps 3 pixels less than its column.
        EXPECT_EQ(x(1), antes + 60);
        EXPECT_EQ(w->CmbSearch(0)->width(), h->sectionSize(0) - 3);
        // At 200 pixels the columns no longer fit, which gives the scroll bar a range to move in.
        // Pending events are run so that the layout has settled before the position is read.
        w->resize(200, w->height());
        QApplication::processEvents();
        const int antesScroll = x(1);
        ASSERT_GT(v->horizontalScrollBar()->maximum(), 0);
        v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->maximum());
        EXPECT_LT(x(1), antesScroll);
        // Both boxes moved by the same amount, so the distance between them is still the width of
        // column 0.
        EXPECT_EQ(x(1) - x(0), h->sectionSize(0));
        w->Cancelar();
    });
    Busca(QStringLiteral("V_TA_VENDEDORES"));
}

// One window serves every look-up of its kind: nothing of a look-up (rows,
// captions, narrowing, sort, ticks, typed text, selection, widths, scroll,
// public values) shows in the look-ups after it. Option lists have their own.
TEST_P(VentanaCons3, LaConsultaSiguienteNoVeNadaDeLaAnterior)
{
    auto& c = lookup::gCons3();
    Lib_FrmCons3* primera = nullptr;
    int ancho0 = 0;
    EnVentana([&](Lib_FrmCons3* w) {
        primera = w;
        // Taken before anything is changed, as the width that the last look-up of this test must
        // show again.
        ancho0 = w->ListView1()->columnWidth(0);
        ClicTitulo(w, 0);
        EXPECT_EQ(Columna(w, 0), (QStringList{"Recepcion", "Martin Suarez", "Lucia Fernandez"}));
        w->CmbSearch(0)->setText(QStringLiteral("ez"));
        QTest::keyClick(w->CmbSearch(0), Qt::Key_F5);
        EXPECT_EQ(Columna(w, 0), (QStringList{"Martin Suarez", "Lucia Fernandez"}));
        w->SeleccionaFila(1);
        w->ListView1()->setFocus();
        // Space can tick the row because Checks is set to true below, before the search that runs
        // this action.
        QTest::keyClick(w->ListView1(), Qt::Key_Space);
        EXPECT_TRUE(w->Modelo()->Marcada(1));
        w->ListView1()->horizontalHeader()->resizeSection(0, ancho0 + 300);
        w->ListView1()->horizontalScrollBar()->setValue(w->ListView1()->horizontalScrollBar()->maximum());
        // The height is changed on purpose; the later look-up must open at 335 again.
        w->resize(w->width(), 500);
        QTest::keyClicks(w->CmbSearch(1), QStringLiteral("2"));
        w->Cancelar();
    });
    c.Checks = true;
    c.CampoDevuelto = QStringLiteral("IDVENDEDOR");
    Busca(QStringLiteral("V_TA_VENDEDORES"));
    ASSERT_TRUE(primera);

    // Another table: its own rows and captions only.
    EnVentana([&](Lib_FrmCons3* w) {
        // Comparing addresses proves that the same window object is used again, which is what
        // makes left-over state possible at all.
        EXPECT_EQ(w, primera);
        EXPECT_EQ(w->windowTitle(), "Consulta...");
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label1"))->text(), "CONSULTA");
        EXPECT_EQ(w->Modelo()->columnCount(), 1);
        EXPECT_EQ(w->Modelo()->headerData(0, Qt::Horizontal).toString().toUpper(), "IDRUBRO");
        // This look-up has one column, so the second box must be hidden. isVisibleTo asks about
        // the box itself, whatever the state of the window around it.
        EXPECT_FALSE(w->CmbSearch(1)->isVisibleTo(w));
        EXPECT_EQ(w->FilaSeleccionada(), -1);
        w->NuevaBusqueda();  // this look-up's statement, not the one narrowed before
        EXPECT_EQ(w->Modelo()->columnCount(), 1);
        w->SeleccionaFila(0);
        w->Aceptar();
    });
    c.CampoDevuelto = QStringLiteral("IDRUBRO");
    // A SELECT in place of a table name is run as the statement. V_TA_RUBROS by its name would be
    // refused here, since its mask has one column.
    Busca(QStringLiteral("SELECT IDRUBRO FROM V_TA_RUBROS ORDER BY IDRUBRO"));
    EXPECT_NE(c.ValorDevuelto, "");

    // An option list keeps the caller's order and has no sort arrow.
    EnVentana([&](Lib_FrmCons3* w) {
        // Option lists use another window, so they cannot disturb the rows, widths or statement of
        // the table look-ups.
        EXPECT_NE(w, primera);
        EXPECT_EQ(Columna(w, 0), (QStringList{"Norte", "Sur", "Este"}));
        EXPECT_FALSE(w->ListView1()->horizontalHeader()->isSortIndicatorShown());
        w->Cancelar();
    });
    c.MenuOpciones(QStringLiteral("Zona"), {QStringLiteral("Norte"), QStringLiteral("Sur"), QStringLiteral("Este")});
    EnVentana([&](Lib_FrmCons3* w) {
        EXPECT_EQ(w->windowTitle(), "Turno");
        // The first option list had three rows. Two rows and a new caption show that the option
        // window is cleaned between uses as well.
        EXPECT_EQ(Columna(w, 0), (QStringList{"Manana", "Tarde"}));
        EXPECT_EQ(w->Modelo()->headerData(0, Qt::Horizontal).toString(), "Turno");
        w->SeleccionaFila(1);
        w->Aceptar();
    });
    EXPECT_EQ(c.MenuOpciones(QStringLiteral("Turno"), {QStringLiteral("Manana"), QStringLiteral("Tarde")}), "Tarde");

    EnVentana([&](Lib_FrmCons3* w) {
        EXPECT_EQ(w, primera);
        QTableView* v = w->ListView1();
        // The first look-up was narrowed with F5, which adds a "like" condition; none may remain
        // in the new statement.
        EXPECT_EQ(w->SQL.trimmed().count(QStringLiteral(" like "), Qt::CaseInsensitive), 0) << w->SQL.toStdString();
        EXPECT_EQ(Columna(w, 0), (QStringList{"Lucia Fernandez", "Martin Suarez", "Recepcion"}));
        EXPECT_EQ(w->Modelo()->headerData(0, Qt::Horizontal).toString().toUpper(), "NOMBRE");
        EXPECT_FALSE(v->horizontalHeader()->isSortIndicatorShown());
        EXPECT_FALSE(v->horizontalHeader()->stretchLastSection());
        EXPECT_EQ(w->FilaSeleccionada(), -1);
        // Checks was set for the first look-up alone. Without it the model must give no check
        // state, or the view would still draw the boxes.
        EXPECT_FALSE(v->model()->data(v->model()->index(1, 0), Qt::CheckStateRole).isValid());  // no check boxes
        EXPECT_FALSE(v->model()->flags(v->model()->index(1, 0)) & Qt::ItemIsUserCheckable);
        EXPECT_EQ(w->CmbSearch(0)->text(), "");
        EXPECT_EQ(w->CmbSearch(1)->text(), "");
        EXPECT_TRUE(w->CmdNueva()->isVisible());
        // The first look-up left this column 300 pixels wider, the window 500 high and the list
        // scrolled to its right end. All three must be back at their starting values.
        EXPECT_EQ(v->columnWidth(0), ancho0);
        EXPECT_EQ(w->height(), 335);
        EXPECT_EQ(v->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(v->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(v->isVisible());
        // "Nueva Busqueda" goes back to this look-up's statement.
        w->CmbSearch(0)->setText(QStringLiteral("mar"));
        QTest::keyClick(w->CmbSearch(0), Qt::Key_F5);
        EXPECT_EQ(Columna(w, 0), QStringList{"Martin Suarez"});
        w->NuevaBusqueda();
        EXPECT_EQ(w->Modelo()->CantidadFilas(), 3);
        w->close();  // ended without a choice: the previous look-up's does not come back
    });
    Busca(QStringLiteral("V_TA_VENDEDORES"));
    EXPECT_EQ(c.ValorDevuelto, "");
    // Closing without a choice leaves an empty list and an empty value, not the key or the ticks
    // of an earlier look-up.
    ASSERT_TRUE(c.Valores);
    EXPECT_TRUE(c.Valores->isEmpty());
}

// A look-up opened while another is showing (from a window the first one
// started) gets a window of its own, which goes when it closes; the first
// one's rows and choice are untouched.
TEST_P(VentanaCons3, ConsultaDentroDeOtraConsulta)
{
    Lib_FrmCons3* exterior = nullptr;
    // Becomes null by itself when the window is deleted, which is how the outer action can tell
    // that the inner one is gone.
    QPointer<Lib_FrmCons3> interior;
    EnVentana([&](Lib_FrmCons3* w) {
        exterior = w;
        // Starts a second look-up while the first one is still inside its own call. Scripts are
        // used in the order they were queued, so this search takes the one queued below.
        Busca(QStringLiteral("SELECT IDRUBRO FROM V_TA_RUBROS"));
        EXPECT_FALSE(interior);  // deleted when it closed
        EXPECT_EQ(Columna(w, 0), (QStringList{"Lucia Fernandez", "Martin Suarez", "Recepcion"}));
        w->SeleccionaFila(2);
        w->Aceptar();
    });
    EnVentana([&](Lib_FrmCons3* w) {
        interior = w;
        EXPECT_NE(w, exterior);
        EXPECT_EQ(w->Modelo()->columnCount(), 1);
        w->Cancelar();
    });
    lookup::gCons3().CampoDevuelto = QStringLiteral("IDVENDEDOR");
    Busca(QStringLiteral("V_TA_VENDEDORES"));
    // Row 2 is Recepcion, whose key is 1. The inner look-up was cancelled and had its own results,
    // yet the outer one still returns the field it was asked for.
    EXPECT_EQ(lookup::gCons3().ValorDevuelto, "   1  ");

    // The kept window serves the next look-up.
    EnVentana([&](Lib_FrmCons3* w) {
        EXPECT_EQ(w, exterior);
        w->Cancelar();
    });
    Busca(QStringLiteral("V_TA_VENDEDORES"));
}

TEST_P(VentanaCons3, ChecksMarcasYCantidades)
{
    auto& c = lookup::gCons3();
    EnVentana([&](Lib_FrmCons3* w) {
        auto* m = w->Modelo();
        for (int i = 0; i < m->CantidadFilas(); ++i)
            EXPECT_FALSE(m->Marcada(i));  // ValoresDefault would mark the first two
        w->SeleccionaFila(2);
        w->ListView1()->setFocus();
        QTest::keyClick(w->ListView1(), Qt::Key_Space);
        EXPECT_TRUE(m->Marcada(2));
        EXPECT_EQ(w->CmbSearch(0)->text(), "");  // space ticks and types nothing
        // The button inverts each row's tick instead of setting them all: row 2 was ticked and is
        // cleared, while row 0 becomes ticked.
        QTest::mouseClick(w->CmdTodos(), Qt::LeftButton);
        EXPECT_TRUE(m->Marcada(0));
        EXPECT_FALSE(m->Marcada(2));
        QTest::mouseClick(w->CmdAceptar(), Qt::LeftButton);
    });
    c.Checks = true;
    c.CampoDevuelto = QStringLiteral("IDVENDEDOR");
    QString busqueda, where;
    c.ConsultaSearch(QStringLiteral("V_TA_VENDEDORES"), nullptr, QString(), busqueda, where, QString(), false,
                     QStringLiteral("|   1|   2|"));
    ASSERT_TRUE(c.Valores);
    // Rows 0 and 1 are the ticked ones, and their keys are 2 and 3. With check boxes the choice
    // comes in Valores and ValorDevuelto stays empty.
    EXPECT_EQ(*c.Valores, (QStringList{"   2  ", "   3  "}));  // Lucia, Martin in list order
    EXPECT_EQ(c.ValorDevuelto, "");
    EXPECT_FALSE(c.Checks);

    // Quantities: a column titled **Cantidad** in the caller's statement.
    EnVentana([&](Lib_FrmCons3* w) {
        auto* m = w->Modelo();
        QTableView* v = w->ListView1();
        w->SeleccionaFila(0);
        v->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(v, Qt::Key_Insert);
        // Each Insert adds one and ticks the row. The cell is text and its decimals depend on how
        // it was reached: "3.0" after counting up, "0.00" back at zero, "2.50" when typed, so
        // these comparisons are exact.
        EXPECT_EQ(m->Celda(0, 2), "3.0");
        EXPECT_TRUE(m->Marcada(0));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(v, Qt::Key_Delete);
        EXPECT_EQ(m->Celda(0, 2), "0.00");
        // Reaching zero also removes the tick, so a row without quantity is not returned.
        EXPECT_FALSE(m->Marcada(0));
        w->SeleccionaFila(1);
        // With Shift the quantity is asked for in a prompt, and the answer is the "2.5" queued
        // below.
        QTest::keyClick(v, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(m->Celda(1, 2), "2.50");
        EXPECT_TRUE(m->Marcada(1));
        QTest::keyClick(v, Qt::Key_Return);
    });
    op.Escribe(QStringLiteral("2.5"), QStringLiteral("Ingrese la Cantidad del Articulo..."));
    c.Checks = true;
    c.UsaCantidades = true;
    c.CampoDevuelto = QStringLiteral("IDVENDEDOR");
    busqueda.clear();
    where.clear();
    c.ConsultaSearch(QStringLiteral("SELECT NOMBRE, IDVENDEDOR, '0.00' AS [**Cantidad**] FROM V_TA_VENDEDORES ORDER BY NOMBRE"),
                     nullptr, QString(), busqueda, where);
    ASSERT_TRUE(c.Valores && c.Cantidades);
    // Row 0 went back to zero and lost its tick, so only row 1 is returned. Valores and Cantidades
    // run in parallel, one quantity for each key.
    EXPECT_EQ(*c.Valores, QStringList{"   3  "});
    EXPECT_EQ(*c.Cantidades, QStringList{"2.50"});
    EXPECT_TRUE(c.UsaCantidades);
}

TEST_P(VentanaCons3, ColumnasDevueltasYDebeConfigurar)
{
    auto& c = lookup::gCons3();
    EnVentana([&](Lib_FrmCons3* w) {
        w->SeleccionaFila(0);
        w->Aceptar();
    });
    c.CmpsDevueltos = QStringList{QStringLiteral("NOMBRE"), QStringLiteral("idvendedor")};
    c.CampoDevuelto = QStringLiteral("IDVENDEDOR");
    Busca(QStringLiteral("V_TA_VENDEDORES"));  // through nullptr: the names stay with the driver
    c.CmpsDevueltos = QStringList{QStringLiteral("NOMBRE"), QStringLiteral("idvendedor")};
    EnVentana([&](Lib_FrmCons3* w) {
        w->SeleccionaFila(0);
        w->Aceptar();
    });
    QString busqueda, where;
    // Passing the address hands over the names for this search. Values come back in the order of
    // the names, which are matched without regard to case, and the list is emptied at the end.
    c.ConsultaSearch(QStringLiteral("V_TA_VENDEDORES"), &c.CmpsDevueltos, QString(), busqueda, where);
    EXPECT_EQ(c.ValorDevuelto, "   2  ");
    ASSERT_TRUE(c.Valores);
    EXPECT_EQ(*c.Valores, (QStringList{"Lucia Fernandez", "   2  "}));
    EXPECT_TRUE(c.CmpsDevueltos.isEmpty());

    // A definition with one column stops the lookup: no window, and the
    // previous choice does not come back.
    op.Responde(vbOK, QStringLiteral("Debe configurar la consulta para esta tabla"));
    c.CampoDevuelto = QStringLiteral("IDRUBRO");
    // No window is scripted for this search: just the message is answered. All public results must
    // still be reset, or the caller would read the vendor chosen before.
    Busca(QStringLiteral("V_TA_RUBROS"));
    EXPECT_EQ(c.ValorDevuelto, "");
    EXPECT_FALSE(c.Valores);
    EXPECT_EQ(c.CampoDevuelto, "");
}

// The operator reads captions; the caller still reads the chosen row by the
// columns' names.
TEST_P(VentanaCons3, TitulosQueSeLeenYCamposQueSeDevuelven)
{
    auto& c = lookup::gCons3();
    EnVentana([&](Lib_FrmCons3* w) {
        auto* m = w->Modelo();
        EXPECT_EQ(w->windowTitle(), "Elija la habitación");
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label1"))->text(), "ELIJA LA HABITACIÓN");
        QStringList titulos;
        for (int i = 0; i < m->columnCount(); ++i)
            titulos << m->headerData(i, Qt::Horizontal).toString();
        // Titles are for reading only: the column Nombre is shown as "Número". Code that needs a
        // column must look for its field name and not for its title.
        EXPECT_EQ(titulos, (QStringList{"Cód. habitación", "Número", "Tipo", "Capacidad"}));
        // Typing searches the column the box stands over, by its name.
        QTest::keyClicks(w->CmbSearch(1), QStringLiteral("105"));
        // The index counts from 1 here: Nombre is the second column, which the model numbers 1,
        // and the answer is 2.
        EXPECT_EQ(w->IndiceColumna(QStringLiteral("nombre")), 2);
        w->Aceptar();
    });
    c.CampoDevuelto = QStringLiteral("IdHabitacion");
    c.CmpsDevueltos = QStringList{QStringLiteral("Nombre"), QStringLiteral("idtipo")};
    QString busqueda, where;
    c.ConsultaSearch(QStringLiteral("SELECT IdHabitacion, Nombre, idtipo, Capacidad FROM H_MA_HABITACIONES ORDER BY Nombre"),
                     &c.CmpsDevueltos, QString(), busqueda, where);
    EXPECT_EQ(c.ValorDevuelto.trimmed(), "5");
    ASSERT_TRUE(c.Valores);
    // The values are found by field name although the titles differ. The type keeps its stored
    // blanks, "   2", and nothing is trimmed on the way.
    EXPECT_EQ(*c.Valores, (QStringList{"105", "   2"}));
}

TEST_P(VentanaCons3, FaltanteDeStockYCierre)
{
    Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES ('77', 'Pan d''oro', 0)"));
    EnVentana([&](Lib_FrmCons3* w) {
        const int fila = w->Busqueda(0, QStringLiteral("pan d"));
        // A negative row would mean that the text was not found, and the selection below would
        // then have nothing to work on.
        ASSERT_GE(fila, 0);
        w->SeleccionaFila(fila);
        // F12 asks whether to report the selected article as missing. The answer yes, queued
        // below, makes it write a row in V_MV_FALTANTES.
        QTest::keyClick(w->ListView1(), Qt::Key_F12);
        w->close();
    });
    op.Responde(vbYes, QStringLiteral("Desea informar el articulo 77 Pan d'oro"));
    Busca(QStringLiteral("V_MA_ARTICULOS"));
    EXPECT_EQ(lookup::gCons3().ValorDevuelto, "");
    // The window was closed with no row accepted, so the value is empty but the list exists; after
    // Escape it would be null.
    ASSERT_TRUE(lookup::gCons3().Valores);  // closed, not cancelled
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT IdArticulo, Descripcion, Usuario FROM V_MV_FALTANTES"), rs);
    ASSERT_FALSE(rs.EOF());
    // The code is stored right-aligned in 25 characters: 23 blanks and the two digits.
    EXPECT_EQ(rs.Text(QStringLiteral("IdArticulo")), QString(23, u' ') + "77");
    EXPECT_EQ(rs.Text(QStringLiteral("Descripcion")), "Pan d'oro");
    EXPECT_EQ(rs.Text(QStringLiteral("Usuario")), "ADMIN");
}

TEST_P(VentanaCons3, PaginasDeFilasSobreUnaTablaGrande)
{
    QStringList sentencias;
    // Codes run from Z00000 to Z02999, padded with zeros to five digits so that their order as
    // text is also their order as numbers.
    for (int i = 0; i < 3000; ++i)
        sentencias << QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('Z%1', 'Articulo %1')")
                          .arg(i, 5, 10, QLatin1Char('0'));
    // One transaction around the 3000 inserts; otherwise each would be committed on its own, which
    // is far slower.
    Ejecuta(QStringLiteral("BEGIN TRANSACTION"));
    for (const QString& s : sentencias)
        Ejecuta(s);
    Ejecuta(QStringLiteral("COMMIT TRANSACTION"));
    // The row chosen is in sight, whether the list showed when it was chosen
    // or shows afterwards.
    auto aLaVista = [](Lib_FrmCons3* w) {
        QTableView* v = w->ListView1();
        // The centre of the row must lie in the viewport. A row cut by the edge passes as long as
        // its middle can be seen.
        const QRect fila = v->visualRect(w->Modelo()->index(w->FilaSeleccionada(), 0));
        return v->viewport()->rect().contains(fila.center());
    };
    // Sorted by code, so the row number equals the number in the code: Z02999 is row 2999, far
    // beyond the first page.
    const QString sql =
        QStringLiteral("SELECT DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO LIKE 'Z%' ORDER BY IDARTICULO");
    EnVentana([&](Lib_FrmCons3* w) {
        auto* m = w->Modelo();
        // The model announces its rows in pages, so the view starts with fewer than 1000 of the
        // 3000 and asks for more as needed.
        EXPECT_LT(m->rowCount(), 1000);
        EXPECT_TRUE(m->canFetchMore(QModelIndex()));
        // The search has to look past the fetched pages and then fetch up to the row it found, or
        // the view could not select or show it.
        QTest::keyClicks(w->CmbSearch(1), QStringLiteral("z02999"));
        ASSERT_GE(w->FilaSeleccionada(), 0);
        EXPECT_EQ(m->Celda(w->FilaSeleccionada(), 1), "Z02999");
        EXPECT_TRUE(aLaVista(w));
        w->SeleccionaFila(0);
        EXPECT_TRUE(aLaVista(w));
        w->ListView1()->verticalScrollBar()->setValue(w->ListView1()->verticalScrollBar()->maximum());
        EXPECT_FALSE(aLaVista(w));
        // The selection does not change here, so scrolling that depended on a change of row would
        // leave the row out of sight.
        w->SeleccionaFila(0);  // the same row again
        EXPECT_TRUE(aLaVista(w));
        w->SeleccionaFila(w->Busqueda(1, QStringLiteral("Z02999")));
        w->Aceptar();
    });
    lookup::gCons3().CampoDevuelto = QStringLiteral("IDARTICULO");
    Busca(sql);
    EXPECT_EQ(lookup::gCons3().ValorDevuelto, "Z02999");

    // Scripted directly and not through EnVentana, because here the row must be chosen before the
    // window is shown.
    op.Ventana(
        [&](QObject* o) {
            auto* w = static_cast<Lib_FrmCons3*>(o);
            // Loads the rows by hand, since the window is not yet on screen and Busqueda needs
            // rows to search.
            w->Cargar();
            w->SeleccionaFila(w->Busqueda(1, QStringLiteral("Z01500")));
            w->show();
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            EXPECT_EQ(w->Modelo()->Celda(w->FilaSeleccionada(), 1), "Z01500");
            EXPECT_TRUE(aLaVista(w));
            w->Aceptar();
            return w->result();
        },
        QStringLiteral("Lib_FrmCons3"));
    lookup::gCons3().CampoDevuelto = QStringLiteral("IDARTICULO");
    Busca(sql);
    EXPECT_EQ(lookup::gCons3().ValorDevuelto, "Z01500");
}

TEST_P(VentanaCons3, AnchosGuardados)
{
    QFile f(Lib_FrmCons3::RutaAnchos());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each line holds a table name and its widths, each closed by "|". The name is in lower case
    // here to show that case does not matter when it is looked up.
    f.write("\"V_TA_RUBROS\",\"1000|\"\r\n\"v_ta_vendedores\",\"1500|3000|\"\r\n");
    f.close();
    EnVentana([&](Lib_FrmCons3* w) {
        // A stored width is 15 times the pixels: 1500 gives 100 and 3000 gives 200. On the way
        // back, 120 pixels are written as 1800.
        EXPECT_EQ(w->ListView1()->columnWidth(0), 100);
        EXPECT_EQ(w->ListView1()->columnWidth(1), 200);
        // Asks for the widths to be saved when the look-up ends, which happens even though it is
        // cancelled.
        w->GrabarCfg = true;
        w->ListView1()->setColumnWidth(0, 120);
        w->Cancelar();
    });
    Busca(QStringLiteral("V_TA_VENDEDORES"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only this table's line is rewritten, with the name as it was searched. The other line stays
    // as it was, and no second entry appears for the same table.
    EXPECT_EQ(f.readAll(), "\"V_TA_RUBROS\",\"1000|\"\r\n\"V_TA_VENDEDORES\",\"1800|3000|\"\r\n");
}

TEST_P(VentanaCons3, ListasDeOpciones)
{
    auto& c = lookup::gCons3();
    EnVentana([&](Lib_FrmCons3* w) {
        EXPECT_EQ(w->windowTitle(), "Condicion de venta");
        EXPECT_FALSE(w->CmdNueva()->isVisible());
        EXPECT_EQ(Columna(w, 0), (QStringList{"Contado", "Cuenta corriente"}));
        // Both options begin with "c"; the second letter decides for "Cuenta corriente". Enter in
        // the box accepts the selected row, as it does in the list.
        QTest::keyClicks(w->CmbSearch(0), QStringLiteral("cu"));
        QTest::keyClick(w->CmbSearch(0), Qt::Key_Return);
    });
    EXPECT_EQ(c.MenuOpciones(QStringLiteral("Condicion de venta"), {QStringLiteral("Contado"), QStringLiteral("Cuenta corriente")}),
              "Cuenta corriente");

    EnVentana([&](Lib_FrmCons3* w) {
        EXPECT_EQ(Columna(w, 0), (QStringList{"Norte", "Sur"}));
        EXPECT_FALSE(w->Modelo()->Marcada(0));
        EXPECT_TRUE(w->Modelo()->Marcada(1));
        w->CmbSearch(0)->setText(QStringLiteral("x"));
        QTest::keyClick(w->CmbSearch(0), Qt::Key_F5);  // nothing to narrow
        EXPECT_EQ(w->Modelo()->CantidadFilas(), 2);
        w->Aceptar();
    });
    // The first character of each option is its starting tick, 0 or 1, and is not shown: "1Sur"
    // appears as a ticked "Sur". The call returns an empty text and the ticked options are read
    // from Valores.
    EXPECT_EQ(c.CheckOpciones(QStringLiteral("Zonas"), {QStringLiteral("0Norte"), QStringLiteral("1Sur")}), "");
    ASSERT_TRUE(c.Valores);
    EXPECT_EQ(*c.Valores, QStringList{"Sur"});

    const QString archivo = datos.filePath(QStringLiteral("opciones.txt"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines may end in CR LF or in a lone CR, and the last needs no ending. The empty line is kept
    // as a row, so "cuatro" is row 3.
    f.write("uno\r\n\r\ntres\rcuatro");
    f.close();
    EnVentana([&](Lib_FrmCons3* w) {
        EXPECT_EQ(Columna(w, 0), (QStringList{"uno", "", "tres", "cuatro"}));
        w->SeleccionaFila(3);
        w->Aceptar();
    });
    EXPECT_EQ(c.ConsultaDesdeArchivo(QStringLiteral("Archivo"), archivo), "cuatro");
    op.Responde(vbOK, QStringLiteral("No existe el archivo "));
    // For a file that is not there the operator gets a message, no window opens and the result is
    // empty.
    EXPECT_EQ(c.ConsultaDesdeArchivo(QStringLiteral("Archivo"), datos.filePath(QStringLiteral("no.txt"))), "");
}

TEST_P(VentanaCons3, ColumnasPorDefectoDeUnaTabla)
{
    QString tabla = QStringLiteral("V_TA_VENDEDORES"), desc, clave = QStringLiteral("X"), display, where;
    EnVentana([&](Lib_FrmCons3* w) {
        EXPECT_EQ(Columna(w, 0), (QStringList{"Lucia Fernandez", "Martin Suarez", "Recepcion"}));
        w->SeleccionaFila(1);
        w->Aceptar();
    });
    lookup::Def_QConsulta::QConsulta(tabla, desc, clave, display, false, where);
    // The key argument works both ways: it goes in as "X" and comes back holding the key of the
    // row chosen, in its stored width.
    EXPECT_EQ(clave, "   3  ");
    EXPECT_EQ(display, "NOMBRE");

    // Without the definitions file: the plain statement, and a cancel gives "".
    QFile::remove(ruta);
    clave.clear();
    QString sql;
    EnVentana([&](Lib_FrmCons3* w) {
        sql = w->SQL;
        w->Cancelar();
    });
    lookup::Def_QConsulta::QConsulta(tabla, desc, clave, display, true, where);
    // The columns come from the rules for the table and not from a mask. The comparison is exact,
    // including the two blanks at the end.
    EXPECT_EQ(sql, "select NOMBRE,idvendedor from V_TA_VENDEDORES  ");
    EXPECT_EQ(clave, "");
    // With "?" as the key, the call gives the name of the key column instead of a chosen value.
    clave = QStringLiteral("?");
    lookup::Def_QConsulta::QConsulta(tabla, desc, clave, display, false, where);
    EXPECT_EQ(clave, "idvendedor");  // not shown
}

TEST_P(VentanaCons3, ColoresDeStockYTitulosDePrecios)
{
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'SI' WHERE Clave = 'MostrarStockenConsultas'"));
    // Existing levels are removed first, so that just levels 1 and 3 have a colour and level 4 can
    // show the case without one.
    Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave LIKE 'Stk_Nivel%'"));
    // The colour is a decimal number with red in the lowest byte: 255 is pure red, and 65280,
    // which is 255 times 256, is pure green.
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('Stk_Nivel1', '255', 'DATOS', 0)"));
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) VALUES ('Stk_Nivel3', '65280', 'DATOS', 0)"));
    EnVentana([&](Lib_FrmCons3* w) {
        auto* m = w->Modelo();
        EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Temporada baja");   // PRECIO1
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString().toUpper(), "PUNTOPEDIDO");
        // Row "a" has a reorder point of 0 and a stock of 5, which is level 1. Row "b" has 10 and
        // 3, level 3; row "c" has 10 and 10, level 4.
        EXPECT_EQ(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));  // level 1
        EXPECT_EQ(m->Nivel(1), 3);
        EXPECT_EQ(m->data(m->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 0));
        EXPECT_FALSE(m->data(m->index(2, 0), Qt::ForegroundRole).isValid());  // level 4: " " shows none
        EXPECT_TRUE(m->data(m->index(0, 0), Qt::FontRole).value<QFont>().bold());
        w->Cancelar();
    });
    // Builds three rows of fixed values. The table only supplies a row for each SELECT, and
    // ordering by the first column keeps a, b and c in rows 0, 1 and 2.
    Busca(QStringLiteral("SELECT 'a' AS IDARTICULO, 0 AS PUNTOPEDIDO, 10 AS PRECIO1, 5 AS Stock FROM STK_MA_ARTICULOS WHERE IDARTICULO = 'HAB_1' "
                         "UNION ALL SELECT 'b', 10, 10, 3 FROM STK_MA_ARTICULOS WHERE IDARTICULO = 'HAB_1' "
                         "UNION ALL SELECT 'c', 10, 10, 10 FROM STK_MA_ARTICULOS WHERE IDARTICULO = 'HAB_1' ORDER BY 1"));
}

TEST_P(VentanaCons3, AltaRapidaDeArticulo)
{
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'SI' WHERE Clave = 'ArticulosPermitealtaAutomatica'"));
    // Covers a configuration that lacks this key, where the UPDATE above changes nothing. NOT
    // EXISTS prevents a second copy, and the TopConsArt row only serves as a source of one row.
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo, PoliticaNegocio) SELECT 'ArticulosPermitealtaAutomatica', 'SI', 'DATOS', 0 "
                           "FROM TA_CONFIGURACION WHERE Clave = 'TopConsArt' AND NOT EXISTS (SELECT 1 FROM TA_CONFIGURACION WHERE Clave = 'ArticulosPermitealtaAutomatica')"));
    // The field width of 25 aligns the code to the right, the way numeric codes are stored. It is
    // the highest number, so the code proposed for a new article is 42.
    Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('%1', 'Numerico')").arg(QStringLiteral("41"), 25));
    QString propuesto;
    // The installed function stands in for the entry form: it receives the proposed code and
    // returns the one created, which becomes the result of the look-up.
    lookup::InstalaAltaArticuloRapida([&](const QString& codigo) {
        propuesto = codigo;
        return QStringLiteral("NUEVO1");
    });
    EnVentana([&](Lib_FrmCons3* w) {
        EXPECT_EQ(w->TablaSQL(), "VT_MA_ARTICULOS");
        QTest::mouseClick(w->CmdNuevo(), Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());  // the new article ends the lookup
    });
    Busca(QStringLiteral("V_MA_ARTICULOS"));
    // Removes the function, which refers to a local variable of this test and must not be called
    // after it ends.
    lookup::InstalaAltaArticuloRapida({});
    EXPECT_EQ(propuesto, "42");
    EXPECT_EQ(lookup::gCons3().ValorDevuelto, "NUEVO1");
}

// The search boxes of a look-up serve the next one: empty, with nothing to
// undo, and with the next look-up's columns.
TEST_P(VentanaCons3, CajasDeLaConsultaAnteriorSirvenALaSiguiente)
{
    EnVentana([&](Lib_FrmCons3* w) {
        QTest::keyClicks(w->CmbSearch(0), QStringLiteral("rec"));
        EXPECT_EQ(w->FilaSeleccionada(), 2);
        w->Cancelar();
    });
    Busca(QStringLiteral("V_TA_VENDEDORES"));
    EnVentana([&](Lib_FrmCons3* w) {
        ASSERT_EQ(w->CantidadCajas(), 2);
        EXPECT_EQ(w->CmbSearch(0)->text(), "");
        // Clearing a line edit alone can leave its undo history, and then an undo would bring back
        // "rec" from the look-up before.
        EXPECT_FALSE(w->CmbSearch(0)->isUndoAvailable());
        EXPECT_EQ(w->CmbSearch(0)->objectName(), "CmbSearch_0");
        EXPECT_EQ(w->CmbSearch(1)->property("DataField").toString().toUpper(), "IDVENDEDOR");
        EXPECT_EQ(w->FilaSeleccionada(), -1);
        QTest::keyClicks(w->CmbSearch(0), QStringLiteral("luc"));
        // The box must search the rows of the new look-up and start from an empty text: with "rec"
        // still in it, "luc" would find nothing.
        EXPECT_EQ(w->FilaSeleccionada(), 0);
        w->Cancelar();
    });
    Busca(QStringLiteral("V_TA_VENDEDORES"));
}

TEST(NivelStock, Casos)
{
    // A reorder point of 0 with stock gives 1, stock above a positive point gives 2 and stock
    // below it gives 3. The rest give 4: equal amounts, as 10 and 10, a negative value on either
    // side, and empty texts.
    const struct {
        const char* pp;
        const char* st;
        int nivel;
    } casos[] = {{"0", "5", 1}, {"10", "12", 2}, {"10", "3", 3}, {"10", "10", 4}, {"0", "0", 4}, {"0", "-1", 4}, {"-1", "5", 4}, {"", "", 4}};
    for (const auto& c : casos)
        EXPECT_EQ(lookup::NivelStock(QString::fromLatin1(c.pp), QString::fromLatin1(c.st)), c.nivel) << c.pp << " " << c.st;
}

// Each TEST_P runs once for each engine, and Motor supplies the name of each run. The plain TEST
// cases use no database and run once.
INSTANTIATE_TEST_SUITE_P(Motores, VentanaCons3, ::testing::ValuesIn(testsupport::Engines()), Motor);

TEST(ColumnasPorDefecto, Reglas)
{
    // The listed V_TA_ tables mostly take DESCRIPCION and a key built from the name, as V_TA_Cajas
    // gives IDCajas, with exceptions such as NOMBRE for V_TA_Tecnicos. Only ta_comprobantes is
    // changed to another table.
    const struct {
        const char* tabla;
        const char* tablaSale;
        const char* desc;
        const char* clave;
        const char* display;
    } casos[] = {
        {"ta_comprobantes", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"V_TA_Rubros", "V_TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"V_TA_Cajas", "V_TA_Cajas", "DESCRIPCION", "IDCajas", ""},
        {"V_TA_Tecnicos", "V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
        {"V_TA_TipoArticulo", "V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"P_TA_Areas", "P_TA_Areas", "Descripcion", "IDAreas", ""},
        {"P_TA_Funciones", "P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
        {"P_MA_Empresas", "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
        {"TA_CPRA_VTA", "TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"V_MA_ARTICULOS", "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"TA_MONEDAS", "TA_MONEDAS", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"TA_USUARIOS", "TA_USUARIOS", "NOMBRE", "NOMBRE", ""},
        {"MA_PROVINCIAS", "MA_PROVINCIAS", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_CLIENTESX", "MA_CLIENTESX", "Razon_Social", "Codigo", "Codigo_sucursal"},
        {"MA_OTRA", "MA_OTRA", "Descripcion", "Codigo", "Descripcion"},
        {"MV_OTRA", "MV_OTRA", "d", "k", "s"},
        {"VT_CLIENTES", "VT_CLIENTES", "d", "k", "s"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabla);
        // The letters are marks: a column that comes back as "d", "k" or "s" was left alone by the
        // rules, as for MV_OTRA and VT_CLIENTES, while an empty display column was cleared by
        // them.
        QString t = QString::fromUtf8(c.tabla), d = QStringLiteral("d"), k = QStringLiteral("k"), s = QStringLiteral("s");
        lookup::Def_QConsulta::ReglasColumnas(t, d, k, s);
        EXPECT_EQ(t, c.tablaSale);
        EXPECT_EQ(d, c.desc);
        EXPECT_EQ(k, c.clave);
        EXPECT_EQ(s, c.display);
    }
}

}  // namespace
