/*
 * Keeps a table view and its grid in step both ways, and edits single cells through a floating
 * text box. Grid signals move the view's current cell and selection, while the view's clicks and
 * cell changes are written back into the grid; a flag and comparisons with the present position
 * keep that exchange from going round in circles. Keys and double clicks leave the view as
 * signals, which the editor uses to open over the grid's current cell. Its text is written on
 * confirmation, or when the grid takes the focus or leaves a cell, the last two subject to a check
 * the owner can install.
 */
#include "platform/ui/vistagrilla.h"

#include "platform/ui/grilla.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <utility>

namespace platform::ui {

// A twip is 1/1440 inch, and adding 720, half the divisor, rounds to the nearest pixel: 1000 twips
// at 96 dpi are 96720 / 1440 = 67. Without a widget 96 dpi is assumed.
int VistaGrilla::TwipsAPixeles(int twips, const QWidget* w)
{
    const int dpi = w ? w->logicalDpiX() : 96;
    return (twips * dpi + 720) / 1440;
}

VistaGrilla::VistaGrilla(Grilla* grilla, QWidget* parent) : QTableView(parent), grilla_(grilla)
{
    // The model goes in first because setModel creates the selection model connected below;
    // another setModel later would leave that connection on the old one.
    setModel(grilla);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    connect(grilla, &Grilla::formatoCambiado, this, &VistaGrilla::AplicaFormato);
    connect(grilla, &QAbstractItemModel::rowsInserted, this, &VistaGrilla::AplicaFormato);
    connect(grilla, &QAbstractItemModel::rowsRemoved, this, &VistaGrilla::AplicaFormato);
    connect(grilla, &Grilla::entrandoCelda, this, &VistaGrilla::SigueGrilla);
    connect(grilla, &Grilla::seleccionCambiada, this, &VistaGrilla::MuestraSeleccion);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &VistaGrilla::TomaSeleccion);
    // A caption click works as on the flex grid, not as a Qt column selection.
    disconnect(horizontalHeader(), SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    disconnect(horizontalHeader(), SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &VistaGrilla::ClicCabecera);
    // The grid may already hold data and a position, whose signals went by before the connections
    // existed.
    AplicaFormato();
    SigueGrilla(grilla->Row(), grilla->Col());
}

void VistaGrilla::MuestraSeleccion()
{
    if (sincronizando_)
        return;
    const QModelIndex a = grilla_->index(grilla_->Row(), grilla_->Col());
    const QModelIndex b = grilla_->index(grilla_->RowSel(), grilla_->ColSel());
    if (!a.isValid() || !b.isValid())
        return;
    // select() raises selectionChanged at once; the flag keeps TomaSeleccion from writing this
    // same selection back into the grid.
    sincronizando_ = true;
    // The two corners may come in either order: Row 5 with RowSel 2 selects rows 2 to 5.
    const QModelIndex tl = grilla_->index(qMin(a.row(), b.row()), qMin(a.column(), b.column()));
    const QModelIndex br = grilla_->index(qMax(a.row(), b.row()), qMax(a.column(), b.column()));
    selectionModel()->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
    sincronizando_ = false;
}

void VistaGrilla::TomaSeleccion()
{
    if (sincronizando_)
        return;
    const QModelIndex actual = currentIndex();
    const QItemSelection sel = selectionModel()->selection();
    if (!actual.isValid())
        return;
    int filaSel = actual.row(), columnaSel = actual.column();
    for (const QItemSelectionRange& r : sel) {
        if (r.contains(actual)) {
            // The grid wants the corner opposite the current cell: with the current row 5, a range
            // of rows 2 to 5 gives 2, and one of rows 5 to 8 gives 8. When no range holds the
            // current cell, the selection is that cell alone.
            filaSel = r.top() == actual.row() ? r.bottom() : r.top();
            columnaSel = r.left() == actual.column() ? r.right() : r.left();
            break;
        }
    }
    grilla_->TomaSeleccion(filaSel, columnaSel);
}

void VistaGrilla::ClicCabecera(int col)
{
    if (grilla_->FixedRows() <= 0 || grilla_->Rows() <= grilla_->FixedRows())
        return;
    grilla_->MueveA(grilla_->FixedRows(), col);
    grilla_->SetRowSel(grilla_->Rows() - 1);
    emit clic(grilla_->Row(), grilla_->Col());
}

void VistaGrilla::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) {
        // The pointer only decides whether a cell was hit; the signal carries the grid's own Row
        // and Col.
        const QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid())
            emit clic(grilla_->Row(), grilla_->Col());
    }
}

