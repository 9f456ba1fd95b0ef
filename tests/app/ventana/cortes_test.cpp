// A server away for a while and back, restarted by the test on a server of
// its own: station A holds a stored and unprinted ticket and sits at a box
// (only its heartbeat runs); station C held another and was killed before
// the outage. Whatever the outage's length (30, 95 and 200 seconds, run at
// once on three servers; the 95-second one restarted once more, 20 seconds
// after its return, for 10 seconds), a station started 0.5, 2, 5 and 15
// seconds after the server's return finds both tickets held: its start, its
// close's settlement and its cash closing write nothing to them, offer
// neither, and say that their stations may still be running, until when by
// the server's clock. A keeps its ticket after the server has been up
// longer than the lease; C's is offered then, and only then.
#include <cstdio>
#undef EOF
#include "app/instalalatido.h"
#include "database/db_dll.h"
#include "generation/arriendoestacion.h"
#include "generation/pendientefiscal.h"
#include "platform/sql/adodb.h"
#include "platform/sql/capacidades.h"
#include "platform/ui/operador.h"
#include "platform/ui/operadorguionado.h"
#include "support/operadordelegado.h"
#include "support/relevo.h"
#include "support/testdb.h"
#include "servidorpropio.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace ui = platform::ui;

namespace {

// Answers every notice with OK and every question (an offer to settle a
// ticket) with No, and keeps what it was shown.
class OperadorQueNiega final : public testsupport::OperadorDelegado {
public:
    using OperadorDelegado::OperadorDelegado;
    int MsgBox(const QString& p, int b, const QString& t) override
    {
        (void)t;
        const bool pregunta = (b & 0xF) == ui::vbYesNo || (b & 0xF) == ui::vbYesNoCancel;
        (pregunta ? preguntas : avisos) << p;
        return pregunta ? ui::vbNo : ui::vbOK;
    }
    QStringList avisos, preguntas;
};

QString Script(const QString& verbo, const QString& carpeta)
{
    return servidorpropio::Script({verbo, carpeta});
}

const QString kTicketA = QStringLiteral("000300000001X"), kTicketC = QStringLiteral("000300000002X");

// One server of the test's own with its stations.
struct Servidor {
    int corte = 0;  // seconds away
    QTemporaryDir carpeta{QStringLiteral("/tmp/cortes-XXXXXX")};
    QString texto;
    std::unique_ptr<DB_Dll> a, c;
    QString deA, deC;
    QString claveA;  // A's session lock
    std::unique_ptr<QObject> latidoA;
    std::unique_ptr<QProcess> vuelta;
    qint64 volvio = -1;  // ms since the stop, once back (the last time)
    int vueltas = 0;     // how many times it came back
    // A second outage: its start after the first return, and its length
    // (ms); 0: none.
    qint64 segundoCorteTras = 0, segundoCorte = 0;
    qint64 detenido = -1;  // when the second outage began
    ~Servidor()
    {
        latidoA.reset();
        a.reset();
        c.reset();
        Script(QStringLiteral("stop"), carpeta.path() + QStringLiteral("/pg"));
    }
};

bool Abre(DB_Dll& db, const QString& texto)
{
    db.FinPrograma = [] {};
    db.gUsuario = QStringLiteral("ADMIN");
    db.gDBName = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, texto, false, false);
    return db.gOpenFlag;
}

using servidorpropio::Valor;

class CortesDelServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("RECEPCION_TEST_PG"))
            GTEST_SKIP() << "a PostgreSQL server of the test's own";
    }
    // A server of its own holding a copy of a fresh demo database, with A
    // (its heartbeat running) and C (killed) holding a ticket each.
    void Prepara(Servidor& s)
    {
        ASSERT_TRUE(s.carpeta.isValid());
        QFile::setPermissions(s.carpeta.path(), QFileDevice::Permissions(0x7777));
        const QString puerto = Script(QStringLiteral("start"), s.carpeta.path() + QStringLiteral("/pg"));
        ASSERT_FALSE(puerto.isEmpty());
        const QString origen = testsupport::FreshSchemaDatabase("postgres", true);
        ASSERT_TRUE(servidorpropio::CopiaBase(origen, puerto));
        s.texto = servidorpropio::EnServidor(origen, QStringLiteral("pg:127.0.0.1:") + puerto);
        s.a = std::make_unique<DB_Dll>();
        s.c = std::make_unique<DB_Dll>();
        ASSERT_TRUE(Abre(*s.a, s.texto));
        ASSERT_TRUE(Abre(*s.c, s.texto));
        ASSERT_TRUE(generation::RetieneEstacionFiscal(*s.a));
        ASSERT_TRUE(generation::RetieneEstacionFiscal(*s.c));
        s.deA = generation::EstacionFiscal(*s.a);
        for (const QString& k : adodb::BloqueosDeSesion(s.a->gCnn))
            s.claveA = k;
        ASSERT_FALSE(s.claveA.isEmpty());
        s.deC = generation::EstacionFiscal(*s.c);
        for (const auto& [id, de] : {std::pair{kTicketA, s.deA}, std::pair{kTicketC, s.deC}})
            ASSERT_TRUE(s.a->gCnn
                            .Execute("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, "
                                     "FECHA, NOMBRE, IMPORTE, PENDIENTEFISCAL, IMPRIMEFISCAL) VALUES ('TK', '"
                                     + id + "', 0, '0003', '" + id.mid(4, 8) + "', 'X', '2026-12-12 00:00:00', "
                                     "'Punto de venta 3', 100, 1, '" + de + "')")
                            .ok());
        // C's program is killed: its session ends, its lease stays.
        s.c->gCnn.Close();
        s.latidoA = std::make_unique<QObject>();
        InstalaLatido(*s.latidoA, s.a.get());
    }

    // A station started now: its start, its close's settlement of each
    // ticket and its cash closing's offer. `cLibre`: C's ticket may be
    // offered now.
    void OtraEstacion(Servidor& s, const char* cuando, bool cLibre)
    {
        SCOPED_TRACE(std::to_string(s.corte) + " s de corte, " + cuando);
        ui::OperadorGuionado base;
        OperadorQueNiega op(base);
        ui::OperadorInstalado instalado(op);
        DB_Dll b;
        ASSERT_TRUE(Abre(b, s.texto));
        // (C's ticket, once free, is taken by the start and let go: its
        // printer does not answer.)
        const auto intactos = [&] {
            EXPECT_EQ(Valor(b, "SELECT IMPRIMEFISCAL, PENDIENTEFISCAL, ANULADA FROM V_MV_CPTE WHERE IDCOMPROBANTE = '"
                                   + kTicketA + "'"),
                      (s.deA + "|1|").toStdString());
            EXPECT_EQ(Valor(b, "SELECT PENDIENTEFISCAL, ANULADA FROM V_MV_CPTE WHERE IDCOMPROBANTE = '" + kTicketC + "'"),
                      "1|");
            if (!cLibre) {
                EXPECT_EQ(Valor(b, "SELECT IMPRIMEFISCAL FROM V_MV_CPTE WHERE IDCOMPROBANTE = '" + kTicketC + "'"),
                          s.deC.toStdString());
            }
        };
        // The statement that takes a claim over asks the lease itself.
        long filas = -1;
        ASSERT_TRUE(b.gCnn
                        .Execute("UPDATE V_MV_CPTE SET IMPRIMEFISCAL = 'otra' WHERE IDCOMPROBANTE = '" + kTicketA
                                     + "' AND " + generation::CondicionArriendoVencido(b, s.deA),
                                 &filas)
                        .ok());
        EXPECT_EQ(filas, 0);
        EXPECT_FALSE(generation::ResuelvePendientesFiscalesAlIniciar(b, false));
        for (const QString& id : {kTicketA, kTicketC}) {
            if (id == kTicketC && cLibre)
                continue;
            EXPECT_FALSE(generation::ResuelvePendientesFiscales(b, QStringLiteral("TK"), id));
            EXPECT_EQ(generation::ReclamaNoImpreso(b, QStringLiteral("TK"), id), generation::Reclamo::Ajeno);
        }
        intactos();
        // A is told as its session stands on the server: connected once its
        // heartbeat has reconnected it (nothing of A runs meanwhile: its
        // heartbeat beats only in the test's event loop), else running
        // until its lease ends.
        const adodb::Retencion deA = adodb::BloqueoDeSesionRetenido(b.gCnn, s.claveA);
        ASSERT_NE(deA, adodb::Retencion::NoSeSabe);
        const bool conectada = deA == adodb::Retencion::Retenido;
        QString mensaje;
        EXPECT_EQ(generation::OfreceAnularNoImpreso(b, QStringLiteral("TK"), kTicketA, mensaje),
                  generation::Ofrecimiento::Retenido);
        EXPECT_EQ(mensaje.contains("sigue conectada a la base de datos"), conectada) << mensaje.toStdString();
        EXPECT_EQ(mensaje.contains("puede seguir en marcha hasta las"), !conectada) << mensaje.toStdString();
        EXPECT_EQ(generation::OfreceAnularNoImpreso(b, QStringLiteral("TK"), kTicketC, mensaje),
                  cLibre ? generation::Ofrecimiento::Declinado : generation::Ofrecimiento::Retenido);
        if (!cLibre) {
            EXPECT_TRUE(mensaje.contains("puede seguir en marcha hasta las")) << mensaje.toStdString();
        }
        intactos();
        // Only C's ticket, once free, was offered (and declined, twice).
        EXPECT_EQ(op.preguntas.size(), cLibre ? 2 : 0) << op.preguntas.join('\n').toStdString();
        for (const QString& aviso : op.avisos) {
            if (!cLibre || aviso.contains(QStringLiteral("TK 0003-00000001 X"))) {
                EXPECT_FALSE(aviso.contains("ya no esta en marcha")) << aviso.toStdString();
            }
            EXPECT_FALSE(aviso.contains("sigue en marcha:")) << aviso.toStdString();
        }
        generation::SueltaEstacionFiscal(b);
    }
};

