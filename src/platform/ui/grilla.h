// A grid of text cells, numbered as a flex grid numbers them: rows 0 to
// Rows()-1 and columns 0 to Cols()-1, the first FixedRows() rows and
// FixedCols() columns being the fixed (caption) cells. Row 0 is an ordinary
// row when FixedRows() is 0. Logic owns the grid and reads and writes it by
// number; a VistaGrilla shows it.
//
//   Grilla g(2, 4);                       // 2 rows, 4 columns, 1 fixed row and column
//   g.SetFixedCols(0);
//   g.SetTextMatrix(0, 1, "Código");  g.SetColWidth(3, 0);   // column 3 hidden
//   g.AddItem("1\tART01\tAgua");          // a row at the end, cells split by tabs
//   QString c = g.TextMatrix(1, 1);
//
// Cells out of range read as "" and writes to them are dropped (with a
// warning in the log). Widths are in twips (1440 to the inch); -1 is the
// default width and 0 hides the column. Colours that were never set are
// invalid QColors (the view's default).
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::ui {

// A number a cell keeps for the logic that reads it, written instead of a
// text: the cell's text is made from it by `texto` only when something
// reads the text (TextMatrix, the view), so logic that writes and reads
// many figures never formats or parses them. What the fields hold is up to
// the code that writes and reads them: a whole count (`entero`) or a
// floating-point number (`real`), which share their place, and a detail.
struct ValorCelda {
    QString (*texto)(const ValorCelda&) = nullptr;
    union {
        std::int64_t entero = 0;
        double real;
    };
    int detalle = 0;
    // Same maker, same bits, same detail.
    friend bool operator==(const ValorCelda& a, const ValorCelda& b)
    {
        std::int64_t x = 0, y = 0;
        std::memcpy(&x, &a.entero, sizeof x);
        std::memcpy(&y, &b.entero, sizeof y);
        return a.texto == b.texto && x == y && a.detalle == b.detalle;
    }
};

// Column alignments, as the flex grid numbers them.
enum : int {
    flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3, flexAlignCenterCenter = 4, flexAlignCenterBottom = 5,
    flexAlignRightTop = 6, flexAlignRightCenter = 7, flexAlignRightBottom = 8,
    flexAlignGeneral = 9,  // texts left, numbers right
};

// A colour as the suite stores it (0x00BBGGRR) and back.
QColor ColorVB(qint64 bgr);
qint64 ColorAVB(const QColor& c);

class Grilla : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit Grilla(QObject* parent = nullptr);
    Grilla(int rows, int cols, QObject* parent = nullptr);
    ~Grilla() override;

    int Rows() const { return filas_; }
    void SetRows(int rows);          // cells of the remaining rows are kept
    int Cols() const { return columnas_; }
    void SetCols(int cols);
    int FixedRows() const { return fijasF_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fijasC_; }
    void SetFixedCols(int n);

    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    // Writes a number into a cell (see ValorCelda); a text written later
    // replaces it.
    void SetValorCelda(int row, int col, const ValorCelda& valor);
    // The number the cell keeps; null when it holds a text written as such.
    const ValorCelda* ValorEn(int row, int col) const;
    // The cell's text as TextMatrix reads it, without a copy: valid until
    // the cell is written (empty out of range). Logic that only looks at a
    // text (is it blank, is it "-1") reads it so.
    QStringView VistaTexto(int row, int col) const;
    // Cell by position counted row after row (row * Cols() + col).
    QString TextArray(int index) const;
    void SetTextArray(int index, const QString& text);
    // The current cell's text.
    QString Text() const { return TextMatrix(fila_, columna_); }
    void SetText(const QString& text) { SetTextMatrix(fila_, columna_, text); }

    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    bool ColHidden(int col) const { return ColWidth(col) == 0; }
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);

    QColor CellBackColor(int row, int col) const;
    void SetCellBackColor(int row, int col, const QColor& c);
    QColor CellForeColor(int row, int col) const;
    void SetCellForeColor(int row, int col, const QColor& c);
    // The same on the current cell (Row, Col), as the flex grid's Cell* properties.
    QColor CellBackColor() const { return CellBackColor(fila_, columna_); }
    void SetCellBackColor(const QColor& c) { SetCellBackColor(fila_, columna_, c); }
    QColor CellForeColor() const { return CellForeColor(fila_, columna_); }
    void SetCellForeColor(const QColor& c) { SetCellForeColor(fila_, columna_, c); }
    bool CellFontBold(int row, int col) const;
    void SetCellFontBold(int row, int col, bool bold);
    // Background of the fixed cells.
    QColor BackColorFixed() const { return fondoFijo_; }
    void SetBackColorFixed(const QColor& c);

    // The current cell and the far corner of the selection. Setting Row or
    // Col moves the current cell and collapses the selection onto it.
    int Row() const { return fila_; }
    void SetRow(int row);
    int Col() const { return columna_; }
    void SetCol(int col);
    // Moves the current cell to (row, col) at once.
    void MueveA(int row, int col);
    int RowSel() const { return filaSel_; }
    void SetRowSel(int row);
    int ColSel() const { return columnaSel_; }
    void SetColSel(int col);

    // Sorts the rows from Row to RowSel (either way round) by the text of
    // column Col, keeping each row's cells and colours together. `orden` as
    // the flex grid's Sort: 1/3 ascending and 2/4 descending as numbers when
    // both cells are numbers (else as texts), 5/6 texts ignoring case, 7/8
    // texts with case. The sort is stable.
    void Sort(int orden);

    // Empties every cell and drops cell colours and bold; sizes, widths and
    // alignments stay.
    void Clear();
    // Adds a row at `index` (-1: at the end); the text fills its cells
    // from column 0, split by tabs.
    void AddItem(const QString& item, int index = -1);
    // Removes a row; a fixed row, a row out of range or the last non-fixed
    // row is not removed (false).
    bool RemoveItem(int index);
    // The cells of a row (Cols() texts; empty list for a row out of range).
    QStringList FilaTextos(int row) const;
    // The first row from `desde` whose cell in `col`, trimmed, equals `texto`
    // ignoring case; -1 when none.
    int BuscaFila(int col, const QString& texto, int desde = 0) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Horizontal headers are the texts of row 0 when it is fixed.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Column widths, alignments or the fixed counts changed.
    void formatoCambiado();
    // The current cell is about to move off (row, col) / has moved to (row, col).
    void saliendoCelda(int row, int col);
    void entrandoCelda(int row, int col);
    // RowSel or ColSel were set.
    void seleccionCambiada();

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    // Cells are kept column by column, and small: logic reads a few columns
    // of rows a hundred columns wide, line after line. Colours and bold,
    // which few cells have, are kept beside the row.
    struct Celda {
        mutable QString texto;         // a number's text: null until made
        ValorCelda valor;              // valor.texto null: a plain text cell
    };
    struct Estilo {
        QColor fondo, letra;
        bool negrita = false;
    };
    // A row's cells that have a colour or bold, in column order: logic
    // paints a row from left to right, so a new one mostly goes at the end.
    using EstilosFila = std::vector<std::pair<int, Estilo>>;
    const Estilo* EstiloEn(int row, int col) const;
    Estilo* EstiloPara(int row, int col, const char* uso);
    // The cell's text, made from its number on first read.
    static const QString& TextoDe(const Celda& c);
    bool Valida(int row, int col) const { return row >= 0 && row < filas_ && col >= 0 && col < columnas_; }
    Celda* CeldaEn(int row, int col, const char* uso)
    {
        if (Valida(row, col))
            return &En(row, col);
        FueraDeLaGrilla(row, col, uso);
        return nullptr;
    }
    void FueraDeLaGrilla(int row, int col, const char* uso) const;
    Celda& En(int row, int col) { return celdas_[static_cast<size_t>(col) * capacidad_ + row]; }
    const Celda& En(int row, int col) const { return celdas_[static_cast<size_t>(col) * capacidad_ + row]; }
    // Gives every column room for `filas` rows, keeping the cells.
    void Reubica(int filas);
    void MueveActual(int row, int col);
    friend class VistaGrilla;
    void TomaSeleccion(int rowSel, int colSel) { filaSel_ = rowSel; columnaSel_ = colSel; }
    // Tells a changed cell to whoever listens.
    void Avisa(int row, int col)
    {
        if (oyentes_ != Oyentes::No)
            AvisaCambio(row, col);
    }
    void AvisaCambio(int row, int col);

    int filas_ = 0, columnas_ = 0, fijasF_ = 0, fijasC_ = 0;
    // The cells, column after column, each column with room for
    // `capacidad_` rows (those past Rows() are empty).
    std::vector<Celda> celdas_;
    int capacidad_ = 0;
    QList<EstilosFila> estilos_;  // [row]: the cells that have one
    QList<int> anchos_, alineaciones_;   // per column
    QColor fondoFijo_;
    // Whether a change of a cell has anyone to tell: known after the first
    // ask, forgotten when a connection to the signal goes.
    enum class Oyentes : char { Desconocido, Si, No };
    mutable Oyentes oyentes_ = Oyentes::Desconocido;
    int fila_ = 0, columna_ = 0, filaSel_ = 0, columnaSel_ = 0;
};

inline const ValorCelda* Grilla::ValorEn(int row, int col) const
{
    if (!Valida(row, col))
        return nullptr;
    const Celda& c = En(row, col);
    return c.valor.texto ? &c.valor : nullptr;
}

inline QStringView Grilla::VistaTexto(int row, int col) const
{
    if (!Valida(row, col))
        return {};
    const Celda& c = En(row, col);
    return c.valor.texto && c.texto.isNull() ? QStringView(TextoDe(c)) : QStringView(c.texto);
}

}  // namespace platform::ui
