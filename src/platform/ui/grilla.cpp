/*
 * Keeps the grid's cells in one vector laid out column by column and serves them to Qt views
 * through the table-model calls. Writes by row and column go through a range check, change the
 * cell and then announce it, unless nobody is connected to dataChanged. A cell holds a text, or a
 * number whose text is made and cached on first read; data(), Sort and BuscaFila work on that
 * text. Colours and bold live in a separate sorted list per row, so code that adds, removes or
 * reorders rows has to move both stores. Room beyond filas_ is kept empty, ready for later rows.
 */
#include "platform/ui/grilla.h"

#include <QFont>
#include <QMetaMethod>
#include <QLoggingCategory>

#include <algorithm>
#include <numeric>
#include <vector>

namespace platform::ui {

namespace {
Q_LOGGING_CATEGORY(lcGrilla, "recepcion.grilla")

bool EsNumero(const QString& s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}
}  // namespace

QColor ColorVB(qint64 bgr)
{
    // The low byte is red, so 255 gives pure red and 0xFF0000 gives pure blue; bits above the 24th
    // are dropped.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

qint64 ColorAVB(const QColor& c)
{
    // Alpha is not kept, and an invalid QColor comes out as 0, the same as black.
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

Grilla::Grilla(QObject* parent) : Grilla(2, 2, parent) {}

Grilla::Grilla(int rows, int cols, QObject* parent)
    : QAbstractTableModel(parent), fondoFijo_(QColor(0xE0, 0xE0, 0xE0))
{
    SetCols(cols);
    SetRows(rows);
    // The fixed counts are clamped to the current size, so they can only be set once rows and
    // columns exist.
    SetFixedRows(rows > 1 ? 1 : 0);
    SetFixedCols(cols > 1 ? 1 : 0);
    // The current cell starts at the first non-fixed one, (1, 1) in a 2 by 4 grid, or at 0 where
    // there is none; it is assigned directly, so no movement signal goes out.
    fila_ = filaSel_ = fijasF_ < filas_ ? fijasF_ : 0;
    columna_ = columnaSel_ = fijasC_ < columnas_ ? fijasC_ : 0;
}

Grilla::~Grilla() = default;

void Grilla::SetRows(int rows)
{
    rows = qMax(0, rows);
    if (rows == filas_)
        return;
    if (rows > filas_) {
        beginInsertRows({}, filas_, rows - 1);
        // At least doubling the room keeps row-by-row growth cheap: going from 2 to 3 rows with
        // room for 2 makes room for 4. filas_ still holds the old count here, which is how Reubica
        // knows how many rows to carry over.
        if (rows > capacidad_)
            Reubica(std::max(rows, capacidad_ * 2));
        estilos_.resize(rows);
        filas_ = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, filas_ - 1);
        // The dropped cells must be emptied, because growing again within the same room shows
        // these slots without clearing them.
        for (int c = 0; c < columnas_; ++c)
            for (int r = rows; r < filas_; ++r)
                En(r, c) = Celda();
        // Room is given back only below a quarter of it and never when it is 16 rows or less: with
        // room for 64, going down to 15 rows shrinks it and 16 does not.
        if (rows < capacidad_ / 4 && capacidad_ > 16)
            Reubica(rows);
        estilos_.resize(rows);
        filas_ = rows;
        endRemoveRows();
        fijasF_ = qMin(fijasF_, filas_);
        // Also runs when only the far corner of the selection was cut off; MueveActual then
        // collapses the selection onto the current cell.
        if (fila_ >= filas_ || filaSel_ >= filas_)
            MueveActual(qMax(0, qMin(fila_, filas_ - 1)), columna_);
    }
}

void Grilla::SetCols(int cols)
{
    cols = qMax(0, cols);
    if (cols == columnas_)
        return;
    if (cols > columnas_) {
        beginInsertColumns({}, columnas_, cols - 1);
        // Columns lie one after another, so adding or cutting them at the end is a plain resize
        // and no remaining cell changes its offset.
        celdas_.resize(static_cast<size_t>(cols) * capacidad_);
        anchos_.resize(cols, -1);
        alineaciones_.resize(cols, flexAlignGeneral);
        columnas_ = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, cols, columnas_ - 1);
        celdas_.resize(static_cast<size_t>(cols) * capacidad_);
        // Each row's styles are sorted by column, so everything from the first column >= cols
        // onwards can be erased in one go.
        for (auto& e : estilos_)
            e.erase(std::partition_point(e.begin(), e.end(), [cols](const auto& x) { return x.first < cols; }),
                    e.end());
        anchos_.resize(cols);
        alineaciones_.resize(cols);
        columnas_ = cols;
        endRemoveColumns();
        fijasC_ = qMin(fijasC_, columnas_);
        if (columna_ >= columnas_ || columnaSel_ >= columnas_)
            MueveActual(fila_, qMax(0, qMin(columna_, columnas_ - 1)));
    }
    emit formatoCambiado();
}

void Grilla::SetFixedRows(int n)
{
    n = qBound(0, n, filas_);
    if (n == fijasF_)
        return;
    fijasF_ = n;
    // Being fixed affects a cell's background, general alignment and flags, so the whole grid is
    // announced as changed.
    if (filas_ > 0)
        emit dataChanged(index(0, 0), index(filas_ - 1, qMax(0, columnas_ - 1)));
    // headerData takes its texts from row 0 only while a row is fixed, so the headers may appear
    // or vanish here.
    if (columnas_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnas_ - 1);
    emit formatoCambiado();
}

void Grilla::SetFixedCols(int n)
{
    n = qBound(0, n, columnas_);
    if (n == fijasC_)
        return;
    fijasC_ = n;
    if (filas_ > 0 && columnas_ > 0)
        emit dataChanged(index(0, 0), index(filas_ - 1, columnas_ - 1));
    emit formatoCambiado();
}

void Grilla::FueraDeLaGrilla(int row, int col, const char* uso) const
{
    qCWarning(lcGrilla) << uso << "fuera de la grilla:" << row << col << "de" << filas_ << columnas_;
}

// Changes the stride between columns, so every cell past column 0 gets a new offset: with room for
// 2 rows, cell (0, 1) is at 2, and with room for 4 it is at 4. Pointers to cells taken earlier are
// no longer valid.
void Grilla::Reubica(int filas)
{
    std::vector<Celda> nuevas(static_cast<size_t>(columnas_) * filas);
    const int quedan = std::min(filas_, filas);
    for (int c = 0; c < columnas_; ++c)
        for (int r = 0; r < quedan; ++r)
            nuevas[static_cast<size_t>(c) * filas + r] = std::move(En(r, c));
    // En computes offsets from capacidad_, so the old value has to stay in place until the cells
    // have been moved out.
    celdas_.swap(nuevas);
    capacidad_ = filas;
}

const Grilla::Estilo* Grilla::EstiloEn(int row, int col) const
{
    if (!Valida(row, col))
        return nullptr;
    const EstilosFila& e = estilos_[row];
    const auto it = std::partition_point(e.begin(), e.end(), [col](const auto& x) { return x.first < col; });
    return it == e.end() || it->first != col ? nullptr : &it->second;
}

// Finds the style of a cell or creates it. The pointer goes into the row's vector, so it must be
// used before another style is added to that row.
Grilla::Estilo* Grilla::EstiloPara(int row, int col, const char* uso)
{
    // CeldaEn is called only for its range check and its warning; the cell itself is not touched.
    if (!CeldaEn(row, col, uso))
        return nullptr;
    EstilosFila& e = estilos_[row];
    // Painting from left to right always lands here and skips the search.
    if (e.empty() || e.back().first < col) {
        if (e.capacity() == 0)
            e.reserve(static_cast<size_t>(columnas_ - col));  // room for the rest of the row
        return &e.emplace_back(col, Estilo()).second;
    }
    const auto it = std::partition_point(e.begin(), e.end(), [col](const auto& x) { return x.first < col; });
    if (it != e.end() && it->first == col)
        return &it->second;
    // Inserting at the position found keeps the columns sorted and unique, which the binary
    // searches rely on.
    return &e.emplace(it, col, Estilo())->second;
}

namespace {
const QMetaMethod& SenalCambio()
{
    static const QMetaMethod cambio = QMetaMethod::fromSignal(&QAbstractItemModel::dataChanged);
    return cambio;
}
}  // namespace

// Asking the object whether a signal is connected takes its lock; logic
// writes thousands of cells, so the answer is kept until a connection goes
// (these two may run under that lock: they only note the change).
void Grilla::connectNotify(const QMetaMethod& signal)
{
    // An invalid signal is taken as possibly concerning dataChanged. After a connection the answer
    // is certain, so there is no need to ask.
    if (!signal.isValid() || signal == SenalCambio())
        oyentes_ = Oyentes::Si;
    QAbstractTableModel::connectNotify(signal);
}

void Grilla::disconnectNotify(const QMetaMethod& signal)
{
    // Other listeners may remain after one goes, so the answer becomes unknown rather than No;
    // AvisaCambio asks again on the next write.
    if (!signal.isValid() || signal == SenalCambio())
        oyentes_ = Oyentes::Desconocido;
    QAbstractTableModel::disconnectNotify(signal);
}

void Grilla::AvisaCambio(int row, int col)
{
    // Logic writes many cells of grids nobody shows: the change is told
    // only when someone listens.
    if (oyentes_ == Oyentes::Desconocido)
        oyentes_ = isSignalConnected(SenalCambio()) ? Oyentes::Si : Oyentes::No;
    if (oyentes_ == Oyentes::No)
        return;
    // The setters have already checked row and col, so the index is made without the range check
    // of index().
    const QModelIndex i = createIndex(row, col);
    emit dataChanged(i, i);
}

const QString& Grilla::TextoDe(const Celda& c)
{
    // A null text means "not made yet" and an empty one means "made, and blank". Without that
    // distinction a number with a blank text would be formatted again on every read.
    if (c.valor.texto && c.texto.isNull()) {
        c.texto = c.valor.texto(c.valor);
        if (c.texto.isNull())
            c.texto = QStringLiteral("");  // made: an empty text, not a null one
    }
    return c.texto;
}

QString Grilla::TextMatrix(int row, int col) const
{
    return Valida(row, col) ? TextoDe(En(row, col)) : QString();
}

void Grilla::SetTextMatrix(int row, int col, const QString& text)
{
    if (Celda* c = CeldaEn(row, col, "TextMatrix")) {
        // Reading through TextoDe makes the number's text if needed, so writing "5" over a number
        // that shows as "5" keeps the number for ValorEn.
        if (TextoDe(*c) == text)
            return;  // a number whose text this is stays
        c->texto = text;
        // Without this, ValorEn would go on returning the old number beside the new text.
        c->valor = ValorCelda();
        Avisa(row, col);
        if (row == 0 && fijasF_ > 0)
            emit headerDataChanged(Qt::Horizontal, col, col);
    }
}

void Grilla::SetValorCelda(int row, int col, const ValorCelda& valor)
{
    // A value with no text maker is no number at all, so it empties the cell.
    if (!valor.texto) {
        SetTextMatrix(row, col, QString());
        return;
    }
    if (Celda* c = CeldaEn(row, col, "ValorCelda")) {
        // The comparison is on bits, not on numeric equality: 0.0 and -0.0 differ, and the cached
        // text stays right when this returns.
        if (c->valor == valor)
            return;
        c->valor = valor;
        if (!c->texto.isNull())
            c->texto = QString();  // made on first read
        Avisa(row, col);
        if (row == 0 && fijasF_ > 0)
            emit headerDataChanged(Qt::Horizontal, col, col);
    }
}

QString Grilla::TextArray(int i) const
{
    // With 4 columns, position 6 is row 1, column 2; the check on columnas_ also avoids a division
    // by zero.
    return columnas_ > 0 && i >= 0 ? TextMatrix(i / columnas_, i % columnas_) : QString();
}

void Grilla::SetTextArray(int i, const QString& text)
{
    if (columnas_ > 0 && i >= 0)
        SetTextMatrix(i / columnas_, i % columnas_, text);
}

int Grilla::ColWidth(int col) const
{
    return col >= 0 && col < columnas_ ? anchos_[col] : -1;
}

void Grilla::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= columnas_ || anchos_[col] == twips)
        return;
    // Any negative width is stored as -1, the default, while 0 is kept because ColHidden tests for
    // it.
    anchos_[col] = twips < 0 ? -1 : twips;
    emit formatoCambiado();
}

