#include "startup_fixture.h"

#include "platform/lib/funcionesgenerales.h"
#include "startup/controlacceso.h"
#include "startup/modglobal.h"
#include "startup/principalhotel.h"
#include "startup/estadisticas.h"
#include "schema/esquema.h"
#include "support/sololectura.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <functional>
#include <sqlite3.h>

using startup::PrincipalHotel;
using startuptest::BaseConFixture;
using namespace platform::ui;

using startuptest::Argumentos;

class Entrada : public BaseConFixture {
protected:
    void SetUp() override
    {
        BaseConFixture::SetUp();
        // A database file checks no login: the command line's user must be
        // a user of the system with that password.
        const auto l = ModGlobal::LineaComandoSuite::Lee(Argumentos(texto).join(' '));
        usuario = l.Usuario;
        if (GetParam() == "sqlite")
            UsuarioDelSistema(usuario, l.Password, "   1");
        // The entry opens its own connection.
        LiberaDB();
        startup::ReiniciaContexto();
        entrada.NombreInstancia = "recepcion-prueba";
        entrada.EsperaReinicioMs = 0;
        // The cash opening, accepted at once on today's date.
        entrada.AperturaCaja = [] {
            startup::ctx().gFechaOperativa = QDate::currentDate().toString("dd/MM/yyyy");
            return true;
        };
        entrada.ReanudaCaja = [](const QString&) {
            startup::ctx().gFechaOperativa = QDate::currentDate().toString("dd/MM/yyyy");
            return true;
        };
    }
    void TearDown() override
    {
        if (QWidget* w = entrada.VentanaControl())
            w->close();
        BaseConFixture::TearDown();
    }
    PrincipalHotel entrada;
    QString usuario;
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
    // The user's row on a database file (it admits only users with one),
    // else the command line's register.
    EXPECT_EQ(c.gIdCaja.trimmed(), GetParam() == "sqlite" ? "1" : "3");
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

// The run's cash register: the database user's TA_USUARIOS row names it,
// over the command line's "@Caja"; a login without a row (a server's own
// login that is no user of the system) keeps "@Caja".
TEST_P(Entrada, CajaDelUsuarioDeLaBase)
{
    const QStringList args = Argumentos(texto, "@Caja=3;");
    const QString clave = ModGlobal::LineaComandoSuite::Lee(args.join(' ')).Password;
    const struct {
        const char* nombre;
        const char* fila;  // the row's register; nullptr: no row
        const char* caja;
    } casos[] = {{"su fila", "   7", "7"}, {"otra caja en su fila", "   2", "2"}, {"sin fila", nullptr, "3"}};
    int vuelta = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (!c.fila && GetParam() == "sqlite")
            continue;  // a database file admits only users of the system
        if (c.fila) {
            UsuarioDelSistema(usuario, clave, c.fila);
        } else {
            adodb::Connection cn;
            ASSERT_TRUE(cn.Open(texto).ok());
            ASSERT_TRUE(cn.Execute("DELETE FROM TA_USUARIOS WHERE NOMBRE = '" + usuario + "'").ok());
        }
        startup::ReiniciaContexto();
        PrincipalHotel otra;
        otra.NombreInstancia = "recepcion-prueba-caja-" + QString::number(++vuelta);
        otra.EsperaReinicioMs = 0;
        otra.AperturaCaja = entrada.AperturaCaja;
        otra.ReanudaCaja = entrada.ReanudaCaja;
        ASSERT_EQ(otra.Main(args), PrincipalHotel::Resultado::VentanaControl);
        EXPECT_EQ(startup::ctx().gIdCaja.trimmed(), c.caja);
        otra.VentanaControl()->close();
        LiberaDB();
    }
}

