#include "startup_fixture.h"

#include "startup/modglobal.h"
#include "startup/principalhotel.h"

#include <QApplication>
#include <QWidget>

using startup::PrincipalHotel;
using startuptest::BaseConFixture;
using namespace platform::ui;

using startuptest::Argumentos;

class Entrada : public BaseConFixture {
protected:
    void SetUp() override
    {
        BaseConFixture::SetUp();
        // The entry opens its own connection.
        LiberaDB();
        startup::ReiniciaContexto();
        entrada.NombreInstancia = "recepcion-prueba";
        entrada.EsperaReinicioMs = 0;
    }
    void TearDown() override
    {
        if (QWidget* w = entrada.VentanaControl())
            w->close();
        BaseConFixture::TearDown();
    }
    PrincipalHotel entrada;
};

TEST_P(Entrada, DeLaLineaDeComandoALaVentanaDeControl)
{
    const QStringList args = Argumentos(texto, "@UsuarioLogeado=ANA;@Caja=3;");
    ASSERT_EQ(entrada.Main(args), PrincipalHotel::Resultado::VentanaControl);
    QWidget* w = entrada.VentanaControl();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Control de Habitaciones");
    const auto& c = startup::ctx();
    EXPECT_EQ(c.gLineaComando, args.join(' '));
    EXPECT_EQ(c.gUsuarioLogeado, gDB().gUsuario);  // the database user, not ANA
    EXPECT_EQ(c.gIdCaja, "3");                       // no TA_USUARIOS row
    EXPECT_FALSE(c.gFechaOperativa.isEmpty());
    EXPECT_EQ(c.gTablaConfiguracion, "ta_configuracion");
    EXPECT_TRUE(QFile::exists(platform::lib::Estacion::ArchivoDatos("consultas.qvx")));
    EXPECT_EQ(c.consultas.gRutaMascaraConsultas, platform::lib::Estacion::ArchivoDatos("consultas.qvx"));
    EXPECT_EQ(gDB().gCnn.IsolationLevel, adodb::adXactReadUncommitted);
    EXPECT_EQ(gDB().gCnn.CommandTimeout, 360);
    ASSERT_GT(c.gIdAcceso, 0);
    EXPECT_EQ(Cuenta("Control_Acceso"), 1);

    // Closing the window ends the run: the access-log row gets its exit.
    const long id = c.gIdAcceso;
    w->close();
    adodb::Connection cn;
    ASSERT_TRUE(cn.Open(texto).ok());
    adodb::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT EGRESO FROM Control_Acceso WHERE Id = " + QString::number(id), &cn).ok());
    ASSERT_FALSE(rs.EOF());
    EXPECT_FALSE(rs.Value(0L).isNull());
}

TEST_P(Entrada, CajaDelUsuarioDeLaBase)
{
    const QStringList args = Argumentos(texto, "@Caja=3;");
    const QString usuario = ModGlobal::LineaComandoSuite::Lee(args.join(' ')).Usuario;
    adodb::Connection cn;
    ASSERT_TRUE(cn.Open(texto).ok());
    ASSERT_TRUE(cn.Execute("INSERT INTO TA_USUARIOS (NOMBRE, IdCaja) VALUES ('" + usuario + "', '   7')").ok());
    cn.Close();
    ASSERT_EQ(entrada.Main(args), PrincipalHotel::Resultado::VentanaControl);
    EXPECT_EQ(startup::ctx().gIdCaja.trimmed(), "7");
}

TEST_P(Entrada, SinCajaEnLaLineaEsLaUno)
{
    ASSERT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::VentanaControl);
    EXPECT_EQ(startup::ctx().gIdCaja, "1");
}

TEST_P(Entrada, SegundaInstanciaRechazada)
{
    platform::lib::InstanciaUnica otra("recepcion-prueba");
    ASSERT_TRUE(otra.Toma());
    op.Responde(vbOK, "YA SE ENCUENTRA ABIERTA UNA INSTANCIA DE ESTE PROCESO...");
    EXPECT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::InstanciaPrevia);
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, "ATENCION... AVISO AL OPERADOR");
    EXPECT_EQ(op.Preguntas()[0].botones, vbCritical + vbOKOnly);
    EXPECT_EQ(entrada.VentanaControl(), nullptr);
    EXPECT_FALSE(gDB().gOpenFlag);
}

