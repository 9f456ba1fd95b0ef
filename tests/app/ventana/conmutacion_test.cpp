// The server machine lost for good, on servers of the test's own: a primary
// with a streaming standby, the station's setting naming both. The primary
// is stopped at once and the standby promoted while the station is
// connected: its next statement goes on against the promoted server without
// a restart and without a question; a claim there stays held for the
// lease's time after the promotion, however long the standby had been
// running; and what the station reported done is on the new server when
// the standby was synchronous, or told to the operator when an asynchronous
// standby had not received it. A station that holds nothing on the server
// gets there by itself too; a synchronous standby away does not disturb an
// idle window, and keys typed while a save's wait sign shows are dropped,
// never delivered to a box later.
#include <cstdio>
#undef EOF
#include "app/instalalatido.h"
#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "generation/arriendoestacion.h"
#include "generation/cuentademo.h"
#include "generation/generacion.h"
#include "generation/pendientefiscal.h"
#include "platform/sql/adodb.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/reconexion.h"
#include "platform/ui/operador.h"
#include "platform/ui/operadorguionado.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/modhotel.h"
#include "startup/contexto.h"
#include "vouchers/columnas.h"
#include "support/operadordelegado.h"
#include "support/testdb.h"
#include "servidorpropio.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ui = platform::ui;

namespace {

using servidorpropio::Script;
using servidorpropio::Valor;

class Conmutacion : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("RECEPCION_TEST_PG"))
            GTEST_SKIP() << "PostgreSQL servers of the test's own";
        ASSERT_TRUE(carpeta_.isValid());
        QFile::setPermissions(carpeta_.path(), QFileDevice::Permissions(0x7777));
    }
    void TearDown() override
    {
        db_.reset();
        if (!primario_.isEmpty())
            Script({QStringLiteral("stop"), primario_});
        if (!standby_.isEmpty())
            Script({QStringLiteral("stop"), standby_});
    }

    // A primary holding a copy of a fresh database of the suite, its standby
    // (synchronous or not) streaming from it, and the station connected
    // through a setting that names both.
    // `reclamo`: the station holds its session lock and its lease, as one
    // that made a fiscal close does; without, it holds nothing on the
    // server.
    void Arma(bool sincronico, bool reclamo = true)
    {
        primario_ = carpeta_.path() + QStringLiteral("/primario");
        const QString p1 =
            Script({QStringLiteral("primary"), primario_, sincronico ? QStringLiteral("sync") : QStringLiteral("async")});
        puertoPrimario_ = p1;
        ASSERT_FALSE(p1.isEmpty());
        const QString origen = testsupport::FreshSchemaDatabase("postgres");
        ASSERT_TRUE(servidorpropio::CopiaBase(origen, p1));
        standby_ = carpeta_.path() + QStringLiteral("/standby");
        puertoStandby_ = Script({QStringLiteral("standby"), standby_, primario_});
        ASSERT_FALSE(puertoStandby_.isEmpty());
        texto_ = servidorpropio::EnServidor(origen, QStringLiteral("pg:127.0.0.1:%1,127.0.0.1:%2").arg(p1, puertoStandby_));
        db_ = std::make_unique<DB_Dll>();
        db_->FinPrograma = [] {};
        db_->gUsuario = QStringLiteral("ADMIN");
        db_->gDBName = QStringLiteral("EMPRESA");
        db_->OpenServerADODB(false, 3, texto_, false, false);
        ASSERT_TRUE(db_->gOpenFlag) << texto_.toStdString();
        EXPECT_EQ(Valor(*db_, QStringLiteral("SELECT inet_server_port()")), p1.toStdString());
        if (!reclamo)
            return;
        // The station holds its session lock, as a running station does.
        ASSERT_TRUE(generation::RetieneEstacionFiscal(*db_));
        generation::ArriendaEstacion(*db_, QStringLiteral("ESTACION-A"));
    }

    // A save reported done to the operator: its mark written in its own
    // transaction, its COMMIT confirmed.
    void Graba(const QString& que)
    {
        const database::MarcaDeGrabacion marca(que);
        ASSERT_TRUE(db_->gCnn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
        ASSERT_TRUE(db_->gCnn.Execute(marca.Sentencia()).ok());
        ASSERT_EQ(database::ConfirmaGrabacion(*db_, marca), database::Confirmacion::Grabada);
        marcas_ << marca.Token();
    }

    // Runs `sql` as the server's own, on the test's database at `puerto`.
    int Psql(const QString& puerto, const QString& sql)
    {
        static const QRegularExpression base(QStringLiteral("Database *=([^;]*)"));
        return QProcess::execute(QStringLiteral("/usr/lib/postgresql/15/bin/psql"),
                                 {QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                  QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                  QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), puerto,
                                  QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"),
                                  base.match(texto_).captured(1).trimmed(), QStringLiteral("-c"), sql});
    }

    // The primary's machine lost: stopped at once, its standby promoted.
    // The station, idle, finds its session gone at one of its next beats
    // (the first may read only the server's last word) and opens it again
    // by its own setting.
    void Conmuta()
    {
        Script({QStringLiteral("halt"), primario_});
        Script({QStringLiteral("promote"), standby_});
        EXPECT_EQ(Latidos(), adodb::SesionMantenida::Reabierta);
    }
    adodb::SesionMantenida Latidos()
    {
        adodb::SesionMantenida r = adodb::SesionMantenida::Intacta;
        for (int latido = 0; latido < 3 && r == adodb::SesionMantenida::Intacta; ++latido)
            r = adodb::MantieneSesion(db_->gCnn, 2);
        return r;
    }

    QTemporaryDir carpeta_{QStringLiteral("/tmp/conmutacion-XXXXXX")};
    QString primario_, standby_, puertoPrimario_, puertoStandby_, texto_;
    std::unique_ptr<DB_Dll> db_;
    QStringList marcas_;
};