TEST_P(Entrada, SinCajaEnLaLineaEsLaUno)
{
    if (GetParam() == "sqlite")
        GTEST_SKIP() << "a database file admits only users of the system, each with its row";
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

// The restarted copy starts beside the other one and takes up, without the
// cash opening, the day the other one worked on (it travels in the
// environment, as the password does); a day it cannot take up sends it
// through the cash opening.
TEST_P(Entrada, ReinicioArrancaJuntoALaOtraSinAperturaDeCaja)
{
    platform::lib::InstanciaUnica otra("recepcion-prueba");
    ASSERT_TRUE(otra.Toma());
    if (GetParam() == "sqlite")
        UsuarioDelSistema(usuario, "clave", "   1");
    const ModGlobal::Reinicio r = ModGlobal::ArmaReinicio(Argumentos(texto).join(' '), "clave");
    for (const bool tomada : {true, false}) {
        SCOPED_TRACE(tomada ? "el dia se retoma" : "el dia no se retoma");
        LiberaDB();
        startup::ReiniciaContexto();
        PrincipalHotel copia;
        copia.NombreInstancia = "recepcion-prueba";
        copia.EsperaReinicioMs = 0;
        bool apertura = false;
        QString heredada;
        copia.AperturaCaja = [&] {
            apertura = true;
            startup::ctx().gFechaOperativa = "07/05/2026";
            return true;
        };
        copia.ReanudaCaja = [&](const QString& fecha) {
            heredada = fecha;
            if (tomada)
                startup::ctx().gFechaOperativa = fecha;
            return tomada;
        };
        // The password and the day travel in the environment, not in the line.
        qputenv(ModGlobal::VariableClaveReinicio(), "clave");
        qputenv(ModGlobal::VariableFechaReinicio(), "06/05/2026");
        ASSERT_EQ(copia.Main({r.LineaComando}), PrincipalHotel::Resultado::VentanaControl);
        EXPECT_EQ(heredada, "06/05/2026");
        EXPECT_EQ(apertura, !tomada);
        EXPECT_EQ(startup::ctx().gFechaOperativa, tomada ? "06/05/2026" : "07/05/2026");
        EXPECT_EQ(gDB().gUserPassWord, "clave");
        EXPECT_FALSE(qEnvironmentVariableIsSet(ModGlobal::VariableClaveReinicio()));
        EXPECT_FALSE(qEnvironmentVariableIsSet(ModGlobal::VariableFechaReinicio()));
        copia.VentanaControl()->close();
    }
}

// The password may come in the environment instead of the command line;
// the variable does not outlive the start.
TEST_P(Entrada, ClaveDesdeElEntorno)
{
    if (GetParam() == "sqlite")
        UsuarioDelSistema(usuario, "secreta", "   1");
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

// A database file checks nobody's login: the entry admits only a user of the
// system with exactly its stored password, and refuses every other start
// with one message before anything is written.
TEST_P(Entrada, ArchivoDeBaseSoloAdmiteUsuariosDelSistema)
{
    if (GetParam() != "sqlite")
        GTEST_SKIP() << "the server checks the login itself";
    UsuarioDelSistema("ana", "Secreta 1", "   4");
    {
        adodb::Connection cn;
        ASSERT_TRUE(cn.Open(texto).ok());
        ASSERT_TRUE(cn.Execute("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, Password) VALUES "
                               "('cajeros', 'CN000PR', 1, '" + platform::lib::FuncionesGenerales::Encripta("x") + "'), "
                               "('otro', 'CN000XX', 0, '" + platform::lib::FuncionesGenerales::Encripta("x") + "')")
                        .ok());
    }
    const QString base = Argumentos(texto)[1];
    // Fresh databases of one test process share a folder: no statistics
    // file of an earlier test stays beside this one.
    const QFileInfo archivo(base.section('=', 1).chopped(1));
    const QString estadisticas = archivo.dir().filePath("JQ_ESTADISTICAS." + archivo.suffix());
    QFile::remove(estadisticas);
    const QString incorrecta = "Usuario o contraseña incorrectos";
    struct Caso {
        const char* nombre;
        QString usuario, clave, mensaje;
    };
    const Caso casos[] = {
        {"clave equivocada", "ana", "otra", incorrecta},
        {"clave parecida", "ana", "Secreta 2", incorrecta},
        {"clave vacia", "ana", "", incorrecta},
        {"usuario desconocido", "nadie", "Secreta 1", incorrecta},
        {"un grupo", "cajeros", "x", incorrecta},
        {"usuario de otro sistema", "otro", "x", incorrecta},
        {"usuario vacio", "", "Secreta 1", "No se indicó el usuario"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        LiberaDB();
        startup::ReiniciaContexto();
        // An empty user brings the access dialog; here it is accepted as typed.
        gDB().DialogoAcceso = [&caso](DatosAcceso& d) {
            d.UserId = caso.usuario;
            d.UserPassword = caso.clave;
            d.Aceptar = true;
        };
        op.Responde(vbOK, caso.mensaje);
        PrincipalHotel intento;
        intento.NombreInstancia = "recepcion-prueba";
        EXPECT_EQ(intento.Main({"@Server=SQLITE;", base, "@Usuario=" + caso.usuario + ";",
                                "@Password=" + caso.clave + ";"}),
                  PrincipalHotel::Resultado::SinConexion);
        EXPECT_EQ(intento.VentanaControl(), nullptr);
        EXPECT_FALSE(gDB().gOpenFlag);
        EXPECT_EQ(op.Pendientes(), 0);
    }
    EXPECT_EQ(op.Preguntas().size(), std::size(casos));
    LiberaDB();
    adodb::Connection cn;
    ASSERT_TRUE(cn.Open(texto).ok());
    adodb::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT COUNT(*) FROM Control_Acceso", &cn).ok());
    EXPECT_EQ(rs.Value(0L).toInt(), 0);
    EXPECT_FALSE(QFile::exists(estadisticas));

    // The right password, in any letter case, opens the run as that user.
    LiberaDB();
    startup::ReiniciaContexto();
    ASSERT_EQ(entrada.Main({"@Server=SQLITE;", base, "@Usuario=ana;", "@Password=sECRETA 1;"}),
              PrincipalHotel::Resultado::VentanaControl);
    EXPECT_EQ(startup::ctx().gUsuarioLogeado, "ana");
    EXPECT_EQ(startup::ctx().gIdCaja.trimmed(), "4");
}

// Abort on an error of the start ends the start: nothing more is read or
// written, and no further box follows. A database file is refused before
// that read, by the start's check of its tables, naming the column.
TEST_P(Entrada, AnularUnErrorDelArranqueLoTermina)
{
    {
        adodb::Connection cn;
        ASSERT_TRUE(cn.Open(texto).ok());
        ASSERT_TRUE(cn.Execute("DROP TABLE TA_CONFIGURACION").ok());
        ASSERT_TRUE(cn.Execute("CREATE VIEW TA_CONFIGURACION AS SELECT NOMBRE AS Nada FROM TA_USUARIOS").ok());
    }
    if (GetParam() == "sqlite")
        op.Responde(vbOK, "le falta la columna CLAVE de la tabla TA_CONFIGURACION");
    else
        op.Responde(vbAbort);
    EXPECT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::SinConexion);
    EXPECT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(entrada.VentanaControl(), nullptr);
    EXPECT_FALSE(gDB().gOpenFlag);
    LiberaDB();
    adodb::Connection cn;
    ASSERT_TRUE(cn.Open(texto).ok());
    adodb::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT COUNT(*) FROM Control_Acceso", &cn).ok());
    EXPECT_EQ(rs.Value(0L).toInt(), 0);
}

// A station's start removes the marks that saves left more than a day ago
// (a mark is read only right after its save's COMMIT was lost); a mark left
// a moment ago, which another station may be reading, stays.
TEST_P(Entrada, ElArranqueQuitaLasMarcasViejasDeGrabacion)
{
    {
        adodb::Connection cn;
        ASSERT_TRUE(cn.Open(texto).ok());
        const QString alta = "INSERT INTO AUX_MARCAS_GRABACION (MARCA, GRABACION, FECHA) VALUES ('%1', 'el cobro', %2)";
        for (const QString& sql :
             {alta.arg("vieja", adodb::IsoDateLiteral(QDateTime::currentDateTime().addDays(-2))),
              alta.arg("reciente", "getDate()")}) {
            const adodb::Status st = cn.Execute(sql);
            ASSERT_TRUE(st.ok()) << sql.toStdString() << ": " << st.Description.toStdString();
        }
    }
    ASSERT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::VentanaControl);
    EXPECT_EQ(Valor("SELECT MARCA FROM AUX_MARCAS_GRABACION").trimmed(), "reciente");
    EXPECT_EQ(Cuenta("AUX_MARCAS_GRABACION"), 1);
}

TEST_P(Entrada, SegundaConexionConLaBaseAbierta)
{
    ASSERT_EQ(entrada.Main(Argumentos(texto, "@Caja=3;@ParametroAdicional=P1;")),
              PrincipalHotel::Resultado::VentanaControl);
    auto& c = startup::ctx();
    const long primera = c.gIdAcceso;
    c.gIdCaja = "5";  // chosen in the control window meanwhile
    // A drill-down window runs the connection step again with another line:
    // nothing is read from it, and a further access-log row is written,
    // whose Id goes to the window; the run keeps its own row.
    QString cs;
    long cursor = 3, id = 0;
    ASSERT_TRUE(ModGlobal::ConectarSistema(false, "@Server=OTRO;@Usuario=X;@Caja=9;", cs, cursor, id));
    EXPECT_EQ(c.gIdCaja, "5");
    EXPECT_EQ(c.gParametroAdicional, "P1");
    EXPECT_NE(gDB().gServidor, "OTRO");
    EXPECT_EQ(c.gIdAcceso, primera);
    EXPECT_GT(id, primera);
    EXPECT_EQ(Cuenta("Control_Acceso"), 2);
    ASSERT_TRUE(ModGlobal::ConectarSistema(false, QString(), cs, cursor));
    EXPECT_EQ(c.gIdAcceso, primera);
}

// The database file is looked at before the operator works on it: a file
// nothing could be saved in, a damaged one or one that is no database stops
// the start with its cause, before the cash opening.
TEST_P(Entrada, ArchivoQueNoSePuedeTrabajarSeNombraAlArrancar)
{
    if (GetParam() != "sqlite")
        GTEST_SKIP() << "a server's database has no file here";
    const QString base = Argumentos(texto)[1];
    const QString ruta = base.section('=', 1).chopped(1);
    const QString copia = datos.filePath("sana.db");
    ASSERT_TRUE(QFile::copy(ruta, copia));
    // The first page of a table that the start never reads.
    int pagina = 0, tamano = 0;
    {
        sqlite3* lite = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &lite), SQLITE_OK);
        sqlite3_exec(lite, "SELECT rootpage FROM sqlite_master WHERE name = 'MV_ASIENTOS'",
                     [](void* p, int, char** v, char**) { *static_cast<int*>(p) = atoi(v[0]); return 0; }, &pagina, nullptr);
        sqlite3_exec(lite, "PRAGMA page_size", [](void* p, int, char** v, char**) { *static_cast<int*>(p) = atoi(v[0]); return 0; },
                     &tamano, nullptr);
        sqlite3_close(lite);
    }
    ASSERT_GT(pagina, 1);
    ASSERT_GT(tamano, 0);
    auto restaura = [&] {
        QFile::remove(ruta);
        ASSERT_TRUE(QFile::copy(copia, ruta));
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    };
    auto escribe = [&](qint64 donde, const QByteArray& datos) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(donde));
        f.write(datos);
    };
    struct Caso {
        const char* nombre;
        std::function<void()> falla;
        QString carpetaSoloLectura;  // else the file is made read-only when empty
        bool soloLectura;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"solo lectura", [] {}, QString(), true, "es de solo lectura"},
        {"carpeta de solo lectura", [] {}, QFileInfo(ruta).absolutePath(), true, "No se puede escribir en la carpeta"},
        {"cortado", [&] { QFile(ruta).resize(QFileInfo(ruta).size() / 2); }, QString(), false, "está dañado"},
        {"pagina danada", [&] { escribe(qint64(pagina - 1) * tamano, QByteArray(64, '\xff')); }, QString(), false,
         "está dañado"},
        {"no es una base", [&] { escribe(0, QByteArray("esto no es una base de datos.....")); }, QString(), false,
         "no es una base de datos"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        restaura();
        caso.falla();
        std::unique_ptr<testsupport::SoloLectura> protegido;
        if (caso.soloLectura) {
            protegido = std::make_unique<testsupport::SoloLectura>(caso.carpetaSoloLectura.isEmpty() ? ruta
                                                                                                     : caso.carpetaSoloLectura);
            if (!protegido->Hecho())
                GTEST_SKIP() << "the file cannot be made read-only here";
        }
        LiberaDB();
        startup::ReiniciaContexto();
        bool apertura = false;
        op.Responde(vbOK, QString::fromUtf8(caso.mensaje));
        PrincipalHotel intento;
        intento.NombreInstancia = "recepcion-prueba";
        intento.AperturaCaja = [&] { return apertura = true; };
        EXPECT_EQ(intento.Main(Argumentos(texto)), PrincipalHotel::Resultado::SinConexion);
        EXPECT_FALSE(apertura);
        EXPECT_FALSE(gDB().gOpenFlag);
        EXPECT_EQ(op.Pendientes(), 0);
        ASSERT_FALSE(op.Preguntas().isEmpty());
        const QString dicho = op.Preguntas().back().texto;
        EXPECT_TRUE(dicho.contains(QDir::toNativeSeparators(ruta)) || dicho.contains(QFileInfo(ruta).absolutePath()))
            << dicho.toStdString();
        EXPECT_FALSE(dicho.contains("PostgreSQL")) << dicho.toStdString();
    }
    EXPECT_EQ(op.Preguntas().size(), std::size(casos));

    // The sound file starts as before.
    restaura();
    LiberaDB();
    startup::ReiniciaContexto();
    EXPECT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::VentanaControl);
}

