#include "database/db_dll.h"
#include "database/loteprotegido.h"

#include "database/carpetas.h"
#include "database/largocolumna.h"
#include "database/basesregistradas.h"
#include "database/textosql.h"
#include "platform/sql/errors.h"
#include "platform/sql/reconexion.h"
#include "platform/sql/servername.h"
#include "platform/sql/truncamiento.h"
#include "platform/lib/estacion.h"
#include "platform/lib/finprograma.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <memory>

using namespace database;
namespace ui = platform::ui;

namespace {

constexpr long kYaAbierta = 3705;  // the connection is already open
const QString kCrLf = QStringLiteral("\r\n");

adodb::Status Estado(long numero, const QString& descripcion)
{
    adodb::Status s;
    s.Number = numero;
    s.Description = descripcion;
    s.Source = QStringLiteral("ADODB.Connection");
    return s;
}

// A lost connection opened again: reconnects (waiting out a server that is
// restarting), and while that fails asks the operator whether to keep
// trying or to end the program. False when the connection stays lost (the
// operator chose to end).
bool ReconectaTrasPerdida(DB_Dll& db)
{
    for (;;) {
        if (database::ReconectaEsperandoAlServidor(db))
            return true;
        const QString msg = kCrLf + kCrLf + kCrLf + QStringLiteral("Se perdio la conexion con la base de datos ")
            + gDB().gDBName + kCrLf + QStringLiteral(" Servidor ") + gDB().gServidor + kCrLf + kCrLf
            + QStringLiteral("Elija SI para reintentar conectarse") + kCrLf
            + QStringLiteral("Elija NO para cerrar la aplicacion") + kCrLf + kCrLf + kCrLf;
        if (ui::MsgBox(msg, ui::vbYesNo + ui::vbCritical, QStringLiteral("AVISO AL OPERADOR")) != ui::vbYes) {
            if (db.FinPrograma)
                db.FinPrograma();
            return false;
        }
    }
}

// The busy cursor of the main connection's lock waits, shown and taken
// down on the GUI thread alone. A server's wait is told from its deadline's
// watcher, and that notice is handed to the GUI thread, which shows the
// cursor only if the wait still runs when it gets there: at the wait's
// next tick (Aplica, see MuestraSusEsperas), or after it. A wait told on
// the GUI thread itself (a file's, whose wait runs on the waiting thread)
// shows it at once.
class CursorDeLaEspera : public std::enable_shared_from_this<CursorDeLaEspera> {
public:
    void Pide(bool esperando)
    {
        pedido_ = esperando;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;  // no GUI to show it on
        if (QThread::currentThread() == app->thread())
            Aplica();
        else
            QMetaObject::invokeMethod(app, [yo = shared_from_this()] { yo->Aplica(); }, Qt::QueuedConnection);
    }