int Grilla::ColAlignment(int col) const
{
    return col >= 0 && col < columnas_ ? alineaciones_[col] : flexAlignGeneral;
}

void Grilla::SetColAlignment(int col, int alignment)
{
    if (col < 0 || col >= columnas_)
        return;
    // The value is stored unchecked; data() brings it into 0 to 8 when it is used.
    alineaciones_[col] = alignment;
    if (filas_ > 0)
        emit dataChanged(index(0, col), index(filas_ - 1, col), {Qt::TextAlignmentRole});
}

QColor Grilla::CellBackColor(int row, int col) const
{
    const Estilo* e = EstiloEn(row, col);
    return e ? e->fondo : QColor();
}

void Grilla::SetCellBackColor(int row, int col, const QColor& c)
{
    if (Estilo* e = EstiloPara(row, col, "CellBackColor")) {
        // Setting an invalid colour works as a reset: the entry stays, but data() treats it as
        // never set.
        e->fondo = c;
        Avisa(row, col);
    }
}

QColor Grilla::CellForeColor(int row, int col) const
{
    const Estilo* e = EstiloEn(row, col);
    return e ? e->letra : QColor();
}

void Grilla::SetCellForeColor(int row, int col, const QColor& c)
{
    if (Estilo* e = EstiloPara(row, col, "CellForeColor")) {
        e->letra = c;
        Avisa(row, col);
    }
}

