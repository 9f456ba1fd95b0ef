// Closes of many front-desk stations on one PostgreSQL server: N stations,
// each its own process with its own connection, open a 20-line room account
// (GRABAR) and close it into a ticket (CERRARMESA) through
// generation::GeneracionComprobante, over and over, all at once. Every
// station closes its own rooms; they meet only where the suite makes them
// meet: the voucher type's and the entry's numbering series and the
// article's stock.
//
// Reported at 1, 8, 20 and 50 stations: closes per second over the window
// in which every station was closing, and the time of one close (p50, p99,
// max); a save or close told lost with its connection (a server restarted
// meanwhile) is done again, as the operator does, and counted as "again".
// The refusals are counted: every close that failed ("failed"), and among
// them those the server cancelled because two stations waited on each
// other ("deadlocks"). Each station count runs twice, alternated: with the
// stock balances kept by the database (its trigger on the stock movements)
// and with that keeping off (the trigger disabled on the benchmark's
// database), every run reported, and the ratio of their closes per second
// (the keeping's cost when stations sell the same article at once).
// Targets: closes per second grow with the stations up to the
// machine's cores and do not fall past them (50 stations at least as many
// as 20, or no further below them than the server alone falls), p50 of one
// station under 5 ms (the station's processor time in one close, its p50,
// told beside as "cpu ms"), p99 under 250 ms at 20 stations and at 50 under
// 1 s and under 2.5 times fifty of one station's closes in turn; no close
// fails, none deadlocks; from 20 stations on, closes per second with the
// keeping within 0.9 of those without; and at the end the tickets are
// numbered 1..N without a gap or a repeat, each with an entry number of its
// own.
//
// Each count also runs "alone": what the server does with the stations'
// own messages when the program costs nothing (bench/repeticion.h). A run
// of its own, not timed, has every station talk through a relay that keeps
// its messages; then one bare client per station sends one of its save-
// and-close cycles again and again, all at once, with the balances kept.
// Target: at 50 stations the stations close at 0.9 or more of the closes
// per second of the server alone.
//
// Needs a PostgreSQL server it may create a database on:
//   PGPORT=$(scripts/pg.sh start /tmp/pg-bench)
//   RECEPCION_BENCH_PG="host=127.0.0.1 port=$PGPORT user=postgres" build/bench/bench/estaciones_bench
// RECEPCION_BENCH_CIERRES sets the closes per station (default 100: a
// count's run of 25 lasts about a second, too short for a steady ratio),
// RECEPCION_BENCH_ESTACIONES the station counts (default "1 8 20 50") and
// RECEPCION_BENCH_VUELTAS the alternations of each count (default 1).
// The recorded run also tells, per save and close at each count, the round
// trips and statements a station sent (every cycle it kept, from the
// relay's messages) and, where the server loads pg_stat_statements, the
// server's own time of its top-level statements per cycle (execution and
// planning), the series' turns apart (their time is mostly the wait for
// the turn) and the balance trigger's statements apart (their time is
// within the statement that fired it), beside the minimal model's
// (bench/serie_servidor.sh, form "mensajes": 9 round trips, 23 statements
// besides BEGIN and COMMIT). A save and close should cost the same
// whatever the other stations do. Every timed run (balances kept, off, and
// the server alone) prints the same server time per save and close, and
// its turns' apart, for that run alone ("server ms", "turns ms").
// Each station keeps its lease as a running fiscal station does (its own
// small connection, renewed every 10 s between closes, as its heartbeat
// renews it); RECEPCION_BENCH_ARRIENDO=0 runs the stations without it.
#include "apoyo_bench.h"
#include "repeticion.h"
#include "account/modelocuenta.h"
#include "generation/arriendoestacion.h"
#include "generation/fasescierre.h"
#include "generation/generacion.h"
#include "generation/pendientefiscal.h"
#include "platform/lib/importe.h"
#include "platform/ui/operador.h"
#include "schema/esquema.h"
#include "startup/contexto.h"
#include "vouchers/clstotales.h"
#include "vouchers/grillas.h"

#include <QApplication>
#include <QElapsedTimer>

#include <sys/prctl.h>
#include <time.h>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::lib::Importe;
constexpr int kLineas = 20;
const QString kBase = QStringLiteral("recepcion_bench_estaciones");

double Ahora()  // wall clock, ms: the stations wait on each other
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

QMap<QString, QString> Parametros()
{
    QMap<QString, QString> p;
    for (const QString& par : qEnvironmentVariable("RECEPCION_BENCH_PG").split(u' ', Qt::SkipEmptyParts))
        p.insert(par.section(u'=', 0, 0), par.section(u'=', 1));
    return p;
}

