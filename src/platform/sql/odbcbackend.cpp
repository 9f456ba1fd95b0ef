// SQL Server through ODBC (FreeTDS): the suite's T-SQL goes unchanged, and
// the server keeps the transaction count of the texts it runs; an
// all-or-nothing text is made so on the server (odbcsesion.h). This station
// has no SQL Server to run it against: it is built, not run.
#include "platform/sql/errors.h"
#include "platform/sql/odbcsesion.h"
#include "platform/sql/qtsqlbackend.h"
#include "platform/sql/tsql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace adodb {

namespace {

// Only the closing bracket needs doubling inside a bracketed name: a]b becomes [a]]b].
QString bracketed(const QString& name)
{
    return u'[' + QString(name).replace(u']', QStringLiteral("]]")) + u']';
}

// O'Neil becomes N'O''Neil'; the N prefix keeps the text Unicode instead of passing it through the
// database's code page.
QString nLiteral(const QString& text)
{
    return QStringLiteral("N'") + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// setStatementRollback chooses the mode of the texts to come; exec lets aborto_ head each with the
// SET it needs and reports the outcome back. The transaction statements go through execQt
// directly, so they carry no SET and leave the tracked setting alone.
class OdbcBackend final : public QtSqlBackend {
public:
    QString errorSource() const override { return QString(); }
    bool open(const OpenRequest& request, Error* err) override
    {
        // Kept because createLogin moves the session to another database and must come back to
        // this one.
        database_ = request.database;
        QSqlDatabase& db = addDatabase("QODBC");
        // Braces keep a semicolon inside a value from ending it; a closing brace is doubled, so
        // p;w}1 goes as {p;w}}1}.
        auto braced = [](QString v) { return u'{' + v.replace(u'}', QStringLiteral("}}")) + u'}'; };
        // One arg call fills the four places in a single pass, so a password that itself holds %1
        // stays as typed; chained calls would replace it.
        db.setDatabaseName(
            QStringLiteral("DRIVER={FreeTDS};SERVER=%1;DATABASE=%2;UID=%3;PWD=%4;TDS_Version=7.3;ClientCharset=UTF-8;")
                .arg(braced(request.server.host), braced(request.database), braced(request.user), braced(request.password)));
        if (!db.open()) {
            // Taken before the connection is closed, as the message below still needs it.
            const QSqlError e = db.lastError();
            closeDatabase();
            *err = errors::Make(adErrUnspecified, e.nativeErrorCode().toLong(), QStringLiteral("08001"),
                                QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied. %1")
                                    .arg(e.text()));
            return false;
        }
        // What an earlier session had set says nothing of this one. If the opening statements
        // fail, the setting stays unknown and the first text through exec brings its own SET.
        aborto_ = AbortoDeTransaccion();
        if (QSqlQuery(db_).exec(SesionSqlServer()))
            aborto_.Conocido(false);
        return true;
    }
    std::unique_ptr<tsql::Translator> makeTranslator() override { return nullptr; }
    // Every statement's answer is read, so that the failure of any of them
    // fails the text; an all-or-nothing text runs with XACT_ABORT on, so
    // that its failure also ends its transaction on the server.
    bool exec(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds = {}) override
    {
        const bool ok = execQt(aborto_.Texto(sql, todoONada_), rows, affected, err, binds, true);
        // Reported for failures too: the next text then carries a SET whatever its mode.
        aborto_.Resultado(ok);
        return ok;
    }
    // Nothing is sent here; the change reaches the server at the head of the next text.
    void setStatementRollback(bool on) override { todoONada_ = !on; }
    bool setCommandTimeout(long, Error*) override { return true; }
    bool begin(long, Error* err) override { return execQt(QStringLiteral("BEGIN TRANSACTION"), nullptr, nullptr, err, {}); }
    bool commit(Error* err) override { return execQt(QStringLiteral("COMMIT TRANSACTION"), nullptr, nullptr, err, {}); }
    bool rollback(Error* err) override { return execQt(QStringLiteral("ROLLBACK TRANSACTION"), nullptr, nullptr, err, {}); }
    // The server is asked because a text may hold its own BEGIN or COMMIT; the argument is not
    // used. A failed question counts as 0, which transactionOpen reads as no transaction.
    int transactionCount(int) override
    {
        RowSet rs;
        Error err;
        if (execQt(QStringLiteral("SELECT @@TRANCOUNT"), &rs, nullptr, &err, {}) && !rs.rows.empty())
            return rs.rows[0][0].toInt();
        return 0;
    }
    bool transactionOpen(int) override { return transactionCount(0) > 0; }
    bool callerEndsLostTransaction() const override { return false; }
    // tempdb is made anew at every start of the server, and every login
    // may read its creation time (local to the server: moved to universal
    // time by the server's own offset).
    QString startTimeUtc() const override
    {
        // On a server three hours behind universal time the difference is 180 minutes, so a
        // creation at 09:00 gives 12:00.
        return QStringLiteral("(SELECT DATEADD(minute, DATEDIFF(minute, GETDATE(), GETUTCDATE()), create_date) "
                              "FROM sys.databases WHERE name = 'tempdb')");
    }
    QString quoteName(const QString& name) const override { return bracketed(name); }
    // SCOPE_IDENTITY() would give NULL here, since the INSERT ran in an earlier batch; @@IDENTITY
    // lasts for the session.
    QString lastIdentityQuery() const override { return QStringLiteral("SELECT @@IDENTITY"); }
    QStringList tableNames(QStringList* types) override
    {
        return firstTwo(QStringLiteral("SELECT TABLE_NAME, CASE TABLE_TYPE WHEN 'BASE TABLE' THEN 'TABLE' ELSE TABLE_TYPE END "
                                       "FROM INFORMATION_SCHEMA.TABLES ORDER BY TABLE_NAME"),
                        types);
    }
    std::vector<ColumnMeta> tableColumns(const QString& table) override
    {
        // The lowered name finds its table under a case-insensitive collation, such as the one
        // createDatabase gives.
        const QString lit = table.toLower().replace(u'\'', QStringLiteral("''"));
        QString sql;
        // The six columns keep the order of PostgresBackend::tableColumns, as columnsOf reads
        // both. The length is 0 for a type without one and -1 for a (max) type.
        sql = QStringLiteral("SELECT c.COLUMN_NAME, c.DATA_TYPE, CASE c.IS_NULLABLE WHEN 'YES' THEN 1 ELSE 0 END, "
                                 "COLUMNPROPERTY(OBJECT_ID(c.TABLE_NAME), c.COLUMN_NAME, 'IsIdentity'), "
                                 "ISNULL(c.CHARACTER_MAXIMUM_LENGTH, 0), CASE WHEN EXISTS (SELECT 1 FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE k "
                                 "JOIN INFORMATION_SCHEMA.TABLE_CONSTRAINTS t ON t.CONSTRAINT_NAME = k.CONSTRAINT_NAME "
                                 "WHERE t.CONSTRAINT_TYPE = 'PRIMARY KEY' AND k.TABLE_NAME = c.TABLE_NAME AND k.COLUMN_NAME = c.COLUMN_NAME) "
                                 "THEN 1 ELSE 0 END FROM INFORMATION_SCHEMA.COLUMNS c WHERE c.TABLE_NAME = '%1' ORDER BY c.ORDINAL_POSITION")
                      .arg(lit);
        return columnsOf(sql);
    }
    std::vector<std::pair<QString, QString>> indexNames() override
    {
        // A table without a clustered index has a row here with a NULL name, which is left out.
        return pairsOf(QStringLiteral("SELECT OBJECT_NAME(object_id), name FROM sys.indexes WHERE name IS NOT NULL"));
    }
    bool createDatabase(const QString& name, Error* err) override
    {
        // An existing database is left as it is and counts as success. The collation makes José
        // and JOSE compare equal.
        return exec(QStringLiteral("IF DB_ID(%1) IS NULL CREATE DATABASE %2 COLLATE Latin1_General_CI_AI").arg(nLiteral(name), bracketed(name)),
                    nullptr, nullptr, err);
    }
    bool createLogin(const QString& database, const QString& user, const QString& password, Error* err) override
    {
        // An existing login keeps its password. CHECK_POLICY applies the server's password rules,
        // so a password they refuse fails the call before any user is made.
        if (!exec(QStringLiteral("IF SUSER_ID(%1) IS NULL CREATE LOGIN %2 WITH PASSWORD = %3, DEFAULT_DATABASE = %4, CHECK_POLICY = ON")
                      .arg(nLiteral(user), bracketed(user), nLiteral(password), bracketed(database)),
                  nullptr, nullptr, err))
            return false;
        // Access to that database alone, to read and write it.
        return exec(QStringLiteral("USE %1\r\nIF USER_ID(%2) IS NULL CREATE USER %3 FOR LOGIN %3\r\n"
                                   "ALTER ROLE db_datareader ADD MEMBER %3\r\nALTER ROLE db_datawriter ADD MEMBER %3\r\n"
                                   "USE %4")
                        .arg(bracketed(database), nLiteral(user), bracketed(user), bracketed(database_)),
                    nullptr, nullptr, err);
    }

protected:
    // No SQLSTATE is passed, so FromOdbc knows a lost session by the 08S01 in the message.
    Error mapError(const QSqlError& e) override { return errors::FromOdbc(e.nativeErrorCode().toLong(), QString(), e.text()); }

private:
    QString database_;
    AbortoDeTransaccion aborto_;
    bool todoONada_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeOdbcBackend()
{
    return std::make_unique<OdbcBackend>();
}

}  // namespace adodb
