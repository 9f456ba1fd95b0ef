/*
 * Feeds a table view from a database cursor, reading rows into memory a page at a time as the view
 * asks for more, or from a fixed list of texts. A load replaces rows, columns and settings inside
 * one model reset and leaves the cursor open while records remain. Scrolling, searching, sorting
 * and inverting the marks all draw further rows from that cursor, which is closed once it runs
 * out. Sorting and inverting need the whole result, so they read the rest first. The sort column
 * and direction outlive a load and are applied again to the next one.
 */
#include "lookup/frmcons3lista.h"

#include <cstdio>
#undef EOF

#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"

#include <QFont>
#include <algorithm>

namespace lookup {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;

// Compares stock with the reorder point as amounts, not as text. Without a reorder point, positive
// stock gives 1; with one, stock above it gives 2 and below it 3. The rest gives 4: a reorder
// point of 10 with stock of 10, or both at zero.
int NivelStock(const QString& puntoPedido, const QString& stock)
{
    const Importe pp = FuncionesGenerales::TextoAImporte(puntoPedido);
    const Importe st = FuncionesGenerales::TextoAImporte(stock);
    const Importe cero;
    if (pp == cero && st > cero)
        return 1;
    if (pp > cero && st > pp)
        return 2;
    if (pp > cero && st < pp)
        return 3;
    return 4;
}

ListaCons3::ListaCons3(QObject* parent) : QAbstractTableModel(parent) {}

ListaCons3::~ListaCons3() { CierraResultado(); }

// Leaves the rows already read in place, so the list stays usable after its cursor is gone.
// Clearing rs_ makes a second call do nothing. The DB_Dll given to Carga must outlive the open
// cursor, because it is used here, also from the destructor.
void ListaCons3::CierraResultado()
{
    if (rs_) {
        if (db_)
            db_->CierraRecordset(*rs_);
        rs_.reset();
    }
}

void ListaCons3::Vacia()
{
    if (!rs_ && filas_.empty() && columnas_.isEmpty())
        return;  // already empty: the view has nothing to redo
    beginResetModel();
    CierraResultado();
    filas_.clear();
    columnas_.clear();
    endResetModel();
}

void ListaCons3::Cierra() { CierraResultado(); }

// Forgets the sort order but keeps rows and columns, which stay visible until the next load
// replaces them.
void ListaCons3::Reinicia()
{
    CierraResultado();
    columnaOrden_ = -1;
    orden_ = Qt::AscendingOrder;
}

// Takes ownership of the cursor, while db is only borrowed.
void ListaCons3::Carga(std::unique_ptr<adodb::Recordset> rs, DB_Dll* db, const QList<Columna>& columnas,
                       const AjustesLista& ajustes)
{
    beginResetModel();
    // Must come before db_ is replaced: the old cursor is closed through the connection it was
    // opened with.
    CierraResultado();
    filas_.clear();
    rs_ = std::move(rs);
    db_ = db;
    columnas_ = columnas;
    ajustes_ = ajustes;
    // Positions are 0-based, with -1 for a column the query lacks. When a name is repeated, the
    // first match wins.
    colPuntoPedido_ = colStock_ = colClave_ = -1;
    for (int i = 0; i < columnas_.size(); ++i) {
        const QString& c = columnas_[i].campo;
        if (colPuntoPedido_ < 0 && c.compare(QLatin1String("PUNTOPEDIDO"), Qt::CaseInsensitive) == 0)
            colPuntoPedido_ = i;
        if (colStock_ < 0 && c.compare(QLatin1String("Stock"), Qt::CaseInsensitive) == 0)
            colStock_ = i;
        if (colClave_ < 0 && !ajustes_.campoDevuelto.isEmpty() &&
            c.compare(ajustes_.campoDevuelto, Qt::CaseInsensitive) == 0)
            colClave_ = i;
    }
    // The first rows come with the reset, so that the view lays out the list
    // once: a sorted list shows its rows in order from the start, any other
    // its first page.
    if (columnaOrden_ >= 0) {
        // LeeEn is used instead of Lee because Lee announces row insertions, which may not be
        // nested inside a model reset.
        LeeEn(filas_, 0);
        Ordena();
    } else {
        LeeEn(filas_, kPagina);
    }
    endResetModel();
}

void ListaCons3::CargaTextos(const QString& titulo, const QStringList& textos, const QList<bool>& marcas,
                             bool checkBoxes)
{
    beginResetModel();
    CierraResultado();
    filas_.clear();
    columnas_ = {Columna{titulo, titulo, static_cast<int>(titulo.size())}};
    ajustes_ = AjustesLista{};
    ajustes_.checkBoxes = checkBoxes;
    colPuntoPedido_ = colStock_ = colClave_ = -1;
    for (int i = 0; i < textos.size(); ++i) {
        Fila f;
        f.celdas << textos[i];
        f.marcada = marcas.value(i, false);
        filas_.push_back(std::move(f));
    }
    if (columnaOrden_ >= 0)
        Ordena();
    endResetModel();
}

bool ListaCons3::QuedanFilas() const { return rs_ && rs_->State() == adodb::adStateOpen && !rs_->EOF(); }

// Builds a row from the cursor's current record, so the cursor must not be at its end. Only the
// first column is trimmed. The stock level and the initial mark are worked out here once and
// stored with the row.
ListaCons3::Fila ListaCons3::ArmaFila() const
{
    Fila f;
    const long n = rs_->FieldCount();
    f.celdas.reserve(n);
    for (long i = 0; i < n; ++i) {
        const QString texto = FuncionesGenerales::ValorTexto(rs_->Value(i));
        f.celdas << (i == 0 ? texto.trimmed() : texto);
    }
    if (ajustes_.esConsultaArticulos && colPuntoPedido_ >= 0 && colStock_ >= 0)
        f.nivel = NivelStock(FuncionesGenerales::ValorTexto(rs_->Value(static_cast<long>(colPuntoPedido_))),
                             FuncionesGenerales::ValorTexto(rs_->Value(static_cast<long>(colStock_))));
    if (ajustes_.checkBoxes && colClave_ >= 0) {
        const QVariant v = rs_->Value(static_cast<long>(colClave_));
        if (!v.isNull())
            f.marcada = ajustes_.valoresDefault.contains(v.toString().trimmed(), Qt::CaseInsensitive);
    }
    return f;
}

// Appends up to cuantas rows without notifying the view; zero or less reads to the end. Returns
// how many were added.
int ListaCons3::LeeEn(std::vector<Fila>& destino, int cuantas)
{
    if (!QuedanFilas())
        return 0;
    if (cuantas > 0)
        destino.reserve(destino.size() + static_cast<size_t>(cuantas));
    int leidas = 0;
    while (!rs_->EOF() && (cuantas <= 0 || leidas < cuantas)) {
        destino.push_back(ArmaFila());
        ++leidas;
        // The row just stored is kept when the advance fails; reading simply stops there.
        if (!rs_->MoveNext().ok())
            break;
    }
    // Closing at the end frees the cursor early and makes canFetchMore answer false from then on.
    if (!QuedanFilas())
        CierraResultado();
    return leidas;
}

int ListaCons3::Lee(int cuantas)
{
    // Rows go to a separate list first because beginInsertRows needs the exact range before filas_
    // changes. With 100 rows held and 50 read, it announces 100 to 149.
    std::vector<Fila> nuevas;
    if (LeeEn(nuevas, cuantas) == 0)
        return 0;
    const int desde = static_cast<int>(filas_.size());
    beginInsertRows(QModelIndex(), desde, desde + static_cast<int>(nuevas.size()) - 1);
    for (Fila& f : nuevas)
        filas_.push_back(std::move(f));
    endInsertRows();
    return static_cast<int>(nuevas.size());
}

void ListaCons3::LeeTodo() { Lee(0); }

bool ListaCons3::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && QuedanFilas(); }

