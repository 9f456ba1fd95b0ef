

/*
 * Tests the opening of the statistics database beside the main one, and the time-out kept in its
 * TA_CONFIGURACION table. A plain table test covers the text-to-number rule; the fixture then runs
 * the full path on each engine: a fresh main database is opened, AbreBaseEstadisticas creates or
 * reopens the second one, and the result is read back from gTimeOut and the configuration row.
 * Connections, settings and context are shared globals, so SetUp resets them and TearDown releases
 * them in a fixed order. A scripted operator catches any question that was not expected.
 */
#include "database/db_dll.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operadorguionado.h"
#include "startup/contexto.h"
#include "startup/estadisticas.h"
#include "startup/modglobal.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace ModGlobal;

namespace {

// One stored text, the time-out it must give, and whether the caller is told to write 0 back. The
// two results are independent: "32768" falls back to 360 without asking for the rewrite.
struct CasoTimeOut {
    const char* valor;
    long esperado;
    bool escribeCero;
};

TEST(TimeOutDeTexto, Tabla)
{
    const std::vector<CasoTimeOut> casos = {
        {" ", 360, true},        // missing key
        {"0", 360, true},
        {"90", 90, false},
        {"abc", 360, true},      // begins with a letter
        {"12.5", 12, false},     // halves to even
        {"13.5", 14, false},
        {"45 segundos", 45, false},
        {"32767", 32767, false},
        {"32768", 360, false},   // out of range: left alone
        {"32767.5", 360, false}, // rounds to 32768
        {"-30", 360, false},     // negative: the default
    };
    for (const auto& c : casos) {
        // Starts as the opposite of the expected flag, so a call that leaves it unset fails the
        // check below.
        bool cero = !c.escribeCero;
        EXPECT_EQ(TimeOutDeTexto(QString::fromLatin1(c.valor), cero), c.esperado) << c.valor;
        EXPECT_EQ(cero, c.escribeCero) << c.valor;
    }
}

// The value of a key of an ADO connection text ("Server=...;Database =...;").
QString Parte(const QString& texto, const QString& clave)
{
    for (const QString& p : texto.split(';')) {
        const int igual = p.indexOf('=');
        // Only the first '=' splits a piece, so a value may itself contain one. Pieces without a
        // key are skipped, and trimming lets "Database =x" match "Database".
        if (igual > 0 && p.left(igual).trimmed().compare(clave, Qt::CaseInsensitive) == 0)
            return p.mid(igual + 1).trimmed();
    }
    return QString();
}

// Gives each test its own main database and a statistics database name of its own; the parameter
// is the engine's name.
class BaseEstadisticasTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        startup::ReiniciaContexto();
        LiberaDB();
        LiberaBaseEstadisticas();
        platform::lib::Estacion::EstableceCarpetaDatos(datos_.path());
        platform::lib::Estacion::EstableceCarpetaTemporal(temporal_.path());
        instalado_ = std::make_unique<platform::ui::OperadorInstalado>(op_);
        // The process id and a running number keep names apart between parallel runs and between
        // tests, for example JQ_EST_4321_5.
        static int n = 0;
        nombre_ = QStringLiteral("JQ_EST_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        Estadisticas().BaseDeDatos = nombre_;
        Estadisticas().LoginPropio = false;

        const QString texto = testsupport::FreshDatabase(GetParam());
        DB_Dll& db = gDB();
        db.gServidor = Parte(texto, QStringLiteral("Server"));
        db.gDBName = Parte(texto, QStringLiteral("Database"));
        db.gUsuario = Parte(texto, QStringLiteral("UId"));
        db.gUserPassWord = Parte(texto, QStringLiteral("Pwd"));
        db.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag) << texto.toStdString();
    }
    void TearDown() override
    {
        LiberaBaseEstadisticas();
        // The order matters: PostgreSQL refuses to drop a database that still has connections, so
        // the statistics one is released first, and the helper reads its login from gDB(), so
        // LiberaDB comes after it.
        if (GetParam() == "postgres")
            BorraBasePostgres();
        LiberaDB();
        instalado_.reset();
        platform::lib::Estacion::EstableceCarpetaDatos(QString());
        platform::lib::Estacion::EstableceCarpetaTemporal(QString());
        Estadisticas() = AjustesEstadisticas();
        EXPECT_TRUE(op_.Inesperadas().isEmpty()) << op_.Inesperadas().join('\n').toStdString();
    }

    // Drops the statistics database of the test (the platform runs no DROP DATABASE).
    void BorraBasePostgres()
    {
        const DB_Dll& db = gDB();
        // Skips the three characters of "pg:", so "pg:localhost:5432" leaves "localhost:5432" for
        // the two section calls.
        const QString hostPuerto = db.gServidor.mid(3);  // "pg:HOST:PORT"
        {
            // The inner block ends the life of this handle and its queries before removeDatabase,
            // which Qt requires to be called with none in use.
            QSqlDatabase s = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("borra-estadisticas"));
            s.setHostName(hostPuerto.section(':', 0, 0));
            s.setPort(hostPuerto.section(':', 1, 1).toInt());
            s.setDatabaseName(db.gDBName);
            s.setUserName(db.gUsuario);
            s.setPassword(db.gUserPassWord);
            if (s.open()) {
                QSqlQuery(s).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(nombre_));
                // Runs after the database is gone, because PostgreSQL will not drop a role that
                // still owns one. An empty rol_ means the test made no role.
                if (!rol_.isEmpty())
                    QSqlQuery(s).exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(rol_));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("borra-estadisticas"));
    }

    // A value of the statistics database's configuration row "TIMEOUT".
    QString Fila(const QString& columna)
    {
        adodb::Recordset rs;
        // The column text goes into the query as it stands, so an expression such as COUNT(*)
        // works too. The key is written in another case than the stored TIMEOUT, so finding the
        // row relies on a comparison that ignores case.
        const adodb::Status st = rs.Open(QStringLiteral("SELECT %1 FROM TA_CONFIGURACION WHERE Clave = 'TimeOut'").arg(columna),
                                         &BaseEstadisticas().gCnn);
        if (!st.ok())
            return QStringLiteral("<error> ") + st.Description;
        if (rs.EOF())
            return QStringLiteral("<sin filas>");
        return rs.Value(0L).toString();
    }
    // Writes through the open statistics connection, so AbreBaseEstadisticas must have succeeded
    // before. A failed assertion here leaves only this helper; the calling test carries on.
    void Guarda(const QString& valor)
    {
        const adodb::Status st = BaseEstadisticas().gCnn.Execute(
            QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '%1' WHERE Clave = 'TIMEOUT'").arg(valor));
        ASSERT_TRUE(st.ok()) << st.Description.toStdString();
    }

    QTemporaryDir datos_, temporal_;
    QString nombre_, rol_;
    platform::ui::OperadorGuionado op_;
    // Declared after op_, so it is destroyed before the operator it refers to even if TearDown did
    // not reset it.
    std::unique_ptr<platform::ui::OperadorInstalado> instalado_;
};