    // On the GUI thread: the cursor as the wait now stands.
    void Aplica()
    {
        const bool quiere = pedido_;
        if (quiere == mostrado_)
            return;
        mostrado_ = quiere;
        ui::operador().CursorOcupado(quiere);
    }

private:
    std::atomic<bool> pedido_{false};
    bool mostrado_ = false;
};

// A statement refused unsent because a statement of this thread's own still
// waits on the connection (code that wait let run meanwhile): no box for it,
// the operator is waiting for the other one; its caller gets the failure.
bool RechazadaPorEspera(const adodb::Status& st)
{
    return st.Number == adodb::errors::SessionBusy().Number;
}

std::unique_ptr<DB_Dll>& Principal()
{
    static std::unique_ptr<DB_Dll> p;
    // Released with the run's other resources, before the application object.
    static const bool registrado = (platform::lib::AlTerminar(LiberaDB), true);
    Q_UNUSED(registrado);
    return p;
}

// The key text of a lookup for a numeric type: the leading number written back.
QString TextoClaveNumerica(const QString& valor)
{
    return TextoNumero(Val(valor)).trimmed();
}

long Codigo(const QVariant& tipo)
{
    bool ok = false;
    const long n = tipo.toString().trimmed().toLong(&ok);
    return ok ? n : -1;
}

QString TextoCampo(const adodb::Recordset& rs, const QString& campo)
{
    const QVariant v = rs.Value(campo);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return TextoNumero(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

// What the operator checks after a failed open. SQL Server's provider says
// little, so its hints list the usual suspects; the other engines tell the
// cause in the error's number, which is said in plain words.
QString CausaConexion(const adodb::Error& e, const adodb::ServerName& destino, const QString& servidor,
                      const QString& base, const QString& usuario)
{
    if (destino.IsFile()) {
        if (e.NativeError == adodb::nativeNotADatabase)
            return QStringLiteral("El archivo ") + base + QStringLiteral(" no es una base de datos.");
        if (e.NativeError == adodb::nativeDatabaseNotFound)
            return QStringLiteral("No existe el archivo de base de datos ") + base + u'.';
        return QStringLiteral("No se puede abrir el archivo de base de datos ") + base + u'.';
    }
    if (destino.TellsOpenCause()) {
        if (e.NativeError == adodb::nativeServerNotFound)
            return QStringLiteral("El servidor ") + servidor
                + QStringLiteral(" no responde: verifique que este en marcha y que su nombre y puerto sean correctos.");
        if (e.NativeError == adodb::nativeLoginFailed)
            return QStringLiteral("El servidor ") + servidor + QStringLiteral(" rechazo el ingreso del usuario ") + usuario
                + QStringLiteral(": verifique el usuario y la contraseña.");
        return QStringLiteral("No existe la base de datos ") + base + QStringLiteral(" en el servidor ") + servidor + u'.';
    }
    return QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + kCrLf
        + QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                         "instancia, por ejemplo : ")
        + servidor + QStringLiteral("\\QUORBEL") + kCrLf + QStringLiteral("3. Verifique si el inicio de sesion para el usuario ")
        + usuario + QStringLiteral(" existe");
}

}  // namespace

ErrorDB::ErrorDB(const adodb::Status& s)
    : std::runtime_error(s.Description.toStdString()), status(s)
{
}

ErrorDB::ErrorDB(long number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString())
{
    status.Number = number;
    status.Description = description;
    status.Source = source;
}

namespace database {

bool ReconectaSiSePerdio(DB_Dll& db)
{
    if (!adodb::ConnectionLost(db.gCnn) || EnLoteProtegido(db))
        return true;
    return ReconectaTrasPerdida(db);
}

}  // namespace database

DB_Dll& gDB()
{
    auto& p = Principal();
    if (!p)
        p = std::make_unique<DB_Dll>();
    return *p;
}

void LiberaDB()
{
    Principal().reset();
}

DB_Dll::DB_Dll()
{
    DialogoAcceso = [](DatosAcceso& datos) { CorreFrmAcceso(datos); };
    FinPrograma = [] { platform::lib::TerminaPrograma(0); };
    // A text too long for its column is told by its field and width, on
    // every connection and whatever way the statement reaches it.
    adodb::DescribeTruncamientos(&database::TruncamientoEnPalabrasDelOperador);
    // A connection lost at one statement is opened again before the next
    // one, whichever way that statement reaches it. Inside a protected save
    // it is not: the save ends, says so once and reconnects itself.
    adodb::OnLostConnection(gCnn, [this] {
        if (database::EnLoteProtegido(*this))
            return false;
        return ReconectaTrasPerdida(*this);
    });
    // While a statement of the program's own connection waits for a lock
    // another station holds, the busy cursor shows, set on the GUI thread
    // only (see CursorDeLaEspera); other connections (a second station's, on
    // a thread of its own) show nothing.
    // A statement of any of them that waits on the GUI thread shows the
    // wait sign past a few seconds (see MuestraSusEsperas).
    const auto cursor = std::make_shared<CursorDeLaEspera>();
    database::MuestraSusEsperas(
        gCnn,
        [this, cursor](bool esperando) {
            if (Principal().get() == this)
                cursor->Pide(esperando);
        },
        [cursor] { cursor->Aplica(); });
}

DB_Dll::~DB_Dll() = default;

// ---------------------------------------------------------------------------
// Connection

void DB_Dll::ArmaConnString()
{
    if (gServidor.contains(u'#')) {
        gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + gDBName
            + QStringLiteral(";User Id=") + gUsuario + QStringLiteral(";Password=") + gUserPassWord + u';';
    } else {
        gConnString = QStringLiteral("PROVIDER=") + pSQLOLEDB() + u';' + QStringLiteral("Server=") + gServidor + u';'
            + QStringLiteral("Database =") + gDBName + u';' + QStringLiteral("UId=") + gUsuario + u';'
            + QStringLiteral("Pwd=") + gUserPassWord + u';' + gExtended;
    }
}

bool DB_Dll::CorreDialogo()
{
    DatosAcceso d;
    d.DbName = gDBName;
    d.Servidor = gServidor;
    d.UserId = gUsuario;
    d.UserPassword = gUserPassWord;
    d.Plataforma = 0;
    d.Aceptar = false;
    if (DialogoAcceso)
        DialogoAcceso(d);
    if (!d.Aceptar) {
        gOpenFlag = false;
        return false;
    }
    gOpenFlag = true;
    gDBName = d.DbName;
    gServidor = d.Servidor;
    gUsuario = d.UserId;
    gUserPassWord = d.UserPassword;
    if (d.Plataforma == 1) {
        gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
        if (!gServidor.contains(u'#'))
            gServidor.prepend(u'#');
    } else {
        gProveedor = QStringLiteral("SQLOLEDB");
        // The engine chosen in the dialog becomes the server name that selects it.
        gServidor = adodb::ServerNameForPlatform(d.Plataforma, gServidor);
    }
    return true;
}

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError)
{
    gOpenFlag = true;
    bool reintento3705 = false;
    if (gProveedor.isEmpty())
        gProveedor = QStringLiteral("SQLOLEDB");
    if (ConnString.trimmed().isEmpty())
        ArmaConnString();
    else
        gConnString = ConnString;
    if (PideParametrosSQL) {
        if (!CorreDialogo())
            return;
        ArmaConnString();
    }
    gCnn.CursorLocation = lCursor;

    for (;;) {
        const adodb::Status st = gCnn.Open(gConnString, QString(), QString());
        if (st.ok())
            break;
        if (st.Number == kYaAbierta && !reintento3705) {
            reintento3705 = true;
            gCnn.Close();
            continue;
        }
        if (!MuestraError) {
            gOpenFlag = false;
            return;
        }
        if (gCnn.errors().Count() > 0) {
            const adodb::Error& e = gCnn.errors().Item(0);
            const QString cr = QStringLiteral("\r");
            const QString msg = QStringLiteral(" Estado de Sql: ") + e.SQLState + cr + QStringLiteral("Numero de Error: ")
                + QString::number(static_cast<qint32>(e.Number)) + cr + QStringLiteral("Descripcion: ") + e.Description
                + cr + QStringLiteral("Codigo Nativo: ") + QString::number(e.NativeError) + cr + kCrLf
                + QStringLiteral("Nombre de Proceso: ") + NombreProceso() + cr + kCrLf + kCrLf
                + CausaConexion(e, adodb::ServerOf(gCnn), gDB().gServidor, gDBName, gDB().gUsuario) + kCrLf + kCrLf + kCrLf
                + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
            const int r = ui::MsgBox(msg, ui::vbYesNo + ui::vbCritical, QStringLiteral(" Error de Conexion a Base de Datos"));
            if (r == ui::vbYes) {
                gCnn.errors().Clear();
                if (!CorreDialogo())
                    return;
                ArmaConnString();
                continue;
            }
            gOpenFlag = false;
            return;
        }
        // No provider error to show: the raised error's description alone.
        ui::MsgBox(st.Description, ui::vbOKOnly, TituloPrograma());
        gOpenFlag = false;
        return;
    }

    if (!ValidaAdmin) {
        gEsAdmin = true;
        return;
    }
    if (!gDBName.trimmed().isEmpty()) {
        gCnn.DefaultDatabase = gDBName;
        if (gDB().ExisteTablaDB(QStringLiteral("TA_USUARIOS"))) {
            if (!MuestraError) {
                gEsAdmin = true;
            } else {
                const QString v = DatosTabla(QStringLiteral("ta_usuarios"), gUsuario, QStringLiteral("Administrador"),
                                             QStringLiteral("nombre"), 8, QString(), true, false);
                // A flag column may read as a truth value on some engines.
                gEsAdmin = Val(v) == 1.0 || v.trimmed().compare(QStringLiteral("Verdadero"), Qt::CaseInsensitive) == 0;
            }
        }
    }
}