TEST_P(Entrada, ReinicioArrancaJuntoALaOtraSinAperturaDeCaja)
{
    platform::lib::InstanciaUnica otra("recepcion-prueba");
    ASSERT_TRUE(otra.Toma());
    bool apertura = false;
    entrada.AperturaCaja = [&] { apertura = true; return true; };
    entrada.UltimaFecha = [] { return QStringLiteral("2026-05-06"); };
    // The password travels in the environment, not in the line.
    const ModGlobal::Reinicio r = ModGlobal::ArmaReinicio(Argumentos(texto).join(' '), "clave");
    qputenv(ModGlobal::VariableClaveReinicio(), "clave");
    ASSERT_EQ(entrada.Main({r.LineaComando}), PrincipalHotel::Resultado::VentanaControl);
    EXPECT_FALSE(apertura);
    EXPECT_EQ(startup::ctx().gFechaOperativa, "2026-05-06");
    EXPECT_EQ(gDB().gUserPassWord, "clave");
    EXPECT_FALSE(qEnvironmentVariableIsSet(ModGlobal::VariableClaveReinicio()));
}

// The password may come in the environment instead of the command line;
// the variable does not outlive the start.
TEST_P(Entrada, ClaveDesdeElEntorno)
{
    qputenv(ModGlobal::VariableClave(), "secreta");
    ASSERT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::VentanaControl);
    EXPECT_EQ(gDB().gUserPassWord, "secreta");
    EXPECT_FALSE(qEnvironmentVariableIsSet(ModGlobal::VariableClave()));
}

// A data folder made open to others by hand is made private at start.
TEST_P(Entrada, LaCarpetaDeDatosQuedaPrivada)
{
    const QString carpeta = platform::lib::Estacion::CarpetaDatos();
    ASSERT_TRUE(QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                   | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    ASSERT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::VentanaControl);
    EXPECT_EQ(QFileInfo(carpeta).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_P(Entrada, AperturaNoAceptadaTerminaElPrograma)
{
    entrada.AperturaCaja = [] { return false; };
    EXPECT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::AperturaCancelada);
    EXPECT_EQ(entrada.VentanaControl(), nullptr);
}

TEST_P(Entrada, SinConexionTerminaElPrograma)
{
    // No server and no user: the database object asks, and the operator leaves.
    gDB().DialogoAcceso = [](DatosAcceso& d) { d.Aceptar = false; };
    EXPECT_EQ(entrada.Main({}), PrincipalHotel::Resultado::SinConexion);
    EXPECT_EQ(entrada.VentanaControl(), nullptr);
    EXPECT_FALSE(gDB().gOpenFlag);
}

TEST_P(Entrada, ServidorQueRechazaTerminaElPrograma)
{
    op.Responde(vbNo, "Desea Intentarlo Nuevamente");
    const QStringList args{"@Server=SQLITE;", "@DbName=" + datos.filePath("no/existe/base.sqlite") + ";",
                           "@Usuario=ADMIN;"};
    EXPECT_EQ(entrada.Main(args), PrincipalHotel::Resultado::SinConexion);
    EXPECT_EQ(entrada.VentanaControl(), nullptr);
}

TEST_P(Entrada, SegundaConexionConLaBaseAbierta)
{
    ASSERT_EQ(entrada.Main(Argumentos(texto, "@Caja=3;@ParametroAdicional=P1;")),
              PrincipalHotel::Resultado::VentanaControl);
    auto& c = startup::ctx();
    const long primera = c.gIdAcceso;
    c.gIdCaja = "5";  // chosen in the control window meanwhile
    // A drill-down window runs the connection step again with another line:
    // nothing is read from it, and a further access-log row is written.
    QString cs;
    long cursor = 3;
    ASSERT_TRUE(ModGlobal::ConectarSistema(false, "@Server=OTRO;@Usuario=X;@Caja=9;", cs, cursor));
    EXPECT_EQ(c.gIdCaja, "5");
    EXPECT_EQ(c.gParametroAdicional, "P1");
    EXPECT_NE(gDB().gServidor, "OTRO");
    EXPECT_GT(c.gIdAcceso, primera);
    EXPECT_EQ(Cuenta("Control_Acceso"), 2);
}

INSTANTIATE_TEST_SUITE_P(Motores, Entrada, ::testing::ValuesIn(testsupport::Engines()));
