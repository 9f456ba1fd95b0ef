/*
 * Checks how button codes and file filters are interpreted and how questions are answered with no
 * operator, an absent one and a scripted one. Free functions such as MsgBox and InputBox reach
 * whichever operator is installed. The scripted one hands out queued answers, records the prompts
 * and lists as unexpected what its script did not foresee, so a test queues first, asks next and
 * reads the records last.
 */
#include "platform/ui/operador.h"
#include "platform/ui/operadorausente.h"
#include "platform/ui/operadorguionado.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace platform::ui;

// Escape answers Cancel where the box has it; without Cancel it answers the
// safe reply, never Ignore (going on past a failure) or Yes.
TEST(Operador, ButtonSetsOfferTheirRepliesAndEscapeTheSafeOne)
{
    // porDefecto is a zero-based position in respuestas, so vbDefaultButton2 gives 1. It is
    // independent of escape: on Abort/Retry/Ignore with the second button as default, Enter would
    // mean Retry while Escape still means Abort.
    struct Caso { int botones; QList<int> respuestas; int escape; int porDefecto; };
    const Caso casos[] = {
        {vbOKOnly, {vbOK}, vbOK, 0},
        {vbOKCancel + vbQuestion, {vbOK, vbCancel}, vbCancel, 0},
        {vbAbortRetryIgnore + vbCritical + vbDefaultButton2, {vbAbort, vbRetry, vbIgnore}, vbAbort, 1},
        {vbYesNoCancel + vbDefaultButton3, {vbYes, vbNo, vbCancel}, vbCancel, 2},
        {vbYesNo + vbExclamation + vbDefaultButton2, {vbYes, vbNo}, vbNo, 1},
        {vbRetryCancel + vbInformation, {vbRetry, vbCancel}, vbCancel, 0},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(RespuestasDe(c.botones), c.respuestas) << c.botones;
        EXPECT_EQ(RespuestaEscape(c.botones), c.escape) << c.botones;
        EXPECT_EQ(BotonPorDefecto(c.botones), c.porDefecto) << c.botones;
    }
    // The button set, icon and default button travel added up in one number and the icon has to
    // come out alone. With VB's values the sum is 4 + 32 + 256 = 292, and 32 comes back.
    EXPECT_EQ(IconoBotones(vbYesNo + vbQuestion + vbDefaultButton2), vbQuestion);
}

TEST(Operador, VbFiltersBecomeQtFilters)
{
    // VB alternates label and pattern between bars; Qt wants the pattern in parentheses and ";;"
    // between filters. "*.*" becomes "*", which also covers names without a dot.
    EXPECT_EQ(FiltroQt("Textos|*.txt|Todos|*.*"), "Textos (*.txt);;Todos (*)");
    // A label that already shows its patterns must not end up with them twice, and Qt separates
    // patterns with blanks instead of semicolons.
    EXPECT_EQ(FiltroQt("Imagenes (*.bmp;*.jpg)|*.bmp;*.jpg"), "Imagenes (*.bmp *.jpg)");
    // Text already in Qt's form passes unchanged, so converting twice does no harm.
    EXPECT_EQ(FiltroQt("Textos (*.txt);;Todos (*)"), "Textos (*.txt);;Todos (*)");
    EXPECT_EQ(FiltroQt(""), "");
}

TEST(Operador, WithoutOperatorInstalledQuestionsGetTheEscapeReply)
{
    EXPECT_EQ(MsgBox("x", vbYesNo), vbNo);
    EXPECT_EQ(MsgBox("x", vbOKCancel), vbCancel);
    EXPECT_EQ(MsgBox("x", vbAbortRetryIgnore + vbCritical), vbAbort);
    // The reply is that of a cancelled box, an empty text, and not the proposed "abc".
    EXPECT_EQ(InputBox("Clave", "", "abc"), "");
    // Its wait signs run until their work ends; the operator of a program
    // that ends with nobody to ask cancels them at once.
    EXPECT_FALSE(operador().MuestraCartel("Esperando", true)->Cancelado());
    // From here on the questions in this test go to the absent operator.
    OperadorInstalado nadie(OperadorAusente());
    EXPECT_TRUE(operador().MuestraCartel("Esperando", true)->Cancelado());
    EXPECT_EQ(MsgBox("Se perdio la conexion", vbYesNo + vbCritical), vbNo);
    EXPECT_EQ(MsgBox("x", vbRetryCancel), vbCancel);
    QString valor = "abc";
    EXPECT_FALSE(operador().InputBox("Clave", "", valor));
    EXPECT_EQ(operador().Ventana(FabricaVentana{"FrmVentana", [](QWidget*) -> QObject* { return nullptr; }, {}}), 0);
}

TEST(OperadorGuionado, AnswersInOrderAndRecordsEveryPrompt)
{
    OperadorGuionado op;
    OperadorInstalado inst(op);
    // The text given with an answer is a piece the prompt should contain: "Error" is found in "Ha
    // ocurrido un Error".
    op.Responde(vbRetry, "Error").Escribe("1234").CancelaEntrada().EligeArchivo("/tmp/a.txt");

    EXPECT_EQ(MsgBox("Ha ocurrido un Error", vbAbortRetryIgnore + vbCritical, "ATENCION"), vbRetry);
    QString clave;
    EXPECT_TRUE(operador().InputBoxOculto("Clave", "Ingreso", clave));
    EXPECT_EQ(clave, "1234");
    // The cancelled entry returns an empty text, yet the proposed "0" is still recorded as the
    // question's valor, checked below.
    EXPECT_EQ(InputBox("Importe", "Caja", "0"), "");
    EXPECT_EQ(operador().ArchivoAbrir("Abrir", "Textos|*.txt", "/tmp"), "/tmp/a.txt");

    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    // No answer left over, together with no unexpected prompt, means the script and the questions
    // matched one to one.
    EXPECT_EQ(op.Pendientes(), 0);
    ASSERT_EQ(op.Preguntas().size(), 4);
    const Pregunta& p = op.Preguntas()[0];
    EXPECT_EQ(p.tipo, "MsgBox");
    EXPECT_EQ(p.titulo, "ATENCION");
    EXPECT_EQ(p.botones, vbAbortRetryIgnore + vbCritical);
    EXPECT_EQ(op.Preguntas()[1].tipo, "InputBoxOculto");
    EXPECT_EQ(op.Preguntas()[2].valor, "0");
    EXPECT_EQ(op.Preguntas()[3].filtro, "Textos|*.txt");
}

