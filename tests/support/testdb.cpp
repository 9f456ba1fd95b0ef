/*
 * Makes throwaway databases for tests and gives helpers to look at them from outside the suite's
 * own data layer. SQLite databases are files in one temporary folder per process; PostgreSQL ones
 * are created over a single named administration connection, whose settings come from an
 * environment variable. Each PostgreSQL test database carries the process id and a counter in its
 * name, and is listed so that an exit handler can drop it. The first one created also clears away
 * those of dead processes. Templates take the same creation path but stay out of the list, so they
 * survive.
 */
#include "support/testdb.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {

QAtomicInt counter;

QHash<QString, QString> pgParameters()
{
    // Splits "port=5433 user=ana" into port and user. The cut is at the first "=", so a value may
    // hold more of them; a part with no key is skipped, and a repeated key keeps its last value.
    QHash<QString, QString> r;
    const QString text = qEnvironmentVariable("RECEPCION_TEST_PG");
    for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0)
            r.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return r;
}

// An administration connection to the server's "postgres" database.
QSqlDatabase adminConnection()
{
    const QString name = QStringLiteral("testsupport-pg-admin");
    // An open connection is reused. A closed one is set up again under the same name and reopened,
    // and it may come back still closed, so callers must check isOpen().
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name);
        if (db.isOpen())
            return db;
    }
    const auto p = pgParameters();
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(p.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")));
    db.setPort(p.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
    db.setUserName(p.value(QStringLiteral("user"), QStringLiteral("postgres")));
    db.setPassword(p.value(QStringLiteral("password")));
    db.setDatabaseName(QStringLiteral("postgres"));
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    db.open();
    return db;
}

QStringList& createdDatabases()
{
    static QStringList list;
    return list;
}

void dropCreatedDatabases()
{
    if (createdDatabases().isEmpty())
        return;
    {
        // The inner block ends the handles' lives before removeDatabase, which Qt requires to run
        // with no copy or query of the connection left.
        QSqlDatabase db = adminConnection();
        if (db.isOpen()) {
            QSqlQuery q(db);
            for (const QString& n : createdDatabases())
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(n));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("testsupport-pg-admin"));
    createdDatabases().clear();
}

// Databases left by test processes that ended without their exit handler
// (killed, crashed) are dropped by the next process.
void dropStaleDatabases(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'recepcion\\_test\\_%'")))
        return;
    // The names are gathered first because q is used again for the drops, which would discard the
    // rows still to be read.
    QStringList stale;
    while (q.next()) {
        const QString name = q.value(0).toString();
        // In "recepcion_test_812_0" the third field, 812, is the process id; text that is not a
        // number gives 0 and the database is left alone.
        const qint64 pid = name.section(u'_', 2, 2).toLongLong();
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH counts as
        // gone: a refusal for lack of rights means that it is alive. Ids of 0 or less are excluded
        // because kill would take them as process groups.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            stale << name;
    }
    for (const QString& n : stale)
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(n));
}

QTemporaryDir& sqliteFolder()
{
    // Made on first use and removed with its files when the process's static objects are
    // destroyed.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/recepcion-test-XXXXXX"));
    return dir;
}


// Written with "Database =", the form that NativeExec's expression reads back.
QString pgConnectionText(const QString& database)
{
    const auto p = pgParameters();
    return QStringLiteral("Provider=SQLOLEDB;Server=pg:%1:%2;Database =%3;UId=%4;Pwd=%5;")
        .arg(p.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")),
             p.value(QStringLiteral("port"), QStringLiteral("5432")), database,
             p.value(QStringLiteral("user"), QStringLiteral("postgres")), p.value(QStringLiteral("password")));
}

QSqlDatabase openAdminConnection()
{
    QSqlDatabase db = adminConnection();
    if (!db.isOpen())
        throw std::runtime_error("the PostgreSQL test server cannot be reached: "
                                 + db.lastError().text().toStdString());
    return db;
}

// Creates `name` as a copy of `templ`; a test database is dropped when the
// process ends.
QString createPgDatabase(const QString& name, const QString& templ, bool testDatabase)
{
    QSqlDatabase db = openAdminConnection();
    QSqlQuery q(db);
    // A copy of template0 keeps the server's default strategy; other templates are copied as whole
    // files.
    const QString strategy = templ == u"template0" ? QString() : QStringLiteral(" STRATEGY FILE_COPY");
    if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" ENCODING 'UTF8'%3").arg(name, templ, strategy)))
        throw std::runtime_error("cannot create a test database: " + q.lastError().text().toStdString());
    if (testDatabase) {
        // The call to createdDatabases() builds the static list before atexit registers the
        // handler. Exit work runs in reverse order, so the handler still finds the list alive.
        if (createdDatabases().isEmpty()) {
            dropStaleDatabases(db);
            std::atexit(dropCreatedDatabases);
        }
        createdDatabases() << name;
    }
    return pgConnectionText(name);
}

bool pgDatabaseExists(QSqlDatabase& db, const QString& name)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    q.addBindValue(name);
    return q.exec() && q.next();
}

}  // namespace