TEST_P(BaseEstadisticasTest, SeCreaSeAbreYGuardaElTimeOut)
{
    // A value that differs from the default, so the 360 below proves that the opening set it.
    startup::ctx().gTimeOut = 5;
    EXPECT_TRUE(AbreBaseEstadisticas());
    DB_Dll& est = BaseEstadisticas();
    ASSERT_TRUE(est.gOpenFlag);
    EXPECT_EQ(startup::ctx().gTimeOut, 360);
    EXPECT_EQ(est.gProveedor, QStringLiteral("SQLOLEDB"));
    EXPECT_EQ(est.gServidor, gDB().gServidor);
    EXPECT_EQ(est.gUsuario, gDB().gUsuario);  // the main connection's own login
    if (GetParam() == "sqlite") {
        // a second file beside the main one
        EXPECT_EQ(QFileInfo(est.gDBName).path(), QFileInfo(gDB().gDBName).path());
        // The file name without its extension is the configured database name.
        EXPECT_EQ(QFileInfo(est.gDBName).completeBaseName(), nombre_);
        EXPECT_TRUE(QFileInfo::exists(est.gDBName));
    } else {
        EXPECT_EQ(est.gDBName, nombre_);
    }
    // the missing key is written as 0 in the group "BaseDeDatos"
    EXPECT_EQ(Fila(QStringLiteral("Clave")), QStringLiteral("TIMEOUT"));
    EXPECT_EQ(Fila(QStringLiteral("Valor")), QStringLiteral("0"));
    EXPECT_EQ(Fila(QStringLiteral("Grupo")), QStringLiteral("BaseDeDatos"));
    // the main database is untouched
    EXPECT_FALSE(gDB().ExisteTablaDB(QStringLiteral("TA_CONFIGURACION")));
}