// The database's schema against the program's: a file of an older layout is
// brought to the program's version at start (its rows kept); a server's
// database is refused with the version the program needs, and left as it
// was; a newer database is refused on both.
TEST_P(Entrada, VersionDeLaBaseContraLaDelPrograma)
{
    const schema::Definicion& def = schema::Definicion::Incorporada();
    auto ejecuta = [&](const QString& sql) {
        adodb::Connection cn;
        ASSERT_TRUE(cn.Open(texto).ok());
        const adodb::Status st = cn.Execute(sql);
        ASSERT_TRUE(st.ok()) << sql.toStdString() << ": " << st.Description.toStdString();
    };
    auto lee = [&](const QString& sql) {
        adodb::Connection cn;
        EXPECT_TRUE(cn.Open(texto).ok());
        adodb::Recordset rs;
        const adodb::Status st = rs.Open(sql, &cn);
        return st.ok() && !rs.EOF() ? rs.Value(0L).toString() : QStringLiteral("<error> ") + st.Description;
    };
    // An older database: no audit table yet, an older version.
    ejecuta("DROP TABLE V_MV_CPTEACCIONES");
    ejecuta(QStringLiteral("UPDATE SCHEMA_VERSION SET Version = %1, Huella = 'anterior'").arg(def.Version() - 1));
    bool apertura = false;
    entrada.AperturaCaja = [&] { return apertura = true; };
    if (GetParam() == "sqlite") {
        EXPECT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::VentanaControl);
        EXPECT_TRUE(apertura);
        EXPECT_TRUE(op.Preguntas().isEmpty());
        EXPECT_EQ(lee("SELECT Version FROM SCHEMA_VERSION").toInt(), def.Version());
        EXPECT_EQ(lee("SELECT Huella FROM SCHEMA_VERSION").trimmed(), def.Huella());
        EXPECT_EQ(lee("SELECT COUNT(*) FROM V_MV_CPTEACCIONES"), "0");
        EXPECT_EQ(lee("SELECT COUNT(*) FROM TA_USUARIOS").toInt(), 1);
        entrada.VentanaControl()->close();
        LiberaDB();
    } else {
        op.Responde(vbOK, QStringLiteral("es de la versión %1, y este programa necesita la versión %2")
                              .arg(def.Version() - 1)
                              .arg(def.Version()));
        EXPECT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::SinConexion);
        EXPECT_FALSE(apertura);
        EXPECT_FALSE(gDB().gOpenFlag);
        EXPECT_TRUE(lee("SELECT COUNT(*) FROM V_MV_CPTEACCIONES").startsWith("<error>"));
        EXPECT_EQ(lee("SELECT Version FROM SCHEMA_VERSION").toInt(), def.Version() - 1);
    }

    // A server's database of the program's version whose layout is another
    // (a trigger changed since, say) is refused for what it is.
    if (GetParam() != "sqlite") {
        ejecuta(QStringLiteral("UPDATE SCHEMA_VERSION SET Version = %1, Huella = 'otra'").arg(def.Version()));
        startup::ReiniciaContexto();
        op.Responde(vbOK, QStringLiteral("es de la versión %1, pero sus tablas, columnas, vistas o disparadores no son "
                                         "los de esta versión del programa")
                              .arg(def.Version()));
        PrincipalHotel misma;
        misma.NombreInstancia = "recepcion-prueba-misma";
        misma.AperturaCaja = [&] { return apertura = true; };
        EXPECT_EQ(misma.Main(Argumentos(texto)), PrincipalHotel::Resultado::SinConexion);
        EXPECT_FALSE(apertura);
        EXPECT_EQ(op.Pendientes(), 0);
    }

    // A database of a later version than the program's.
    ejecuta(QStringLiteral("UPDATE SCHEMA_VERSION SET Version = %1").arg(def.Version() + 1));
    startup::ReiniciaContexto();
    apertura = false;
    op.Responde(vbOK, QStringLiteral("es de la versión %1, posterior a la de este programa").arg(def.Version() + 1));
    PrincipalHotel otra;
    otra.NombreInstancia = "recepcion-prueba-posterior";
    otra.AperturaCaja = [&] { return apertura = true; };
    EXPECT_EQ(otra.Main(Argumentos(texto)), PrincipalHotel::Resultado::SinConexion);
    EXPECT_FALSE(apertura);
    EXPECT_EQ(op.Pendientes(), 0);
}

