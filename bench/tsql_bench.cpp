// Cost of the T-SQL layer: translating a typical SELECT (cached and not),
// and 10,000 single-row INSERTs sent as one "BEGIN TRANSACTION" batch text
// through the layer against the same rows through a prepared QSqlQuery on
// the same SQLite file. Prints the ratio at the end (target: within 3x).
#include "platform/sql/adodb.h"
#include "platform/sql/tsql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 10000;

const QString kSelect = QStringLiteral(
    " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, FechaPreparacion, "
    "fechahora_grabacion,IdPalm,Observaciones FROM V_MV_CPTE  with(nolock)  WHERE TC = 'PE  ' AND "
    "SUBSTRING(IDCOMPROBANTE,1,4) = '0001' AND ISNULL(ANULADA,0) = 0 AND [FECHA] >= '2024-01-01 00:00:00' "
    "ORDER BY ID");

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString benchFile()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("bench.sqlite"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.close();
        adodb::Connection cn;
        cn.Open(QStringLiteral("Provider=SQLOLEDB;Server=SQLITE;Database =%1;UId=;Pwd=;").arg(p));
        cn.Execute(QStringLiteral("CREATE TABLE AUX_BENCH (ID INT IDENTITY(1,1) PRIMARY KEY, TC CHAR(4) NOT NULL, "
                                  "IDCOMPROBANTE CHAR(13) NOT NULL, CUENTA VARCHAR(10) NULL, IMPORTE MONEY NULL, "
                                  "FECHA DATETIME NULL)"));
        return p;
    }();
    return path;
}

QString rowTc(int i) { return i % 2 ? QStringLiteral("FC  ") : QStringLiteral("RC  "); }
QString rowId(int i) { return QStringLiteral("0001-%1").arg(i, 8, 10, QLatin1Char('0')); }
QString rowAccount(int i) { return QStringLiteral("C%1").arg(i % 97); }

const QString& batchText()
{
    static const QString text = [] {
        QString t = QStringLiteral("BEGIN TRANSACTION\r\n");
        for (int i = 0; i < kRows; ++i)
            t += QStringLiteral("INSERT INTO AUX_BENCH (TC, IDCOMPROBANTE, CUENTA, IMPORTE, FECHA) VALUES ('%1', '%2', '%3', %4, '2024-01-05 10:30:00')\r\n")
                     .arg(rowTc(i), rowId(i), rowAccount(i), QString::number(i * 1.25, 'f', 2));
        t += QStringLiteral("COMMIT TRANSACTION");
        return t;
    }();
    return text;
}

void clearTable()
{
    adodb::Connection cn;
    cn.Open(QStringLiteral("Provider=SQLOLEDB;Server=SQLITE;Database =%1;UId=;Pwd=;").arg(benchFile()));
    cn.Execute(QStringLiteral("DELETE FROM AUX_BENCH"));
}

double insertThroughLayer()
{
    clearTable();
    adodb::Connection cn;
    cn.Open(QStringLiteral("Provider=SQLOLEDB;Server=SQLITE;Database =%1;UId=;Pwd=;").arg(benchFile()));
    const QString text = batchText();  // a fresh text each run: no cached translation
    QElapsedTimer t;
    t.start();
    const adodb::Status s = cn.Execute(QString(text.constData(), text.size()));
    const double ms = t.nsecsElapsed() / 1e6;
    if (!s.ok())
        std::fprintf(stderr, "layer batch failed: %s\n", qPrintable(s.Description));
    return ms;
}

double insertPrepared()
{
    clearTable();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-prepared"));
    db.setDatabaseName(benchFile());
    db.open();
    double ms = 0;
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        QElapsedTimer t;
        t.start();
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO AUX_BENCH (TC, IDCOMPROBANTE, CUENTA, IMPORTE, FECHA) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, rowTc(i));
            q.bindValue(1, rowId(i));
            q.bindValue(2, rowAccount(i));
            q.bindValue(3, i * 1.25);
            q.bindValue(4, QStringLiteral("2024-01-05 10:30:00"));
            q.exec();
        }
        db.commit();
        ms = t.nsecsElapsed() / 1e6;
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench-prepared"));
    return ms;
}

void BM_TranslateUncached(benchmark::State& state)
{
    tsql::Translator tr(tsql::Dialect::SQLite);
    for (auto _ : state)
        benchmark::DoNotOptimize(tr.TranslateUncached(kSelect));
}
BENCHMARK(BM_TranslateUncached);

void BM_TranslateUncachedPostgres(benchmark::State& state)
{
    tsql::Translator tr(tsql::Dialect::PostgreSQL);
    for (auto _ : state)
        benchmark::DoNotOptimize(tr.TranslateUncached(kSelect));
}
BENCHMARK(BM_TranslateUncachedPostgres);

void BM_TranslateCached(benchmark::State& state)
{
    tsql::Translator tr(tsql::Dialect::SQLite);
    tr.Translate(kSelect);
    for (auto _ : state)
        benchmark::DoNotOptimize(tr.Translate(kSelect));
}
BENCHMARK(BM_TranslateCached);

void BM_InsertBatchThroughLayer(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(insertThroughLayer() / 1000.0);
}
BENCHMARK(BM_InsertBatchThroughLayer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InsertPreparedStatements(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(insertPrepared() / 1000.0);
}
BENCHMARK(BM_InsertPreparedStatements)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Best of five of each, side by side.
    double layer = 1e18, prepared = 1e18;
    for (int i = 0; i < 5; ++i) {
        layer = std::min(layer, insertThroughLayer());
        prepared = std::min(prepared, insertPrepared());
    }
    std::printf("10000 inserts: layer %.1f ms, prepared %.1f ms, ratio %.2f (target <= 3)\n", layer, prepared,
                layer / prepared);
    return 0;
}

namespace {
void BM_TranslateBatch(benchmark::State& state)
{
    tsql::Translator tr(tsql::Dialect::SQLite);
    for (auto _ : state)
        benchmark::DoNotOptimize(tr.TranslateUncached(batchText()));
}
BENCHMARK(BM_TranslateBatch)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
