#include "platform/ui/grilla.h"

#include <QFont>
#include <QMetaMethod>
#include <QLoggingCategory>

#include <algorithm>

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
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

qint64 ColorAVB(const QColor& c)
{
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

Grilla::Grilla(QObject* parent) : Grilla(2, 2, parent) {}

Grilla::Grilla(int rows, int cols, QObject* parent)
    : QAbstractTableModel(parent), fondoFijo_(QColor(0xE0, 0xE0, 0xE0))
{
    SetCols(cols);
    SetRows(rows);
    SetFixedRows(rows > 1 ? 1 : 0);
    SetFixedCols(cols > 1 ? 1 : 0);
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
        while (celdas_.size() < rows)
            celdas_.append(QList<Celda>(columnas_));
        filas_ = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, filas_ - 1);
        celdas_.resize(rows);
        filas_ = rows;
        endRemoveRows();
        fijasF_ = qMin(fijasF_, filas_);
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
        for (auto& f : celdas_)
            f.resize(cols);
        anchos_.resize(cols, -1);
        alineaciones_.resize(cols, flexAlignGeneral);
        columnas_ = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, cols, columnas_ - 1);
        for (auto& f : celdas_)
            f.resize(cols);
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
    if (filas_ > 0)
        emit dataChanged(index(0, 0), index(filas_ - 1, qMax(0, columnas_ - 1)));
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

Grilla::Celda* Grilla::CeldaEn(int row, int col, const char* uso)
{
    if (!Valida(row, col)) {
        qCWarning(lcGrilla) << uso << "fuera de la grilla:" << row << col << "de" << filas_ << columnas_;
        return nullptr;
    }
    return &celdas_[row][col];
}

void Grilla::Avisa(int row, int col)
{
    // Logic writes many cells of grids nobody shows: the change is told
    // only when someone listens.
    static const QMetaMethod cambio = QMetaMethod::fromSignal(&QAbstractItemModel::dataChanged);
    if (!isSignalConnected(cambio))
        return;
    const QModelIndex i = createIndex(row, col);
    emit dataChanged(i, i);
}

const QString& Grilla::TextoDe(const Celda& c)
{
    if (c.pendiente) {
        c.texto = c.valor.texto(c.valor);
        c.pendiente = false;
    }
    return c.texto;
}

QString Grilla::TextMatrix(int row, int col) const
{
    return Valida(row, col) ? TextoDe(celdas_[row][col]) : QString();
}

void Grilla::SetTextMatrix(int row, int col, const QString& text)
{
    if (Celda* c = CeldaEn(row, col, "TextMatrix")) {
        if (TextoDe(*c) == text)
            return;  // a number whose text this is stays
        c->texto = text;
        c->valor = ValorCelda();
        Avisa(row, col);
        if (row == 0 && fijasF_ > 0)
            emit headerDataChanged(Qt::Horizontal, col, col);
    }
}

void Grilla::SetValorCelda(int row, int col, const ValorCelda& valor)
{
    if (!valor.texto) {
        SetTextMatrix(row, col, QString());
        return;
    }
    if (Celda* c = CeldaEn(row, col, "ValorCelda")) {
        if (c->valor == valor)
            return;
        c->valor = valor;
        c->texto.clear();
        c->pendiente = true;
        Avisa(row, col);
        if (row == 0 && fijasF_ > 0)
            emit headerDataChanged(Qt::Horizontal, col, col);
    }
}

const ValorCelda* Grilla::ValorEn(int row, int col) const
{
    if (!Valida(row, col))
        return nullptr;
    const Celda& c = celdas_[row][col];
    return c.valor.texto ? &c.valor : nullptr;
}

QString Grilla::TextArray(int i) const
{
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
    alineaciones_[col] = alignment;
    if (filas_ > 0)
        emit dataChanged(index(0, col), index(filas_ - 1, col), {Qt::TextAlignmentRole});
}

QColor Grilla::CellBackColor(int row, int col) const
{
    return Valida(row, col) ? celdas_[row][col].fondo : QColor();
}

void Grilla::SetCellBackColor(int row, int col, const QColor& c)
{
    if (Celda* cel = CeldaEn(row, col, "CellBackColor")) {
        cel->fondo = c;
        Avisa(row, col);
    }
}

QColor Grilla::CellForeColor(int row, int col) const
{
    return Valida(row, col) ? celdas_[row][col].letra : QColor();
}

