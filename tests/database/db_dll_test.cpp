// The database object on a real database of every engine: connection,
// recordsets and statements, lookups, schema tests and the error routine.
#include "apoyo.h"

#include "platform/lib/funcionesgenerales.h"
#include "database/loteprotegido.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/execoptions.h"
#include "platform/sql/reconexion.h"
#include "support/operadordelegado.h"
#include "support/relevo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <chrono>
#include <ctime>
#include <functional>
#include <vector>
#include <gmock/gmock.h>

using apoyo::ConMotor;
using testsupport::OperadorConSuceso;
namespace ui = platform::ui;

namespace {

class BaseDeDatos : public ConMotor {
protected:
    // A small table of codes, names and amounts.
    void CreaClientes()
    {
        Ejecuta("CREATE TABLE T_CLIENTES (CODIGO varchar(6) NOT NULL PRIMARY KEY, NOMBRE varchar(20) NULL, "
                "SALDO decimal(18,4) NULL, NUMERO int NULL)");
        Ejecuta("INSERT INTO T_CLIENTES (CODIGO, NOMBRE, SALDO, NUMERO) VALUES ('     1', 'PEREZ', 10.5, 1)");
        Ejecuta("INSERT INTO T_CLIENTES (CODIGO, NOMBRE, SALDO, NUMERO) VALUES ('    22', 'D''ANGELO', NULL, 22)");
        Ejecuta("INSERT INTO T_CLIENTES (CODIGO, NOMBRE, SALDO, NUMERO) VALUES ('    33', NULL, 3, 33)");
    }
    // The first value of a query on the main object, as text.
    QString Valor(const QString& sql)
    {
        adodb::Recordset rs;
        if (!rs.Open(sql, &gDB().gCnn).ok() || rs.EOF())
            return QStringLiteral("<sin fila>");
        return rs.Value(0L).toString().trimmed();
    }
    // Every way a statement reaches the database through the main object,
    // each true when its statement ran: the object's own routines, the
    // connection, a transaction, a protected save.
    std::vector<std::pair<const char*, std::function<bool()>>> Vias(DB_Dll& db, adodb::Recordset& rs)
    {
        return {
            {"EjecutaConsultaSQL", [&db] {
                 db.gCnn.errors().Clear();
                 db.EjecutaConsultaSQL(QString("UPDATE T_CLIENTES SET NUMERO = 3 WHERE CODIGO = '     1'"));
                 return db.gCnn.errors().Count() == 0;
             }},
            {"AbrirRecordset", [&db, &rs] {
                 db.AbrirRecordset(QString("SELECT NUMERO FROM T_CLIENTES WHERE CODIGO = '     1'"), rs);
                 return rs.State() == adodb::adStateOpen;
             }},
            {"Execute", [&db] { return db.gCnn.Execute(QString("SELECT 1")).ok(); }},
            {"BeginTrans", [&db] { return db.gCnn.BeginTrans().ok() && db.gCnn.RollbackTrans().ok(); }},
            {"LoteProtegido", [&db] {
                 database::LoteProtegido lote(db);
                 return db.gCnn.Execute(QString("UPDATE T_CLIENTES SET NUMERO = 4 WHERE CODIGO = '     1'")).ok();
             }},
        };
    }
    QStringList LineasLog()
    {
        return LeeArchivo(gDB().RutaLogErrores()).split("\r\n", Qt::SkipEmptyParts);
    }
};

// --- connection --------------------------------------------------------------

TEST_P(BaseDeDatos, TextoDeConexionSqlServer)
{
    DB_Dll& db = Abre();
    EXPECT_EQ(db.gConnString, "PROVIDER=SQLOLEDB;Server=" + partes.servidor + ";Database =" + partes.base + ";UId="
                                  + partes.usuario + ";Pwd=" + partes.clave + ";");
    EXPECT_EQ(db.gProveedor, QString("SQLOLEDB"));
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
    EXPECT_TRUE(db.gEsAdmin);  // no administrator test asked for
    // Opening an open object closes it and opens again.
    db.OpenServerADODB(false, adodb::adUseClient, QString(), false, false);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
}

TEST_P(BaseDeDatos, TextoDadoSeUsaSinCambios)
{
    DB_Dll& db = gDB();
    db.gServidor = "no-existe";
    db.gDBName = "nada";
    const QString dado = "PROVIDER=SQLOLEDB;Server=" + partes.servidor + ";Database =" + partes.base + ";UId="
        + partes.usuario + ";Pwd=" + partes.clave + ";";
    db.OpenServerADODB(false, adodb::adUseClient, dado, false, false);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gConnString, dado);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
}