// The benchmark's database; through a relay on the loopback when `relevo`
// names its port.
QString TextoConexion(int relevo = 0)
{
    const auto p = Parametros();
    return QStringLiteral("Provider=SQLOLEDB;Server=pg:%1:%2;Database =%3;UId=%4;Pwd=%5;")
        .arg(relevo ? QStringLiteral("127.0.0.1") : p.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")),
             relevo ? QString::number(relevo) : p.value(QStringLiteral("port"), QStringLiteral("5432")), kBase,
             p.value(QStringLiteral("user"), QStringLiteral("postgres")), p.value(QStringLiteral("password")));
}

// Runs the statements as they are written on the server's own database, or
// on `base`; `valor` takes the first column of the last one's first row.
bool Administra(const QStringList& sentencias, const QString& base = QStringLiteral("postgres"),
                QVariant* valor = nullptr)
{
    const auto p = Parametros();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
        db.setHostName(p.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")));
        db.setPort(p.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
        db.setUserName(p.value(QStringLiteral("user"), QStringLiteral("postgres")));
        db.setPassword(p.value(QStringLiteral("password")));
        db.setDatabaseName(base);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& s : sentencias)
            if (ok && !q.exec(s)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(s), qPrintable(q.lastError().text()));
                ok = false;
            }
        if (ok && valor && q.next())
            *valor = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    return ok;
}

// The first column of the first row a query on `base` answers; null when
// it fails.
QVariant Valor(const QString& consulta, const QString& base = kBase)
{
    QVariant v;
    Administra({consulta}, base, &v);
    return v;
}

// The server's own time on the benchmark's database since its statement
// statistics were last reset (pg_stat_statements), ms: the top-level
// statements' execution and planning, without the series' turns, which are
// told apart (their time is mostly the wait for the turn); and apart, the
// statements the stock balance trigger runs inside them (recorded only
// while the database's sessions track nested statements; their time is
// already in the statement that fired the trigger).
struct TiempoServidor {
    double arriba = 0, planificacion = 0, turnos = 0, anidadas = 0;
};

TiempoServidor LeeServidor()
{
    const QStringList v =
        Valor(QStringLiteral(
                  "SELECT concat_ws(' ', COALESCE(SUM(total_exec_time + total_plan_time) FILTER (WHERE toplevel AND "
                  "query NOT LIKE '%pg_advisory_xact_lock(%'), 0), COALESCE(SUM(total_plan_time) FILTER (WHERE "
                  "toplevel), 0), COALESCE(SUM(total_exec_time + total_plan_time) FILTER (WHERE toplevel AND query "
                  "LIKE '%pg_advisory_xact_lock(%'), 0), COALESCE(SUM(total_exec_time + total_plan_time) FILTER "
                  "(WHERE NOT toplevel), 0)) FROM pg_stat_statements WHERE dbid = (SELECT oid FROM pg_database WHERE "
                  "datname = current_database())"))
            .toString()
            .split(u' ');
    TiempoServidor t;
    if (v.size() == 4) {
        t.arriba = v[0].toDouble();
        t.planificacion = v[1].toDouble();
        t.turnos = v[2].toDouble();
        t.anidadas = v[3].toDouble();
    }
    return t;
}

// ---- one station -----------------------------------------------------------

// Answers as Escape does, and tells on the error output what was asked:
// a close that asks anything is worth a look.
class Operador final : public platform::ui::Operador {
public:
    int MsgBox(const QString& prompt, int buttons, const QString&) override
    {
        std::fprintf(stderr, "station: %s\n", qPrintable(QString(prompt).replace(u'\r', u' ').replace(u'\n', u' ')));
        if (prompt.contains(QStringLiteral("Vuelva a intentarlo")))
            ++otraVez;
        if (prompt.contains(QStringLiteral("se esperaban mutuamente")))
            ++interbloqueos;
        return platform::ui::RespuestaEscape(buttons);
    }
    // Times the station was told to do it again once the connection is back.
    int otraVez = 0;
    // Saves and closes the server cancelled: this station and another waited on each other.
    int interbloqueos = 0;
    bool InputBox(const QString&, const QString&, QString&) override { return false; }
    bool InputBoxOculto(const QString&, const QString&, QString&) override { return false; }
    QString ArchivoAbrir(const QString&, const QString&, const QString&) override { return QString(); }
    QString ArchivoGuardar(const QString&, const QString&, const QString&) override { return QString(); }
    bool EligeFecha(const QString&, QDate&) override { return false; }
    std::unique_ptr<platform::ui::Cartel> MuestraCartel(const QString&, bool) override
    {
        struct Nulo final : platform::ui::Cartel {
            void Texto(const QString&) override {}
            bool Cancelado() override { return false; }
        };
        return std::make_unique<Nulo>();
    }
    void CursorOcupado(bool) override {}
    int Ventana(const platform::ui::FabricaVentana&) override { return 0; }
};