TEST_F(CortesDelServidor, NingunCorteLiberaElReclamoDeUnaEstacionEnMarcha)
{
    std::vector<std::unique_ptr<Servidor>> servidores;
    for (int corte : {30, 95, 200}) {
        servidores.push_back(std::make_unique<Servidor>());
        servidores.back()->corte = corte;
        Prepara(*servidores.back());
        if (HasFatalFailure())
            return;
    }
    // Every server stops at once.
    QElapsedTimer reloj;
    reloj.start();
    for (auto& s : servidores)
        Script(QStringLiteral("stop"), s->carpeta.path() + QStringLiteral("/pg"));
    // What happens when: each server comes back after its outage, and the
    // other station starts 0.5, 2, 5 and 15 seconds after.
    struct Paso {
        Servidor* s;
        qint64 tras;  // ms after the server's return
        const char* cuando;
        bool cLibre;
        int vuelta = 1;  // after which return
    };
    std::vector<Paso> pasos;
    for (auto& s : servidores)
        for (const auto& [ms, cuando] : {std::pair{500, "0.5 s"}, std::pair{2000, "2 s"}, std::pair{5000, "5 s"},
                                         std::pair{15000, "15 s"}})
            pasos.push_back({s.get(), ms, cuando, false});
    // Past the lease's time since the server's start: A holds its ticket,
    // C's is free.
    pasos.push_back({servidores.front().get(), (generation::kSegundosArriendo + 5) * 1000, "95 s", true});
    // The 95-second server restarted once more.
    Servidor& dosVeces = *servidores[1];
    dosVeces.segundoCorteTras = 20000;
    dosVeces.segundoCorte = 10000;
    for (const auto& [ms, cuando] : {std::pair{500, "0.5 s del segundo regreso"}, std::pair{5000, "5 s del segundo regreso"}})
        pasos.push_back({&dosVeces, ms, cuando, false, 2});
    const qint64 limite = (200 + generation::kSegundosArriendo + 60) * 1000;
    while (!pasos.empty() && reloj.elapsed() < limite) {
        QTest::qWait(50);  // A's heartbeat beats meanwhile
        const auto vuelve = [](Servidor& s) {
            s.vuelta = std::make_unique<QProcess>();
            s.vuelta->start(QStringLiteral("bash"), {QStringLiteral(RECEPCION_PG_SH), QStringLiteral("resume"),
                                                      s.carpeta.path() + QStringLiteral("/pg")});
        };
        for (auto& s : servidores) {
            if (s->vueltas == 0 && !s->vuelta && reloj.elapsed() >= s->corte * 1000)
                vuelve(*s);
            if (s->vuelta && s->vuelta->state() == QProcess::NotRunning) {
                QFile registro(s->carpeta.path() + QStringLiteral("/pg/server.log"));
                EXPECT_EQ(s->vuelta->exitCode(), 0)
                    << (registro.open(QIODevice::ReadOnly) ? registro.readAll().right(2000).toStdString() : std::string());
                s->vuelta.reset();
                s->volvio = reloj.elapsed();
                ++s->vueltas;
            }
            if (s->segundoCorte > 0 && s->vueltas == 1 && s->detenido < 0
                && reloj.elapsed() >= s->volvio + s->segundoCorteTras) {
                Script(QStringLiteral("stop"), s->carpeta.path() + QStringLiteral("/pg"));
                s->detenido = reloj.elapsed();
            }
            if (s->detenido >= 0 && s->vueltas == 1 && !s->vuelta && reloj.elapsed() >= s->detenido + s->segundoCorte)
                vuelve(*s);
        }
        for (auto it = pasos.begin(); it != pasos.end();) {
            if (it->s->vueltas == it->vuelta && reloj.elapsed() >= it->s->volvio + it->tras) {
                OtraEstacion(*it->s, it->cuando, it->cLibre);
                it = pasos.erase(it);
            } else {
                ++it;
            }
        }
    }
    EXPECT_TRUE(pasos.empty());
    // A, back at its box, still holds its claim as its own.
    for (auto& s : servidores) {
        SCOPED_TRACE(s->corte);
        EXPECT_EQ(generation::ReclamaNoImpreso(*s->a, QStringLiteral("TK"), kTicketA), generation::Reclamo::Propio);
    }
}

}  // namespace
