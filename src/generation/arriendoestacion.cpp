// A running station's lease on the server's clock.
#include <cstdio>
#undef EOF
#include "generation/arriendoestacion.h"

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "database/textosql.h"
#include "platform/lib/estacion.h"
#include "platform/sql/adodb.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/reconexion.h"


#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace generation {

namespace {

using Reloj = std::chrono::steady_clock;

const QString kGuardado = QStringLiteral("arriendo-estacion");
// How long a renewal may wait for the server to take its connection, and
// for its statement.
constexpr long kEsperaConexionSegundos = 2;
constexpr long kEsperaSentenciaSegundos = 5;
// How long a renewal has to reach the server: one that gets there later
// (held in a network that went silent, delivered after the station
// stopped) renews nothing. Its time is the server's when it was sent, at
// most: a lease lapses kSegundosArriendo after the last renewal its
// station sent, never later. The server's clock is read just before, and a
// read slower than this leaves that renewal undone.
constexpr std::chrono::milliseconds kPlazoRenovacion{1000};

// The lease's own connection lives on a thread of its own, which runs the
// renewals handed to it one at a time: whatever the server makes a renewal
// wait for (a COMMIT held by a synchronous standby that is away, a server
// that does not answer), the window's thread goes on, and a renewal is
// handed over only when the one before has ended.
struct Arriendo {
    QString estacion;
    QString equipo;  // the computer's name, as the row shows it
    std::thread hilo;
    std::mutex m;
    std::condition_variable cambio;
    // Under m: what was handed to the thread, and what it did.
    adodb::Apertura apertura;   // how the main connection opened, for the lease's
    bool pedida = false;        // a renewal handed, not yet taken up
    bool fin = false;           // the lease ends: its row goes (when `borra`), and the thread stops
    bool borra = false;
    bool terminado = false;     // the thread stopped; `borrada`: its row went
    bool borrada = false;
    quint64 pedidas = 0, hechas = 0;  // renewals handed, and ended
    bool ultimaOk = false;      // how the last one that ended went
    Reloj::time_point intento{}, renovado{};  // on the lease's clock (Ahora), when handed
    bool alguna = false;        // renewed at least once
    // The last try failed at once (the server refused it, or was away):
    // handed again at the next call. One that waited for a server that did
    // not answer waits the renewal's period.
    bool fallida = false;
    bool limpiado = false;      // the day-old rows were removed (the thread's)

