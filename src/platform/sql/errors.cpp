#include "platform/sql/errors.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

#include <sqlite3.h>

#ifdef EOF
#undef EOF  // sqlite3.h brings stdio's macro; the recordset has a member of that name
#endif

namespace adodb::errors {

namespace {

const QString kSource = QStringLiteral("Microsoft OLE DB Provider for SQL Server");

// Where the database lives, for what the operator is told to do.
enum class Lugar { Archivo, Servidor };

// The operator's texts of the faults of the database's place (see
// errors.h): what happened and what to do, for a database file and for a
// server's database (one text serves both where they are alike).
struct TextosFalla {
    long native;
    const char16_t* queArchivo;
    const char16_t* queServidor;
    const char16_t* hacerArchivo;
    const char16_t* hacerServidor;
};
constexpr TextosFalla kTextosFalla[] = {
    {nativeLockTimeout, u"Otra estación está grabando en la base de datos y no la liberó a tiempo.",
     u"Otra estación tiene tomados los datos que se quieren grabar y no los liberó a tiempo.",
     u"Espere a que la otra estación termine y vuelva a intentarlo.", nullptr},
    {nativeDeadlock,
     u"Esta estación y otra se esperaban mutuamente al grabar, y la base de datos canceló esta operación.", nullptr,
     u"Vuelva a intentarlo.", nullptr},
    {nativeDiskFull, u"El disco donde está el archivo de la base de datos está lleno.",
     u"El disco del servidor de la base de datos está lleno.", u"Libere espacio en ese disco y vuelva a intentarlo.",
     u"Avise al responsable del servidor para que libere espacio, y vuelva a intentarlo."},
    {nativeReadOnly,
     u"La base de datos no admite cambios: su archivo, o la carpeta donde está, es de solo lectura para este usuario.",
     u"La base de datos del servidor solo admite lecturas.",
     u"Revise los permisos del archivo de la base de datos y de su carpeta.", u"Avise al responsable del servidor."},
    {nativeDamaged, u"El archivo de la base de datos está dañado.", u"La base de datos del servidor está dañada.",
     u"Restaure la última copia de seguridad de la base de datos y avise al responsable del sistema.", nullptr},
    {nativeDiskError, u"No se pudo leer o escribir el archivo de la base de datos: falló el disco.",
     u"El servidor no pudo leer o escribir la base de datos: falló su disco.",
     u"Revise el disco; si la falla sigue, restaure la última copia de seguridad de la base de datos.", nullptr},
};

// The operator's text of a fault of the database's place: what happened,
// that nothing was stored, what to do. Empty for any other error.
QString TextoOperador(long native, Lugar lugar, const QString& nombre = QString())
{
    const bool archivo = lugar == Lugar::Archivo;
    QString que, hacer;
    if (native == nativeUnknownColumn || native == nativeUnknownObject) {
        const bool columna = native == nativeUnknownColumn;
        const QString cual = nombre.isEmpty()
            ? (columna ? QStringLiteral("una columna") : QStringLiteral("una tabla"))
            : (columna ? QStringLiteral("la columna \"%1\"") : QStringLiteral("la tabla \"%1\"")).arg(nombre);
        que = QStringLiteral("La base de datos no tiene %1 que usa este programa: es de una versión distinta de la del "
                             "programa.")
                  .arg(cual);
        hacer = QStringLiteral("Actualice la base de datos a la versión del programa.");
    } else {
        const auto t = std::find_if(std::begin(kTextosFalla), std::end(kTextosFalla),
                                    [native](const TextosFalla& f) { return f.native == native; });
        if (t == std::end(kTextosFalla))
            return {};
        const auto elige = [archivo](const char16_t* deArchivo, const char16_t* deServidor) {
            return QString::fromUtf16(archivo || !deServidor ? deArchivo : deServidor);
        };
        que = elige(t->queArchivo, t->queServidor);
        hacer = elige(t->hacerArchivo, t->hacerServidor);
    }
    return que + u' ' + NadaGrabado() + u' ' + hacer;
}

// The name an engine's message gives for an unknown table or column: the
// last word, without its table or schema and quotes ("no such column: T.C",
// 'column "c" does not exist', 'relation "t" does not exist', "Invalid
// column name 'C'."), in capitals as the suite writes its names (a server
// may give them folded to small letters).
QString NombreEnMensaje(const QString& msg)
{
    static const QRegularExpression forma(
        QStringLiteral("(?:no such (?:table|column):\\s*|(?:column|relation)\\s+|name\\s+)[\"'\\[]?([\\w.$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = forma.match(msg);
    if (!m.hasMatch())
        return {};
    const QString nombre = m.captured(1);
    return nombre.mid(nombre.lastIndexOf(u'.') + 1).toUpper();
}

Error Operador(long number, long native, const QString& state, Lugar lugar, const QString& msg = QString())
{
    return Make(number, native, state, TextoOperador(native, lugar, NombreEnMensaje(msg)));
}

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

Error UnknownObject(const QString& msg, Lugar lugar)
{
    return Operador(adErrNoSuchTable, nativeUnknownObject, QStringLiteral("42S02"), lugar, msg);
}

Error UnknownColumn(const QString& msg, Lugar lugar)
{
    return Operador(adErrCommandText, nativeUnknownColumn, QStringLiteral("42S22"), lugar, msg);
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

QString NadaGrabado()
{
    return QStringLiteral("No se grabó nada.");
}

bool EnPalabrasDelOperador(const Error& e)
{
    // Every time-out is told in the program's words (see FromPostgres,
    // FromSqlite, FromOdbc).
    if (e.Number == adErrQueryTimeout)
        return true;
    const long native = e.NativeError;
    return native == nativeUnknownColumn || native == nativeUnknownObject || native == nativeLostConnection
        || native == nativeLostTransaction || native == 9002
        || std::any_of(std::begin(kTextosFalla), std::end(kTextosFalla),
                       [native](const TextosFalla& f) { return f.native == native; });
}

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
                QStringLiteral("Se perdió la conexión con el servidor de la base de datos. Revise la red y que el "
                               "servidor esté en marcha, y vuelva a intentarlo: el programa se conecta de nuevo."));
}

Error SessionBusy()
{
    // ADO's number for an operation asked while the connection still runs one.
    constexpr long kSigueEjecutando = 3711;
    return Make(kSigueEjecutando, 0, QStringLiteral("HY010"),
                QStringLiteral("La conexión con la base de datos está ocupada con otra sentencia que todavía no "
                               "terminó: esta no se envió y no se grabó nada. Vuelva a intentarlo."));
}

Error LostTransaction()
{
    return Make(adErrCommandText, nativeLostTransaction, QStringLiteral("25000"),
                QStringLiteral("Se perdió la conexión con el servidor de la base de datos durante la grabación. ")
                    + NadaGrabado()
                    + QStringLiteral(" Vuelva a intentarlo: el programa se conecta de nuevo."));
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
        return Operador(adErrQueryTimeout, nativeLockTimeout, QStringLiteral("HYT00"), Lugar::Archivo);
    // The file's own faults, as the server's would be (a statement's error,
    // never a lost connection).
    if (primary == SQLITE_FULL)
        return Operador(adErrCommandText, nativeDiskFull, QStringLiteral("HY000"), Lugar::Archivo);
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_CANTOPEN)
        return Operador(adErrCommandText, nativeReadOnly, QStringLiteral("HY000"), Lugar::Archivo);
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return Operador(adErrCommandText, nativeDamaged, QStringLiteral("HY000"), Lugar::Archivo);
    if (primary == SQLITE_IOERR)
        return Operador(adErrCommandText, nativeDiskError, QStringLiteral("HY000"), Lugar::Archivo);
    // SQLITE_ERROR: the library's own message says which.
    if (msg.startsWith(QLatin1String("no such table")))
        return UnknownObject(msg, Lugar::Archivo);
    if (msg.startsWith(QLatin1String("no such column")))
        return UnknownColumn(msg, Lugar::Archivo);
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
        return UnknownObject(msg, Lugar::Servidor);
    if (code == u"42703")
        return UnknownColumn(msg, Lugar::Servidor);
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
        return Make(adErrQueryTimeout, 0, QStringLiteral("HYT00"),
                    QStringLiteral("La base de datos no respondió a tiempo: otra estación puede tener tomados los mismos "
                                   "datos. ")
                        + NadaGrabado() + QStringLiteral(" Vuelva a intentarlo en unos momentos."));
    if (code == u"55P03")
        return Operador(adErrQueryTimeout, nativeLockTimeout, QStringLiteral("HYT00"), Lugar::Servidor);
    // A deadlock, or a transaction the server cannot place in order with
    // another: this one is cancelled, to be tried again.
    if (code == u"40P01" || code == u"40001")
        return Operador(adErrCommandText, nativeDeadlock, QStringLiteral("40001"), Lugar::Servidor);
    if (code == u"53100")
        return Operador(adErrCommandText, nativeDiskFull, code, Lugar::Servidor);
    if (code == u"25006")
        return Operador(adErrCommandText, nativeReadOnly, code, Lugar::Servidor);
    if (code == u"XX001" || code == u"XX002")
        return Operador(adErrCommandText, nativeDamaged, code, Lugar::Servidor);
    if (code == u"58030")
        return Operador(adErrCommandText, nativeDiskError, code, Lugar::Servidor);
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
    else if (native == nativeLockTimeout)
        number = adErrQueryTimeout;
    // The server's own faults in the operator's words; its log full is its
    // disk full.
    const long operador = native == 9002 ? nativeDiskFull : native;
    const QString texto = TextoOperador(operador, Lugar::Servidor, NombreEnMensaje(msg));
    return Make(number, native, sqlState, texto.isEmpty() ? msg : texto);
}

}  // namespace adodb::errors