// Synchronous standby: the station goes on against the promoted server by
// its own setting, nothing it reported done is missing there (and nothing
// is told), and a claim there is held for the lease's time after the
// promotion even when the promoted server has been running far longer.
TEST_F(Conmutacion, LaEstacionSigueEnElServidorPromovidoYLosReclamosEsperanElArriendo)
{
    ui::OperadorGuionado op;
    ui::OperadorInstalado instalado(op);
    Arma(true);
    Graba(QStringLiteral("la primera grabación"));
    Graba(QStringLiteral("la segunda grabación"));
    const QString antes = adodb::LineaDelServidor(db_->gCnn);
    ASSERT_FALSE(antes.isEmpty());
    Conmuta();

    // On the server that now takes writes.
    EXPECT_EQ(Valor(*db_, QStringLiteral("SELECT inet_server_port()")), puertoStandby_.toStdString());
    EXPECT_TRUE(db_->gOpenFlag);
    EXPECT_NE(adodb::LineaDelServidor(db_->gCnn), antes);
    EXPECT_EQ(Valor(*db_, QStringLiteral("SELECT COUNT(*) FROM AUX_MARCAS_GRABACION WHERE MARCA IN ('")
                              + marcas_.join(QStringLiteral("', '")) + QStringLiteral("')")),
              "2");
    EXPECT_TRUE(op.Preguntas().isEmpty()) << op.Preguntas().value(0).texto.toStdString();
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();

    // The station's lease was renewed on its way back; as if it had last
    // been renewed long ago, on a server started an hour ago: the
    // promotion, moments ago, still holds the claim.
    ASSERT_EQ(Psql(puertoStandby_, QStringLiteral("CREATE FUNCTION public.pg_postmaster_start_time() RETURNS "
                                                  "timestamptz LANGUAGE sql AS $$ SELECT clock_timestamp() - "
                                                  "interval '1 hour' $$")),
              0);
    ASSERT_EQ(Valor(*db_, QStringLiteral("SELECT set_config('search_path', 'public, pg_catalog', false)")),
              "public, pg_catalog");
    const QString vieja = adodb::IsoDateLiteral(
        database::HoraUtcDelServidor(db_->gCnn).addSecs(-2 * generation::kSegundosArriendo));
    ASSERT_TRUE(db_->gCnn
                    .Execute(QStringLiteral("UPDATE AUX_ESTACIONES_EN_MARCHA SET RENOVADA = ") + vieja
                             + QStringLiteral(" WHERE ESTACION = 'ESTACION-A'"))
                    .ok());
    const QString vencido = QStringLiteral("SELECT COUNT(*) FROM AUX_ESTACIONES_EN_MARCHA WHERE ESTACION = 'ESTACION-A' AND ")
        + generation::CondicionArriendoVencido(*db_, QStringLiteral("ESTACION-A"));
    EXPECT_EQ(Valor(*db_, vencido), "0");
    auto vigentes = generation::ArriendosVigentes(*db_, {QStringLiteral("ESTACION-A")});
    ASSERT_TRUE(vigentes);
    EXPECT_TRUE(vigentes->contains(QStringLiteral("ESTACION-A")));
    // Once the promoted server has taken writes for longer than the lease,
    // the lease is judged on its renewal alone.
    ASSERT_TRUE(db_->gCnn
                    .Execute(QStringLiteral("UPDATE tsql_lineas SET desde = desde - interval '%1 seconds'")
                                 .arg(2 * generation::kSegundosArriendo))
                    .ok());
    EXPECT_EQ(Valor(*db_, vencido), "1");
    vigentes = generation::ArriendosVigentes(*db_, {QStringLiteral("ESTACION-A")});
    ASSERT_TRUE(vigentes);
    EXPECT_FALSE(vigentes->contains(QStringLiteral("ESTACION-A")));
}

