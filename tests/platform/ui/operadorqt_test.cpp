#include "platform/ui/operadorqt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
// Acts on the modal box once it is up.
void AlAparecer(std::function<void(QWidget*)> accion)
{
    QTimer::singleShot(0, [accion] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            AlAparecer(accion);
            return;
        }
        accion(w);
    });
}
}  // namespace

TEST(OperadorQt, MessageBoxShowsSpanishButtonsDefaultAndEscape)
{
    OperadorQt op;
    QStringList textos;
    QString porDefecto;
    AlAparecer([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        for (QAbstractButton* b : box->buttons())
            textos << b->text();
        porDefecto = box->defaultButton()->text();
        EXPECT_EQ(box->windowTitle(), "Aviso al Operador");
        EXPECT_EQ(box->text(), "¿Graba?");
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(op.MsgBox("¿Graba?", vbYesNoCancel + vbQuestion + vbDefaultButton2, "Aviso al Operador"), vbCancel);
    textos.sort();
    EXPECT_EQ(textos, (QStringList{"Cancelar", "No", "Sí"}));
    EXPECT_EQ(porDefecto, "No");

    AlAparecer([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "Reintentar")
                b->click();
    });
    EXPECT_EQ(op.MsgBox("Error", vbAbortRetryIgnore + vbCritical, "ATENCION"), vbRetry);
}

TEST(OperadorQt, MaskedInputBoxHidesTheTextAndReturnsIt)
{
    OperadorQt op;
    AlAparecer([](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        auto* edit = d->findChild<QLineEdit*>();
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setText("secreto");
        d->accept();
    });
    QString v;
    EXPECT_TRUE(op.InputBoxOculto("Clave", "Ingreso", v));
    EXPECT_EQ(v, "secreto");

    AlAparecer([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QString w = "previo";
    EXPECT_FALSE(op.InputBox("Dato", "", w));
    EXPECT_EQ(w, "previo");
}

TEST(OperadorQt, SystemTextsBreakLinesAtCarriageReturns)
{
    EXPECT_EQ(SaltosDeLinea("Opcion no Implementada!\rComuniquese"), "Opcion no Implementada!\nComuniquese");
    EXPECT_EQ(SaltosDeLinea("a\r\nb\nc"), "a\nb\nc");
    OperadorQt op;
    QString mostrado;
    AlAparecer([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        mostrado = box->text();
        EXPECT_EQ(box->textFormat(), Qt::PlainText) << "error texts may hold '<'";
        box->accept();
    });
    op.MsgBox("Error <tabla>\rReintente", vbOKOnly, "");
    EXPECT_EQ(mostrado, "Error <tabla>\nReintente");
}
