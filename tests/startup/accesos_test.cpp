/*
 * Runs the access log against a live database, on each engine the fixture supplies. An entry call
 * inserts a Control_Acceso row and keeps its Id in startup::ctx().gIdAcceso, and the matching exit
 * call stamps EGRESO on that row. Windows get rows of their own whose Ids the caller holds, so the
 * tests check that run and window rows never mix. The last test needs no tables: it feeds query
 * text to AdaptaConsultaOracle under two provider strings.
 */
#include "startup_fixture.h"

#include "platform/lib/funcionessistema.h"
#include "startup/controlacceso.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"

using startuptest::BaseConFixture;
using namespace platform::ui;

class Accesos : public BaseConFixture {};

TEST_P(Accesos, IngresoConTareaDelMenuYEgresoDeLaUltimaFila)
{
    // The entry finds its task by matching the running program with the file name at the end of
    // Proceso, among the tasks TA_TAREAS grants the user. Both rows must therefore exist before
    // the entry call, and Tarea then holds the menu's Nombre in upper case.
    const QString programa = ModGlobal::NombrePrograma();
    Ejecuta("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('M1', 'Recepcion hotel', 'c:\\suite\\"
            + programa + ".exe')");
    Ejecuta("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ADMIN', 'M1')");
    ModGlobal::RegistraIngresoControlAcceso();
    const long primera = startup::ctx().gIdAcceso;
    ASSERT_GT(primera, 0);
    EXPECT_EQ(startup::ctx().gUsuarioLogeado, "ADMIN");
    const QString fila = " FROM Control_Acceso WHERE Id = " + QString::number(primera);
    EXPECT_EQ(Valor("SELECT Maquina" + fila), platform::lib::FuncionesSistema::NombreEquipo().trimmed().toUpper());
    EXPECT_EQ(Valor("SELECT Usuario" + fila), "ADMIN");
    EXPECT_EQ(Valor("SELECT Formulario" + fila), programa.toUpper());
    EXPECT_EQ(Valor("SELECT Tarea" + fila), "RECEPCION HOTEL");
    EXPECT_EQ(Valor("SELECT NombreUsuario" + fila), "ADMIN");
    // Entry and exit in the form the suite's other programs read: "dd/mm/yy hh:mm".
    const QString ingreso = Valor("SELECT Ingreso" + fila);
    EXPECT_EQ(ingreso.size(), 14) << ingreso.toStdString();
    const QDateTime leido = QDateTime::fromString(ingreso, "dd/MM/yy HH:mm");
    ASSERT_TRUE(leido.isValid()) << ingreso.toStdString();
    // Qt reads a two-digit year as 19yy, so 25 becomes 1925 and a hundred years are added back.
    // The text also drops the seconds, up to 59 of them, which the 120-second tolerance absorbs.
    EXPECT_LE(std::abs(leido.addYears(100).secsTo(QDateTime::currentDateTime())), 120) << ingreso.toStdString();
    EXPECT_EQ(Valor("SELECT EGRESO" + fila), "<null>");

    // A window's row has an Id of its own and leaves the run's alone; each
    // exit stamps only its own row.
    const long ventana = ModGlobal::IngresoControlAcceso();
    ASSERT_GT(ventana, 0);
    EXPECT_NE(ventana, primera);
    EXPECT_EQ(startup::ctx().gIdAcceso, primera);
    const QString filaVentana = " FROM Control_Acceso WHERE Id = " + QString::number(ventana);
    ModGlobal::EgresoControlAcceso(ventana);
    EXPECT_NE(Valor("SELECT EGRESO" + filaVentana), "<null>");
    EXPECT_EQ(Valor("SELECT EGRESO" + fila), "<null>");
    ModGlobal::RegistraEgresoControlAcceso();
    const QString egreso = Valor("SELECT EGRESO" + fila);
    EXPECT_TRUE(QDateTime::fromString(egreso, "dd/MM/yy HH:mm").isValid()) << egreso.toStdString();
}

TEST_P(Accesos, ElFinDelProgramaCierraLasFilasDeVentanasAbiertas)
{
    ModGlobal::RegistraIngresoControlAcceso();
    const long run = startup::ctx().gIdAcceso;
    QString cs;
    long cursor = 3, abierta = 0, cerrada = 0;
    // The last argument brings back the Id of the row opened for this connection. One of the two
    // is closed by hand below and the other left open for the end of the program.
    ASSERT_TRUE(ModGlobal::ConectarSistema(false, QString(), cs, cursor, abierta));
    ASSERT_TRUE(ModGlobal::ConectarSistema(false, QString(), cs, cursor, cerrada));
    ASSERT_GT(abierta, 0);
    ModGlobal::EgresoControlAcceso(cerrada);
    EXPECT_EQ(startup::ctx().gIdAcceso, run);
    ModGlobal::FinalizaSistema();
    // The rows are read through a separate connection, so the check does not depend on what
    // FinalizaSistema leaves of the program's own.
    adodb::Connection cn;
    ASSERT_TRUE(cn.Open(texto).ok());
    for (const long id : {run, abierta, cerrada}) {
        adodb::Recordset rs;
        ASSERT_TRUE(rs.Open("SELECT EGRESO FROM Control_Acceso WHERE Id = " + QString::number(id), &cn).ok());
        ASSERT_FALSE(rs.EOF());
        EXPECT_FALSE(rs.Value(0L).isNull()) << id;
    }
}