struct Estacion {
    int numero = 0;  // unique over the whole run of the benchmark
    Operador* operador = nullptr;
    int reintentos = 0;  // saves and closes done again after a lost connection
    std::unique_ptr<vouchers::GrillaArticulos> grilla;
    std::unique_ptr<vouchers::clsTotales> totales;
    int cuenta = 0;
};

void Llena(Estacion& e, generation::GeneracionComprobante& g)
{
    auto& c = g.Cuenta;
    c.SetCampo("FhOperativa", "12/12/2026");
    c.SetCampo("FhAlta", "12/12/2026 14:30");
    c.SetCampo("COMANDA", "0");
    c.SetCampo("CUENTA", "112010002");
    c.SetCampo("IdDeposito", "1");
    c.SetCampo("ClasePR", "1");
    // Each station its own rooms, each account its own reservation.
    c.SetCampo("Mesa", QString::number(1000 + e.numero % 100 * 10 + e.cuenta % 10));
    c.SetCampo("Mozo", "1");
    c.SetCampo("IdReserva", QString::number(1000 * (e.numero + 1) + ++e.cuenta));
    c.SetCampo("IDMOTIVOVTA", "1");
    c.TipoComprobante = QStringLiteral("TK");
    c.Cliente.Nombre = QStringLiteral("Agencia de Viajes Horizonte");
    g.Totales = e.totales.get();
}

// The processor time this thread has used, ms.
double TiempoDeProceso()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One account opened and closed; the close's time in ms, negative when it
// failed, and the processor time the station spent on it in `proceso`.
// While it saves and while it closes the thread is named "grabar" and
// "cierre", so that a profiler's samples tell the two apart.
double Cierra(Estacion& e, double* proceso = nullptr)
{
    account::ModeloCuenta cuenta(*e.grilla);
    generation::GeneracionComprobante g(cuenta);
    // The close's own steps, as the program installs them (the sales entry
    // with its number among them).
    generation::InstalaFasesCierre(g);
    Llena(e, g);
    // A save or close told lost with the connection ("nothing stored, do it
    // again once the connection is back") is done again, as the operator
    // does; one told failed for any other reason is not.
    const auto haz = [&](const QString& orden) {
        for (int intento = 0;; ++intento) {
            const int avisos = e.operador->otraVez;
            g.ErrorGrabacion = false;
            g.Ejecuta(orden);
            if (!g.ErrorGrabacion || e.operador->otraVez == avisos || intento >= 3)
                return;
            ++e.reintentos;
        }
    };
    prctl(PR_SET_NAME, "grabar");
    haz(QStringLiteral("GRABAR"));
    prctl(PR_SET_NAME, "cierre");
    if (g.ErrorGrabacion)
        return -1;
    const double p = TiempoDeProceso();
    const double t = Ahora();
    haz(QStringLiteral("CERRARMESA"));
    const double ms = Ahora() - t;
    if (proceso)
        *proceso = TiempoDeProceso() - p;
    return g.ErrorGrabacion || !g.Grabado ? -ms - 1 : ms;
}