void VistaGrilla::AplicaFormato()
{
    const bool cabecera = grilla_->FixedRows() > 0;
    horizontalHeader()->setVisible(cabecera);
    // Each row is set again, not just row 0, since the fixed rows may have changed since the last
    // pass.
    for (int r = 0; r < grilla_->Rows(); ++r)
        setRowHidden(r, cabecera && r == 0);
    const QFontMetrics fm(horizontalHeader()->font());
    const int margen = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 6;
    for (int c = 0; c < grilla_->Cols(); ++c) {
        const int w = grilla_->ColWidth(c);
        // Width 0 hides the column; a negative one shows it at the width the view already has.
        setColumnHidden(c, w == 0);
        if (w <= 0)
            continue;
        int pixeles = TwipsAPixeles(w, this);
        // The caption only widens: a 40 pixel column whose caption and margin need 66 gets 66, and
        // one of 90 stays at 90.
        if (titulosEnteros_ && cabecera)
            pixeles = qMax(pixeles, fm.horizontalAdvance(grilla_->TextMatrix(0, c)) + margen);
        setColumnWidth(c, pixeles);
    }
}

void VistaGrilla::SetTitulosEnteros(bool enteros)
{
    titulosEnteros_ = enteros;
    AplicaFormato();
}

void VistaGrilla::SigueGrilla(int row, int col)
{
    const QModelIndex i = grilla_->index(row, col);
    // A move that began in the view finds the view already there and stops here.
    if (i.isValid() && currentIndex() != i)
        setCurrentIndex(i);
}

void VistaGrilla::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Tells the grid only of a cell it is not on yet, then reads the selection again so that
    // RowSel and ColSel follow the move.
    if (current.isValid() && (current.row() != grilla_->Row() || current.column() != grilla_->Col())) {
        grilla_->MueveA(current.row(), current.column());
        TomaSeleccion();
    }
}

int VistaGrilla::TopRow() const
{
    // rowAt skips hidden rows, so with row 0 shown as the header an unscrolled view answers 1. It
    // gives -1 when there is no row at the top, which becomes 0.
    const int r = rowAt(0);
    return r < 0 ? 0 : r;
}

void VistaGrilla::SetTopRow(int row)
{
    // Aims at the leftmost column in view, so that scrolling to the row disturbs the sideways
    // position as little as possible.
    const QModelIndex i = grilla_->index(row, qMax(0, columnAt(0)));
    if (i.isValid())
        scrollTo(i, QAbstractItemView::PositionAtTop);
}

QRect VistaGrilla::RectCelda(int row, int col) const
{
    const QModelIndex i = grilla_->index(row, col);
    if (!i.isValid() || isRowHidden(row) || isColumnHidden(col))
        return {};
    return visualRect(i);
}

