// Cost of the T-SQL layer.
//
// Targets (each the median of paired runs, see paired.h):
//  - 10,000 single-row INSERTs sent as one "BEGIN TRANSACTION" batch text
//    through the layer, against the same rows through one prepared
//    QSqlQuery on the same SQLite file: within 1.25x.
//  - A key lookup with a long IN list (40,000 literals) through the database
//    object, against the same statement on a plain SQLite table by the
//    SQLite library alone: within 1.25x.
//  - Texts that once grew faster than their size (long IN lists, deep
//    nesting, nested CHARINDEX, LIKE patterns with many %): translating
//    (or matching) twice the text takes about twice the time, within 2.5x.
#include "paired.h"

#include "apoyo_bench.h"
#include "platform/sql/adodb.h"
#include "platform/sql/sqlitefunctions.h"
#include "platform/sql/tsql.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

#ifdef EOF
#undef EOF  // sqlite3.h brings stdio's macro; the recordset has a member of that name
#endif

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

QString connectionText(const QString& file)
{
    return QStringLiteral("Provider=SQLOLEDB;Server=SQLITE;Database =%1;UId=;Pwd=;").arg(file);
}

QString benchFile()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("bench.sqlite"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.close();
        adodb::Connection cn;
        cn.Open(connectionText(p));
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
double rowAmount(int i) { return i * 1.25; }
const QString kDate = QStringLiteral("2024-01-05 10:30:00");

const QString& batchText()
{
    static const QString text = [] {
        QString t = QStringLiteral("BEGIN TRANSACTION\r\n");
        for (int i = 0; i < kRows; ++i)
            t += QStringLiteral("INSERT INTO AUX_BENCH (TC, IDCOMPROBANTE, CUENTA, IMPORTE, FECHA) VALUES ('%1', '%2', '%3', %4, '%5')\r\n")
                     .arg(rowTc(i), rowId(i), rowAccount(i), QString::number(rowAmount(i), 'f', 2), kDate);
        t += QStringLiteral("COMMIT TRANSACTION");
        return t;
    }();
    return text;
}

// The bare side's values, made before it is timed, as the batch text is.
struct Values {
    std::vector<QVariant> tc, id, account, amount;
};

const Values& values()
{
    static const Values v = [] {
        Values r;
        for (int i = 0; i < kRows; ++i) {
            r.tc.emplace_back(rowTc(i));
            r.id.emplace_back(rowId(i));
            r.account.emplace_back(rowAccount(i));
            r.amount.emplace_back(rowAmount(i));
        }
        return r;
    }();
    return v;
}

// The program keeps one connection for its whole run.
adodb::Connection& layer()
{
    static adodb::Connection cn;
    if (cn.State() != adodb::adStateOpen)
        cn.Open(connectionText(benchFile()));
    return cn;
}

// The rows the insert benchmark's table holds after a run.
std::string rowsIn(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM AUX_BENCH")) && q.next()
        ? "rows in AUX_BENCH " + q.value(0).toString().toStdString()
        : std::string("AUX_BENCH not read");
}

bench::Tiempo timedBatch(adodb::Connection& cn)
{
    const QString text(batchText().constData(), batchText().size());  // a text never seen before
    const bench::Clock t;
    const adodb::Status s = cn.Execute(text);
    const bench::Tiempo ms = t.ms();
    if (!s.ok())
        std::fprintf(stderr, "layer batch failed: %s\n", qPrintable(s.Description));
    return ms;
}

bench::Tiempo insertThroughLayer()
{
    layer().Execute(QStringLiteral("DELETE FROM AUX_BENCH"));
    return timedBatch(layer());
}

QSqlDatabase bare()
{
    const QString name = QStringLiteral("bench-prepared");
    if (!QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(benchFile());
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    return QSqlDatabase::database(name);
}

bench::Tiempo insertPrepared()
{
    QSqlDatabase db = bare();
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM AUX_BENCH"));
    const Values& v = values();
    const QVariant date(kDate);
    QSqlQuery q(db);
    const bench::Clock t;
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO AUX_BENCH (TC, IDCOMPROBANTE, CUENTA, IMPORTE, FECHA) VALUES (?, ?, ?, ?, ?)"));
    for (size_t i = 0; i < v.tc.size(); ++i) {
        q.bindValue(0, v.tc[i]);
        q.bindValue(1, v.id[i]);
        q.bindValue(2, v.account[i]);
        q.bindValue(3, v.amount[i]);
        q.bindValue(4, date);
        q.exec();
    }
    db.commit();
    return t.ms();
}

QString repeated(const char* piece, int times)
{
    QString r;
    r.reserve(static_cast<qsizetype>(qstrlen(piece)) * times);
    for (int i = 0; i < times; ++i)
        r += QLatin1String(piece);
    return r;
}

// What a translation gave: the statements, or the error (a shape too deep is
// refused at n and at 2n alike).
bench::Tiempo timedTranslation(const QString& text, int side)
{
    tsql::Translator tr(tsql::Dialect::SQLite);
    const bench::Clock t;
    const tsql::Translation r = tr.TranslateUncached(text);
    benchmark::DoNotOptimize(r);
    const bench::Tiempo ms = t.ms();
    bench::Obra(side) = r.ok() ? "translated into " + std::to_string(r.statements.size()) + " statement(s)"
                               : "refused with error " + std::to_string(r.nativeError);
    return ms;
}

QString inList(int n)
{
    QString s = QStringLiteral("SELECT X FROM A WHERE Y IN ('0'");
    for (int i = 1; i < n; ++i)
        s += QStringLiteral(", '%1'").arg(i);
    return s + u')';
}

// n columns, each CHARINDEX nested 30 deep in its start (written once per
// level, a nesting of 30 stays about 30 times the size of one call).
QString nestedCharindex(int n)
{
    QString one = QStringLiteral("X");
    for (int i = 0; i < 30; ++i)
        one = QStringLiteral("CHARINDEX('a', X, %1)").arg(one);
    QStringList columns;
    for (int i = 0; i < n; ++i)
        columns << one;
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM A");
}

struct Shape {
    const char* title;
    const char* what;
    std::function<QString(int)> make;
    int n;
};

bool linear(const Shape& s)
{
    const QString small = s.make(s.n), large = s.make(2 * s.n);
    char title[200];
    std::snprintf(title, sizeof title, "Translating %s: twice the text against the text", s.title);
    return bench::Report(title, {"2n", s.what, [&] { return timedTranslation(large, 0); }, bench::ObraDe(0)},
                         {"n", "the same shape at n", [&] { return timedTranslation(small, 1); }, bench::ObraDe(1)}, 2, 9,
                         2.5);
}

bench::Tiempo timedLike(const QString& value, const QString& pattern, int side)
{
    int matches = 0;
    const bench::Clock t;
    for (int i = 0; i < 100; ++i) {
        const bool m = sqlitefunctions::Like(value, pattern);
        benchmark::DoNotOptimize(m);
        matches += m;
    }
    const bench::Tiempo ms = t.ms();
    bench::Obra(side) = "100 comparisons, " + std::to_string(matches) + " matching";
    return ms;
}

// The configuration keys looked up by one long IN list: 40,000 keys, of
// which about one in 200 is stored. Each run asks for other keys (a text never
// seen before, of the same shape), as the program does.
constexpr int kListed = 40000;
constexpr int kStoredKeys = 2000;

QString keyList(int run)
{
    QString s = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Clave IN ('none'");
    s.reserve(kListed * 12);
    for (int i = 1; i < kListed; ++i)
        s += QStringLiteral(", 'r%1k%2'").arg(run % 2).arg(i + run);
    return s + u')';
}

// Both tables hold the same keys: the suite's TA_CONFIGURACION through the
// database object, and a plain table with no collation of its own.
bool prepareKeys()
{
    if (!bench::AbreBaseSQLite(QStringLiteral("claves.sqlite")))
        return false;
    QString text = QStringLiteral("BEGIN TRANSACTION\r\n");
    for (int i = 0; i < kStoredKeys; ++i)
        text += QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('r%1k%2', 'v')\r\n").arg(i % 2).arg(i * 100);
    text += QStringLiteral("COMMIT TRANSACTION");
    gDB().EjecutaConsultaSQL(text);
    sqlite3* db = nullptr;
    sqlite3_open(bench::Carpeta().filePath(QStringLiteral("claves.sqlite")).toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE PLAIN_KEYS (Clave VARCHAR(100) NOT NULL PRIMARY KEY, Valor VARCHAR(255)); BEGIN", nullptr,
                 nullptr, nullptr);
    for (int i = 0; i < kStoredKeys; ++i)
        sqlite3_exec(db, QStringLiteral("INSERT INTO PLAIN_KEYS VALUES ('r%1k%2', 'v')").arg(i % 2).arg(i * 100).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

// Each side's runs ask the same lists in the same order.
int keyRun[2] = {0, 0};

bench::Tiempo keysThroughDatabaseObject()
{
    const QString text = keyList(++keyRun[0]).arg(QStringLiteral("TA_CONFIGURACION"));
    adodb::Recordset rs;
    const bench::Clock t;
    gDB().AbrirRecordset(text, rs);
    const long found = rs.Value(0L).toInt();
    const bench::Tiempo ms = t.ms();
    bench::Obra(0) = "keys found " + std::to_string(found);
    if (found <= 0)
        std::fprintf(stderr, "keys through the database object: none found\n");
    return ms;
}

bench::Tiempo keysPlain()
{
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(bench::Carpeta().filePath(QStringLiteral("claves.sqlite")).toUtf8().constData(), &d);
        return d;
    }();
    const QByteArray text = keyList(++keyRun[1]).arg(QStringLiteral("PLAIN_KEYS")).toUtf8();
    const bench::Clock t;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &st, nullptr);
    int found = -1;
    if (sqlite3_step(st) == SQLITE_ROW)
        found = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const bench::Tiempo ms = t.ms();
    bench::Obra(1) = "keys found " + std::to_string(found);
    if (found <= 0)
        std::fprintf(stderr, "plain keys: none found\n");
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool met = true;

    {
        tsql::Translator tr(tsql::Dialect::SQLite);
        bench::Clock t;
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(tr.TranslateUncached(kSelect));
        const double uncached = t.ms().cpu * 1e3 / 1000;
        tr.Translate(kSelect);
        t.start();
        for (int i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(tr.Translate(kSelect));
        const double cached = t.ms().cpu * 1e3 / 100000;
        std::printf("For reference, a typical SELECT of the suite: translated %.2f us; found again by its text %.3f us\n\n",
                    uncached, cached);
    }

    {
        adodb::Connection fresh;
        fresh.Open(connectionText(benchFile()));
        fresh.Execute(QStringLiteral("DELETE FROM AUX_BENCH"));
        bench::OneOff("the first 10,000-row batch of the run, on a connection that has run nothing yet "
                     "(cold memory, file pages, rewriting and prepared statement)",
                     timedBatch(fresh));
    }
    met &= bench::Report(
        "10,000 single-row INSERTs (text, key, account, amount, date) in one transaction on a SQLite file",
        {"layer", "Connection::Execute of one \"BEGIN TRANSACTION ... INSERT ... COMMIT TRANSACTION\" text "
                  "(translated by statement shape, values bound, one prepared statement per shape)",
         insertThroughLayer, [] { return rowsIn(bare()); }},
        {"bare", "one QSqlQuery prepared once, the five values bound and run per row, between "
                 "transaction() and commit()",
         insertPrepared, [] { return rowsIn(bare()); }},
        2, 11, 1.25, bench::Juzga::Pared);

    if (prepareKeys()) {
        bench::OneOff("the first 40,000-key IN list of the run through the database object (its shape never seen)",
                      keysThroughDatabaseObject());
        keyRun[1] = keyRun[0];
        met &= bench::Report(
            "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave IN (40,000 literals) on a SQLite file of 2,000 keys",
            {"layer", "DB_Dll::AbrirRecordset of the text (restricted views, translation by shape, 40,000 values bound, "
                      "the suite's text collation on each comparison)",
             keysThroughDatabaseObject, bench::ObraDe(0)},
            {"bare", "sqlite3_prepare_v2 and sqlite3_step of the same text on a plain table of the same keys",
             keysPlain, bench::ObraDe(1)},
            2, 9, 1.25);
    } else {
        met = false;
    }

    const std::vector<Shape> shapes = {
        {"an IN list of literals", "SELECT ... WHERE Y IN ('0', '1', ...) with 40,000 literals", inList, 20000},
        {"nested BEGIN blocks", "40,000 nested BEGIN ... END (refused: too deep)",
         [](int n) { return repeated("BEGIN ", n) + QStringLiteral("SELECT 1 ") + repeated("END ", n); }, 20000},
        {"nested IF statements", "40,000 nested IF 1 = 1 (refused: too deep)",
         [](int n) { return repeated("IF 1 = 1 ", n) + QStringLiteral("SELECT 1"); }, 20000},
        {"nested function calls", "20,000 nested ISNULL( (refused: too deep)",
         [](int n) { return QStringLiteral("SELECT ") + repeated("ISNULL(", n) + u'1' + repeated(", 0)", n); },
         10000},
        {"nested parentheses", "80,000 nested parentheses (refused: too deep)",
         [](int n) { return QStringLiteral("SELECT 1 WHERE X = ") + repeated("(", n) + u'1' + repeated(")", n); },
         40000},
        {"parentheses in a row", "SELECT (1) + (1) + ... with 80,000 parenthesised terms",
         [](int n) { return QStringLiteral("SELECT ") + repeated("(1) + ", n) + QStringLiteral("1 FROM A"); }, 40000},
        {"nested CHARINDEX with a start", "400 columns of CHARINDEX('a', X, CHARINDEX(...)) nested 30 deep",
         nestedCharindex, 200},
    };
    for (const Shape& s : shapes)
        met &= linear(s);

    const QString pattern = repeated("%a", 8) + QStringLiteral("%b%");
    const QString value(400, u'a'), longer(800, u'a');
    met &= bench::Report("LIKE on SQLite: a value of 800 against one of 400 characters, pattern %a%a%a%a%a%a%a%a%b%",
                         {"2n", "100 matches of the 800-character value", [&] { return timedLike(longer, pattern, 0); },
                          bench::ObraDe(0)},
                         {"n", "100 matches of the 400-character value", [&] { return timedLike(value, pattern, 1); },
                          bench::ObraDe(1)},
                         2, 9, 2.5);

    std::printf("%s\n", met ? "every target met" : "SOME TARGETS NOT MET");
    return 0;
}