void ListaCons3::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        Lee(kPagina);
}

QString ListaCons3::Celda(int fila, int columna) const
{
    if (fila < 0 || fila >= CantidadFilas())
        return {};
    return filas_[static_cast<size_t>(fila)].celdas.value(columna);
}

void ListaCons3::FijaCelda(int fila, int columna, const QString& texto)
{
    if (fila < 0 || fila >= CantidadFilas() || columna < 0 || columna >= columnas_.size())
        return;
    QStringList& c = filas_[static_cast<size_t>(fila)].celdas;
    // A row may hold fewer cells than there are columns, so it is padded with empty texts up to
    // the one being written.
    while (c.size() <= columna)
        c << QString();
    c[columna] = texto;
    emit dataChanged(index(fila, columna), index(fila, columna));
}

bool ListaCons3::Marcada(int fila) const
{
    return fila >= 0 && fila < CantidadFilas() && filas_[static_cast<size_t>(fila)].marcada;
}

void ListaCons3::Marca(int fila, bool marcada)
{
    if (fila < 0 || fila >= CantidadFilas())
        return;
    filas_[static_cast<size_t>(fila)].marcada = marcada;
    emit dataChanged(index(fila, 0), index(fila, 0), {Qt::CheckStateRole});
}

void ListaCons3::InvierteMarcas()
{
    // Rows still unread would otherwise arrive later with their initial marks, not inverted.
    LeeTodo();
    for (Fila& f : filas_)
        f.marcada = !f.marcada;
    if (!filas_.empty())
        emit dataChanged(index(0, 0), index(CantidadFilas() - 1, 0), {Qt::CheckStateRole});
}

