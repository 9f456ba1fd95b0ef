// SQLite: one file of this station, run through the library's own
// prepared statements (kept by text while the schema stays), with the
// suite's text semantics registered (sqlitefunctions.h) and fix-up
// triggers that keep what SQL Server does on its own.
#include "platform/sql/errors.h"
#include "platform/sql/qtsqlbackend.h"
#include "platform/sql/sqlitefunctions.h"
#include "platform/sql/tsql.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QScopeGuard>
#include <QSqlError>

#include <sqlite3.h>
#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>

#ifdef EOF
#undef EOF  // sqlite3.h brings stdio's macro; the recordset has a member of that name
#endif

namespace adodb {

namespace {

// How long a statement waits for another station's write lock on an SQLite
// file: the command time-out, but never more than half a minute (nor for
// ever at 0), since the wait holds the window's thread.
int busyMs(long timeoutSeconds)
{
    constexpr long kMaxSeconds = 30;
    return static_cast<int>((timeoutSeconds > 0 && timeoutSeconds < kMaxSeconds ? timeoutSeconds : kMaxSeconds) * 1000);
}

QString quoteSqlite(const QString& name)
{
    return tsql::Translator::QuoteName(tsql::Dialect::SQLite, name);
}

// A stored date ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", with 'T' and
// fractions of a second allowed) read without the general ISO parser; other
// shapes go through it.
QDateTime fechaDeTexto(const char* p, int n)
{
    auto dig = [p](int i, int k) {
        int v = 0;
        for (int j = i; j < i + k; ++j) {
            if (p[j] < '0' || p[j] > '9')
                return -1;
            v = v * 10 + (p[j] - '0');
        }
        return v;
    };
    if (n >= 10 && p[4] == '-' && p[7] == '-') {
        const int y = dig(0, 4), mo = dig(5, 2), d = dig(8, 2);
        int h = 0, mi = 0, se = 0, ms = 0;
        bool ok = y >= 0 && mo >= 0 && d >= 0;
        if (ok && n > 10) {
            ok = n >= 19 && (p[10] == ' ' || p[10] == 'T') && p[13] == ':' && p[16] == ':';
            if (ok) {
                h = dig(11, 2), mi = dig(14, 2), se = dig(17, 2);
                ok = h >= 0 && mi >= 0 && se >= 0;
            }
            if (ok && n > 19) {
                ok = p[19] == '.' && n > 20;
                int escala = 100;
                for (int j = 20; ok && j < n; ++j) {
                    ok = p[j] >= '0' && p[j] <= '9';
                    ms += (p[j] - '0') * escala;
                    escala /= 10;
                }
            }
        }
        if (ok) {
            const QDate fecha(y, mo, d);
            const QTime hora(h, mi, se, ms);
            if (fecha.isValid() && hora.isValid())
                return QDateTime(fecha, hora);
        }
    }
    return QDateTime::fromString(QString::fromUtf8(p, n), Qt::ISODate);
}

class SqliteBackend final : public Backend {
public:
    ~SqliteBackend() override { close(); }