TEST_P(BaseDeDatos, OracleArmaSuTextoYFallaConAviso)
{
    DB_Dll& db = gDB();
    db.gServidor = "ora#1";
    db.gDBName = "XE";
    db.gUsuario = "u";
    db.gUserPassWord = "p";
    db.OpenServerADODB(false, adodb::adUseClient, QString(), true, false);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(db.gConnString, QString("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;"));
    EXPECT_TRUE(op.Preguntas().isEmpty());

    // With messages: the provider's error and the offer to retry; No ends.
    op.Responde(ui::vbNo, " Estado de Sql: ");
    db.OpenServerADODB(false, adodb::adUseClient, QString(), true, true);
    EXPECT_FALSE(db.gOpenFlag);
    ASSERT_EQ(op.Preguntas().size(), 1);
    const ui::Pregunta& p = op.Preguntas()[0];
    EXPECT_EQ(p.titulo, QString(" Error de Conexion a Base de Datos"));
    EXPECT_EQ(p.botones, ui::vbYesNo + ui::vbCritical);
    EXPECT_TRUE(p.texto.contains("\r\n1. Verifique el Usuario, contraseña y base de datos\r\n"));
    EXPECT_TRUE(p.texto.contains("por ejemplo : ora#1\\QUORBEL\r\n3. Verifique si el inicio de sesion para el usuario u existe"));
    EXPECT_TRUE(p.texto.endsWith("\r\n\r\n\r\n - Desea Intentarlo Nuevamente??? "));
    EXPECT_FALSE(p.texto.contains("Pwd") || p.texto.contains("Password="));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

TEST_P(BaseDeDatos, ReintentoDesdeElDialogoTrasUnFallo)
{
    DB_Dll& db = gDB();
    db.gServidor = "#ora";
    int dialogos = 0;
    db.DialogoAcceso = [&](DatosAcceso& d) {
        ++dialogos;
        EXPECT_EQ(d.Servidor, QString("#ora"));
        d.Servidor = partes.servidor;
        d.DbName = partes.base;
        d.UserId = partes.usuario;
        d.UserPassword = partes.clave;
        d.Plataforma = 0;
        d.Aceptar = true;
    };
    op.Responde(ui::vbYes, "Desea Intentarlo");
    db.OpenServerADODB(false, adodb::adUseClient, QString(), false, true);
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
    EXPECT_EQ(db.gProveedor, QString("SQLOLEDB"));
}

TEST_P(BaseDeDatos, ElDialogoGanaYOracleAgregaNumeral)
{
    DB_Dll& db = gDB();
    db.DialogoAcceso = [&](DatosAcceso& d) {
        d.Servidor = partes.servidor;
        d.DbName = partes.base;
        d.UserId = partes.usuario;
        d.UserPassword = partes.clave;
        d.Aceptar = true;
    };
    db.OpenServerADODB(true, adodb::adUseClient, "PROVIDER=SQLOLEDB;Server=otro;Database =x;", false, false);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_TRUE(db.gConnString.contains(";Database =" + partes.base + ";"));

    db.gCnn.Close();
    db.DialogoAcceso = [](DatosAcceso& d) {
        d.Servidor = "SRVORA";
        d.Plataforma = 1;
        d.Aceptar = true;
    };
    db.OpenServerADODB(true, adodb::adUseClient, QString(), false, false);
    EXPECT_EQ(db.gServidor, QString("#SRVORA"));
    EXPECT_EQ(db.gProveedor, QString("OraOLEDB.Oracle.1"));
    EXPECT_TRUE(db.gConnString.startsWith("Provider=OraOLEDB.Oracle.1;Data Source="));

    // SQL Server chosen for a name with "#": the text is still Oracle's.
    db.DialogoAcceso = [](DatosAcceso& d) {
        d.Plataforma = 0;
        d.Aceptar = true;
    };
    db.OpenServerADODB(true, adodb::adUseClient, QString(), false, false);
    EXPECT_EQ(db.gServidor, QString("#SRVORA"));
    EXPECT_EQ(db.gProveedor, QString("SQLOLEDB"));
    EXPECT_TRUE(db.gConnString.startsWith("Provider=OraOLEDB.Oracle.1;"));
}

TEST_P(BaseDeDatos, DialogoCanceladoNoAbre)
{
    DB_Dll& db = gDB();
    db.gServidor = partes.servidor;
    db.gDBName = partes.base;
    db.DialogoAcceso = [](DatosAcceso& d) { d.Aceptar = false; };
    db.OpenServerADODB(true, adodb::adUseClient, QString(), true, true);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateClosed);
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(BaseDeDatos, PruebaDeAdministrador)
{
    Abre();
    Ejecuta("CREATE TABLE TA_USUARIOS (nombre varchar(30) NOT NULL, Administrador int NULL)");
    Ejecuta("INSERT INTO TA_USUARIOS (nombre, Administrador) VALUES ('" + partes.usuario + "', 1)");
    DB_Dll& db = gDB();
    struct {
        const char* actualiza;
        bool muestraError;
        bool esperado;
    } casos[] = {
        {nullptr, true, true},
        {"UPDATE TA_USUARIOS SET Administrador = 0", true, false},
        {"UPDATE TA_USUARIOS SET Administrador = 0", false, true},  // without messages: administrator
        {"DELETE FROM TA_USUARIOS", true, false},                    // absent login
    };
    for (const auto& c : casos) {
        if (c.actualiza)
            Ejecuta(c.actualiza);
        db.gEsAdmin = !c.esperado;
        db.OpenServerADODB(false, adodb::adUseClient, QString(), true, c.muestraError);
        EXPECT_EQ(db.gEsAdmin, c.esperado) << (c.actualiza ? c.actualiza : "admin row");
    }
    // Without a database name the flag keeps its value.
    const QString texto = db.gConnString;
    db.gDBName.clear();
    db.gEsAdmin = false;
    db.OpenServerADODB(false, adodb::adUseClient, texto, true, true);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_FALSE(db.gEsAdmin);
}

// On the suite's schema: the administrator flag is a bit column, and a
// non-administrator's query reaches the restricted view.
TEST_P(BaseDeDatos, EsquemaDeLaSuite)
{
    texto = testsupport::FreshSchemaDatabase(GetParam());
    partes = apoyo::PartesDe(texto);
    DB_Dll& db = Abre();
    Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, ADMINISTRADOR) VALUES ('" + partes.usuario + "', 1)");
    db.OpenServerADODB(false, adodb::adUseClient, QString(), true, true);
    EXPECT_TRUE(db.gEsAdmin);
    Ejecuta("UPDATE TA_USUARIOS SET ADMINISTRADOR = 0");
    db.OpenServerADODB(false, adodb::adUseClient, QString(), true, true);
    EXPECT_FALSE(db.gEsAdmin);

    QString sql = "SELECT * FROM MA_CUENTAS WHERE 1 = 0";
    adodb::Recordset rs;
    db.AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, QString("SELECT * FROM SS_MA_CUENTAS WHERE 1 = 0"));
    EXPECT_EQ(rs.State(), adodb::adStateOpen);
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(BaseDeDatos, ReconexionDevuelveElTiempoDeEspera)
{
    DB_Dll& db = Abre();
    db.gCnn.CommandTimeout = 360;
    db.ReintentaConectar();
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
    EXPECT_EQ(db.gCnn.CommandTimeout, 360);
    adodb::Recordset rs;
    db.AbrirRecordset(QString("SELECT 1 AS UNO"), rs);
    EXPECT_EQ(rs.State(), adodb::adStateOpen);
}

TEST_P(BaseDeDatos, AccesoSinProveedor)
{
    DB_Dll& db = gDB();
    db.gDBName = "C:\\datos\\base.mdb";
    db.gProveedor = db.pJETOLEDB40();
    op.Responde(ui::vbOK, "Access");
    db.OpenLocalADODB(QString(), "User ID", "Password");
    EXPECT_EQ(db.gConnString, QString("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =C:\\datos\\base.mdb;User ID=;Password=;"));
    EXPECT_EQ(db.gCnn.State(), adodb::adStateClosed);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// --- recordsets and statements ----------------------------------------------

TEST_P(BaseDeDatos, AbrirRecordsetQuitaElPrefijoYReabre)
{
    DB_Dll& db = Abre();
    CreaClientes();
    QString sql = "SELECT * FROM @Admin_T_CLIENTES ORDER BY CODIGO";
    adodb::Recordset rs;
    db.AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, QString("SELECT * FROM T_CLIENTES ORDER BY CODIGO"));
    ASSERT_EQ(rs.State(), adodb::adStateOpen);
    EXPECT_EQ(rs.Text("NOMBRE"), QString("PEREZ"));
    db.AbrirRecordset(QString("SELECT NOMBRE FROM T_CLIENTES WHERE CODIGO = '    22'"), rs);
    ASSERT_EQ(rs.State(), adodb::adStateOpen);
    EXPECT_EQ(rs.Text("NOMBRE"), QString("D'ANGELO"));
    db.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), adodb::adStateClosed);
    db.CierraRecordset(rs);  // closed: nothing happens
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(BaseDeDatos, ErrorDeAbrirRecordsetPasaPorLaRutinaYElLog)
{
    DB_Dll& db = Abre();
    adodb::Recordset rs;
    op.Responde(ui::vbRetry, "Ha ocurrido el Siguiente Error (").Responde(ui::vbAbort, "Ha ocurrido el Siguiente Error (");
    db.AbrirRecordset(QString("SELECT * FROM NO_EXISTE"), rs);
    EXPECT_EQ(rs.State(), adodb::adStateClosed);
    ASSERT_EQ(op.Preguntas().size(), 2);
    EXPECT_TRUE(op.Preguntas()[0].titulo.endsWith(" - AbrirRecordset Aviso al operador!!! - 5 "));
    EXPECT_EQ(op.Preguntas()[0].botones, 18);
    const QStringList lineas = LineasLog();
    ASSERT_EQ(lineas.size(), 2);
    const QRegularExpression forma("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d Rutina: - AbrirRecordset Mensaje "
                                   "Ha ocurrido el Siguiente Error \\(-?\\d+\\) \\S.* Respondió : (Reintentar|Abortar)$");
    EXPECT_TRUE(forma.match(lineas[0]).hasMatch()) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[0].endsWith(" Respondió : Reintentar"));
    EXPECT_TRUE(lineas[1].endsWith(" Respondió : Abortar"));
    EXPECT_EQ(lineas[0].mid(19, 38), QString(" Rutina: - AbrirRecordset Mensaje Ha o"));
}

