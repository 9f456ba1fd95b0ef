// The connection of the run: command line, main connection, statistics
// database, report and lookup settings, configuration cache, access log;
// and the end of the run.
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "startup/modglobal.h"
#include "startup/controlacceso.h"

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "platform/sql/databasefile.h"
#include "platform/sql/servername.h"
#include "platform/lib/archivoini.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/funcionessistema.h"
#include "platform/lib/importe.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/frmlogin.h"
#include "startup/servicios.h"
#include "schema/esquema.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <cstdlib>

namespace ModGlobal {

using startup::ctx;

namespace {

const QString kTexto = QStringLiteral("'");

// The access-log rows of windows still open (their Ids): the end of the
// run stamps them with the run's own.
QList<long>& FilasVentanas()
{
    static QList<long> filas;
    return filas;
}

// The number at the start of a text, rounded half to even.
long Numero(const QString& texto) { return static_cast<long>(RedondeoPar(NumeroInicial(texto))); }

// A start that cannot go on: one message that names the cause, and the
// connection closed again.
bool ArranqueFallido(DB_Dll& db, const QString& causa)
{
    platform::ui::MsgBox(causa, platform::ui::vbCritical + platform::ui::vbOKOnly,
                         QStringLiteral("ATENCION... AVISO AL OPERADOR"));
    if (db.gCnn.State() == adodb::adStateOpen)
        db.gCnn.Close();
    db.gOpenFlag = false;
    return false;
}

// Whether the open connection can be used by this program: it holds the
// suite's tables, and, where the database itself authenticates nobody (a
// database file), the user and password are those of a user of the system.
// Shows the one message of a refusal.
bool ConexionAdmitida(DB_Dll& db)
{
    for (const char* tabla : {"TA_CONFIGURACION", "TA_USUARIOS"}) {
        if (!db.ExisteTablaDB(QLatin1String(tabla)))
            return ArranqueFallido(db, QStringLiteral("La base de datos %1 no es una base de datos del sistema: "
                                                      "no tiene la tabla %2.")
                                           .arg(db.gDBName, QLatin1String(tabla)));
    }
    if (!adodb::ServerOf(db.gCnn).IsFile())
        return true;
    if (db.gUsuario.trimmed().isEmpty())
        return ArranqueFallido(db, QStringLiteral("No se indicó el usuario: no se puede ingresar al sistema."));
    if (!LoginUsuarios(db).ClaveCorrecta(db.gUsuario, db.gUserPassWord))
        return ArranqueFallido(db, QStringLiteral("Usuario o contraseña incorrectos: no se puede ingresar al sistema."));
    return true;
}

// Whether the database file can be worked on, told before it is opened:
// a file the program could not write, a damaged one or one that is no
// database would otherwise open and fail at the first save, or at the
// first read of a damaged page. A missing file is told by the open.
bool ArchivoUtilizable(DB_Dll& db)
{
    using State = adodb::DatabaseFileCheck::State;
    const adodb::DatabaseFileCheck r = adodb::CheckDatabaseFile(db.gDBName);
    const QString detalle = r.detail.isEmpty() ? QString() : QStringLiteral(" (") + r.detail + QLatin1Char(')');
    QString causa;
    switch (r.state) {
    case State::Ok:
    case State::Missing:
        return true;
    case State::Unreadable:
        causa = QStringLiteral("No se puede leer el archivo de base de datos %1%2: verifique que el usuario del "
                               "sistema pueda leerlo y escribirlo.");
        break;
    case State::ReadOnly:
        causa = QStringLiteral("El archivo de base de datos %1 es de solo lectura%2: no se podría grabar nada en él. "
                               "Dé permiso de escritura sobre el archivo al usuario del sistema y vuelva a iniciar el "
                               "programa.");
        break;
    case State::FolderReadOnly:
        causa = QStringLiteral("No se puede escribir en la carpeta del archivo de base de datos %1%2: la base de "
                               "datos guarda allí sus registros de grabación, y sin ellos no se podría grabar nada. "
                               "Dé permiso de escritura sobre la carpeta al usuario del sistema y vuelva a iniciar el "
                               "programa.");
        break;
    case State::NotADatabase:
        causa = QStringLiteral("El archivo %1 no es una base de datos%2: está dañado o es otro archivo. Restaure la "
                               "última copia de la base de datos.");
        break;
    case State::Damaged:
        causa = QStringLiteral("El archivo de base de datos %1 está dañado%2: trabajar sobre él perdería o mostraría "
                               "mal lo grabado. Restaure la última copia de la base de datos.");
        break;
    }
    return ArranqueFallido(db, causa.arg(QDir::toNativeSeparators(r.path), detalle));
}

// Whether a database file that carries the program's version holds every
// table and column of it: one that lacks any (changed by hand, or left by
// another build) is refused here, naming what it lacks, rather than at the
// first save that needs it. A server's database is not read table by table
// at every start.
bool EstructuraCompleta(DB_Dll& db, const QString& programa)
{
    if (!adodb::ServerOf(db.gCnn).IsFile())
        return true;
    std::optional<schema::Faltante> falta;
    if (!schema::BuscarFaltante(db.gCnn, schema::Definicion::Incorporada(), falta)) {
        db.gCnn.errors().Clear();
        return ArranqueFallido(db, QStringLiteral("No se pudo leer la estructura de la base de datos %1: no se puede "
                                                  "trabajar sobre ella. Restaure la última copia de la base de datos.")
                                       .arg(db.gDBName));
    }
    if (!falta)
        return true;
    const QString que = falta->columna.isEmpty()
        ? QStringLiteral("la tabla %1").arg(falta->tabla)
        : QStringLiteral("la columna %1 de la tabla %2").arg(falta->columna, falta->tabla);
    return ArranqueFallido(db, QStringLiteral("La base de datos %1 es de la versión %2 del programa, pero le falta %3: "
                                              "nada se grabaría bien en ella. Restaure la última copia de la base de "
                                              "datos y vuelva a iniciar el programa.")
                                   .arg(db.gDBName, programa, que));
}

// Whether the database's schema is the program's own: a database file of an
// older version is brought to it with the program's upgrade steps (all or
// nothing); a server's database, which other stations and programs share,
// is refused with the version the program needs; a newer database is
// refused on both.
bool EsquemaAlDia(DB_Dll& db)
{
    const schema::Definicion& def = schema::Definicion::Incorporada();
    const int version = schema::VersionDe(db.gCnn);
    const QString programa = QString::number(def.Version());
    if (version == def.Version() && schema::HuellaDe(db.gCnn) == def.Huella())
        return EstructuraCompleta(db, programa);
    if (version > def.Version())
        return ArranqueFallido(db, QStringLiteral("La base de datos %1 es de la versión %2, posterior a la de este "
                                                  "programa (versión %3): actualice el programa en esta estación.")
                                       .arg(db.gDBName, QString::number(version), programa));
    if (adodb::ServerOf(db.gCnn).IsFile()) {
        const adodb::Status st = schema::Actualizar(db.gCnn, def);
        if (st.ok())
            return true;
        return ArranqueFallido(db, QStringLiteral("La base de datos %1 es de una versión anterior y no se pudo llevar "
                                                  "a la versión %2 de este programa: %3\r\nLa base de datos quedó "
                                                  "como estaba.")
                                       .arg(db.gDBName, programa, st.Description));
    }
    // A server's database without the version table was not made by this
    // program's tools but by the suite's own: its layout is theirs to keep.
    if (version == 0)
        return true;
    const QString tiene = version == def.Version()
        ? QStringLiteral("es de la versión %1, pero sus tablas, columnas, vistas o disparadores no son los de esta "
                         "versión del programa").arg(version)
        : QStringLiteral("es de la versión %1").arg(version);
    return ArranqueFallido(db, QStringLiteral("La base de datos %1 del servidor %2 %3, y este programa necesita la "
                                              "versión %4: nada se grabaría bien en ella. Pida al administrador que "
                                              "la actualice (recepcion-demo la lleva a esta versión conservando sus "
                                              "datos) y vuelva a iniciar el programa.")
                                   .arg(db.gDBName, db.gServidor, tiene, programa));
}

bool EsSi(const QString& valor) { return valor.compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0; }

// A colour kept as a number: the text as an amount, rounded to a whole number.
quint32 Color(const QString& valor)
{
    const auto importe = platform::lib::FuncionesGenerales::TextoAImporte(valor);
    return static_cast<quint32>(importe.Redondeado(0).Crudo() / platform::lib::Importe::kEscala);
}

}  // namespace

// ---------------------------------------------------------------------------

bool ConectarSistema(bool PideSiVacio, const QString& LineaComando, QString& ConnString, long& lCursor)
{
    long id = 0;
    return ConectarSistema(PideSiVacio, LineaComando, ConnString, lCursor, id);
}

bool ConectarSistema(bool PideSiVacio, const QString& LineaComando, QString& ConnString, long& lCursor,
                     long& IdAcceso)
{
    IdAcceso = 0;
    DB_Dll& db = gDB();
    auto& c = ctx();
    c.gColorLetra = 0;
    c.gColorFondo = 0xFFFFFF;

    const QString linea = LineaComando.isEmpty() ? c.gLineaComando : LineaComando;
    // Reading the station's INI section instead of an empty line is asked by
    // no caller of this program.
    Q_UNUSED(PideSiVacio);

    c.gClaveEstacion = platform::lib::Estacion::ClaveEstacion();
    const QString flat = platform::lib::ArchivoIni::LeeIni(platform::lib::ArchivoIni::ArchivoEstacion(),
                                                           c.gClaveEstacion, QStringLiteral("FlatToolbars"),
                                                           QStringLiteral("1"));
    c.gFlatToolbars = static_cast<int>(Numero(flat));

    db.Anulado = false;
    const bool abre = !db.gOpenFlag;
    if (abre) {
        const LineaComandoSuite l = LineaComandoSuite::Lee(linea);
        c.gParametroAdicional = l.ParametroAdicional;
        c.gUsuarioLogeado = l.UsuarioLogeado;
        c.gIdCaja = l.Caja;
        QString servidor = l.Servidor;
        QString password = l.Password;
        // A self-restart brings the password in its environment, not in its
        // command line.
        if (EsReinicio(linea) && qEnvironmentVariableIsSet(VariableClaveReinicio())) {
            password = qEnvironmentVariable(VariableClaveReinicio());
            qunsetenv(VariableClaveReinicio());
        }
        // Any start may bring it there too, out of sight of the other local
        // users that can read a command line; the line's own value comes first.
        if (qEnvironmentVariableIsSet(VariableClave())) {
            if (password.isEmpty())
                password = qEnvironmentVariable(VariableClave());
            qunsetenv(VariableClave());
        }
        if (servidor.startsWith(QLatin1Char('#'))) {
            servidor = servidor.mid(1);
            if (ConnString.isEmpty())
                ConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + l.DbName
                    + QStringLiteral(";User Id=") + l.Usuario + QStringLiteral(";Password=") + password
                    + QStringLiteral(";");
        }
        db.gUsuario = l.Usuario;
        db.gDBName = l.DbName;
        db.gUserPassWord = password;
        db.gServidor = NormalizaServidor(servidor);
        const bool pide = l.Usuario.trimmed().isEmpty() || servidor.trimmed().isEmpty();
        if (!pide && adodb::ParseServerName(db.gServidor).IsFile() && ConnString.trimmed().isEmpty()
            && !ArchivoUtilizable(db))
            return false;
        db.OpenServerADODB(pide, lCursor, ConnString, true, true);
        if (!db.gOpenFlag)
            return false;
        // Nothing is read for the user or written before the login stands.
        if (!ConexionAdmitida(db))
            return false;
        if (!EsquemaAlDia(db))
            return false;
        // Marks of saves lost at their COMMIT are read right after the loss:
        // old ones tell no one anything.
        database::LimpiaMarcasDeGrabacion(db);

        AbreBaseEstadisticas();
        c.gUsuarioLogeado = db.gUsuario;
        db.gCnn.CommandTimeout = c.gTimeOut;
        db.gCnn.IsolationLevel = adodb::adXactReadUncommitted;
    }

    try {
        if (!db.gDBName.isEmpty()) {
            // The report engine reads on the program's own connection: the
            // text names the database and the user, never the password.
            c.gCadenaODBC = QStringLiteral("DSN=") + db.gDBName + QStringLiteral("; UID=") + db.gUsuario;
            db.gCnn.DefaultDatabase = db.gDBName;
            c.consultas.gConnString = db.gConnString;
            c.consultas.gUsarMascarasConsultas = true;
            c.consultas.gRutaMascaraConsultas = CarpetaPrograma() + QStringLiteral("consultas.qvx");
            if (!QFileInfo::exists(c.consultas.gRutaMascaraConsultas))
                GrabaMascarasPorDefecto();
            CargaConfiguracionGeneral(CarpetaPrograma());
        }
        // The run's own row is written by the step that opens the
        // connection; a later step (a window's load) writes a row of its
        // own, whose Id goes to its caller.
        if (!db.Anulado) {
            IdAcceso = IngresoControlAcceso(QString());
            if (abre)
                c.gIdAcceso = IdAcceso;
            else if (IdAcceso > 0)
                FilasVentanas().append(IdAcceso);
        }
    } catch (const std::exception&) {
        // The remaining settings of the run are skipped; the connection stands.
    }
    // An error the operator aborted ends the start that opened the
    // connection: the run would go on without the settings it could not read.
    if (abre && db.Anulado) {
        db.gCnn.Close();
        db.gOpenFlag = false;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

void CargaConfiguracionGeneral(const QString& /*CarpetaPrograma*/)
{
    auto& c = ctx();
    // After an error the operator aborted, nothing more is read.
    const auto Cfg = [](const QString& clave) { return gDB().Anulado ? QString() : ModGlobal::Cfg(clave); };
    std::srand(static_cast<unsigned>(QTime(0, 0).secsTo(QTime::currentTime())));
    c.gTablaConfiguracion = QStringLiteral("ta_configuracion");

    c.gMostrarStockEnConsultas = EsSi(Cfg(QStringLiteral("MostrarStockenConsultas")));
    c.gTituloClientes = Cfg(QStringLiteral("TituloClientes")).trimmed();
    c.gTituloProveedores = Cfg(QStringLiteral("TituloProveedores")).trimmed();
    c.gExigeClaveConsultaLike = EsSi(Cfg(QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS")));
    c.gUsaConsultaLike = EsSi(Cfg(QStringLiteral("UsaConsultaLike")));
    c.gCantidadDecimales = Cfg(QStringLiteral("CantidadDecimales"));
    c.gConfidencialidad = EsSi(Cfg(QStringLiteral("SS_CONFIDENCIALIDAD")));
    DB_Dll::gConfidencialidad = c.gConfidencialidad;
    // "CantidadDecimalesVentas" replaces the count only in the suite's sales
    // programs, and this program is not one of them.
    c.gUsaMultilesMonedas = EsSi(Cfg(QStringLiteral("UsaMultilesMonedas")));
    c.gUsaStockUdKg = EsSi(Cfg(QStringLiteral("USA_STK_STOCK_UDKG")));

    DB_Dll& db = gDB();
    if (db.gOpenFlag && !db.Anulado) {
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ")
                              + db.SQLValue(c.gUsuarioLogeado, kTexto),
                          rs, &db.gCnn);
        if (rs.State() == adodb::adStateOpen) {
            if (!rs.EOF())
                c.gUNegocio = rs.Text(QStringLiteral("Unegocio"));
            db.CierraRecordset(rs);
        }
    }
    if (c.gUNegocio.isEmpty())
        c.gUNegocio = QStringLiteral("   1");

    c.gUnidadMedidaM3 = Cfg(QStringLiteral("UNIDADDEMEDIDA_M3")).trimmed();
    c.gUnidadMedidaBL = Cfg(QStringLiteral("UNIDADDEMEDIDA_BL")).trimmed();
    c.gUnidadMedidaKG = Cfg(QStringLiteral("UNIDADDEMEDIDA_KG")).trimmed();
    c.gPeriodo = Numero(Cfg(QStringLiteral("PERIODO")));
    c.gRazonSocialPorUneg = EsSi(Cfg(QStringLiteral("RazonSocialPorUneg")).trimmed());
    c.gValidarAlSalir = true;

    c.gColorFondo = Color(Cfg(QStringLiteral("CFondo")));
    c.gColorLetra = Color(Cfg(QStringLiteral("CLetra")));
    if (c.gColorFondo == 0)
        c.gColorFondo = 0xFFFF00;

    const QString maderera = Cfg(QStringLiteral("MADERERA"));
    c.gMaderera = !maderera.trimmed().isEmpty() && maderera.compare(QStringLiteral("NO"), Qt::CaseInsensitive) != 0;
    c.gMadTiras = Cfg(QStringLiteral("MAD_TIRAS")).trimmed();
    c.gMaxDto = platform::lib::FuncionesGenerales::TextoAImporte(Cfg(QStringLiteral("MaxDto")).trimmed());
    c.gUtilizarFechaDia = EsSi(Cfg(QStringLiteral("UTILIZARFECHADIA")));
    c.gAsignacionAutomaticaLoteING = EsSi(Cfg(QStringLiteral("AsignacionAutomaticaDeLoteING")));
    c.gAsignacionAutomaticaLoteINGOP = EsSi(Cfg(QStringLiteral("AsignacionAutomaticaDeLoteINGOP")));
    // The hotel's VAT condition: one figure for the whole program, which
    // prices, numbers, books and prints by it. A key that names no
    // condition (a text that is not a whole number) and two keys that name
    // different conditions are told to the operator at start, with the
    // condition that holds.
    const QString textoEmpresa = Cfg(QStringLiteral("CONDIVAEMPRESA")).trimmed();
    const QString textoCondiva = Cfg(QStringLiteral("CONDIVA")).trimmed();
    const long empresa = Numero(textoEmpresa);
    const long condiva = Numero(textoCondiva);
    const long condicion = empresa != 0 ? empresa : condiva;
    c.gCondIvaEmpresa = condicion == 0 ? 1 : static_cast<int>(condicion);
    const auto noEsCondicion = [](const QString& texto) {
        bool entero = false;
        texto.toInt(&entero);
        return !texto.isEmpty() && !entero;
    };
    QStringList sinCondicion;
    if (noEsCondicion(textoEmpresa))
        sinCondicion << QStringLiteral("CONDIVAEMPRESA dice \"%1\"").arg(textoEmpresa);
    if (noEsCondicion(textoCondiva))
        sinCondicion << QStringLiteral("CONDIVA dice \"%1\"").arg(textoCondiva);
    if (!sinCondicion.isEmpty())
        platform::ui::MsgBox(
            QStringLiteral("La configuración no da la condición de IVA del hotel como un número: %1. El programa "
                           "toma al hotel en la condición %2 y calcula, numera, asienta e imprime los comprobantes "
                           "con ella. Si no es la del hotel, escriba su número en las dos claves de la configuración.")
                .arg(sinCondicion.join(QStringLiteral(" y ")), QString::number(c.gCondIvaEmpresa)),
            platform::ui::vbExclamation + platform::ui::vbOKOnly, QStringLiteral("Aviso al operador"));
    if (empresa != 0 && condiva != 0 && empresa != condiva)
        platform::ui::MsgBox(
            QStringLiteral("La configuración tiene dos condiciones de IVA distintas para el hotel: %1 en CONDIVAEMPRESA "
                           "y %2 en CONDIVA. El programa calcula, numera, asienta e imprime los comprobantes con la "
                           "condición %1. Si no es la del hotel, corrija las dos claves en la configuración.")
                .arg(empresa)
                .arg(condiva),
            platform::ui::vbExclamation + platform::ui::vbOKOnly, QStringLiteral("Aviso al operador"));
}

// ---------------------------------------------------------------------------

void RegistraIngresoControlAcceso(const QString& NombrePrograma)
{
    const long id = IngresoControlAcceso(NombrePrograma);
    if (id > 0)
        ctx().gIdAcceso = id;
    else
        ctx().gIdAcceso = 0;
}

long IngresoControlAcceso(const QString& NombrePrograma)
{
    DB_Dll& db = gDB();
    auto& c = ctx();
    const QString programa = NombrePrograma.isEmpty() ? ModGlobal::NombrePrograma() : NombrePrograma;
    c.gUsuarioLogeado = db.gUsuario;

    QString tarea;
    {
        adodb::Recordset rs;
        const QString sql
            = QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ")
            + QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ")
            + QStringLiteral(" WHERE (TA_TAREAS.USUARIO = ") + db.SQLValue(c.gUsuarioLogeado + QLatin1Char(' '), kTexto)
            + QStringLiteral(") AND (TA_MENU.Proceso LIKE ")
            + db.SQLValue(QLatin1Char('%') + programa + QLatin1Char('%'), kTexto) + QStringLiteral(")");
        try {
            db.AbrirRecordset(sql, rs, &db.gCnn);
            if (rs.State() == adodb::adStateOpen) {
                if (!rs.EOF())
                    tarea = rs.Text(QStringLiteral("Nombre"));
                else if (db.gUsuario.compare(db.gDBName, Qt::CaseInsensitive) == 0
                         || db.gUsuario == QLatin1String("SUPERVISOR TOLVANE MC"))
                    tarea = ModGlobal::NombrePrograma();
                db.CierraRecordset(rs);
            }
        } catch (const std::exception&) {
            // No task.
        }
    }

    auto agrega = [](const QString& campo, QString valor, bool inicia) {
        AgregaCampoValor(campo, valor, kTexto, inicia);
    };
    agrega(QStringLiteral("Maquina"), platform::lib::FuncionesSistema::NombreEquipo().trimmed().toUpper(), true);
    agrega(QStringLiteral("Usuario"), c.gUsuarioLogeado.trimmed().toUpper(), false);
    agrega(QStringLiteral("Formulario"), programa.trimmed().toUpper(), false);
    agrega(QStringLiteral("Tarea"), tarea.trimmed().toUpper(), false);
    agrega(QStringLiteral("Ingreso"), FechaHoraSuite(QDateTime::currentDateTime()), false);
    agrega(QStringLiteral("NombreUsuario"), c.gUsuarioLogeado, false);

    QStringList sentencias{QString()};
    QString where;
    ArmaSentenciaGrabacion(gCamposValores(), sentencias, QStringLiteral("Control_Acceso"), false, where, false);
    bool hayError = false;
    long numero = 0;
    QString texto, descripcion;
    GActualizarDatoScript(sentencias, hayError, numero, false, false, texto, descripcion, true);
    if (hayError)
        return 0;

    // The Id of the row just inserted, as this connection saw it: never the
    // last row of the table, which may be another program's.
    long id = 0;
    adodb::Recordset rs;
    try {
        db.AbrirRecordset(QStringLiteral("SELECT @@IDENTITY AS Id"), rs, &db.gCnn);
        if (rs.State() == adodb::adStateOpen) {
            if (!rs.EOF() && !rs.Value(0L).isNull())
                id = static_cast<long>(rs.Value(0L).toLongLong());
            db.CierraRecordset(rs);
        }
    } catch (const std::exception&) {
        // No Id: the row stays without an exit time.
    }
    return id;
}

void RegistraEgresoControlAcceso() { EgresoControlAcceso(ctx().gIdAcceso); }

void EgresoControlAcceso(long IdAcceso)
{
    if (IdAcceso <= 0)
        return;
    if (IdAcceso != ctx().gIdAcceso)
        FilasVentanas().removeAll(IdAcceso);
    DB_Dll& db = gDB();
    const QString sql = QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = ")
        + db.SQLValue(FechaHoraSuite(QDateTime::currentDateTime()), kTexto) + QStringLiteral(" WHERE EGRESO IS NULL AND ")
        + QStringLiteral(" ID = ") + QString::number(IdAcceso);
    adodb::Errors& errores = db.gCnn.errors();
    errores.Clear();
    try {
        db.EjecutaConsultaSQL(sql);
    } catch (const ErrorDB& e) {
        platform::ui::MsgBox(e.status.Description, platform::ui::vbOKOnly);
        return;
    }
    if (errores.Count() > 0) {
        platform::ui::MsgBox(errores.Item(0).Description, platform::ui::vbOKOnly);
        errores.Clear();
    }
}

QString AdaptaConsultaOracle(const QString& Texto)
{
    if (!gDB().gConnString.contains(QStringLiteral("oracle"), Qt::CaseInsensitive))
        return Texto;
    const int palabras = platform::lib::FuncionesGenerales::CantidadPalabras(Texto);
    if (palabras <= 1)
        return Texto.toUpper() == QLatin1String("LEN") ? QStringLiteral("LENGTH") : Texto;
    if (!Texto.contains(QStringLiteral("top "), Qt::CaseInsensitive))
        return Texto;
    const qsizetype top = Texto.indexOf(QStringLiteral("top"), 0, Qt::CaseInsensitive);
    const QString cabeza = Texto.left(top);
    const QString resto = Texto.mid(top + 3);
    const qsizetype asterisco = resto.indexOf(QLatin1Char('*'));
    const QString cuenta = asterisco >= 0 ? resto.left(asterisco) : resto;
    const QString cola = asterisco >= 0 ? resto.mid(asterisco + 1) : QString();
    return cabeza + QStringLiteral(" * ") + cola + QStringLiteral(" WHERE ROWNUM <= ") + cuenta;
}

// ---------------------------------------------------------------------------

void FinalizaSistema()
{
    const QList<long> ventanas = FilasVentanas();
    for (const long id : ventanas)
        EgresoControlAcceso(id);
    RegistraEgresoControlAcceso();
    LiberaDB();
}

}  // namespace ModGlobal
