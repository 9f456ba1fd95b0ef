#include "startup_fixture.h"

#include "startup/cfgdelagrabacion.h"
#include "startup/lecturacfg.h"
#include "startup/modglobal.h"

#include <QRegularExpression>

using startuptest::BaseConFixture;
using namespace platform::ui;

class Configuracion : public BaseConFixture {};

TEST_P(Configuracion, ClaveAusenteEsUnBlanco)
{
    QString aux = "x";
    EXPECT_EQ(ModGlobal::Cfg("NO_EXISTE", &aux), " ");
    EXPECT_EQ(aux, "");
    EXPECT_EQ(ModGlobal::CfgAux("NO_EXISTE"), " ");
}

TEST_P(Configuracion, GrabaYLeeConClaveNormalizada)
{
    ModGlobal::GrabaCfg("truf_prueba", "SI", "A|B|C");
    ModGlobal::GrabaCfg("truf_prueba", "NO");
    EXPECT_EQ(Cuenta("TA_CONFIGURACION"), 1);
    EXPECT_EQ(Valor("SELECT Clave FROM TA_CONFIGURACION"), "TRUF_PRUEBA");
    EXPECT_EQ(Valor("SELECT Grupo FROM TA_CONFIGURACION"), "DATOS");
    QString aux;
    EXPECT_EQ(ModGlobal::Cfg("  truf_Prueba ", &aux), "NO");
    EXPECT_EQ(aux, "A|B|C");  // an empty ValorAux keeps the stored one
    EXPECT_EQ(ModGlobal::CfgAux("TRUF_PRUEBA"), "A|B|C");

    ModGlobal::GrabaCfg("TRUF_PRUEBA", "NO", "   ");  // blanks only: written trimmed
    EXPECT_EQ(ModGlobal::CfgAux("TRUF_PRUEBA"), "");
}

TEST_P(Configuracion, RecortaValorYApostrofes)
{
    ModGlobal::GrabaCfg("CON_BLANCOS", "  v  ", "", false, "DATOS", false);
    ModGlobal::GrabaCfg("RECORTADA", "  v  ", "", false, "DATOS", true);
    ModGlobal::GrabaCfg("D'ARTAGNAN", "O'Brien", "l'aux");
    EXPECT_EQ(ModGlobal::Cfg("CON_BLANCOS"), "  v  ");
    EXPECT_EQ(ModGlobal::Cfg("RECORTADA"), "v");
    QString aux;
    EXPECT_EQ(ModGlobal::Cfg("d'artagnan", &aux), "O'Brien");
    EXPECT_EQ(aux, "l'aux");
}

TEST_P(Configuracion, ValorNuloYTema)
{
    Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux) VALUES ('NULA', NULL, NULL)");
    Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('THEME', '')");
    EXPECT_EQ(ModGlobal::Cfg("NULA"), "");
    EXPECT_EQ(ModGlobal::Cfg("THEME"), "1");
    EXPECT_EQ(ModGlobal::Cfg("theme"), "1");
    EXPECT_EQ(ModGlobal::Cfg(" THEME"), "");  // same row, no default
}

TEST_P(Configuracion, SinConexionNoConsulta)
{
    ModGlobal::GrabaCfg("K", "V", "AUX");
    gDB().gOpenFlag = false;
    QString aux = "sin tocar";
    EXPECT_EQ(ModGlobal::Cfg("K", &aux), "");
    EXPECT_EQ(aux, "sin tocar");
    gDB().gOpenFlag = true;
}

// A connection lost while the server was away (the reconnection failed) is
// no database: a setting read then connects again and reads its row,
// instead of taking the blank default.
TEST_P(Configuracion, ConexionPerdidaNoEsFaltaDeBase)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "needs a server that can end the session";
    ModGlobal::GrabaCfg("K", "V", "AUX");
    DB_Dll& db = gDB();
    db.FinPrograma = [] {};
    // The station connects again as the server's login of the test database.
    static const QRegularExpression uid(QStringLiteral("UId=([^;]*)"), QRegularExpression::CaseInsensitiveOption);
    db.gUsuario = uid.match(texto).captured(1).trimmed();
    const QString bueno = db.gCnn.ConnectionString;
    {
        adodb::Connection admin;
        ASSERT_TRUE(admin.Open(texto).ok());
        ASSERT_TRUE(admin.Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                                  "AND pid <> pg_backend_pid()").ok());
    }
    EXPECT_FALSE(db.gCnn.Execute("SELECT 1").ok());  // found lost
    db.gCnn.ConnectionString = "PROVIDER=SQLOLEDB;Server=pg:127.0.0.1:1;Database =x;UId=postgres;Pwd=;";
    db.ReintentaConectar();  // the server is away
    ASSERT_FALSE(db.gOpenFlag);
    db.gCnn.ConnectionString = bueno;  // and back
    QString aux;
    EXPECT_EQ(ModGlobal::Cfg("K", &aux), "V");
    EXPECT_EQ(aux, "AUX");
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