// Asynchronous standby that stopped receiving: what the station reported
// done after that is not on the promoted server, and the operator is told
// of it, by name, once; what the standby had received is not told.
TEST_F(Conmutacion, LoReportadoQueFaltaEnElServidorPromovidoSeLeDiceAlOperador)
{
    ui::OperadorGuionado op;
    ui::OperadorInstalado instalado(op);
    Arma(false);
    Graba(QStringLiteral("la grabación que llegó"));
    // The standby has it before it stops receiving.
    for (int i = 0; i < 100; ++i) {
        if (Valor(*db_, QStringLiteral("SELECT COUNT(*) FROM pg_stat_replication WHERE replay_lsn >= "
                                       "pg_current_wal_lsn()"))
            == "1")
            break;
        QThread::msleep(100);
    }
    Script({QStringLiteral("unstream"), standby_});
    Graba(QStringLiteral("el comprobante TK X 0002-00000008 por 47.000,00 (habitación 101)"));
    op.Responde(ui::vbOK, QStringLiteral("el comprobante TK X 0002-00000008 por 47.000,00 (habitación 101)"));
    Conmuta();
    EXPECT_EQ(Valor(*db_, QStringLiteral("SELECT inet_server_port()")), puertoStandby_.toStdString())
        << (db_->gCnn.errors().Count() ? db_->gCnn.errors().Item(0).Description.toStdString() : std::string());
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_FALSE(op.Preguntas()[0].texto.contains(QStringLiteral("la grabación que llegó")));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Valor(*db_, QStringLiteral("SELECT COUNT(*) FROM AUX_MARCAS_GRABACION WHERE MARCA = '") + marcas_[1]
                              + QLatin1Char('\'')),
              "0");
    // Told once: the next reconnection to the same server tells nothing.
    Valor(*db_, QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())"));
    EXPECT_EQ(Latidos(), adodb::SesionMantenida::Reabierta);
    EXPECT_EQ(op.Preguntas().size(), 1);
}