TEST_P(BaseEstadisticasTest, ValoresGuardados)
{
    ASSERT_TRUE(AbreBaseEstadisticas());
    struct Caso {
        const char* guardado;
        long timeOut;
        const char* despues;
    };
    // Only "abc" is replaced by 0 in the table; "40000" and "-30" give the default but stay as
    // stored. The last row also matters after the loop, where CfgJQ must still read "-30".
    const std::vector<Caso> casos = {
        {"90", 90, "90"},
        {"0", 360, "0"},
        {"abc", 360, "0"},
        {"12.5", 12, "12.5"},
        {"13.5", 14, "13.5"},
        {"40000", 360, "40000"},
        {"-30", 360, "-30"},
    };
    for (const auto& c : casos) {
        Guarda(QString::fromLatin1(c.guardado));
        // a second call closes the statistics connection and opens it again
        EXPECT_TRUE(AbreBaseEstadisticas()) << c.guardado;
        EXPECT_EQ(startup::ctx().gTimeOut, c.timeOut) << c.guardado;
        EXPECT_EQ(Fila(QStringLiteral("Valor")), QString::fromLatin1(c.despues)) << c.guardado;
    }
    // The key is found although it is padded and in lower case.
    EXPECT_EQ(CfgJQ(QStringLiteral(" timeout ")), QStringLiteral("-30"));
    QString aux = QStringLiteral("x");
    // A missing key gives a single blank, the same text the TimeOutDeTexto table lists as a
    // missing key, and the auxiliary value is overwritten with an empty one.
    EXPECT_EQ(CfgJQ(QStringLiteral("NOEXISTE"), &aux), QStringLiteral(" "));
    EXPECT_EQ(aux, QString());
}

TEST_P(BaseEstadisticasTest, SinConexionPrincipalNadaSeAbre)
{
    gDB().gCnn.Close();
    gDB().gOpenFlag = false;
    startup::ctx().gTimeOut = 5;
    EXPECT_FALSE(AbreBaseEstadisticas());
    EXPECT_FALSE(BaseEstadisticas().gOpenFlag);
    // A failed opening still replaces the earlier 5 with the default.
    EXPECT_EQ(startup::ctx().gTimeOut, 360);
}

TEST_P(BaseEstadisticasTest, NombreQueNoEsIdentificadorNoSeCrea)
{
    // The name holds characters outside a plain identifier, so the opening must stop before any
    // database is made. TearDown still drops by nombre_, where IF EXISTS copes with nothing being
    // there.
    Estadisticas().BaseDeDatos = QStringLiteral("JQ]; DROP TABLE x; --");
    EXPECT_FALSE(AbreBaseEstadisticas());
    EXPECT_FALSE(BaseEstadisticas().gOpenFlag);
    EXPECT_EQ(startup::ctx().gTimeOut, 360);
}