void DB_Dll::ReintentaConectar()
{
    gOpenFlag = false;
    if (!timeOutReducido_) {
        timeOutPrevio_ = gCnn.CommandTimeout;
        timeOutReducido_ = true;
    }
    gCnn.CommandTimeout = 5;

    // Reply of the error routine for a failed step: true goes on.
    auto trata = [&](const adodb::Status& st, bool& repetir) -> bool {
        repetir = false;
        if (st.Number == adodb::adErrUnspecified)
            return false;
        const int r = TratamientoErrores(st, 18, QStringLiteral("AbrirRecordset"));
        if (r == ui::vbRetry) {
            repetir = true;
            return true;
        }
        return r == ui::vbIgnore;
    };

    for (;;) {
        const adodb::Status st = gCnn.Close();
        if (st.ok() || st.Number == adodb::adErrObjectClosed)
            break;
        bool repetir = false;
        if (!trata(st, repetir))
            return;
        if (!repetir)
            break;
    }
    for (;;) {
        const adodb::Status st =
            gCnn.Open(gCnn.ConnectionString, gDB().gUsuario, gDB().gUserPassWord);
        if (st.ok())
            break;
        bool repetir = false;
        if (!trata(st, repetir))
            return;
        if (!repetir)
            break;
    }
    gOpenFlag = true;
    // The short time-out serves the reconnection; later statements get the
    // time-out that was in force before.
    gCnn.CommandTimeout = timeOutPrevio_;
    timeOutReducido_ = false;
}

