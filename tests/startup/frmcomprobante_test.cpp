/*
 * Checks the small dialog that asks for a voucher's three parts, and the zero padding it applies.
 * Text goes into TxtFields; accepting copies it, padded, to cSuc, cNro and cLetra and sets
 * cAceptar, while cancelling only clears that flag. Callers must therefore look at cAceptar before
 * using the texts.
 */
#include "startup/frmcomprobante.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ModGlobal;

namespace {

TEST(CerosALaIzquierda, Tabla)
{
    // The width is a minimum, so longer texts are not cut. Only digits are padded: "A1" and the
    // empty text come back unchanged.
    EXPECT_EQ(CerosALaIzquierda(QStringLiteral("12"), 4), QStringLiteral("0012"));
    EXPECT_EQ(CerosALaIzquierda(QStringLiteral("12345"), 4), QStringLiteral("12345"));
    EXPECT_EQ(CerosALaIzquierda(QStringLiteral("0001"), 4), QStringLiteral("0001"));
    EXPECT_EQ(CerosALaIzquierda(QStringLiteral("35"), 8), QStringLiteral("00000035"));
    EXPECT_EQ(CerosALaIzquierda(QStringLiteral("A1"), 4), QStringLiteral("A1"));
    EXPECT_EQ(CerosALaIzquierda(QString(), 4), QString());
}

TEST(FrmComprobante, AceptarYCancelar)
{
    FrmComprobante f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Typed key by key, with more characters than fit, so that the length limits of the fields are
    // exercised.
    QTest::keyClicks(f.TxtFields[0], QStringLiteral("123456"));
    QTest::keyClicks(f.TxtFields[1], QStringLiteral("1234567890"));
    QTest::keyClicks(f.TxtFields[2], QStringLiteral("BC"));
    EXPECT_EQ(f.TxtFields[0]->text(), QStringLiteral("1234"));      // four at most
    EXPECT_EQ(f.TxtFields[1]->text(), QStringLiteral("12345678"));  // eight
    EXPECT_EQ(f.TxtFields[2]->text(), QStringLiteral("B"));         // one
    f.TxtFields[0]->setText(QStringLiteral("12"));
    f.TxtFields[1]->setText(QStringLiteral("35"));
    // A blank letter is stored as an empty text.
    f.TxtFields[2]->setText(QStringLiteral(" "));
    QTest::mouseClick(f.CmdAceptar, Qt::LeftButton);
    EXPECT_TRUE(f.cAceptar);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.cSuc, QStringLiteral("0012"));
    EXPECT_EQ(f.cNro, QStringLiteral("00000035"));
    EXPECT_EQ(f.cLetra, QString());
    // Cancel after an earlier Aceptar keeps the texts but not the flag
    f.show();
    f.TxtFields[0]->setText(QStringLiteral("99"));
    QTest::mouseClick(f.CmdCancelar, Qt::LeftButton);
    EXPECT_FALSE(f.cAceptar);
    // The 99 was never accepted, so the value of the earlier acceptance remains.
    EXPECT_EQ(f.cSuc, QStringLiteral("0012"));
}

TEST(FrmComprobante, ElCampoConFocoSeMarca)
{
    FrmComprobante f;
    f.show();
    // Qt gives keyboard focus only inside the active window; without this the focus colours below
    // would not appear.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.TxtFields[1]->setText(QStringLiteral("00000035"));
    f.TxtFields[1]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.TxtFields[1]->palette().color(QPalette::Base), QColor(0x00, 0xFF, 0xFF));
    // Gaining focus also selects the whole text, so typing replaces it.
    EXPECT_EQ(f.TxtFields[1]->selectedText(), QStringLiteral("00000035"));
    f.TxtFields[2]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.TxtFields[1]->palette().color(QPalette::Base), QColor(Qt::white));
}

}  // namespace