// A database file of a version that kept a converted pro-forma set aside,
// with a ticket still waiting for its print, is not upgraded at start: the
// operator is told which ticket and what to do first, and the file stays
// as it was.
TEST_P(Entrada, ConversionEnEsperaDetieneLaActualizacion)
{
    if (GetParam() != "sqlite")
        GTEST_SKIP() << "a database file is upgraded at start; a server's is refused by its version";
    {
        adodb::Connection cn;
        ASSERT_TRUE(cn.Open(texto).ok());
        for (const char* sql :
             {"CREATE TABLE V_MV_CPTECONVERSION (ID INT IDENTITY(1,1) NOT NULL, TC CHAR(4) NOT NULL, IDCOMPROBANTE "
              "CHAR(13) NOT NULL, TCORIGEN CHAR(4) NOT NULL, IDCOMPROBANTEORIGEN CHAR(13) NOT NULL, ACCION CHAR(1) NOT "
              "NULL, ORDEN INT NOT NULL, SENTENCIA TEXT NOT NULL)",
              "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, PENDIENTEFISCAL) VALUES ('TK', '000200000009X', 0, 1)",
              "INSERT INTO V_MV_CPTECONVERSION (TC, IDCOMPROBANTE, TCORIGEN, IDCOMPROBANTEORIGEN, ACCION, ORDEN, SENTENCIA) "
              "VALUES ('TK', '000200000009X', 'FP', '000100000009X', 'A', 1, 'UPDATE V_MV_CPTE SET ANULADA = 0')",
              "UPDATE SCHEMA_VERSION SET Version = 2, Huella = 'anterior'"})
            ASSERT_TRUE(cn.Execute(QString::fromUtf8(sql)).ok()) << sql;
    }
    bool apertura = false;
    entrada.AperturaCaja = [&] { return apertura = true; };
    op.Responde(vbOK, QStringLiteral("esperan su impresión: TK 000200000009X (convertido de FP 000100000009X). Inicie la "
                                     "versión anterior del programa"));
    EXPECT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::SinConexion);
    EXPECT_FALSE(apertura);
    EXPECT_EQ(op.Pendientes(), 0);
    adodb::Connection cn;
    ASSERT_TRUE(cn.Open(texto).ok());
    adodb::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT Version, (SELECT COUNT(*) FROM V_MV_CPTECONVERSION) AS N FROM SCHEMA_VERSION", &cn).ok());
    ASSERT_FALSE(rs.EOF());
    EXPECT_EQ(rs.Value(0L).toInt(), 2);
    EXPECT_EQ(rs.Value(1L).toInt(), 1);
}