void Grilla::SetCellForeColor(int row, int col, const QColor& c)
{
    if (Celda* cel = CeldaEn(row, col, "CellForeColor")) {
        cel->letra = c;
        Avisa(row, col);
    }
}

bool Grilla::CellFontBold(int row, int col) const
{
    return Valida(row, col) && celdas_[row][col].negrita;
}

void Grilla::SetCellFontBold(int row, int col, bool bold)
{
    if (Celda* cel = CeldaEn(row, col, "CellFontBold")) {
        cel->negrita = bold;
        Avisa(row, col);
    }
}

void Grilla::SetBackColorFixed(const QColor& c)
{
    fondoFijo_ = c;
    if (filas_ > 0 && columnas_ > 0)
        emit dataChanged(index(0, 0), index(filas_ - 1, columnas_ - 1), {Qt::BackgroundRole});
}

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
    const bool descendente = orden % 2 == 0;
    const bool numerico = orden >= 1 && orden <= 4;
    const Qt::CaseSensitivity caso = (orden == 5 || orden == 6) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto menor = [&](const QList<Celda>& a, const QList<Celda>& b) {
        const QString& x = TextoDe(a[col]);
        const QString& y = TextoDe(b[col]);
        if (numerico) {
            bool okx = false, oky = false;
            const double dx = x.trimmed().toDouble(&okx), dy = y.trimmed().toDouble(&oky);
            if (okx && oky)
                return descendente ? dy < dx : dx < dy;
        }
        const int c = x.compare(y, caso);
        return descendente ? c > 0 : c < 0;
    };
    emit layoutAboutToBeChanged();
    std::stable_sort(celdas_.begin() + desde, celdas_.begin() + hasta + 1, menor);
    emit layoutChanged();
    emit dataChanged(index(desde, 0), index(hasta, columnas_ - 1));
}

void Grilla::Clear()
{
    for (auto& f : celdas_)
        for (auto& c : f)
            c = Celda();
    if (filas_ > 0 && columnas_ > 0) {
        emit dataChanged(index(0, 0), index(filas_ - 1, columnas_ - 1));
        emit headerDataChanged(Qt::Horizontal, 0, columnas_ - 1);
    }
}

void Grilla::AddItem(const QString& item, int at)
{
    if (at < 0 || at > filas_)
        at = filas_;
    QList<Celda> fila(columnas_);
    const QStringList partes = item.split(QLatin1Char('\t'));
    for (int c = 0; c < columnas_ && c < partes.size(); ++c)
        fila[c].texto = partes[c];
    beginInsertRows({}, at, at);
    celdas_.insert(at, fila);
    ++filas_;
    endInsertRows();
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
    celdas_.removeAt(at);
    --filas_;
    endRemoveRows();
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
    for (const Celda& c : celdas_[row])
        r << TextoDe(c);
    return r;
}

int Grilla::BuscaFila(int col, const QString& texto, int desde) const
{
    const QString buscado = texto.trimmed();
    for (int r = qMax(0, desde); r < filas_; ++r)
        if (Valida(r, col) && TextoDe(celdas_[r][col]).trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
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
    const Celda& c = celdas_[i.row()][i.column()];
    const bool fija = i.row() < fijasF_ || i.column() < fijasC_;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return TextoDe(c);
    case Qt::BackgroundRole:
        if (c.fondo.isValid())
            return c.fondo;
        return fija ? QVariant(fondoFijo_) : QVariant();
    case Qt::ForegroundRole:
        return c.letra.isValid() ? QVariant(c.letra) : QVariant();
    case Qt::FontRole:
        if (c.negrita) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole: {
        int a = alineaciones_[i.column()];
        if (a == flexAlignGeneral)
            a = !fija && EsNumero(TextoDe(c)) ? flexAlignRightCenter : flexAlignLeftCenter;
        static const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        static const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        return QVariant::fromValue(h[qBound(0, a, 8) / 3] | v[qBound(0, a, 8) % 3]);
    }
    default:
        return {};
    }
}

bool Grilla::setData(const QModelIndex& i, const QVariant& value, int role)
{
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
            return TextoDe(celdas_[0][section]);
        if (role == Qt::TextAlignmentRole)
            return data(index(0, section), role);
    }
    return {};
}

}  // namespace platform::ui