// A lost connection (the server ends the session) comes back silently; when
// it does not, the operator is asked and No ends the program.
TEST_P(BaseDeDatos, ConexionPerdida)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "needs a server that can end the session";
    DB_Dll& db = Abre();
    bool fin = false;
    db.FinPrograma = [&] { fin = true; };
    auto corta = [&] {
        db.EjecutaConsultaSQL(QString("SELECT pg_terminate_backend(pg_backend_pid())"));
    };
    corta();
    adodb::Recordset rs;
    db.AbrirRecordset(QString("SELECT 1 AS UNO"), rs);
    ASSERT_EQ(rs.State(), adodb::adStateOpen);
    EXPECT_EQ(rs.Value("UNO").toInt(), 1);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_TRUE(op.Preguntas().isEmpty());
    EXPECT_FALSE(fin);

    corta();
    db.gCnn.ConnectionString = "PROVIDER=SQLOLEDB;Server=pg:127.0.0.1:1;Database =x;UId=postgres;Pwd=;";
    // The wait for a server that does not answer is cut short by the
    // operator each time.
    op.CancelaCartelTras(1);
    op.Responde(ui::vbYes, "Se perdio la conexion con la base de datos " + partes.base)
        .Responde(ui::vbNo, "Elija NO para cerrar la aplicacion");
    db.AbrirRecordset(QString("SELECT 1 AS UNO"), rs);
    EXPECT_TRUE(fin);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(rs.State(), adodb::adStateClosed);
    ASSERT_EQ(op.Preguntas().size(), 2);
    EXPECT_EQ(op.Preguntas()[0].titulo, QString("AVISO AL OPERADOR"));
    EXPECT_EQ(op.Preguntas()[0].botones, ui::vbYesNo + ui::vbCritical);
    EXPECT_TRUE(op.Preguntas()[0].texto.startsWith("\r\n\r\n\r\nSe perdio la conexion con la base de datos "));
    EXPECT_EQ(op.TextosCartel().size(), 2);
    EXPECT_TRUE(op.TextosCartel().value(0).contains("no responde"));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The server goes away and comes back (a restart). The first statement
// finds the connection lost; the next one, whichever way it reaches the
// database, reconnects first and waits (with a wait sign, asking nothing)
// while the server is away; once it is back every statement runs, none
// fails on a closed connection, nor the first statement of a save.
TEST_P(BaseDeDatos, ServidorReiniciadoSeReconectaAntesDeLaSiguienteSentencia)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "needs a server that can go away";
    const int puertoServidor = partes.servidor.section(u':', -1).toInt();
    auto relevo = std::make_unique<testsupport::Relevo>(puertoServidor);
    const int puerto = relevo->Puerto();
    partes.servidor = QStringLiteral("pg:127.0.0.1:%1").arg(puerto);
    DB_Dll& db = Abre();
    bool fin = false;
    db.FinPrograma = [&] { fin = true; };
    CreaClientes();

    relevo.reset();  // the server stops
    db.EjecutaConsultaSQL(QString("UPDATE T_CLIENTES SET NUMERO = 2 WHERE CODIGO = '     1'"));
    ASSERT_GT(db.gCnn.errors().Count(), 0);
    EXPECT_EQ(db.gCnn.errors().Item(0).NativeError, adodb::nativeLostConnection);
    EXPECT_TRUE(op.Preguntas().isEmpty());

    // The next statement waits while the server is away; it comes back
    // while the wait sign shows.
    OperadorConSuceso conSuceso(
        op, "El servidor de la base de datos no responde",
        [&] { relevo = std::make_unique<testsupport::Relevo>(puertoServidor, puerto); }, true);
    ui::OperadorInstalado instalado2(conSuceso);
    adodb::Recordset rs;
    ASSERT_TRUE(rs.Open(QString("SELECT COUNT(*) FROM T_CLIENTES"), &db.gCnn).ok());
    EXPECT_EQ(rs.Value(0L).toInt(), 3);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_TRUE(op.Preguntas().isEmpty());
    EXPECT_EQ(op.TextosCartel().size(), 1);

    // A killed session, then every way in: the first statement finds the
    // loss, the next runs on a new session without a question.
    for (const auto& [via, corre] : Vias(db, rs)) {
        SCOPED_TRACE(via);
        adodb::Connection admin;
        ASSERT_TRUE(admin.Open(texto).ok());
        ASSERT_TRUE(admin.Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '"
                                  + partes.base + "' AND pid <> pg_backend_pid()").ok());
        EXPECT_FALSE(db.gCnn.Execute(QString("SELECT 1")).ok());
        EXPECT_TRUE(corre());
    }

    // A save that begins after the loss was found outside it (a save stops
    // at a lost connection instead of reconnecting) opens the connection
    // again before its first statement, waiting for the server likewise.
    relevo.reset();
    EXPECT_FALSE(db.gCnn.Execute(QString("SELECT 1")).ok());
    OperadorConSuceso otraVez(
        op, "El servidor de la base de datos no responde",
        [&] { relevo = std::make_unique<testsupport::Relevo>(puertoServidor, puerto); }, true);
    ui::OperadorInstalado instalado3(otraVez);
    {
        database::LoteProtegido lote(db);
        db.gCnn.errors().Clear();
        EXPECT_TRUE(db.gCnn.Execute(QString("UPDATE T_CLIENTES SET NUMERO = 4 WHERE CODIGO = '     1'")).ok());
    }
    EXPECT_EQ(Valor("SELECT NUMERO FROM T_CLIENTES WHERE CODIGO = '     1'"), "4");
    EXPECT_EQ(op.TextosCartel().size(), 2);
    EXPECT_TRUE(op.Preguntas().isEmpty());
    EXPECT_FALSE(fin);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The network goes silent under the station (what it sends is held, new
// connections too: the server neither answers nor is seen gone) while its
// statements may run for the program's command time-out of 360 seconds and
// A statement of the window's thread that waits for its server less than
// the wait sign's delay leaves what was posted to the window (here a
// refresh that reads the database, as the touch panel's does) for after
// it: the refresh is not run inside the wait, where its read would be
// refused, and reads once the statement is done. A wait past the sign's
// delay shows the sign.
TEST_P(BaseDeDatos, UnaEsperaCortaDejaLoPendienteParaDespues)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "a database file's statement has no server to wait for";
    DB_Dll& db = Abre();
    QStringList leidos;
    const auto refresca = [&] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { leidos << Valor(QStringLiteral("SELECT 7")); }, Qt::QueuedConnection);
    };
    refresca();
    ASSERT_TRUE(db.gCnn.Execute(QString("SELECT pg_sleep(1.5)")).ok());
    EXPECT_TRUE(leidos.isEmpty()) << leidos.join(u',').toStdString();
    EXPECT_TRUE(op.TextosCartel().isEmpty()) << op.TextosCartel().value(0).toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(leidos, QStringList{QStringLiteral("7")});

    ASSERT_TRUE(db.gCnn.Execute(QString("SELECT pg_sleep(3.5)")).ok());
    ASSERT_EQ(op.TextosCartel().size(), 1);
    EXPECT_TRUE(op.TextosCartel()[0].startsWith(QStringLiteral("Esperando la respuesta del servidor")));
    EXPECT_EQ(op.CartelesAbiertos(), 0);
}

