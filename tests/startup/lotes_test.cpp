/*
 * Sends batches of SQL statements through GActualizarDatoScript and gActualizarDatosScript2 to a
 * database, once for each engine in testsupport::Engines(), and checks that a batch is kept whole
 * or not at all. Between them the cases look at the error flag and number, the returned texts, the
 * row counts, the transaction level and the AUX_ERR row a failure leaves. A failure that must be
 * announced needs its answer queued on op before the call; a silenced one runs with none queued.
 */
#include "startup_fixture.h"

#include "startup/modglobal.h"
#include "startup/servicios.h"

using startuptest::BaseConFixture;
using namespace platform::ui;

class Lotes : public BaseConFixture {
protected:
    // The key decides the outcome of a batch: inserting a Clave that is already stored is what
    // produces error 2627 in these cases.
    QString Insert(const QString& clave) { return "INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('" + clave + "', 'v')"; }
};

TEST_P(Lotes, ConfirmaTodasLasSentencias)
{
    // The output variables start with values that differ from the expected ones, so a call that
    // never writes them cannot pass.
    bool hay = true;
    long numero = -1;
    QString texto, descripcion = "previa";
    // Three of the five entries are empty and are skipped. The two false arguments are the
    // switches that silence duplicate and reference errors.
    ModGlobal::GActualizarDatoScript({"", Insert("A"), "", Insert("B"), ""}, hay, numero, false, false, texto,
                                     descripcion, true);
    EXPECT_FALSE(hay);
    EXPECT_EQ(numero, 0);
    // Success leaves the caller's description as it was.
    EXPECT_EQ(descripcion, "previa");
    // Each statement is followed by one carriage return, the skipped entries leave no trace
    // between A and B, and the closing COMMIT does not appear in this text.
    EXPECT_EQ(texto, "BEGIN TRANSACTION \r\r\r" + Insert("A") + "\r" + Insert("B") + "\r");
    EXPECT_EQ(Cuenta("TA_CONFIGURACION"), 2);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
}

TEST_P(Lotes, ListaEnBlancoNoEnviaNada)
{
    bool hay = true;
    // The 77 and the "sin tocar" text are markers: with nothing to run, the number and the text
    // stay as they were, while the error flag is still set to false.
    long numero = 77;
    QString texto = "sin tocar", descripcion;
    ModGlobal::GActualizarDatoScript({"", "  ", ""}, hay, numero, false, false, texto, descripcion, true);
    EXPECT_FALSE(hay);
    EXPECT_EQ(numero, 77);
    EXPECT_EQ(texto, "sin tocar");
}

TEST_P(Lotes, ErrorDeshaceGrabaAuxErrYAvisa)
{
    // B is stored beforehand so that the batch fails on its second insert, after A has already
    // run. Only then does the missing A show a rollback.
    Ejecuta(Insert("B"));
    op.Responde(vbOK, "2627");
    bool hay = false;
    long numero = 0;
    QString texto, descripcion;
    ModGlobal::GActualizarDatoScript({"", Insert("A"), "", Insert("B"), ""}, hay, numero, false, false, texto,
                                     descripcion, true);
    EXPECT_TRUE(hay);
    EXPECT_EQ(numero, 2627);
    EXPECT_TRUE(descripcion.startsWith("2627 : ")) << descripcion.toStdString();
    EXPECT_TRUE(descripcion.endsWith("\r\n"));
    // A single line break, at the end, means that one error was described.
    EXPECT_EQ(descripcion.count("\r\n"), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'A'"), "0");
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    // An ASSERT, because the next lines read element 0 of the list.
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, "Aviso al Operador!");
    EXPECT_EQ(op.Preguntas()[0].botones, vbCritical + vbOKOnly);

    // The error row is still there after the rollback, so it cannot have been written as part of
    // the transaction that was undone.
    ASSERT_EQ(Cuenta("AUX_ERR"), 1);
    EXPECT_EQ(Valor("SELECT Proceso FROM AUX_ERR"), ModGlobal::NombrePrograma());
    EXPECT_EQ(Valor("SELECT SQL FROM AUX_ERR"), texto);
    // Trimmed because a column can come back padded with blanks, as Descripcion does in the case
    // that checks its 250 characters.
    EXPECT_EQ(Valor("SELECT Error FROM AUX_ERR").trimmed(), "2627");
    EXPECT_EQ(Valor("SELECT Usuario FROM AUX_ERR"), "ADMIN");
    EXPECT_EQ(Valor("SELECT Descripcion FROM AUX_ERR").trimmed(), descripcion.trimmed());
}