// Opens, warms up with two closes, says "listo", waits for a line on its
// input, closes `cierres` accounts and prints each close's time and the
// window it closed in. With `guion`, the station talks to the server
// through a relay that keeps its messages, and writes one save-and-close
// of them there for a bare client to send again ("guion ok").
int CorreEstacion(int numero, int cierres, const QString& guion)
{
    Estacion e;
    e.numero = numero;
    Operador operador;
    e.operador = &operador;
    platform::ui::OperadorInstalado instalado(operador);
    // The relay outlives the station: its connections end only with the
    // process.
    repeticion::Grabadora* grabadora = nullptr;
    if (!guion.isEmpty()) {
        // The relay reads the protocol in the clear.
        qputenv("PGSSLMODE", "disable");
        qputenv("PGGSSENCMODE", "disable");
        grabadora = new repeticion::Grabadora;
        const auto p = Parametros();
        if (!grabadora->Empieza(p.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")),
                                p.value(QStringLiteral("port"), QStringLiteral("5432")))) {
            std::printf("error no relay\n");
            return 1;
        }
    }
    gDB().OpenServerADODB(false, 3, TextoConexion(grabadora ? grabadora->Puerto() : 0), false, false);
    if (!gDB().gOpenFlag) {
        std::printf("error no abre\n");
        return 1;
    }
    startup::ctx().gUNegocio = QStringLiteral("   1");
    e.grilla = std::make_unique<vouchers::GrillaArticulos>();
    e.totales = std::make_unique<vouchers::clsTotales>();
    e.grilla->SetRows(kLineas + 1);
    for (int r = 1; r <= kLineas; ++r) {
        e.grilla->SetTextMatrix(r, 0, QStringLiteral("BAR001"));
        e.grilla->SetTextMatrix(r, 1, QStringLiteral("Cafe %1").arg(r));
        e.grilla->SetTextMatrix(r, 2, QStringLiteral("1"));
        e.grilla->SetTextMatrix(r, 5, QStringLiteral("UN"));
        e.grilla->SetTextMatrix(r, 7, QStringLiteral("1"));
        e.grilla->SetTextMatrix(r, 14, QStringLiteral("2500"));
        e.grilla->SetTextMatrix(r, 15, QStringLiteral("2500"));
        e.grilla->SetTextMatrix(r, 17, QStringLiteral("2066.1157"));
        e.grilla->SetTextMatrix(r, 33, QStringLiteral("21"));
        e.grilla->SetTextMatrix(r, 38, QStringLiteral("600"));
    }
    // The totals as the totals window leaves them: net and VAT of the
    // lines, which the sales entry balances against the total.
    auto& t = *e.totales;
    t.mTotal = Importe(2500 * kLineas);
    t.mRepuestosSinIVA = Importe::DeCrudo(20661157) * kLineas;
    t.mNetoGravado = t.mRepuestosSinIVA;
    t.mImporteIVA = t.mTotal - t.mNetoGravado;
    t.mAlicIVA = QStringLiteral("21");
    const bool arriendo = qEnvironmentVariable("RECEPCION_BENCH_ARRIENDO") != QLatin1String("0");
    if (arriendo)
        generation::EstacionFiscal(gDB());
    for (int i = 0; i < 2; ++i)
        Cierra(e);
    std::printf("listo\n");
    std::fflush(stdout);
    std::string linea;
    std::getline(std::cin, linea);
    const double desde = Ahora();
    for (int i = 0; i < cierres; ++i) {
        if (arriendo)
            generation::RenuevaArriendo(gDB());
        if (grabadora)
            grabadora->Marca();
        double proceso = 0;
        const double ms = Cierra(e, &proceso);
        if (grabadora)
            grabadora->Marca();
        if (ms < 0)
            std::printf("falla %.3f\n", -ms);
        else
            std::printf("ms %.3f %.3f\n", ms, proceso);
    }
    if (grabadora) {
        std::printf("guion %s\n", repeticion::Guarda(grabadora->Elige(), guion) ? "ok" : "none");
        const auto cuenta = grabadora->Cuenta();
        std::printf("cuenta %d %lld %lld\n", cuenta.ciclos, static_cast<long long>(cuenta.idas),
                    static_cast<long long>(cuenta.sentencias));
    }
    std::printf("reintentos %d\n", e.reintentos);
    std::printf("interbloqueos %d\n", operador.interbloqueos);
    std::printf("ventana %.3f %.3f\n", desde, Ahora());
    std::fflush(stdout);
    return 0;
}

// ---- the stations together ---------------------------------------------------

double Percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

struct Medida {
    double porSegundo = 0, p50 = 0, p99 = 0, maximo = 0;
    double proceso50 = 0;  // the processor time of one close at the station, p50 ms
    int cierres = 0, fallas = 0;
    int reintentos = 0;     // saves and closes done again after a lost connection
    int interbloqueos = 0;  // saves and closes the server cancelled as a deadlock
    int guiones = 0;        // stations whose cycle was kept to be sent again
    int ciclos = 0;         // save-and-close cycles the relay kept
    qint64 idas = 0;        // their round trips
    qint64 sentencias = 0;  // their statements
    QByteArray error;       // the first refusal of a cycle sent again
};

