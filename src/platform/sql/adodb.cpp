#include "platform/sql/adodb.h"

#include "platform/sql/errors.h"
#include "platform/sql/sqlitefunctions.h"
#include "platform/sql/tsql.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>

#include <sqlite3.h>

#include <climits>
#include <functional>
#include <ctime>

#ifdef EOF
#undef EOF  // sqlite3.h brings stdio's macro; the recordset has a member of that name
#endif

namespace adodb {

namespace {

QHash<QString, QString> parseConnectionText(const QString& text)
{
    QHash<QString, QString> r;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eqPos = part.indexOf(u'=');
        if (eqPos < 0)
            continue;
        r.insert(part.left(eqPos).trimmed().toLower(), part.mid(eqPos + 1).trimmed());
    }
    return r;
}

QString firstOf(const QHash<QString, QString>& kv, std::initializer_list<const char*> keys)
{
    for (const char* k : keys) {
        const auto it = kv.constFind(QString::fromLatin1(k));
        if (it != kv.constEnd())
            return it.value();
    }
    return {};
}

Error makeError(long number, long native, const QString& state, const QString& description)
{
    return errors::Make(number, native, state, description);
}

// How long a statement waits for another station's write lock on an SQLite
// file: the command time-out, but never more than half a minute (nor for
// ever at 0), since the wait holds the window's thread.
int sqliteBusyMs(long timeoutSeconds)
{
    constexpr long kMaxSeconds = 30;
    return static_cast<int>((timeoutSeconds > 0 && timeoutSeconds < kMaxSeconds ? timeoutSeconds : kMaxSeconds) * 1000);
}

Error mapSqlite(int code, const QString& msg)
{
    return errors::FromSqlite(code, msg);
}

Error mapPg(const QSqlError& e)
{
    return errors::FromPostgres(e.nativeErrorCode(), e.databaseText().isEmpty() ? e.text() : e.databaseText());
}

Error mapOdbc(const QSqlError& e)
{
    return errors::FromOdbc(e.nativeErrorCode().toLong(), QString(), e.text());
}

// ADO data type of a declared column type.
long adoTypeOf(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.startsWith(QLatin1String("NVARCHAR")) || t.startsWith(QLatin1String("CHARACTER VARYING"))
        || t.startsWith(QLatin1String("VARCHAR")))
        return t.startsWith(u'N') ? 202 : 200;
    if (t.startsWith(QLatin1String("NCHAR")))
        return 130;
    if (t.startsWith(QLatin1String("CHAR")) || t.startsWith(QLatin1String("BPCHAR")))
        return 129;
    if (t.contains(QLatin1String("TEXT")))
        return t.startsWith(u'N') ? 203 : 201;
    if (t.startsWith(QLatin1String("TINYINT")))
        return 17;
    if (t.startsWith(QLatin1String("SMALLINT")))
        return 2;
    if (t.startsWith(QLatin1String("BIGINT")))
        return 20;
    if (t.startsWith(QLatin1String("INT")))
        return 3;
    if (t.startsWith(QLatin1String("BIT")) || t.startsWith(QLatin1String("BOOL")))
        return 11;
    if (t.contains(QLatin1String("MONEY")) || t == u"NUMERIC(19,4)")
        return 6;
    if (t.startsWith(QLatin1String("DECIMAL")) || t.startsWith(QLatin1String("NUMERIC")))
        return 131;
    if (t.startsWith(QLatin1String("FLOAT")) || t.startsWith(QLatin1String("DOUBLE")))
        return 5;
    if (t.startsWith(QLatin1String("REAL")))
        return 4;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return 135;
    return 200;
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

long widthOf(const QString& declared)
{
    static const QRegularExpression re(QStringLiteral("^\\s*N?(?:VAR)?CHAR(?:ACTER)?(?: VARYING)?\\s*\\(\\s*(\\d+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(declared);
    return m.hasMatch() ? m.captured(1).toLong() : 0;
}

QMetaType::Type metaTypeOf(const QString& declared)
{
    switch (adoTypeOf(declared)) {
    case 129: case 130: case 200: case 201: case 202: case 203: return QMetaType::QString;
    case 2: case 3: case 17: case 11: return QMetaType::Int;
    case 20: return QMetaType::LongLong;
    case 4: case 5: case 6: case 131: return QMetaType::Double;
    case 135: return QMetaType::QDateTime;
    default: return QMetaType::QString;
    }
}

QAtomicInt connectionCounter;

}  // namespace

// ---- results ---------------------------------------------------------------

struct RowSet {
    bool hasRows = false;
    std::vector<Field> fields;
    std::vector<std::vector<QVariant>> rows;
};

class RecordsetImpl {
public:
    bool open = false;
    Connection* conn = nullptr;
    long lockType = adLockReadOnly;
    QString table;  // source table when the recordset can be edited
    mutable std::vector<Field> fields;
    std::vector<std::vector<QVariant>> rows;
    long pos = 0;  // 0-based; -1 before the first row; rows.size() after the last
    long editMode = 0;
    std::vector<QVariant> buffer;
    std::vector<bool> changed;
    Field none;

    void load(RowSet&& rs)
    {
        fields = std::move(rs.fields);
        rows = std::move(rs.rows);
        pos = 0;
        editMode = 0;
        open = true;
    }
    bool onRow() const { return pos >= 0 && pos < static_cast<long>(rows.size()); }
    long indexOf(const QString& name) const
    {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return static_cast<long>(i);
        return -1;
    }
    QVariant valueAt(long i) const
    {
        if (i < 0 || i >= static_cast<long>(fields.size()))
            return {};
        if (editMode != 0)
            return buffer[static_cast<size_t>(i)];
        if (!onRow())
            return {};
        return rows[static_cast<size_t>(pos)][static_cast<size_t>(i)];
    }
};

// ---- connection --------------------------------------------------------------

class ConnectionImpl {
public:
    explicit ConnectionImpl(Connection* owner) : owner_(owner) {}
    ~ConnectionImpl() { close(); }

    Connection* owner_;
    Engine engine = Engine::None;
    // The engine last opened or tried: its name is the source of the errors.
    Engine source = Engine::None;
    // The server name of the last open, tried or done, and the database
    // and login it used (kept in memory only, for the server's own
    // administration: CreateDatabase, CreateLogin).
    ServerName serverName;
    QString openedDatabase, openedUser, openedPassword;
    QString name;
    QSqlDatabase db;
    sqlite3* lite = nullptr;
    std::unique_ptr<tsql::Translator> translator;
    int tranLevel = 0;
    // The connection died inside a transaction (deadInTran); once it is
    // closed and opened again, the server has dropped that transaction
    // (tranLost): until the caller ends it (ROLLBACK, or a COMMIT that then
    // fails) its statements fail instead of running one by one on the new
    // session. tranLevel keeps the caller's count meanwhile.
    bool deadInTran = false;
    bool tranLost = false;
    long appliedTimeout = -1;
    // SQLite: column -> (table -> text-typed), for + on texts.
    QHash<QString, QHash<QString, bool>> textColumns;
    bool textColumnsLoaded = false;
    // SQLite: prepared statements by text, reused while the schema stays.
    QHash<QString, sqlite3_stmt*> statements;

    void dropStatements()
    {
        for (sqlite3_stmt* st : std::as_const(statements))
            sqlite3_finalize(st);
        statements.clear();
    }

    Status fail(Error e)
    {
        if (source == Engine::SQLite)
            e.Source = QStringLiteral("SQLite");
        else if (source == Engine::PostgreSQL)
            e.Source = QStringLiteral("PostgreSQL");
        owner_->errors().Replace({e});
        return Status{e.Number, e.Description, e.Source};
    }
    Status fail(long number, const QString& description)
    {
        return fail(makeError(number, 0, QString(), description));
    }
    static Status statusOnly(long number, const QString& description)
    {
        return Status{number, description, QStringLiteral("ADODB.Connection")};
    }

    void close()
    {
        if (engine == Engine::None)
            return;
        dropStatements();
        if (db.isValid()) {
            db.close();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        lite = nullptr;
        engine = Engine::None;
        if (deadInTran)
            tranLost = true;
        deadInTran = false;
        if (!tranLost)
            tranLevel = 0;
        appliedTimeout = -1;
        translator.reset();
        textColumns.clear();
        textColumnsLoaded = false;
    }

    Status open(const QString& text, const QString& user, const QString& password);
    Status openSqlite(const QString& file);
    Status openPg(const QString& host, int port, const QString& database, const QString& user, const QString& password);
    Status openOdbc(const QString& server, const QString& database, const QString& user, const QString& password);
    bool setupPg(Error* err);

    Status run(const QString& text, RowSet* rs, long* affected);
    bool runList(const std::vector<tsql::Statement>& list, RowSet* rs, long* affected, Error* err);
    bool runSql(const QString& sql, bool wantRows, RowSet* rs, long* affected, Error* err,
                const QVariantList& binds = {});
    bool runSqlite(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds);
    bool stepSqlite(sqlite3_stmt* st, bool keep, RowSet* rows, long* affected, Error* err, const QVariantList& binds);
    bool runQt(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds);
    bool applyTimeout(Error* err);
    // A PostgreSQL failure. One without an SQL state came from the client
    // library: the server is asked whether the session is still there.
    Error pgFailure(const QSqlError& e)
    {
        Error r = mapPg(e);
        if (r.NativeError != nativeLostConnection && e.nativeErrorCode().isEmpty()) {
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT 1")))
                r = errors::LostConnection();
        }
        return r;
    }
    // After a failed step: a lost connection inside a transaction ends it
    // for the caller too (see tranLost).
    void connectionLostIn(const Error& err)
    {
        if (err.NativeError != nativeLostConnection)
            return;
        if (tranLevel > 0 && engine != Engine::SqlServer)
            deadInTran = true;
        else
            tranLevel = 0;
    }
    bool transaction(tsql::Statement::Kind kind, Error* err);
    void schemaChanged(const QString& table);
    void refreshSqliteFixups(const QString& table);
    bool probeText(const QString& column, const QStringList& tables);
    bool singleValue(const QString& sql, QVariant* v, Error* err, const QVariantList& binds = {});

    // Columns of a table: name, declared type, key, identity, nullable.
    struct ColumnMeta {
        QString name;
        QString type;
        bool key = false;
        bool identity = false;
        bool nullable = true;
        long width = 0;
    };
    std::vector<ColumnMeta> tableColumns(const QString& table);
    QStringList tableNames(QStringList* types);
    // (table, index) of every index the engine lists.
    std::vector<std::pair<QString, QString>> indexNames();
    Status createDatabase(const QString& name);
    Status createLogin(const QString& database, const QString& user, const QString& password);
};

Status ConnectionImpl::open(const QString& text, const QString& user, const QString& password)
{
    source = Engine::None;
    const auto kv = parseConnectionText(text);
    const QString provider = firstOf(kv, {"provider"});
    QString server = firstOf(kv, {"server", "data source", "address", "addr"});
    const QString database = firstOf(kv, {"database", "initial catalog"});
    QString uid = firstOf(kv, {"uid", "user id", "user"});
    QString pwd = firstOf(kv, {"pwd", "password"});
    if (!user.isEmpty())
        uid = user;
    if (!password.isEmpty())
        pwd = password;
    openedDatabase = database;
    openedUser = uid;
    openedPassword = pwd;
    if (text.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        serverName = ParseServerName(QStringLiteral("SQLITE"));
        return openSqlite(text.mid(7));
    }
    serverName = ParseServerName(server);
    if (provider.contains(QLatin1String("ORAOLEDB"), Qt::CaseInsensitive) || serverName.engine == Engine::Oracle) {
        serverName.engine = Engine::Oracle;
        return fail(makeError(adErrUnspecified, 0, QStringLiteral("IM002"),
                              QStringLiteral("The Oracle provider is not available on this station; "
                                             "connect to SQL Server, PostgreSQL or an SQLite file instead.")));
    }
    switch (serverName.engine) {
    case Engine::SQLite:
        return openSqlite(database);
    case Engine::PostgreSQL:
        return openPg(serverName.host, serverName.port, database, uid, pwd);
    case Engine::None:
        return fail(makeError(adErrUnspecified, 0, QStringLiteral("08001"),
                              QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied.")));
    default:
        break;
    }
    return openOdbc(server, database, uid, pwd);
}

Status ConnectionImpl::openSqlite(const QString& fileIn)
{
    source = Engine::SQLite;
    QString file = fileIn.trimmed();
    if (file.isEmpty())
        return fail(makeError(adErrUnspecified, nativeCannotOpenDatabase, QStringLiteral("42000"),
                              QStringLiteral("Cannot open database: no database file was named.")));
    if (QFileInfo(file).isRelative()) {
        const QString base = qEnvironmentVariable("RECEPCION_DATA");
        file = QDir(base.isEmpty() ? QDir::currentPath() : base).filePath(file);
    }
    if (!QFileInfo::exists(file))
        return fail(makeError(adErrUnspecified, nativeDatabaseNotFound, QStringLiteral("42000"),
                              QStringLiteral("Cannot open database \"%1\": the file does not exist.").arg(file)));
    name = QStringLiteral("adodb-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    engine = Engine::SQLite;
    if (!db.open()) {
        const QString msg = db.lastError().text();
        close();
        return fail(makeError(adErrUnspecified, nativeCannotOpenDatabase, QStringLiteral("42000"),
                              QStringLiteral("Cannot open database \"%1\": %2").arg(file, msg)));
    }
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        lite = *static_cast<sqlite3* const*>(h.constData());
    if (!lite) {
        close();
        return fail(adErrUnspecified, QStringLiteral("The SQLite driver gave no handle."));
    }
    sqlitefunctions::Register(lite);
    sqlite3_busy_timeout(lite, sqliteBusyMs(owner_->CommandTimeout));
    // A file that is not a database (or cannot be read) opens without
    // complaint and fails at its first read: read it now, so that the open
    // fails with the cause.
    const int leido = sqlite3_exec(lite, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if ((leido & 0xff) == SQLITE_NOTADB || (leido & 0xff) == SQLITE_CANTOPEN) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(lite));
        close();
        if ((leido & 0xff) == SQLITE_CANTOPEN)
            return fail(makeError(adErrUnspecified, nativeCannotOpenDatabase, QStringLiteral("42000"),
                                  QStringLiteral("Cannot open database \"%1\": %2").arg(file, msg)));
        return fail(makeError(adErrUnspecified, nativeNotADatabase, QStringLiteral("42000"),
                              QStringLiteral("The file \"%1\" is not a database: %2").arg(file, msg)));
    }
    appliedTimeout = owner_->CommandTimeout;
    // Stations share the file through WAL; where the file system cannot
    // give it (a network share), sharing would corrupt the file.
    QByteArray journal;
    sqlite3_exec(
        lite, "PRAGMA journal_mode=WAL",
        [](void* out, int n, char** values, char**) {
            if (n > 0 && values[0])
                *static_cast<QByteArray*>(out) = QByteArray(values[0]).toLower();
            return 0;
        },
        &journal, nullptr);
    if (journal != "wal") {
        close();
        return fail(makeError(adErrUnspecified, 4060, QStringLiteral("42000"),
                              QStringLiteral("Cannot open database \"%1\": its journal cannot be set to WAL (%2); a "
                                             "database on a network share needs PostgreSQL.")
                                  .arg(file, QString::fromLatin1(journal))));
    }
    sqlite3_exec(lite, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    translator = std::make_unique<tsql::Translator>(
        tsql::Dialect::SQLite, [this](const QString& c, const QStringList& t) { return probeText(c, t); });
    return {};
}

Status ConnectionImpl::openPg(const QString& host, int port, const QString& database, const QString& user,
                              const QString& password)
{
    name = QStringLiteral("adodb-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(database);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(owner_->ConnectionTimeout > 0 ? owner_->ConnectionTimeout : 15));
    engine = Engine::PostgreSQL;
    source = Engine::PostgreSQL;
    if (!db.open()) {
        const QSqlError e = db.lastError();
        close();
        // The server's answer says which: a login it refused, a database it
        // does not have; no answer at all is a server that does not answer.
        const QString t = e.text();
        if (t.contains(QLatin1String("authentication"), Qt::CaseInsensitive)
            || t.contains(QLatin1String("pg_hba.conf"), Qt::CaseInsensitive)
            || (t.contains(QLatin1String("role"), Qt::CaseInsensitive)
                && t.contains(QLatin1String("does not exist"), Qt::CaseInsensitive)))
            return fail(makeError(adErrUnspecified, nativeLoginFailed, QStringLiteral("28000"),
                                  QStringLiteral("Login failed for user \"%1\" on server \"%2\": %3").arg(user, host, t)));
        if (t.contains(QLatin1String("database"), Qt::CaseInsensitive)
            && t.contains(QLatin1String("does not exist"), Qt::CaseInsensitive))
            return fail(makeError(adErrUnspecified, nativeCannotOpenDatabase, QStringLiteral("42000"),
                                  QStringLiteral("Cannot open database \"%1\" on server \"%2\": %3").arg(database, host, t)));
        return fail(makeError(adErrUnspecified, nativeServerNotFound, QStringLiteral("08001"),
                              QStringLiteral("The server \"%1:%2\" does not answer: %3").arg(host).arg(port).arg(t)));
    }
    translator = std::make_unique<tsql::Translator>(tsql::Dialect::PostgreSQL);
    Error err;
    if (!setupPg(&err)) {
        close();
        return fail(err);
    }
    return {};
}

bool ConnectionImpl::setupPg(Error* err)
{
    QSqlQuery q(db);
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (!zone.isEmpty() && !zone.contains('\''))
        q.exec(QStringLiteral("SET TIME ZONE '%1'").arg(QString::fromLatin1(zone)));
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    // Literals double their apostrophes and nothing else: that is safe only
    // while backslashes in literals are plain characters, whatever the
    // database or the role was set to.
    if (!q.exec(QStringLiteral("SET standard_conforming_strings = on"))
        || !q.exec(QStringLiteral("SHOW standard_conforming_strings")) || !q.next()
        || q.value(0).toString() != QLatin1String("on")) {
        *err = makeError(adErrUnspecified, 0, QStringLiteral("08004"),
                         QStringLiteral("The server does not take literals in their standard form "
                                        "(standard_conforming_strings cannot be set on)."));
        return false;
    }
    if (q.exec(QStringLiteral("SELECT 1 FROM pg_proc WHERE proname = 'tsql_layer_v1'")) && q.next())
        return true;
    static const char* const setup[] = {
        "CREATE COLLATION IF NOT EXISTS tsql_ci (provider = icu, locale = 'und-u-ks-level2', deterministic = false)",
        "CREATE COLLATION IF NOT EXISTS tsql_ci_ai (provider = icu, locale = 'und-u-ks-level1', deterministic = false)",
        "CREATE OR REPLACE FUNCTION tsql_cat(text, text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS 'SELECT concat($1, $2)'",
        "CREATE OR REPLACE FUNCTION tsql_cat(bpchar, bpchar) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS 'SELECT concat($1, $2)'",
        "CREATE OR REPLACE FUNCTION tsql_cat(bpchar, text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS 'SELECT concat($1, $2)'",
        "CREATE OR REPLACE FUNCTION tsql_cat(text, bpchar) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS 'SELECT concat($1, $2)'",
        "CREATE OR REPLACE FUNCTION tsql_like(v text, p text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ SELECT CASE "
        "WHEN strpos(p COLLATE \"C\", '[') > 0 THEN lower(rtrim(v)) COLLATE \"C\" SIMILAR TO "
        "lower(regexp_replace(p COLLATE \"C\", '([|*+?{}().\\\\])', '\\\\\\1', 'g')) COLLATE \"C\" "
        "ELSE lower(rtrim(v)) COLLATE \"C\" LIKE lower(p) COLLATE \"C\" ESCAPE '' END $$",
        "CREATE OR REPLACE FUNCTION tsql_notlike(v text, p text) RETURNS boolean LANGUAGE sql IMMUTABLE AS "
        "$$ SELECT NOT tsql_like(v, p) $$",
        "CREATE OR REPLACE FUNCTION tsql_identity() RETURNS bigint LANGUAGE plpgsql VOLATILE AS "
        "$$ BEGIN RETURN lastval(); EXCEPTION WHEN OTHERS THEN RETURN NULL; END $$",
        "DO $$ BEGIN "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '+' AND oprleft = 'text'::regtype AND oprright = 'text'::regtype) THEN "
        "CREATE OPERATOR + (LEFTARG = text, RIGHTARG = text, FUNCTION = tsql_cat); END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '+' AND oprleft = 'bpchar'::regtype AND oprright = 'bpchar'::regtype) THEN "
        "CREATE OPERATOR + (LEFTARG = bpchar, RIGHTARG = bpchar, FUNCTION = tsql_cat); END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '+' AND oprleft = 'bpchar'::regtype AND oprright = 'text'::regtype) THEN "
        "CREATE OPERATOR + (LEFTARG = bpchar, RIGHTARG = text, FUNCTION = tsql_cat); END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '+' AND oprleft = 'text'::regtype AND oprright = 'bpchar'::regtype) THEN "
        "CREATE OPERATOR + (LEFTARG = text, RIGHTARG = bpchar, FUNCTION = tsql_cat); END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '#~~') THEN "
        "CREATE OPERATOR #~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = tsql_like); END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '#!~~') THEN "
        "CREATE OPERATOR #!~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = tsql_notlike); END IF; "
        "END $$",
        "CREATE OR REPLACE FUNCTION tsql_layer_v1() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
    };
    q.exec(QStringLiteral("BEGIN"));
    for (const char* s : setup) {
        if (!q.exec(QString::fromUtf8(s))) {
            const QSqlError e = q.lastError();
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            *err = makeError(adErrUnspecified, 0, e.nativeErrorCode(),
                             QStringLiteral("Cannot prepare the database for the program's SQL: %1").arg(e.text()));
            return false;
        }
    }
    q.exec(QStringLiteral("COMMIT"));
    return true;
}

Status ConnectionImpl::openOdbc(const QString& server, const QString& database, const QString& user,
                                const QString& password)
{
    source = Engine::SqlServer;
    name = QStringLiteral("adodb-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
    auto braced = [](QString v) { return u'{' + v.replace(u'}', QStringLiteral("}}")) + u'}'; };
    db.setDatabaseName(QStringLiteral("DRIVER={FreeTDS};SERVER=%1;DATABASE=%2;UID=%3;PWD=%4;TDS_Version=7.3;ClientCharset=UTF-8;")
                           .arg(braced(server), braced(database), braced(user), braced(password)));
    engine = Engine::SqlServer;
    if (!db.open()) {
        const QSqlError e = db.lastError();
        close();
        return fail(makeError(adErrUnspecified, e.nativeErrorCode().toLong(), QStringLiteral("08001"),
                              QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied. %1")
                                  .arg(e.text())));
    }
    // The date literals of the program read as year-month-day under every
    // login language.
    QSqlQuery(db).exec(QStringLiteral("SET DATEFORMAT ymd"));
    return {};
}

bool ConnectionImpl::applyTimeout(Error* err)
{
    if (appliedTimeout == owner_->CommandTimeout)
        return true;
    appliedTimeout = owner_->CommandTimeout;
    if (engine == Engine::SQLite) {
        sqlite3_busy_timeout(lite, sqliteBusyMs(appliedTimeout));
        return true;
    }
    if (engine == Engine::PostgreSQL) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SET statement_timeout = %1").arg(appliedTimeout * 1000))) {
            *err = pgFailure(q.lastError());
            appliedTimeout = -1;
            return false;
        }
    }
    return true;
}

bool ConnectionImpl::probeText(const QString& column, const QStringList& tables)
{
    if (!textColumnsLoaded) {
        textColumnsLoaded = true;
        textColumns.clear();
        QStringList types;
        const QStringList names = tableNames(&types);
        for (const QString& t : names)
            for (const ColumnMeta& c : tableColumns(t))
                textColumns[c.name.toLower()][t.toLower()] = adoTypeOf(c.type) >= 129 && adoTypeOf(c.type) != 131
                    && adoTypeOf(c.type) != 135;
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

void ConnectionImpl::schemaChanged(const QString& table)
{
    translator->ClearCache();
    textColumnsLoaded = false;
    dropStatements();
    if (engine == Engine::SQLite && !table.isEmpty())
        refreshSqliteFixups(table);
}

// Keeps what SQL Server does on its own: fixed-width texts stored in their
// width, over-long trailing blanks cut, identities filled, dates in one form.
void ConnectionImpl::refreshSqliteFixups(const QString& table)
{
    const QString qt = tsql::Translator::QuoteName(tsql::Dialect::SQLite, table);
    const QString ins = tsql::Translator::QuoteName(tsql::Dialect::SQLite, QStringLiteral("tsql_fix_i_") + table);
    const QString upd = tsql::Translator::QuoteName(tsql::Dialect::SQLite, QStringLiteral("tsql_fix_u_") + table);
    QStringList conds, sets, updConds, updSets, updCols;
    static const QRegularExpression fixedRe(QStringLiteral("^N?CHAR\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression varRe(QStringLiteral("^N?VARCHAR\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
    for (const ColumnMeta& c : tableColumns(table)) {
        const QString qc = tsql::Translator::QuoteName(tsql::Dialect::SQLite, c.name);
        QString cond, set;
        if (auto m = fixedRe.match(c.type); m.hasMatch()) {
            const int n = m.captured(1).toInt();
            cond = QStringLiteral("length(NEW.%1) <> %2").arg(qc).arg(n);
            set = QStringLiteral("%1 = substr(%1 || '%2', 1, %3)").arg(qc, QString(n, u' ')).arg(n);
        } else if (auto v = varRe.match(c.type); v.hasMatch()) {
            const int n = v.captured(1).toInt();
            cond = QStringLiteral("length(NEW.%1) > %2").arg(qc).arg(n);
            set = QStringLiteral("%1 = substr(%1, 1, %2)").arg(qc).arg(n);
        } else if (c.type.contains(QLatin1String("IDENTITY"), Qt::CaseInsensitive)) {
            conds << QStringLiteral("NEW.%1 IS NULL").arg(qc);
            sets << QStringLiteral("%1 = coalesce(%1, NEW.rowid)").arg(qc);
            continue;
        } else if (adoTypeOf(c.type) == 135) {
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
    sqlite3_exec(lite, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

std::vector<std::pair<QString, QString>> ConnectionImpl::indexNames()
{
    std::vector<std::pair<QString, QString>> r;
    QString sql;
    if (engine == Engine::SQLite)
        sql = QStringLiteral("SELECT tbl_name, name FROM sqlite_master WHERE type = 'index'");
    else if (engine == Engine::PostgreSQL)
        sql = QStringLiteral("SELECT tablename::text, indexname::text FROM pg_indexes");
    else
        sql = QStringLiteral("SELECT OBJECT_NAME(object_id), name FROM sys.indexes WHERE name IS NOT NULL");
    RowSet rs;
    Error err;
    if (!runSql(sql, true, &rs, nullptr, &err))
        return r;
    for (const auto& row : rs.rows)
        r.emplace_back(row[0].toString(), row[1].toString());
    return r;
}

namespace {

// The password as PostgreSQL stores it (a SCRAM-SHA-256 verifier), so that
// the statement that sets it never holds the password itself and no server
// log can show it.
QString ScramVerifier(const QString& password)
{
    constexpr int kIterations = 4096;
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray secret = password.normalized(QString::NormalizationForm_KC).toUtf8();
    auto hmac = [](const QByteArray& key, const QByteArray& data) {
        return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
    };
    // PBKDF2-HMAC-SHA-256, one block.
    QByteArray u = hmac(secret, salt + QByteArray("\0\0\0\1", 4));
    QByteArray salted = u;
    for (int i = 1; i < kIterations; ++i) {
        u = hmac(secret, u);
        for (qsizetype k = 0; k < salted.size(); ++k)
            salted[k] = static_cast<char>(salted[k] ^ u[k]);
    }
    const QByteArray clientKey = hmac(salted, QByteArrayLiteral("Client Key"));
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, QByteArrayLiteral("Server Key"));
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

// Whether the query with one bound value gives a row.
bool HasRow(QSqlDatabase& db, const QString& query, const QString& value, bool& failed)
{
    QSqlQuery q(db);
    q.prepare(query);
    q.addBindValue(value);
    failed = !q.exec();
    return !failed && q.next();
}

QString Bracketed(const QString& name)
{
    return u'[' + QString(name).replace(u']', QStringLiteral("]]")) + u']';
}

QString NLiteral(const QString& text)
{
    return QStringLiteral("N'") + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

Status AdminFailure(const QString& what)
{
    return Status{adErrUnspecified, what, QStringLiteral("ADODB.Connection")};
}

}  // namespace

// Runs `work` on a short-lived connection of its own to the PostgreSQL
// server of this connection, with its login: CREATE DATABASE cannot run
// inside the statement savepoints of the session, and a new database is
// best made from outside it.
static bool OnPgServer(const ServerName& server, const QString& database, const QString& user, const QString& password,
                       const std::function<bool(QSqlDatabase&)>& work)
{
    const QString name = QStringLiteral("adodb-admin-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(user);
        db.setPassword(password);
        // the connection's database, else the server's maintenance database
        for (const QString& base : {database, QStringLiteral("postgres")}) {
            db.setDatabaseName(base);
            if (db.open()) {
                // Literals in their standard form, whatever the server's default.
                QSqlQuery standard(db);
                ok = standard.exec(QStringLiteral("SET standard_conforming_strings = on"))
                    && standard.exec(QStringLiteral("SHOW standard_conforming_strings")) && standard.next()
                    && standard.value(0).toString() == QLatin1String("on") && work(db);
                db.close();
                break;
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

Status ConnectionImpl::createDatabase(const QString& name)
{
    switch (engine) {
    case Engine::SQLite: {
        QString file = name;
        if (QFileInfo(file).isRelative()) {
            const QString base = qEnvironmentVariable("RECEPCION_DATA");
            file = QDir(base.isEmpty() ? QDir::currentPath() : base).filePath(file);
        }
        if (QFileInfo::exists(file))
            return {};
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return AdminFailure(QStringLiteral("Cannot create the database file \"%1\": %2").arg(file, f.errorString()));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return {};
    }
    case Engine::SqlServer:
        return owner_->Execute(QStringLiteral("IF DB_ID(%1) IS NULL CREATE DATABASE %2 COLLATE Latin1_General_CI_AI")
                                   .arg(NLiteral(name), Bracketed(name)),
                               nullptr, adExecuteNoRecords);
    case Engine::PostgreSQL: {
        const bool ok = OnPgServer(serverName, openedDatabase, openedUser, openedPassword, [&name](QSqlDatabase& db) {
            bool failed = false;
            if (HasRow(db, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), name, failed))
                return true;
            const QString quoted = u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
            return !failed && QSqlQuery(db).exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quoted));
        });
        return ok ? Status{} : AdminFailure(QStringLiteral("Cannot create the database \"%1\".").arg(name));
    }
    default:
        return statusOnly(adErrConnectionClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    }
}

Status ConnectionImpl::createLogin(const QString& database, const QString& user, const QString& password)
{
    switch (engine) {
    case Engine::SqlServer: {
        const Status s = owner_->Execute(QStringLiteral("IF SUSER_ID(%1) IS NULL CREATE LOGIN %2 WITH PASSWORD = %3, "
                                                        "DEFAULT_DATABASE = %4, CHECK_POLICY = ON")
                                             .arg(NLiteral(user), Bracketed(user), NLiteral(password), Bracketed(database)),
                                         nullptr, adExecuteNoRecords);
        if (!s.ok())
            return s;
        // Access to that database alone, to read and write it.
        return owner_->Execute(QStringLiteral("USE %1\r\nIF USER_ID(%2) IS NULL CREATE USER %3 FOR LOGIN %3\r\n"
                                              "ALTER ROLE db_datareader ADD MEMBER %3\r\nALTER ROLE db_datawriter ADD MEMBER %3\r\n"
                                              "USE %4")
                                   .arg(Bracketed(database), NLiteral(user), Bracketed(user), Bracketed(openedDatabase)),
                               nullptr, adExecuteNoRecords);
    }
    case Engine::PostgreSQL: {
        // A role that may log in, owner of that database alone.
        auto quoted = [](const QString& n) { return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"'; };
        const bool ok = OnPgServer(serverName, openedDatabase, openedUser, openedPassword, [&](QSqlDatabase& db) {
            bool failed = false;
            const bool exists = HasRow(db, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), user, failed);
            if (failed)
                return false;
            if (!exists
                && !QSqlQuery(db).exec(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD '%2'")
                                           .arg(quoted(user), ScramVerifier(password))))
                return false;
            return QSqlQuery(db).exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(quoted(database), quoted(user)));
        });
        return ok ? Status{} : AdminFailure(QStringLiteral("Cannot create the login \"%1\".").arg(user));
    }
    case Engine::None:
        return statusOnly(adErrConnectionClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    default:
        return statusOnly(adErrFeatureNotAvailable,
                          QStringLiteral("Object or provider is not capable of performing requested operation."));
    }
}

QStringList ConnectionImpl::tableNames(QStringList* types)
{
    QStringList names;
    RowSet rs;
    Error err;
    QString sql;
    if (engine == Engine::SQLite)
        sql = QStringLiteral("SELECT name, upper(type) FROM sqlite_master WHERE type IN ('table','view') "
                             "AND name NOT LIKE 'sqlite^_%' ESCAPE '^' AND name NOT LIKE 'tsql^_%' ESCAPE '^' ORDER BY name");
    else if (engine == Engine::PostgreSQL)
        sql = QStringLiteral("SELECT table_name::text, CASE table_type WHEN 'BASE TABLE' THEN 'TABLE' ELSE table_type::text END "
                             "FROM information_schema.tables WHERE table_schema = current_schema() ORDER BY 1");
    else
        sql = QStringLiteral("SELECT TABLE_NAME, CASE TABLE_TYPE WHEN 'BASE TABLE' THEN 'TABLE' ELSE TABLE_TYPE END "
                             "FROM INFORMATION_SCHEMA.TABLES ORDER BY TABLE_NAME");
    if (!runSql(sql, true, &rs, nullptr, &err))
        return names;
    for (const auto& r : rs.rows) {
        names << r[0].toString();
        if (types)
            *types << r[1].toString();
    }
    return names;
}

std::vector<ConnectionImpl::ColumnMeta> ConnectionImpl::tableColumns(const QString& table)
{
    std::vector<ColumnMeta> cols;
    RowSet rs;
    Error err;
    if (engine == Engine::SQLite) {
        if (!runSql(QStringLiteral("PRAGMA table_info(%1)").arg(tsql::Translator::QuoteName(tsql::Dialect::SQLite, table)),
                    true, &rs, nullptr, &err))
            return cols;
        for (const auto& r : rs.rows) {
            ColumnMeta c;
            c.name = r[1].toString();
            c.type = r[2].toString();
            c.nullable = r[3].toInt() == 0;
            c.key = r[5].toInt() > 0;
            c.identity = c.type.contains(QLatin1String("IDENTITY"), Qt::CaseInsensitive)
                || (c.key && c.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0);
            c.width = widthOf(c.type);
            cols.push_back(c);
        }
        return cols;
    }
    const QString lit = table.toLower().replace(u'\'', QStringLiteral("''"));
    QString sql;
    if (engine == Engine::PostgreSQL)
        sql = QStringLiteral(
                  "SELECT c.column_name::text, CASE WHEN c.data_type = 'numeric' AND c.numeric_precision = 19 AND c.numeric_scale = 4 "
                  "THEN 'numeric(19,4)' ELSE c.data_type::text END, c.is_nullable = 'YES', c.is_identity = 'YES', "
                  "coalesce(c.character_maximum_length, 0), EXISTS (SELECT 1 FROM information_schema.key_column_usage k "
                  "JOIN information_schema.table_constraints t ON t.constraint_name = k.constraint_name AND t.table_schema = k.table_schema "
                  "WHERE t.constraint_type = 'PRIMARY KEY' AND k.table_schema = c.table_schema AND k.table_name = c.table_name "
                  "AND k.column_name = c.column_name) FROM information_schema.columns c WHERE c.table_schema = current_schema() "
                  "AND c.table_name = '%1' ORDER BY c.ordinal_position")
                  .arg(lit);
    else
        sql = QStringLiteral("SELECT c.COLUMN_NAME, c.DATA_TYPE, CASE c.IS_NULLABLE WHEN 'YES' THEN 1 ELSE 0 END, "
                             "COLUMNPROPERTY(OBJECT_ID(c.TABLE_NAME), c.COLUMN_NAME, 'IsIdentity'), "
                             "ISNULL(c.CHARACTER_MAXIMUM_LENGTH, 0), CASE WHEN EXISTS (SELECT 1 FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE k "
                             "JOIN INFORMATION_SCHEMA.TABLE_CONSTRAINTS t ON t.CONSTRAINT_NAME = k.CONSTRAINT_NAME "
                             "WHERE t.CONSTRAINT_TYPE = 'PRIMARY KEY' AND k.TABLE_NAME = c.TABLE_NAME AND k.COLUMN_NAME = c.COLUMN_NAME) "
                             "THEN 1 ELSE 0 END FROM INFORMATION_SCHEMA.COLUMNS c WHERE c.TABLE_NAME = '%1' ORDER BY c.ORDINAL_POSITION")
                  .arg(lit);
    if (!runSql(sql, true, &rs, nullptr, &err))
        return cols;
    for (const auto& r : rs.rows) {
        ColumnMeta c;
        c.name = r[0].toString();
        c.type = r[1].toString();
        c.nullable = r[2].toBool();
        c.identity = r[3].toBool();
        c.width = r[4].toLongLong();
        c.key = r[5].toBool();
        if (c.type == u"character")
            c.type = QStringLiteral("CHAR(%1)").arg(c.width);
        else if (c.type == u"character varying")
            c.type = QStringLiteral("VARCHAR(%1)").arg(c.width);
        else if (c.type.startsWith(QLatin1String("timestamp")))
            c.type = QStringLiteral("DATETIME");
        else if (c.type == u"double precision")
            c.type = QStringLiteral("FLOAT");
        else if (c.type == u"numeric(19,4)")
            c.type = QStringLiteral("MONEY");
        cols.push_back(c);
    }
    return cols;
}

bool ConnectionImpl::runSqlite(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds)
{
    // A single statement seen before runs on its prepared form.
    if (sqlite3_stmt* cached = statements.value(sql)) {
        return stepSqlite(cached, true, rows, affected, err, binds);
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = utf8.constData();
    const char* const end = tail + utf8.size();
    while (tail < end) {
        sqlite3_stmt* st = nullptr;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v2(lite, tail, static_cast<int>(end - tail), &st, &next);
        if (rc != SQLITE_OK) {
            *err = mapSqlite(sqlite3_extended_errcode(lite), QString::fromUtf8(sqlite3_errmsg(lite)));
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
        if (!stepSqlite(st, single, rows, affected, err, binds))
            return false;
    }
    return true;
}

bool ConnectionImpl::stepSqlite(sqlite3_stmt* st, bool keep, RowSet* rows, long* affected, Error* err,
                                const QVariantList& binds)
{
    int rc = SQLITE_OK;
    {
        // The texts bound stay here until the statement is reset, so SQLite
        // need not copy them.
        std::vector<QByteArray> held;
        held.reserve(static_cast<size_t>(binds.size()));
        auto bindText = [&](int index, QByteArray t) {
            held.push_back(std::move(t));
            sqlite3_bind_text(st, index, held.back().constData(), static_cast<int>(held.back().size()), SQLITE_STATIC);
        };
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
            case QMetaType::QString:
                bindText(b + 1, static_cast<const QString*>(v.constData())->toUtf8());
                break;
            default:
                bindText(b + 1, v.toString().toUtf8());
            }
        }
        const int ncol = sqlite3_column_count(st);
        std::vector<bool> dateCol;
        if (ncol > 0 && rows) {
            rows->hasRows = true;
            rows->fields.clear();
            rows->rows.clear();
            dateCol.resize(static_cast<size_t>(ncol));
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
                    t = tipos.insert(decl, Tipo{d.isEmpty() ? QMetaType::UnknownType : metaTypeOf(d), widthOf(d)});
                }
                f.Type = t->type;
                f.DefinedSize = t->width;
                dateCol[static_cast<size_t>(c)] = f.Type == QMetaType::QDateTime;
                rows->fields.push_back(f);
            }
        }
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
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
                    if (dateCol[static_cast<size_t>(c)]) {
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
            *err = mapSqlite(sqlite3_extended_errcode(lite), QString::fromUtf8(sqlite3_errmsg(lite)));
            if (keep) {
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
            } else {
                sqlite3_finalize(st);
            }
            return false;
        }
        if (affected && ncol == 0 && !sqlite3_stmt_readonly(st))
            *affected = sqlite3_changes(lite);
        if (keep) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        } else {
            sqlite3_finalize(st);
        }
    }
    return true;
}

bool ConnectionImpl::runQt(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant& v : binds)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    if (!ok) {
        *err = engine == Engine::PostgreSQL ? pgFailure(q.lastError()) : mapOdbc(q.lastError());
        return false;
    }
    if (q.isSelect()) {
        if (rows) {
            rows->hasRows = true;
            rows->fields.clear();
            rows->rows.clear();
            const QSqlRecord rec = q.record();
            for (int c = 0; c < rec.count(); ++c) {
                Field f;
                f.Name = rec.fieldName(c);
                f.Type = rec.field(c).metaType().id();
                f.DefinedSize = rec.field(c).length() > 0 ? rec.field(c).length() : 0;
                rows->fields.push_back(f);
            }
            while (q.next()) {
                std::vector<QVariant> r(static_cast<size_t>(rec.count()));
                for (int c = 0; c < rec.count(); ++c) {
                    QVariant v = q.value(c);
                    if (v.isNull())
                        v = QVariant();
                    r[static_cast<size_t>(c)] = std::move(v);
                }
                rows->rows.push_back(std::move(r));
            }
        }
    } else if (affected) {
        *affected = q.numRowsAffected();
    }
    return true;
}

bool ConnectionImpl::runSql(const QString& sql, bool wantRows, RowSet* rs, long* affected, Error* err,
                            const QVariantList& binds)
{
    RowSet local;
    RowSet* target = wantRows ? (rs ? rs : &local) : nullptr;
    if (engine == Engine::SQLite)
        return runSqlite(sql, target, affected, err, binds);
    const bool savepoint = engine == Engine::PostgreSQL && tranLevel > 0 && !tranLost;
    if (savepoint) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SAVEPOINT tsql_statement"))) {
            *err = mapPg(q.lastError());
            // No SQL state: the session is gone.
            if (q.lastError().nativeErrorCode().isEmpty())
                *err = errors::LostConnection();
            return false;
        }
    }
    const bool ok = runQt(sql, target, affected, err, binds);
    if (savepoint && err->NativeError != nativeLostConnection) {
        QSqlQuery q(db);
        if (!ok)
            q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT tsql_statement"));
        q.exec(QStringLiteral("RELEASE SAVEPOINT tsql_statement"));
    }
    return ok;
}

bool ConnectionImpl::singleValue(const QString& sql, QVariant* v, Error* err, const QVariantList& binds)
{
    RowSet rs;
    if (!runSql(sql, true, &rs, nullptr, err, binds))
        return false;
    *v = (!rs.rows.empty() && !rs.rows[0].empty()) ? rs.rows[0][0] : QVariant();
    return true;
}

bool ConnectionImpl::transaction(tsql::Statement::Kind kind, Error* err)
{
    auto exec = [&](const QString& sql) {
        if (engine == Engine::SQLite) {
            char* msg = nullptr;
            if (sqlite3_exec(lite, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
                *err = mapSqlite(sqlite3_extended_errcode(lite), QString::fromUtf8(msg ? msg : ""));
                sqlite3_free(msg);
                return false;
            }
            return true;
        }
        return runQt(sql, nullptr, nullptr, err, {});
    };
    if (tranLost) {
        switch (kind) {
        case tsql::Statement::Begin:
            ++tranLevel;
            return true;
        case tsql::Statement::Commit:
            if (tranLevel > 1) {
                --tranLevel;
                return true;
            }
            tranLost = false;
            tranLevel = 0;
            *err = errors::LostTransaction();
            return false;
        case tsql::Statement::Rollback:
            // The server already dropped it: nothing left to undo.
            tranLost = false;
            tranLevel = 0;
            return true;
        default:
            break;
        }
    }
    switch (kind) {
    case tsql::Statement::Begin:
        if (tranLevel == 0) {
            QString begin = QStringLiteral("BEGIN");
            if (engine == Engine::SQLite) {
                begin = QStringLiteral("BEGIN IMMEDIATE");
            } else if (engine == Engine::PostgreSQL) {
                const long iso = owner_->IsolationLevel;
                begin = QStringLiteral("BEGIN ISOLATION LEVEL ")
                    + (iso == adXactSerializable ? QStringLiteral("SERIALIZABLE")
                       : iso == adXactRepeatableRead ? QStringLiteral("REPEATABLE READ")
                                                     : QStringLiteral("READ COMMITTED"));
            } else {
                begin = QStringLiteral("BEGIN TRANSACTION");
            }
            if (!exec(begin))
                return false;
        }
        ++tranLevel;
        return true;
    case tsql::Statement::Commit:
        if (tranLevel == 0) {
            *err = makeError(adErrCommandText, 3902, QStringLiteral("25000"),
                             QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
            return false;
        }
        if (tranLevel == 1 && !exec(engine == Engine::SqlServer ? QStringLiteral("COMMIT TRANSACTION") : QStringLiteral("COMMIT"))) {
            // A failed COMMIT ends the transaction with nothing written; an
            // engine that keeps it open (SQLite) has it rolled back here, so
            // that no half-done row stays visible and no lock stays held.
            tranLevel = 0;
            deadInTran = false;
            if (engine == Engine::SQLite && !sqlite3_get_autocommit(lite))
                sqlite3_exec(lite, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        --tranLevel;
        return true;
    case tsql::Statement::Rollback:
        if (tranLevel == 0) {
            *err = makeError(adErrCommandText, 3903, QStringLiteral("25000"),
                             QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
            return false;
        }
        tranLevel = 0;
        deadInTran = false;
        return exec(engine == Engine::SqlServer ? QStringLiteral("ROLLBACK TRANSACTION") : QStringLiteral("ROLLBACK"));
    default:
        return true;
    }
}

bool ConnectionImpl::runList(const std::vector<tsql::Statement>& list, RowSet* rs, long* affected, Error* err)
{
    for (const tsql::Statement& st : list) {
        switch (st.kind) {
        case tsql::Statement::Skip:
            break;
        case tsql::Statement::Begin:
        case tsql::Statement::Commit:
        case tsql::Statement::Rollback:
            if (!transaction(st.kind, err))
                return false;
            break;
        case tsql::Statement::If: {
            QString cond = st.sql;
            if (st.usesTrancount)
                cond.replace(tsql::TrancountMark, QString::number(tranLevel));
            QVariant v;
            if (!singleValue(cond, &v, err, st.params))
                return false;
            if (!runList(v.toInt() == 1 ? st.thenPart : st.elsePart, rs, affected, err))
                return false;
            break;
        }
        case tsql::Statement::Sql: {
            if (tranLost) {
                *err = errors::LostTransaction();
                return false;
            }
            QString sql = st.sql;
            if (st.usesTrancount)
                sql.replace(tsql::TrancountMark, QString::number(tranLevel));
            RowSet local;
            long changed = -1;
            if (!runSql(sql, st.returnsRows || rs, &local, &changed, err, st.params))
                return false;
            if (local.hasRows && rs)
                *rs = std::move(local);
            if (changed >= 0 && affected)
                *affected = changed;
            if (st.changesSchema)
                schemaChanged(st.table);
            break;
        }
        }
    }
    return true;
}

Status ConnectionImpl::run(const QString& text, RowSet* rs, long* affected)
{
    if (engine == Engine::None)
        return statusOnly(adErrConnectionClosed,
                          QStringLiteral("Operation is not allowed when the object is closed."));
    Error err;
    if (!applyTimeout(&err))
        return fail(err);
    if (affected)
        *affected = 0;
    if (engine == Engine::SqlServer) {
        RowSet local;
        if (!runQt(text, rs ? rs : &local, affected, &err, {}))
            return fail(err);
        return {};
    }
    const auto tr = translator->Translate(text);
    if (!tr->ok())
        return fail(makeError(adErrCommandText, tr->nativeError, QStringLiteral("42000"), tr->error));
    if (!runList(tr->statements, rs, affected, &err)) {
        connectionLostIn(err);
        // Some SQLite failures (disk full, I/O) end the whole transaction.
        if (engine == Engine::SQLite && tranLevel > 0 && sqlite3_get_autocommit(lite))
            tranLevel = 0;
        return fail(err);
    }
    return {};
}

// ---- Connection ----------------------------------------------------------------

Connection::Connection() : impl_(std::make_unique<ConnectionImpl>(this)) {}
Connection::~Connection() = default;

namespace {

// Without TZ the C library looks at /etc/localtime again on every local-time
// conversion, and every date read from the database is one. Naming that same
// file once keeps the zone and lets the library keep what it read.
void FijaZonaLocal()
{
    static const bool hecho = [] {
        if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
            qputenv("TZ", ":/etc/localtime");
            tzset();
        }
        return true;
    }();
    (void)hecho;
}

}  // namespace

Status Connection::Open(const QString& connectionString, const QString& userId, const QString& password)
{
    FijaZonaLocal();
    if (impl_->engine != Engine::None)
        return ConnectionImpl::statusOnly(adErrObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
    const QString text = connectionString.isEmpty() ? ConnectionString : connectionString;
    ConnectionString = text;
    const auto kv = parseConnectionText(text);
    Provider = firstOf(kv, {"provider"});
    const Status s = impl_->open(text, userId, password);
    if (s.ok() && DefaultDatabase.isEmpty())
        DefaultDatabase = firstOf(kv, {"database", "initial catalog"});
    return s;
}

Status Connection::Close()
{
    if (impl_->engine == Engine::None)
        return ConnectionImpl::statusOnly(adErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    impl_->close();
    return {};
}

long Connection::State() const
{
    return impl_->engine == Engine::None ? adStateClosed : adStateOpen;
}

Engine Connection::engine() const
{
    return impl_->engine;
}

const ServerName& Connection::Server() const
{
    return impl_->serverName;
}

Status Connection::CreateDatabase(const QString& name)
{
    return impl_->createDatabase(name);
}

Status Connection::CreateLogin(const QString& database, const QString& user, const QString& password)
{
    return impl_->createLogin(database, user, password);
}

Status Connection::Execute(const QString& commandText, long* recordsAffected, long options, Recordset* rs)
{
    Q_UNUSED(options);
    if (!rs)
        return impl_->run(commandText, nullptr, recordsAffected);
    if (rs->State() == adStateOpen)
        rs->Close();
    RowSet rows;
    const Status s = impl_->run(commandText, &rows, recordsAffected);
    if (s.ok() && rows.hasRows) {
        rs->impl()->conn = this;
        rs->impl()->lockType = adLockReadOnly;
        rs->impl()->table.clear();
        rs->impl()->load(std::move(rows));
    }
    return s;
}

namespace {
Status transactionStep(ConnectionImpl* c, tsql::Statement::Kind kind)
{
    if (c->engine == Engine::None)
        return ConnectionImpl::statusOnly(adErrConnectionClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    Error err;
    if (!c->transaction(kind, &err))
        return c->fail(err);
    return {};
}
}  // namespace

Status Connection::BeginTrans()
{
    return transactionStep(impl_.get(), tsql::Statement::Begin);
}

Status Connection::CommitTrans()
{
    return transactionStep(impl_.get(), tsql::Statement::Commit);
}

Status Connection::RollbackTrans()
{
    return transactionStep(impl_.get(), tsql::Statement::Rollback);
}

int Connection::TransactionLevel() const
{
    if (impl_->engine == Engine::SqlServer) {
        // SQL Server runs the transaction statements of a text itself.
        RowSet rs;
        Error err;
        if (impl_->runQt(QStringLiteral("SELECT @@TRANCOUNT"), &rs, nullptr, &err, {}) && !rs.rows.empty())
            return rs.rows[0][0].toInt();
        return 0;
    }
    return impl_->tranLevel;
}

Status Connection::OpenSchema(long schema, Recordset& rs, const QStringList& restrictions)
{
    if (impl_->engine == Engine::None)
        return ConnectionImpl::statusOnly(adErrConnectionClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    if (rs.State() == adStateOpen)
        rs.Close();
    auto restriction = [&](int i) { return i < restrictions.size() ? restrictions[i].trimmed() : QString(); };
    auto field = [](const char* n, int type) {
        Field f;
        f.Name = QString::fromLatin1(n);
        f.Type = type;
        return f;
    };
    RowSet out;
    out.hasRows = true;
    const QString catalog = DefaultDatabase;
    const QString wantTable = restriction(2);
    if (schema == adSchemaIndexes) {
        out.fields = {field("TABLE_CATALOG", QMetaType::QString), field("TABLE_SCHEMA", QMetaType::QString),
                      field("TABLE_NAME", QMetaType::QString), field("INDEX_NAME", QMetaType::QString)};
        for (const auto& [table, index] : impl_->indexNames()) {
            if (!wantTable.isEmpty() && table.compare(wantTable, Qt::CaseInsensitive) != 0)
                continue;
            out.rows.push_back({catalog, QVariant(), table, index});
        }
        rs.impl()->conn = this;
        rs.impl()->lockType = adLockReadOnly;
        rs.impl()->table.clear();
        rs.impl()->load(std::move(out));
        return {};
    }
    QStringList types;
    const QStringList names = impl_->tableNames(&types);
    if (schema == adSchemaTables) {
        out.fields = {field("TABLE_CATALOG", QMetaType::QString), field("TABLE_SCHEMA", QMetaType::QString),
                      field("TABLE_NAME", QMetaType::QString), field("TABLE_TYPE", QMetaType::QString)};
        const QString wantType = restriction(3);
        for (int i = 0; i < names.size(); ++i) {
            if (!wantTable.isEmpty() && names[i].compare(wantTable, Qt::CaseInsensitive) != 0)
                continue;
            if (!wantType.isEmpty() && types[i].compare(wantType, Qt::CaseInsensitive) != 0)
                continue;
            out.rows.push_back({catalog, QVariant(), names[i], types[i]});
        }
    } else if (schema == adSchemaColumns) {
        out.fields = {field("TABLE_CATALOG", QMetaType::QString), field("TABLE_SCHEMA", QMetaType::QString),
                      field("TABLE_NAME", QMetaType::QString), field("COLUMN_NAME", QMetaType::QString),
                      field("ORDINAL_POSITION", QMetaType::Int), field("DATA_TYPE", QMetaType::Int),
                      field("CHARACTER_MAXIMUM_LENGTH", QMetaType::Int), field("IS_NULLABLE", QMetaType::Bool)};
        const QString wantColumn = restriction(3);
        for (const QString& t : names) {
            if (!wantTable.isEmpty() && t.compare(wantTable, Qt::CaseInsensitive) != 0)
                continue;
            int ordinal = 0;
            for (const auto& c : impl_->tableColumns(t)) {
                ++ordinal;
                if (!wantColumn.isEmpty() && c.name.compare(wantColumn, Qt::CaseInsensitive) != 0)
                    continue;
                const long ado = adoTypeOf(c.type);
                out.rows.push_back({catalog, QVariant(), t, c.name, ordinal, static_cast<int>(ado),
                                    c.width > 0 ? QVariant(static_cast<int>(c.width)) : QVariant(), c.nullable});
            }
        }
    } else {
        return impl_->fail(makeError(adErrFeatureNotAvailable, 0, QString(),
                                     QStringLiteral("Object or provider is not capable of performing requested operation.")));
    }
    rs.impl()->conn = this;
    rs.impl()->lockType = adLockReadOnly;
    rs.impl()->table.clear();
    rs.impl()->load(std::move(out));
    return {};
}

// ---- Recordset -----------------------------------------------------------------

namespace {

Status rsError(long number, const QString& description)
{
    return Status{number, description, QStringLiteral("ADODB.Recordset")};
}

Status closedError()
{
    return rsError(adErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

// The table of a single-table SELECT ("" when it joins or is not a SELECT).
QString singleTable(const QString& source)
{
    std::vector<tsql::Token> t;
    if (!tsql::Tokenize(source, t, nullptr) || t.empty())
        return {};
    auto is = [&](size_t i, const char* w) {
        return i < t.size() && t[i].kind == tsql::Token::Word && t[i].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    if (!is(0, "select"))
        return {};
    int depth = 0;
    QString table;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == tsql::Token::LParen)
            ++depth;
        else if (t[i].kind == tsql::Token::RParen)
            --depth;
        if (depth != 0)
            continue;
        if (is(i, "join") || is(i, "union"))
            return {};
        if (is(i, "from") && table.isEmpty()) {
            size_t k = i + 1;
            while (k < t.size() && (t[k].kind == tsql::Token::Word || t[k].kind == tsql::Token::Name)) {
                table = t[k].text;
                if (k + 1 < t.size() && t[k + 1].kind == tsql::Token::Dot)
                    k += 2;
                else
                    break;
            }
            // A comma after the table (and its alias) lists a second table.
            for (size_t m = k + 1; m < t.size() && m <= k + 3; ++m) {
                if (t[m].kind == tsql::Token::Comma)
                    return {};
                if (t[m].kind == tsql::Token::Word && !is(m, "with") && !is(m, "as") && m > k + 1)
                    break;
            }
        }
    }
    return table;
}

}  // namespace

Recordset::Recordset() : impl_(std::make_unique<RecordsetImpl>()) {}
Recordset::~Recordset() = default;

Status Recordset::Open(const QString& source, Connection* activeConnection, long cursorType, long lockType, long options)
{
    Q_UNUSED(cursorType);
    Q_UNUSED(options);
    if (impl_->open)
        return rsError(adErrObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
    if (!activeConnection || activeConnection->State() != adStateOpen)
        return rsError(adErrConnectionClosed,
                       QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."));
    // A bare table name opens the whole table, as ADO does.
    static const QRegularExpression bareName(QStringLiteral("^\\s*(\\[[^\\]]+\\]|[A-Za-z_@#][\\w@#$]*)(\\.(\\[[^\\]]+\\]|[A-Za-z_@#][\\w@#$]*))*\\s*$"));
    const QString text = bareName.match(source).hasMatch() ? QStringLiteral("SELECT * FROM ") + source.trimmed() : source;
    RowSet rows;
    const Status s = activeConnection->impl()->run(text, &rows, nullptr);
    if (!s.ok())
        return s;
    if (!rows.hasRows)
        return {};  // a statement without rows leaves the recordset closed
    impl_->conn = activeConnection;
    impl_->lockType = lockType;
    impl_->table = lockType == adLockReadOnly || lockType == adLockUnspecified ? QString() : singleTable(text);
    impl_->load(std::move(rows));
    return {};
}

Status Recordset::Close()
{
    if (!impl_->open)
        return closedError();
    if (impl_->editMode != 0)
        return rsError(adErrIllegalOperation, QStringLiteral("Operation is not allowed in this context."));
    impl_->open = false;
    impl_->rows.clear();
    impl_->fields.clear();
    impl_->table.clear();
    return {};
}

long Recordset::State() const
{
    return impl_->open ? adStateOpen : adStateClosed;
}

bool Recordset::BOF() const
{
    return !impl_->open || impl_->rows.empty() || impl_->pos < 0;
}

bool Recordset::EOF() const
{
    return !impl_->open || impl_->rows.empty() || impl_->pos >= static_cast<long>(impl_->rows.size());
}

namespace {
Status noCurrent()
{
    return rsError(adErrNoCurrentRecord,
                   QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                  "Requested operation requires a current record."));
}
}  // namespace

Status Recordset::MoveFirst()
{
    if (!impl_->open)
        return closedError();
    if (impl_->editMode != 0)
        if (Status s = Update(); !s.ok())
            return s;
    impl_->pos = 0;
    return {};
}

Status Recordset::MoveLast()
{
    if (!impl_->open)
        return closedError();
    if (impl_->editMode != 0)
        if (Status s = Update(); !s.ok())
            return s;
    impl_->pos = impl_->rows.empty() ? 0 : static_cast<long>(impl_->rows.size()) - 1;
    return {};
}

Status Recordset::MoveNext()
{
    if (!impl_->open)
        return closedError();
    if (impl_->editMode != 0)
        if (Status s = Update(); !s.ok())
            return s;
    if (EOF())
        return noCurrent();
    ++impl_->pos;
    return {};
}

Status Recordset::MovePrevious()
{
    if (!impl_->open)
        return closedError();
    if (impl_->editMode != 0)
        if (Status s = Update(); !s.ok())
            return s;
    if (BOF())
        return noCurrent();
    --impl_->pos;
    return {};
}

long Recordset::RecordCount() const
{
    return impl_->open ? static_cast<long>(impl_->rows.size()) : -1;
}

long Recordset::AbsolutePosition() const
{
    return impl_->onRow() ? impl_->pos + 1 : 0;
}

long Recordset::FieldCount() const
{
    return impl_->open ? static_cast<long>(impl_->fields.size()) : 0;
}

const Field& Recordset::FieldAt(long index) const
{
    if (index < 0 || index >= static_cast<long>(impl_->fields.size()))
        return impl_->none;
    Field& f = impl_->fields[static_cast<size_t>(index)];
    f.Value = impl_->valueAt(index);
    return f;
}

bool Recordset::HasField(const QString& name) const
{
    return impl_->indexOf(name) >= 0;
}

QVariant Recordset::Value(const QString& name) const
{
    return impl_->valueAt(impl_->indexOf(name));
}

QVariant Recordset::Value(long index) const
{
    return impl_->valueAt(index);
}

QString Recordset::Text(const QString& name) const
{
    const QVariant v = Value(name);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

Status Recordset::AddNew()
{
    if (!impl_->open)
        return closedError();
    if (impl_->table.isEmpty())
        return rsError(adErrFeatureNotAvailable, QStringLiteral("Current Recordset does not support updating. "
                                                                "This may be a limitation of the provider, or of the selected locktype."));
    if (impl_->editMode != 0)
        if (Status s = Update(); !s.ok())
            return s;
    impl_->editMode = 2;
    impl_->buffer.assign(impl_->fields.size(), QVariant());
    impl_->changed.assign(impl_->fields.size(), false);
    return {};
}

Status Recordset::SetValue(const QString& name, const QVariant& value)
{
    if (!impl_->open)
        return closedError();
    const long i = impl_->indexOf(name);
    if (i < 0)
        return rsError(adErrItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    if (impl_->table.isEmpty())
        return rsError(adErrFeatureNotAvailable, QStringLiteral("Current Recordset does not support updating. "
                                                                "This may be a limitation of the provider, or of the selected locktype."));
    if (impl_->editMode == 0) {
        if (!impl_->onRow())
            return noCurrent();
        impl_->buffer = impl_->rows[static_cast<size_t>(impl_->pos)];
        impl_->changed.assign(impl_->fields.size(), false);
        impl_->editMode = 1;
    }
    impl_->buffer[static_cast<size_t>(i)] = value;
    impl_->changed[static_cast<size_t>(i)] = true;
    return {};
}

Status Recordset::Update()
{
    if (!impl_->open)
        return closedError();
    if (impl_->editMode == 0)
        return {};
    ConnectionImpl* c = impl_->conn->impl();
    const Engine engine = c->engine;
    if (engine == Engine::None)
        return rsError(adErrConnectionClosed, QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."));
    auto quote = [&](const QString& n) {
        if (engine == Engine::SqlServer)
            return u'[' + QString(n).replace(u']', QStringLiteral("]]")) + u']';
        return tsql::Translator::QuoteName(engine == Engine::PostgreSQL ? tsql::Dialect::PostgreSQL : tsql::Dialect::SQLite, n);
    };
    const auto meta = c->tableColumns(impl_->table);
    auto metaOf = [&](const QString& n) -> const ConnectionImpl::ColumnMeta* {
        for (const auto& m : meta)
            if (m.name.compare(n, Qt::CaseInsensitive) == 0)
                return &m;
        return nullptr;
    };
    QString sql;
    QVariantList binds;
    if (impl_->editMode == 2) {
        QStringList cols, marks;
        for (size_t i = 0; i < impl_->fields.size(); ++i) {
            if (!impl_->changed[i])
                continue;
            cols << quote(impl_->fields[i].Name);
            marks << QStringLiteral("?");
            binds << impl_->buffer[i];
        }
        sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quote(impl_->table))
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quote(impl_->table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    } else {
        QStringList sets, where;
        const auto& old = impl_->rows[static_cast<size_t>(impl_->pos)];
        for (size_t i = 0; i < impl_->fields.size(); ++i) {
            if (!impl_->changed[i])
                continue;
            sets << quote(impl_->fields[i].Name) + QStringLiteral(" = ?");
            binds << impl_->buffer[i];
        }
        if (sets.isEmpty()) {
            impl_->editMode = 0;
            return {};
        }
        bool haveKey = false;
        for (const auto& m : meta)
            haveKey = haveKey || (m.key && impl_->indexOf(m.name) >= 0);
        for (size_t i = 0; i < impl_->fields.size(); ++i) {
            const auto* m = metaOf(impl_->fields[i].Name);
            if (!m || (haveKey && !m->key))
                continue;
            if (old[i].isNull()) {
                where << quote(impl_->fields[i].Name) + QStringLiteral(" IS NULL");
            } else {
                where << quote(impl_->fields[i].Name) + QStringLiteral(" = ?");
                binds << old[i];
            }
        }
        sql = QStringLiteral("UPDATE %1 SET %2").arg(quote(impl_->table), sets.join(QStringLiteral(", ")));
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
    Error err;
    long affected = 0;
    if (c->tranLost)
        return c->fail(errors::LostTransaction());
    if (!c->applyTimeout(&err) || !c->runSql(sql, false, nullptr, &affected, &err, binds)) {
        c->connectionLostIn(err);
        return c->fail(err);
    }
    if (impl_->editMode == 1 && affected == 0) {
        // Another station changed or deleted the row since it was read.
        return c->fail(makeError(adErrRowNotLocated, 0, QString(),
                                 QStringLiteral("Row cannot be located for updating. Some values may have been "
                                                "changed since it was last read.")));
    }
    if (impl_->editMode == 2) {
        for (size_t i = 0; i < impl_->fields.size(); ++i) {
            const auto* m = metaOf(impl_->fields[i].Name);
            if (m && m->identity && impl_->buffer[i].isNull()) {
                QVariant id;
                const QString q = engine == Engine::SQLite ? QStringLiteral("SELECT last_insert_rowid()")
                    : engine == Engine::PostgreSQL         ? QStringLiteral("SELECT tsql_identity()")
                                                           : QStringLiteral("SELECT @@IDENTITY");
                if (c->singleValue(q, &id, &err))
                    impl_->buffer[i] = id;
            }
        }
        impl_->rows.push_back(impl_->buffer);
        impl_->pos = static_cast<long>(impl_->rows.size()) - 1;
    } else {
        impl_->rows[static_cast<size_t>(impl_->pos)] = impl_->buffer;
    }
    impl_->editMode = 0;
    return {};
}

Status Recordset::CancelUpdate()
{
    if (!impl_->open)
        return closedError();
    impl_->editMode = 0;
    impl_->buffer.clear();
    impl_->changed.clear();
    return {};
}

long Recordset::EditMode() const
{
    return impl_->editMode;
}

QString IsoDateLiteral(const QDateTime& dt)
{
    return u'\'' + dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

QString IsoDateLiteral(const QDate& d)
{
    return IsoDateLiteral(QDateTime(d, QTime(0, 0)));
}

}  // namespace adodb