    ~Arriendo()
    {
        {
            std::lock_guard<std::mutex> l(m);
            fin = true;
        }
        cambio.notify_all();
        if (hilo.joinable())
            hilo.join();
    }
};

RelojArriendo& RelojFijado()
{
    static RelojArriendo reloj;
    return reloj;
}

// The lease's clock: read on the window's thread only.
Reloj::time_point Ahora()
{
    const RelojArriendo& reloj = RelojFijado();
    return reloj ? reloj() : Reloj::now();
}

QString Tabla()
{
    return QString::fromLatin1(kTablaArriendos);
}

Arriendo* DeLaConexion(DB_Dll& db)
{
    return static_cast<Arriendo*>(adodb::GuardadoConLaConexion(db.gCnn, kGuardado).get());
}

// A time the server gave, in universal time.
QDateTime HoraUtc(const QVariant& v)
{
    QDateTime t = v.toDateTime();
    if (!t.isValid())
        t = QDateTime::fromString(v.toString().left(23), Qt::ISODate);
    return t.isValid() ? QDateTime(t.date(), t.time(), Qt::UTC) : QDateTime();
}

// A time of the server's clock as a literal, to the millisecond.
QString LiteralExacto(const QDateTime& t)
{
    QString r = adodb::IsoDateLiteral(t);
    r.insert(r.size() - 1, QStringLiteral(".%1").arg(t.time().msec(), 3, 10, QLatin1Char('0')));
    return r;
}

// The server's clock now, in universal time, to below the second: the
// renewal's limit is a second, and a clock read in whole seconds would move
// it by up to half of one either way.
QDateTime HoraExactaDelServidor(adodb::Connection& cn)
{
    cn.errors().Clear();
    QDateTime ahora;
    adodb::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT SYSUTCDATETIME()"), &cn).ok() && cn.errors().Count() == 0 && !rs.EOF())
        ahora = HoraUtc(rs.Value(0L));
    cn.errors().Clear();
    return ahora;
}

bool Ejecuta(adodb::Connection& cn, const QString& sql, long* filas = nullptr)
{
    cn.errors().Clear();
    const bool ok = cn.Execute(sql, filas).ok() && cn.errors().Count() == 0;
    cn.errors().Clear();
    return ok;
}

// One renewal, on the lease's thread: the row's time set to the server's,
// or the row written when it is not there (the first renewal, or removed
// meanwhile), only where it reaches the server within kPlazoRenovacion.
bool Escribe(adodb::Connection& cn, const adodb::Apertura& apertura, const QString& estacion, const QString& equipo,
             bool* perdida = nullptr)
{
    if (cn.State() != adodb::adStateOpen || adodb::ConnectionLost(cn)) {
        if (!adodb::AbreCon(cn, apertura, kEsperaConexionSegundos))
            return false;
        cn.CommandTimeout = kEsperaSentenciaSegundos;
    }
    const auto antes = Reloj::now();
    const QDateTime hora = HoraExactaDelServidor(cn);
    const auto enviada = Reloj::now();
    bool ok = hora.isValid() && enviada - antes <= kPlazoRenovacion;
    if (ok) {
        // The server's time when the renewal is sent, at most (its clock was
        // read after `antes`), and the latest it may get there.
        const QDateTime envio =
            HoraUtc(hora).addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(enviada - antes).count());
        const QString tope = LiteralExacto(envio);
        const QString plazo = LiteralExacto(envio.addMSecs(kPlazoRenovacion.count()));
        const QString sello = QStringLiteral("CASE WHEN GETUTCDATE() < ") + tope + QStringLiteral(" THEN GETUTCDATE() ELSE ")
            + tope + QStringLiteral(" END");
        const QString aTiempo = QStringLiteral("SYSUTCDATETIME() < ") + plazo;
        const QString literal = database::Literal(estacion);
        long filas = 0;
        ok = Ejecuta(cn,
                     QStringLiteral("UPDATE ") + Tabla() + QStringLiteral(" SET RENOVADA = ") + sello
                         + QStringLiteral(" WHERE ESTACION = ") + literal + QStringLiteral(" AND ") + aTiempo,
                     &filas);
        if (ok && filas == 0) {
            ok = Ejecuta(cn,
                         QStringLiteral("INSERT INTO ") + Tabla() + QStringLiteral(" (ESTACION, EQUIPO, RENOVADA) SELECT ")
                             + literal + QStringLiteral(", ")
                             + database::Literal(equipo)
                             + QStringLiteral(", ") + sello + QStringLiteral(" WHERE ") + aTiempo
                             + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + Tabla()
                             + QStringLiteral(" WHERE ESTACION = ") + literal + QLatin1Char(')'),
                         &filas)
                && filas == 1;
        }
    }
    if (perdida)
        *perdida = !ok && adodb::ConnectionLost(cn);
    if (!ok && cn.State() == adodb::adStateOpen)
        cn.Close();
    return ok;
}

// A renewal on the lease's thread. A connection the server ended meanwhile
// (its restart) is found so by the renewal's statement, and opened again
// for a second one; a renewal that came too late is not made again until
// the next one is due.
bool Renueva(adodb::Connection& cn, const adodb::Apertura& apertura, const QString& estacion, const QString& equipo,
             bool& limpiado)
{
    const bool abierta = cn.State() == adodb::adStateOpen && !adodb::ConnectionLost(cn);
    bool perdida = false;
    if (!Escribe(cn, apertura, estacion, equipo, &perdida)
        && !(abierta && perdida && Escribe(cn, apertura, estacion, equipo)))
        return false;
    // Rows of copies that stopped without removing theirs.
    if (!limpiado) {
        const QDateTime ahora = database::HoraUtcDelServidor(cn);
        limpiado = ahora.isValid()
            && Ejecuta(cn, QStringLiteral("DELETE FROM ") + Tabla() + QStringLiteral(" WHERE RENOVADA < ")
                               + adodb::IsoDateLiteral(ahora.addDays(-1)));
    }
    return true;
}

