// The engine interface under the ADO-like objects: one backend per engine
// (sqlitebackend.cpp, postgresbackend.cpp, odbcbackend.cpp), each in charge
// of opening, running its own dialect, transactions, mapping its errors to
// SQL Server's numbers and the catalogue questions. The connection
// (adodb.cpp) holds what is the same for every engine: the translation of
// the suite's T-SQL, the transaction count, the lost-connection rules and
// the ADO errors collection.
//
// A backend runs text of its engine's own dialect, never the suite's T-SQL:
// that is translated first (or, on SQL Server, sent as it is).
#pragma once

#include "platform/sql/adodb.h"
#include "platform/sql/servername.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tsql {
class Translator;
}

namespace adodb {

// The rows of a statement that returns rows.
struct RowSet {
    bool hasRows = false;
    std::vector<Field> fields;
    std::vector<std::vector<QVariant>> rows;
};

// A table's column as the catalogue declares it.
struct ColumnMeta {
    QString name;
    QString type;   // in the suite's words: CHAR(n), VARCHAR(n), DATETIME, MONEY, INT...
    bool key = false;
    bool identity = false;
    bool nullable = true;
    long width = 0;
};

// Where and as whom an open goes.
struct OpenRequest {
    ServerName server;
    QString database;  // the database, or the database file
    QString user;
    QString password;
    long connectionTimeout = 15;  // seconds
    long commandTimeout = 30;     // seconds
};

class Backend {
public:
    virtual ~Backend() = default;

    // What errors name as their source: "SQLite", "PostgreSQL", or empty
    // for the provider's own name.
    virtual QString errorSource() const = 0;

    // On failure *err says why (nativeDatabaseNotFound, nativeNotADatabase,
    // nativeCannotOpenDatabase, nativeServerNotFound, nativeLoginFailed...).
    virtual bool open(const OpenRequest& request, Error* err) = 0;
    // Ends the session; false, with the session left open, when the calling
    // thread's own statement still waits on it (code run meanwhile).
    virtual bool close() = 0;

    // The translation of the suite's T-SQL into this engine's dialect;
    // null when the engine takes the text as it is.
    virtual std::unique_ptr<tsql::Translator> makeTranslator() = 0;

    // Runs one statement (or, unbound, a text of several) of the engine's
    // dialect. rows: the rows of a statement that returns some. A failed
    // statement inside a transaction leaves the transaction as it was.
    virtual bool exec(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds = {}) = 0;
    // How long a statement may wait (seconds; 0 for ever, as the engine allows).
    virtual bool setCommandTimeout(long seconds, Error* err) = 0;
    // Told true when a statement starts waiting for a lock another session
    // holds, and false when that statement ends; an engine whose waits the
    // station cannot see leaves it untold. A server's backend may tell true
    // from another thread while the statement's own thread is blocked in
    // its wait (see WaitDeadline).
    virtual void setWaitNotice(std::function<void(bool)> notice) { (void)notice; }
    // Called with how long the statement has waited, on the statement's own
    // thread, about every tenth of a second while a statement waits for the
    // server's answer past the notice's moment, for the program to show
    // that it waits; the wait ends with the notice's false. An engine whose
    // wait cannot give it gives none.
    virtual void setWaitTick(std::function<void(std::chrono::milliseconds)> tick) { (void)tick; }

