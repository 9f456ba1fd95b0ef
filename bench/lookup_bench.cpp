// Cost of the article lookup on 100,000 articles: opening the lookup window
// (query composed from the definitions file, columns, the first page of
// rows) and narrowing it with F5, against the bare SELECT of the same rows
// through the database platform. Each target is the median of paired runs
// (see paired.h), within 1.5x of the bare SELECT.
#include "apoyo_bench.h"
#include "paired.h"

#include "database/db_dll.h"
#include "lookup/cons3composicion.h"
#include "lookup/frmcons3.h"
#include "lookup/frmcons3lista.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/estacion.h"
#include "schema/esquema.h"
#include "startup/contexto.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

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

// The bare SELECT: every row read through the platform's recordset.
bench::Tiempo Desnudo(const QString& sql)
{
    const bench::Clock t;
    adodb::Recordset rs;
    const adodb::Status st = rs.Open(sql, &gDB().gCnn);
    if (!st.ok())
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(st.Description));
    long filas = 0;
    for (; !rs.EOF(); rs.MoveNext()) {
        benchmark::DoNotOptimize(rs.Value(0L));
        benchmark::DoNotOptimize(rs.Value(1L));
        ++filas;
    }
    benchmark::DoNotOptimize(filas);
    return t.ms();
}

// Opens a new window each time, as every lookup of the program does; like the
// program's, each window after the first takes the list its predecessor kept
// (the first, which builds the list, is reported apart as a one-off).
bench::Tiempo AbreVentana()
{
    const bench::Clock t;
    lookup::Lib_FrmCons3 w;
    w.OrdenarPorLwv = false;
    w.SQL = Compuesta();
    w.Cargar();
    benchmark::DoNotOptimize(w.Modelo()->rowCount());
    return t.ms();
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
    return t.ms();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Prepara();
    const QString sql = Compuesta(), sqlF5 = Filtrada();
    bool met = true;
    bench::OneOff("the first article lookup of the run, which builds the list its successors reuse", AbreVentana());
    met &= bench::Report(
        "Opening the article lookup on 100,000 articles",
        {"lookup", "a new lookup window: its statement composed from the definitions file, the window built, "
                   "its rows opened and the first page listed",
         AbreVentana},
        {"bare", "the same statement, composed beforehand, opened through the database platform and every row read",
         [&] { return Desnudo(sql); }},
        3, 21, 1.5);
    met &= bench::Report(
        "Narrowing the article lookup with F5 (\"Articulo 05\")",
        {"lookup", "F5 in an open lookup window: the narrowed statement composed and run, the list refilled",
         FiltraVentana},
        {"bare", "the same narrowed statement, composed beforehand, opened and every row read",
         [&] { return Desnudo(sqlF5); }},
        3, 21, 1.5);
    std::printf("%s\n", met ? "every target met" : "SOME TARGETS NOT MET");
    LiberaDB();
    return 0;
}
