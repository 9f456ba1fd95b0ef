#include "startup/estadisticas.h"

#include "database/db_dll.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/servername.h"
#include "database/stuff3.h"
#include "schema/esquema.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "platform/lib/archivoini.h"
#include "platform/lib/estacion.h"
#include "platform/lib/finprograma.h"
#include "platform/ui/operador.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <memory>

namespace ModGlobal {

namespace {

std::unique_ptr<DB_Dll>& Instancia()
{
    static std::unique_ptr<DB_Dll> db;
    // Released with the run's other resources, before the application object.
    static const bool registrado = (platform::lib::AlTerminar([] { Instancia().reset(); }), true);
    Q_UNUSED(registrado);
    return db;
}

bool EsIdentificador(const QString& nombre)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(nombre).hasMatch();
}

// The suite's files of the "program folder" live in the station's data folder.
QString CarpetaProgramaEstadisticas() { return platform::lib::Estacion::CarpetaDatos(); }

QString TablaConfiguracionEstadisticas()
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

// The rights on the configuration table that the run needs and this login
// lacks, in the operator's words. Each is tried with a statement that
// touches no row, so nothing is read or written on the way.
QStringList PermisosQueFaltan(DB_Dll& est, const QString& tabla)
{
    struct Prueba {
        const char* permiso;
        QString sentencia;
    };
    const Prueba pruebas[] = {
        {"leer la tabla %1 (SELECT)", QStringLiteral("SELECT Clave FROM %1 WHERE 1 = 0").arg(tabla)},
        {"agregar filas a la tabla %1 (INSERT)", QStringLiteral("INSERT INTO %1 (Clave) SELECT 'TimeOut' WHERE 1 = 0").arg(tabla)},
        {"modificar filas de la tabla %1 (UPDATE)", QStringLiteral("UPDATE %1 SET Valor = NULL WHERE 1 = 0").arg(tabla)},
    };
    QStringList faltan;
    for (const Prueba& p : pruebas) {
        const adodb::Status st = est.gCnn.Execute(p.sentencia, nullptr, adodb::adExecuteNoRecords);
        const bool sinTabla = est.gCnn.errors().Count() > 0
            && est.gCnn.errors().Item(0).NativeError == adodb::nativeUnknownObject;
        est.gCnn.errors().Clear();
        // No table at all: this login could not create it.
        if (sinTabla)
            return {QStringLiteral("crear la tabla %1 (CREATE TABLE)").arg(tabla.toUpper())};
        if (!st.ok())
            faltan << QString::fromUtf8(p.permiso).arg(tabla.toUpper());
    }
    return faltan;
}

// Tells once per run and login that the statistics database cannot be used.
void AvisaPermisos(const DB_Dll& est, const QStringList& faltan)
{
    static QSet<QString> avisados;
    const QString clave = est.gServidor + QLatin1Char('|') + est.gDBName + QLatin1Char('|') + est.gUsuario;
    if (avisados.contains(clave))
        return;
    avisados.insert(clave);
    platform::ui::MsgBox(
        QStringLiteral("El usuario %1 no tiene permiso para %3 en la base de datos de estadísticas %2. El programa "
                       "sigue sin esa base, con el tiempo de espera de 360 segundos.\r\nPida al administrador que le "
                       "otorgue esos permisos.")
            .arg(est.gUsuario, est.gDBName, faltan.join(QStringLiteral(", "))),
        platform::ui::vbExclamation + platform::ui::vbOKOnly, QStringLiteral("ATENCION... AVISO AL OPERADOR"));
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
    if (!adodb::ServerOf(principal.gCnn).IsFile())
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
    // On a database file, an empty file beside the main one.
    return adodb::CreateDatabase(principal.gCnn, NombreBaseEstadisticas(principal, BaseDeDatos)).ok();
}

bool PreparaTablasEstadisticas(DB_Dll& est, const QString& carpetaPrograma)
{
    if (!est.gOpenFlag)
        return false;
    const QString tabla = TablaConfiguracionEstadisticas();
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
    TablaConfiguracionEstadisticas();  // "TA_CONFIGURACION" while it is blank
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
    if (adodb::CreateLogin(db.gCnn, BaseDeDatos, Usuario, Password).ok())
        return true;
    const adodb::Errors& errores = db.gCnn.errors();
    if (errores.Count() > 0 && errores.Item(0).NativeError == 15116)
        platform::ui::MsgBox(errores.Item(0).Description + QStringLiteral("\r\nDebe cambiar la contraseña del Usuario ")
                                 + Usuario + QStringLiteral(" para que cumpla con las directivas de Windows."),
                             platform::ui::vbOKOnly);
    return false;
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
    // On the server the main connection is on: of a list of servers, the one
    // it reached, so that one that does not answer is not waited for again.
    const QString alcanzado = adodb::ServidorAlcanzado(principal.gCnn);
    est.gServidor = alcanzado.isEmpty() ? principal.gServidor : alcanzado;
    est.gDBName = NombreBaseEstadisticas(principal, ajustes.BaseDeDatos);
    est.gUsuario = ajustes.LoginPropio ? ajustes.Usuario : principal.gUsuario;
    est.gUserPassWord = ajustes.LoginPropio ? ajustes.Password : principal.gUserPassWord;
    est.OpenServerADODB(false, adodb::adUseClient, QString(), true, false);
    if (!est.gOpenFlag)
        return false;
    if (!adodb::ServerOf(est.gCnn).IsFile())
        est.gCnn.DefaultDatabase = ajustes.BaseDeDatos;
    PreparaTablasEstadisticas(est, CarpetaProgramaEstadisticas());
    // A database another login made may hold the table without granting
    // this one its rights (the catalogue then hides the table from it): the
    // operator is told which, and the run goes on with the default time-out
    // instead of meeting the engine's refusal.
    const QStringList faltan = PermisosQueFaltan(est, TablaConfiguracionEstadisticas());
    if (!faltan.isEmpty()) {
        AvisaPermisos(est, faltan);
        est.gCnn.Close();
        est.gOpenFlag = false;
        return false;
    }

    bool escribeCero = false;
    c.gTimeOut = TimeOutDeTexto(CfgJQ(QStringLiteral("TimeOut")), escribeCero);
    if (escribeCero)
        GrabaCfgJQ(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"), true);
    return true;
}

}  // namespace ModGlobal