TEST_P(Configuracion, UnaGrabacionLeeCadaClaveUnaVez)
{
    ModGlobal::GrabaCfg("K", "uno", "a");
    {
        ModGlobal::CfgDeLaGrabacion grabacion(gDB());
        EXPECT_EQ(ModGlobal::Cfg("K"), "uno");
        EXPECT_EQ(ModGlobal::Cfg("FALTA"), " ");
        // Another station changes both meanwhile: the save goes on with
        // what it read, missing key included.
        Ejecuta("UPDATE TA_CONFIGURACION SET Valor = 'dos', ValorAux = 'b' WHERE Clave = 'K'");
        Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('FALTA', 'ahora')");
        QString aux;
        EXPECT_EQ(ModGlobal::Cfg(" k ", &aux), "uno");
        EXPECT_EQ(aux, "a");
        EXPECT_EQ(ModGlobal::CfgAux("K"), "a");
        EXPECT_EQ(ModGlobal::Cfg("FALTA"), " ");
        {
            ModGlobal::CfgDeLaGrabacion anidada(gDB());
            EXPECT_EQ(ModGlobal::Cfg("K"), "uno");
        }
        EXPECT_EQ(ModGlobal::Cfg("K"), "uno");  // the outer save still runs
        // A key written through the store is read again.
        ModGlobal::GrabaCfg("k", "tres");
        EXPECT_EQ(ModGlobal::Cfg("K", &aux), "tres");
        EXPECT_EQ(aux, "b");
    }
    // The next save reads the table again.
    Ejecuta("UPDATE TA_CONFIGURACION SET Valor = 'cuatro' WHERE Clave = 'K'");
    EXPECT_EQ(ModGlobal::Cfg("K"), "cuatro");
    EXPECT_EQ(ModGlobal::Cfg("FALTA"), "ahora");
}

// A save reads the keys the earlier saves read, all at once with its first
// key: fresh for each save, as one read for the whole save.
TEST_P(Configuracion, UnaGrabacionLeeJuntasLasClavesDeLasAnteriores)
{
    ModGlobal::GrabaCfg("A", "1");
    ModGlobal::GrabaCfg("B", "2");
    // A key stored in other letters is the same key.
    Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('MiXta', 'm')");
    {
        ModGlobal::CfgDeLaGrabacion grabacion(gDB());
        EXPECT_EQ(ModGlobal::Cfg("A"), "1");
        EXPECT_EQ(ModGlobal::Cfg("B"), "2");
        EXPECT_EQ(ModGlobal::Cfg("NO_HAY"), " ");
        EXPECT_EQ(ModGlobal::Cfg("mixta"), "m");
    }
    Ejecuta("UPDATE TA_CONFIGURACION SET Valor = '10' WHERE Clave = 'A'");
    Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux) VALUES ('NO_HAY', 'ahora', 'x')");
    {
        ModGlobal::CfgDeLaGrabacion grabacion(gDB());
        EXPECT_EQ(ModGlobal::Cfg("b"), "2");
        // Changed by another station after the save's first read.
        Ejecuta("UPDATE TA_CONFIGURACION SET Valor = '20' WHERE Clave = 'A'");
        Ejecuta("UPDATE TA_CONFIGURACION SET Valor = 'luego' WHERE Clave = 'NO_HAY'");
        EXPECT_EQ(ModGlobal::Cfg("A"), "10");
        QString aux;
        EXPECT_EQ(ModGlobal::Cfg("NO_HAY", &aux), "ahora");
        EXPECT_EQ(aux, "x");
        EXPECT_EQ(ModGlobal::Cfg("MIXTA"), "m");
    }
    // Without a save each read goes to the table.
    EXPECT_EQ(ModGlobal::Cfg("A"), "20");
}

INSTANTIATE_TEST_SUITE_P(Motores, Configuracion, ::testing::ValuesIn(testsupport::Engines()));

TEST_P(Configuracion, ErrorDeLecturaPasaPorLaRutinaCompartida)
{
    ModGlobal::GrabaCfg("K", "V", "AUX");
    startup::ctx().gTablaConfiguracion = "NO_EXISTE";
    op.Responde(vbIgnore);                                      // the database object's own question
    op.Responde(vbRetry, "Ha ocurrido el Siguiente Error (");  // the shared routine
    QString aux = "antes";
    EXPECT_EQ(ModGlobal::Cfg("K", &aux), "");
    EXPECT_EQ(aux, "antes");
    ASSERT_EQ(op.Preguntas().size(), 2);
    EXPECT_TRUE(op.Preguntas()[1].titulo.endsWith(" - Cfg Aviso al operador!!! - 2 "));
    startup::ctx().gTablaConfiguracion.clear();
}

TEST_P(Configuracion, UnaLecturaFallidaNoQuedaEnLaGrabacion)
{
    ModGlobal::GrabaCfg("K", "V");
    ModGlobal::CfgDeLaGrabacion grabacion(gDB());
    startup::ctx().gTablaConfiguracion = "NO_EXISTE";
    op.Responde(vbIgnore);
    op.Responde(vbRetry, "Ha ocurrido el Siguiente Error (");
    QString valor = "antes";
    EXPECT_FALSE(ModGlobal::LeeCfgEn(gDB(), "K", valor, "Prueba"));
    EXPECT_EQ(valor, "");
    startup::ctx().gTablaConfiguracion.clear();
    EXPECT_TRUE(ModGlobal::LeeCfgEn(gDB(), "K", valor, "Prueba"));
    EXPECT_EQ(valor, "V");
}
