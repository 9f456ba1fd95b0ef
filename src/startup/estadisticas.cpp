#include "startup/estadisticas.h"

#include "database/db_dll.h"
#include "database/stuff3.h"
#include "schema/esquema.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "platform/lib/archivoini.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operador.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <memory>

namespace ModGlobal {

namespace {

std::unique_ptr<DB_Dll>& Instancia()
{
    static std::unique_ptr<DB_Dll> db;
    return db;
}

bool EsIdentificador(const QString& nombre)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(nombre).hasMatch();
}

QString Corchetes(const QString& nombre)
{
    return QLatin1Char('[') + QString(nombre).replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
}

// The suite's files of the "program folder" live in the station's data folder.
QString CarpetaProgramaEstadisticas() { return platform::lib::Estacion::CarpetaDatos(); }

// Runs `trabajo` on a short-lived connection of its own to the main
// connection's PostgreSQL server, with the main login: the database platform
// runs no CREATE DATABASE or CREATE ROLE.
bool ConPostgres(const DB_Dll& principal, const std::function<bool(QSqlDatabase&)>& trabajo)
{
    QString hostPuerto = principal.gServidor;
    for (const char* prefijo : {"postgresql://", "postgres:", "pg:"})
        if (hostPuerto.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive)) {
            hostPuerto = hostPuerto.mid(static_cast<int>(qstrlen(prefijo)));
            break;
        }
    QString host = hostPuerto;
    int puerto = 5432;
    const qsizetype dosPuntos = hostPuerto.lastIndexOf(QLatin1Char(':'));
    if (dosPuntos > 0) {
        host = hostPuerto.left(dosPuntos);
        puerto = hostPuerto.mid(dosPuntos + 1).toInt();
    }
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    static int contador = 0;
    const QString conexion = QStringLiteral("estadisticas-%1").arg(++contador);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conexion);
        db.setHostName(host);
        db.setPort(puerto);
        db.setUserName(principal.gUsuario);
        db.setPassword(principal.gUserPassWord);
        // the suite's database, else the server's maintenance database
        for (const QString& base : {principal.gDBName, QStringLiteral("postgres")}) {
            db.setDatabaseName(base);
            if (db.open()) {
                // Literals in their standard form, whatever the server's default.
                QSqlQuery estandar(db);
                ok = estandar.exec(QStringLiteral("SET standard_conforming_strings = on"))
                    && estandar.exec(QStringLiteral("SHOW standard_conforming_strings")) && estandar.next()
                    && estandar.value(0).toString() == QLatin1String("on") && trabajo(db);
                db.close();
                break;
            }
        }
    }
    QSqlDatabase::removeDatabase(conexion);
    return ok;
}

// Whether the query with one bound value gives a row.
bool HayFila(QSqlDatabase& db, const QString& consulta, const QString& valor, bool& error)
{
    QSqlQuery q(db);
    q.prepare(consulta);
    q.addBindValue(valor);
    error = !q.exec();
    return !error && q.next();
}

bool CreaBasePostgres(const DB_Dll& principal, const QString& nombre)
{
    return ConPostgres(principal, [&nombre](QSqlDatabase& db) {
        bool error = false;
        if (HayFila(db, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), nombre, error))
            return true;
        return !error
            && QSqlQuery(db).exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'").arg(nombre));
    });
}

// The password as the server stores it (a SCRAM-SHA-256 verifier), so that
// the statement that sets it never holds the password itself and no server
// log can show it.
QString VerificadorScram(const QString& clave)
{
    constexpr int kIteraciones = 4096;
    QByteArray sal(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sal.data()), sal.size() / 4);
    const QByteArray secreto = clave.normalized(QString::NormalizationForm_KC).toUtf8();
    auto hmac = [](const QByteArray& llave, const QByteArray& dato) {
        return QMessageAuthenticationCode::hash(dato, llave, QCryptographicHash::Sha256);
    };
    // PBKDF2-HMAC-SHA-256, one block.
    QByteArray u = hmac(secreto, sal + QByteArray("\0\0\0\1", 4));
    QByteArray salada = u;
    for (int i = 1; i < kIteraciones; ++i) {
        u = hmac(secreto, u);
        for (qsizetype k = 0; k < salada.size(); ++k)
            salada[k] = static_cast<char>(salada[k] ^ u[k]);
    }
    const QByteArray claveCliente = hmac(salada, QByteArrayLiteral("Client Key"));
    const QByteArray guardada = QCryptographicHash::hash(claveCliente, QCryptographicHash::Sha256);
    const QByteArray servidor = hmac(salada, QByteArrayLiteral("Server Key"));
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(kIteraciones)
        .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(guardada.toBase64()),
             QString::fromLatin1(servidor.toBase64()));
}