void VistaGrilla::keyPressEvent(QKeyEvent* e)
{
    emit teclaAbajo(e->key(), e->modifiers());
    int ascii = 0;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        ascii = 13;
    else if (e->key() == Qt::Key_Backspace)
        ascii = 8;
    else if (!e->text().isEmpty() && e->text().at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        ascii = e->text().at(0).unicode();
    // Typed characters stop here, so QTableView does not start its own keyboard search with them;
    // arrows and Ctrl combinations go on to it.
    if (ascii) {
        emit teclaEscrita(ascii);
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void VistaGrilla::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    emit focoRecibido();
}

void VistaGrilla::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    const QModelIndex i = currentIndex();
    if (i.isValid())
        emit dobleClic(i.row(), i.column());
}

// The box is a child of the viewport, so the rectangles RectCelda gives are already in its
// parent's coordinates.
EditorCelda::EditorCelda(VistaGrilla* vista) : QLineEdit(vista->viewport()), vista_(vista)
{
    setFrame(false);
    hide();
    Grilla* g = vista->grilla();
    connect(vista, &VistaGrilla::dobleClic, this, [this] { Abrir(32); });
    connect(vista, &VistaGrilla::teclaEscrita, this, [this](int k) { Abrir(k); });
    connect(vista, &VistaGrilla::focoRecibido, this, [this] { Escribe(); });
    connect(g, &Grilla::saliendoCelda, this, [this] { Escribe(); });
    // An edited cell that goes away takes the edit with it.
    auto revisa = [this] {
        Grilla* gr = vista_->grilla();
        // With 9 rows left (0 to 8), an edit on row 9 is dropped; hiding is enough, as Escribe
        // ignores a hidden box.
        if (isVisible() && (fila_ >= gr->Rows() || columna_ >= gr->Cols()))
            hide();
    };
    connect(g, &QAbstractItemModel::rowsRemoved, this, revisa);
    connect(g, &QAbstractItemModel::columnsRemoved, this, revisa);
}

void EditorCelda::Abrir(int keyAscii)
{
    Grilla* g = vista_->grilla();
    const int row = g->Row(), col = g->Col();
    if (row < g->FixedRows() || col < g->FixedCols())
        return;
    // The filter gets the character by reference, so the tests below see its changed value.
    if (filtro_ && !filtro_(row, col, keyAscii))
        return;
    if (keyAscii < 0)
        return;
    fila_ = row;
    columna_ = col;
    // For a cell "SIMPLE", 13 or 32 keeps the text with the caret at 6, while 65 replaces it with
    // "A".
    if (keyAscii <= 32) {
        setText(g->TextMatrix(row, col));
        setCursorPosition(text().size());
    } else {
        setText(QString(QChar(keyAscii)));
        setCursorPosition(1);
    }
    // Sent with the text in place but the box not yet shown, so the owner's settings hold before
    // the first key reaches it.
    emit abierto(row, col);
    Ubica();
    show();
    raise();
    setFocus();
    // A typed first character stays unselected, or the second would overwrite it.
    if (selecciona_ && keyAscii <= 32)
        selectAll();
}

void EditorCelda::Ubica()
{
    QRect r = vista_->RectCelda(fila_, columna_);
    // A cell cut off at the bottom scrolls the grid by one row; its rectangle has moved then and
    // is read again.
    if (r.bottom() > vista_->viewport()->height()) {
        vista_->SetTopRow(vista_->TopRow() + 1);
        r = vista_->RectCelda(fila_, columna_);
    }
    setGeometry(r);
}

void EditorCelda::Escribe()
{
    if (!isVisible())
        return;
    // The check may itself move the focus or the cell and so come back here; the flag keeps it
    // from being asked again inside itself.
    if (antesDeEscribir_ && !confirmando_) {
        confirmando_ = true;
        const bool valida = antesDeEscribir_();
        confirmando_ = false;
        if (!valida) {
            hide();
            return;
        }
        if (!isVisible())
            return;  // the check confirmed it itself
    }
    // Hidden before the cell is written, so that a call coming back here through the grid's
    // signals finds nothing open.
    hide();
    const QString t = text();
    vista_->grilla()->SetTextMatrix(fila_, columna_, t);
    emit confirmado(fila_, columna_, t);
}

void EditorCelda::Confirma()
{
    // The raised flag makes Escribe skip the check. The earlier value is restored because the
    // check itself may call Confirma, and the outer guard must stay up.
    const bool previo = std::exchange(confirmando_, true);
    Escribe();
    confirmando_ = previo;
    vista_->setFocus();
}

void EditorCelda::Descarta()
{
    // Hiding comes first: focusing the grid with the box still open would make Escribe write the
    // text being dropped.
    hide();
    vista_->setFocus();
}

void EditorCelda::keyPressEvent(QKeyEvent* e)
{
    emit teclaAbajo(e->key(), e->modifiers());
    e->accept();  // keys never reach the grid behind the editor
    if (!isVisible())  // the window closed it while handling the key
        return;
    if (e->key() == Qt::Key_Escape) {
        Descarta();
        return;
    }
    QLineEdit::keyPressEvent(e);
    // QLineEdit ignores keys it has no use for, which would pass them on to the parent, so the
    // event is accepted again.
    e->accept();
}

}  // namespace platform::ui
