/*
 * Checks the helpers of a data entry form: a set of text boxes found by index or by the field each
 * one is tied to, and functions that filter keys, move the focus, load a record and clear
 * controls. The set leaves the field, tag and index on each box, so the functions also work on
 * loose boxes and plain lists. The tests that move the focus activate their window first, since a
 * box gets the focus only in an active window.
 */
#include "platform/ui/campos.h"
#include "platform/ui/funcionesformulario.h"

#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform::ui;

class CamposTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without an explicit index a box takes the next one, so these two get 0 and 1. The boxes
        // are children of ventana, which deletes them.
        campos.Agrega(new QLineEdit(&ventana), "IdHabitacion", "V_MA_HABITACIONES");
        campos.Agrega(new QLineEdit(&ventana), "FhAlta", "FECHA");
        campos.Agrega(new QLineEdit(&ventana), "Observaciones", "", 5);  // a gap, as control arrays may have
    }
    QWidget ventana;
    ConjuntoCampos campos;
};

TEST_F(CamposTest, IndiceCampoFindsTheBoxIgnoringCaseAndBlanks)
{
    EXPECT_EQ(campos.IndiceCampo("FHALTA"), 1);
    EXPECT_EQ(campos.IndiceCampo(" idhabitacion "), 0);
    // The answer is the box's own index, not its position: this is the third box added, yet it
    // gives 5.
    EXPECT_EQ(campos.IndiceCampo("observaciones"), 5);
    EXPECT_EQ(campos.IndiceCampo("Mozo"), -1);
    EXPECT_EQ(campos.IndiceCampo(""), -1);
    EXPECT_EQ(campos.Caja("mozo"), nullptr);
    EXPECT_EQ(FuncionesFormulario::IndiceCampo("fhalta", campos), 1);
    EXPECT_EQ(campos.Indices(), (QList<int>{0, 1, 5}));

    QLineEdit* caja = campos[1];
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(DataField(caja), "FhAlta");
    EXPECT_EQ(Tag(caja), "FECHA");
    EXPECT_EQ(IndiceControl(caja), 1);
    // A widget that was never given an index answers -1, the same value a failed search gives.
    EXPECT_EQ(IndiceControl(&ventana), -1);
    EXPECT_EQ(campos.IndiceDe(caja), 1);

    EXPECT_TRUE(campos.SetTexto("FHALTA", "01/02/2026"));
    EXPECT_FALSE(campos.SetTexto("Nada", "x"));
    EXPECT_EQ(campos.Texto("fhalta"), "01/02/2026");
    campos.Limpia();
    EXPECT_EQ(caja->text(), "");
}

TEST_F(CamposTest, IndiceCampoOverAListUsesTheBoxIndex)
{
    QList<QLineEdit*> lista{campos[0], campos[5]};
    EXPECT_EQ(FuncionesFormulario::IndiceCampo("OBSERVACIONES", lista), 5);
    // This box has a field but no index, so the search falls back on its position in the list, 1;
    // the box above answered 5 from position 1 because its own index wins.
    QLineEdit suelta;
    SetDataField(&suelta, "Cuenta");
    EXPECT_EQ(FuncionesFormulario::IndiceCampo("cuenta", QList<QLineEdit*>{campos[0], &suelta}), 1);
}

TEST(FuncionesFormulario, FiltraTeclaByTag)
{
    QLineEdit fecha, hora, importe, libre;
    SetTag(&fecha, "fecha");
    SetTag(&hora, "FMTHORA");
    SetTag(&importe, "Importe");
    // Taken from the default locale, so the expected separator is right whether the machine writes
    // decimals with a comma or a point.
    const int sep = QLocale().decimalPoint().at(0).unicode();
    struct Caso { QLineEdit* caja; int entra; int sale; };
    // FiltraTecla changes the key in place: it keeps it, replaces it or sets it to 0 to swallow
    // it. In a date box '-' turns into '/', 'a' into 0, and the control codes 8 and 13 pass; a box
    // without a tag lets its keys through.
    const Caso casos[] = {
        {&fecha, '7', '7'}, {&fecha, '/', '/'}, {&fecha, '-', '/'}, {&fecha, '.', '/'}, {&fecha, 'a', 0},
        {&fecha, 8, 8}, {&fecha, 13, 13},
        {&hora, '.', ':'}, {&hora, ':', ':'}, {&hora, 'x', 0},
        {&importe, ',', sep}, {&importe, '.', sep}, {&importe, '-', '-'}, {&importe, '$', 0},
        {&libre, 'a', 'a'}, {&libre, '\'', '\''},
    };
    for (const Caso& c : casos) {
        int k = c.entra;
        FuncionesFormulario::FiltraTecla(c.caja, k);
        EXPECT_EQ(k, c.sale) << Tag(c.caja).toStdString() << " " << c.entra;
    }
}

TEST(FuncionesFormulario, AcceptKeyMovesTheFocusToTheNextBox)
{
    QWidget ventana;
    auto* a = new QLineEdit(&ventana);
    // Created between the other two, so it comes between them in the tab order; hiding it makes
    // the move from a to b prove the skip.
    auto* oculta = new QLineEdit(&ventana);
    auto* b = new QLineEdit(&ventana);
    oculta->hide();
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    a->setFocus();
    EXPECT_TRUE(FuncionesFormulario::EsTeclaAceptar(13));
    // Both the VB code 13 and Qt's own Key_Return count as confirming, so callers may pass either.
    EXPECT_TRUE(FuncionesFormulario::EsTeclaAceptar(Qt::Key_Return));
    EXPECT_FALSE(FuncionesFormulario::EsTeclaAceptar(27));

    int tecla = 40;  // Down: not a confirming key, nothing moves
    FuncionesFormulario::MueveFoco(tecla, a);
    EXPECT_EQ(tecla, 40);
    EXPECT_TRUE(a->hasFocus());
    tecla = 13;
    FuncionesFormulario::MueveFoco(tecla, a);
    // A zero tells the caller that the key was used up by the move.
    EXPECT_EQ(tecla, 0);
    EXPECT_TRUE(b->hasFocus()) << "the hidden box is skipped";
}

