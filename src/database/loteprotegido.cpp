#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "database/loteprotegido.h"

#include "database/db_dll.h"

#include "platform/ui/operador.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>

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

bool ReconectaEsperandoAlServidor(DB_Dll& db, int esperaMs)
{
    db.ReintentaConectar();
    if (db.gOpenFlag)
        return true;
    if (!ServidorAusente(db) || esperaMs <= 0)
        return false;
    auto cartel = platform::ui::operador().MuestraCartel(
        QStringLiteral("El servidor de la base de datos no responde: esperando que vuelva..."), true);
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

Confirmacion ConfirmaGrabacion(DB_Dll& db, const std::function<std::optional<bool>()>& grabada, const QString& commit)
{
    adodb::Connection& cn = db.gCnn;
    cn.errors().Clear();
    if (cn.Execute(commit).ok() && cn.errors().Count() == 0)
        return Confirmacion::Grabada;
    if (!ConexionPerdidaEnError(db))
        return Confirmacion::Rechazada;
    return ComprobacionTrasPerdida(db, grabada);
}

Confirmacion ComprobacionTrasPerdida(DB_Dll& db, const std::function<std::optional<bool>()>& grabada)
{
    adodb::Connection& cn = db.gCnn;
    // The save's own rows tell, read on a fresh session: a server that is
    // restarting is waited for, and a read cut by a second loss is made
    // once more on the next session.
    for (int intento = 0; intento < 2; ++intento) {
        cn.errors().Clear();
        if (!ReconectaEsperandoAlServidor(db))
            break;
        // A transaction that died with the session ends on the fresh one.
        if (cn.TransactionLevel() > 0)
            cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        cn.errors().Clear();
        const std::optional<bool> leida = grabada ? grabada() : std::nullopt;
        const bool perdida = ConexionPerdidaEnError(db);
        cn.errors().Clear();
        if (leida)
            return *leida ? Confirmacion::Grabada : Confirmacion::NoGrabada;
        if (!perdida)
            break;
    }
    cn.errors().Clear();
    return Confirmacion::Incierta;
}

std::optional<long long> CuentaTrasPerdida(DB_Dll& db, const QString& consulta)
{
    adodb::Recordset rs;
    if (!rs.Open(consulta, &db.gCnn).ok() || db.gCnn.errors().Count() > 0 || rs.EOF())
        return std::nullopt;
    bool ok = false;
    const long long n = rs.Value(0L).toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

std::optional<bool> HayFilasTrasPerdida(DB_Dll& db, const QString& consulta, long long esperadas)
{
    const std::optional<long long> n = CuentaTrasPerdida(db, consulta);
    if (!n)
        return std::nullopt;
    return esperadas < 0 ? *n > 0 : *n == esperadas;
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