void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD)
{
    if (ConnString.isEmpty()) {
        gConnString = QStringLiteral("PROVIDER=") + gProveedor + u';' + QStringLiteral("Data Source =") + gDBName + u';'
            + CadenaID + u'=' + gUsuario + u';' + CadenaPWD + u'=' + gUserPassWord + u';' + gExtended;
    } else {
        gConnString = ConnString;
    }
    const QString msg = QStringLiteral("Las bases de datos de Microsoft Access no estan disponibles en esta plataforma: ")
        + gDBName;
    ui::MsgBox(QStringLiteral("3706  ") + msg, ui::vbOKOnly + ui::vbCritical, TituloPrograma());
}

// ---------------------------------------------------------------------------
// Recordsets and statements

void DB_Dll::CierraRecordset(adodb::Recordset& LrcsTemp)
{
    for (;;) {
        if (LrcsTemp.State() == adodb::adStateClosed)
            return;
        const adodb::Status st = LrcsTemp.Close();
        if (st.ok())
            return;
        if (st.Number == adodb::adErrIllegalOperation) {
            LrcsTemp.CancelUpdate();
            if (LrcsTemp.State() != adodb::adStateClosed)
                LrcsTemp.Close();
            return;
        }
        const int r = TratamientoErrores(st, 18, QStringLiteral("CierraRecordset"));
        if (r != ui::vbRetry)
            return;
    }
}

void DB_Dll::QConsulta(const QVariant&, const QVariant&, const QVariant&, const QVariant&, const QVariant&,
                       const QVariant&)
{
}

void DB_Dll::QGridConsulta(const QVariant&, const QVariant&, const QVariant&, const QVariant&, const QVariant&)
{
}

namespace {

// Whether a connection string names the ORACLE provider: asked of every
// statement a read opens, answered again only when the string changes (the
// kept copy shares its text until then).
bool EsOracle(const QString& conexion)
{
    thread_local QString vista;
    thread_local bool oracle = false;
    if (vista.isNull() || conexion.constData() != vista.constData() || conexion.size() != vista.size()) {
        vista = conexion.isNull() ? QStringLiteral("") : conexion;
        oracle = database::IndiceSinCaso(conexion, u"ORACLE") > 0;
    }
    return oracle;
}

}  // namespace

