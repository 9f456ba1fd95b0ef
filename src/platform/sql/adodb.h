// ADO-like connection and recordset over Qt Sql.
//
// The suite speaks SQL Server's dialect. A Connection opens one of three
// engines from an ADO connection text and runs the suite's T-SQL on it:
//
//   Server=SQLITE (or a text starting with "sqlite:")  -> SQLite file named by
//        Database (relative paths are taken from the data folder)
//   Server=pg:HOST[:PORT] (or "postgres:..." / "postgresql://HOST:PORT")
//                                                       -> PostgreSQL database
//   Provider=OraOLEDB... / Server holding "#"          -> Oracle: no provider
//        on this platform, Open fails with a clear error
//   any other Server                                    -> SQL Server through
//        ODBC (FreeTDS), the text goes unchanged
//
// On SQLite and PostgreSQL the text is translated (see tsql.h) just before it
// runs; the caller's text is never changed.
//
// Errors follow ADO: an operation that fails returns a Status whose Number is
// the raised error (0x80004005 unspecified, 0x80040E14 command text,
// 0x80040E37 unknown object, 0x80040E2F integrity, 3709 closed connection,
// 3219 not allowed in this context...) and replaces the connection's Errors
// collection with the provider's errors (NativeError carries SQL Server's
// native number: 2627/2601, 547, 8152, 208/207, 102, ...; Source names the
// engine: "SQLite", "PostgreSQL", or SQL Server's provider). A successful
// operation leaves the collection as it was. Nothing here throws.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <memory>
#include <vector>

// ADO's Recordset.EOF: the C library's EOF macro must not stand in its way.
#ifdef EOF
#undef EOF
#endif

