/*
 * Opens the real Qt boxes, windows, wait signs and busy cursor and answers them from code. A modal
 * call doesn't return until its box closes, so a test first schedules the reaction, with
 * AlAparecer or a zero timer, and only then makes the call. The reaction must end by closing the
 * box, or the call would never come back. What it saw leaves through variables captured by
 * reference, which are checked after the call.
 */
#include "platform/ui/operadorqt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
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
    // The zero timer fires when an event loop runs, normally the one of the modal call that
    // follows. If no box is up yet it schedules itself again, so no fixed delay is needed. The
    // action is captured by value because AlAparecer has already returned by then.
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
    // Capturing locals by reference works because MsgBox keeps this frame alive until the box is
    // closed.
    AlAparecer([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        for (QAbstractButton* b : box->buttons())
            textos << b->text();
        porDefecto = box->defaultButton()->text();
        EXPECT_EQ(box->windowTitle(), "Aviso al Operador");
        EXPECT_EQ(box->text(), "¿Graba?");
        // Escape has to give Cancel although the default button is No.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(op.MsgBox("¿Graba?", vbYesNoCancel + vbQuestion + vbDefaultButton2, "Aviso al Operador"), vbCancel);
    // Button order depends on the platform's dialog layout, so the texts are sorted before they
    // are compared.
    textos.sort();
    EXPECT_EQ(textos, (QStringList{"&Cancelar", "&No", "&Sí"}));  // each with its Alt key
    EXPECT_EQ(porDefecto, "&No");

    AlAparecer([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "&Reintentar")
                b->click();
    });
    EXPECT_EQ(op.MsgBox("Error", vbAbortRetryIgnore + vbCritical, "ATENCION"), vbRetry);
}