// The server alone on the stations' own messages: one bare client per
// station's kept cycle, each on its own connection, two cycles to warm up
// (one at a time), then `cierres` cycles all at once; closes per second
// over the window in which they all ran.
Medida Repite(const QString& guiones, int estaciones, int cierres, const std::function<void()>& listos = {})
{
    // The server as the benchmark names it (a later keyword overrides an
    // earlier one), on the benchmark's database.
    const QByteArray conexion = qgetenv("RECEPCION_BENCH_PG") + " dbname=" + kBase.toUtf8() + " sslmode=disable";
    Medida m;
    std::vector<std::unique_ptr<repeticion::Repetidor>> clientes;
    for (int k = 0; k < estaciones; ++k) {
        // The first of the station's kept cycles that goes through twice:
        // one that took its number in a message of its own, or that the
        // server found taken, cannot be sent again as it is.
        std::unique_ptr<repeticion::Repetidor> elegido;
        for (const repeticion::Guion& g : repeticion::Lee(QStringLiteral("%1/%2").arg(guiones).arg(k))) {
            auto c = std::make_unique<repeticion::Repetidor>();
            if (c->Abre(conexion, g) && c->Ciclo() && c->Ciclo()) {
                elegido = std::move(c);
                break;
            }
            m.error = c->Error();
        }
        if (!elegido) {
            m.fallas += cierres;
            if (m.error.isEmpty())
                m.error = "no cycle was kept";
            return m;
        }
        m.error.clear();
        clientes.push_back(std::move(elegido));
    }
    if (listos)
        listos();
    std::atomic<int> enMarcha{0};
    std::vector<double> desde(clientes.size()), hasta(clientes.size());
    std::vector<int> hechos(clientes.size()), fallas(clientes.size());
    std::vector<QByteArray> errores(clientes.size());
    std::vector<std::thread> hilos;
    for (size_t k = 0; k < clientes.size(); ++k)
        hilos.emplace_back([&, k] {
            auto& c = *clientes[k];
            ++enMarcha;
            while (enMarcha < int(clientes.size()))
                std::this_thread::yield();
            desde[k] = Ahora();
            for (int i = 0; i < cierres; ++i) {
                if (c.Ciclo()) {
                    ++hechos[k];
                } else {
                    ++fallas[k];
                    if (errores[k].isEmpty())
                        errores[k] = c.Error();
                }
            }
            hasta[k] = Ahora();
        });
    for (auto& h : hilos)
        h.join();
    for (size_t k = 0; k < clientes.size(); ++k) {
        m.cierres += hechos[k];
        m.fallas += fallas[k];
        if (m.error.isEmpty())
            m.error = errores[k];
    }
    const double a = *std::min_element(desde.begin(), desde.end()), b = *std::max_element(hasta.begin(), hasta.end());
    m.porSegundo = b > a ? m.cierres * 1000.0 / (b - a) : 0;
    return m;
}

// The stations at once; with `guiones`, each station keeps its messages and
// writes one cycle of them to the folder (file k for station k).
// `listos` runs once every station is ready, before any is told to start.
Medida Corre(const QString& programa, int primera, int estaciones, int cierres, const QString& guiones = {},
             const std::function<void()>& listos = {})
{
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int k = 0; k < estaciones; ++k) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{QStringLiteral("--estacion"), QString::number(primera + k), QString::number(cierres)};
        if (!guiones.isEmpty())
            args << QStringLiteral("%1/%2").arg(guiones).arg(k);
        p->start(programa, args);
        procesos.push_back(std::move(p));
    }
    for (auto& p : procesos) {
        while (!p->canReadLine() && p->state() != QProcess::NotRunning)
            p->waitForReadyRead(1000);
        p->readLine();
    }
    if (listos)
        listos();
    // The word reaches each station now, not when the loop below waits on it:
    // a QProcess only writes its buffer while something waits on that process.
    for (auto& p : procesos) {
        p->write("ya\n");
        p->waitForBytesWritten(-1);
    }
    Medida m;
    std::vector<double> tiempos, cpu;
    double desde = 0, hasta = 0;
    for (auto& p : procesos) {
        p->waitForFinished(-1);
        for (const QByteArray& l : p->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> partes = l.split(' ');
            if (partes.value(0) == "ms") {
                tiempos.push_back(partes.value(1).toDouble());
                cpu.push_back(partes.value(2).toDouble());
            } else if (partes.value(0) == "falla") {
                ++m.fallas;
            } else if (partes.value(0) == "reintentos") {
                m.reintentos += partes.value(1).toInt();
            } else if (partes.value(0) == "cuenta") {
                m.ciclos += partes.value(1).toInt();
                m.idas += partes.value(2).toLongLong();
                m.sentencias += partes.value(3).toLongLong();
            } else if (partes.value(0) == "guion") {
                m.guiones += partes.value(1) == "ok" ? 1 : 0;
            } else if (partes.value(0) == "interbloqueos") {
                m.interbloqueos += partes.value(1).toInt();
            } else if (partes.value(0) == "ventana") {
                const double a = partes.value(1).toDouble(), b = partes.value(2).toDouble();
                desde = desde == 0 ? a : std::min(desde, a);
                hasta = std::max(hasta, b);
            }
        }
    }
    // Every close of every station, over the time from the first station's
    // start to the last one's end (each station also opens its accounts).
    m.cierres = static_cast<int>(tiempos.size());
    m.porSegundo = hasta > desde ? m.cierres * 1000.0 / (hasta - desde) : 0;
    m.p50 = Percentil(tiempos, 0.50);
    m.p99 = Percentil(tiempos, 0.99);
    m.proceso50 = Percentil(cpu, 0.50);
    m.maximo = tiempos.empty() ? 0 : *std::max_element(tiempos.begin(), tiempos.end());
    return m;
}

