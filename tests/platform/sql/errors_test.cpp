// Each backend's engine codes arrive as SQL Server's numbers.
#include "platform/sql/errors.h"

#include <sqlite3.h>
#undef EOF  // sqlite3.h brings stdio's macro; the recordset has a member of that name

#include <gtest/gtest.h>

using namespace adodb;

namespace {

// Feeds literal engine codes and messages to errors::FromSqlite, errors::FromPostgres and
// errors::FromOdbc and checks the Error that comes back. The first three tests hand tables of rows
// to Check, which compares the ADO number and the SQL Server number and wants some description.
// The last test reads the description itself, since that is the text an operator sees. The codes
// are constants and no database is opened, so the mapping alone is tested.
struct Case {
    const char* what;
    // Built by the mapping call while the table is being filled, so the mapping has already run
    // when Check starts.
    Error error;
    long number;
    // SQL Server's number for the same fault. A row may expect 0, as the PostgreSQL time-out does.
    long native;
};

// Uses EXPECT and not ASSERT, so one wrong row does not hide the rows after it.
void Check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // Names the row in a failure; without it every row would fail at the same lines of this
        // loop.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.error.Number, c.number);
        EXPECT_EQ(c.error.NativeError, c.native);
        // The wording is left open here, since some rows pass a mere filler such as "x" as the
        // engine's message.
        EXPECT_FALSE(c.error.Description.isEmpty());
    }
}

}  // namespace

