// Cost of the article lookup on 100,000 articles: a look-up through the
// program's driver (query composed from the definitions file, the window made
// ready, the first page of rows listed, a row chosen) and narrowing it with
// F5, against the same rows read through the database platform and shown in
// a plain table window. Each target is the median of paired runs (see
// paired.h), within 1.25x of the bare side; the statement alone, without a
// window, is printed for reference.
#include "apoyo_bench.h"
#include "paired.h"

#include "database/db_dll.h"
#include "lookup/clscons3.h"
#include "lookup/cons3composicion.h"
#include "lookup/frmcons3.h"
#include "lookup/frmcons3lista.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operadorguionado.h"
#include "schema/esquema.h"
#include "startup/contexto.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kArticulos = 100000;
const QString kTexto = QStringLiteral("Articulo 05");

// The database with its articles, opened as the main database object, and
// the definitions file of the article lookup.
void Prepara()
{
    static bool hecho = false;
    if (hecho)
        return;
    hecho = true;
    bench::AbreBaseSQLite(QStringLiteral("lookup.sqlite"));
    for (int desde = 0; desde < kArticulos; desde += 1000) {
        QString lote = QStringLiteral("BEGIN TRANSACTION\r\n");
        for (int i = desde; i < desde + 1000; ++i)
            lote += QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, PUNTOPEDIDO) "
                                   "VALUES ('%1', 'Articulo %2', 0, 0)\r\n")
                        .arg(i, 25)
                        .arg(i, 6, 10, QLatin1Char('0'));
        lote += QStringLiteral("COMMIT TRANSACTION");
        const adodb::Status st = gDB().gCnn.Execute(lote);
        if (!st.ok()) {
            std::fprintf(stderr, "insert: %s\n", qPrintable(st.Description));
            break;
        }
    }

    const QString ruta = bench::Carpeta().filePath(QStringLiteral("consultas.qvx"));
    const platform::lib::FormatoRegistro f({100, 100, 500, 500}, true);
    platform::lib::ArchivoRegistros a(ruta, f.Largo());
    a.EscribeBytes(1, f.Arma({QStringLiteral("ARTICULOS"), QStringLiteral("V_MA_ARTICULOS"),
                              QStringLiteral("|DESCRIPCION|IDARTICULO|"), QString()}));
    startup::ctx().consultas.gUsarMascarasConsultas = true;
    startup::ctx().consultas.gRutaMascaraConsultas = ruta;
}

QString Compuesta()
{
    QString busqueda, where;
    return lookup::ComponeConsulta(QStringLiteral("V_MA_ARTICULOS"), busqueda, where, QString(),
                                   {true, startup::ctx().consultas.gRutaMascaraConsultas})
        .texto;
}

// The narrowed statement as F5 builds it.
QString Filtrada()
{
    lookup::ConsultaBusqueda busqueda;
    busqueda.Toma(Compuesta());
    QString texto = kTexto;
    return busqueda.Agrega(lookup::CondicionBusqueda(busqueda.Base(), QStringLiteral("DESCRIPCION"), texto, false));
}

// What a side listed: its first row's code and how many rows it lists (the
// first page at most).
std::string Listado(const QString& primera, long filas)
{
    return "first row " + primera.trimmed().toStdString() + ", rows listed "
        + std::to_string(std::min<long>(filas, lookup::ListaCons3::kPagina));
}

// The bare SELECT: every row read through the platform's recordset.
bench::Tiempo Desnudo(const QString& sql)
{
    const bench::Clock t;
    adodb::Recordset rs;
    const adodb::Status st = rs.Open(sql, &gDB().gCnn);
    if (!st.ok())
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(st.Description));
    long filas = 0;
    QString primera;
    for (; !rs.EOF(); rs.MoveNext()) {
        if (filas == 0)
            primera = rs.Value(0L).toString();
        benchmark::DoNotOptimize(rs.Value(0L));
        benchmark::DoNotOptimize(rs.Value(1L));
        ++filas;
    }
    benchmark::DoNotOptimize(filas);
    const bench::Tiempo ms = t.ms();
    bench::Obra(1) = Listado(primera, filas);
    return ms;
}

