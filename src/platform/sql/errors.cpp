#include "platform/sql/errors.h"

#include <sqlite3.h>

#ifdef EOF
#undef EOF  // sqlite3.h brings stdio's macro; the recordset has a member of that name
#endif

namespace adodb::errors {

namespace {

const QString kSource = QStringLiteral("Microsoft OLE DB Provider for SQL Server");

Error Duplicate(const QString& msg)
{
    return Make(adErrIntegrity, nativeDuplicateKey, QStringLiteral("23000"),
                QStringLiteral("Violation of PRIMARY KEY or UNIQUE KEY constraint. Cannot insert duplicate key. (%1)").arg(msg));
}

Error Reference(const QString& msg)
{
    return Make(adErrIntegrity, nativeReference, QStringLiteral("23000"),
                QStringLiteral("The statement conflicted with a constraint. (%1)").arg(msg));
}

Error NotNull(const QString& msg)
{
    return Make(adErrIntegrity, 515, QStringLiteral("23000"),
                QStringLiteral("Cannot insert the value NULL into a column that does not allow nulls. (%1)").arg(msg));
}

Error Truncation(const QString& msg)
{
    return Make(adErrDataOverflow, nativeTruncation, QStringLiteral("22001"),
                QStringLiteral("String or binary data would be truncated. (%1)").arg(msg));
}

Error UnknownObject(const QString& msg)
{
    return Make(adErrNoSuchTable, nativeUnknownObject, QStringLiteral("42S02"), QStringLiteral("Invalid object name. (%1)").arg(msg));
}

Error UnknownColumn(const QString& msg)
{
    return Make(adErrCommandText, nativeUnknownColumn, QStringLiteral("42S22"), QStringLiteral("Invalid column name. (%1)").arg(msg));
}

Error Syntax(const QString& msg)
{
    return Make(adErrCommandText, nativeSyntax, QStringLiteral("42000"), QStringLiteral("Incorrect syntax. (%1)").arg(msg));
}

Error AlreadyThere(const QString& msg)
{
    return Make(adErrCommandText, 2714, QStringLiteral("42S01"),
                QStringLiteral("There is already an object with that name in the database. (%1)").arg(msg));
}

}  // namespace

Error Make(long number, long native, const QString& state, const QString& description)
{
    Error e;
    e.Number = number;
    e.NativeError = native;
    e.SQLState = state;
    e.Description = description;
    e.Source = kSource;
    return e;
}

Error LostConnection()
{
    return Make(adErrUnspecified, nativeLostConnection, QStringLiteral("08S01"),
                QStringLiteral("[DBNETLIB][ConnectionRead (recv()).]General network error. "
                               "Check your network documentation. (lost connection to the database server)"));
}

Error LostTransaction()
{
    return Make(adErrCommandText, nativeLostTransaction, QStringLiteral("25000"),
                QStringLiteral("The current transaction cannot be committed and cannot support operations that "
                               "write to the log file. Roll back the transaction. (the transaction ended when the "
                               "connection to the database server was lost; nothing of it was written)"));
}

Error FromSqlite(int code, const QString& msg)
{
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return Duplicate(msg);
    case SQLITE_CONSTRAINT_NOTNULL:
        return NotNull(msg);
    case SQLITE_CONSTRAINT_CHECK:
        // The translation adds one check of its own, named tsql_width, for
        // the declared width of a text column.
        if (msg.contains(QLatin1String("tsql_width")))
            return Truncation(msg);
        return Reference(msg);
    default:
        break;
    }
    const int primary = code & 0xff;
    if (primary == SQLITE_CONSTRAINT)
        return Reference(msg);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return Make(adErrQueryTimeout, 1222, QStringLiteral("HYT00"),
                    QStringLiteral("Lock request time out period exceeded. (%1)").arg(msg));
    // SQLITE_ERROR: the library's own message says which.
    if (msg.startsWith(QLatin1String("no such table")))
        return UnknownObject(msg);
    if (msg.startsWith(QLatin1String("no such column")))
        return UnknownColumn(msg);
    if (msg.startsWith(QLatin1String("no such function")))
        return Make(adErrCommandText, 195, QStringLiteral("42000"),
                    QStringLiteral("Not a recognized built-in function name. (%1)").arg(msg));
    if (msg.contains(QLatin1String("already exists")))
        return AlreadyThere(msg);
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input")))
        return Syntax(msg);
    return Make(adErrCommandText, 50000, QStringLiteral("42000"), msg);
}

Error FromPostgres(const QString& code, const QString& msg)
{
    // Class 08 (connection exception) and 57P (the server shutting down or
    // ending the session): the session is gone.
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")))
        return LostConnection();
    if (code == u"23505")
        return Duplicate(msg);
    if (code == u"23503" || code == u"23514")
        return Reference(msg);
    if (code == u"23502")
        return NotNull(msg);
    if (code == u"22001")
        return Truncation(msg);
    if (code == u"42P01")
        return UnknownObject(msg);
    if (code == u"42703")
        return UnknownColumn(msg);
    if (code == u"42601")
        return Syntax(msg);
    if (code == u"42883")
        return Make(adErrCommandText, 195, QStringLiteral("42000"),
                    QStringLiteral("Not a recognized function or operator. (%1)").arg(msg));
    if (code == u"42P07" || code == u"42710")
        return AlreadyThere(msg);
    if (code == u"22P02" || code == u"22007" || code == u"22008")
        return Make(adErrCommandText, 245, QStringLiteral("22018"), QStringLiteral("Conversion failed. (%1)").arg(msg));
    if (code == u"22012")
        return Make(adErrCommandText, 8134, QStringLiteral("22012"),
                    QStringLiteral("Divide by zero error encountered. (%1)").arg(msg));
    if (code == u"57014")
        return Make(adErrQueryTimeout, 0, QStringLiteral("HYT00"), QStringLiteral("Query timeout expired"));
    if (code == u"40P01")
        return Make(adErrCommandText, 1205, QStringLiteral("40001"), QStringLiteral("Transaction was deadlocked. (%1)").arg(msg));
    return Make(adErrCommandText, 50000, code.isEmpty() ? QStringLiteral("42000") : code, msg);
}

Error FromOdbc(long native, const QString& sqlState, const QString& msg)
{
    // 08S01, communication link failure: ODBC's state for a lost session,
    // which the driver also writes into its message.
    if (sqlState.startsWith(QLatin1String("08")) || msg.contains(QLatin1String("08S01")))
        return LostConnection();
    long number = adErrCommandText;
    if (native == nativeDuplicateKey || native == nativeDuplicateIndex || native == nativeReference || native == 515)
        number = adErrIntegrity;
    else if (native == nativeUnknownObject)
        number = adErrNoSuchTable;
    else if (native == nativeTruncation)
        number = adErrDataOverflow;
    return Make(number, native, sqlState, msg);
}

}  // namespace adodb::errors
