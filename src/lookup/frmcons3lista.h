// The rows of the lookup window: a table model over the open result of the
// lookup's query, read one page at a time as the view asks for more, so a
// lookup over a large table opens at once. Sorting, the search by column,
// marking every row and the accept with check boxes read the whole result
// first.
//
// This header pulls in no Widgets header.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace adodb { class Recordset; }
class DB_Dll;

namespace lookup {

// The stock colour of an article row: 1..4 for the levels, 0 for none.
// PP is the reorder point, ST the stock.
int NivelStock(const QString& puntoPedido, const QString& stock);

// What the load hands to the model besides the result.
struct AjustesLista {
    bool esConsultaArticulos = false;
    bool muestraStock = false;          // MuestraStock "SI"
    QList<QVariant> stkNiveles;         // StkNivel1..4 (colour values, blank = none)
    bool checkBoxes = false;
    QString campoDevuelto;              // key column for the marks of ValoresDefault
    QString valoresDefault;
};

class ListaCons3 : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Columna {
        QString campo;    // the field's name
        QString titulo;   // the header
        int letras = 0;   // width in letters "X"
    };

    explicit ListaCons3(QObject* parent = nullptr);
    ~ListaCons3() override;

    static constexpr int kPagina = 64;

    // Takes the open result of the query; its fields become the columns
    // (titles as given by `titulos`, same order). Rows are read on demand.
    void Carga(std::unique_ptr<adodb::Recordset> rs, DB_Dll* db, const QList<Columna>& columnas,
               const AjustesLista& ajustes);
    // Plain rows of texts (option lists): one column.
    void CargaTextos(const QString& titulo, const QStringList& textos, const QList<bool>& marcas, bool checkBoxes);
    // Removes every row and column and closes the result.
    void Vacia();
    // Closes the result; the rows read so far stay listed until the next
    // load (Carga, CargaTextos, Vacia) replaces them, with one reset of the
    // view.
    void Cierra();
    // Closes the result and forgets the sort and the settings of the last
    // load, for a window that serves another look-up; its rows go with the
    // next load.
    void Reinicia();

    const QList<Columna>& Columnas() const { return columnas_; }
    int CantidadFilas() const { return static_cast<int>(filas_.size()); }
    // Reads every remaining row of the result.
    void LeeTodo();
    bool QuedanFilas() const;

    QString Celda(int fila, int columna) const;
    void FijaCelda(int fila, int columna, const QString& texto);
    bool Marcada(int fila) const;
    void Marca(int fila, bool marcada);
    void InvierteMarcas();
    int Nivel(int fila) const;

    // The 1-based index of the first column whose field name equals
    // `columna`, else of the first whose title does (blanks around and
    // letter case ignored); 0 when none.
    int IndiceColumna(const QString& columna) const;
    // The first row whose column starts with `valor` (trimmed, case
    // ignored), reading further pages when needed; -1 when none.
    int Busqueda(int columna, const QString& valor);

    // Sorts as text by a column (reading the whole result first).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The sort the next load applies; the rows listed now stay as they are.
    void FijaOrden(int column, Qt::SortOrder order);
    int ColumnaOrden() const { return columnaOrden_; }
    Qt::SortOrder Orden() const { return orden_; }
    bool Ordenada() const { return columnaOrden_ >= 0; }

    // Colours of the stock levels (set by the window).
    QColor ColorNivel(int nivel) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Fila {
        QStringList celdas;
        bool marcada = false;
        int nivel = 0;
    };
    // Reads up to `cuantas` rows (all when 0) of the result onto `destino`
    // and closes the result once none remain; the rows read.
    int LeeEn(std::vector<Fila>& destino, int cuantas);
    // Reads up to `cuantas` rows (all when 0) into the list.
    int Lee(int cuantas);
    Fila ArmaFila() const;
    // Sorts the rows listed by the sort set, telling no view.
    void Ordena();
    // Reads every row and sorts them, telling the view.
    void OrdenaFilas();
    void CierraResultado();

    std::unique_ptr<adodb::Recordset> rs_;
    DB_Dll* db_ = nullptr;
    QList<Columna> columnas_;
    AjustesLista ajustes_;
    int colPuntoPedido_ = -1, colStock_ = -1, colClave_ = -1;
    std::vector<Fila> filas_;
    int columnaOrden_ = -1;
    Qt::SortOrder orden_ = Qt::AscendingOrder;
};

}  // namespace lookup
