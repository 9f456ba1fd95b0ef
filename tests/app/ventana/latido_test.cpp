// The station's heartbeat as the program installs it: a station whose
// session the server ended holds its token's lock again within seconds,
// with no statement of its own, only its event loop running (as while a
// box waits for the operator); a healthy session is sent nothing, and a
// transaction is left alone. The station's lease is renewed on its own
// connection, also while the main one is held by a transaction and after
// the server ended every session.
#include "controlwindow/control_fixture.h"

#include "app/instalalatido.h"
#include "app/ventana/programa.h"
#include "generation/arriendoestacion.h"
#include "generation/pendientefiscal.h"
#include "platform/sql/adodb.h"
#include "platform/sql/capacidades.h"

#include <QDeadlineTimer>
#include <QTest>

using controlwindow::FrmCrtolHotel;

namespace {

class LatidoDelPrograma : public controltest::ControlFixture {
protected:
    void SetUp() override
    {
        if (GetParam() != "postgres")
            GTEST_SKIP() << "an embedded file's lock is the file's, with no session to lose";
        controltest::ControlFixture::SetUp();
        if (HasFatalFailure())
            return;
        ventana.reset(programatest::CreaVentanaDelPrograma());
        ASSERT_TRUE(generation::RetieneEstacionFiscal(gDB()));
        for (const QString& k : adodb::BloqueosDeSesion(gDB().gCnn))
            clave = k;
        ASSERT_FALSE(clave.isEmpty());
        ASSERT_TRUE(otra.Open(texto).ok());
        ASSERT_EQ(Retenido(), adodb::Retencion::Retenido);
    }

