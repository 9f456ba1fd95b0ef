/*
 * Checks the server date, the closing of open transactions, the user flags and the lookup of a
 * period by date against a database, once for each engine in testsupport::Engines(). Each case
 * prepares its own rows with Ejecuta, and some read the result back with Valor or Cuenta. Dates
 * are compared with the station's clock, so the checks use ranges and not exact values.
 */
#include "startup_fixture.h"

#include "startup/listas.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"

#include <QDateTime>

using namespace ModGlobal;

namespace {

class ServidorEnBase : public startuptest::BaseConFixture {};

TEST_P(ServidorEnBase, FechaSinFracciones)
{
    // Two minutes on either side allow for a server clock that differs a little from the
    // station's.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-120);
    const QDateTime f = FechaServidor();
    EXPECT_TRUE(f.isValid());
    EXPECT_EQ(f.time().msec(), 0);
    EXPECT_GE(f, antes);
    EXPECT_LE(f, QDateTime::currentDateTime().addSecs(120));
}

TEST_P(ServidorEnBase, SinConexionFechaDeOperacionOReloj)
{
    startup::ctx().gUtilizarFechaDia = true;
    // This date is a decoy: if it were returned it would lie before antes, and the lower limit
    // would fail.
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('FECHAOPERHASTA', '31/12/2024')"));
    // without an answer to the date query (the connection is lost) the
    // configuration cannot be read either: the station's clock
    gDB().gCnn.Close();
    gDB().gOpenFlag = false;
    QDateTime antes = QDateTime::currentDateTime();
    // Drops the milliseconds from the lower limit. A result cut to whole seconds, such as 10:00:00
    // for a clock at 10:00:00.7, would otherwise seem too early.
    antes.setTime(QTime(antes.time().hour(), antes.time().minute(), antes.time().second()));
    const QDateTime f = FechaServidor();
    EXPECT_GE(f, antes);
    EXPECT_LE(f, QDateTime::currentDateTime());
}

TEST_P(ServidorEnBase, TransaccionesAbiertasSeCierran)
{
    Ejecuta(QStringLiteral("CREATE TABLE T_PRUEBA (N INT)"));
    DB_Dll& db = gDB();
    db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION"));
    db.EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_PRUEBA (N) VALUES (1)"));
    db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION"));
    // Nested BEGINs only raise the counter, so it reaches 3. A COMMIT lowers it by one, so a
    // single one would leave the work open.
    db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION"));
    db.EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_PRUEBA (N) VALUES (2)"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("3"));
    CierraTransaccionesAbiertas();
    EXPECT_EQ(Valor(QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0"));
    // Both rows are still there, so the transactions were committed and not rolled back.
    EXPECT_EQ(Cuenta(QStringLiteral("T_PRUEBA")), 2);
    // with none open nothing is sent
    CierraTransaccionesAbiertas();
    EXPECT_EQ(Valor(QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0"));
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(ServidorEnBase, BanderasDeUsuario)
{
    Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, ADMINISTRADOR, ADMINCENTRAL) VALUES ('ANA', 1, 0)"));
    Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, ADMINISTRADOR, ADMINCENTRAL) VALUES ('LUIS', 0, 1)"));
    // The flags are not given a value here, and a user without them must read as false.
    Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('SINBANDERAS')"));
    EXPECT_TRUE(EsUsuarioAdministrador(QStringLiteral("ANA")));
    EXPECT_FALSE(EsUsuarioAdminCentral(QStringLiteral("ANA")));
    EXPECT_FALSE(EsUsuarioAdministrador(QStringLiteral("LUIS")));
    // Blanks around the name are ignored.
    EXPECT_TRUE(EsUsuarioAdminCentral(QStringLiteral(" LUIS ")));
    EXPECT_FALSE(EsUsuarioAdministrador(QStringLiteral("SINBANDERAS")));
    EXPECT_FALSE(EsUsuarioAdministrador(QStringLiteral("NADIE")));
    EXPECT_FALSE(EsUsuarioAdminCentral(QStringLiteral("NADIE")));
    // The quotes are taken as part of the name, no user is called that, and the answer is false as
    // for NADIE.
    EXPECT_FALSE(EsUsuarioAdministrador(QStringLiteral("x' OR '1'='1")));
}

TEST_P(ServidorEnBase, PeriodoDeUnaFecha)
{
    Ejecuta(QStringLiteral("INSERT INTO MV_EJERCICIOS (PERIODO, [FECHA DESDE], [FECHA HASTA]) VALUES ('2024', '2024-01-01 00:00:00', '2024-12-31 00:00:00')"));
    Ejecuta(QStringLiteral("INSERT INTO MV_EJERCICIOS (PERIODO, [FECHA DESDE], [FECHA HASTA]) VALUES ('2025', '2025-01-01 00:00:00', '2025-12-31 00:00:00')"));
    // The first and the last day both belong to the period.
    EXPECT_EQ(ObtienePeriodoEjercicio(QDate(2024, 1, 1)), 2024);
    EXPECT_EQ(ObtienePeriodoEjercicio(QDate(2024, 12, 31)), 2024);
    EXPECT_EQ(ObtienePeriodoEjercicio(QDate(2025, 6, 15)), 2025);
    // The day before the earliest period falls in none, which gives 0; an invalid date gives 0 as
    // well.
    EXPECT_EQ(ObtienePeriodoEjercicio(QDate(2023, 12, 31)), 0);
    EXPECT_EQ(ObtienePeriodoEjercicio(QDate()), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, ServidorEnBase, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