bool Grilla::CellFontBold(int row, int col) const
{
    const Estilo* e = EstiloEn(row, col);
    return e && e->negrita;
}

void Grilla::SetCellFontBold(int row, int col, bool bold)
{
    if (Estilo* e = EstiloPara(row, col, "CellFontBold")) {
        e->negrita = bold;
        Avisa(row, col);
    }
}

void Grilla::SetBackColorFixed(const QColor& c)
{
    fondoFijo_ = c;
    if (filas_ > 0 && columnas_ > 0)
        emit dataChanged(index(0, 0), index(filas_ - 1, columnas_ - 1), {Qt::BackgroundRole});
}

// Moves the current cell and collapses the selection onto it, without seleccionCambiada. Listeners
// of saliendoCelda still see the old Row and Col, those of entrandoCelda the new ones; when the
// cell is the same neither signal goes out, yet the selection still collapses.
void Grilla::MueveActual(int row, int col)
{
    const bool mueve = row != fila_ || col != columna_;
    if (mueve)
        emit saliendoCelda(fila_, columna_);
    fila_ = filaSel_ = row;
    columna_ = columnaSel_ = col;
    if (mueve)
        emit entrandoCelda(fila_, columna_);
}

void Grilla::SetRow(int row)
{
    if (row >= 0 && row < filas_)
        MueveActual(row, columna_);
    else
        qCWarning(lcGrilla) << "Row fuera de la grilla:" << row;
}