// The bare pick-list: a plain dialog with a table of rows as texts, kept from
// one look-up to the next as the program keeps its window.
class ModeloDesnudo final : public QAbstractTableModel {
public:
    void Pone(QStringList titulos, std::vector<QStringList> filas)
    {
        beginResetModel();
        titulos_ = std::move(titulos);
        filas_ = std::move(filas);
        endResetModel();
    }
    int rowCount(const QModelIndex& p = QModelIndex()) const override
    {
        return p.isValid() ? 0 : static_cast<int>(filas_.size());
    }
    int columnCount(const QModelIndex& p = QModelIndex()) const override
    {
        return p.isValid() ? 0 : static_cast<int>(titulos_.size());
    }
    QVariant data(const QModelIndex& i, int rol) const override
    {
        return rol == Qt::DisplayRole ? QVariant(filas_[static_cast<size_t>(i.row())].value(i.column())) : QVariant();
    }
    QVariant headerData(int s, Qt::Orientation o, int rol) const override
    {
        return o == Qt::Horizontal && rol == Qt::DisplayRole ? QVariant(titulos_.value(s)) : QVariant();
    }

private:
    QStringList titulos_;
    std::vector<QStringList> filas_;
};

struct VentanaDesnuda {
    QDialog dialogo;
    QTableView* tabla = new QTableView(&dialogo);
    ModeloDesnudo modelo;
    VentanaDesnuda()
    {
        tabla->setModel(&modelo);
        tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
        tabla->verticalHeader()->hide();
        dialogo.resize(484, 335);
    }
};

std::unique_ptr<VentanaDesnuda>& Desnuda()
{
    static std::unique_ptr<VentanaDesnuda> v;
    return v;
}

// The same rows shown by the shortest route: every row read, the page the
// program lists (its first rows) put in the table as texts, the columns sized
// to their titles and the first row chosen.
bench::Tiempo DesnudoEnVentana(const QString& sql)
{
    std::unique_ptr<VentanaDesnuda>& v = Desnuda();
    if (!v)
        v = std::make_unique<VentanaDesnuda>();
    const bench::Clock t;
    adodb::Recordset rs;
    const adodb::Status st = rs.Open(sql, &gDB().gCnn);
    if (!st.ok())
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(st.Description));
    QStringList titulos;
    for (long c = 0; c < rs.FieldCount(); ++c)
        titulos << rs.FieldAt(c).Name;
    std::vector<QStringList> filas;
    for (; !rs.EOF(); rs.MoveNext()) {
        if (filas.size() < static_cast<size_t>(lookup::ListaCons3::kPagina))
            filas.push_back({rs.Value(0L).toString(), rs.Value(1L).toString()});
        else {
            benchmark::DoNotOptimize(rs.Value(0L));
            benchmark::DoNotOptimize(rs.Value(1L));
        }
    }
    v->modelo.Pone(titulos, std::move(filas));
    const QFontMetrics fm(v->tabla->font());
    for (int c = 0; c < titulos.size(); ++c)
        v->tabla->setColumnWidth(c, fm.horizontalAdvance(titulos[c]) + 12);
    v->tabla->selectRow(0);
    benchmark::DoNotOptimize(v->modelo.index(0, 1).data());
    const bench::Tiempo ms = t.ms();
    bench::Obra(1) = Listado(v->modelo.index(0, 0).data().toString(), v->modelo.rowCount());
    return ms;
}

