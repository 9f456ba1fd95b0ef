/*
 * Works a numeric keypad widget with simulated mouse and keyboard events and compares its reports
 * with the text in its box. The fixture joins both of its signals in one list, so a comparison
 * also proves their order. GoogleTest builds a new fixture for each test, so no typed number
 * carries over.
 */
#include "lookup/tecladonum.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using lookup::UCTecladoNum;

namespace {

class TecladoNumTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.show();
        QObject::connect(&t, &UCTecladoNum::TeclaPulsada, [this](const QString& s) { informados << s; });
        QObject::connect(&t, &UCTecladoNum::TeclaOK, [this] { informados << "<OK>"; });
    }
    void Pulsa(const QString& teclas)
    {
        for (const QChar c : teclas) {
            // Buttons 0 to 9 sit at their own value and the point at 10. Pass nothing but digits
            // and '.': digitValue() gives -1 for other characters, which the cast turns into a
            // huge index.
            QPushButton* b = c == u'.' ? t.CmbBoton[10] : t.CmbBoton[static_cast<size_t>(c.digitValue())];
            QTest::mousePress(b, Qt::LeftButton);
            QTest::mouseRelease(b, Qt::LeftButton);
        }
    }
    UCTecladoNum t;
    QStringList informados;
};

TEST_F(TecladoNumTest, NumeroNuevoTrasOK)
{
    t.Importe("12");
    QTest::mouseClick(t.CmdAceptar, Qt::LeftButton);
    informados.clear();
    Pulsa("7");
    // The first digit after OK empties the box, reported as "", before it goes in; the next one is
    // appended, 7 then 75.
    EXPECT_EQ(informados, QStringList({"", "7"}));
    Pulsa("5");
    EXPECT_EQ(informados, QStringList({"", "7", "75"}));
    // Supr takes the last character and the number goes on.
    QTest::mouseClick(t.CmdBorrar, Qt::LeftButton);
    Pulsa("1");
    EXPECT_EQ(t.TxtImporte->text(), "71");
}

TEST_F(TecladoNumTest, PuntoUnaSolaVez)
{
    Pulsa("1.5.");
    EXPECT_EQ(t.TxtImporte->text(), "1.5");
    // setText bypasses the buttons, so the check for a separator has to look at the text itself.
    t.TxtImporte->setText("3,2");  // a comma typed on the keyboard counts as the separator
    Pulsa(".");
    EXPECT_EQ(t.TxtImporte->text(), "3,2");
}

TEST_F(TecladoNumTest, SuprYOK)
{
    QTest::mouseClick(t.CmdBorrar, Qt::LeftButton);
    EXPECT_TRUE(informados.isEmpty());
    t.Importe("12");
    QTest::mouseClick(t.CmdBorrar, Qt::LeftButton);
    EXPECT_EQ(t.TxtImporte->text(), "1");
    t.Importe("");
    informados.clear();
    QTest::mouseClick(t.CmdAceptar, Qt::LeftButton);
    // OK on an empty box reports "0" first, so a listener has an amount before the OK arrives.
    EXPECT_EQ(informados, QStringList({"0", "<OK>"}));
    EXPECT_FALSE(t.NumeroIniciado());
    informados.clear();
    Pulsa("3");
    EXPECT_EQ(informados, QStringList({"", "3"}));
    // Importe reports the new text at once.
    informados.clear();
    t.Importe("250");
    EXPECT_EQ(informados, QStringList({"250"}));
}

TEST_F(TecladoNumTest, TecladoFisicoIluminaTeclas)
{
    t.TxtImporte->setFocus();
    QTest::keyPress(t.TxtImporte, Qt::Key_4, Qt::KeypadModifier);
    EXPECT_EQ(UCTecladoNum::ColorDe(t.CmbBoton[4]), UCTecladoNum::ColorPresionado);
    QTest::keyRelease(t.TxtImporte, Qt::Key_4, Qt::KeypadModifier);
    EXPECT_EQ(UCTecladoNum::ColorDe(t.CmbBoton[4]), UCTecladoNum::ColorNormal);
    QTest::keyPress(t.TxtImporte, Qt::Key_Backspace);
    EXPECT_EQ(UCTecladoNum::ColorDe(t.CmdBorrar), UCTecladoNum::ColorPresionado);
    QTest::keyRelease(t.TxtImporte, Qt::Key_Backspace);
    EXPECT_EQ(UCTecladoNum::ColorDe(t.CmdBorrar), UCTecladoNum::ColorNormal);
    // Typed characters are reported too; Enter does not act as OK.
    informados.clear();
    QTest::keyClicks(t.TxtImporte, "4");
    QTest::keyClick(t.TxtImporte, Qt::Key_Return);
    EXPECT_EQ(informados, QStringList({"4"}));
}

TEST_F(TecladoNumTest, TeclaDesdeElTecladoNoEntraNada)
{
    t.CmbBoton[5]->setFocus();
    // Space normally clicks a focused QPushButton; here it must not enter the 5.
    QTest::keyClick(t.CmbBoton[5], Qt::Key_Space);
    EXPECT_EQ(t.TxtImporte->text(), "");
}

}  // namespace