void Grilla::SetCol(int col)
{
    if (col >= 0 && col < columnas_)
        MueveActual(fila_, col);
    else
        qCWarning(lcGrilla) << "Col fuera de la grilla:" << col;
}

void Grilla::MueveA(int row, int col)
{
    if (Valida(row, col))
        MueveActual(row, col);
    else
        qCWarning(lcGrilla) << "celda fuera de la grilla:" << row << col;
}

void Grilla::SetRowSel(int row)
{
    // Unlike SetRow, a row out of range is ignored without a warning, and the current cell does
    // not move.
    if (row >= 0 && row < filas_ && row != filaSel_) {
        filaSel_ = row;
        emit seleccionCambiada();
    }
}

void Grilla::SetColSel(int col)
{
    if (col >= 0 && col < columnas_ && col != columnaSel_) {
        columnaSel_ = col;
        emit seleccionCambiada();
    }
}

void Grilla::Sort(int orden)
{
    const int desde = qMin(fila_, filaSel_), hasta = qMax(fila_, filaSel_);
    const int col = columna_;
    if (!Valida(desde, col) || !Valida(hasta, col) || hasta <= desde)
        return;
    // Even orders go down and odd ones go up, for numbers and texts alike.
    const bool descendente = orden % 2 == 0;
    const bool numerico = orden >= 1 && orden <= 4;
    const Qt::CaseSensitivity caso = (orden == 5 || orden == 6) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto menor = [&](int a, int b) {
        const QString& x = TextoDe(En(a, col));
        const QString& y = TextoDe(En(b, col));
        // As numbers "9" comes before "10", as texts after it; if either side is not a number the
        // pair is compared as texts.
        if (numerico) {
            bool okx = false, oky = false;
            const double dx = x.trimmed().toDouble(&okx), dy = y.trimmed().toDouble(&oky);
            if (okx && oky)
                return descendente ? dy < dx : dx < dy;
        }
        const int c = x.compare(y, caso);
        // Descending swaps the test instead of negating it, so equal rows still compare as equal
        // and keep their order.
        return descendente ? c > 0 : c < 0;
    };
    emit layoutAboutToBeChanged();
    // The order of the rows, then every column and the rows' colours put in it.
    std::vector<int> filas(hasta - desde + 1);
    // Row numbers are sorted first while the cells stay put: rows 1 to 3 holding "10", "9", "2"
    // with orden 1 give 3, 2, 1.
    std::iota(filas.begin(), filas.end(), desde);
    std::stable_sort(filas.begin(), filas.end(), menor);
    // The rows are moved out to a copy in their new order and then back, so that no row is
    // overwritten before it has been read.
    const auto reordena = [&](auto&& celda) {
        std::vector<std::decay_t<decltype(celda(0))>> copia;
        copia.reserve(filas.size());
        for (int r : filas)
            copia.push_back(std::move(celda(r)));
        for (size_t i = 0; i < copia.size(); ++i)
            celda(desde + static_cast<int>(i)) = std::move(copia[i]);
    };
    for (int c = 0; c < columnas_; ++c)
        reordena([&](int r) -> Celda& { return En(r, c); });
    reordena([&](int r) -> EstilosFila& { return estilos_[r]; });
    // Row and RowSel keep their numbers, so the current cell may now show what was another row.
    emit layoutChanged();
    emit dataChanged(index(desde, 0), index(hasta, columnas_ - 1));
}