TEST_P(Accesos, TareaDelUsuarioLlamadoComoLaBase)
{
    // No menu or task rows are inserted here. A user named like the database, whatever the case,
    // still gets the program's name as Tarea, while OTRO gets an empty one.
    gDB().gUsuario = "empresa";  // the database is EMPRESA
    ModGlobal::RegistraIngresoControlAcceso();
    EXPECT_EQ(Valor("SELECT Tarea FROM Control_Acceso"), ModGlobal::NombrePrograma().toUpper());
    gDB().gUsuario = "OTRO";
    ModGlobal::RegistraIngresoControlAcceso();
    EXPECT_EQ(Valor("SELECT Tarea FROM Control_Acceso WHERE Usuario = 'OTRO'"), "");
}

TEST_P(Accesos, UsuarioConApostrofeSeGuardaComoEs)
{
    // The quote must survive the SQL text of the insert. Usuario is stored in upper case,
    // NombreUsuario as typed.
    gDB().gUsuario = "O'Neil";
    ModGlobal::RegistraIngresoControlAcceso();
    EXPECT_EQ(Valor("SELECT Usuario FROM Control_Acceso"), "O'NEIL");
    EXPECT_EQ(Valor("SELECT NombreUsuario FROM Control_Acceso"), "O'Neil");
}

TEST_P(Accesos, IngresoFallidoNoSellaLaFilaDeOtroPrograma)
{
    // Another program's open row, then a table that refuses this run's row.
    Ejecuta("INSERT INTO Control_Acceso (Maquina, Usuario, Formulario) VALUES ('OTRA', 'X', 'OTRO')");
    Ejecuta("DROP TABLE Control_Acceso");
    // Obligatorio is NOT NULL without a default, so an insert that does not name it fails. That
    // makes the entry call fail while the table itself stays readable.
    Ejecuta("CREATE TABLE Control_Acceso (Id INT IDENTITY(1,1) NOT NULL, Maquina VARCHAR(50), Usuario VARCHAR(50), "
            "Formulario VARCHAR(100), Tarea VARCHAR(100), Ingreso VARCHAR(20), NombreUsuario VARCHAR(50), "
            "EGRESO VARCHAR(20), Obligatorio VARCHAR(5) NOT NULL, PRIMARY KEY (Id))");
    Ejecuta("INSERT INTO Control_Acceso (Maquina, Usuario, Formulario, Obligatorio) VALUES ('OTRA', 'X', 'OTRO', 'x')");
    op.Responde(vbOK);
    ModGlobal::RegistraIngresoControlAcceso();
    // Zero means the run has no row. The exit call that follows must then stamp nothing, and the
    // other program's row keeps its null EGRESO.
    EXPECT_EQ(startup::ctx().gIdAcceso, 0);
    EXPECT_EQ(Cuenta("AUX_ERR"), 1);
    ModGlobal::RegistraEgresoControlAcceso();
    EXPECT_EQ(Valor("SELECT EGRESO FROM Control_Acceso"), "<null>");
}

TEST(AdaptaConsultaOracle, SoloEnOracle)
{
    // The provider text in gConnString decides whether a query is rewritten, and it is shared
    // state, so it is released before and after the test.
    LiberaDB();
    gDB().gConnString = "PROVIDER=SQLOLEDB;Server=S;";
    EXPECT_EQ(ModGlobal::AdaptaConsultaOracle("Select TOP 1 * from Control_Acceso  with(nolock) "),
              "Select TOP 1 * from Control_Acceso  with(nolock) ");
    EXPECT_EQ(ModGlobal::AdaptaConsultaOracle("LEN"), "LEN");
    gDB().gConnString = "Provider=OraOLEDB.Oracle.1;Data Source=DS;";
    // The text between TOP and the asterisk, here " 1 ", moves behind WHERE ROWNUM <= at the end
    // of the query. The doubled blanks are part of the expected result.
    EXPECT_EQ(ModGlobal::AdaptaConsultaOracle("Select TOP 1 * from Control_Acceso  with(nolock) "),
              "Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 ");
    EXPECT_EQ(ModGlobal::AdaptaConsultaOracle("len"), "LENGTH");
    EXPECT_EQ(ModGlobal::AdaptaConsultaOracle("SELECT a FROM t"), "SELECT a FROM t");
    // The first "top" anywhere, also inside a longer word.
    EXPECT_EQ(ModGlobal::AdaptaConsultaOracle("Select stop, TOP 2 * from t"), "Select s *  from t WHERE ROWNUM <= , TOP 2 ");
    LiberaDB();
}

// Each TEST_P above runs once for every engine in the list; the plain TEST runs once.
INSTANTIATE_TEST_SUITE_P(Motores, Accesos, ::testing::ValuesIn(testsupport::Engines()));