// The lease's thread: its connection, the renewals handed to it, and at the
// end the removal of its row.
void Hilo(Arriendo* a)
{
    adodb::Connection cn;
    std::unique_lock<std::mutex> l(a->m);
    for (;;) {
        a->cambio.wait(l, [a] { return a->pedida || a->fin; });
        if (a->pedida) {
            a->pedida = false;
            const adodb::Apertura apertura = a->apertura;
            const QString estacion = a->estacion;
            bool limpiado = a->limpiado;
            l.unlock();
            const auto inicio = Reloj::now();
            const bool ok = Renueva(cn, apertura, estacion, a->equipo, limpiado);
            const bool deInmediato = Reloj::now() - inicio < std::chrono::seconds(1);
            l.lock();
            a->limpiado = limpiado;
            a->ultimaOk = ok;
            a->fallida = !ok && deInmediato;
            if (ok) {
                a->renovado = a->intento;
                a->alguna = true;
            }
            ++a->hechas;
            a->cambio.notify_all();
            continue;
        }
        const bool borra = a->borra;
        const QString estacion = a->estacion;
        l.unlock();
        bool borrada = false;
        if (borra && cn.State() == adodb::adStateOpen && !adodb::ConnectionLost(cn))
            borrada = Ejecuta(cn, QStringLiteral("DELETE FROM ") + Tabla() + QStringLiteral(" WHERE ESTACION = ")
                                      + database::Literal(estacion));
        if (cn.State() == adodb::adStateOpen)
            cn.Close();
        l.lock();
        a->borrada = borrada;
        a->terminado = true;
        a->cambio.notify_all();
        return;
    }
}

// Hands a renewal to the lease's thread, on the window's thread (unless one
// handed before is still running): its number, to wait for.
quint64 Pide(DB_Dll& db, Arriendo& a)
{
    std::lock_guard<std::mutex> l(a.m);
    if (a.pedidas > a.hechas)
        return a.pedidas;
    a.apertura = adodb::AperturaDe(db.gCnn);
    a.intento = Ahora();
    a.pedida = true;
    a.cambio.notify_all();
    return ++a.pedidas;
}

// Waits for renewal `n` to end, on the calling thread: the action that
// needs it waits, with the sign of a statement's wait on the window's
// thread. True when the lease was renewed.
void EsperaQue(Arriendo& a, const std::function<bool()>& hecho)
{
    database::CartelDeLaEspera cartel;
    const auto desde = Reloj::now();
    std::unique_lock<std::mutex> l(a.m);
    while (!hecho()) {
        a.cambio.wait_for(l, std::chrono::milliseconds(100));
        if (hecho())
            break;
        l.unlock();
        cartel.Tic(std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - desde));
        l.lock();
    }
}

bool Espera(Arriendo& a, quint64 n)
{
    EsperaQue(a, [&a, n] { return a.hechas >= n || a.terminado; });
    std::lock_guard<std::mutex> l(a.m);
    return a.hechas >= n && a.ultimaOk;
}

// The lease ends: its row removed on its own connection (`borra`), after
// the renewal running, if any; its thread stopped. False when the row
// could not be removed there.
bool Termina(Arriendo& a, bool borra)
{
    {
        std::lock_guard<std::mutex> l(a.m);
        a.fin = true;
        a.borra = borra;
    }
    a.cambio.notify_all();
    EsperaQue(a, [&a] { return a.terminado; });
    if (a.hilo.joinable())
        a.hilo.join();
    return a.borrada;
}

void BorraDesdeLaPrincipal(DB_Dll& db, const QString& estacion)
{
    if (db.gCnn.State() == adodb::adStateOpen && db.gCnn.TransactionLevel() == 0)
        Ejecuta(db.gCnn, QStringLiteral("DELETE FROM ") + Tabla() + QStringLiteral(" WHERE ESTACION = ")
                             + database::Literal(estacion));
}

}  // namespace

void EstableceRelojArriendo(RelojArriendo reloj)
{
    RelojFijado() = std::move(reloj);
}

void ArriendaEstacion(DB_Dll& db, const QString& estacion)
{
    if (!adodb::VidaPorArriendo(db.gCnn) || estacion.isEmpty())
        return;
    if (Arriendo* a = DeLaConexion(db)) {
        if (a->estacion == estacion)
            return;
        if (!Termina(*a, true))
            BorraDesdeLaPrincipal(db, a->estacion);
    }
    auto nuevo = std::make_shared<Arriendo>();
    nuevo->estacion = estacion;
    nuevo->equipo = platform::lib::Estacion::NombreEquipo().left(100);
    nuevo->hilo = std::thread(Hilo, nuevo.get());
    adodb::GuardaConLaConexion(db.gCnn, kGuardado, nuevo);
    // The main connection back from a loss (a restart, an outage): the
    // lease's renewal is handed over at once, before the statement that
    // waited for it.
    adodb::OnReopen(db.gCnn, kGuardado, [&db] {
        if (Arriendo* a = DeLaConexion(db))
            Pide(db, *a);
    });
    // Renewed now: the station names itself as it acts.
    Espera(*nuevo, Pide(db, *nuevo));
}