TEST_P(BaseEstadisticasTest, GuionDeCreacionDeLaSuite)
{
    // the suite's script in the station's data folder runs in the new statistics database
    QFile guion(QDir(datos_.path()).filePath(QStringLiteral("completojqe.sql")));
    ASSERT_TRUE(guion.open(QIODevice::WriteOnly));
    // The script makes the configuration table itself and stores 90, so reading 90 instead of 360
    // shows that it ran before the time-out was looked up. The GO lines separate the batches.
    guion.write("CREATE TABLE TA_CONFIGURACION (Clave VARCHAR(100) NOT NULL PRIMARY KEY, Valor VARCHAR(255),\r\n"
                "  ValorAux VARCHAR(4000), Grupo VARCHAR(50), PoliticaNegocio BIT)\r\n"
                "GO\r\n"
                "CREATE TABLE ESTADISTICA_VENTAS (Id INT)\r\n"
                "GO\r\n"
                "INSERT INTO TA_CONFIGURACION (Clave, Valor, Grupo) VALUES ('TIMEOUT', '90', 'BaseDeDatos')\r\n"
                "GO\r\n");
    // Closing flushes the script to disk before the opening reads it.
    guion.close();
    EXPECT_TRUE(AbreBaseEstadisticas());
    EXPECT_EQ(startup::ctx().gTimeOut, 90);
    EXPECT_TRUE(BaseEstadisticas().ExisteTablaDB(QStringLiteral("ESTADISTICA_VENTAS")));
    EXPECT_FALSE(gDB().ExisteTablaDB(QStringLiteral("ESTADISTICA_VENTAS")));
    // an existing statistics database does not run it again
    LiberaBaseEstadisticas();
    EXPECT_TRUE(AbreBaseEstadisticas());
    EXPECT_EQ(Fila(QStringLiteral("COUNT(*)")), QStringLiteral("1"));
}

TEST_P(BaseEstadisticasTest, LoginPropioSoloCuandoSePide)
{
    // Drops the seven characters of "JQ_EST_", so JQ_EST_4321_5 gives jq_rol_4321_5. Keeping the
    // name in rol_ lets TearDown remove the role.
    rol_ = QStringLiteral("jq_rol_%1").arg(nombre_.mid(7));
    Estadisticas().LoginPropio = true;
    Estadisticas().Usuario = rol_;
    // The quote inside the password checks that it is escaped when the login is created and used.
    Estadisticas().Password = QStringLiteral("cla've");
    ASSERT_TRUE(gDB().gEsAdmin);  // the main login is the administrator here
    EXPECT_TRUE(AbreBaseEstadisticas());
    DB_Dll& est = BaseEstadisticas();
    ASSERT_TRUE(est.gOpenFlag);
    EXPECT_EQ(est.gUsuario, rol_);
    EXPECT_EQ(Fila(QStringLiteral("Valor")), QStringLiteral("0"));
    if (GetParam() == "postgres") {
        // the login owns the statistics database and holds no server-wide right
        adodb::Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT rolsuper, rolcreatedb, rolcreaterole FROM pg_roles WHERE rolname = '%1'")
                                .arg(rol_),
                            &gDB().gCnn)
                        .ok());
        ASSERT_FALSE(rs.EOF());
        EXPECT_FALSE(rs.Value(0L).toBool());
        EXPECT_FALSE(rs.Value(1L).toBool());
        EXPECT_FALSE(rs.Value(2L).toBool());
    }
    // a main login that is not an administrator creates nothing
    LiberaBaseEstadisticas();
    gDB().gEsAdmin = false;
    // A new name is needed, because the role made above exists and would be let in.
    Estadisticas().Usuario = rol_ + QStringLiteral("_no");
    // The result is not checked here because the engines differ: only PostgreSQL must turn the
    // unknown login away.
    AbreBaseEstadisticas();
    if (GetParam() == "postgres") {
        EXPECT_FALSE(BaseEstadisticas().gOpenFlag);  // no such login
        EXPECT_EQ(startup::ctx().gTimeOut, 360);
    }
}

// No separate login is made without a password the administrator chose:
// neither with none nor with the built-in one.
TEST_P(BaseEstadisticasTest, LoginPropioSinClaveElegidaNoSeCrea)
{
    ASSERT_TRUE(gDB().gEsAdmin);
    // Covers the default password of a fresh settings object and then an empty one. The function
    // is called directly, without opening the statistics database.
    for (const QString& clave : {AjustesEstadisticas().Password, QString()}) {
        rol_ = QStringLiteral("jq_sin_%1").arg(nombre_.mid(7));
        EXPECT_FALSE(CreaUsuarioBaseDeDatos(nombre_, rol_, clave, &gDB()));
        if (GetParam() == "postgres") {
            adodb::Recordset rs;
            ASSERT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = '%1'").arg(rol_), &gDB().gCnn).ok());
            EXPECT_EQ(rs.Value(0L).toInt(), 0);
        }
    }
}