TEST(FuncionesFormulario, QtKeysBecomeVbCodes)
{
    EXPECT_EQ(FuncionesFormulario::CodigoVB(Qt::Key_F5), 116);
    EXPECT_EQ(FuncionesFormulario::CodigoVB(Qt::Key_F12), 123);
    EXPECT_EQ(FuncionesFormulario::CodigoVB(Qt::Key_Return), 13);
    EXPECT_EQ(FuncionesFormulario::CodigoVB(Qt::Key_Escape), 27);
    EXPECT_EQ(FuncionesFormulario::CodigoVB(Qt::Key_Down), 40);
    EXPECT_EQ(FuncionesFormulario::CodigoVB(Qt::Key_A), 65);
    // A key without a VB code gives 0.
    EXPECT_EQ(FuncionesFormulario::CodigoVB(Qt::Key_MediaPlay), 0);
}

TEST_F(CamposTest, CargaControlesFillsTheBoxesTheRecordHasAndLimpiaEmptiesArrays)
{
    // The record below has no such field, so this text must survive the load.
    campos[5]->setText("queda");
    const QHash<QString, QString> fila{{"IDHABITACION", " 101"}, {"FHALTA", "2026-01-02 10:00"}, {"OTRA", "x"}};
    // The callback answers false for a field the record lacks, and the box is then left alone. The
    // names are upper-cased because the boxes spell them in mixed case and the record's keys are
    // in capitals.
    const int n = FuncionesFormulario::CargaControles(campos, [&](const QString& campo, QString& valor) {
        if (!fila.contains(campo.toUpper()))
            return false;
        valor = fila.value(campo.toUpper());
        return true;
    });
    // Counts the boxes filled: IdHabitacion and FhAlta. OTRA has no box, and Observaciones is not
    // in the record.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(campos.Texto("IdHabitacion"), " 101");
    EXPECT_EQ(campos.Texto("FhAlta"), "2026-01-02 10:00");
    EXPECT_EQ(campos.Texto("Observaciones"), "queda");

    auto* desc0 = new QLabel("SIMPLE", &ventana);
    auto* desc1 = new QLabel("DOBLE", &ventana);
    auto* otra = new QLabel("Titulo", &ventana);
    // Two labels share one object name, as the members of a control array would; clearing by name
    // must reach both, whatever the case.
    desc0->setObjectName("lblDesc");
    desc1->setObjectName("lblDesc");
    FuncionesFormulario::LimpiaControles(&ventana, "LBLDESC");
    EXPECT_EQ(desc0->text(), "");
    EXPECT_EQ(desc1->text(), "");
    EXPECT_EQ(otra->text(), "Titulo");
    EXPECT_EQ(campos.Texto("IdHabitacion"), " 101");
    // Without a name the text boxes are emptied, while a label such as otra keeps its caption.
    FuncionesFormulario::LimpiaControles(&ventana);
    EXPECT_EQ(campos.Texto("IdHabitacion"), "");
    EXPECT_EQ(otra->text(), "Titulo");
}

// The suite's keyboard: Enter (main or keypad) presses the focused command
// button as Space does; nothing else is pressed by it.
TEST(TecladoDeLaSuite, EnterPulsaElBotonConElFoco)
{
    QWidget ventana;
    platform::ui::FuncionesFormulario::AplicaEstilo(&ventana);
    auto* boton = new QPushButton("Continuar", &ventana);
    auto* inactivo = new QPushButton("Inactivo", &ventana);
    auto* caja = new QLineEdit(&ventana);
    inactivo->setEnabled(false);
    // Both buttons add to the same counter, so a press that reached the wrong one would show as
    // well.
    int pulsado = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsado; });
    QObject::connect(inactivo, &QPushButton::clicked, [&] { ++pulsado; });
    ventana.show();
    QApplication::setActiveWindow(&ventana);

    struct Caso {
        const char* nombre;
        QWidget* destino;
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
        int pulsaciones;
    };
    // The main Enter and the keypad's are different Qt keys, so each has its own case; with Ctrl
    // held the button must stay unpressed.
    const Caso casos[] = {
        {"Enter", boton, Qt::Key_Return, Qt::NoModifier, 1},
        {"Enter del teclado numerico", boton, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Espacio", boton, Qt::Key_Space, Qt::NoModifier, 1},
        {"Ctrl+Enter", boton, Qt::Key_Return, Qt::ControlModifier, 0},
        {"Enter en una caja de texto", caja, Qt::Key_Return, Qt::NoModifier, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        pulsado = 0;
        c.destino->setFocus();
        QTest::keyClick(c.destino, c.tecla, c.mod);
        EXPECT_EQ(pulsado, c.pulsaciones);
    }
    pulsado = 0;
    // The key is sent straight to the disabled button, since it cannot take the focus.
    QTest::keyClick(inactivo, Qt::Key_Return);
    EXPECT_EQ(pulsado, 0);
    // The focused control is marked.
    EXPECT_TRUE(qApp->styleSheet().contains("QPushButton:focus"));
}