    QString errorSource() const override { return QStringLiteral("SQLite"); }
    bool open(const OpenRequest& request, Error* err) override;
    bool close() override;
    std::unique_ptr<tsql::Translator> makeTranslator() override
    {
        return std::make_unique<tsql::Translator>(
            tsql::Dialect::SQLite, [this](const QString& c, const QStringList& t) { return probeText(c, t); },
            [this](const QString& table) { return identityFilledAfterInsert(table); });
    }
    bool exec(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds = {}) override
    {
        return run(sql, rows, affected, err, binds);
    }
    bool setCommandTimeout(long seconds, Error*) override
    {
        fijaEspera(seconds);
        return true;
    }
    void setWaitNotice(std::function<void(bool)> notice) override { avisoEspera_ = std::move(notice); }
    bool begin(long, Error* err) override { return execText("BEGIN IMMEDIATE", err); }
    bool commit(Error* err) override
    {
        if (execText("COMMIT", err))
            return true;
        // A failed COMMIT leaves the transaction open here: it is rolled
        // back, so that no half-done row stays visible and no lock stays held.
        if (!sqlite3_get_autocommit(lite_))
            sqlite3_exec(lite_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    bool rollback(Error* err) override { return execText("ROLLBACK", err); }
    bool transactionEndedByFailure() const override { return sqlite3_get_autocommit(lite_) != 0; }
    bool transactionOpen(int) override { return lite_ && sqlite3_get_autocommit(lite_) == 0; }
    // The file has one writer: a write transaction keeps every other one
    // waiting from its first write to its end.
    bool writersAtOnce() const override { return false; }
    // The file's session is this program's own handle: once its connection
    // closed (as a reconnection does first), whatever it did is done.
    SessionEnd sessionEnded(const QString&, std::chrono::milliseconds) override { return SessionEnd::Ended; }
    // A file shared by the processes of one computer: a session lock is an
    // advisory lock on a file of the database's own folder, which the system
    // frees when the process ends however it ends.
    bool keepsSessionLocks() const override { return true; }
    bool sessionLocksLapse() const override { return false; }
    bool takeSessionLock(const QString& key) override;
    void releaseSessionLock(const QString& key) override;
    SessionLock sessionLockHeld(const QString& key) override;
    QString quoteName(const QString& name) const override { return quoteSqlite(name); }
    QString lastIdentityQuery() const override { return QStringLiteral("SELECT last_insert_rowid()"); }
    QStringList tableNames(QStringList* types) override;
    std::vector<ColumnMeta> tableColumns(const QString& table) override;
    std::vector<std::pair<QString, QString>> indexNames() override;
    void schemaChanged(const QString& table) override
    {
        textColumnsLoaded_ = false;
        dropStatements();
        if (!table.isEmpty())
            refreshFixups(table);
    }
    bool createDatabase(const QString& name, Error* err) override;
    bool createLogin(const QString&, const QString&, const QString&, Error* err) override
    {
        *err = errors::Make(adErrFeatureNotAvailable, 0, QString(),
                            QStringLiteral("A database file has no logins of its own."));
        return false;
    }

private:
    // A statement that meets another station's write lock waits for it, up
    // to busyMs: the wait notice is on from the first retry until the
    // statement ends.
    void fijaEspera(long seconds)
    {
        esperaMs_ = busyMs(seconds);
        sqlite3_busy_handler(lite_, &SqliteBackend::reintenta, this);
    }
    static int reintenta(void* yo, int veces)
    {
        return static_cast<SqliteBackend*>(yo)->reintenta(veces);
    }
    int reintenta(int veces)
    {
        using namespace std::chrono;
        // The wait is counted from the statement's first one, however many
        // locks it meets.
        if (veces == 0 && !esperando_) {
            inicioEspera_ = steady_clock::now();
            esperando_ = true;
            if (avisoEspera_)
                avisoEspera_(true);
        }
        // Short retries first, as the lock is mostly held for a moment.
        static constexpr int kPasos[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
        const auto paso = milliseconds(kPasos[std::min<size_t>(static_cast<size_t>(veces), std::size(kPasos) - 1)]);
        const auto resta = milliseconds(esperaMs_) - duration_cast<milliseconds>(steady_clock::now() - inicioEspera_);
        if (resta <= milliseconds(0))
            return 0;
        std::this_thread::sleep_for(std::min(paso, resta));
        return 1;
    }
    // Ends the wait notice of the statement that just ended, if it waited.
    struct FinDeEspera {
        SqliteBackend& b;
        ~FinDeEspera()
        {
            if (b.esperando_) {
                b.esperando_ = false;
                if (b.avisoEspera_)
                    b.avisoEspera_(false);
            }
        }
    };
    bool execText(const char* sql, Error* err)
    {
        const FinDeEspera fin{*this};
        char* msg = nullptr;
        if (sqlite3_exec(lite_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            *err = errors::FromSqlite(sqlite3_extended_errcode(lite_), QString::fromUtf8(msg ? msg : ""));
            sqlite3_free(msg);
            return false;
        }
        return true;
    }
    bool run(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds);
    bool step(sqlite3_stmt* st, bool keep, RowSet* rows, long* affected, Error* err, const QVariantList& binds);
    void dropStatements()
    {
        ultimoTexto_.clear();
        ultimo_ = nullptr;
        for (sqlite3_stmt* st : std::as_const(statements))
            sqlite3_finalize(st);
        statements.clear();
        columns.clear();
    }
    // The columns of a statement's rows as the recordset describes them.
    struct Columns {
        std::vector<Field> fields;
        std::vector<bool> dateCol;
        int reprepared = 0;  // how often SQLite had prepared the statement again when they were read
    };
    static Columns readColumns(sqlite3_stmt* st, int ncol);
    void refreshFixups(const QString& table);
    bool probeText(const QString& column, const QStringList& tables);
    // The table's identity that its insert fix-up fills in (refreshFixups);
    // empty: none.
    QString identityFilledAfterInsert(const QString& table);
    bool rows(const QString& sql, RowSet* rs)
    {
        Error err;
        return run(sql, rs, nullptr, &err, {});
    }

    QString name_;
    QSqlDatabase db_;
    sqlite3* lite_ = nullptr;
    int esperaMs_ = 0;
    std::chrono::steady_clock::time_point inicioEspera_;
    bool esperando_ = false;
    std::function<void(bool)> avisoEspera_;
    // Prepared statements by text, reused while the schema stays.
    QHash<QString, sqlite3_stmt*> statements;
    // The kept statement run last and its text (run).
    QString ultimoTexto_;
    sqlite3_stmt* ultimo_ = nullptr;
    // The texts bound to the statement being stepped, as UTF-8 (step),
    // and whether a step is using them.
    QByteArray textos_;
    bool textosEnUso_ = false;
    // The columns of the kept statements, read once for each time SQLite
    // prepares them (another station's schema change makes it prepare a
    // statement again, and its columns may change with it).
    QHash<sqlite3_stmt*, Columns> columns;
    // column -> (table -> text-typed), for + on texts.
    QHash<QString, QHash<QString, bool>> textColumns;
    bool textColumnsLoaded_ = false;

private:
    QString archivoSesion(const QString& key) const;
    // The database file itself, whatever path reached it (links resolved):
    // what its session locks are kept beside.
    QString canonical_;
    QHash<QString, int> sesiones_;  // session locks held: key -> the open lock file
};

// The file of a session lock: beside the database file, in a folder of
// its own. Every station that opens the file, by any path or link, asks
// the same lock files.
QString SqliteBackend::archivoSesion(const QString& key) const
{
    if (canonical_.isEmpty())
        return {};
    QString nombre = key;
    for (QChar& c : nombre)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    const QFileInfo base(canonical_);
    return base.absolutePath() + QLatin1Char('/') + base.fileName() + QStringLiteral("-sesiones/") + nombre
        + QStringLiteral(".lock");
}

bool SqliteBackend::takeSessionLock(const QString& key)
{
    if (sesiones_.contains(key))
        return true;
    const QString ruta = archivoSesion(key);
    if (ruta.isEmpty() || !QDir().mkpath(QFileInfo(ruta).absolutePath()))
        return false;
    const QByteArray n = QFile::encodeName(ruta);
    const int fd = ::open(n.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // Another process that asks about the lock holds it shared for a moment.
    for (int intento = 0; intento < 200; ++intento) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            sesiones_.insert(key, fd);
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
    return false;
}

void SqliteBackend::releaseSessionLock(const QString& key)
{
    const auto it = sesiones_.find(key);
    if (it == sesiones_.end())
        return;
    QFile::remove(archivoSesion(key));
    ::close(it.value());
    sesiones_.erase(it);
}

Backend::SessionLock SqliteBackend::sessionLockHeld(const QString& key)
{
    const QString ruta = archivoSesion(key);
    if (ruta.isEmpty())
        return SessionLock::Unknown;
    const QByteArray n = QFile::encodeName(ruta);
    const int fd = ::open(n.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? SessionLock::Free : SessionLock::Unknown;
    // The holder keeps it exclusive: a shared one is refused while it
    // lives, whichever process (or descriptor of this one) holds it.
    SessionLock r = SessionLock::Unknown;
    for (;;) {
        if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
            r = SessionLock::Free;
            flock(fd, LOCK_UN);
            break;
        }
        if (errno == EWOULDBLOCK) {
            r = SessionLock::Held;
            break;
        }
        if (errno != EINTR)
            break;
    }
    ::close(fd);
    return r;
}

bool SqliteBackend::open(const OpenRequest& request, Error* err)
{
    QString file = request.database.trimmed();
    if (file.isEmpty()) {
        *err = errors::Make(adErrUnspecified, nativeCannotOpenDatabase, QStringLiteral("42000"),
                            QStringLiteral("Cannot open database: no database file was named."));
        return false;
    }
    file = DataFilePath(file);
    canonical_ = QFileInfo(file).canonicalFilePath();
    if (!QFileInfo::exists(file)) {
        *err = errors::Make(adErrUnspecified, nativeDatabaseNotFound, QStringLiteral("42000"),
                            QStringLiteral("Cannot open database \"%1\": the file does not exist.").arg(file));
        return false;
    }
    sqlitefunctions::ConfiguraMotor();
    db_ = AddQtDatabase("QSQLITE", name_);
    db_.setDatabaseName(file);
    if (!db_.open()) {
        const QString msg = db_.lastError().text();
        close();
        *err = errors::Make(adErrUnspecified, nativeCannotOpenDatabase, QStringLiteral("42000"),
                            QStringLiteral("Cannot open database \"%1\": %2").arg(file, msg));
        return false;
    }
    const QVariant h = db_.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        lite_ = *static_cast<sqlite3* const*>(h.constData());
    if (!lite_) {
        close();
        *err = errors::Make(adErrUnspecified, 0, QString(), QStringLiteral("The SQLite driver gave no handle."));
        return false;
    }
    sqlitefunctions::Register(lite_);
    fijaEspera(request.commandTimeout);
    // A file that is not a database (or cannot be read) opens without
    // complaint and fails at its first read: read it now, so that the open
    // fails with the cause.
    const int leido = sqlite3_exec(lite_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if ((leido & 0xff) == SQLITE_NOTADB || (leido & 0xff) == SQLITE_CANTOPEN) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(lite_));
        close();
        if ((leido & 0xff) == SQLITE_CANTOPEN)
            *err = errors::Make(adErrUnspecified, nativeCannotOpenDatabase, QStringLiteral("42000"),
                                QStringLiteral("Cannot open database \"%1\": %2").arg(file, msg));
        else
            *err = errors::Make(adErrUnspecified, nativeNotADatabase, QStringLiteral("42000"),
                                QStringLiteral("The file \"%1\" is not a database: %2").arg(file, msg));
        return false;
    }
    // Stations share the file through WAL; where the file system cannot
    // give it (a network share), sharing would corrupt the file.
    QByteArray journal;
    sqlite3_exec(
        lite_, "PRAGMA journal_mode=WAL",
        [](void* out, int n, char** values, char**) {
            if (n > 0 && values[0])
                *static_cast<QByteArray*>(out) = QByteArray(values[0]).toLower();
            return 0;
        },
        &journal, nullptr);
    if (journal != "wal") {
        close();
        *err = errors::Make(adErrUnspecified, nativeCannotOpenDatabase, QStringLiteral("42000"),
                            QStringLiteral("Cannot open database \"%1\": its journal cannot be set to WAL (%2); a "
                                           "database on a network share needs PostgreSQL.")
                                .arg(file, QString::fromLatin1(journal)));
        return false;
    }
    // A statement's own journal (what undoes one statement that fails in a
    // transaction) is kept in memory in small pieces: spilled to a file
    // only past 64 KiB, it takes a 64 KiB block of the heap per statement
    // and gives it back at the statement's end, which makes the heap shrink
    // and grow again, statement after statement, at the kernel's cost.
    sqlite3_exec(lite_, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA temp_store=MEMORY;", nullptr,
                 nullptr, nullptr);
    return true;
}

bool SqliteBackend::close()
{
    // The session ends: its locks go with it.
    for (auto it = sesiones_.cbegin(); it != sesiones_.cend(); ++it) {
        QFile::remove(archivoSesion(it.key()));
        ::close(it.value());
    }
    sesiones_.clear();
    dropStatements();
    RemoveQtDatabase(db_, name_);
    lite_ = nullptr;
    textColumns.clear();
    textColumnsLoaded_ = false;
    return true;
}

bool SqliteBackend::probeText(const QString& column, const QStringList& tables)
{
    if (!textColumnsLoaded_) {
        textColumnsLoaded_ = true;
        textColumns.clear();
        QStringList types;
        const QStringList names = tableNames(&types);
        for (const QString& t : names)
            for (const ColumnMeta& c : tableColumns(t))
                textColumns[c.name.toLower()][t.toLower()] = AdoTypeOf(c.type) >= 129 && AdoTypeOf(c.type) != 131
                    && AdoTypeOf(c.type) != 135;
    }
    const auto it = textColumns.constFind(column.toLower());
    if (it == textColumns.constEnd())
        return false;
    for (const QString& t : tables) {
        const auto jt = it->constFind(t.toLower());
        if (jt != it->constEnd())
            return jt.value();
    }
    return !it->isEmpty() && it->cbegin().value();
}

// A key identity is the row's number; any other is kept by its type's name.
static bool FilledAfterInsert(const ColumnMeta& c)
{
    return c.type.contains(QLatin1String("IDENTITY"), Qt::CaseInsensitive);
}

QString SqliteBackend::identityFilledAfterInsert(const QString& table)
{
    for (const ColumnMeta& c : tableColumns(table))
        if (FilledAfterInsert(c))
            return c.name;
    return QString();
}

// Keeps what SQL Server does on its own: fixed-width texts stored in their
// width, over-long trailing blanks cut, identities filled, dates in one form.
void SqliteBackend::refreshFixups(const QString& table)
{
    const QString qt = quoteSqlite(table);
    const QString ins = quoteSqlite(QStringLiteral("tsql_fix_i_") + table);
    const QString upd = quoteSqlite(QStringLiteral("tsql_fix_u_") + table);
    QStringList conds, sets, updConds, updSets, updCols;
    static const QRegularExpression fixedRe(QStringLiteral("^N?CHAR\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression varRe(QStringLiteral("^N?VARCHAR\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
    for (const ColumnMeta& c : tableColumns(table)) {
        const QString qc = quoteSqlite(c.name);
        QString cond, set;
        if (auto m = fixedRe.match(c.type); m.hasMatch()) {
            const int n = m.captured(1).toInt();
            cond = QStringLiteral("length(NEW.%1) <> %2").arg(qc).arg(n);
            set = QStringLiteral("%1 = substr(%1 || '%2', 1, %3)").arg(qc, QString(n, u' ')).arg(n);
        } else if (auto v = varRe.match(c.type); v.hasMatch()) {
            const int n = v.captured(1).toInt();
            cond = QStringLiteral("length(NEW.%1) > %2").arg(qc).arg(n);
            set = QStringLiteral("%1 = substr(%1, 1, %2)").arg(qc).arg(n);
        } else if (FilledAfterInsert(c)) {
            conds << QStringLiteral("NEW.%1 IS NULL").arg(qc);
            sets << QStringLiteral("%1 = coalesce(%1, NEW.rowid)").arg(qc);
            continue;
        } else if (AdoTypeOf(c.type) == 135) {
            cond = QStringLiteral("typeof(NEW.%1) = 'text' AND NEW.%1 <> coalesce(strftime('%Y-%m-%d %H:%M:%S', NEW.%1), NEW.%1)").arg(qc);
            set = QStringLiteral("%1 = CASE WHEN typeof(%1) = 'text' THEN coalesce(strftime('%Y-%m-%d %H:%M:%S', %1), %1) ELSE %1 END").arg(qc);
        } else {
            continue;
        }
        conds << u'(' + cond + u')';
        sets << set;
        updConds << u'(' + cond + u')';
        updSets << set;
        updCols << qc;
    }
    QString sql = QStringLiteral("DROP TRIGGER IF EXISTS %1; DROP TRIGGER IF EXISTS %2;").arg(ins, upd);
    if (!conds.isEmpty())
        sql += QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN %3 BEGIN UPDATE %2 SET %4 WHERE rowid = NEW.rowid; END;")
                   .arg(ins, qt, conds.join(QStringLiteral(" OR ")), sets.join(QStringLiteral(", ")));
    if (!updCols.isEmpty())
        sql += QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN UPDATE %3 SET %5 WHERE rowid = NEW.rowid; END;")
                   .arg(upd, updCols.join(QStringLiteral(", ")), qt, updConds.join(QStringLiteral(" OR ")),
                        updSets.join(QStringLiteral(", ")));
    sqlite3_exec(lite_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

QStringList SqliteBackend::tableNames(QStringList* types)
{
    return firstTwo(QStringLiteral("SELECT name, upper(type) FROM sqlite_master WHERE type IN ('table','view') "
                                   "AND name NOT LIKE 'sqlite^_%' ESCAPE '^' AND name NOT LIKE 'tsql^_%' ESCAPE '^' ORDER BY name"),
                    types);
}

std::vector<ColumnMeta> SqliteBackend::tableColumns(const QString& table)
{
    std::vector<ColumnMeta> cols;
    RowSet rs;
    if (!rows(QStringLiteral("PRAGMA table_info(%1)").arg(quoteSqlite(table)), &rs))
        return cols;
    for (const auto& r : rs.rows) {
        ColumnMeta c;
        c.name = r[1].toString();
        c.type = r[2].toString();
        c.nullable = r[3].toInt() == 0;
        c.key = r[5].toInt() > 0;
        c.identity = c.type.contains(QLatin1String("IDENTITY"), Qt::CaseInsensitive)
            || (c.key && c.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0);
        c.width = WidthOf(c.type);
        cols.push_back(c);
    }
    return cols;
}

std::vector<std::pair<QString, QString>> SqliteBackend::indexNames()
{
    return pairsOf(QStringLiteral("SELECT tbl_name, name FROM sqlite_master WHERE type = 'index'"));
}

bool SqliteBackend::createDatabase(const QString& name, Error* err)
{
    // An empty file; the first open makes it a database.
    const QString file = DataFilePath(name);
    if (QFileInfo::exists(file))
        return true;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *err = errors::Make(adErrUnspecified, nativeCannotOpenDatabase, QStringLiteral("42000"),
                            QStringLiteral("Cannot create the database file \"%1\": %2").arg(file, f.errorString()));
        return false;
    }
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

bool SqliteBackend::run(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds)
{
    const FinDeEspera fin{*this};
    // A single statement seen before runs on its prepared form.
    // The rows of a batch that share one statement share its very text:
    // the last one found is asked first by where its text is kept (a text
    // that owns its storage, held here, so no other text can be kept there
    // meanwhile).
    if (ultimo_ && sql.constData() == ultimoTexto_.constData() && sql.size() == ultimoTexto_.size())
        return step(ultimo_, true, rows, affected, err, binds);
    if (sqlite3_stmt* cached = statements.value(sql)) {
        const bool propio = sql.capacity() > 0;
        ultimoTexto_ = propio ? sql : QString();
        ultimo_ = propio ? cached : nullptr;
        return step(cached, true, rows, affected, err, binds);
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = utf8.constData();
    const char* const end = tail + utf8.size();
    while (tail < end) {
        sqlite3_stmt* st = nullptr;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v2(lite_, tail, static_cast<int>(end - tail), &st, &next);
        if (rc != SQLITE_OK) {
            *err = errors::FromSqlite(sqlite3_extended_errcode(lite_), QString::fromUtf8(sqlite3_errmsg(lite_)));
            return false;
        }
        const bool single = tail == utf8.constData() && QByteArray(next, static_cast<int>(end - next)).trimmed().isEmpty();
        tail = next;
        if (!st)
            continue;  // blank tail
        if (single) {
            if (statements.size() >= 256)
                dropStatements();
            statements.insert(sql, st);
        }
        if (!step(st, single, rows, affected, err, binds))
            return false;
    }
    return true;
}

bool SqliteBackend::step(sqlite3_stmt* st, bool keep, RowSet* rows, long* affected, Error* err,
                                const QVariantList& binds)
{
    int rc = SQLITE_OK;
    {
        // The texts bound stay here until the statement is reset, so SQLite
        // need not copy them. A row's texts are written one after another
        // into the backend's own buffer (room for the longest UTF-8 made
        // first, so nothing moves while they are bound); any other text
        // bound is held on its own.
        std::vector<QByteArray> held;
        auto bindText = [&](int index, QByteArray t) {
            held.push_back(std::move(t));
            sqlite3_bind_text(st, index, held.back().constData(), static_cast<int>(held.back().size()), SQLITE_STATIC);
        };
        qsizetype lugar = 0;
        for (const QVariant& v : binds)
            if (v.typeId() == QMetaType::QString)
                lugar += 3 * static_cast<const QString*>(v.constData())->size() + 1;
        // A statement run while another waits (from the notice of a wait)
        // binds from a buffer of its own.
        QByteArray propio;
        QByteArray& textos = textosEnUso_ ? propio : textos_;
        const bool enUso = std::exchange(textosEnUso_, true);
        const auto libera = qScopeGuard([&] { textosEnUso_ = enUso; });
        if (lugar > textos.size())
            textos.resize(std::max(lugar, 2 * textos.size()));
        char* libre = textos.data();
        for (int b = 0; b < binds.size(); ++b) {
            const QVariant& v = binds[b];
            if (v.isNull()) {
                sqlite3_bind_null(st, b + 1);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::Bool:
            case QMetaType::Short: case QMetaType::Long:
                sqlite3_bind_int64(st, b + 1, v.toLongLong());
                break;
            case QMetaType::Double: case QMetaType::Float:
                sqlite3_bind_double(st, b + 1, v.toDouble());
                break;
            case QMetaType::QDateTime:
                bindText(b + 1, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8());
                break;
            case QMetaType::QDate:
                bindText(b + 1, v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8());
                break;
            case QMetaType::QByteArray: {
                const QByteArray t = v.toByteArray();
                sqlite3_bind_blob(st, b + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QString: {
                const QString& t = *static_cast<const QString*>(v.constData());
                const qsizetype n = t.size();
                if (QtPrivate::isAscii(t)) {
                    const char16_t* u = reinterpret_cast<const char16_t*>(t.constData());
                    for (qsizetype k = 0; k < n; ++k)
                        libre[k] = static_cast<char>(u[k]);
                    sqlite3_bind_text(st, b + 1, libre, static_cast<int>(n), SQLITE_STATIC);
                    libre += n;
                } else {
                    const QByteArray u = t.toUtf8();
                    std::memcpy(libre, u.constData(), static_cast<size_t>(u.size()));
                    sqlite3_bind_text(st, b + 1, libre, static_cast<int>(u.size()), SQLITE_STATIC);
                    libre += u.size();
                }
                break;
            }
            default:
                bindText(b + 1, v.toString().toUtf8());
            }
        }
        // The first step comes before the columns are read: a statement that
        // another station's schema change made obsolete is prepared again
        // there, and its columns are those of the new preparation.
        rc = sqlite3_step(st);
        const int ncol = sqlite3_column_count(st);
        Columns own;
        const std::vector<bool>* dateCol = &own.dateCol;
        if (ncol > 0 && rows) {
            rows->hasRows = true;
            rows->rows.clear();
            if (keep) {
                const int reprepared = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
                auto known = columns.find(st);
                if (known == columns.end() || known->reprepared != reprepared
                    || known->fields.size() != static_cast<size_t>(ncol)) {
                    known = columns.insert(st, readColumns(st, ncol));
                    known->reprepared = reprepared;
                }
                rows->fields = known->fields;
                dateCol = &known->dateCol;
            } else {
                own = readColumns(st, ncol);
                rows->fields = std::move(own.fields);
            }
        }
        for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
            if (!rows || ncol == 0)
                continue;
            std::vector<QVariant> r(static_cast<size_t>(ncol));
            for (int c = 0; c < ncol; ++c) {
                QVariant& v = r[static_cast<size_t>(c)];
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: v = static_cast<qlonglong>(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: v = sqlite3_column_double(st, c); break;
                case SQLITE_TEXT: {
                    const char* texto = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    const int largo = sqlite3_column_bytes(st, c);
                    if ((*dateCol)[static_cast<size_t>(c)]) {
                        const QDateTime dt = fechaDeTexto(texto, largo);
                        v = dt.isValid() ? QVariant(dt) : QVariant(QString::fromUtf8(texto, largo));
                    } else {
                        v = QString::fromUtf8(texto, largo);
                    }
                    break;
                }
                case SQLITE_BLOB:
                    v = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
                    break;
                default: break;
                }
            }
            rows->rows.push_back(std::move(r));
        }
        if (rc != SQLITE_DONE) {
            *err = errors::FromSqlite(sqlite3_extended_errcode(lite_), QString::fromUtf8(sqlite3_errmsg(lite_)));
            if (keep) {
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
            } else {
                sqlite3_finalize(st);
            }
            return false;
        }
        if (affected && ncol == 0 && !sqlite3_stmt_readonly(st))
            *affected = sqlite3_changes(lite_);
        if (keep) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        } else {
            sqlite3_finalize(st);
        }
    }
    return true;
}

SqliteBackend::Columns SqliteBackend::readColumns(sqlite3_stmt* st, int ncol)
{
    Columns r;
    r.fields.reserve(static_cast<size_t>(ncol));
    r.dateCol.resize(static_cast<size_t>(ncol));
    for (int c = 0; c < ncol; ++c) {
        Field f;
        f.Name = QString::fromUtf8(sqlite3_column_name(st, c));
        // A schema declares few distinct types: each is read once.
        struct Tipo {
            QMetaType::Type type;
            long width;
        };
        thread_local QHash<QByteArray, Tipo> tipos;
        const QByteArray decl(sqlite3_column_decltype(st, c));
        auto t = tipos.constFind(decl);
        if (t == tipos.cend()) {
            const QString d = QString::fromUtf8(decl);
            t = tipos.insert(decl, Tipo{d.isEmpty() ? QMetaType::UnknownType : MetaTypeOf(d), WidthOf(d)});
        }
        f.Type = t->type;
        f.DefinedSize = t->width;
        r.dateCol[static_cast<size_t>(c)] = f.Type == QMetaType::QDateTime;
        r.fields.push_back(f);
    }
    return r;
}

}  // namespace

std::unique_ptr<Backend> MakeSqliteBackend()
{
    return std::make_unique<SqliteBackend>();
}

}  // namespace adodb