// The tickets of every close, numbered 1..N with no gap and no repeat, and
// their entries, one number each, none shared: "series: ..." when so, else
// what is wrong.
QString Series()
{
    adodb::Connection cn;
    if (!cn.Open(TextoConexion()).ok())
        return QStringLiteral("the series could not be read");
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TKFC' ORDER BY IDCOMPROBANTE"), &cn).ok())
        return QStringLiteral("the tickets could not be read");
    qint64 esperado = 1;
    for (; !rs.EOF(); rs.MoveNext(), ++esperado) {
        const QString id = rs.Value(0L).toString().trimmed();
        if (id.mid(4, 8).toLongLong() != esperado)
            return QStringLiteral("TICKET SERIES BROKEN: %1 where number %2 was due").arg(id).arg(esperado);
    }
    const qint64 tickets = esperado - 1;
    adodb::Recordset a;
    if (!a.Open(QStringLiteral("SELECT COUNT(DISTINCT NUMERO), COUNT(DISTINCT [NUMERO ASIENTO]), "
                               "MIN([NUMERO ASIENTO]), MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'TKFC'"),
                &cn)
             .ok()
        || a.EOF())
        return QStringLiteral("the entries could not be read");
    const qint64 conAsiento = a.Value(0L).toLongLong(), numeros = a.Value(1L).toLongLong();
    const qint64 desde = a.Value(2L).toLongLong(), hasta = a.Value(3L).toLongLong();
    if (conAsiento != tickets || numeros != tickets || hasta - desde + 1 != tickets)
        return QStringLiteral("ENTRY SERIES BROKEN: %1 tickets, %2 with entries, %3 entry numbers from %4 to %5")
            .arg(tickets)
            .arg(conAsiento)
            .arg(numeros)
            .arg(desde)
            .arg(hasta);
    return QStringLiteral("series: %1 tickets numbered 1..%1, entries %2..%3, one each").arg(tickets).arg(desde).arg(hasta);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc >= 4 && qstrcmp(argv[1], "--estacion") == 0)
        return CorreEstacion(std::atoi(argv[2]), std::atoi(argv[3]), argc >= 5 ? QString::fromLocal8Bit(argv[4]) : QString());

    if (qEnvironmentVariableIsEmpty("RECEPCION_BENCH_PG")) {
        std::printf("RECEPCION_BENCH_PG is not set: start a throw-away server with scripts/pg.sh and name it, e.g.\n"
                    "  RECEPCION_BENCH_PG=\"host=127.0.0.1 port=$PGPORT user=postgres\" %s\n",
                    argv[0]);
        return 0;
    }
    const int cierres = qEnvironmentVariableIsEmpty("RECEPCION_BENCH_CIERRES")
        ? 100
        : qEnvironmentVariableIntValue("RECEPCION_BENCH_CIERRES");
    QList<int> cuentas;
    for (const QString& n : qEnvironmentVariable("RECEPCION_BENCH_ESTACIONES", QStringLiteral("1 8 20 50"))
                                .split(u' ', Qt::SkipEmptyParts))
        cuentas << n.toInt();
    const int vueltas = std::max(1, qEnvironmentVariableIsEmpty("RECEPCION_BENCH_VUELTAS")
                                        ? 1
                                        : qEnvironmentVariableIntValue("RECEPCION_BENCH_VUELTAS"));

    if (!Administra({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kBase),
                     QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(kBase)}))
        return 1;
    {
        adodb::Connection cn;
        if (!cn.Open(TextoConexion()).ok() || !schema::Crear(cn).ok() || !schema::CargarDemo(cn).ok()) {
            std::fprintf(stderr, "the demo hotel could not be created\n");
            return 1;
        }
    }
    // The balance keeping on or off: the database's own triggers on the
    // stock movements, enabled or disabled for every session.
    const auto saldos = [](bool si) {
        return Administra({QStringLiteral("ALTER TABLE v_mv_stock %1 TRIGGER USER").arg(si ? "ENABLE" : "DISABLE")},
                          kBase);
    };
    std::printf("%d closes per station of a 20-line room account into a ticket (TK), each station a process with "
                "its own connection, all on one PostgreSQL server; %d cores; each count with the stock balances kept "
                "(on) and without (off), alternated\n\n",
                cierres, QThread::idealThreadCount());
    std::printf("stations  balances  closes/s  close p50 ms  cpu ms  p99 ms  max ms  failed  deadlocks  again  "
                "server ms  turns ms\n");
    bool met = true;
    double anterior = 0, porSegundo20 = 0, solo20 = 0;
    double unaEstacion = 0;  // one station's close, p50 ms
    int primera = 0;
    QStringList cocientes, frenteAlServidor, porCierre;
    double unaIdas = 0, unaSentencias = 0;  // the first count's, per save and close
    // The server's own time per statement, where it keeps it.
    const bool tiempoServidor =
        Valor(QStringLiteral("SELECT current_setting('shared_preload_libraries')")).toString().contains(
            QLatin1String("pg_stat_statements"))
        && Administra({QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_stat_statements")}, kBase);
    QTemporaryDir carpeta;
    for (int n : cuentas) {
        // Each station's own messages for one save and close, kept through a
        // relay in a run of their own (the relay's hop is not timed), with the
        // balances kept.
        const QString guiones = carpeta.filePath(QStringLiteral("%1").arg(n));
        QDir().mkpath(guiones);
        if (!saldos(true))
            return 1;
        const auto reinicia = [&] {
            if (tiempoServidor)
                Valor(QStringLiteral("SELECT pg_stat_statements_reset()"));
        };
        // The server's time per save and close of a run, its turns apart:
        // "server ms  turns ms" columns.
        const auto porCierreDelServidor = [&](int cierres) {
            if (!tiempoServidor || cierres <= 0)
                return QString();
            const TiempoServidor t = LeeServidor();
            return QStringLiteral("  %1  %2").arg(t.arriba / cierres, 9, 'f', 3).arg(t.turnos / cierres, 8, 'f', 3);
        };
        // The recorded run's sessions also track the statements the balance
        // trigger runs, told apart from the top-level ones.
        if (tiempoServidor)
            Administra({QStringLiteral("ALTER DATABASE %1 SET pg_stat_statements.track = 'all'").arg(kBase)});
        const Medida grabada = Corre(QCoreApplication::applicationFilePath(), primera, n, 6, guiones, reinicia);
        if (tiempoServidor)
            Administra({QStringLiteral("ALTER DATABASE %1 RESET pg_stat_statements.track").arg(kBase)});
        primera += n;
        if (grabada.guiones < n)
            std::printf("%8d  only %d of the stations kept a cycle to send again\n", n, grabada.guiones);
        {
            QString linea = QStringLiteral("%1 stations: %2 round trips, %3 statements")
                                .arg(n)
                                .arg(grabada.ciclos ? double(grabada.idas) / grabada.ciclos : 0, 0, 'f', 1)
                                .arg(grabada.ciclos ? double(grabada.sentencias) / grabada.ciclos : 0, 0, 'f', 1);
            if (tiempoServidor && grabada.ciclos) {
                const TiempoServidor t = LeeServidor();
                const double c = grabada.ciclos;
                linea += QStringLiteral(", server time %1 ms (planning %2), the series' turns %3 ms, the balance "
                                        "trigger's statements %4 ms within them")
                             .arg(t.arriba / c, 0, 'f', 3)
                             .arg(t.planificacion / c, 0, 'f', 3)
                             .arg(t.turnos / c, 0, 'f', 3)
                             .arg(t.anidadas / c, 0, 'f', 3);
            }
            porCierre << linea;
            if (n != cuentas.value(0) && (grabada.ciclos == 0 || unaIdas != double(grabada.idas) / grabada.ciclos
                          || unaSentencias != double(grabada.sentencias) / grabada.ciclos))
                met = false;
            if (n == cuentas.value(0) && grabada.ciclos) {
                unaIdas = double(grabada.idas) / grabada.ciclos;
                unaSentencias = double(grabada.sentencias) / grabada.ciclos;
            }
        }
        std::vector<double> con, sin, solo;
        for (int v = 0; v < vueltas; ++v) {
            for (const bool conSaldos : {v % 2 == 0, v % 2 != 0}) {
                if (!saldos(conSaldos))
                    return 1;
                const Medida m = Corre(QCoreApplication::applicationFilePath(), primera, n, cierres, {}, reinicia);
                primera += n;
                std::printf("%8d  %8s  %8.1f  %12.1f  %6.1f  %6.0f  %6.0f  %6d  %9d  %5d%s\n", n,
                            conSaldos ? "on" : "off", m.porSegundo, m.p50, m.proceso50, m.p99, m.maximo, m.fallas,
                            m.interbloqueos, m.reintentos,
                            qPrintable(porCierreDelServidor(m.cierres)));
                std::fflush(stdout);
                (conSaldos ? con : sin).push_back(m.porSegundo);
                if (m.fallas > 0 || m.interbloqueos > 0)
                    met = false;
                if (!conSaldos)
                    continue;
                if (n == 1 && m.p50 >= 5)
                    met = false;
                if (n == 1)
                    unaEstacion = unaEstacion > 0 ? std::min(unaEstacion, m.p50) : m.p50;
                if (n >= 20 && n < 50 && m.p99 >= 250)
                    met = false;
                // Fifty stations: a close waits no more than two and a half
                // times fifty closes of one station in turn (1 s without that
                // count).
                const double enTurno = unaEstacion > 0 ? 2.5 * n * unaEstacion : 1000;
                if (n >= 50 && m.p99 >= std::min(1000.0, enTurno))
                    met = false;
            }
            // The server alone on the same messages, balances kept.
            if (!saldos(true))
                return 1;
            const Medida r = Repite(guiones, n, cierres, reinicia);
            std::printf("%8d  %8s  %8.1f  %12s  %6s  %6s  %6s  %6d  %9s  %5s%s%s\n", n, "alone", r.porSegundo, "", "",
                        "", "",
                        r.fallas, "", "", qPrintable(porCierreDelServidor(r.cierres)),
                        r.error.isEmpty() ? "" : ("  (" + r.error + ")").constData());
            std::fflush(stdout);
            solo.push_back(r.porSegundo);
            if (r.fallas > 0)
                met = false;
        }
        if (!saldos(true))
            return 1;
        // The best run of each side (the host slows one run or another),
        // and their ratio, told in `lineas`.
        const auto mejor = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
        const double porSegundo = mejor(con), alone = mejor(solo);
        const auto compara = [&](QStringList& lineas, double otro, const QString& texto) {
            const double cociente = otro > 0 ? porSegundo / otro : 0;
            lineas << texto.arg(n).arg(porSegundo, 0, 'f', 1).arg(otro, 0, 'f', 1).arg(cociente, 0, 'f', 2);
            return cociente;
        };
        if (compara(cocientes, mejor(sin),
                    QStringLiteral("%1 stations: %2 closes/s with the balances kept, %3 without: %4"))
                < 0.9
            && n >= 20)
            met = false;
        if (compara(frenteAlServidor, alone,
                    QStringLiteral("%1 stations: %2 closes/s, the server alone on their messages %3: %4"))
                < 0.9
            && n >= 50)
            met = false;
        if (n <= QThread::idealThreadCount() && porSegundo < anterior)
            met = false;
        // Past the cores the series' window sets the pace: fifty may fall
        // below twenty only as far as the server alone falls between them.
        if (n >= 50 && porSegundo < porSegundo20
            && (solo20 <= 0 || porSegundo / porSegundo20 < alone / solo20))
            met = false;
        if (n == 20) {
            porSegundo20 = porSegundo;
            solo20 = alone;
        }
        anterior = porSegundo;
    }
    std::printf("\nper save and close, every cycle of the recorded run (the minimal model: 9 round trips, 23 "
                "statements; the same at every count is the target)%s:\n  %s\n",
                tiempoServidor ? "" : " (the server does not load pg_stat_statements: no server time)",
                qPrintable(porCierre.join(QStringLiteral("\n  "))));
    std::printf("\ncloses per second with the balances kept against without (best run of each; target 0.9 from "
                "20 stations):\n  %s\n",
                qPrintable(cocientes.join(QStringLiteral("\n  "))));
    std::printf("\ncloses per second of the stations (balances kept) against the server alone on the same "
                "messages (best run of each; target 0.9 at 50 stations):\n  %s\n",
                qPrintable(frenteAlServidor.join(QStringLiteral("\n  "))));
    const QString series = Series();
    std::printf("\n%s\n", qPrintable(series));
    if (!series.startsWith(QLatin1String("series:")))
        met = false;
    Administra({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kBase)});
    std::printf("\n%s\n", met ? "every target met" : "SOME TARGETS NOT MET");
    return 0;
}