// A station that holds nothing on the server (no claim, no lease: it made
// no fiscal close) and sits idle, only its window's heartbeat running, is
// on the promoted server within seconds of the promotion, by its own
// setting, with no statement of its own and no question.
TEST_F(Conmutacion, UnaEstacionSinReclamoLlegaSolaAlServidorPromovido)
{
    ui::OperadorGuionado op;
    ui::OperadorInstalado instalado(op);
    Arma(true, false);
    ASSERT_TRUE(adodb::BloqueosDeSesion(db_->gCnn).isEmpty());
    QWidget ventana;
    InstalaLatido(ventana, db_.get());
    const QString antes = adodb::LineaDelServidor(db_->gCnn);
    ASSERT_FALSE(antes.isEmpty());
    Script({QStringLiteral("halt"), primario_});
    Script({QStringLiteral("promote"), standby_});
    QDeadlineTimer plazo(20000);
    while ((adodb::ConnectionLost(db_->gCnn) || adodb::LineaDelServidor(db_->gCnn) == antes) && !plazo.hasExpired())
        QTest::qWait(100);
    EXPECT_FALSE(adodb::ConnectionLost(db_->gCnn));
    EXPECT_NE(adodb::LineaDelServidor(db_->gCnn), antes) << "the station did not reconnect by itself";
    EXPECT_EQ(Valor(*db_, QStringLiteral("SELECT inet_server_port()")), puertoStandby_.toStdString());
    EXPECT_TRUE(op.Preguntas().isEmpty()) << op.Preguntas().value(0).texto.toStdString();
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// What an asynchronous standby had not received when it was promoted, as
// the program's own saves stored it on the station that runs them (the
// program's main object, whose setting names both servers, on the demo
// hotel): a line added to the open account of room 105, the occupation of
// room 104 and the cancellation of the reservation of room 108 are told
// by the rooms' numbers as the board shows them and the line by its
// article, quantity and amount; what the standby had (the account as first
// saved) is not told, and a station whose fiscal printer printed nothing
// says nothing of one.
TEST_F(Conmutacion, LoQueFaltaSeDiceComoLoConoceElOperador)
{
    ui::OperadorGuionado op;
    ui::OperadorInstalado instalado(op);
    primario_ = carpeta_.path() + QStringLiteral("/primario");
    const QString p1 = Script({QStringLiteral("primary"), primario_, QStringLiteral("async")});
    ASSERT_FALSE(p1.isEmpty());
    const QString origen = testsupport::FreshSchemaDatabase("postgres", true);
    ASSERT_TRUE(servidorpropio::CopiaBase(origen, p1));
    standby_ = carpeta_.path() + QStringLiteral("/standby");
    puertoStandby_ = Script({QStringLiteral("standby"), standby_, primario_});
    ASSERT_FALSE(puertoStandby_.isEmpty());
    texto_ = servidorpropio::EnServidor(origen, QStringLiteral("pg:127.0.0.1:%1,127.0.0.1:%2").arg(p1, puertoStandby_));
    struct Libera {
        ~Libera()
        {
            LiberaDB();
            startup::ReiniciaContexto();
        }
    } libera;
    DB_Dll& db = gDB();
    db.FinPrograma = [] {};
    db.gUsuario = QStringLiteral("ADMIN");
    db.gDBName = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, texto_, false, false);
    ASSERT_TRUE(db.gOpenFlag) << texto_.toStdString();
    ASSERT_TRUE(generation::RetieneEstacionFiscal(db));
    startup::ctx().gUNegocio = QStringLiteral("   1");
    startup::ctx().gCondIvaEmpresa = 1;

    // The account of room 105 as first saved reaches the standby.
    generaciontest::CuentaDemo cuenta;
    generation::GeneracionComprobante gen(cuenta.Nueva());
    cuenta.Llena(gen);
    gen.Ejecuta(QStringLiteral("GRABAR_MODI"));
    ASSERT_TRUE(gen.Grabado);
    for (int i = 0; i < 100; ++i) {
        if (Valor(db, QStringLiteral("SELECT COUNT(*) FROM pg_stat_replication WHERE replay_lsn >= pg_current_wal_lsn()"))
            == "1")
            break;
        QThread::msleep(100);
    }
    Script({QStringLiteral("unstream"), standby_});

    // What the standby no longer receives.
    namespace C = vouchers::ColArt;
    auto& g = gen.Cuenta.Lineas();
    g.SetRows(4);
    for (int c = 0; c < g.Cols(); ++c)
        g.SetTextMatrix(3, c, g.TextMatrix(2, c));
    g.SetTextMatrix(3, C::Descripcion, QStringLiteral("Cafe"));
    g.SetTextMatrix(3, C::Cantidad, QStringLiteral("1"));
    g.SetTextMatrix(3, C::Total, QStringLiteral("2500"));
    gen.Ejecuta(QStringLiteral("GRABAR_MODI"));
    ASSERT_TRUE(gen.Grabado);
    ASSERT_FALSE(gen.ErrorGrabacion);
    QString motivo;
    ASSERT_TRUE(rooms::OcupacionDirecta::OcupaHabitacion(db, QStringLiteral("4"), QStringLiteral("12/12/2026"), motivo))
        << motivo.toStdString();
    ASSERT_TRUE(modHotel::CancelarReservaHabitacion(QStringLiteral("2"), QStringLiteral("8")));

    op.Responde(ui::vbOK, QStringLiteral("la ocupación de la habitación 104"));
    Script({QStringLiteral("halt"), primario_});
    Script({QStringLiteral("promote"), standby_});
    adodb::SesionMantenida r = adodb::SesionMantenida::Intacta;
    for (int latido = 0; latido < 3 && r == adodb::SesionMantenida::Intacta; ++latido)
        r = adodb::MantieneSesion(db.gCnn, 2);
    EXPECT_EQ(r, adodb::SesionMantenida::Reabierta);
    EXPECT_EQ(Valor(db, QStringLiteral("SELECT inet_server_port()")), puertoStandby_.toStdString());
    ASSERT_EQ(op.Preguntas().size(), 1);
    const QString aviso = op.Preguntas()[0].texto;
    const QStringList faltan = aviso.split(QStringLiteral("\r\n")).filter(QRegularExpression(QStringLiteral("^- ")));
    EXPECT_EQ(faltan,
              (QStringList{QStringLiteral("- en la cuenta de la habitación 105: la línea Cafe, cantidad 1, por ")
                               + platform::lib::Importe(2500).Texto(2, true),
                           QStringLiteral("- la ocupación de la habitación 104"),
                           QStringLiteral("- la cancelación de la reserva 2 en la habitación 108")}))
        << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(QStringLiteral("impresora fiscal"))) << aviso.toStdString();
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A synchronous standby that stops receiving holds every COMMIT of its
// primary. The station's lease is renewed on a thread of its own: an idle
// window, its heartbeat running, goes on while that renewal waits on the
// server, shows no sign, and every key typed reaches its box as typed.
TEST_F(Conmutacion, UnStandbyAusenteNoDetieneLaVentanaQuieta)
{
    ui::OperadorGuionado op;
    ui::OperadorInstalado instalado(op);
    Arma(true);
    QWidget ventana;
    auto* caja = new QLineEdit(&ventana);
    InstalaLatido(ventana, db_.get());
    Script({QStringLiteral("unstream"), standby_});
    // The lease's period has passed: the next beat hands its renewal over.
    const auto ahora = std::chrono::steady_clock::now() + std::chrono::seconds(2 * generation::kSegundosRenovacion);
    generation::EstableceRelojArriendo([ahora] { return ahora; });
    const QString esperaAlStandby = QStringLiteral(
        "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event = 'SyncRep' AND datname = current_database()");
    QString escrito;
    bool renovacionEnEspera = false;
    // Past the sign's 3 seconds, and past a renewal's whole wait.
    QDeadlineTimer plazo(9000);
    for (int i = 0; !plazo.hasExpired(); ++i) {
        QTest::qWait(250);
        const QChar tecla = QLatin1Char(static_cast<char>('0' + i % 10));
        QTest::keyClick(caja, tecla.toLatin1());
        escrito += tecla;
        ASSERT_EQ(caja->text(), escrito);
        renovacionEnEspera = renovacionEnEspera || Valor(*db_, esperaAlStandby) == "1";
    }
    generation::EstableceRelojArriendo({});
    EXPECT_TRUE(renovacionEnEspera) << "the lease's renewal never waited for the standby";
    EXPECT_TRUE(op.TextosCartel().isEmpty()) << op.TextosCartel().value(0).toStdString();
    EXPECT_EQ(op.CartelesAbiertos(), 0);
    EXPECT_EQ(Psql(puertoPrimario_, QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = ''")), 0);
    EXPECT_EQ(Psql(puertoPrimario_, QStringLiteral("SELECT pg_reload_conf()")), 0);
}

// The operator's own save waits for the standby with the sign, on the
// screen's own thread: what that wait lets run meanwhile (here, reads on
// the same connection) is refused unsent, with no box and without touching
// the waiting save; keys typed while the sign shows are dropped, the sign
// says so, and none reaches a box after the wait. Once the primary no
// longer waits for a standby, the save is stored and reported done, and
// the sign is gone.
TEST_F(Conmutacion, UnCommitQueEsperaAlStandbySeVeMientrasEspera)
{
    ui::OperadorGuionado op;
    Arma(true);
    Script({QStringLiteral("unstream"), standby_});
    const QString espera = QString::fromUtf8(database::kCartelEspera);
    QWidget ventana;
    auto* caja = new QLineEdit(QStringLiteral("103"), &ventana);

    std::string leido;
    adodb::Recordset rs;
    testsupport::OperadorConSuceso alVerlo(
        op, espera,
        [&] {
            leido = Valor(*db_, QStringLiteral("SELECT 1"));
            db_->AbrirRecordset(QStringLiteral("SELECT 1"), rs);
            QTest::keyClicks(caja, QStringLiteral("104"));
            QTest::keyClick(caja, Qt::Key_Return);
            EXPECT_EQ(Psql(puertoPrimario_, QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = ''")), 0);
            EXPECT_EQ(Psql(puertoPrimario_, QStringLiteral("SELECT pg_reload_conf()")), 0);
        },
        true);
    ui::OperadorInstalado instalado(alVerlo);
    Graba(QStringLiteral("la grabación que esperó al standby"));
    ASSERT_EQ(op.TextosCartel().size(), 2);
    EXPECT_EQ(op.TextosCartel()[0], espera);
    EXPECT_TRUE(op.TextosCartel()[1].startsWith(espera)) << op.TextosCartel()[1].toStdString();
    EXPECT_TRUE(op.TextosCartel()[1].contains(QString::fromUtf8(database::kCartelTeclasDescartadas)))
        << op.TextosCartel()[1].toStdString();
    EXPECT_EQ(op.CartelesAbiertos(), 0);
    EXPECT_EQ(caja->text(), QStringLiteral("103"));
    QCoreApplication::processEvents();
    EXPECT_EQ(caja->text(), QStringLiteral("103"));
    QTest::keyClicks(caja, QStringLiteral("5"));
    EXPECT_EQ(caja->text(), QStringLiteral("1035"));
    EXPECT_EQ(leido, "<nada>");
    EXPECT_EQ(rs.State(), adodb::adStateClosed);
    EXPECT_TRUE(op.Preguntas().isEmpty()) << op.Preguntas().value(0).texto.toStdString();
    EXPECT_EQ(Valor(*db_, QStringLiteral("SELECT COUNT(*) FROM AUX_MARCAS_GRABACION WHERE MARCA = '") + marcas_[0]
                              + QLatin1Char('\'')),
              "1");
    EXPECT_EQ(Valor(*db_, QStringLiteral("SELECT 1")), "1");
}

}  // namespace