// The statistics login on PostgreSQL: a role that may log in, owner of the
// statistics database alone.
bool CreaLoginPostgres(const DB_Dll& principal, const QString& base, const QString& usuario, const QString& clave)
{
    return ConPostgres(principal, [&](QSqlDatabase& db) {
        bool error = false;
        const bool existe = HayFila(db, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), usuario, error);
        if (error)
            return false;
        QString literal = VerificadorScram(clave);
        if (!existe
            && !QSqlQuery(db).exec(QStringLiteral("CREATE ROLE \"%1\" LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD '%2'")
                                        .arg(usuario, literal)))
            return false;
        return QSqlQuery(db).exec(QStringLiteral("ALTER DATABASE \"%1\" OWNER TO \"%2\"").arg(base, usuario));
    });
}

QString TablaConfiguracion()
{
    auto& c = startup::ctx();
    if (c.gTablaConfiguracion.trimmed().isEmpty())
        c.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    return c.gTablaConfiguracion;
}

// The CREATE TABLE of the configuration table, as the schema defines it.
QStringList CreacionTablaConfiguracion()
{
    for (const auto& a : schema::Definicion::Incorporada().Tablas())
        if (a.nombre.compare(QLatin1String("TA_CONFIGURACION"), Qt::CaseInsensitive) == 0)
            return a.sentencias;
    return {QStringLiteral("CREATE TABLE TA_CONFIGURACION (Clave NVARCHAR(50) NOT NULL PRIMARY KEY, "
                           "Valor NVARCHAR(255) NULL, ValorAux NVARCHAR(4000) NULL, Grupo NVARCHAR(50) NULL, "
                           "PoliticaNegocio BIT NULL DEFAULT 0)")};
}

// Runs the suite's creation script in the statistics database, through
// the script runner on the statistics object itself.
void EjecutaScriptEstadisticas(DB_Dll& est, const QString& script)
{
    bool autorizado = false;
    stuff3::Ejecutar(script, nullptr, QString(), autorizado, false, est);
}

}  // namespace

AjustesEstadisticas& Estadisticas()
{
    static AjustesEstadisticas ajustes = [] {
        using platform::lib::ArchivoIni;
        AjustesEstadisticas a;
        const QString ini = ArchivoIni::ArchivoEstacion();
        const QString seccion = QStringLiteral("Estadisticas");
        a.BaseDeDatos = ArchivoIni::LeeIni(ini, seccion, QStringLiteral("BaseDeDatos"), a.BaseDeDatos).trimmed();
        a.Usuario = ArchivoIni::LeeIni(ini, seccion, QStringLiteral("Usuario"), a.Usuario).trimmed();
        a.Password = ArchivoIni::LeeIni(ini, seccion, QStringLiteral("Password"), a.Password);
        a.LoginPropio = ArchivoIni::LeeIni(ini, seccion, QStringLiteral("LoginPropio"), QStringLiteral("NO"))
                            .trimmed()
                            .compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
        return a;
    }();
    return ajustes;
}

DB_Dll& BaseEstadisticas()
{
    auto& db = Instancia();
    if (!db) {
        db = std::make_unique<DB_Dll>();
        // released before the application object goes, while its SQL drivers still stand
        static const bool registrada = [] {
            qAddPostRoutine(LiberaBaseEstadisticas);
            return true;
        }();
        (void)registrada;
    }
    return *db;
}

void LiberaBaseEstadisticas() { Instancia().reset(); }