// A database file at the program's version that lacks a column the program
// writes (taken out by hand, or left by another build) is refused at start,
// naming the table and the column, and left as it was; it never gets as far
// as a save that would fail on it.
TEST_P(Entrada, ArchivoAlDiaSinUnaColumnaSeRechazaAlIniciar)
{
    if (GetParam() != "sqlite")
        GTEST_SKIP() << "the station's own database file";
    // The column goes with the checks the program keeps on the table's
    // columns, which name it.
    {
        const QString ruta = Argumentos(texto)[1].section('=', 1).chopped(1);
        sqlite3* lite = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &lite), SQLITE_OK);
        QStringList disparadores;
        sqlite3_exec(lite, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'V_MA_EMAILMOV'",
                     [](void* p, int, char** v, char**) {
                         *static_cast<QStringList*>(p) << QString::fromUtf8(v[0]);
                         return 0;
                     },
                     &disparadores, nullptr);
        for (const QString& d : disparadores)
            EXPECT_EQ(sqlite3_exec(lite, ("DROP TRIGGER \"" + d + "\"").toUtf8().constData(), nullptr, nullptr, nullptr),
                      SQLITE_OK);
        sqlite3_close(lite);
        adodb::Connection cn;
        ASSERT_TRUE(cn.Open(texto).ok());
        const adodb::Status st = cn.Execute(QStringLiteral("ALTER TABLE V_MA_EMAILMOV DROP COLUMN CONTESTADOPOR"));
        ASSERT_TRUE(st.ok()) << st.Description.toStdString();
    }
    bool apertura = false;
    entrada.AperturaCaja = [&] { return apertura = true; };
    op.Responde(vbOK, QStringLiteral("le falta la columna CONTESTADOPOR de la tabla V_MA_EMAILMOV"));
    EXPECT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::SinConexion);
    EXPECT_FALSE(apertura);
    EXPECT_FALSE(gDB().gOpenFlag);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A second login of the server, with the grants the administrator's guide lists for the