    // Asked of another connection (the server's pg_locks).
    adodb::Retencion Retenido() { return adodb::BloqueoDeSesionRetenido(otra, clave); }
    QString DeOtra(const QString& sql)
    {
        adodb::Recordset rs;
        const adodb::Status st = rs.Open(sql, &otra);
        if (!st.ok())
            return QStringLiteral("<error> ") + st.Description;
        return rs.EOF() ? QStringLiteral("<sin filas>") : rs.Value(0L).toString();
    }
    // Ends the station's session (of this test's database only) and waits
    // until the server has let it go.
    void TerminaSesion(const QString& pid)
    {
        ASSERT_EQ(DeOtra("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid = " + pid)
                      .toStdString(),
                  "1");
        ASSERT_TRUE(otra.Execute("SELECT pg_terminate_backend(" + pid + ")").ok());
        QDeadlineTimer fin(10000);
        while (DeOtra("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + pid) != "0" && !fin.hasExpired())
            QTest::qSleep(50);
        ASSERT_EQ(Retenido(), adodb::Retencion::Libre);
    }
    // Runs the event loop alone for up to `ms`, until the key is held.
    bool RetenidoEn(int ms)
    {
        QDeadlineTimer fin(ms);
        while (!fin.hasExpired()) {
            QTest::qWait(200);
            if (Retenido() == adodb::Retencion::Retenido)
                return true;
        }
        return false;
    }

    QString clave;
    adodb::Connection otra;
};

TEST_P(LatidoDelPrograma, SesionTerminadaVuelveATomarSuBloqueo)
{
    const QString pid = Valor("SELECT pg_backend_pid()");
    // A healthy session at rest is sent nothing, beat after beat.
    const QString consulta = "SELECT query || '|' || state_change::text FROM pg_stat_activity WHERE pid = " + pid;
    const QString antes = DeOtra(consulta);
    QTest::qWait(kSegundosLatido * 1000 * 2 + 500);
    EXPECT_EQ(DeOtra(consulta).toStdString(), antes.toStdString());

    TerminaSesion(pid);
    if (HasFatalFailure())
        return;
    // No statement of the station: only its event loop runs.
    EXPECT_TRUE(RetenidoEn(kSegundosLatido * 1000 * 3)) << "the station's key was left free";
    // The station works on as before, on its new session, keeping its claim's name.
    EXPECT_NE(Valor("SELECT pg_backend_pid()"), pid);
    EXPECT_TRUE(generation::RetieneEstacionFiscal(gDB()));
    EXPECT_TRUE(generation::EstacionFiscal(gDB()).endsWith(clave.section(QLatin1Char('-'), -1)));
}

// The lost session may still hold the station's lock when the station
// comes back (the server ends a session on its own time): here another
// connection holds it, as that session would. The station reconnects
// meanwhile, and takes its lock on its new session as soon as it is let go,
// with no statement of its own.
TEST_P(LatidoDelPrograma, UnBloqueoQueLaSesionPerdidaAunRetieneSeTomaAlSoltarse)
{
    const QString pid = Valor("SELECT pg_backend_pid()");
    TerminaSesion(pid);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(adodb::TomaBloqueoDeSesion(otra, clave));
    // A beat or two: the station opens a new session and finds its key held.
    QTest::qWait(kSegundosLatido * 1000 * 2);
    adodb::SueltaBloqueoDeSesion(otra, clave);
    ASSERT_EQ(Retenido(), adodb::Retencion::Libre);
    EXPECT_TRUE(RetenidoEn(kSegundosLatido * 1000 * 4)) << "the station left its key free once it was let go";
    EXPECT_NE(Valor("SELECT pg_backend_pid()"), pid);
    EXPECT_TRUE(generation::RetieneEstacionFiscal(gDB()));
}

TEST_P(LatidoDelPrograma, NadaMientrasHayUnaTransaccion)
{
    const QString pid = Valor("SELECT pg_backend_pid()");
    ASSERT_TRUE(gDB().gCnn.BeginTrans().ok());
    ASSERT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE 1 = 0"), "0");
    TerminaSesion(pid);
    if (HasFatalFailure())
        return;
    // The transaction is its owner's to end: the heartbeat neither reconnects
    // nor takes the lock on a session of its own meanwhile.
    EXPECT_FALSE(RetenidoEn(kSegundosLatido * 1000 * 2 + 500));
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 1);
    // Once it is ended, the next beats take the lock again.
    gDB().gCnn.RollbackTrans();
    gDB().gCnn.errors().Clear();
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_TRUE(RetenidoEn(kSegundosLatido * 1000 * 3));
}

TEST_P(LatidoDelPrograma, ElArriendoSeRenuevaAunqueLaConexionPrincipalEsteOcupada)
{
    const QString estacion = generation::EstacionFiscal(gDB());
    const QString renovada = "SELECT RENOVADA FROM AUX_ESTACIONES_EN_MARCHA WHERE ESTACION = '" + estacion + "'";
    ASSERT_NE(DeOtra(renovada), QStringLiteral("<sin filas>"));
    // The main connection sits in a transaction (a save waiting at a
    // question), and the server ends every session of this database but the
    // one this test asks through, the lease's own among them.
    const QString pid = Valor("SELECT pg_backend_pid()");
    ASSERT_TRUE(gDB().gCnn.BeginTrans().ok());
    ASSERT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE 1 = 0"), "0");
    const QString otras = "datname = current_database() AND pid <> " + DeOtra("SELECT pg_backend_pid()");
    ASSERT_TRUE(otra.Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE " + otras).ok());
    QDeadlineTimer fin(10000);
    while (DeOtra("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + pid) != "0" && !fin.hasExpired())
        QTest::qSleep(50);
    ASSERT_TRUE(otra.Execute("UPDATE AUX_ESTACIONES_EN_MARCHA SET RENOVADA = '2000-01-01 00:00:00' WHERE ESTACION = '"
                             + estacion + "'")
                    .ok());
    // Only the event loop runs: within a renewal period and a beat or two
    // the lease is renewed by the server's clock again.
    const QString vigente = "SELECT COUNT(*) FROM AUX_ESTACIONES_EN_MARCHA WHERE ESTACION = '" + estacion
        + "' AND RENOVADA > '2001-01-01 00:00:00'";
    QDeadlineTimer plazo((generation::kSegundosRenovacion + kSegundosLatido * 3) * 1000);
    while (DeOtra(vigente) != "1" && !plazo.hasExpired())
        QTest::qWait(200);
    EXPECT_EQ(DeOtra(vigente).toStdString(), "1");
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 1);
    gDB().gCnn.RollbackTrans();
    gDB().gCnn.errors().Clear();
}

INSTANTIATE_TEST_SUITE_P(Motores, LatidoDelPrograma, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