// A COMMIT the engine refuses (a deferred reference) fails the batch: it is
// reported and recorded like any other failure, nothing of it is kept, and
// the next batch runs on a clean connection.
TEST_P(Lotes, CommitRechazadoEsUnLoteFallido)
{
    // A deferred reference is checked at COMMIT and not at the insert. Parent 99 does not exist,
    // yet both statements run and only the closing step fails.
    ASSERT_EQ(testsupport::NativeExec(texto, "CREATE TABLE PADRE (ID INT PRIMARY KEY); CREATE TABLE HIJO (ID INT "
                                             "PRIMARY KEY, P INT REFERENCES PADRE (ID) DEFERRABLE INITIALLY DEFERRED)"),
              QString());
    op.Responde(vbOK, "547");
    bool hay = false;
    long numero = 0;
    QString enviado, descripcion;
    ModGlobal::GActualizarDatoScript({Insert("A"), "INSERT INTO HIJO (ID, P) VALUES (1, 99)"}, hay, numero, false,
                                     false, enviado, descripcion, true);
    EXPECT_TRUE(hay);
    EXPECT_EQ(numero, 547);
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    EXPECT_EQ(Cuenta("TA_CONFIGURACION"), 0);
    EXPECT_EQ(Cuenta("HIJO"), 0);
    EXPECT_EQ(Cuenta("AUX_ERR"), 1);
    EXPECT_EQ(op.Preguntas().size(), 1);

    // The same failure through the single-text call. It uses a variable because the call writes
    // its closing statement back into it.
    QString sql = "INSERT INTO HIJO (ID, P) VALUES (2, 98)";
    op.Responde(vbOK, "547");
    ModGlobal::gActualizarDatosScript2(sql, hay, numero);
    EXPECT_TRUE(hay);
    EXPECT_EQ(numero, 547);
    EXPECT_EQ(Cuenta("HIJO"), 0);

    // No answer is queued, since a batch that succeeds shows no message. The count of 1 afterwards
    // is B alone, as A was undone with the first batch.
    ModGlobal::GActualizarDatoScript({Insert("B")}, hay, numero, false, false, enviado, descripcion, true);
    EXPECT_FALSE(hay);
    EXPECT_EQ(Cuenta("TA_CONFIGURACION"), 1);
}

TEST_P(Lotes, DuplicadoSilenciado)
{
    Ejecuta(Insert("B"));
    bool hay = false;
    long numero = 0;
    QString texto, descripcion;
    // With the duplicate switch on, the error is still reported through the flag and the number;
    // only the message is held back.
    ModGlobal::GActualizarDatoScript({Insert("B")}, hay, numero, true, false, texto, descripcion, true);
    EXPECT_TRUE(hay);
    EXPECT_EQ(numero, 2627);
    // The description is not empty, but it lacks the "number : text" line that an announced error
    // adds.
    EXPECT_FALSE(descripcion.contains("2627 : "));
    EXPECT_FALSE(descripcion.isEmpty());
    EXPECT_TRUE(op.Preguntas().isEmpty());
    // The failure is still recorded in AUX_ERR, with a blank description.
    EXPECT_EQ(Valor("SELECT Descripcion FROM AUX_ERR").trimmed(), "");
}

