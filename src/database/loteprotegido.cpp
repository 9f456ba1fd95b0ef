#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "database/loteprotegido.h"

#include "database/db_dll.h"
#include "database/hechosreportados.h"
#include "database/textosql.h"

#include "platform/sql/capacidades.h"
#include "platform/sql/reconexion.h"
#include "platform/ui/operador.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

namespace database {

namespace {

// The protected saves open on each database object (the window's thread).
QHash<const DB_Dll*, int>& Abiertos()
{
    static QHash<const DB_Dll*, int> abiertos;
    return abiertos;
}

}  // namespace

GrabacionIncierta::GrabacionIncierta(const QString& que)
    : std::runtime_error(MensajeTrasPerdida(Confirmacion::Incierta, que).toStdString())
{
}

LoteProtegido::LoteProtegido(DB_Dll& db) : db_(db)
{
    ReconectaSiSePerdio(db_);
    ++Abiertos()[&db_];
}

LoteProtegido::~LoteProtegido()
{
    if (--Abiertos()[&db_] <= 0)
        Abiertos().remove(&db_);
}

bool EnLoteProtegido(const DB_Dll& db)
{
    return Abiertos().value(&db) > 0;
}

bool ConexionPerdidaEnError(const DB_Dll& db)
{
    const auto& errores = db.gCnn.errors();
    if (errores.Count() == 0)
        return false;
    const long nativo = errores.Item(0).NativeError;
    return nativo == adodb::nativeLostConnection || nativo == adodb::nativeLostTransaction;
}

void VerificaConexion(const DB_Dll& db)
{
    if (EnLoteProtegido(db) && ConexionPerdidaEnError(db))
        throw ConexionPerdida();
}

namespace {

// The last open failed because no server answered (stopped, starting up or
// shutting down, or out of reach). An ODBC driver tells every failed open
// as state 08001 under its own number: a refused login or database is not
// a server away.
bool ServidorAusente(const DB_Dll& db)
{
    const auto& errores = db.gCnn.errors();
    if (errores.Count() == 0)
        return false;
    const adodb::Error& e = errores.Item(0);
    if (e.NativeError == adodb::nativeServerNotFound)
        return true;
    return e.SQLState == QLatin1String("08001") && e.NativeError != adodb::nativeLoginFailed
        && e.NativeError != adodb::nativeCannotOpenDatabase;
}

}  // namespace

namespace {

// How long each attempt after the first waits for the server to take the
// connection (the least the client library allows).
constexpr long kSegundosPorReintento = 2;

}  // namespace

bool ReconectaEsperandoAlServidor(DB_Dll& db, int esperaMs)
{
    // Each attempt waits for the server's answer only as long as a server
    // that runs takes to give it: one that does not answer (a silent
    // network) is tried again, under the wait sign, rather than waited on
    // for the connection's whole time-out.
    const long espera = db.gCnn.ConnectionTimeout;
    struct Restituye {
        adodb::Connection& cn;
        long espera;
        ~Restituye() { cn.ConnectionTimeout = espera; }
    } restituye{db.gCnn, espera};
    if (espera <= 0 || espera > adodb::kSegundosRespuestaServidor)
        db.gCnn.ConnectionTimeout = adodb::kSegundosRespuestaServidor;
    db.ReintentaConectar();
    if (db.gOpenFlag)
        return true;
    if (!ServidorAusente(db) || esperaMs <= 0)
        return false;
    auto cartel = platform::ui::operador().MuestraCartel(
        QStringLiteral("El servidor de la base de datos no responde: esperando que vuelva..."), true);
    // While this sign shows, each attempt waits less than a wait's own sign
    // takes to come (kMsCartelEspera), so that what the operator clicks on
    // it (its cancel) is taken between attempts, not dropped by that sign.
    db.gCnn.ConnectionTimeout = std::min(db.gCnn.ConnectionTimeout, kSegundosPorReintento);
    QElapsedTimer reloj;
    reloj.start();
    while (!cartel->Cancelado() && reloj.elapsed() < esperaMs) {
        QThread::msleep(250);
        db.ReintentaConectar();
        if (db.gOpenFlag)
            return true;
        if (!ServidorAusente(db))
            return false;
    }
    return false;
}

const char* const kCartelEspera = "Esperando la respuesta del servidor de la base de datos...";
const char* const kCartelTeclasDescartadas =
    "Lo que se escribió mientras tanto no se tomó: escríbalo de nuevo cuando este aviso se cierre.";

namespace {

bool EnHiloDeLaVentana()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

// What the operator types or clicks while the sign shows: taken, and
// dropped (counted by its keys and clicks).
class EntradaDescartada final : public QObject {
public:
    int descartadas = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // Taken here, so that no shortcut of the window runs.
            e->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::InputMethod:
            ++descartadas;
            return true;
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonRelease:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }
};

struct CartelDeLaEspera::Estado {
    std::function<void()> alTic;
    std::unique_ptr<platform::ui::Cartel> cartel;  // the window's thread only
    std::unique_ptr<EntradaDescartada> entrada;
    bool avisado = false;  // the sign says that keys were dropped
};

CartelDeLaEspera::CartelDeLaEspera(std::function<void()> alTic) : e_(std::make_unique<Estado>())
{
    e_->alTic = std::move(alTic);
}

CartelDeLaEspera::~CartelDeLaEspera()
{
    Termina();
}

void CartelDeLaEspera::Tic(std::chrono::milliseconds esperado)
{
    if (!EnHiloDeLaVentana())
        return;
    if (e_->alTic)
        e_->alTic();
    // A short wait leaves the screen as it stands: what was posted to it (a
    // refresh that reads the database, say) runs after the statement, as it
    // would have without the wait.
    if (esperado < std::chrono::milliseconds(kMsCartelEspera))
        return;
    if (!e_->cartel) {
        e_->entrada = std::make_unique<EntradaDescartada>();
        QCoreApplication::instance()->installEventFilter(e_->entrada.get());
        e_->cartel = platform::ui::operador().MuestraCartel(QString::fromUtf8(kCartelEspera), false);
    }
    // The screen painted, what the operator typed taken (and dropped), no
    // timer (the heartbeat) or socket run.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    if (e_->entrada->descartadas > 0 && !e_->avisado) {
        e_->avisado = true;
        e_->cartel->Texto(QString::fromUtf8(kCartelEspera) + QStringLiteral("\r\n")
                          + QString::fromUtf8(kCartelTeclasDescartadas));
    }
}

