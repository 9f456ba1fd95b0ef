/*
 * Judges whether a database file can be used before it is opened for work, and reports the first
 * obstacle found. Permissions of the file, its folder and its companions are asked of the system
 * first; only a non-empty file that passes is opened with SQLite and read through. Each failure
 * leaves through Resultado, while a plain return of r keeps the state it was constructed with.
 */
#include "platform/sql/databasefile.h"

#include "platform/sql/backend.h"
#include "platform/sql/sqlitefunctions.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <unistd.h>

namespace adodb {

namespace {

bool Escribible(const QString& ruta) { return access(QFile::encodeName(ruta).constData(), W_OK) == 0; }

// Takes r by value, so the path already filled in travels with the verdict.
DatabaseFileCheck Resultado(DatabaseFileCheck r, DatabaseFileCheck::State estado, const QString& detalle)
{
    r.state = estado;
    r.detail = detalle;
    return r;
}

}  // namespace

DatabaseFileCheck CheckDatabaseFile(const QString& name)
{
    using State = DatabaseFileCheck::State;
    DatabaseFileCheck r;
    r.path = DataFilePath(name);
    const QFileInfo fi(r.path);
    if (!fi.exists())
        return Resultado(r, State::Missing, QString());
    if (!fi.isFile() || access(QFile::encodeName(r.path).constData(), R_OK) != 0)
        return Resultado(r, State::Unreadable, QString());
    if (!Escribible(r.path))
        return Resultado(r, State::ReadOnly, QString());
    // The write-ahead log and its index live beside the file: they are made
    // and removed there, and written on every save.
    if (!Escribible(fi.absolutePath()))
        return Resultado(r, State::FolderReadOnly, fi.absolutePath());
    // A companion that does not exist passes, since the folder check above covers its creation.
    for (const char* sufijo : {"-wal", "-shm", "-journal"}) {
        const QString compania = r.path + QLatin1String(sufijo);
        if (QFileInfo::exists(compania) && !Escribible(compania))
            return Resultado(r, State::ReadOnly, compania);
    }
    if (fi.size() == 0)
        return r;  // a new, empty database

    sqlite3* db = nullptr;
    const QByteArray ruta = QFile::encodeName(r.path);
    sqlitefunctions::ConfiguraMotor();
    // Without SQLITE_OPEN_CREATE, a file that vanished since the checks above is not made anew.
    int rc = sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still gives a handle, which holds the message and must be closed.
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        return Resultado(r, State::Unreadable, msg);
    }
    // The program's collations and functions: indexes and views name them.
    sqlitefunctions::Register(db);
    QString primera;
    // SQLite reads the file lazily, so a file that is no database usually shows up here, not at
    // the open.
    rc = sqlite3_exec(
        db, "PRAGMA quick_check(1)",
        [](void* out, int n, char** values, char**) {
            auto* texto = static_cast<QString*>(out);
            if (n > 0 && values[0] && texto->isEmpty())
                *texto = QString::fromUtf8(values[0]);
            return 0;
        },
        &primera, nullptr);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    // The low byte is the primary code: SQLITE_IOERR_READ, 266, gives 10, SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_OK:
        if (primera.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0)
            return r;
        return Resultado(r, State::Damaged, primera);
    case SQLITE_NOTADB:
        return Resultado(r, State::NotADatabase, msg);
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
        return Resultado(r, State::Damaged, msg);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return r;  // another station holds it: the open waits its turn
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Resultado(r, State::Unreadable, msg);
    case SQLITE_READONLY:
        return Resultado(r, State::ReadOnly, msg);
    default:
        r.detail = msg;  // not a fault of the file: left to the open
        return r;
    }
}

}  // namespace adodb