namespace adodb {

enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum { adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockTypeEnum { adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum SchemaEnum { adSchemaColumns = 4, adSchemaTables = 20 };
enum IsolationLevelEnum {
    adXactUnspecified = -1, adXactChaos = 16, adXactReadUncommitted = 256, adXactBrowse = 256,
    adXactReadCommitted = 4096, adXactCursorStability = 4096, adXactRepeatableRead = 65536,
    adXactSerializable = 1048576, adXactIsolated = 1048576
};
enum CommandOptionEnum { adOptionUnspecified = -1, adCmdText = 1, adExecuteNoRecords = 128 };

// Raised error numbers used by callers.
constexpr long adErrUnspecified = static_cast<long>(0x80004005L);
constexpr long adErrCommandText = static_cast<long>(0x80040E14L);
constexpr long adErrNoSuchTable = static_cast<long>(0x80040E37L);
constexpr long adErrIntegrity = static_cast<long>(0x80040E2FL);
constexpr long adErrObjectClosed = 3704;
constexpr long adErrConnectionClosed = 3709;
constexpr long adErrIllegalOperation = 3219;
constexpr long adErrItemNotFound = 3265;
constexpr long adErrNoCurrentRecord = 3021;
constexpr long adErrObjectOpen = 3705;
constexpr long adErrFeatureNotAvailable = 3251;
constexpr long adErrDataOverflow = static_cast<long>(0x80040E57L);
constexpr long adErrQueryTimeout = static_cast<long>(0x80040E31L);
constexpr long adErrRowNotLocated = static_cast<long>(0x80040E38L);

// Native numbers of the provider errors (SQL Server's).
constexpr long nativeDuplicateKey = 2627;
constexpr long nativeDuplicateIndex = 2601;
constexpr long nativeReference = 547;
constexpr long nativeTruncation = 8152;
constexpr long nativeUnknownObject = 208;
constexpr long nativeUnknownColumn = 207;
constexpr long nativeSyntax = 102;
constexpr long nativeLostConnection = 11;  // "General network error"; SQLState 08S01
// Failed opens: the database (or database file) does not exist, the file is
// not a database, the server refused the login, the server does not answer.
constexpr long nativeCannotOpenDatabase = 4060;
constexpr long nativeNotADatabase = 5172;
constexpr long nativeLoginFailed = 18456;
constexpr long nativeServerNotFound = 17;
constexpr long nativeLostTransaction = 3930;  // a statement of a transaction the lost connection ended

struct Error {
    long Number = 0;
    QString Description;
    QString Source;
    QString SQLState;
    long NativeError = 0;
};

// Result of an operation: Number 0 means success.
struct Status {
    long Number = 0;
    QString Description;
    QString Source;
    bool ok() const { return Number == 0; }
    explicit operator bool() const { return Number == 0; }
};

class Errors {
public:
    long Count() const { return static_cast<long>(items_.size()); }
    const Error& Item(long index) const { return items_.at(static_cast<size_t>(index)); }
    void Clear() { items_.clear(); }
    void Replace(std::vector<Error> errors) { items_ = std::move(errors); }
    void Append(const Error& e) { items_.push_back(e); }
private:
    std::vector<Error> items_;
};

enum class Engine { None, SQLite, PostgreSQL, SqlServer, Oracle };

class Recordset;
class ConnectionImpl;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Properties (settable before or after Open, as ADO allows).
    long CursorLocation = adUseServer;
    long CommandTimeout = 30;        // seconds; 0 waits for ever
    long ConnectionTimeout = 15;     // seconds
    long IsolationLevel = adXactReadCommitted;
    QString DefaultDatabase;
    QString ConnectionString;        // the text last given to Open (password kept only in memory)
    QString Provider;

    Status Open(const QString& connectionString = {}, const QString& userId = {}, const QString& password = {});
    Status Close();
    long State() const;              // adStateClosed / adStateOpen
    Engine engine() const;

    // Runs one text (which may hold several statements). recordsAffected gets
    // the rows changed by the last statement that changes rows. When rs is
    // given, it is opened on the rows of the last statement that returns rows.
    Status Execute(const QString& commandText, long* recordsAffected = nullptr,
                   long options = adOptionUnspecified, Recordset* rs = nullptr);

    Status BeginTrans();
    Status CommitTrans();
    Status RollbackTrans();
    int TransactionLevel() const;   // what @@TRANCOUNT answers

    // adSchemaTables: columns TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE.
    // adSchemaColumns: TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, DATA_TYPE,
    //   CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE. restrictions follow ADO's order
    //   (catalog, schema, table[, column/type]); empty entries do not restrict.
    Status OpenSchema(long schema, Recordset& rs, const QStringList& restrictions = {});

    Errors& errors() { return errors_; }
    const Errors& errors() const { return errors_; }

    ConnectionImpl* impl() const { return impl_.get(); }

private:
    Errors errors_;
    std::unique_ptr<ConnectionImpl> impl_;
    friend class Recordset;
};

struct Field {
    QString Name;
    QVariant Value;        // a null QVariant is SQL NULL, distinct from empty text
    int Type = 0;          // QMetaType id of the column
    long DefinedSize = 0;  // declared width where known
    bool IsNull() const { return Value.isNull(); }
};

class RecordsetImpl;

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    Status Open(const QString& source, Connection* activeConnection,
                long cursorType = adOpenForwardOnly, long lockType = adLockReadOnly,
                long options = adOptionUnspecified);
    Status Close();
    long State() const;

    bool BOF() const;
    bool EOF() const;
    Status MoveFirst();
    Status MoveLast();
    Status MoveNext();
    Status MovePrevious();
    long RecordCount() const;       // exact on every engine
    long AbsolutePosition() const;  // 1-based; 0 when not on a row

    // Fields of the current row.
    long FieldCount() const;
    const Field& FieldAt(long index) const;
    bool HasField(const QString& name) const;           // name ignoring case
    QVariant Value(const QString& name) const;          // null QVariant when missing or NULL
    QVariant Value(long index) const;
    QString Text(const QString& name) const;            // NULL reads as ""

    // Editing on a single-table SELECT opened with a lock other than read-only.
    Status AddNew();
    Status SetValue(const QString& name, const QVariant& value);
    Status Update();        // becomes an INSERT or UPDATE of the source table
    Status CancelUpdate();
    long EditMode() const;  // 0 none, 1 in progress, 2 adding

    RecordsetImpl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<RecordsetImpl> impl_;
};

// The engine-neutral ISO date literal, with its apostrophes:
// 'YYYY-MM-DD HH:MM:SS'. Date columns on SQLite hold this same form (the
// layer normalises what is stored), so text comparison orders them; on SQL
// Server the connection is opened with DATEFORMAT ymd so that the form reads
// the same under every login language.
QString IsoDateLiteral(const QDateTime& dt);
QString IsoDateLiteral(const QDate& d);

}  // namespace adodb
