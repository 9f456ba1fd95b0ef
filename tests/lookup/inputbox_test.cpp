/*
 * Opens the input box through clsInputBox and plays the operator from a script. Dialogo queues an
 * action on the scripted operator, and the following Abrir runs it on the dialog it creates, then
 * returns the typed text or an empty string. The action must therefore be queued before Abrir, one
 * for each opening. TearDown fails the test if a window or message came up that was not scripted,
 * or if a scripted one never came.
 */
#include "lookup/inputbox.h"

#include "platform/ui/operadorguionado.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using lookup::clsInputBox;
using lookup::FrmInputBox;

namespace {

class InputBoxTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
    // The next dialog: shown, then `accion` on it; returns what the dialog left.
    void Dialogo(std::function<void(FrmInputBox*)> accion)
    {
        op.Ventana([accion](QObject* w) {
            auto* d = qobject_cast<FrmInputBox*>(w);
            // Qt's close() rejects only a dialog that is visible, so without this the close-box
            // case would not go through the cancel path.
            d->show();
            accion(d);
            return d->result();
        }, "FrmInputBox");
    }
    platform::ui::OperadorGuionado op;
    // Declared after op, so it is destroyed first and never refers to an operator that is already
    // gone.
    platform::ui::OperadorInstalado instalado{op};
};

TEST_F(InputBoxTest, AceptarYCancelar)
{
    clsInputBox q;
    q.Titulo("Clave");
    q.TextoDetalle("Ingrese la clave");
    q.RespuestaDefault("propuesta");
    QString visto;
    Dialogo([&](FrmInputBox* d) {
        visto = d->windowTitle() + "|" + d->lblDescripcion->text() + "|" + d->txtfields->text();
        QTest::mouseClick(d->CmdAceptar, Qt::LeftButton);
    });
    EXPECT_EQ(q.Abrir(), "propuesta");
    EXPECT_EQ(visto, "Clave|Ingrese la clave|propuesta");

    Dialogo([](FrmInputBox* d) {
        d->txtfields->setText("  con blancos ");
        QTest::keyClick(d->txtfields, Qt::Key_Return);  // the default button
    });
    // The answer is returned exactly as typed, with its leading and trailing blanks.
    EXPECT_EQ(q.Abrir(), "  con blancos ");

    // Cancel, Esc and the close box give "" whatever was typed.
    Dialogo([](FrmInputBox* d) { d->txtfields->setText("x"); QTest::mouseClick(d->cmdCancelar, Qt::LeftButton); });
    EXPECT_EQ(q.Abrir(), "");
    Dialogo([](FrmInputBox* d) { d->txtfields->setText("x"); QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(q.Abrir(), "");
    Dialogo([](FrmInputBox* d) { d->txtfields->setText("x"); d->close(); });
    EXPECT_EQ(q.Abrir(), "");

    // A later call starts again from the proposed answer.
    Dialogo([&](FrmInputBox* d) { visto = d->txtfields->text() + (d->pAcepto ? "1" : "0"); d->reject(); });
    EXPECT_EQ(q.Abrir(), "");
    EXPECT_EQ(visto, "propuesta0");
}

TEST_F(InputBoxTest, PropiedadesEImagen)
{
    clsInputBox q;
    // 40000 is beyond the 32767 of a signed 16-bit integer. The refused value must leave the
    // previous icon, 0, in place.
    EXPECT_THROW(q.Icono(40000), std::overflow_error);
    EXPECT_EQ(q.Icono(), 0);
    q.Multiline(true);
    q.PassWordChar("*");
    QString imagen;
    QLineEdit::EchoMode modo{};
    // Icons 0 and 4 show the same picture, and 3 shows another. Each opening appends its picture
    // name, which gives the joined text expected below.
    for (int icono : {0, 4, 3}) {
        q.Icono(icono);
        Dialogo([&](FrmInputBox* d) {
            imagen += d->ImgPrincipal->property("imagen").toString() + ",";
            modo = d->txtfields->echoMode();
            d->reject();
        });
        q.Abrir();
    }
    EXPECT_EQ(imagen, "ImJQS,ImJQS,ImgCandado,");
    // The password character masks the typing even though Multiline was also set to true.
    EXPECT_EQ(modo, QLineEdit::Password);
    EXPECT_TRUE(q.Multiline());
}

}  // namespace