// The network goes silent under the station (what it sends is held, new
// connections too: the server neither answers nor is seen gone) while its
// statements may run for the program's command time-out of 360 seconds and
// its connections wait 15 seconds for the server: the statement shows that
// it waits for the server's answer while it waits, it is cut as soon as the
// server is found not to answer at all, and the station goes to its wait
// for the server ("esperando que vuelva") and then, once that wait has run
// its 30 seconds, to its question, long before that time-out. The moments
// are written to the test's record.
TEST_P(BaseDeDatos, UnaRedQueCallaSeVeAntesDelTiempoDeEspera)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "a database file has no network to go silent";
    testsupport::Relevo relevo(partes.servidor.section(u':', -1).toInt());
    partes.servidor = QStringLiteral("pg:127.0.0.1:%1").arg(relevo.Puerto());
    DB_Dll& db = Abre();
    bool fin = false;
    db.FinPrograma = [&] { fin = true; };
    db.gCnn.CommandTimeout = 360;
    db.gCnn.ConnectionTimeout = 15;
    ASSERT_TRUE(db.gCnn.Execute(QString("SELECT 1")).ok());

    // When the sign and the question come, counted from the statement.
    struct Reloj final : testsupport::OperadorDelegado {
        using OperadorDelegado::OperadorDelegado;
        std::unique_ptr<ui::Cartel> MuestraCartel(const QString& t, bool c) override
        {
            if (alEsperar < 0)
                alEsperar = reloj.elapsed();
            if (alCartel < 0 && t.contains(QStringLiteral("esperando que vuelva")))
                alCartel = reloj.elapsed();
            return base_.MuestraCartel(t, c);
        }
        int MsgBox(const QString& p, int b, const QString& t) override
        {
            if (alPreguntar < 0)
                alPreguntar = reloj.elapsed();
            return base_.MsgBox(p, b, t);
        }
        QElapsedTimer reloj;
        qint64 alEsperar = -1, alCartel = -1, alPreguntar = -1;
    } reloj(op);
    ui::OperadorInstalado instalado(reloj);
    relevo.Retiene();
    op.Responde(ui::vbNo, "Se perdio la conexion con la base de datos " + partes.base);
    reloj.reloj.start();
    adodb::Recordset rs;
    db.AbrirRecordset(QString("SELECT 1 AS UNO"), rs);
    RecordProperty("espera_ms", static_cast<int>(reloj.alEsperar));
    RecordProperty("cartel_ms", static_cast<int>(reloj.alCartel));
    RecordProperty("pregunta_ms", static_cast<int>(reloj.alPreguntar));
    // Guards well past the moments the administrator's guide gives (the sign within about
    // 15 seconds of the statement, the question 30 seconds later), not
    // measures: a reconnection that waits the connection's whole time-out
    // for a server that does not answer misses the first.
    EXPECT_GE(reloj.alCartel, 0);
    EXPECT_LT(reloj.alCartel, 20000);
    EXPECT_LT(reloj.alPreguntar - reloj.alCartel, 40000);
    EXPECT_EQ(rs.State(), adodb::adStateClosed);
    // First the statement's own wait (and the first attempt to connect
    // again, whose wait shows the same sign past its moment), then the wait
    // for the server, whose attempts show nothing more.
    ASSERT_GE(op.TextosCartel().size(), 2);
    EXPECT_TRUE(op.TextosCartel().value(0).startsWith("Esperando la respuesta del servidor"))
        << op.TextosCartel().value(0).toStdString();
    EXPECT_GE(reloj.alEsperar, 0);
    EXPECT_LT(reloj.alEsperar, reloj.alCartel);
    EXPECT_TRUE(op.TextosCartel().last().contains("esperando que vuelva")) << op.TextosCartel().join('|').toStdString();
    EXPECT_EQ(op.TextosCartel().filter("esperando que vuelva").size(), 1);
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, QString("AVISO AL OPERADOR"));
    EXPECT_TRUE(fin);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A save's COMMIT whose answer is lost, the server then away for a while
// (a restart): the check of what the COMMIT did waits for the server and
// then tells stored from not stored; a server that does not come back
// before the operator stops waiting leaves it untold, never "not stored".
// Whatever it tells, the save's transaction is over, its COMMIT sent alone
// or at the end of the save's text: the next statement opens the
// connection again and runs.
TEST_P(BaseDeDatos, LaComprobacionDeUnCommitPerdidoEsperaAlServidor)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "needs a server that can go away";
    // The suite's schema holds the saves' marks.
    texto = testsupport::FreshSchemaDatabase(GetParam());
    partes = apoyo::PartesDe(texto);
    const int puertoServidor = partes.servidor.section(u':', -1).toInt();
    testsupport::Relevo relevo(puertoServidor);
    partes.servidor = QStringLiteral("pg:127.0.0.1:%1").arg(relevo.Puerto());
    DB_Dll& db = Abre();
    CreaClientes();
    const struct {
        const char* caso;
        bool entrega;  // the COMMIT reaches the server
        bool vuelve;   // the server comes back while the program waits
        bool enElTexto;  // the COMMIT ends the save's own text
        database::Confirmacion esperada;
    } casos[] = {
        {"grabada", true, true, false, database::Confirmacion::Grabada},
        {"no grabada", false, true, false, database::Confirmacion::NoGrabada},
        {"sin servidor", true, false, false, database::Confirmacion::Incierta},
        {"grabada, en el texto", true, true, true, database::Confirmacion::Grabada},
        {"sin servidor, en el texto", true, false, true, database::Confirmacion::Incierta},
        {"no grabada, sin servidor, en el texto", false, false, true, database::Confirmacion::Incierta},
    };
    int codigo = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString clave = QString::number(++codigo).rightJustified(6, u' ');
        ui::OperadorGuionado guion;
        OperadorConSuceso conSuceso(
            guion, "El servidor de la base de datos no responde",
            [&] {
                if (c.vuelve)
                    relevo.Vuelve();
            },
            true);
        ui::OperadorInstalado instalado2(conSuceso);
        guion.CancelaCartelTras(c.vuelve ? 0 : 1);
        ASSERT_TRUE(db.gCnn.Execute(QString("BEGIN TRANSACTION")).ok());
        const QString alta = "INSERT INTO T_CLIENTES (CODIGO, NOMBRE) VALUES ('" + clave + "', 'NUEVO')";
        const database::MarcaDeGrabacion marca("el cliente");
        database::Confirmacion r;
        if (c.enElTexto) {
            relevo.CortaEnElCommit(c.entrega, true);
            EXPECT_FALSE(db.gCnn
                             .Execute(alta + "\r\n" + marca.Sentencia() + "\r\nCOMMIT TRANSACTION", nullptr,
                                      adodb::adExecuteAllOrNothing)
                             .ok());
            ASSERT_TRUE(database::ConexionPerdidaEnError(db));
            r = database::ComprobacionTrasPerdida(db, marca);
        } else {
            ASSERT_TRUE(db.gCnn.Execute(alta).ok());
            ASSERT_TRUE(db.gCnn.Execute(marca.Sentencia()).ok());
            relevo.CortaEnElCommit(c.entrega, true);
            r = database::ConfirmaGrabacion(db, marca);
        }
        EXPECT_TRUE(relevo.Cortada());
        EXPECT_EQ(r, c.esperada);
        EXPECT_FALSE(guion.TextosCartel().isEmpty());
        EXPECT_TRUE(guion.Preguntas().isEmpty());
        EXPECT_EQ(db.gCnn.TransactionLevel(), 0);
        relevo.Vuelve();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM T_CLIENTES WHERE CODIGO = '" + clave + "'"), c.entrega ? "1" : "0");
        // The mark names the save and carries its time.
        EXPECT_EQ(Valor("SELECT GRABACION FROM AUX_MARCAS_GRABACION WHERE MARCA = '" + marca.Token()
                        + "' AND FECHA IS NOT NULL"),
                  c.entrega ? "el cliente" : "<sin fila>");
        EXPECT_EQ(db.gCnn.TransactionLevel(), 0);
    }
    EXPECT_NE(database::MensajeTrasPerdida(database::Confirmacion::Incierta, "el movimiento de caja")
                  .indexOf(QString::fromUtf8("no se pudo comprobar si se grabó el movimiento de caja")),
              -1);
}

