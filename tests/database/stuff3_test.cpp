// The SQL script runner on a real database of every engine.
#include "apoyo.h"

#include "database/stuff3.h"

#include <QFile>
#include <QTime>

using apoyo::ConMotor;
namespace ui = platform::ui;

namespace {

// Runs scripts through stuff3::Ejecutar against an open database of one engine. Each test writes a
// script file, runs it, and then looks at three results: the rows or tables left behind, the text
// of the error file, and the questions recorded by the scripted operator op.
class Script : public ConMotor {
protected:
    void SetUp() override
    {
        ConMotor::SetUp();
        // The command arguments outlive a test and AutomaticaNoAvisa changes them, so they are
        // emptied here before the database opens and again in TearDown.
        platform::lib::Estacion::EstableceArgumentosComando({});
        Abre();
    }
    void TearDown() override
    {
        platform::lib::Estacion::EstableceArgumentosComando({});
        ConMotor::TearDown();
    }
    // Writes the bytes as given, so a test controls its own line endings. The default name is
    // reused, so a second call in the same test replaces the first script. The local QFile closes
    // on return, which flushes the text before Ejecutar reads it.
    QString Escribe(const QByteArray& contenido, const QString& nombre = "script.sql")
    {
        const QString ruta = datos.filePath(nombre);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(contenido);
        return ruta;
    }
    // Counts through a fresh query. A result of -1 means the recordset did not open, for instance
    // because the table is missing, which keeps that case apart from an empty table's 0.
    int Filas(const QString& tabla)
    {
        adodb::Recordset rs;
        gDB().AbrirRecordset(QString("SELECT COUNT(*) AS N FROM " + tabla), rs);
        return rs.State() == adodb::adStateOpen ? rs.Value("N").toInt() : -1;
    }
    // Ejecutar can set this flag to true. It starts false in each test because the framework
    // builds a new fixture object every time.
    bool autorizado = false;
};

TEST_P(Script, RutaVaciaNoHaceNada)
{
    stuff3::Ejecutar(QString(), nullptr, QString(), autorizado, false);
    EXPECT_TRUE(QDir(datos.path()).entryList({"Script*.TXT"}).isEmpty());
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(Script, SoloComentariosDejaElArchivoVacio)
{
    // Blank lines and comments, indented ones included, form no batch. The error file is still
    // created, with nothing in it.
    const QString ruta = Escribe("-- nada\r\n\r\n   -- otro\r\n");
    stuff3::Ejecutar(ruta, nullptr, QString(), autorizado, false);
    const QString errores = stuff3::UltimoArchivoErrores();
    EXPECT_TRUE(QFile::exists(errores));
    EXPECT_TRUE(LeeArchivo(errores).isEmpty());
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(Script, PasadasHastaQueExistaElObjeto)
{
    // The insert fails the first time (the table comes later) and runs in the
    // second pass; the syntax error is written once per pass.
    const QString ruta = Escribe("INSERT INTO T_B (N) VALUES (1)\r\nGO\r\n"
                                 "CREATE TABLE T_B (N int)\r\nGO\r\n"
                                 "SELEC MAL\r\ngo\r\nGO\r\n");
    // The answer must be queued before the run, because Ejecutar asks while it is working.
    op.Responde(ui::vbOK, "Se detectaron errores, consulte el archivo ");
    stuff3::Ejecutar(ruta, nullptr, QString(), autorizado, false);
    EXPECT_GE(Filas("T_B"), 1);
    const QString texto = LeeArchivo(stuff3::UltimoArchivoErrores());
    // Two error headings mean two passes over the bad statement. The early INSERT also failed
    // once, but it succeeded later and must leave no trace in the file, hence the check that T_B
    // is absent.
    EXPECT_EQ(texto.count("  Error "), 2) << texto.toStdString();
    // The lowercase go stays inside the reported batch: only the uppercase GO line ended it. The
    // batch text is framed by rows of 112 asterisks.
    EXPECT_TRUE(texto.contains(QString(112, u'*') + "\r\nSELEC MAL\r\ngo\r\n\r\n" + QString(112, u'*') + "\r\n"))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains("T_B"));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

TEST_P(Script, AutomaticaNoAvisa)
{
    // With this argument the error is still written to the file, but no message appears. The same
    // bad statement does raise one in PasadasHastaQueExistaElObjeto.
    platform::lib::Estacion::EstableceArgumentosComando({"@ParametroAdicional=Automatica;"});
    const QString ruta = Escribe("SELEC MAL\r\n");
    stuff3::Ejecutar(ruta, nullptr, QString(), autorizado, false);
    EXPECT_TRUE(LeeArchivo(stuff3::UltimoArchivoErrores()).contains("  Error "));
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(Script, LineasTerminadasEnSaltoDeLinea)
{
    // Bare line feeds end lines too: three batches.
    const QString ruta = Escribe("CREATE TABLE T_C (N int)\nGO\nINSERT INTO T_C (N) VALUES (1)\nGO\n"
                                 "INSERT INTO T_C (N) VALUES (2)\n");
    stuff3::Ejecutar(ruta, nullptr, QString(), autorizado, false);
    // Two rows prove that both GO lines were recognised and that the last batch runs without a
    // closing GO.
    EXPECT_EQ(Filas("T_C"), 2);
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(Script, MarcadoresYFiltro)
{
    Ejecuta("CREATE TABLE T_D (TEXTO varchar(250))");
    const QString ruta = Escribe("INSERT INTO T_D VALUES ('<DATE>')\r\nGO\r\n"
                                 "INSERT INTO T_D VALUES ('x<DATABASE>')\r\nGO\r\n");
    stuff3::Ejecutar(ruta, nullptr, "<DATE>", autorizado, false);  // the filter sees the replaced text
    EXPECT_EQ(Filas("T_D"), 0);
    // Only the second batch contains an x, so one row is added, with the marker replaced by the
    // database name in uppercase.
    stuff3::Ejecutar(ruta, nullptr, "x", autorizado, false);
    EXPECT_EQ(gDB().DatosTabla("T_D", "1", "TEXTO", "1", 3), "x" + gDB().gDBName.toUpper());
    // The day the script ran (midnight may pass while it runs).
    const QDate antes = QDate::currentDate();
    // An empty filter lets both batches run, so the date marker finally reaches the table, written
    // day first.
    stuff3::Ejecutar(ruta, nullptr, QString(), autorizado, false);
    const QDate despues = QDate::currentDate();
    EXPECT_TRUE(gDB().ExisteEnTabla("T_D", antes.toString("dd/MM/yyyy"), "TEXTO", nullptr, 8)
                || gDB().ExisteEnTabla("T_D", despues.toString("dd/MM/yyyy"), "TEXTO", nullptr, 8));
}

TEST_P(Script, GuardiaDeBorrado)
{
    Ejecuta("CREATE TABLE T_E (N int)");
    // Each case pairs a statement with whether it must ask for the code. Nine ask and three do
    // not: a quoted mention of a temporary table, a plain SELECT and a comment.
    struct {
        const char* linea;
        bool pregunta;
    } casos[] = {
        {"drop table T_E", true},
        {"DROP TABLE T_E", true},
        {"Truncate Table T_E", true},
        {"SELECT 'DROP TABLE #TTEmp' AS X", false},
        {"SELECT 1", false},
        {"-- DROP TABLE T_E", false},
        // shapes that a guard reading line by line lets past
        {"DROP\r\nTABLE T_E", true},
        {"DROP  TABLE T_E", true},
        {"DROP TABLE #TTEmp DROP TABLE T_E", true},
        {"DROP TABLE #TTEmp, T_E", true},
        {"drop /* x */ table dbo.T_E", true},
        {"TRUNCATE TABLE MA_CUENTAS_SALDOS TRUNCATE TABLE T_E", true},
    };
    for (const auto& c : casos) {
        // A separate operator for each case makes its list of questions start empty, so the sizes
        // below belong to one script. The fixture's op answers again after the loop.
        ui::OperadorGuionado local;
        ui::OperadorInstalado inst(local);
        if (c.pregunta)
            local.Escribe("mal", "Ingresa la Clave para permitir ejecutar este comando..\r\n").Responde(ui::vbOK, "OPERACION ABORTADA!!!");
        bool aut = false;
        // The INSERT sits in its own batch ahead of the guarded statement. A refusal must
        // therefore stop the whole script, not just the batch that caused it.
        const QString ruta = Escribe(QByteArray("INSERT INTO T_E (N) VALUES (1)\r\nGO\r\n") + c.linea + "\r\n");
        stuff3::Ejecutar(ruta, nullptr, QString(), aut, false);
        // A refused script produces exactly two questions: the hidden input box first, then the
        // abort message.
        EXPECT_EQ(local.Preguntas().size(), c.pregunta ? 2 : 0) << c.linea;
        EXPECT_TRUE(local.Inesperadas().isEmpty()) << c.linea << local.Inesperadas().join('\n').toStdString();
        EXPECT_FALSE(aut);
        if (c.pregunta) {
            EXPECT_EQ(local.Preguntas()[1].titulo, QString("ATENCION!"));
            EXPECT_EQ(local.Preguntas()[0].tipo, QString("InputBoxOculto"));
        }
    }
    // Nothing ran when refused (the inserts of the asking cases).
    EXPECT_EQ(Filas("T_E"), 3);

    // The right code authorises this run and the later ones given the flag.
    op.Escribe("ZUNK@");
    bool aut = false;
    stuff3::Ejecutar(Escribe("drop table T_E\r\n"), nullptr, QString(), aut, false);
    EXPECT_TRUE(aut);
    EXPECT_FALSE(gDB().ExisteTablaDB("T_E"));
    Ejecuta("CREATE TABLE T_G (N int)");
    // The flag set by the previous run is passed on, so this DROP goes through without a prompt;
    // op has recorded one question over both runs.
    stuff3::Ejecutar(Escribe("DROP TABLE T_G\r\n"), nullptr, QString(), aut, false);
    EXPECT_FALSE(gDB().ExisteTablaDB("T_G"));
    EXPECT_EQ(op.Preguntas().size(), 1);
}

TEST_P(Script, OtroObjeto)
{
    // A second object on the same database: the script runs through it.
    DB_Dll otro;
    otro.gServidor = partes.servidor;
    otro.gDBName = partes.base;
    otro.gUsuario = partes.usuario;
    otro.gUserPassWord = partes.clave;
    otro.OpenServerADODB(false, adodb::adUseClient, QString(), false, false);
    ASSERT_TRUE(otro.gOpenFlag);
    // Closing the default connection means the table can only be created through the object passed
    // as the last argument.
    gDB().gCnn.Close();
    stuff3::Ejecutar(Escribe("CREATE TABLE T_H (N int)\r\n"), nullptr, QString(), autorizado, false, otro);
    EXPECT_TRUE(otro.ExisteTablaDB("T_H"));
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(Script, ModoBloque)
{
    // This script has no GO lines; the true passed as Ejecutar's fifth argument selects the block
    // mode that divides it.
    const QString ruta = Escribe("IF NOT EXISTS (SELECT 1 FROM T_F) SELECT 1\r\n"
                                 "CREATE TABLE T_F (N int)\r\n"
                                 "IF NOT EXISTS (SELECT 1 FROM T_F WHERE N = 1) \r\n"
                                 "INSERT INTO T_F (N) VALUES (1)\r\n");
    // The first block fails (T_F does not exist yet): shown, the operator stops the messages.
    op.Responde(ui::vbNo, "Ocurrio el siguiente error ");
    stuff3::Ejecutar(ruta, nullptr, QString(), autorizado, true);
    // Only one message has an answer queued, so a further one after the operator's No would show
    // up here.
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// Repeats every TEST_P above once for each engine that Engines() returns, with NombreMotor
// supplying the readable suffix.
INSTANTIATE_TEST_SUITE_P(Motores, Script, ::testing::ValuesIn(testsupport::Engines()), apoyo::NombreMotor);

}  // namespace
