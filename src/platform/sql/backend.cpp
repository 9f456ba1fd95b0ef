/*
 * Picks the engine behind a connection and gives the engines a shared, plain way to run batches
 * and read small lists. The batch methods of Backend rest on exec: execAll runs texts in order,
 * sendAll keeps the outcome of such a run in enviado_, and collectAll hands it over once. The free
 * functions name connections, place data files and turn a declared column type into an ADO type
 * number, a width and a Qt type.
 */
#include "platform/sql/backend.h"

#include "platform/sql/errors.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace adodb {

namespace {
QAtomicInt connectionCounter;
}  // namespace

std::unique_ptr<Backend> MakeBackend(const ServerName& server, const QString& provider, Error* err)
{
    // Tested before the switch, so an OraOLEDB provider is refused whatever engine the server name
    // gave.
    if (provider.contains(QLatin1String("ORAOLEDB"), Qt::CaseInsensitive) || server.engine == Engine::Oracle) {
        *err = errors::Make(adErrUnspecified, 0, QStringLiteral("IM002"),
                            QStringLiteral("The Oracle provider is not available on this station; "
                                           "connect to SQL Server, PostgreSQL or an SQLite file instead."));
        return nullptr;
    }
    switch (server.engine) {
    case Engine::SQLite:
        return MakeSqliteBackend();
    case Engine::PostgreSQL:
        return MakePostgresBackend();
    case Engine::SqlServer:
        return MakeOdbcBackend();
    default:
        *err = errors::Make(adErrUnspecified, 0, QStringLiteral("08001"),
                            QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied."));
        return nullptr;
    }
}

// Stops at the first failure and rolls nothing back, so earlier statements stay done and the
// caller must end the transaction. commitFailed tells a failed commit from a failed statement.
bool Backend::execAll(const QStringList& sqls, Error* err, RowSet* rows, bool commit, bool* commitFailed)
{
    if (commitFailed)
        *commitFailed = false;
    for (const QString& sql : sqls) {
        RowSet local;
        if (!exec(sql, rows ? &local : nullptr, nullptr, err))
            return false;
        // Only a result with rows replaces the previous one: a SELECT followed by an UPDATE still
        // leaves the SELECT's rows.
        if (rows && local.hasRows)
            *rows = std::move(local);
    }
    // The parameter hides the method of the same name, hence this->.
    if (commit && !this->commit(err)) {
        if (commitFailed)
            *commitFailed = true;
        return false;
    }
    return true;
}

// Runs the batch at once, without committing. A failure is not reported here but waits in
// enviado_; a second call overwrites an answer not yet collected.
void Backend::sendAll(const QStringList& sqls)
{
    Enviado e;
    e.ok = execAll(sqls, &e.err, &e.rows, false, nullptr);
    enviado_ = std::move(e);
}

bool Backend::collectAll(Error* err, RowSet* rows)
{
    if (!enviado_) {
        *err = errors::Make(adErrIllegalOperation, 0, QStringLiteral("HY010"),
                            QStringLiteral("No batch was sent to collect its answer."));
        return false;
    }
    Enviado e = std::move(*enviado_);
    // Emptied before the outcome is looked at, so a failure too is delivered once and the next
    // call gets HY010.
    enviado_.reset();
    if (!e.ok) {
        *err = std::move(e.err);
        return false;
    }
    if (rows && e.rows.hasRows)
        *rows = std::move(e.rows);
    return true;
}

// A failed query gives the same empty list as one without rows, and its error is dropped. The
// second column is read only when seconds is given, so one-column queries may pass null.
QStringList Backend::firstTwo(const QString& sql, QStringList* seconds)
{
    QStringList firsts;
    RowSet rs;
    Error err;
    if (!exec(sql, &rs, nullptr, &err))
        return firsts;
    for (const auto& r : rs.rows) {
        firsts << r[0].toString();
        if (seconds)
            *seconds << r[1].toString();
    }
    return firsts;
}

std::vector<std::pair<QString, QString>> Backend::pairsOf(const QString& sql)
{
    QStringList seconds;
    const QStringList firsts = firstTwo(sql, &seconds);
    std::vector<std::pair<QString, QString>> r;
    r.reserve(static_cast<size_t>(firsts.size()));
    for (qsizetype i = 0; i < firsts.size(); ++i)
        r.emplace_back(firsts[i], seconds[i]);
    return r;
}

QString NextConnectionName(const char* prefix)
{
    // The counter is shared by all prefixes and yields its value before the increment, so the
    // first name ends in "-0".
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(connectionCounter.fetchAndAddRelaxed(1));
}

QString DataFilePath(const QString& name)
{
    if (!QFileInfo(name).isRelative())
        return name;
    // Read at each call; unset and empty both fall back to the current directory.
    const QString base = qEnvironmentVariable("RECEPCION_DATA");
    return QDir(base.isEmpty() ? QDir::currentPath() : base).filePath(name);
}

// ADO data type of a declared column type.
long AdoTypeOf(const QString& declared)
{
    const QString t = declared.toUpper();
    // Order matters from here on: "CHARACTER VARYING(40)" must give 200 here, before the CHAR
    // prefix below would make it 129.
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
    // Must precede the general NUMERIC test, which would give 131. The match is exact:
    // "NUMERIC(19,2)" goes on to 131.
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

// "NVARCHAR(50)" gives 50; "VARCHAR(MAX)" has no digits and gives 0, as do types that are not
// character types.
long WidthOf(const QString& declared)
{
    static const QRegularExpression re(QStringLiteral("^\\s*N?(?:VAR)?CHAR(?:ACTER)?(?: VARYING)?\\s*\\(\\s*(\\d+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(declared);
    return m.hasMatch() ? m.captured(1).toLong() : 0;
}

// Keep in step with AdoTypeOf: a number added there but not here reads as text through the
// default.
QMetaType::Type MetaTypeOf(const QString& declared)
{
    switch (AdoTypeOf(declared)) {
    case 129: case 130: case 200: case 201: case 202: case 203: return QMetaType::QString;
    case 2: case 3: case 17: case 11: return QMetaType::Int;
    case 20: return QMetaType::LongLong;
    case 4: case 5: case 6: case 131: return QMetaType::Double;
    case 135: return QMetaType::QDateTime;
    default: return QMetaType::QString;
    }
}

}  // namespace adodb