// main database: it starts, and is told once, in the operator's words, which
// rights on the statistics database (made by the first login) it lacks;
// with those granted too it starts without a word.
TEST_P(Entrada, SegundoLoginDelServidor)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "a database file has no logins";
    ASSERT_EQ(entrada.Main(Argumentos(texto)), PrincipalHotel::Resultado::VentanaControl);  // the first login
    entrada.VentanaControl()->close();
    LiberaDB();
    const QString rol = QStringLiteral("recepcion_segundo_%1").arg(QCoreApplication::applicationPid());
    const QString servidor = texto.section("Server=", 1).section(';', 0, 0);
    const QString estadisticas = "Server=" + servidor + ";Database=JQ_ESTADISTICAS";
    testsupport::NativeExec(texto, QStringLiteral("DROP ROLE IF EXISTS %1").arg(rol));
    ASSERT_EQ(testsupport::NativeExec(texto, QStringLiteral("CREATE ROLE %1 LOGIN").arg(rol)), QString());
    ASSERT_EQ(testsupport::NativeExec(texto, QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA "
                                                            "public TO %1; GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES "
                                                            "IN SCHEMA public TO %1")
                                                 .arg(rol)),
              QString());
    UsuarioDelSistema(rol, QString(), "   1");
    QStringList args = Argumentos(texto);
    args[2] = "@Usuario=" + rol + ";";
    args[3] = "@Password=;";

    // One start of the second login, to its control window and closed again.
    auto arranca = [&](const char* instancia) {
        startup::ReiniciaContexto();
        PrincipalHotel segundo;
        segundo.NombreInstancia = instancia;
        segundo.AperturaCaja = entrada.AperturaCaja;
        ASSERT_EQ(segundo.Main(args), PrincipalHotel::Resultado::VentanaControl);
        EXPECT_EQ(op.Preguntas().size(), 1);
        EXPECT_EQ(gDB().gUsuario, rol);
        EXPECT_GT(startup::ctx().gIdAcceso, 0);  // its access-log row, through the identity
        segundo.VentanaControl()->close();
        LiberaDB();
    };
    op.Responde(vbOK, QStringLiteral("El usuario %1 no tiene permiso para leer la tabla TA_CONFIGURACION (SELECT)").arg(rol));
    arranca("recepcion-prueba-segundo");
    EXPECT_EQ(startup::ctx().gTimeOut, 360);
    EXPECT_FALSE(ModGlobal::BaseEstadisticas().gOpenFlag);

    ASSERT_EQ(testsupport::NativeExec(estadisticas, QStringLiteral("GRANT SELECT, INSERT, UPDATE ON ta_configuracion TO %1").arg(rol)),
              QString());
    arranca("recepcion-prueba-tercero");
    EXPECT_TRUE(ModGlobal::BaseEstadisticas().gOpenFlag);
    ModGlobal::LiberaBaseEstadisticas();
    testsupport::NativeExec(estadisticas, QStringLiteral("DROP OWNED BY %1").arg(rol));
    testsupport::NativeExec(texto, QStringLiteral("DROP OWNED BY %1").arg(rol));
    EXPECT_EQ(testsupport::NativeExec(texto, QStringLiteral("DROP ROLE %1").arg(rol)), QString());
}

INSTANTIATE_TEST_SUITE_P(Motores, Entrada, ::testing::ValuesIn(testsupport::Engines()));