// Each silencing covers its own error only: a reference error (547) is
// silenced only when asked, and never stands in for a duplicate.
TEST_P(Lotes, CadaSilencioCubreSoloSuError)
{
    Ejecuta("CREATE TABLE T_PADRE (ID int NOT NULL PRIMARY KEY)");
    Ejecuta("CREATE TABLE T_HIJO (ID int NOT NULL PRIMARY KEY, PADRE int NOT NULL REFERENCES T_PADRE (ID))");
    Ejecuta("INSERT INTO T_PADRE (ID) VALUES (1)");
    // Parent 1 and child 1 make each statement break one rule only: (2, 99) has a new key but no
    // parent, and (1, 1) has a parent but a repeated key.
    Ejecuta("INSERT INTO T_HIJO (ID, PADRE) VALUES (1, 1)");
    const QString referencia = "INSERT INTO T_HIJO (ID, PADRE) VALUES (2, 99)";
    const QString duplicado = "INSERT INTO T_HIJO (ID, PADRE) VALUES (1, 1)";
    struct Caso {
        const char* nombre;
        QString sentencia;
        bool silenciaDuplicado, silenciaRestriccion;
        long numero;
        // True when the error must reach the operator, that is, when its own switch is off.
        bool avisa;
    };
    const Caso casos[] = {
        {"referencia avisada", referencia, false, false, 547, true},
        {"referencia silenciada", referencia, false, true, 547, false},
        {"referencia con solo el duplicado silenciado", referencia, true, false, 547, true},
        {"duplicado con solo la referencia silenciada", duplicado, false, true, 2627, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Rows that should stay quiet get no answer, and the total of messages is checked after
        // the loop.
        if (c.avisa)
            op.Responde(vbOK, QString::number(c.numero));
        bool hay = false;
        long numero = 0;
        QString texto, descripcion;
        // The first statement is valid, so the missing parent 5 proves the rollback. It also lets
        // every round insert the same ID again.
        ModGlobal::GActualizarDatoScript({"INSERT INTO T_PADRE (ID) VALUES (5)", c.sentencia}, hay, numero,
                                         c.silenciaDuplicado, c.silenciaRestriccion, texto, descripcion, true);
        EXPECT_TRUE(hay);
        EXPECT_EQ(numero, c.numero);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM T_PADRE WHERE ID = 5"), "0");  // rolled back
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    }
    // The operator is shared by all rounds: three of the four rows are announced, so three
    // messages have accumulated.
    EXPECT_EQ(op.Preguntas().size(), 3);
}

TEST_P(Lotes, TextoUnicoDejaElCierreEnLaVariable)
{
    QString sql = Insert("A");
    bool hay = true;
    long numero = -1;
    ModGlobal::gActualizarDatosScript2(sql, hay, numero);
    EXPECT_FALSE(hay);
    // The variable that carried the statements now holds the closing statement that was sent.
    EXPECT_EQ(sql, "COMMIT TRANSACTION");
    EXPECT_EQ(Cuenta("TA_CONFIGURACION"), 1);

    op.Responde(vbOK, "2627");
    // Two statements travel in one text, separated by a carriage return. C is new and A is a
    // duplicate, so C is undone and the count stays at 1.
    sql = Insert("C") + "\r" + Insert("A");
    ModGlobal::gActualizarDatosScript2(sql, hay, numero);
    EXPECT_TRUE(hay);
    EXPECT_EQ(numero, 2627);
    EXPECT_EQ(sql, "ROLLBACK TRANSACTION");
    EXPECT_EQ(Cuenta("TA_CONFIGURACION"), 1);
    EXPECT_EQ(Cuenta("AUX_ERR"), 1);
}

TEST_P(Lotes, FilaDeErrorConProcesoYDescripcionDe250)
{
    QString proceso;
    // An empty process name is filled in with the program name in the caller's variable, and the
    // 300-character description is cut to 250.
    ModGlobal::GrabaErrorAuxiliar("SELECT 1", proceso, 102, QString(300, 'x'));
    EXPECT_EQ(proceso, ModGlobal::NombrePrograma());
    QString otro = "Eliminacion Automatica";
    ModGlobal::GrabaErrorAuxiliar("SELECT 2", otro, 5, "corta");
    EXPECT_EQ(Valor("SELECT Descripcion FROM AUX_ERR WHERE Error = '102'"), QString(250, 'x'));
    EXPECT_EQ(Valor("SELECT Proceso FROM AUX_ERR WHERE Error = '5'"), "Eliminacion Automatica");
    // The five letters of "corta" come back as 250 characters, so the column pads short texts.
    EXPECT_EQ(Valor("SELECT Descripcion FROM AUX_ERR WHERE Error = '5'").size(), 250);
    // The time in the form the suite's other programs read: "dd/mm/yy hh:mm".
    const QString fecha = Valor("SELECT Fecha FROM AUX_ERR WHERE Error = '5'");
    const QDateTime leida = QDateTime::fromString(fecha, "dd/MM/yy HH:mm");
    ASSERT_TRUE(leida.isValid()) << fecha.toStdString();
    // Qt reads a two-digit year as 19xx, so "25" becomes 1925 and needs 100 years added. The 120
    // seconds cover the seconds missing from the stored time and the running time of the test.
    EXPECT_LE(std::abs(leida.addYears(100).secsTo(QDateTime::currentDateTime())), 120) << fecha.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, Lotes, ::testing::ValuesIn(testsupport::Engines()));