// A COMMIT the server is still finishing when its answer is lost (a
// deferred check that takes its time): the check does not read the mark
// until the lost session is gone on the server, ending it meanwhile, so
// that what it tells is what the server kept: never "not stored" for a
// save the server then stores.
TEST_P(BaseDeDatos, UnCommitQueElServidorAunTerminaNoSeDaPorNoGrabado)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "needs a server that finishes a COMMIT on its own";
    texto = testsupport::FreshSchemaDatabase(GetParam());
    partes = apoyo::PartesDe(texto);
    testsupport::Relevo relevo(partes.servidor.section(u':', -1).toInt());
    partes.servidor = QStringLiteral("pg:127.0.0.1:%1").arg(relevo.Puerto());
    DB_Dll& db = Abre();
    CreaClientes();
    // Each new row is checked at the COMMIT, slowly.
    ASSERT_EQ(testsupport::NativeExec(texto, "CREATE FUNCTION lenta() RETURNS trigger AS $$ BEGIN "
                                             "PERFORM pg_sleep(3); RETURN NULL; END $$ LANGUAGE plpgsql; "
                                             "CREATE CONSTRAINT TRIGGER lenta AFTER INSERT ON t_clientes "
                                             "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION lenta()"),
              QString());
    ASSERT_TRUE(db.gCnn.Execute(QString("BEGIN TRANSACTION")).ok());
    ASSERT_TRUE(db.gCnn.Execute(QString("INSERT INTO T_CLIENTES (CODIGO, NOMBRE) VALUES ('    44', 'LENTO')")).ok());
    const database::MarcaDeGrabacion marca("el cliente");
    ASSERT_TRUE(db.gCnn.Execute(marca.Sentencia()).ok());
    relevo.CortaEnElCommit(true);
    const database::Confirmacion r = database::ConfirmaGrabacion(db, marca);
    EXPECT_TRUE(relevo.Cortada());
    EXPECT_NE(r, database::Confirmacion::Incierta);
    // What the server kept, once nothing of the lost session runs any more.
    adodb::Connection admin;
    ASSERT_TRUE(admin.Open(texto).ok());
    for (int i = 0; i < 200; ++i) {
        adodb::Recordset rs;
        ASSERT_TRUE(rs.Open("SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'active' AND pid <> pg_backend_pid() "
                            "AND datname = current_database()",
                            &admin)
                        .ok());
        if (rs.Value(0L).toInt() == 0)
            break;
        QThread::msleep(50);
    }
    const QString guardado = Valor("SELECT COUNT(*) FROM T_CLIENTES WHERE CODIGO = '    44'");
    EXPECT_EQ(guardado, r == database::Confirmacion::Grabada ? "1" : "0");
    EXPECT_EQ(db.gCnn.TransactionLevel(), 0);
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

// The layer's answer on a lost session: one still there on the server (its
// client cut off while the server holds it) is ended and waited for; a
// session it cannot name is no answer on a server, and an embedded file's
// session ended with its connection.
TEST_P(BaseDeDatos, SesionPerdidaTerminadaPorElServidor)
{
    DB_Dll& db = Abre();
    const auto espera = std::chrono::milliseconds(5000);
    if (GetParam() != "postgres") {
        EXPECT_EQ(adodb::SesionTerminada(db.gCnn, QString(), espera), adodb::FinDeSesion::Terminada);
        return;
    }
    EXPECT_EQ(adodb::SesionTerminada(db.gCnn, QString(), espera), adodb::FinDeSesion::Desconocida);
    EXPECT_EQ(adodb::SesionTerminada(db.gCnn, QString("12:34:56"), espera), adodb::FinDeSesion::Desconocida);
    testsupport::Relevo relevo(partes.servidor.section(u':', -1).toInt());
    adodb::Connection otra;
    otra.ConnectionTimeout = 5;
    otra.CommandTimeout = 1;
    ASSERT_TRUE(otra.Open(testsupport::TextoPorElRelevo(texto, relevo.Puerto())).ok());
    ASSERT_TRUE(otra.Execute(QString("SELECT 1")).ok());
    EXPECT_TRUE(adodb::SesionPerdida(otra).isEmpty());
    // The network holds what is sent: the client gives up, the server keeps
    // the session.
    relevo.Retiene();
    EXPECT_FALSE(otra.Execute(QString("SELECT 1")).ok());
    EXPECT_TRUE(adodb::ConnectionLost(otra));
    const QString sesion = adodb::SesionPerdida(otra);
    ASSERT_FALSE(sesion.isEmpty());
    const QString pid = sesion.section(u':', 0, 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + pid), "1");
    EXPECT_EQ(adodb::SesionTerminada(db.gCnn, sesion, espera), adodb::FinDeSesion::Terminada);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + pid), "0");
    // Asked again, it is still gone; the station's own session is never
    // ended by the question.
    EXPECT_EQ(adodb::SesionTerminada(db.gCnn, sesion, espera), adodb::FinDeSesion::Terminada);
    EXPECT_EQ(Valor("SELECT 1"), "1");
}