void RenuevaArriendo(DB_Dll& db)
{
    Arriendo* a = DeLaConexion(db);
    if (!a)
        return;
    bool toca = false;
    {
        std::lock_guard<std::mutex> l(a->m);
        toca = a->pedidas == a->hechas
            && (a->fallida || Ahora() - a->intento >= std::chrono::seconds(kSegundosRenovacion));
    }
    if (toca)
        Pide(db, *a);
}

bool EsperaRenovacion(DB_Dll& db)
{
    Arriendo* a = DeLaConexion(db);
    if (!a)
        return false;
    quint64 n = 0;
    {
        std::lock_guard<std::mutex> l(a->m);
        n = a->pedidas;
    }
    return Espera(*a, n);
}

bool ArriendoAlDia(DB_Dll& db)
{
    if (!adodb::VidaPorArriendo(db.gCnn))
        return true;
    Arriendo* a = DeLaConexion(db);
    if (!a)
        return false;
    {
        std::lock_guard<std::mutex> l(a->m);
        if (a->alguna && Ahora() - a->renovado < std::chrono::seconds(kSegundosArriendo / 3))
            return true;
    }
    return Espera(*a, Pide(db, *a));
}

void TerminaArriendo(DB_Dll& db)
{
    if (Arriendo* a = DeLaConexion(db))
        if (!Termina(*a, true))
            BorraDesdeLaPrincipal(db, a->estacion);
    adodb::GuardaConLaConexion(db.gCnn, kGuardado, nullptr);
    adodb::OnReopen(db.gCnn, kGuardado, {});
}

std::optional<QHash<QString, QDateTime>> ArriendosVigentes(DB_Dll& db, const QStringList& estaciones)
{
    QHash<QString, QDateTime> vigentes;
    if (estaciones.isEmpty())
        return vigentes;
    QStringList nombres;
    for (const QString& e : estaciones)
        nombres << database::Literal(e);
    // The server's clock and its last start come with the rows; where the
    // start cannot be told, the renewal alone counts.
    const QString inicio = adodb::InicioDelServidorUtc(db.gCnn);
    adodb::Recordset rs;
    db.gCnn.errors().Clear();
    if (!rs.Open(QStringLiteral("SELECT ESTACION, RENOVADA, GETUTCDATE()")
                     + (inicio.isEmpty() ? QString() : QStringLiteral(", ") + inicio) + QStringLiteral(" FROM ")
                     + Tabla() + QStringLiteral(" WHERE ESTACION IN (") + nombres.join(QStringLiteral(", "))
                     + QLatin1Char(')'),
                 &db.gCnn)
             .ok()
        || db.gCnn.errors().Count() != 0) {
        db.gCnn.errors().Clear();
        return std::nullopt;
    }
    for (; !rs.EOF(); rs.MoveNext()) {
        const QDateTime renovada = HoraUtc(rs.Value(1L)), ahora = HoraUtc(rs.Value(2L));
        const QDateTime arranque = inicio.isEmpty() ? QDateTime() : HoraUtc(rs.Value(3L));
        if (!renovada.isValid() || !ahora.isValid() || (!inicio.isEmpty() && !arranque.isValid())) {
            rs.Close();
            return std::nullopt;
        }
        const QDateTime fin = std::max(renovada, arranque.isValid() ? arranque : renovada).addSecs(kSegundosArriendo);
        if (fin > ahora)
            vigentes.insert(rs.Value(0L).toString().trimmed(), fin);
    }
    rs.Close();
    return vigentes;
}

QString CondicionArriendoVencido(DB_Dll& db, const QString& estacion)
{
    const QDateTime ahora = database::HoraUtcDelServidor(db.gCnn);
    if (!ahora.isValid())
        return QStringLiteral("1 = 0");
    const QString limite = adodb::IsoDateLiteral(ahora.addSecs(-kSegundosArriendo));
    // Older than the lease both since its renewal and since the server's
    // start: a station had the time to renew it while the server was up. A
    // restart after `ahora` was read makes the start later, and the
    // condition false. A station that ended its lease (its program closed)
    // has no row: nothing of it is left to renew, whenever the server started.
    const QString inicio = adodb::InicioDelServidorUtc(db.gCnn);
    const QString suya = QStringLiteral("SELECT 1 FROM ") + Tabla() + QStringLiteral(" WHERE ESTACION = ")
        + database::Literal(estacion);
    return QStringLiteral("NOT EXISTS (") + suya + QStringLiteral(" AND RENOVADA > ") + limite + QLatin1Char(')')
        + (inicio.isEmpty() ? QString()
                            : QStringLiteral(" AND (NOT EXISTS (") + suya + QStringLiteral(") OR ") + inicio
                                  + QStringLiteral(" < ") + limite + QLatin1Char(')'));
}

}  // namespace generation