// The constraint rows use SQLite's extended codes: plain SQLITE_CONSTRAINT could not tell a
// duplicate key from a missing reference. Where one code covers several faults the message
// decides. SQLITE_CONSTRAINT_CHECK naming CK_IMPORTE gives nativeReference, but naming tsql_width
// it gives nativeTruncation with adErrDataOverflow; SQLITE_ERROR is split by "no such table" and
// "no such column".
TEST(ErrorMapping, SQLite)
{
    // An embedded file has no connection to lose: none of its codes is one.
    Check({
        {"duplicate key", errors::FromSqlite(SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: T.K"),
         adErrIntegrity, nativeDuplicateKey},
        {"duplicate primary key", errors::FromSqlite(SQLITE_CONSTRAINT_PRIMARYKEY, "x"), adErrIntegrity, nativeDuplicateKey},
        {"reference", errors::FromSqlite(SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed"), adErrIntegrity,
         nativeReference},
        {"other check", errors::FromSqlite(SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: CK_IMPORTE"), adErrIntegrity,
         nativeReference},
        {"truncation", errors::FromSqlite(SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: tsql_width"),
         adErrDataOverflow, nativeTruncation},
        {"null", errors::FromSqlite(SQLITE_CONSTRAINT_NOTNULL, "x"), adErrIntegrity, 515},
        {"unknown object", errors::FromSqlite(SQLITE_ERROR, "no such table: T"), adErrNoSuchTable, nativeUnknownObject},
        {"unknown column", errors::FromSqlite(SQLITE_ERROR, "no such column: C"), adErrCommandText, nativeUnknownColumn},
        {"busy", errors::FromSqlite(SQLITE_BUSY, "database is locked"), adErrQueryTimeout, 1222},
        {"I/O", errors::FromSqlite(SQLITE_IOERR_WRITE, "disk I/O error"), adErrCommandText, errors::nativeDiskError},
        {"full", errors::FromSqlite(SQLITE_FULL, "database or disk is full"), adErrCommandText, errors::nativeDiskFull},
        {"read-only", errors::FromSqlite(SQLITE_READONLY, "attempt to write a readonly database"), adErrCommandText,
         errors::nativeReadOnly},
        {"damaged", errors::FromSqlite(SQLITE_CORRUPT, "database disk image is malformed"), adErrCommandText,
         errors::nativeDamaged},
    });
}

// Several states fold into one number: 08006 and 57P01 both give nativeLostConnection, 40P01 and
// 40001 both give nativeDeadlock, 23503 and 23514 both give nativeReference. An empty state falls
// back to 50000 with adErrCommandText.
TEST(ErrorMapping, PostgreSQL)
{
    // The codes alone decide: the server's messages may come in any language.
    const QString msg = QStringLiteral("mensaje del servidor");
    // A cancelled statement (57014) and a lock not obtained (55P03) share adErrQueryTimeout, so
    // only the native number, 0 against errors::nativeLockTimeout, tells them apart.
    Check({
        {"duplicate key", errors::FromPostgres("23505", msg), adErrIntegrity, nativeDuplicateKey},
        {"reference", errors::FromPostgres("23503", msg), adErrIntegrity, nativeReference},
        {"check", errors::FromPostgres("23514", msg), adErrIntegrity, nativeReference},
        {"truncation", errors::FromPostgres("22001", msg), adErrDataOverflow, nativeTruncation},
        {"unknown object", errors::FromPostgres("42P01", msg), adErrNoSuchTable, nativeUnknownObject},
        {"unknown column", errors::FromPostgres("42703", msg), adErrCommandText, nativeUnknownColumn},
        {"lost connection", errors::FromPostgres("08006", msg), adErrUnspecified, nativeLostConnection},
        {"session ended by the server", errors::FromPostgres("57P01", msg), adErrUnspecified, nativeLostConnection},
        {"time-out", errors::FromPostgres("57014", msg), adErrQueryTimeout, 0},
        {"lock not available", errors::FromPostgres("55P03", msg), adErrQueryTimeout, errors::nativeLockTimeout},
        {"deadlock", errors::FromPostgres("40P01", msg), adErrCommandText, errors::nativeDeadlock},
        {"serialization", errors::FromPostgres("40001", msg), adErrCommandText, errors::nativeDeadlock},
        {"disk full", errors::FromPostgres("53100", msg), adErrCommandText, errors::nativeDiskFull},
        {"read-only", errors::FromPostgres("25006", msg), adErrCommandText, errors::nativeReadOnly},
        {"damaged", errors::FromPostgres("XX001", msg), adErrCommandText, errors::nativeDamaged},
        {"no code", errors::FromPostgres("", msg), adErrCommandText, 50000},
    });
    // The server's 08006 is reported as 08S01, the state that the ODBC rows below use for a lost
    // link.
    EXPECT_EQ(errors::FromPostgres("08006", msg).SQLState, QStringLiteral("08S01"));
}

// The native number has to count before the state: 2627 and 2601 both come with 23000 and still
// give different results. With a native number of 0 the state decides, and with an empty state the
// one in brackets at the head of the message does.
TEST(ErrorMapping, SqlServerThroughOdbc)
{
    // Its brackets hold no state, so the rows that use it rest on the number and the state alone.
    const QString msg = QStringLiteral("[FreeTDS][SQL Server]...");
    Check({
        {"duplicate key", errors::FromOdbc(2627, "23000", msg), adErrIntegrity, nativeDuplicateKey},
        {"duplicate index", errors::FromOdbc(2601, "23000", msg), adErrIntegrity, nativeDuplicateIndex},
        {"reference", errors::FromOdbc(547, "23000", msg), adErrIntegrity, nativeReference},
        {"truncation", errors::FromOdbc(8152, "22001", msg), adErrDataOverflow, nativeTruncation},
        {"unknown object", errors::FromOdbc(208, "42S02", msg), adErrNoSuchTable, nativeUnknownObject},
        {"lock time-out", errors::FromOdbc(1222, "HYT00", msg), adErrQueryTimeout, errors::nativeLockTimeout},
        {"lost connection", errors::FromOdbc(0, "08S01", msg), adErrUnspecified, nativeLostConnection},
        {"lost connection, state in the message", errors::FromOdbc(0, "", "[08S01] link failure"), adErrUnspecified,
         nativeLostConnection},
    });
}

// The faults of the database's place reach the operator in the program's
// words, on every engine: what happened, that nothing was stored, and what
// to do; never the engine's own text.
TEST(ErrorMapping, TheOperatorReadsWhatHappenedAndWhatToDo)
{
    struct Caso {
        const char* what;
        Error error;
        // A fragment is enough, such as "log" for the full transaction log. It must be one that
        // the operator's sentence would not contain by chance, because the search is for a plain
        // substring.
        const char* engineText;  // what the engine said
        // Each part must appear, in any order but in the same case: "vuelva" and "Vuelva" are
        // different expectations.
        QStringList says;
    };
    // Taken from the mapping code, so rewording that sentence does not break the table. The
    // "server restarted" row does not ask for it, while the connection cut in a transaction does.
    const QString nada = errors::NadaGrabado();
    // Names are brought to one form for the operator: "h.version" must come out as "VERSION", and
    // "dbo.H_MV_HABITACION" without its schema. A full disk has two remedies, freeing space for a
    // file and calling whoever runs the server for a server.
    const Caso casos[] = {
        {"file locked", errors::FromSqlite(SQLITE_BUSY, "database is locked"), "database is locked",
         {"Otra estación", nada, "Espere a que la otra estación termine"}},
        {"rows locked", errors::FromPostgres("55P03", "could not obtain lock"), "could not obtain lock",
         {"Otra estación", nada, "vuelva a intentarlo"}},
        {"file's disk full", errors::FromSqlite(SQLITE_FULL, "database or disk is full"), "disk is full",
         {"lleno", nada, "Libere espacio"}},
        {"server's disk full", errors::FromOdbc(9002, "HY000", "The transaction log for database is full"), "log",
         {"lleno", nada, "responsable del servidor"}},
        {"read-only file", errors::FromSqlite(SQLITE_READONLY, "attempt to write a readonly database"), "readonly",
         {"solo lectura", nada, "permisos"}},
        {"damaged file", errors::FromSqlite(SQLITE_CORRUPT, "database disk image is malformed"), "malformed",
         {"dañado", nada, "copia de seguridad"}},
        {"older file", errors::FromSqlite(SQLITE_ERROR, "no such column: VERSION"), "no such column",
         {"columna \"VERSION\"", "versión distinta", nada, "Actualice la base de datos"}},
        {"older server database", errors::FromPostgres("42703", "column h.version does not exist"), "does not exist",
         {"columna \"VERSION\"", nada, "Actualice"}},
        {"missing table", errors::FromOdbc(208, "42S02", "Invalid object name 'dbo.H_MV_HABITACION'."), "Invalid",
         {"tabla \"H_MV_HABITACION\"", nada}},
        {"deadlock", errors::FromPostgres("40P01", "deadlock detected"), "deadlock", {nada, "Vuelva a intentarlo"}},
        {"server restarted", errors::FromPostgres("57P01", "terminating connection due to administrator command"),
         "terminating", {"Se perdió la conexión", "vuelva a intentarlo"}},
        {"connection cut in a transaction", errors::LostTransaction(), "transaction",
         {"Se perdió la conexión", nada, "Vuelva a intentarlo"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        const QString texto = c.error.Description;
        for (const QString& parte : c.says)
            EXPECT_TRUE(texto.contains(parte)) << texto.toStdString() << " / " << parte.toStdString();
        // Catches a mapping that appends the engine's message to its own sentence, which the
        // checks above would let through.
        EXPECT_FALSE(texto.contains(QString::fromUtf8(c.engineText))) << texto.toStdString();
    }
}