// A second login of the server, on a statistics database another login
// made: without its rights on the configuration table it is told which in
// the operator's words, once, and the run goes on with the default
// time-out; with the grants the administrator's guide lists it works as the first.
TEST_P(BaseEstadisticasTest, SegundoUsuarioSinPermisosSobreLaBaseDeOtro)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "a database file has no logins";
    ASSERT_TRUE(AbreBaseEstadisticas());  // made by the first login
    // Ends the first login's connection, so the next opening has to connect as the second one.
    LiberaBaseEstadisticas();
    rol_ = QStringLiteral("jq_segundo_%1").arg(nombre_.mid(7)).toLower();
    const QString estadisticas = QStringLiteral("Server=%1;Database=%2").arg(gDB().gServidor, nombre_);
    // NativeExec gives an empty text on success, so comparing with QString() shows any other
    // outcome in the failure message.
    ASSERT_EQ(testsupport::NativeExec(estadisticas, QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(rol_)), QString());
    DB_Dll& db = gDB();
    const QString primero = db.gUsuario;
    // Only the stored login changes; the main connection stays open as the first user. The
    // statistics opening takes its login from these fields, and the role was created without a
    // password.
    db.gUsuario = rol_;
    db.gUserPassWord.clear();

    // One question must name all three missing rights together, each in words and with its SQL
    // name.
    op_.Responde(platform::ui::vbOK, QStringLiteral("El usuario %1 no tiene permiso para leer la tabla TA_CONFIGURACION "
                                                    "(SELECT), agregar filas a la tabla TA_CONFIGURACION (INSERT), "
                                                    "modificar filas de la tabla TA_CONFIGURACION (UPDATE) en la base "
                                                    "de datos de estadísticas %2")
                                         .arg(rol_, nombre_));
    startup::ctx().gTimeOut = 5;
    EXPECT_FALSE(AbreBaseEstadisticas());
    EXPECT_FALSE(BaseEstadisticas().gOpenFlag);
    EXPECT_EQ(startup::ctx().gTimeOut, 360);
    ASSERT_EQ(op_.Preguntas().size(), 1);
    EXPECT_EQ(op_.Preguntas()[0].titulo, QStringLiteral("ATENCION... AVISO AL OPERADOR"));
    // 42501 is PostgreSQL's code for insufficient privilege; the operator must not be shown it.
    EXPECT_FALSE(op_.Preguntas()[0].texto.contains(QStringLiteral("42501")));
    // Said once: the board's later reopening does not repeat it.
    EXPECT_FALSE(AbreBaseEstadisticas());
    EXPECT_EQ(op_.Preguntas().size(), 1);

    ASSERT_EQ(testsupport::NativeExec(estadisticas,
                                      QStringLiteral("GRANT SELECT, INSERT, UPDATE ON ta_configuracion TO \"%1\"").arg(rol_)),
              QString());
    EXPECT_TRUE(AbreBaseEstadisticas());
    EXPECT_TRUE(BaseEstadisticas().gOpenFlag);
    // The update runs as the second login, so it uses the granted UPDATE right, and the reopening
    // below reads the 75 back through SELECT.
    Guarda(QStringLiteral("75"));
    EXPECT_TRUE(AbreBaseEstadisticas());
    EXPECT_EQ(startup::ctx().gTimeOut, 75);
    EXPECT_EQ(op_.Preguntas().size(), 1);
    LiberaBaseEstadisticas();
    // BorraBasePostgres connects as gUsuario, so the first login's name has to be back before
    // TearDown.
    db.gUsuario = primero;
    // Also revokes the grants given to the role in this database; PostgreSQL refuses to drop a
    // role that still holds privileges.
    ASSERT_EQ(testsupport::NativeExec(estadisticas, QStringLiteral("DROP OWNED BY \"%1\"").arg(rol_)), QString());
}

// Runs each TEST_P once per engine name that Engines() returns; the tests compare that name with
// "postgres" or "sqlite" where the engines differ.
INSTANTIATE_TEST_SUITE_P(Motores, BaseEstadisticasTest, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