    virtual bool begin(long isolationLevel, Error* err) = 0;
    // A failed COMMIT leaves nothing of the transaction behind.
    virtual bool commit(Error* err) = 0;
    virtual bool rollback(Error* err) = 0;
    // After a failed statement inside a transaction: whether the engine
    // ended the transaction by itself (disk full, I/O error).
    virtual bool transactionEndedByFailure() const { return false; }
    // Whether the session holds a transaction (open or failed) on the
    // engine's side; `layerCount` is the caller's count.
    virtual bool transactionOpen(int layerCount) { return layerCount > 0; }
    // The server keeps the transaction count (its transaction statements
    // run inside the text sent): the count it answers, else `layerCount`.
    virtual int transactionCount(int layerCount) { return layerCount; }
    // Whether a failed statement inside a transaction must leave the
    // transaction as it was (the default), or the caller rolls the whole
    // transaction back after any failure (adExecuteAllOrNothing).
    virtual void setStatementRollback(bool on) { (void)on; }
    // Statements of an all-or-nothing text: run in order until the first
    // failure, whose error *err holds; rows: the rows of the last one that
    // returns some. With `commit` the transaction's COMMIT follows them;
    // *commitFailed then says whether the failure was the COMMIT's (the
    // transaction is over, nothing of it kept) or a statement's (the
    // transaction is still open; the connection rolls it back). An engine
    // that can take them in fewer round trips does. Default: one by one.
    virtual bool execAll(const QStringList& sqls, Error* err, RowSet* rows = nullptr, bool commit = false,
                         bool* commitFailed = nullptr);
    // The statements of an all-or-nothing text (no COMMIT) as execAll runs
    // them, sent without waiting for their answer where the engine can, so
    // that the caller works while the server does; collectAll gives the
    // answer execAll would have given. Whatever is sent on the session
    // before collectAll first reads that answer, which collectAll then
    // gives. Default: run at once, the answer kept.
    virtual void sendAll(const QStringList& sqls);
    virtual bool collectAll(Error* err, RowSet* rows);
    // Plain reads of the engine's dialect sent ahead together: each returns
    // rows and changes nothing. They run in order, in as few round trips as
    // the engine allows, up to the first that fails; `rows` gets the rows of
    // each read answered before it. A failure is no one's error (the reads
    // from the failed one on run again on their own) and leaves the session
    // and its transaction as a failed statement would. Default: nothing is
    // read ahead (an engine whose statements cost no round trip gains
    // nothing).
    virtual void execReads(const QStringList& sqls, std::vector<RowSet>* rows)
    {
        (void)sqls;
        (void)rows;
    }
    // Whether execReads reads anything ahead.
    virtual bool readsAhead() const { return false; }
    // The statements of an all-or-nothing text (no COMMIT), as execAll runs
    // them, followed in the same round trip, where the engine can, by plain
    // reads as execReads sends them: the statements' failure and rows are
    // execAll's, the reads' rows and failure execReads'. *readsSent: whether
    // the reads went (when not, the caller sends them on their own after
    // the statements). Default: the statements alone.
    virtual bool execAllThenReads(const QStringList& sqls, Error* err, RowSet* rows, const QStringList& reads,
                                  std::vector<RowSet>* readRows, bool* readsSent)
    {
        (void)reads;
        (void)readRows;
        *readsSent = false;
        return execAll(sqls, err, rows);
    }
    // Whether a lost connection leaves a transaction the caller must end
    // (false: the server counts the transactions and the loss ends them).
    virtual bool callerEndsLostTransaction() const { return true; }
    // Whether several sessions hold write transactions at once, each
    // waiting only on the rows another holds (false: one writer at a time).
    virtual bool writersAtOnce() const { return true; }
    // The function of the engine's SQL that gives a text literal holding
    // stand-ins of numbers with each stand-in replaced by the number the
    // server took in the same transaction (see EjecutaConNumerosEnServidor);
    // empty where the engine takes no number itself.
    virtual QString serverValueFunction() const { return {}; }
    // A statement of this engine's dialect that queues the transaction, in
    // order of arrival, on `key` until it ends; empty where there is none.
    virtual QString turnStatement(const QString& key) const
    {
        (void)key;
        return {};
    }
    // A statement of this engine's dialect that locks `key` until the
    // transaction ends, `shared` (held by any number of transactions at
    // once) or not (held by one transaction alone, while no other holds
    // `key` in either way); a request waits behind the earlier ones it
    // conflicts with. Empty where the engine has no such lock.
    virtual QString sharedLockStatement(const QString& key, bool shared) const
    {
        (void)key;
        (void)shared;
        return {};
    }

    // The server's own name for this session, noted at its open, by which
    // another session of the same login can find it later; empty where the
    // engine names none.
    virtual QString sessionName() const { return {}; }
    // What the server says of a session this program lost (`name`, an
    // earlier sessionName): Ended when it is gone, so that nothing it was
    // doing (a COMMIT on its way) can still come to pass. A session still
    // there is ended by the server and waited for, up to `wait`: Running
    // while it stays. Unknown when the server cannot tell (the default).
    enum class SessionEnd { Ended, Running, Unknown };
    virtual SessionEnd sessionEnded(const QString& name, std::chrono::milliseconds wait)
    {
        (void)name;
        (void)wait;
        return SessionEnd::Unknown;
    }