TEST(OperadorGuionado, FlagsUnscriptedMismatchedAndImpossibleAnswers)
{
    // The unexpected list accumulates through the test: each of the four steps adds one entry,
    // hence the counts 1 to 4.
    OperadorGuionado op;
    OperadorInstalado inst(op);
    // No answer left: recorded, answered as Escape.
    EXPECT_EQ(MsgBox("¿Borra?", vbYesNo), vbNo);
    ASSERT_EQ(op.Inesperadas().size(), 1);
    EXPECT_TRUE(op.Inesperadas()[0].contains("¿Borra?"));

    // An answer the box doesn't offer.
    op.Responde(vbYes);
    // The reply falls back to the one for Escape, and the unusable answer is used up: the next
    // question takes the answer queued after it.
    EXPECT_EQ(MsgBox("Listo", vbOKOnly), vbOK);
    EXPECT_EQ(op.Inesperadas().size(), 2);

    // The text differs from the expected one: the answer still goes, the mismatch is recorded.
    op.Responde(vbYes, "Graba");
    EXPECT_EQ(MsgBox("¿Borra?", vbYesNo), vbYes);
    EXPECT_EQ(op.Inesperadas().size(), 3);

    // An answer of the wrong kind is left for the next question.
    op.Escribe("x");
    EXPECT_EQ(MsgBox("¿Sigue?", vbYesNoCancel), vbCancel);
    EXPECT_EQ(op.Inesperadas().size(), 4);
    EXPECT_EQ(op.Pendientes(), 1);
    EXPECT_EQ(InputBox("Dato"), "x");
}

TEST(OperadorGuionado, RunsModalWindowsAndWaitSigns)
{
    OperadorGuionado op;
    OperadorInstalado inst(op);
    // Plays the user: it fills the window in, and the number it returns becomes the window's
    // result.
    op.Ventana([](QObject* w) {
        w->findChild<QLineEdit*>("TxtNombre")->setText("PEREZ");
        return 1;
    }, "FrmBuscador");
    QString leido;
    // The factory holds a name, a builder and a reader. The reader gets the window together with
    // its result, so the fields can still be read after the window has been answered.
    FabricaVentana f{"FrmBuscador",
        [](QWidget* padre) -> QObject* {
            auto* d = new QDialog(padre);
            (new QLineEdit(d))->setObjectName("TxtNombre");
            return d;
        },
        [&](QObject* w, int r) { if (r == 1) leido = w->findChild<QLineEdit*>("TxtNombre")->text(); }};
    EXPECT_EQ(operador().Ventana(f), 1);
    EXPECT_EQ(leido, "PEREZ");
    // The one scripted visit is spent, so the window gives 0 and the reader, which acts on 1,
    // leaves leido alone.
    EXPECT_EQ(operador().Ventana(f), 0);  // unscripted
    EXPECT_EQ(op.Inesperadas().size(), 1);

    op.CancelaCartelTras(3);
    {
        // Both objects end with this block, which is what takes the open signs and the cursor
        // depth back to zero.
        CursorEspera espera;
        auto cartel = operador().MuestraCartel("Procesando", true);
        EXPECT_EQ(op.CartelesAbiertos(), 1);
        EXPECT_EQ(op.ProfundidadCursor(), 1);
        int vueltas = 0;
        // With a cancel after 3, the first two checks say no and write "1" and "2"; the third says
        // yes, so vueltas ends at 2.
        while (!cartel->Cancelado())
            cartel->Texto(QString::number(++vueltas));
        EXPECT_EQ(vueltas, 2);
    }
    EXPECT_EQ(op.CartelesAbiertos(), 0);
    EXPECT_EQ(op.ProfundidadCursor(), 0);
    EXPECT_EQ(op.TextosCartel(), (QStringList{"Procesando", "1", "2"}));
}

TEST(OperadorGuionado, DatePickerOnADateText)
{
    OperadorGuionado op;
    OperadorInstalado inst(op);
    // An invalid QDate stands for a cancelled picker.
    op.EligeFecha(QDate(2026, 3, 5)).EligeFecha(QDate()).EligeFecha(QDate(2026, 1, 1));
    // The two-digit year is read as 2026, and the chosen date is written back with four digits.
    QString f = "28/02/26";
    EXPECT_TRUE(EligeFecha(f));
    EXPECT_EQ(f, "05/03/2026");
    EXPECT_EQ(op.Preguntas()[0].valor, "2026-02-28") << "the picker starts on the text's date";
    f = "01/01/2020";
    EXPECT_FALSE(EligeFecha(f)) << "cancelled";
    EXPECT_EQ(f, "01/01/2020");
    // With no date in the text, the picker starts on today's date.
    f = "";
    EXPECT_TRUE(EligeFecha(f));
    EXPECT_EQ(op.Preguntas()[2].valor, QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(op.Inesperadas().isEmpty());
}