void DB_Dll::AbrirRecordset(const QString& SentenciaSQL, adodb::Recordset& Lrcs, adodb::Connection* Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle)
{
    QString copia = SentenciaSQL;
    AbrirRecordset(copia, Lrcs, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, adodb::Recordset& Lrcs, adodb::Connection* Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle)
{
    CierraRecordset(Lrcs);
    SentenciaSQL = SS_TSinonimos(SentenciaSQL);
    QString enviar = SentenciaSQL;
    if (ConvOracle && EsOracle(gCnn.ConnectionString)) {
        try {
            enviar = ORACLE_Dicc(SentenciaSQL);
        } catch (const ErrorDB& e) {
            TratamientoErrores(e.status, 18, QStringLiteral("AbrirRecordset"));
            return;
        }
    }
    adodb::Connection* cnn = Conexionactiva ? Conexionactiva : &gCnn;

    for (;;) {
        // A connection lost at an earlier statement comes back first.
        if (cnn == &gCnn && adodb::ConnectionLost(gCnn) && !database::EnLoteProtegido(*this)
            && !ReconectaTrasPerdida(*this))
            return;
        const adodb::Status st = Lrcs.Open(enviar, cnn, CursorType, LockType, Options);
        if (st.ok())
            return;
        const bool perdida = (st.Number == adodb::adErrUnspecified || st.Number == adodb::adErrConnectionClosed)
            && gCnn.errors().Count() > 0;
        if (perdida) {
            if (database::EnLoteProtegido(*this)
                && (st.Number == adodb::adErrConnectionClosed || database::ConexionPerdidaEnError(*this)))
                throw database::ConexionPerdida();
            if (!ReconectaTrasPerdida(*this))
                return;
            continue;
        }
        const int r = TratamientoErrores(st, 18, QStringLiteral("AbrirRecordset"));
        if (r == ui::vbRetry)
            continue;
        return;
    }
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected, adodb::Recordset* Lrcs)
{
    EjecutaInterno(SentenciaSQL, RecordsAffected, Lrcs, true, QStringLiteral("Aviso al operador!!! - 4"));
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL)
{
    long filas = 0;
    EjecutaConsultaSQL(SentenciaSQL, filas, nullptr);
}

void DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL)
{
    QString copia = SentenciaSQL;
    EjecutaConsultaSQL(copia);
}

void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long& RecordsAffected, adodb::Recordset* Lrcs)
{
    EjecutaInterno(SentenciaSQL, RecordsAffected, Lrcs, false, QStringLiteral("Aviso al operador!!!"));
}

void DB_Dll::EjecutaInterno(QString& SentenciaSQL, long& RecordsAffected, adodb::Recordset* Lrcs, bool,
                            const QString& tituloMensaje)
{
    // Only a text that drops and creates (no delete, no explicit prefix) takes
    // the restricted views; every other text only loses the prefix.
    if (Contiene(SentenciaSQL, QStringLiteral("DROP")) && Contiene(SentenciaSQL, QStringLiteral("CREATE"))
        && !Contiene(SentenciaSQL, QStringLiteral("DELETE")) && !Contiene(SentenciaSQL, QStringLiteral("@ADMIN_")))
        SentenciaSQL = SS_TSinonimos(SentenciaSQL);
    else
        SentenciaSQL = QuitaPrefijoAdmin(SentenciaSQL);

    adodb::Status st;
    const QString texto = SentenciaSQL;  // kept for the message test below
    if (Contiene(gCnn.ConnectionString, QStringLiteral("ORACLE"))) {
        st = EjecutaScriptOracle(SentenciaSQL, RecordsAffected);
    } else {
        long filas = 0;
        st = gCnn.Execute(SentenciaSQL, &filas, adodb::adOptionUnspecified, Lrcs);
        RecordsAffected = filas;
    }
    if (st.ok())
        return;
    database::VerificaConexion(*this);
    // A truncation (native 8152) is an error like any other: the row was not
    // written, so the error list stays for the caller to see; the
    // connection has told it by its field already.
    const bool esperado = st.Number == adodb::adErrUnspecified || st.Number == adodb::adErrCommandText
        || st.Number == adodb::adErrNoSuchTable || st.Number == adodb::adErrIntegrity;
    if (!esperado && !Contiene(texto, QStringLiteral("TRANS")) && !RechazadaPorEspera(st))
        ui::MsgBox(st.Description, ui::vbCritical + ui::vbOKOnly, tituloMensaje);
}

// ---------------------------------------------------------------------------
// Error routine and error log