// A reconnection that fails (the server away, the file out of reach) on a
// connection that was open leaves it lost, not closed: the next statement,
// whichever way it comes, opens it again once the database is back, and
// none fails on a closed connection.
TEST_P(BaseDeDatos, ReconexionFallidaDejaLaConexionPerdida)
{
    DB_Dll& db = Abre();
    CreaClientes();
    const QString bueno = db.gCnn.ConnectionString;
    QString inalcanzable = bueno;
    if (GetParam() == "postgres")
        inalcanzable.replace(partes.servidor, QStringLiteral("pg:127.0.0.1:1"));
    else
        inalcanzable.replace(partes.base, datos.path() + QStringLiteral("/no/existe.db"));
    ASSERT_NE(inalcanzable, bueno);
    adodb::Recordset rs;
    for (const auto& [via, corre] : Vias(db, rs)) {
        SCOPED_TRACE(via);
        db.gCnn.ConnectionString = inalcanzable;
        db.ReintentaConectar();
        EXPECT_FALSE(db.gOpenFlag);
        EXPECT_TRUE(adodb::ConnectionLost(db.gCnn));
        db.gCnn.ConnectionString = bueno;
        EXPECT_TRUE(corre());
        EXPECT_TRUE(db.gOpenFlag);
        EXPECT_FALSE(adodb::ConnectionLost(db.gCnn));
    }
    EXPECT_EQ(Valor("SELECT NUMERO FROM T_CLIENTES WHERE CODIGO = '     1'"), "4");
    EXPECT_TRUE(op.Preguntas().isEmpty());
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The zone a station runs in, for a scope: the C library's, which the
// embedded file's clock reads, and the one a server's session takes at
// its open.
class ZonaDeLaEstacion {
public:
    explicit ZonaDeLaEstacion(const char* zona) : habia_(qEnvironmentVariableIsSet("TZ")), previa_(qgetenv("TZ"))
    {
        qputenv("TZ", zona);
        tzset();
    }
    ~ZonaDeLaEstacion()
    {
        if (habia_)
            qputenv("TZ", previa_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool habia_;
    QByteArray previa_;
};

// The marks of lost saves are written and aged by the server's clock in one
// time base: a station whose zone runs more than a day ahead of another's
// removes, at its start, none of the other station's fresh marks, and
// removes those over a day old.
TEST_P(BaseDeDatos, MarcasDeGrabacionEnUnaSolaBaseDeTiempo)
{
    texto = testsupport::FreshSchemaDatabase(GetParam());
    partes = apoyo::PartesDe(texto);
    const database::MarcaDeGrabacion fresca("el cliente"), vieja("el cliente");
    {
        ZonaDeLaEstacion zona("Etc/GMT+12");
        DB_Dll& db = Abre();
        ASSERT_TRUE(db.gCnn.Execute(QString("BEGIN TRANSACTION")).ok());
        ASSERT_TRUE(db.gCnn.Execute(fresca.Sentencia()).ok());
        EXPECT_EQ(database::ConfirmaGrabacion(db, fresca), database::Confirmacion::Grabada);
        ASSERT_TRUE(db.gCnn.Execute("INSERT INTO AUX_MARCAS_GRABACION (MARCA, GRABACION, FECHA) VALUES ('"
                                    + vieja.Token() + "', 'el cliente', "
                                    + adodb::IsoDateLiteral(QDateTime::currentDateTimeUtc().addSecs(-26 * 3600))
                                    + ")")
                        .ok());
        LiberaDB();
    }
    ZonaDeLaEstacion zona("Etc/GMT-14");
    DB_Dll& db = Abre();
    EXPECT_TRUE(database::LimpiaMarcasDeGrabacion(db));
    EXPECT_EQ(fresca.Leida(db), std::optional<bool>(true));
    EXPECT_EQ(vieja.Leida(db), std::optional<bool>(false));
}

// The connection is lost inside the caller's transaction; reading reconnects.
// The transaction's later statements and its COMMIT fail, and nothing of it
// is written: neither the row before the loss nor the ones after it.
TEST_P(BaseDeDatos, TransaccionCortadaNoSeGrabaAMedias)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "needs a server that can end the session";
    DB_Dll& db = Abre();
    CreaClientes();
    db.EjecutaConsultaSQL(QString("BEGIN TRANSACTION INSERT INTO T_CLIENTES (CODIGO) VALUES ('     7')"));
    db.EjecutaConsultaSQL(QString("SELECT pg_terminate_backend(pg_backend_pid())"));
    op.Responde(ui::vbAbort, "Ha ocurrido el Siguiente Error (");
    adodb::Recordset rs;
    db.AbrirRecordset(QString("SELECT COUNT(*) FROM T_CLIENTES"), rs);
    EXPECT_TRUE(db.gOpenFlag);  // reconnected
    EXPECT_EQ(rs.State(), adodb::adStateClosed);
    for (const char* resto : {"INSERT INTO T_CLIENTES (CODIGO) VALUES ('     8')", "COMMIT TRANSACTION"}) {
        db.gCnn.errors().Clear();
        db.EjecutaConsultaSQL(QString(resto));
        ASSERT_GT(db.gCnn.errors().Count(), 0) << resto;
        EXPECT_EQ(db.gCnn.errors().Item(0).NativeError, adodb::nativeLostTransaction) << resto;
    }
    db.AbrirRecordset(QString("SELECT COUNT(*) FROM T_CLIENTES WHERE CODIGO IN ('     7', '     8')"), rs);
    ASSERT_EQ(rs.State(), adodb::adStateOpen);
    EXPECT_EQ(rs.Value(0L).toInt(), 0);
}

TEST_P(BaseDeDatos, EjecutaConsultaSQLDejaLosErroresAlLlamador)
{
    DB_Dll& db = Abre();
    CreaClientes();
    db.gEsAdmin = false;
    // A statement only loses the prefix, it never takes the views.
    QString sql = "UPDATE @Admin_T_CLIENTES SET NUMERO = 5 WHERE CODIGO = '     1'";
    long filas = 0;
    db.EjecutaConsultaSQL(sql, filas);
    EXPECT_EQ(sql, QString("UPDATE T_CLIENTES SET NUMERO = 5 WHERE CODIGO = '     1'"));
    EXPECT_EQ(filas, 1);
    sql = "UPDATE MA_CUENTAS SET X = 1";
    QString copia = sql;
    db.EjecutaConsultaSQL(copia, filas);
    EXPECT_EQ(copia, sql);
    db.gCnn.errors().Clear();

    // A duplicate key: no message, the error stays in the list.
    db.EjecutaConsultaSQL(QString("INSERT INTO T_CLIENTES (CODIGO) VALUES ('     1')"));
    ASSERT_GT(db.gCnn.errors().Count(), 0);
    const long nativo = db.gCnn.errors().Item(0).NativeError;
    EXPECT_TRUE(nativo == 2627 || nativo == 2601) << nativo;
    db.gCnn.errors().Clear();

    // A value too long for its column is an error the caller sees.
    op.Responde(ui::vbOK);
    db.EjecutaConsultaSQL(QString("INSERT INTO T_CLIENTES (CODIGO, NOMBRE) VALUES ('    44', '"
                                  + QString(40, u'x') + "')"));
    ASSERT_GT(db.gCnn.errors().Count(), 0);
    EXPECT_EQ(db.gCnn.errors().Item(0).NativeError, 8152);
    db.gCnn.errors().Clear();
    EXPECT_FALSE(db.ExisteEnTabla("T_CLIENTES", "44", "CODIGO", nullptr, 8));
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, QString("Aviso al operador!!! - 4"));

    // Statements that carry TRANS never show a message.
    db.EjecutaConsultaSQL(QString("COMMIT TRANSACTION"));
    db.gCnn.errors().Clear();
    EXPECT_EQ(op.Preguntas().size(), 1);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

TEST_P(BaseDeDatos, EjecutaConsultaSQLConRecordset)
{
    DB_Dll& db = Abre();
    CreaClientes();
    adodb::Recordset rs;
    long filas = 0;
    QString sql = "SELECT COUNT(*) AS N FROM T_CLIENTES";
    db.EjecutaConsultaSQL(sql, filas, &rs);
    ASSERT_EQ(rs.State(), adodb::adStateOpen);
    EXPECT_EQ(rs.Value("N").toInt(), 3);
}

// The Oracle runner on a connection whose text names ORACLE (an SQLite file
// of that name), so that its statements really run.
TEST(EjecutorOracle, TransaccionesYContador)
{
    QTemporaryDir dir;
    DB_Dll db;
    db.gServidor = "SQLITE";
    db.gDBName = dir.filePath("oracle.db");
    QFile archivo(db.gDBName);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));  // an empty file is an empty database
    archivo.close();
    db.OpenServerADODB(false, adodb::adUseClient, QString(), false, false);
    ASSERT_TRUE(db.gOpenFlag);
    ASSERT_TRUE(db.gCnn.ConnectionString.contains("oracle"));
    db.gConnString = "Provider=OraOLEDB.Oracle.1;";  // the dialect rewriting is on
    long filas = 0;
    QString sql = "CREATE TABLE A (N int)";
    db.EjecutaConsultaSQL(sql, filas);
    EXPECT_TRUE(sql.isEmpty());
    filas = 0;
    sql = "BEGIN TRANSACTION\r\nINSERT INTO A VALUES (1) COMMIT TRANSACTION";
    db.EjecutaConsultaSQL(sql, filas);
    EXPECT_TRUE(sql.isEmpty());
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(db.gCnn.TransactionLevel(), 0);
    sql = "SET NOCOUNT ON";
    db.EjecutaConsultaSQL(sql, filas);
    EXPECT_EQ(filas, 1);
    // A failing second statement: the first stays run, the text keeps the rest.
    sql = "INSERT INTO A VALUES (2) INSERT INTO NO_EXISTE VALUES (3) INSERT INTO A VALUES (4)";
    db.EjecutaConsultaSQL(sql, filas);
    EXPECT_EQ(filas, 2);
    EXPECT_TRUE(sql.startsWith("INSERT INTO NO_EXISTE")) << sql.toStdString();
    EXPECT_GT(db.gCnn.errors().Count(), 0);
    db.gCnn.errors().Clear();
    // IF NOT EXISTS in front of a CREATE is dropped, the CREATE runs.
    sql = "IF NOT EXISTS (SELECT 1 FROM B) CREATE TABLE B (N int)";
    db.EjecutaConsultaSQL(sql, filas);
    EXPECT_EQ(db.gCnn.errors().Count(), 0);
    EXPECT_TRUE(db.ExisteTablaDB("B"));
}

