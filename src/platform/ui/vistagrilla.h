// A QTableView that shows a Grilla, and the floating cell editor.
//
//   auto* vista = new VistaGrilla(&grilla, this);
//   auto* editor = new EditorCelda(vista);
//   editor->setFiltro([](int row, int col, int& keyAscii) { return col != 1; });  // column 1 read-only
//   connect(editor, &EditorCelda::abierto, this, [=](int, int col) { TextPropiedades(editor, col); });
//   connect(editor, &EditorCelda::teclaAbajo, this, [=](int key, Qt::KeyboardModifiers) {
//       if (FuncionesFormulario::EsTeclaAceptar(key) && CampoValida(editor)) editor->Confirma(); });
//
// A fixed row 0 is shown as the column headers; column widths come from the
// grid in twips, a width of 0 hides the column. The view's current cell is
// the grid's Row/Col and the selection its RowSel/ColSel, in both directions.
#pragma once

#include <QLineEdit>
#include <QTableView>
#include <functional>

namespace platform::ui {

class Grilla;

class VistaGrilla : public QTableView {
    Q_OBJECT
public:
    explicit VistaGrilla(Grilla* grilla, QWidget* parent = nullptr);
    Grilla* grilla() const { return grilla_; }

    // First row shown at the top.
    int TopRow() const;
    void SetTopRow(int row);
    // A cell's rectangle in the viewport (empty when hidden or out of range).
    QRect RectCelda(int row, int col) const;

    static int TwipsAPixeles(int twips, const QWidget* w);
    // Shown columns at least as wide as their captions, whatever width in
    // twips the grid gives them (off by default).
    void SetTitulosEnteros(bool enteros);

signals:
    // A click on a cell, or on a caption of a fixed row 0 (which, as on the
    // flex grid, selects the column's rows from the first non-fixed one to
    // the last: Row = FixedRows, RowSel = Rows - 1).
    void clic(int row, int col);
    void dobleClic(int row, int col);
    // A typed character as a key-press handler gets it: printable characters,
    // Enter (13) and Backspace (8).
    void teclaEscrita(int keyAscii);
    // Every key pressed on the grid, before the grid moves.
    void teclaAbajo(int key, Qt::KeyboardModifiers mods);
    void focoRecibido();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void AplicaFormato();
    void SigueGrilla(int row, int col);
    void MuestraSeleccion();
    void TomaSeleccion();
    void ClicCabecera(int col);
    bool sincronizando_ = false;
    bool titulosEnteros_ = false;
    Grilla* grilla_;
};

// A borderless text box placed over a grid cell to edit it. It opens on a
// double click (as for a blank) or a typed key; a character from 0 to 32
// keeps the cell's text with the caret at its end, any other character
// replaces it. The text goes into the cell when the grid gets the focus back
// or its current cell moves; Esc drops it.
class EditorCelda : public QLineEdit {
    Q_OBJECT
public:
    explicit EditorCelda(VistaGrilla* vista);

    // Called before opening with the cell and the typed character (which it
    // may change, 0 drops it); false leaves the editor closed.
    void setFiltro(std::function<bool(int row, int col, int& keyAscii)> filtro) { filtro_ = std::move(filtro); }

    // An editor opened on the cell's own text selects it, so that typing
    // replaces it (off by default: the caret goes to its end).
    void setSeleccionaAlAbrir(bool selecciona) { selecciona_ = selecciona; }
    // Asked before the grid writes an open edit into its cell by itself
    // (taking the focus back, or its current cell moving): false drops the
    // edit, leaving the cell as it is. A confirmed edit is not asked again.
    void setAntesDeEscribir(std::function<bool()> valida) { antesDeEscribir_ = std::move(valida); }

    // Opens the editor over the grid's current cell as for a typed character.
    void Abrir(int keyAscii);
    // Writes the text into the edited cell, hides the editor, focuses the grid.
    void Confirma();
    // Hides the editor, keeps the cell as it was, focuses the grid.
    void Descarta();
    bool Abierto() const { return isVisible(); }
    int FilaEditada() const { return fila_; }
    int ColumnaEditada() const { return columna_; }

signals:
    // The editor opened on (row, col): set its DataField, Tag and MaxLength here.
    void abierto(int row, int col);
    // Every key pressed in the editor, before it acts on it.
    void teclaAbajo(int key, Qt::KeyboardModifiers mods);
    void confirmado(int row, int col, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Escribe();
    void Ubica();
    VistaGrilla* vista_;
    std::function<bool(int, int, int&)> filtro_;
    std::function<bool()> antesDeEscribir_;
    bool selecciona_ = false;
    bool confirmando_ = false;
    int fila_ = -1, columna_ = -1;
};

}  // namespace platform::ui