QString DB_Dll::LineaLogErrores(const QDateTime& momento, const QString& rutina, const QString& mensaje, int respuesta)
{
    QString palabra;
    switch (respuesta) {
    case ui::vbRetry: palabra = QStringLiteral("Reintentar"); break;
    case ui::vbIgnore: palabra = QStringLiteral("Ignorar"); break;
    case ui::vbAbort: palabra = QStringLiteral("Abortar"); break;
    case ui::vbCancel: palabra = QStringLiteral("Cancelar"); break;
    case ui::vbYes: palabra = QStringLiteral("Sí"); break;
    case ui::vbNo: palabra = QStringLiteral("No"); break;
    default: break;
    }
    // One line per call: line breaks inside a provider's message become blanks.
    QString texto = mensaje.trimmed();
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    texto.replace(u'\r', u' ');
    texto.replace(u'\n', u' ');
    return momento.toString(QStringLiteral("MM-dd-yyyy")) + u' ' + momento.toString(QStringLiteral("HH:mm:ss"))
        + QStringLiteral(" Rutina: ") + rutina.trimmed() + QStringLiteral(" Mensaje ") + texto
        + QStringLiteral(" Respondió : ") + palabra;
}

void DB_Dll::AgregaLineaLog(const QString& ruta, const QString& linea)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write((linea + kCrLf).toUtf8());
}

QString DB_Dll::RutaLogErrores() const
{
    if (!gLogErr.isEmpty())
        return gLogErr;
    return platform::lib::Estacion::ArchivoDatos(QStringLiteral("JQERR.LOG"));
}

int DB_Dll::TratamientoErrores(const adodb::Status& CodErr, int Botones, const QString& Rutina)
{
    database::VerificaConexion(*this);
    const QString ruta = RutaLogErrores();
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(static_cast<qint32>(CodErr.Number))
        + QStringLiteral(") ") + CodErr.Description.trimmed();
    const QString rutina = Rutina.isEmpty() ? QString() : QStringLiteral(" - ") + Rutina;
    const QString titulo = CodErr.Source + rutina + QStringLiteral(" Aviso al operador!!! - 5 ");
    if (CodErr.Number == 0)
        return 0;
    if (RechazadaPorEspera(CodErr))
        return ui::RespuestaEscape(Botones);
    const int r = ui::MsgBox(mensaje, Botones, titulo);
    AgregaLineaLog(ruta, LineaLogErrores(QDateTime::currentDateTime(), rutina, mensaje, r));
    if (r == ui::vbAbort)
        Anulado = true;
    return r;
}

// ---------------------------------------------------------------------------
// Value lookups and existence tests

int DB_Dll::PreguntaErrorConsulta(const adodb::Status& st)
{
    database::VerificaConexion(*this);
    if (RechazadaPorEspera(st))
        return ui::RespuestaEscape(ui::vbAbortRetryIgnore);
    const int r = ui::MsgBox(st.Description, ui::vbCritical + ui::vbAbortRetryIgnore, QStringLiteral("Aviso al Operador"));
    if (r == ui::vbAbort)
        Anulado = true;
    return r;
}

QString DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                           const QString& Campo, const QVariant& Tipodato, const QString& Condicion, bool UsaTrim,
                           bool IgnoraError)
{
    QString sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla;
    switch (Codigo(Tipodato)) {
    case 8:
        if (UsaTrim)
            sql += QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) =")
                + Literal(ValorBuscado.trimmed()) + u' ';
        else
            sql += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" =") + Literal(ValorBuscado) + u' ';
        break;
    case 7:
        sql += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ")
            + platform::lib::FuncionesGenerales::FechaSQL(ValorBuscado.trimmed()) + u' ';
        break;
    case 3: case 4: case 5:
        sql += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") + TextoClaveNumerica(ValorBuscado);
        break;
    default:
        sql += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") + ValorBuscado;
    }
    if (!Condicion.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + Condicion;

    adodb::Recordset rs;
    AbrirRecordset(sql, rs, &gCnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly, adodb::adOptionUnspecified, true);
    if (!gOpenFlag)
        return QString();
    QString resultado;
    for (;;) {
        if (rs.State() == adodb::adStateOpen) {
            if (!rs.BOF() && !rs.EOF())
                resultado = platform::lib::FuncionesGenerales::ValorTexto(rs.Value(CampoDevuelto));
            break;
        }
        if (IgnoraError)
            return QString();
        const int r = PreguntaErrorConsulta(
            Estado(adodb::adErrObjectClosed, QStringLiteral("No se permite realizar esta operación si el objeto está cerrado.")));
        if (r == ui::vbRetry)
            continue;
        if (r == ui::vbIgnore)
            break;
        return resultado;
    }
    CierraRecordset(rs);
    return resultado;
}