    // A lock on `key` that this session keeps until it lets go of it or
    // ends, however it ends (the server, or for a database file the system,
    // frees it then): a running copy of a program holds one on a token of
    // its own, and another judges by it whether that copy still runs.
    // takeSessionLock: true when this session holds it (false: another
    // holds it, or the engine has no such lock). sessionLockHeld: whether
    // any session holds `key` now, this one included.
    enum class SessionLock { Held, Free, Unknown };
    // Whether the engine keeps such locks (false: the default, none taken).
    virtual bool keepsSessionLocks() const { return false; }
    // Whether a running program's session lock can lapse while it runs: a
    // server frees it with a session that a restart or a lost connection
    // ends, and the program holds it again only once it has reconnected
    // (true: the default, also where no lock is kept). False where the
    // computer's system holds it with the process (a database file).
    virtual bool sessionLocksLapse() const { return true; }
    // An expression of this engine's dialect giving the time the server
    // last began taking writes (its start, or its promotion), in universal time, as GETUTCDATE() gives its clock;
    // empty where the engine cannot tell (a database file has no server).
    virtual QString startTimeUtc() const { return {}; }
    // Which server, and which line of its history, the open session
    // reached: the same text while the station stays on one server and its
    // restarts; another once it reaches a different server (a promoted
    // standby, a database restored elsewhere). Empty where the engine
    // cannot tell.
    virtual QString serverLine() const { return {}; }
    // The one server of the setting's list this session reached, as a
    // server name of its own ("pg:HOST:PORT"); empty where the engine's
    // setting names no list, or names the server itself.
    virtual QString reachedServer() const { return {}; }
    // Whether the open session, idle (outside any transaction, no statement
    // running), is found gone without sending anything: what the server
    // sent meanwhile (its word that it ends the session, the connection's
    // end) is read. False when it is there or the engine cannot tell so.
    virtual bool sessionGoneWhileIdle() { return false; }
    // Whether a statement of the session is being sent or answered now
    // (from any thread): the session is not at rest.
    virtual bool sessionBusy() const { return false; }
    // Whether a statement of the calling thread's own holds the session now:
    // a statement this thread sends meanwhile (code run while that one
    // waits) would be refused unsent.
    virtual bool sessionHeldHere() const { return false; }
    virtual bool takeSessionLock(const QString& key)
    {
        (void)key;
        return false;
    }
    virtual void releaseSessionLock(const QString& key) { (void)key; }
    virtual SessionLock sessionLockHeld(const QString& key)
    {
        (void)key;
        return SessionLock::Unknown;
    }
    // The same of several keys, in their order: a server answers them in
    // one question.
    virtual QList<SessionLock> sessionLocksHeld(const QStringList& keys)
    {
        QList<SessionLock> r;
        for (const QString& key : keys)
            r << sessionLockHeld(key);
        return r;
    }

    // The engine's way of writing a table or column name.
    virtual QString quoteName(const QString& name) const = 0;
    // A query answering the identity the last INSERT of the session made.
    virtual QString lastIdentityQuery() const = 0;

    // Catalogue: tables and views (with "TABLE" / "VIEW"), a table's
    // columns, every (table, index) the engine lists.
    virtual QStringList tableNames(QStringList* types) = 0;
    virtual std::vector<ColumnMeta> tableColumns(const QString& table) = 0;
    virtual std::vector<std::pair<QString, QString>> indexNames() = 0;
    // A table was created, changed or dropped (empty: not known which).
    virtual void schemaChanged(const QString& table) { (void)table; }

    // The server's administration, with the login of the open.
    virtual bool createDatabase(const QString& name, Error* err) = 0;
    virtual bool createLogin(const QString& database, const QString& user, const QString& password, Error* err) = 0;

protected:
    // The first two columns of a catalogue query's rows: the first as a
    // list, the second into *seconds when given.
    QStringList firstTwo(const QString& sql, QStringList* seconds);
    std::vector<std::pair<QString, QString>> pairsOf(const QString& sql);
    // The answer of the last sendAll, for collectAll.
    struct Enviado {
        bool ok = false;
        Error err;
        RowSet rows;
    };
    std::optional<Enviado> enviado_;
};

// The backend of the engine a server name selects; null with *err set when
// this platform has none for it (Oracle, or no server named).
std::unique_ptr<Backend> MakeBackend(const ServerName& server, const QString& provider, Error* err);

std::unique_ptr<Backend> MakeSqliteBackend();
std::unique_ptr<Backend> MakePostgresBackend();
std::unique_ptr<Backend> MakeOdbcBackend();

// Declared column types in ADO's terms, shared by the backends.
long AdoTypeOf(const QString& declared);
long WidthOf(const QString& declared);
QMetaType::Type MetaTypeOf(const QString& declared);
// A unique name for a Qt Sql connection.
QString NextConnectionName(const char* prefix);
// A file name as an open takes it: a relative name from the data folder.
QString DataFilePath(const QString& name);

}  // namespace adodb