void CartelDeLaEspera::Termina()
{
    if (!EnHiloDeLaVentana())
        return;
    e_->cartel.reset();
    if (e_->entrada && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(e_->entrada.get());
    e_->entrada.reset();
    e_->avisado = false;
}

void MuestraSusEsperas(adodb::Connection& cn, std::function<void(bool)> aviso, std::function<void()> alTic)
{
    const auto cartel = std::make_shared<CartelDeLaEspera>(std::move(alTic));
    adodb::OnLockWait(cn, [cartel, aviso = std::move(aviso)](bool esperando) {
        if (aviso)
            aviso(esperando);
        if (!esperando)
            cartel->Termina();
    });
    adodb::OnWaitTick(cn, [cartel](std::chrono::milliseconds esperado) { cartel->Tic(esperado); });
}

namespace {

const QString kTablaMarcas = QStringLiteral("AUX_MARCAS_GRABACION");
// How long a lost session the server is ending may take to go.
constexpr std::chrono::milliseconds kEsperaFinDeSesion{5000};

}  // namespace

MarcaDeGrabacion::MarcaDeGrabacion(const QString& que, DetalleDeHecho detalle)
    : que_(que), detalle_(std::move(detalle))
{
    quint32 azar[4];
    QRandomGenerator::system()->fillRange(azar);
    for (const quint32 parte : azar)
        token_ += QStringLiteral("%1").arg(parte, 8, 16, QLatin1Char('0'));
}

QString MarcaDeGrabacion::Sentencia() const
{
    if (Vacia())
        return QString();
    return QStringLiteral("INSERT INTO ") + kTablaMarcas + QStringLiteral(" (MARCA, GRABACION, FECHA) VALUES (")
        + Literal(token_) + QStringLiteral(", N") + Literal(que_.left(60)) + QStringLiteral(", GETUTCDATE())");
}

std::optional<bool> MarcaDeGrabacion::Leida(DB_Dll& db) const
{
    if (Vacia())
        return std::nullopt;
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT COUNT(*) FROM ") + kTablaMarcas + QStringLiteral(" WHERE MARCA = ")
                     + Literal(token_),
                 &db.gCnn)
             .ok()
        || db.gCnn.errors().Count() > 0 || rs.EOF())
        return std::nullopt;
    bool ok = false;
    const long long n = rs.Value(0L).toLongLong(&ok);
    return ok ? std::optional<bool>(n > 0) : std::nullopt;
}