namespace {

enum class Variante { TOP1, TODAS };

// The columns are read only for a caller that takes the recordset; a test
// alone reads none.
QString TextoExiste(Variante v, const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                    const QVariant& Tipodato, const QString& Condicion, bool columnas)
{
    const bool top = v == Variante::TOP1;
    const QString lista = columnas ? QStringLiteral("* FROM ") : QStringLiteral("1 FROM ");
    if (!Condicion.isEmpty()) {
        QString sql = (top ? QStringLiteral("SELECT TOP 1 ") : QStringLiteral("SELECT ")) + lista + Tabla
            + (top ? QStringLiteral(" with(nolock) ") : QStringLiteral(" with(nolock)  "));
        sql += Contiene(Condicion, QStringLiteral(" WHERE ")) ? QStringLiteral(" ") : QStringLiteral(" WHERE ");
        return sql + Condicion;
    }
    const QString cabeza = (top ? QStringLiteral("SELECT TOP 1 ") : QStringLiteral("SELECT ")) + lista + Tabla
        + (top ? QStringLiteral(" with(nolock)  WHERE ") : QStringLiteral(" with(nolock)   WHERE "));
    switch (Codigo(Tipodato)) {
    case 8:
        if (top)
            return QStringLiteral("SELECT TOP 1  ") + lista + Tabla + QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(")
                + Campo + QStringLiteral(")) =") + Literal(ValorBuscado.trimmed());
        return cabeza + Campo + QStringLiteral(" =") + Literal(ValorBuscado);
    case 7:
        return cabeza + Campo + QStringLiteral(" = ") + ValorBuscado.trimmed() + u' ';
    case 3: case 4: case 5:
        return cabeza + Campo + QStringLiteral(" = ") + TextoClaveNumerica(ValorBuscado);
    default:
        return cabeza + Campo + QStringLiteral(" = ") + ValorBuscado;
    }
}

}  // namespace

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           adodb::Recordset* Lrcs, const QVariant& Tipodato, const QString& Condicion, bool SoloLectura)
{
    return AbreExistencia(
        SS_TSinonimos(TextoExiste(Variante::TOP1, Tabla, ValorBuscado, Campo, Tipodato, Condicion, Lrcs != nullptr)),
        Lrcs, SoloLectura);
}

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             adodb::Recordset* Lrcs, const QVariant& Tipodato, const QString& Condicion,
                             bool SoloLectura)
{
    return AbreExistencia(
        TextoExiste(Variante::TODAS, Tabla, ValorBuscado, Campo, Tipodato, Condicion, Lrcs != nullptr), Lrcs,
        SoloLectura);
}

bool DB_Dll::AbreExistencia(QString sql, adodb::Recordset* Lrcs, bool SoloLectura)
{
    try {
        sql = ORACLE_Dicc(sql);
    } catch (const ErrorDB& e) {
        PreguntaErrorConsulta(e.status);
        return false;
    }
    adodb::Recordset propio;
    adodb::Recordset& rs = Lrcs ? *Lrcs : propio;
    // A caller's recordset that is to be updated opens keyset-like and
    // optimistic; every other one forward-only and read-only.
    const bool lectura = SoloLectura || !Lrcs;
    bool resultado = false;
    for (;;) {
        if (rs.State() != adodb::adStateClosed)
            rs.Close();
        const adodb::Status st = rs.Open(sql, &gCnn, lectura ? adodb::adOpenForwardOnly : adodb::adOpenDynamic,
                                         lectura ? adodb::adLockReadOnly : adodb::adLockOptimistic);
        if (st.ok()) {
            resultado = !rs.BOF();
            break;
        }
        const int r = PreguntaErrorConsulta(st);
        if (r == ui::vbRetry)
            continue;
        if (r == ui::vbIgnore)
            break;
        return false;
    }
    if (!Lrcs)
        propio.Close();
    return resultado;
}