// One article look-up as the program runs it, through the look-up driver:
// the statement composed from the definitions file, the window taken (the
// first look-up builds it, and is reported apart as a one-off), its rows
// opened and the first page listed; the operator then accepts the first row.
bench::Tiempo AbreVentana()
{
    static platform::ui::OperadorGuionado op;
    static const platform::ui::OperadorInstalado instalado(op);
    static long listadas = 0;
    static QString primera;
    op.Ventana([](QObject* o) {
        auto* w = static_cast<lookup::Lib_FrmCons3*>(o);
        w->Cargar();  // as its showing does
        listadas = w->Modelo()->rowCount();
        primera = w->Modelo()->index(0, 0).data().toString();
        benchmark::DoNotOptimize(listadas);
        w->SeleccionaFila(0);
        w->Aceptar();
        return w->result();
    });
    lookup::Lib_ClsCons3& c = lookup::gCons3();
    c.CampoDevuelto = QStringLiteral("IDARTICULO");
    QString busqueda, where;
    const bench::Clock t;
    c.ConsultaSearch(QStringLiteral("V_MA_ARTICULOS"), nullptr, QString(), busqueda, where);
    const bench::Tiempo r = t.ms();
    bench::Obra(0) = Listado(primera, listadas);
    if (c.ValorDevuelto.isEmpty() || !op.Inesperadas().isEmpty())
        std::fprintf(stderr, "the look-up chose nothing: %s\n", qPrintable(op.Inesperadas().join(u'\n')));
    return r;
}

bench::Tiempo FiltraVentana()
{
    lookup::Lib_FrmCons3 w;
    w.SQL = Compuesta();
    w.Cargar();
    w.CmbSearch(0)->setText(kTexto);
    const bench::Clock t;
    w.Filtrar(0);
    benchmark::DoNotOptimize(w.Modelo()->rowCount());
    const bench::Tiempo ms = t.ms();
    bench::Obra(0) = Listado(w.Modelo()->index(0, 0).data().toString(), w.Modelo()->rowCount());
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Prepara();
    const QString sql = Compuesta(), sqlF5 = Filtrada();
    bool met = true;
    bench::OneOff("the first article look-up of the run, which builds the window its successors reuse", AbreVentana());
    DesnudoEnVentana(sql);  // the bare window, built once as well
    const bench::Side abre{"lookup",
                           "an article look-up through the driver: its statement composed from the definitions file, "
                           "the look-up window made ready for it, its rows opened, the first page listed and the "
                           "first row chosen",
                           AbreVentana, bench::ObraDe(0)};
    met &= bench::Report("Opening the article lookup on 100,000 articles", abre,
                         {"bare", "the same statement, composed beforehand, opened through the database platform, "
                                  "every row read, the first page shown in a plain kept table, the first row chosen",
                          [&] { return DesnudoEnVentana(sql); }, bench::ObraDe(1)},
                         3, 21, 1.25);
    {
        // For reference: the statement alone, with no window to show its rows.
        const bench::Result r = bench::Paired(abre, {"select", "", [&] { return Desnudo(sql); }, bench::ObraDe(1)}, 3, 21);
        std::printf("  for reference, against the bare SELECT alone (every row read, no window): %.3f vs %.3f ms "
                    "cpu, ratio cpu %.2f, wall %.2f%s\n\n",
                    r.a.cpu, r.b.cpu, r.ratioCpu(), r.ratioPared(),
                    r.valid ? "" : " (INVALID: the sides listed different rows)");
    }
    met &= bench::Report(
        "Narrowing the article lookup with F5 (\"Articulo 05\")",
        {"lookup", "F5 in an open lookup window: the narrowed statement composed and run, the list refilled",
         FiltraVentana, bench::ObraDe(0)},
        {"bare", "the same narrowed statement, composed beforehand, opened, every row read and the first page shown "
                 "in the plain table",
         [&] { return DesnudoEnVentana(sqlF5); }, bench::ObraDe(1)},
        3, 21, 1.25);
    std::printf("%s\n", met ? "every target met" : "SOME TARGETS NOT MET");
    lookup::LiberaCons3();
    Desnuda().reset();
    LiberaDB();
    return 0;
}