// Escape, or closing the box, on a box without Cancel gives its safe reply:
// Abort on Abort/Retry/Ignore, No on Yes/No, never Ignore or Yes, whatever
// button is the default.
TEST(OperadorQt, EscapeWithoutCancelNeverIgnoresNorSaysYes)
{
    OperadorQt op;
    struct Caso {
        int botones;
        bool cierra;  // the window's close instead of the Escape key
        int respuesta;
    };
    // The case with vbDefaultButton3 makes Ignore the default button, which shows that closing the
    // box doesn't simply take the default.
    for (const Caso c : {Caso{vbAbortRetryIgnore + vbCritical, false, vbAbort},
                         Caso{vbAbortRetryIgnore + vbCritical + vbDefaultButton3, true, vbAbort},
                         Caso{vbYesNo + vbQuestion, false, vbNo}, Caso{vbYesNo + vbQuestion, true, vbNo}}) {
        SCOPED_TRACE(c.botones);
        // The case is captured by value; c.cierra picks between the two ways of leaving the box.
        AlAparecer([c](QWidget* w) {
            if (c.cierra)
                w->close();
            else
                QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_EQ(op.MsgBox("Error", c.botones, "ATENCION"), c.respuesta);
    }
}

// Every button answers to Alt and its letter; a box without a title of its
// own is titled with the program's name.
TEST(OperadorQt, AltKeysAnswerAndTheProgramNamesUntitledBoxes)
{
    // The name given here is the title that boxes without one of their own must show.
    OperadorQt op(QStringLiteral("Recepción"));
    struct Caso {
        Qt::Key tecla;
        int respuesta;
    };
    for (const Caso c : {Caso{Qt::Key_N, vbNo}, Caso{Qt::Key_S, vbYes}}) {
        QString titulo;
        AlAparecer([&](QWidget* w) {
            titulo = w->windowTitle();
            QAbstractButton* elegido = nullptr;
            for (QAbstractButton* b : qobject_cast<QMessageBox*>(w)->buttons())
                if (b->shortcut() == QKeySequence(Qt::ALT | c.tecla))
                    elegido = b;
            // If no button has the shortcut, the box is rejected all the same, so that MsgBox can
            // return and the loop go on.
            if (elegido)
                elegido->click();
            else
                qobject_cast<QMessageBox*>(w)->reject();
        });
        EXPECT_EQ(op.MsgBox("¿Sale?", vbYesNo + vbQuestion, QString()), c.respuesta);
        EXPECT_EQ(titulo, "Recepción");
    }
    QString titulo;
    AlAparecer([&](QWidget* w) {
        titulo = w->windowTitle();
        qobject_cast<QDialog*>(w)->reject();
    });
    QString v;
    op.InputBox("Dato", "", v);
    EXPECT_EQ(titulo, "Recepción");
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

    // A rejected box returns false and must leave the caller's variable as it was, here "previo".
    AlAparecer([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QString w = "previo";
    EXPECT_FALSE(op.InputBox("Dato", "", w));
    EXPECT_EQ(w, "previo");
}

TEST(OperadorQt, SystemTextsBreakLinesAtCarriageReturns)
{
    // A lone carriage return becomes a line feed, while a carriage return and line feed together
    // count as one break, not two.
    EXPECT_EQ(SaltosDeLinea("Opcion no Implementada!\rComuniquese"), "Opcion no Implementada!\nComuniquese");
    EXPECT_EQ(SaltosDeLinea("a\r\nb\nc"), "a\nb\nc");
    OperadorQt op;
    QString mostrado;
    AlAparecer([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        mostrado = box->text();
        // Left to detect the format by itself, Qt could take "<tabla>" for a tag and not show it.
        EXPECT_EQ(box->textFormat(), Qt::PlainText) << "error texts may hold '<'";
        box->accept();
    });
    op.MsgBox("Error <tabla>\rReintente", vbOKOnly, "");
    EXPECT_EQ(mostrado, "Error <tabla>\nReintente");
}

TEST(OperadorQt, RunsWindowsModallyAndTheWaitSignCancels)
{
    OperadorQt op;
    QString leido;
    FabricaVentana dialogo{"FrmDialogo",
        [](QWidget* padre) -> QObject* {
            auto* d = new QDialog(padre);
            (new QLineEdit(d))->setObjectName("Txt");
            // Runs inside the dialog's own modal loop: done(7) closes it and 7 becomes the result
            // of Ventana. With d as context, the timer is dropped if the dialog is destroyed
            // first.
            QTimer::singleShot(0, d, [d] { d->findChild<QLineEdit*>("Txt")->setText("ok"); d->done(7); });
            return d;
        },
        [&](QObject* w, int) { leido = w->findChild<QLineEdit*>("Txt")->text(); }};
    EXPECT_EQ(op.Ventana(dialogo), 7);
    EXPECT_EQ(leido, "ok");

    FabricaVentana ventana{"FrmVentana",
        [](QWidget*) -> QObject* {
            auto* w = new QWidget;
            // A plain widget has no result code, so it leaves the number in its "resultado"
            // property, and hiding it ends the wait.
            QTimer::singleShot(0, w, [w] { w->setProperty("resultado", 3); w->hide(); });
            return w;
        },
        {}};
    EXPECT_EQ(op.Ventana(ventana), 3);

    // Unlike the windows above, a sign returns at once and stays up as the active modal widget, so
    // the test can work on it without scheduling anything.
    auto cartel = op.MuestraCartel("Procesando", true);
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), "CartelEspera");
    cartel->Texto("Linea 1\rLinea 2");
    EXPECT_EQ(d->findChild<QLabel*>()->text(), "Linea 1\nLinea 2");
    // A line added later, longer than the sign, is shown whole: the sign
    // wraps it and grows to hold it.
    {
        QLabel* etiqueta = d->findChild<QLabel*>();
        // The height with the short text, to be compared once the long one is in. The sign has to
        // grow downwards: its width may not pass 640, and the label must be at least as high as
        // its text needs at that width.
        const int alto = etiqueta->height();
        cartel->Texto(QString::fromUtf8("Esperando la respuesta del servidor de la base de datos...\r\nLo que se "
                                        "escribió mientras tanto no se tomó: escríbalo de nuevo cuando este aviso "
                                        "se cierre."));
        EXPECT_TRUE(etiqueta->wordWrap());
        EXPECT_GT(etiqueta->height(), alto);
        EXPECT_GE(etiqueta->height(), etiqueta->heightForWidth(etiqueta->width()));
        EXPECT_LE(d->width(), 640);
    }
    EXPECT_FALSE(cartel->Cancelado());
    d->findChild<QPushButton*>()->click();
    EXPECT_TRUE(cartel->Cancelado());
    // Releasing the handle takes the sign off the screen.
    cartel.reset();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Escape on the sign cancels its wait as the button does: a sign gone
    // from the screen leaves no wait running behind it.
    cartel = op.MuestraCartel("Esperando", true);
    // Looked up again because the earlier pointer belonged to the sign already released.
    d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_TRUE(cartel->Cancelado());
    cartel.reset();

    // Requests nest: after two requests and one release the busy cursor is still there, and the
    // second release restores the normal one.
    op.CursorOcupado(true);
    op.CursorOcupado(true);
    op.CursorOcupado(false);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    op.CursorOcupado(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    op.CursorOcupado(false);  // one too many: harmless
}