void Grilla::Clear()
{
    // Covers fixed cells as well, captions included.
    for (auto& c : celdas_)
        c = Celda();
    for (auto& e : estilos_)
        e.clear();
    if (filas_ > 0 && columnas_ > 0) {
        emit dataChanged(index(0, 0), index(filas_ - 1, columnas_ - 1));
        emit headerDataChanged(Qt::Horizontal, 0, columnas_ - 1);
    }
}

void Grilla::AddItem(const QString& item, int at)
{
    // Any position out of range appends the row.
    if (at < 0 || at > filas_)
        at = filas_;
    const QStringList partes = item.split(QLatin1Char('\t'));
    beginInsertRows({}, at, at);
    // The shift below writes one slot past the last row, so the room has to exist before any
    // column pointer is taken.
    if (filas_ + 1 > capacidad_)
        Reubica(std::max(filas_ + 1, capacidad_ * 2));
    for (int c = 0; c < columnas_; ++c) {
        Celda* columna = &En(0, c);
        // Moving from the end backwards is needed because the source and target overlap by all but
        // one row.
        std::move_backward(columna + at, columna + filas_, columna + filas_ + 1);
        columna[at] = Celda();
        // Texts beyond the last column are dropped, and cells without a text stay empty.
        if (c < partes.size())
            columna[at].texto = partes[c];
    }
    estilos_.insert(at, {});
    ++filas_;
    endInsertRows();
    // The current cell stays on its own row: at row 2, an insertion at 1 makes it 3. The first row
    // of an empty grid leaves it at 0. No movement signal is sent.
    if (at <= fila_ && filas_ > 1) {
        ++fila_;
        ++filaSel_;
    }
}

