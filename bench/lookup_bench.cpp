// Cost of the article lookup on 100,000 articles: opening the lookup window
// (query composed from the definitions file, columns, the first page of
// rows) and narrowing it with F5, against the bare SELECT of the same rows
// through the database platform. Prints the ratios at the end (target: 2).
#include "apoyo_bench.h"
#include "database/db_dll.h"
#include "lookup/cons3composicion.h"
#include "lookup/frmcons3.h"
#include "lookup/frmcons3lista.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/estacion.h"
#include "schema/esquema.h"
#include "startup/contexto.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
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
    QString sql = Compuesta() + u' ', sinOrden = sql, orden, texto = kTexto;
    lookup::AgregaFiltroBusqueda(sql, sinOrden, orden, QStringLiteral("DESCRIPCION"), texto, false);
    return sql;
}

// The bare SELECT: every row read through the platform's recordset.
double Desnudo(const QString& sql)
{
    QElapsedTimer t;
    t.start();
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
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Opens a new window each time, as every lookup of the program does; like the
// program's, each window after the first takes the list its predecessor kept
// (the best of several openings is reported, so the first, which builds the
// list, is not the figure printed).
double AbreVentana()
{
    QElapsedTimer t;
    t.start();
    lookup::Lib_FrmCons3 w;
    w.OrdenarPorLwv = false;
    w.SQL = Compuesta();
    w.Cargar();
    benchmark::DoNotOptimize(w.Modelo()->rowCount());
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double FiltraVentana()
{
    lookup::Lib_FrmCons3 w;
    w.SQL = Compuesta();
    w.Cargar();
    w.CmbSearch(0)->setText(kTexto);
    QElapsedTimer t;
    t.start();
    w.Filtrar(0);
    benchmark::DoNotOptimize(w.Modelo()->rowCount());
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

void BM_SelectArticulos(benchmark::State& state)
{
    Prepara();
    const QString sql = Compuesta();
    for (auto _ : state)
        state.SetIterationTime(Desnudo(sql) / 1000.0);
}
BENCHMARK(BM_SelectArticulos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_AbreConsultaArticulos(benchmark::State& state)
{
    Prepara();
    for (auto _ : state)
        state.SetIterationTime(AbreVentana() / 1000.0);
}
BENCHMARK(BM_AbreConsultaArticulos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SelectArticulosFiltrado(benchmark::State& state)
{
    Prepara();
    const QString sql = Filtrada();
    for (auto _ : state)
        state.SetIterationTime(Desnudo(sql) / 1000.0);
}
BENCHMARK(BM_SelectArticulosFiltrado)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FiltraConsultaArticulos(benchmark::State& state)
{
    Prepara();
    for (auto _ : state)
        state.SetIterationTime(FiltraVentana() / 1000.0);
}
BENCHMARK(BM_FiltraConsultaArticulos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Prepara();
    const double select = bench::Mejor([] { return Desnudo(Compuesta()); });
    const double abre = bench::Mejor(AbreVentana);
    const double selectF5 = bench::Mejor([] { return Desnudo(Filtrada()); });
    const double f5 = bench::Mejor(FiltraVentana);
    std::printf("article lookup on %d articles: open %.2f ms vs bare select %.2f ms, ratio %.2f; "
                "F5 %.2f ms vs bare select %.2f ms, ratio %.2f (target <= 2)\n",
                kArticulos, abre, select, abre / select, f5, selectF5, f5 / selectF5);
    benchmark::Shutdown();
    LiberaDB();
    return 0;
}