// Looks once without a lock, which is enough when the template exists, then again under the lock,
// since another process may have finished it during the wait. The lock belongs to the
// administration session, which stays open throughout because createPgDatabase uses the same
// connection.
bool EnsurePgTemplate(const QString& name, const std::function<bool(const QString&)>& build)
{
    QSqlDatabase db = openAdminConnection();
    if (pgDatabaseExists(db, name))
        return true;
    QSqlQuery lock(db);
    lock.prepare(QStringLiteral("SELECT pg_advisory_lock(hashtext(?))"));
    lock.addBindValue(name);
    if (!lock.exec())
        return false;
    bool ok = pgDatabaseExists(db, name);
    if (!ok) {
        // Built under another name and renamed when complete, so that no
        // process ever copies a half-built template.
        const QString building = name + QStringLiteral("_b%1").arg(QCoreApplication::applicationPid());
        QSqlQuery q(db);
        // Clears what an earlier process with the same id may have left half built.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(building));
        try {
            // A std::exception from the build becomes false here, so that the unlock below is
            // still reached.
            ok = build(createPgDatabase(building, QStringLiteral("template0"), false));
        } catch (const std::exception&) {
            ok = false;
        }
        // PostgreSQL refuses to rename a database that has sessions, which is why build must close
        // its connections.
        ok = ok && q.exec(QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%2\"").arg(building, name));
        if (!ok)
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(building));
    }
    QSqlQuery unlock(db);
    unlock.prepare(QStringLiteral("SELECT pg_advisory_unlock(hashtext(?))"));
    unlock.addBindValue(name);
    unlock.exec();
    return ok;
}

QString FreshDatabaseFrom(const QString& templateName)
{
    // Shares its counter with FreshDatabase, so the two never give the same name within a process:
    // the first call gets 0, the next 1.
    const int n = counter.fetchAndAddRelaxed(1);
    return createPgDatabase(QStringLiteral("recepcion_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(n),
                            templateName, true);
}

std::vector<std::string> Engines()
{
    std::vector<std::string> r{"sqlite"};
    if (qEnvironmentVariableIsEmpty("RECEPCION_TEST_PG"))
        return r;
    // Tried once per process, so an unreachable server costs its connection wait only once.
    static const bool reachable = [] {
        if (qEnvironmentVariable("RECEPCION_TEST_PG_REQUIRED") == u"1")
            return true;  // an unreachable server then fails the tests
        return adminConnection().isOpen();
    }();
    if (reachable)
        r.push_back("postgres");
    return r;
}

QString FreshDatabase(const std::string& engine)
{
    const int n = counter.fetchAndAddRelaxed(1);
    if (engine == "sqlite") {
        QTemporaryDir& dir = sqliteFolder();
        if (!dir.isValid())
            throw std::runtime_error("cannot create a temporary folder for the test databases");
        const QString path = dir.filePath(QStringLiteral("db-%1.sqlite").arg(n));
        // An empty file is a valid empty SQLite database.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot create a test database file");
        f.close();
        return QStringLiteral("Provider=SQLOLEDB;Server=SQLITE;Database =%1;UId=;Pwd=;").arg(path);
    }
    if (engine == "postgres")
        return createPgDatabase(QStringLiteral("recepcion_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(n),
                                QStringLiteral("template0"), true);
    throw std::invalid_argument("unknown engine " + engine);
}

QString NativeExec(const QString& connectionText, const QString& sql)
{
    // From "Database =/tmp/d/db-0.sqlite;UId=" it takes what lies between "=" and ";". On
    // PostgreSQL only this name comes from the text; server and user come from the environment
    // variable.
    static const QRegularExpression database(QStringLiteral("Database *=([^;]*)"));
    const QString name = database.match(connectionText).captured(1).trimmed();
    if (connectionText.contains(QLatin1String("Server=SQLITE"), Qt::CaseInsensitive)) {
        sqlite3* db = nullptr;
        QString error;
        if (sqlite3_open(name.toUtf8().constData(), &db) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            char* msg = nullptr;
            if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK)
                error = QString::fromUtf8(msg ? msg : "error");
            // The message is SQLite's own allocation and must go back through sqlite3_free, which
            // accepts null.
            sqlite3_free(msg);
        }
        // Also needed after a failed open, which normally still leaves a handle to release.
        sqlite3_close(db);
        return error;
    }
    const QString connection = QStringLiteral("testsupport-native");
    QString error;
    {
        const auto p = pgParameters();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(p.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")));
        db.setPort(p.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
        db.setUserName(p.value(QStringLiteral("user"), QStringLiteral("postgres")));
        db.setPassword(p.value(QStringLiteral("password")));
        db.setDatabaseName(name);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql))
                error = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}

bool SesionEsperaUnBloqueo(const QString& connectionText, const QString& pid)
{
    // NativeExec returns no rows, only an error text, so the question is put as a block that
    // raises an error while the session is not waiting; an empty text means yes. The id goes in as
    // a number, and text that is not one becomes 0, which matches no session.
    const QString espera = QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = %1 AND "
                                          "wait_event_type = 'Lock') THEN RAISE EXCEPTION 'sin espera'; END IF; END $$")
                               .arg(pid.toLongLong());
    for (QDeadlineTimer fin(10000); !fin.hasExpired(); QThread::msleep(10))
        if (NativeExec(connectionText, espera).isEmpty())
            return true;
    return false;
}

bool FilasLibres(const QString& connectionText, const QString& tabla, const QString& condicion)
{
    // NOWAIT turns a row locked elsewhere into an error instead of a wait. A condition that picks
    // no rows counts as free, and any other SQL error as not free.
    return NativeExec(connectionText, QStringLiteral("SELECT 1 FROM %1 WHERE %2 FOR UPDATE NOWAIT").arg(tabla, condicion))
        .isEmpty();
}

void AlMismoTiempo(const std::function<void()>& a, const std::function<void()>& b)
{
    std::unique_ptr<QThread> ta(QThread::create(a));
    std::unique_ptr<QThread> tb(QThread::create(b));
    // Both are started before either is waited for; otherwise they would run one after the other.
    ta->start();
    tb->start();
    ta->wait();
    tb->wait();
}

}  // namespace testsupport