bool Grilla::RemoveItem(int at)
{
    if (at < fijasF_ || at >= filas_ || filas_ - fijasF_ <= 1)
        return false;
    beginRemoveRows({}, at, at);
    for (int c = 0; c < columnas_; ++c) {
        Celda* columna = &En(0, c);
        // Closes the gap in each column; the slot left at the end becomes spare room and so is
        // emptied next.
        std::move(columna + at + 1, columna + filas_, columna + at);
        columna[filas_ - 1] = Celda();
    }
    estilos_.removeAt(at);
    --filas_;
    endRemoveRows();
    // Removing a row above the current one, or the current one when it is last, moves it up by
    // one; otherwise the number stays and the next row takes its place.
    if (fila_ >= filas_ || at < fila_)
        fila_ = qMax(0, fila_ - 1);
    filaSel_ = qMin(filaSel_, filas_ - 1);
    return true;
}

QStringList Grilla::FilaTextos(int row) const
{
    QStringList r;
    if (row < 0 || row >= filas_)
        return r;
    for (int c = 0; c < columnas_; ++c)
        r << TextoDe(En(row, c));
    return r;
}

int Grilla::BuscaFila(int col, const QString& texto, int desde) const
{
    const QString buscado = texto.trimmed();
    // The search includes fixed rows when it starts at 0, and a blank texto finds the first blank
    // cell.
    for (int r = qMax(0, desde); r < filas_; ++r)
        if (Valida(r, col) && TextoDe(En(r, col)).trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

int Grilla::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : filas_;
}

int Grilla::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnas_;
}

QVariant Grilla::data(const QModelIndex& i, int role) const
{
    if (!i.isValid() || !Valida(i.row(), i.column()))
        return {};
    const Celda& c = En(i.row(), i.column());
    const bool fija = i.row() < fijasF_ || i.column() < fijasC_;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return TextoDe(c);
    case Qt::BackgroundRole: {
        const Estilo* e = EstiloEn(i.row(), i.column());
        // A cell's own colour wins over the background of the fixed cells.
        if (e && e->fondo.isValid())
            return e->fondo;
        return fija ? QVariant(fondoFijo_) : QVariant();
    }
    case Qt::ForegroundRole: {
        const Estilo* e = EstiloEn(i.row(), i.column());
        return e && e->letra.isValid() ? QVariant(e->letra) : QVariant();
    }
    case Qt::FontRole:
        if (const Estilo* e = EstiloEn(i.row(), i.column()); e && e->negrita) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole: {
        int a = alineaciones_[i.column()];
        // Under general alignment only non-fixed cells holding a number go right; numeric captions
        // stay left.
        if (a == flexAlignGeneral)
            a = !fija && EsNumero(TextoDe(c)) ? flexAlignRightCenter : flexAlignLeftCenter;
        static const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        static const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        // The codes run by threes, horizontal by the quotient and vertical by the remainder: 7
        // gives 2 and 1, right and centred.
        return QVariant::fromValue(h[qBound(0, a, 8) / 3] | v[qBound(0, a, 8) % 3]);
    }
    default:
        return {};
    }
}

bool Grilla::setData(const QModelIndex& i, const QVariant& value, int role)
{
    // flags() is not consulted, so fixed cells can be written this way too.
    if (!i.isValid() || role != Qt::EditRole || !Valida(i.row(), i.column()))
        return false;
    SetTextMatrix(i.row(), i.column(), value.toString());
    return true;
}

Qt::ItemFlags Grilla::flags(const QModelIndex& i) const
{
    if (!i.isValid())
        return Qt::NoItemFlags;
    if (i.row() < fijasF_ || i.column() < fijasC_)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant Grilla::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && fijasF_ > 0 && section >= 0 && section < columnas_) {
        if (role == Qt::DisplayRole)
            return TextoDe(En(0, section));
        // Row 0 is fixed here, so data() gives a header with general alignment the left one, even
        // if its text is a number.
        if (role == Qt::TextAlignmentRole)
            return data(index(0, section), role);
    }
    return {};
}

}  // namespace platform::ui