namespace {

// Opens a forward-only read-only recordset of its own; a failure reaches the caller.
void AbrePropio(adodb::Recordset& rs, const QString& sql, adodb::Connection& cnn)
{
    const adodb::Status st = rs.Open(sql, &cnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly, adodb::adOptionUnspecified);
    if (!st.ok())
        throw ErrorDB(st);
}

// The leading number of a column of the first row; null when there is no row.
QVariant NumeroPrimeraFila(const QString& sql, adodb::Connection& cnn, const QString& campo)
{
    adodb::Recordset rs;
    AbrePropio(rs, sql, cnn);
    if (rs.BOF() || rs.EOF())
        return QVariant();
    const double v = Val(TextoCampo(rs, campo));
    rs.Close();
    return v;
}

}  // namespace

QVariant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo,
                             const QString& Condicion)
{
    QString condicion = Condicion;
    for (int vuelta = 0;; ++vuelta) {
        QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
        if (!condicion.isNull() && !condicion.isEmpty())
            sql += QStringLiteral(" WHERE ") + condicion.trimmed();
        adodb::Recordset rs;
        AbrePropio(rs, sql, gCnn);
        if (rs.BOF() || rs.EOF())
            return QVariant();
        const QString mayor = TextoCampo(rs, QStringLiteral("MAYOR"));
        if (vuelta == 0 && QueTabla.compare(QStringLiteral("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0
            && mayor.trimmed().startsWith(u'0')) {
            rs.Close();
            condicion = condicion.isEmpty() ? QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'")
                                            : condicion + QStringLiteral(" and substring(ltrim(idarticulo),1,1)<>'0'");
            continue;
        }
        rs.Close();
        if (Codigo(Tipo) == 7)
            return mayor;
        return Val(mayor);
    }
}

QVariant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant&,
                             const QString& Condicion)
{
    QString sql = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla
        + QStringLiteral("  with(nolock) ");
    if (!Condicion.isEmpty())
        sql += QStringLiteral(" WHERE ") + Condicion.trimmed();
    return NumeroPrimeraFila(sql, gCnn, QStringLiteral("MENOR"));
}

QVariant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QVariant&,
                                   const QString& Condicion)
{
    QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    if (!Condicion.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + Condicion;
    return NumeroPrimeraFila(sql, gCnn, QStringLiteral("MAYOR"));
}

// ---------------------------------------------------------------------------
// Schema tests and field addition

bool DB_Dll::BuscaEnEsquema(long esquema, const QStringList& restricciones, const QString& columna,
                            const QString& nombre)
{
    for (;;) {
        adodb::Recordset rs;
        const adodb::Status st = gCnn.OpenSchema(esquema, rs, restricciones);
        if (!st.ok()) {
            const int r = gDB().TratamientoErrores(st, 18, QStringLiteral("VerificaCampos"));
            if (r == ui::vbRetry)
                continue;
            return false;
        }
        const QString buscado = nombre.trimmed();
        for (; !rs.EOF(); rs.MoveNext()) {
            if (rs.Text(columna).trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
}

bool DB_Dll::ExisteTablaDB(const QString& Tabla)
{
    return BuscaEnEsquema(adodb::adSchemaTables, {}, QStringLiteral("TABLE_NAME"), Tabla);
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo)
{
    if (Contiene(gDB().gProveedor, QStringLiteral("ORACLE")))
        return true;
    return BuscaEnEsquema(adodb::adSchemaColumns, {gDBName, QString(), Tabla, QString()},
                          QStringLiteral("COLUMN_NAME"), Campo);
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const QVariant& ValorDefault)
{
    const QString nulos = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
    QString porDefecto;
    if (ValorDefault.isValid())
        porDefecto = QStringLiteral(" CONSTRAINT DF_") + Tabla.trimmed() + u'_' + Campo.trimmed()
            + QStringLiteral(" DEFAULT (") + ValorDefault.toString() + u')';
    QString sql = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo + u' ' + Tipo + nulos
        + porDefecto;
    EjecutaConsultaSQL(sql);
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const QVariant& ValorDefault)
{
    if (!ExisteTablaDB(Tabla))
        return true;
    if (!ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}