// --- lookups -------------------------------------------------------------------

TEST_P(BaseDeDatos, DatosTabla)
{
    DB_Dll& db = Abre();
    CreaClientes();
    struct {
        const char* valor;
        const char* devuelto;
        int tipo;
        const char* condicion;
        bool usaTrim;
        const char* esperado;
    } casos[] = {
        {"1", "NOMBRE", 8, "", true, "PEREZ"},                 // right-aligned key found from the bare code
        {"1", "NOMBRE", 8, "", false, ""},                     // without trim the width counts
        {"     1", "NOMBRE", 8, "", false, "PEREZ"},
        {"99", "NOMBRE", 8, "", true, ""},                     // no row
        {"33", "NOMBRE", 8, "", true, ""},                     // NULL column
        {"22", "NUMERO", 8, "   ", true, "22"},                // blank condition adds no AND
        {"1", "NOMBRE", 8, "NUMERO = 1", true, "PEREZ"},
        {"1", "NOMBRE", 8, "NUMERO = 2", true, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(db.DatosTabla("T_CLIENTES", c.valor, c.devuelto, "CODIGO", c.tipo, c.condicion, c.usaTrim),
                  QString(c.esperado))
            << c.valor << " " << c.devuelto;
    EXPECT_EQ(db.DatosTabla("T_CLIENTES", "22", "CODIGO", "NUMERO", 3), QString("    22"));
    EXPECT_EQ(db.DatosTabla("T_CLIENTES", "22abc", "CODIGO", "NUMERO", 3), QString("    22"));
    // An apostrophe in the searched value finds the row that holds it.
    EXPECT_EQ(db.DatosTabla("T_CLIENTES", "D'ANGELO", "NUMERO", "NOMBRE", 8), QString("22"));
    EXPECT_EQ(db.DatosTabla("T_CLIENTES", "x' OR '1'='1", "NOMBRE", "CODIGO", 8, "", true), QString());
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

// A date-typed lookup finds the row of that date from the suite's date text
// or the ISO form; a text that is no date finds nothing and asks nothing.
TEST_P(BaseDeDatos, DatosTablaPorFecha)
{
    DB_Dll& db = Abre();
    Ejecuta("CREATE TABLE T_DIAS (FECHA datetime NOT NULL, NOMBRE varchar(20) NULL)");
    Ejecuta("INSERT INTO T_DIAS (FECHA, NOMBRE) VALUES ('2026-03-05 00:00:00', 'JUEVES')");
    EXPECT_EQ(db.DatosTabla("T_DIAS", "05/03/2026", "NOMBRE", "FECHA", 7), QString("JUEVES"));
    EXPECT_EQ(db.DatosTabla("T_DIAS", "2026-03-05", "NOMBRE", "FECHA", 7), QString("JUEVES"));
    EXPECT_EQ(db.DatosTabla("T_DIAS", "06/03/2026", "NOMBRE", "FECHA", 7), QString());
    EXPECT_EQ(db.DatosTabla("T_DIAS", "no es fecha", "NOMBRE", "FECHA", 7), QString());
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(BaseDeDatos, ExisteEnTabla)
{
    DB_Dll& db = Abre();
    CreaClientes();
    EXPECT_TRUE(db.ExisteEnTabla("T_CLIENTES", "1", "CODIGO", nullptr, 8));
    EXPECT_FALSE(db.ExisteEnTabla("T_CLIENTES", "9", "CODIGO", nullptr, 8));
    EXPECT_TRUE(db.ExisteEnTabla("T_CLIENTES", "D'ANGELO", "NOMBRE", nullptr, 8));
    EXPECT_TRUE(db.ExisteEnTabla("T_CLIENTES", "33", "NUMERO", nullptr, 3));
    // A condition replaces the key test, with or without its own WHERE.
    EXPECT_TRUE(db.ExisteEnTabla("T_CLIENTES", "zz", "NO_ES_COLUMNA", nullptr, 8, " where NUMERO = 22"));
    EXPECT_TRUE(db.ExisteEnTabla("T_CLIENTES", "zz", "NO_ES_COLUMNA", nullptr, 8, "NUMERO = 33"));
    EXPECT_FALSE(db.ExisteEnTabla("T_CLIENTES", "1", "CODIGO", nullptr, 8, "NUMERO = 99"));
    // The caller's recordset is (re)opened on the row.
    adodb::Recordset rs;
    db.AbrirRecordset(QString("SELECT * FROM T_CLIENTES"), rs);
    EXPECT_TRUE(db.ExisteEnTabla("T_CLIENTES", "22", "CODIGO", &rs, 8, "", true));
    ASSERT_EQ(rs.State(), adodb::adStateOpen);
    EXPECT_EQ(rs.Text("NOMBRE"), QString("D'ANGELO"));
    // Every matching row, untrimmed key.
    EXPECT_TRUE(db.ExisteEnTablaST("T_CLIENTES", "zz", "CODIGO", &rs, 8, "NUMERO > 1", true));
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_FALSE(db.ExisteEnTablaST("T_CLIENTES", "1", "CODIGO", nullptr, 8));
    EXPECT_TRUE(db.ExisteEnTablaST("T_CLIENTES", "     1", "CODIGO", nullptr, 8));
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

// A user who is not an administrator finds only what the restricted view
// shows; an administrator finds every row.
TEST_P(BaseDeDatos, ExisteEnTablaPasaPorLaVistaRestringida)
{
    texto = testsupport::FreshSchemaDatabase(GetParam());
    partes = apoyo::PartesDe(texto);
    DB_Dll& db = Abre();
    Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('PUBLICA', 'Caja')");
    Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('SECRETA', 'Sueldos')");
    Ejecuta("DROP VIEW SS_MA_CUENTAS");
    Ejecuta("CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE CODIGO <> 'SECRETA'");
    db.gEsAdmin = false;
    EXPECT_TRUE(db.ExisteEnTabla("MA_CUENTAS", "PUBLICA", "CODIGO", nullptr, 8));
    EXPECT_FALSE(db.ExisteEnTabla("MA_CUENTAS", "SECRETA", "CODIGO", nullptr, 8));
    EXPECT_FALSE(db.ExisteEnTabla("MA_CUENTAS", "", "", nullptr, 8, "DESCRIPCION = 'Sueldos'"));
    db.gEsAdmin = true;
    EXPECT_TRUE(db.ExisteEnTabla("MA_CUENTAS", "SECRETA", "CODIGO", nullptr, 8));
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(BaseDeDatos, RecordsetsEditables)
{
    DB_Dll& db = Abre();
    CreaClientes();
    // The row found stays open for the caller to change.
    adodb::Recordset rs;
    ASSERT_TRUE(db.ExisteEnTabla("T_CLIENTES", "1", "CODIGO", &rs, 8));
    ASSERT_TRUE(rs.SetValue("NOMBRE", "GOMEZ").ok());
    ASSERT_TRUE(rs.Update().ok());
    db.CierraRecordset(rs);
    EXPECT_EQ(db.DatosTabla("T_CLIENTES", "1", "NOMBRE", "CODIGO", 8, "", true), QString("GOMEZ"));
    // A recordset in the middle of an edit closes; the change is dropped.
    db.AbrirRecordset(QString("SELECT * FROM T_CLIENTES"), rs, nullptr, adodb::adOpenDynamic, adodb::adLockOptimistic);
    ASSERT_TRUE(rs.AddNew().ok());
    rs.SetValue("CODIGO", "    77");
    db.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), adodb::adStateClosed);
    EXPECT_FALSE(db.ExisteEnTabla("T_CLIENTES", "77", "CODIGO", nullptr, 8));
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(BaseDeDatos, ExisteEnTablaConErrorPregunta)
{
    DB_Dll& db = Abre();
    op.Responde(ui::vbAbort);
    EXPECT_FALSE(db.ExisteEnTabla("NO_EXISTE", "1", "CODIGO", nullptr, 8));
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, QString("Aviso al Operador"));
    EXPECT_EQ(op.Preguntas()[0].botones, ui::vbCritical + ui::vbAbortRetryIgnore);
}

TEST_P(BaseDeDatos, BuscaMaximoYMinimo)
{
    DB_Dll& db = Abre();
    Ejecuta("CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(15) NOT NULL)");
    EXPECT_EQ(db.BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO").toDouble(), 0.0);
    EXPECT_EQ(db.BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO", 7).toString(), QString());
    Ejecuta("INSERT INTO V_MA_ARTICULOS VALUES ('  15')");
    Ejecuta("INSERT INTO V_MA_ARTICULOS VALUES ('  120')");
    EXPECT_EQ(db.BuscaMaximo("v_ma_articulos", "IDARTICULO").toDouble(), 15.0);  // text order
    Ejecuta("INSERT INTO V_MA_ARTICULOS VALUES ('099')");
    // The greatest code begins with 0: asked again without such codes.
    EXPECT_EQ(db.BuscaMaximo("v_ma_articulos", "IDARTICULO", 8, "  SUBSTRING(IDARTICULO,1,1) = ' '").toDouble(), 15.0);
    EXPECT_EQ(db.BuscaMaximo("v_ma_articulos", "IDARTICULO").toDouble(), 15.0);
    EXPECT_EQ(db.BuscaMinimo("V_MA_ARTICULOS", "IDARTICULO").toDouble(), 120.0);
    EXPECT_EQ(db.BuscaUltimoCodigo("V_MA_ARTICULOS", "IDARTICULO", 8, "IDARTICULO <> '099'").toDouble(), 15.0);
    EXPECT_THROW(db.BuscaMaximo("NO_EXISTE", "X"), ErrorDB);
}

// --- schema --------------------------------------------------------------------

TEST_P(BaseDeDatos, PruebasDeEsquemaYCampos)
{
    DB_Dll& db = Abre();
    CreaClientes();
    Ejecuta("CREATE VIEW V_CLIENTES AS SELECT CODIGO FROM T_CLIENTES");
    EXPECT_TRUE(db.ExisteTablaDB(" t_clientes "));
    EXPECT_TRUE(db.ExisteTablaDB("V_CLIENTES"));
    EXPECT_FALSE(db.ExisteTablaDB("T_OTRA"));
    EXPECT_TRUE(db.ExisteCampoDB("T_CLIENTES", " nombre "));
    EXPECT_FALSE(db.ExisteCampoDB("T_CLIENTES", "APELLIDO"));

    EXPECT_TRUE(db.VerCampoDB("T_OTRA", "X", true, "int", true));
    EXPECT_FALSE(db.ExisteTablaDB("T_OTRA"));
    EXPECT_TRUE(db.VerCampoDB("T_CLIENTES", "APELLIDO", false, "varchar(20)", true));
    EXPECT_FALSE(db.ExisteCampoDB("T_CLIENTES", "APELLIDO"));
    EXPECT_TRUE(db.VerCampoDB("T_CLIENTES", "APELLIDO", true, "varchar(20)", true));
    EXPECT_TRUE(db.ExisteCampoDB("T_CLIENTES", "APELLIDO"));
    db.AddField("T_CLIENTES", "ESTADO", "int", false, 0);
    EXPECT_EQ(db.gCnn.errors().Count(), 0);
    EXPECT_EQ(db.DatosTabla("T_CLIENTES", "1", "ESTADO", "CODIGO", 8, "", true), QString("0"));

    db.gProveedor = "OraOLEDB.Oracle.1";
    EXPECT_TRUE(db.ExisteCampoDB("T_CLIENTES", "CUALQUIERA"));
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

// --- error routine -------------------------------------------------------------

TEST_P(BaseDeDatos, RutinaDeErrores)
{
    DB_Dll& db = gDB();
    EXPECT_EQ(db.TratamientoErrores(adodb::Status{0, "nada", "src"}), 0);
    EXPECT_TRUE(op.Preguntas().isEmpty());
    EXPECT_FALSE(QFile::exists(db.RutaLogErrores()));

    op.Responde(ui::vbIgnore).Responde(ui::vbOK);
    EXPECT_EQ(db.TratamientoErrores(adodb::Status{static_cast<long>(0x80040E14L), "  mal  ", "Proveedor"}), 5);
    EXPECT_EQ(op.Preguntas()[0].titulo, QString("Proveedor Aviso al operador!!! - 5 "));
    EXPECT_EQ(op.Preguntas()[0].texto, QString("Ha ocurrido el Siguiente Error (-2147217900) mal"));
    const QString otro = datos.filePath("otro.log");
    db.ArchivoErrores(otro);
    EXPECT_EQ(db.ArchivoErrores().toString(), otro);
    const QDate antes = QDate::currentDate();
    EXPECT_EQ(db.TratamientoErrores(adodb::Status{7, "x", "S"}, ui::vbOKOnly, "Rutina1"), 1);
    const QDate despues = QDate::currentDate();
    EXPECT_EQ(op.Preguntas()[1].titulo, QString("S - Rutina1 Aviso al operador!!! - 5 "));

    db.ArchivoErrores(QString());
    const QStringList lineas = LineasLog();
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_EQ(lineas[0].mid(19), QString(" Rutina:  Mensaje Ha ocurrido el Siguiente Error (-2147217900) mal Respondió : Ignorar"));
    const QStringList otras = LeeArchivo(otro).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(otras.size(), 1);
    EXPECT_EQ(otras[0].mid(19), QString(" Rutina: - Rutina1 Mensaje Ha ocurrido el Siguiente Error (7) x Respondió : "));
    // The day the line was written (midnight may pass while it is written).
    EXPECT_THAT(otras[0].left(10),
                ::testing::AnyOf(antes.toString("MM-dd-yyyy"), despues.toString("MM-dd-yyyy")));
}

INSTANTIATE_TEST_SUITE_P(Motores, BaseDeDatos, ::testing::ValuesIn(testsupport::Engines()), apoyo::NombreMotor);

}  // namespace