int ListaCons3::Nivel(int fila) const
{
    return fila >= 0 && fila < CantidadFilas() ? filas_[static_cast<size_t>(fila)].nivel : 0;
}

// Returns a 1-based position, or 0 when nothing matches. Field names are tried across all columns
// before titles, so a title cannot hide a field of the same name.
int ListaCons3::IndiceColumna(const QString& columna) const
{
    const QString buscado = columna.trimmed();
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].campo.trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return i + 1;
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].titulo.trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// Finds the first row whose cell starts with the value, ignoring case and outer spaces, and
// returns its 0-based row or -1. The column is 0-based too, unlike the result of IndiceColumna; a
// negative one means the first. An empty value matches the first row.
int ListaCons3::Busqueda(int columna, const QString& valor)
{
    const QString v = valor.trimmed();
    const int col = columna < 0 ? 0 : columna;
    int desde = 0;
    while (true) {
        for (int i = desde; i < CantidadFilas(); ++i)
            if (Celda(i, col).trimmed().left(v.size()).compare(v, Qt::CaseInsensitive) == 0)
                return i;
        // Resumes at the first new row, so rows already compared are not scanned again after each
        // read.
        desde = CantidadFilas();
        if (Lee(kPagina * 4) == 0)
            return -1;
    }
}

void ListaCons3::Ordena()
{
    const int col = columnaOrden_;
    const bool desc = orden_ == Qt::DescendingOrder;
    // Cells compare as text, so "10" sorts before "9". Rows with equal cells keep their previous
    // relative order, in both directions.
    std::stable_sort(filas_.begin(), filas_.end(), [col, desc](const Fila& a, const Fila& b) {
        const int c = a.celdas.value(col).compare(b.celdas.value(col), Qt::CaseInsensitive);
        return desc ? c > 0 : c < 0;
    });
}

void ListaCons3::OrdenaFilas()
{
    // Has to finish before the layout signals, since it emits row insertions of its own.
    LeeTodo();
    emit layoutAboutToBeChanged();
    Ordena();
    emit layoutChanged();
}

void ListaCons3::sort(int column, Qt::SortOrder order)
{
    if (column < 0)
        return;
    columnaOrden_ = column;
    orden_ = order;
    OrdenaFilas();
}

// Only records the order, without touching the rows; the next load applies it. A negative column
// means unsorted.
void ListaCons3::FijaOrden(int column, Qt::SortOrder order)
{
    columnaOrden_ = column < 0 ? -1 : column;
    orden_ = order;
}

QColor ListaCons3::ColorNivel(int nivel) const
{
    if (nivel < 1 || nivel > ajustes_.stkNiveles.size())
        return {};
    const QVariant v = ajustes_.stkNiveles[nivel - 1];
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return {};
    // The number holds red in its lowest byte, then green, then blue: 255 gives pure red and
    // 16711680 pure blue.
    const qint64 bgr = FuncionesGenerales::TextoALargo(t);
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

int ListaCons3::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : CantidadFilas(); }

int ListaCons3::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columnas_.size());
}

QVariant ListaCons3::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= CantidadFilas())
        return {};
    const Fila& f = filas_[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return f.celdas.value(index.column());
    case Qt::CheckStateRole:
        if (index.column() == 0 && ajustes_.checkBoxes)
            return f.marcada ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        if (ajustes_.muestraStock && ajustes_.esConsultaArticulos && f.nivel > 0) {
            const QColor c = ColorNivel(f.nivel);
            if (c.isValid())
                return c;
        }
        return {};
    case Qt::FontRole:
        // Bold goes with the colour: a level with no colour configured is shown in the normal
        // font.
        if (ajustes_.muestraStock && ajustes_.esConsultaArticulos && f.nivel > 0 && ColorNivel(f.nivel).isValid()) {
            QFont fuente;
            fuente.setBold(true);
            return fuente;
        }
        return {};
    default:
        return {};
    }
}

// Accepts only check-state changes on the first column; any state other than Checked clears the
// mark.
bool ListaCons3::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0)
        return false;
    Marca(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant ListaCons3::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnas_.size())
        return columnas_[section].titulo;
    return {};
}

Qt::ItemFlags ListaCons3::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0 && ajustes_.checkBoxes)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

}  // namespace lookup