namespace {

// The transaction that died with the lost session is over for the save
// too (the session took it): ended whether or not the connection was
// opened again, so that no later statement fails on it.
void TerminaTransaccionPerdida(adodb::Connection& cn)
{
    if (cn.TransactionLevel() > 0)
        cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    cn.errors().Clear();
}

}  // namespace

Confirmacion ConfirmaGrabacion(DB_Dll& db, const MarcaDeGrabacion& marca, const QString& commit,
                               const std::function<bool()>& trasGrabada)
{
    adodb::Connection& cn = db.gCnn;
    cn.errors().Clear();
    Confirmacion c = Confirmacion::Grabada;
    if (!cn.Execute(commit).ok() || cn.errors().Count() != 0) {
        if (!ConexionPerdidaEnError(db))
            return Confirmacion::Rechazada;
        c = ComprobacionTrasPerdida(db, marca, trasGrabada);
    }
    if (c == Confirmacion::Grabada)
        AnotaHecho(db, marca);
    return c;
}

Confirmacion ComprobacionTrasPerdida(DB_Dll& db, const MarcaDeGrabacion& marca, const std::function<bool()>& trasGrabada)
{
    adodb::Connection& cn = db.gCnn;
    // The session the save was lost with: while the server may still be
    // finishing its COMMIT, a mark not found yet is no answer.
    const QString perdida = adodb::SesionPerdida(cn);
    // The save's mark tells, read on a fresh session: a server that is
    // restarting is waited for, and a read cut by a second loss is made
    // once more on the next session.
    for (int intento = 0; intento < 2; ++intento) {
        cn.errors().Clear();
        if (!ReconectaEsperandoAlServidor(db))
            break;
        TerminaTransaccionPerdida(cn);
        // Asked before the mark is read: a mark missing means "not stored"
        // only once the lost session is gone on the server.
        const adodb::FinDeSesion fin = adodb::SesionTerminada(cn, perdida, kEsperaFinDeSesion);
        cn.errors().Clear();
        std::optional<bool> leida = marca.Leida(db);
        if (leida && *leida && trasGrabada && !trasGrabada())
            leida.reset();
        const bool otraPerdida = ConexionPerdidaEnError(db);
        cn.errors().Clear();
        if (leida && *leida)
            return Confirmacion::Grabada;
        if (leida)
            return fin == adodb::FinDeSesion::Terminada ? Confirmacion::NoGrabada : Confirmacion::Incierta;
        if (!otraPerdida)
            break;
    }
    // Untold (no fresh session, or no read on it): the transaction ends all
    // the same, and the next statement opens the connection again.
    TerminaTransaccionPerdida(cn);
    return Confirmacion::Incierta;
}

QDateTime HoraUtcDelServidor(adodb::Connection& cn)
{
    cn.errors().Clear();
    QDateTime ahora;
    adodb::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT GETUTCDATE()"), &cn).ok() && cn.errors().Count() == 0 && !rs.EOF()) {
        const QVariant v = rs.Value(0L);
        ahora = v.toDateTime();
        if (!ahora.isValid())
            ahora = QDateTime::fromString(v.toString().left(19), Qt::ISODate);
    }
    cn.errors().Clear();
    return ahora;
}

bool LimpiaMarcasDeGrabacion(DB_Dll& db)
{
    adodb::Connection& cn = db.gCnn;
    // The server's clock in universal time, as the marks were written:
    // neither a station's clock nor its zone moves a mark's age.
    const QDateTime ahora = HoraUtcDelServidor(cn);
    const bool ok = ahora.isValid()
        && cn.Execute(QStringLiteral("DELETE FROM ") + kTablaMarcas + QStringLiteral(" WHERE FECHA < ")
                      + adodb::IsoDateLiteral(ahora.addDays(-1)))
               .ok()
        && cn.errors().Count() == 0;
    cn.errors().Clear();
    return ok;
}

QString MensajeTrasPerdida(Confirmacion c, const QString& que)
{
    if (c == Confirmacion::Incierta)
        return QStringLiteral("Se perdió la conexión con el servidor de la base de datos al grabar y no se pudo "
                              "comprobar si se grabó ")
            + que + QStringLiteral(": consúltelo antes de volver a cargarlo.");
    return QString::fromUtf8(ConexionPerdida().what())
        + QStringLiteral("\r\nVuelva a intentarlo cuando la conexión se restablezca.");
}

}  // namespace database