long TimeOutDeTexto(const QString& valor, bool& escribeCero)
{
    const double n = NumeroInicial(valor);
    const long long redondeado = RedondeoPar(n);
    escribeCero = false;
    if (redondeado < -32768 || redondeado > 32767)
        return 360;
    if (redondeado == 0) {
        escribeCero = true;
        return 360;
    }
    if (redondeado < 0)
        return 360;
    return static_cast<long>(redondeado);
}

QString NombreBaseEstadisticas(const DB_Dll& principal, const QString& nombre)
{
    if (principal.gCnn.engine() != adodb::Engine::SQLite)
        return nombre;
    const QFileInfo fi(principal.gDBName);
    const QString archivo = fi.suffix().isEmpty() ? nombre : nombre + QLatin1Char('.') + fi.suffix();
    const QString carpeta = principal.gDBName.contains(QLatin1Char('/')) ? fi.path() : QString();
    return carpeta.isEmpty() ? archivo : QDir(carpeta).filePath(archivo);
}

bool CreaBaseEstadisticas(DB_Dll& principal, const QString& BaseDeDatos)
{
    if (!principal.gOpenFlag || !EsIdentificador(BaseDeDatos))
        return false;
    switch (principal.gCnn.engine()) {
    case adodb::Engine::SQLite: {
        // An empty file beside the main one; the connection resolves a
        // relative name as it does the main one's.
        QString archivo = NombreBaseEstadisticas(principal, BaseDeDatos);
        if (QFileInfo(archivo).isRelative()) {
            const QString base = qEnvironmentVariable("RECEPCION_DATA");
            archivo = QDir(base.isEmpty() ? QDir::currentPath() : base).filePath(archivo);
        }
        if (QFileInfo::exists(archivo))
            return true;
        QFile f(archivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return true;
    }
    case adodb::Engine::SqlServer: {
        const QString texto = QStringLiteral("IF DB_ID(N'%1') IS NULL CREATE DATABASE [%1] COLLATE Latin1_General_CI_AI")
                                  .arg(BaseDeDatos);
        const adodb::Status s = principal.gCnn.Execute(texto, nullptr, adodb::adExecuteNoRecords);
        return s.ok();
    }
    case adodb::Engine::PostgreSQL:
        return CreaBasePostgres(principal, BaseDeDatos);
    default:
        return false;
    }
}

bool PreparaTablasEstadisticas(DB_Dll& est, const QString& carpetaPrograma)
{
    if (!est.gOpenFlag)
        return false;
    const QString tabla = TablaConfiguracion();
    if (est.ExisteTablaDB(tabla))
        return true;
    // A new statistics database: the suite's creation script first.
    const QString script = QDir(carpetaPrograma).filePath(QStringLiteral("completojqe.sql"));
    if (!carpetaPrograma.isEmpty() && QFileInfo(script).isFile())
        EjecutaScriptEstadisticas(est, script);
    if (est.ExisteTablaDB(tabla))
        return true;
    for (const QString& sentencia : CreacionTablaConfiguracion()) {
        const adodb::Status s = est.gCnn.Execute(sentencia, nullptr, adodb::adExecuteNoRecords);
        if (!s.ok())
            return false;
    }
    return est.ExisteTablaDB(tabla);
}

QString CfgJQ(const QString& Clave, QString* ValorAux)
{
    TablaConfiguracion();  // "TA_CONFIGURACION" while it is blank
    return CfgEn(BaseEstadisticas(), Clave, ValorAux, QStringLiteral("CfgJQ"));
}

void GrabaCfgJQ(const QString& Clave, const QVariant& Valor, const QString& ValorAux, bool PoliticaNegocio,
                const QString& Grupo, bool RecortaValor)
{
    GrabaCfgEn(BaseEstadisticas(), Clave, Valor, ValorAux, PoliticaNegocio, Grupo, RecortaValor);
}

bool CreaUsuarioBaseDeDatos(const QString& BaseDeDatos, const QString& Usuario, const QString& Password,
                            DB_Dll* Conexion)
{
    DB_Dll& db = Conexion ? *Conexion : gDB();
    if (!db.gOpenFlag || !db.gEsAdmin || !EsIdentificador(Usuario) || !EsIdentificador(BaseDeDatos))
        return false;
    // A login is created only with a password the administrator chose: never
    // with none, nor with the one every installation knows.
    if (Password.isEmpty() || Password == AjustesEstadisticas().Password)
        return false;
    const QString nombre = db.SQLValue(Usuario, QStringLiteral("'"));
    const QString clave = db.SQLValue(Password, QStringLiteral("'"));
    auto ejecuta = [&db](const QString& texto) {
        return db.gCnn.Execute(texto, nullptr, adodb::adExecuteNoRecords);
    };
    switch (db.gCnn.engine()) {
    case adodb::Engine::SqlServer: {
        const adodb::Status s = ejecuta(QStringLiteral("IF SUSER_ID(N%1) IS NULL CREATE LOGIN %2 WITH PASSWORD = N%3, "
                                                       "DEFAULT_DATABASE = %4, CHECK_POLICY = ON")
                                            .arg(nombre, Corchetes(Usuario), clave, Corchetes(BaseDeDatos)));
        if (!s.ok()) {
            const adodb::Errors& errores = db.gCnn.errors();
            if (errores.Count() > 0 && errores.Item(0).NativeError == 15116)
                platform::ui::MsgBox(errores.Item(0).Description + QStringLiteral("\r\nDebe cambiar la contraseña del Usuario ")
                                         + Usuario + QStringLiteral(" para que cumpla con las directivas de Windows."),
                                     platform::ui::vbOKOnly);
            return false;
        }
        // Access to the statistics database alone, to read and write it.
        return ejecuta(QStringLiteral("USE %1\r\nIF USER_ID(N%2) IS NULL CREATE USER %3 FOR LOGIN %3\r\n"
                                      "ALTER ROLE db_datareader ADD MEMBER %3\r\nALTER ROLE db_datawriter ADD MEMBER %3\r\n"
                                      "USE %4")
                           .arg(Corchetes(BaseDeDatos), nombre, Corchetes(Usuario), Corchetes(db.gDBName)))
            .ok();
    }
    case adodb::Engine::PostgreSQL:
        return CreaLoginPostgres(db, BaseDeDatos, Usuario, Password);
    default:
        return false;
    }
}

bool AbreBaseEstadisticas()
{
    auto& c = startup::ctx();
    c.gTimeOut = 360;
    DB_Dll& est = BaseEstadisticas();
    if (est.gOpenFlag) {
        est.gCnn.Close();
        est.gOpenFlag = false;
    }
    DB_Dll& principal = gDB();
    if (!principal.gOpenFlag)
        return false;
    const AjustesEstadisticas& ajustes = Estadisticas();
    if (!CreaBaseEstadisticas(principal, ajustes.BaseDeDatos))
        return false;
    if (ajustes.LoginPropio && principal.gEsAdmin)
        CreaUsuarioBaseDeDatos(ajustes.BaseDeDatos, ajustes.Usuario, ajustes.Password, &principal);

    est.gProveedor = principal.pSQLOLEDB();
    est.gServidor = principal.gServidor;
    est.gDBName = NombreBaseEstadisticas(principal, ajustes.BaseDeDatos);
    est.gUsuario = ajustes.LoginPropio ? ajustes.Usuario : principal.gUsuario;
    est.gUserPassWord = ajustes.LoginPropio ? ajustes.Password : principal.gUserPassWord;
    est.OpenServerADODB(false, adodb::adUseClient, QString(), true, false);
    if (!est.gOpenFlag)
        return false;
    if (est.gCnn.engine() == adodb::Engine::SqlServer)
        est.gCnn.DefaultDatabase = ajustes.BaseDeDatos;
    PreparaTablasEstadisticas(est, CarpetaProgramaEstadisticas());

    bool escribeCero = false;
    c.gTimeOut = TimeOutDeTexto(CfgJQ(QStringLiteral("TimeOut")), escribeCero);
    if (escribeCero)
        GrabaCfgJQ(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"), true);
    return true;
}

}  // namespace ModGlobal
