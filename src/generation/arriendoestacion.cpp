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
#include <memory>

namespace generation {

namespace {

using Reloj = std::chrono::steady_clock;

const QString kGuardado = QStringLiteral("arriendo-estacion");
// How long a renewal may wait for the server to take its connection, and
// for its statement: the screen waits meanwhile.
constexpr long kEsperaConexionSegundos = 2;
constexpr long kEsperaSentenciaSegundos = 5;

struct Arriendo {
    QString estacion;
    adodb::Connection cn;  // its own: the main connection's state stops nothing
    Reloj::time_point intento{}, renovado{};
    bool alguna = false;   // renewed at least once
    // The last try failed at once (the server refused it, or was away):
    // tried again at the next call. One that waited for a server that did
    // not answer waits the renewal's period, so that the screen is not held
    // every few seconds.
    bool fallida = false;
    bool limpiado = false; // the day-old rows were removed
};

RelojArriendo& RelojFijado()
{
    static RelojArriendo reloj;
    return reloj;
}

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
        t = QDateTime::fromString(v.toString().left(19), Qt::ISODate);
    return t.isValid() ? QDateTime(t.date(), t.time(), Qt::UTC) : QDateTime();
}

bool Ejecuta(adodb::Connection& cn, const QString& sql, long* filas = nullptr)
{
    cn.errors().Clear();
    const bool ok = cn.Execute(sql, filas).ok() && cn.errors().Count() == 0;
    cn.errors().Clear();
    return ok;
}

// One renewal: the row's time set to the server's, or the row written when
// it is not there (the first renewal, or removed meanwhile).
bool Escribe(DB_Dll& db, Arriendo& a)
{
    if (a.cn.State() != adodb::adStateOpen || adodb::ConnectionLost(a.cn)) {
        if (!adodb::AbreComo(a.cn, db.gCnn, kEsperaConexionSegundos))
            return false;
        a.cn.CommandTimeout = kEsperaSentenciaSegundos;
    }
    const QString estacion = database::Literal(a.estacion);
    long filas = 0;
    bool ok = Ejecuta(a.cn,
                      QStringLiteral("UPDATE ") + Tabla() + QStringLiteral(" SET RENOVADA = GETUTCDATE() WHERE ESTACION = ")
                          + estacion,
                      &filas);
    if (ok && filas == 0)
        ok = Ejecuta(a.cn, QStringLiteral("INSERT INTO ") + Tabla() + QStringLiteral(" (ESTACION, EQUIPO, RENOVADA) VALUES (")
                               + estacion + QStringLiteral(", ")
                               + database::Literal(platform::lib::Estacion::NombreEquipo().left(100))
                               + QStringLiteral(", GETUTCDATE())"));
    if (!ok && a.cn.State() == adodb::adStateOpen)
        a.cn.Close();
    return ok;
}

bool Renueva(DB_Dll& db, Arriendo& a)
{
    a.intento = Ahora();
    // A connection the server ended meanwhile (its restart) is found so by
    // the renewal's statement, and opened again for a second one; one that
    // could not be opened is tried again at the next call.
    const bool abierta = a.cn.State() == adodb::adStateOpen && !adodb::ConnectionLost(a.cn);
    if (!Escribe(db, a) && !(abierta && Escribe(db, a))) {
        a.fallida = Ahora() - a.intento < std::chrono::seconds(1);
        return false;
    }
    a.fallida = false;
    a.renovado = a.intento;
    a.alguna = true;
    // Rows of copies that stopped without removing theirs.
    if (!a.limpiado) {
        const QDateTime ahora = database::HoraUtcDelServidor(a.cn);
        a.limpiado = ahora.isValid()
            && Ejecuta(a.cn, QStringLiteral("DELETE FROM ") + Tabla() + QStringLiteral(" WHERE RENOVADA < ")
                                 + adodb::IsoDateLiteral(ahora.addDays(-1)));
    }
    return true;
}

void Termina(DB_Dll& db, Arriendo& a)
{
    const QString sql =
        QStringLiteral("DELETE FROM ") + Tabla() + QStringLiteral(" WHERE ESTACION = ") + database::Literal(a.estacion);
    if (a.cn.State() == adodb::adStateOpen && !adodb::ConnectionLost(a.cn) && Ejecuta(a.cn, sql))
        return;
    if (db.gCnn.State() == adodb::adStateOpen && db.gCnn.TransactionLevel() == 0)
        Ejecuta(db.gCnn, sql);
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
        Termina(db, *a);
    }
    auto nuevo = std::make_shared<Arriendo>();
    nuevo->estacion = estacion;
    // A renewal runs on the window's thread (the heartbeat): while its
    // statement waits (a COMMIT held by a synchronous standby), the station
    // shows it as for its main connection.
    database::MuestraSusEsperas(nuevo->cn);
    adodb::GuardaConLaConexion(db.gCnn, kGuardado, nuevo);
    // The main connection back from a loss (a restart, an outage): the
    // lease is renewed first, before the statement that waited for it.
    adodb::OnReopen(db.gCnn, kGuardado, [&db] {
        if (Arriendo* a = DeLaConexion(db))
            Renueva(db, *a);
    });
    Renueva(db, *nuevo);
}

void RenuevaArriendo(DB_Dll& db)
{
    Arriendo* a = DeLaConexion(db);
    if (a && (a->fallida || Ahora() - a->intento >= std::chrono::seconds(kSegundosRenovacion)))
        Renueva(db, *a);
}

bool ArriendoAlDia(DB_Dll& db)
{
    if (!adodb::VidaPorArriendo(db.gCnn))
        return true;
    Arriendo* a = DeLaConexion(db);
    if (!a)
        return false;
    if (a->alguna && Ahora() - a->renovado < std::chrono::seconds(kSegundosArriendo / 3))
        return true;
    return Renueva(db, *a);
}

void TerminaArriendo(DB_Dll& db)
{
    if (Arriendo* a = DeLaConexion(db))
        Termina(db, *a);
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
