/*
 * Drives the form where the operator enters one perception amount per province, on each database
 * engine the suite is given. The form is a global object that outlives each opening: accepted rows
 * are there the next time, and cancelled ones are not. Agrega fills in the province and the amount
 * and presses Enter, Filas reads the list back as text, and accepting leaves the sum in
 * pTotalPercepciones. Messages are answered by the scripted operator, whose replies are queued
 * before the action that raises them.
 */
#include "startup/startup_fixture.h"

#include "lookup/percepciones.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using lookup::FrmCargaPercepciones;
using platform::lib::Importe;

namespace {

std::string NombreMotorPercepciones(const ::testing::TestParamInfo<std::string>& i) { return i.param; }

class PercepcionesTest : public startuptest::BaseConFixture {
protected:
    void SetUp() override
    {
        BaseConFixture::SetUp();
        // The Argentine locale makes the comma the decimal separator, whatever the machine uses,
        // so "12,50" has a fixed meaning in these tests.
        platform::lib::Regional::EstableceLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
        Ejecuta("INSERT INTO TA_ESTADOS (Codigo, Descripcion) VALUES ('BA', 'Buenos Aires')");
        Ejecuta("INSERT INTO TA_ESTADOS (Codigo, Descripcion) VALUES ('CBA', 'Cordoba')");
        Ejecuta("INSERT INTO TA_ESTADOS (Codigo, Descripcion) VALUES ('MZA', 'Mendoza')");
        // The form is borrowed from its global accessor and freed in TearDown, so d must not be
        // deleted here.
        d = &lookup::gFrmCargaPercepciones();
        Abre();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the form first, then the locale, then the base fixture
        // with its database.
        lookup::LiberaPercepciones();
        platform::lib::Regional::EstableceLocale(QLocale::system());
        BaseConFixture::TearDown();
    }
    void Abre()
    {
        d->Abre();
        d->show();
    }
    // Chooses the province by description and types the amount, then Enter.
    void Agrega(const QString& provincia, const QString& importe)
    {
        // Matching by the start of the text lets "Buenos" find Buenos Aires. An empty name selects
        // -1, which is how a missing province is tried.
        d->CmbProvincias->setCurrentIndex(provincia.isEmpty() ? -1 : d->CmbProvincias->findText(provincia, Qt::MatchStartsWith));
        d->txtImporte->setText(importe);
        QTest::keyClick(d->txtImporte, Qt::Key_Return);
    }
    QStringList Filas() const
    {
        QStringList r;
        for (int i = 0; i < d->LstPercepciones->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = d->LstPercepciones->topLevelItem(i);
            r << it->text(0) + "|" + it->text(1) + "|" + it->text(2);
        }
        return r;
    }
    FrmCargaPercepciones* d = nullptr;
};

TEST_P(PercepcionesTest, FilasYTotal)
{
    EXPECT_EQ(d->CmbProvincias->count(), 3);
    // The last four characters of a combo entry hold the province code padded with blanks.
    EXPECT_EQ(d->CmbProvincias->itemText(0).right(4).trimmed(), "BA");
    Agrega("Buenos", "100.50");
    Agrega("Cordoba", "12,50");   // twelve and a half where the comma separates decimals
    Agrega("Mendoza", "-3");
    Agrega("Buenos", "15");       // again: replaces the amount, keeps its place
    // The list shows each amount as it was typed, "12,50" included, and not reformatted.
    EXPECT_EQ(Filas(), QStringList({"BA|Buenos Aires|15", "CBA|Cordoba|12,50", "MZA|Mendoza|-3"}));
    // Adding a row clears both fields, ready for the next province.
    EXPECT_EQ(d->CmbProvincias->currentIndex(), -1);
    EXPECT_EQ(d->txtImporte->text(), "");
    QTest::mouseClick(d->CmdAceptar, Qt::LeftButton);
    EXPECT_TRUE(d->pAcepto);
    // 15 + 12.5 - 3 = 24.5; the 100.50 that was replaced does not count.
    EXPECT_EQ(d->pTotalPercepciones, Importe::DeDouble(24.5));
    EXPECT_FALSE(d->isVisible());
}

TEST_P(PercepcionesTest, Avisos)
{
    op.Responde(platform::ui::vbOK, "Debe seleccionar una provincia");
    Agrega("", "10");
    // Text that is not a number, zero and an empty field all bring the same message, and no row is
    // added. Negative amounts are accepted, as the -3 in the previous test shows.
    for (const char* importe : {"abc", "0", ""}) {
        op.Responde(platform::ui::vbOK, "Debe Informar un importe");
        Agrega("Mendoza", importe);
    }
    EXPECT_TRUE(Filas().isEmpty());
    EXPECT_EQ(op.Preguntas()[0].titulo, "Aviso al operador!!!");
    op.Responde(platform::ui::vbOK, "Debe seleccionar un item para poder eliminarlo");
    QTest::mouseClick(d->imgEliminar, Qt::LeftButton);
    Agrega("Mendoza", "5");
    d->LstPercepciones->setCurrentItem(d->LstPercepciones->topLevelItem(0));
    // Answering No must keep the row; the same click answered Yes then removes it.
    op.Responde(platform::ui::vbNo, "Realmente desea eliminar");
    QTest::mouseClick(d->imgEliminar, Qt::LeftButton);
    EXPECT_EQ(Filas().size(), 1);
    op.Responde(platform::ui::vbYes, "Realmente desea eliminar");
    QTest::mouseClick(d->imgEliminar, Qt::LeftButton);
    EXPECT_TRUE(Filas().isEmpty());
}

TEST_P(PercepcionesTest, CancelarDescartaLasFilasDeEsaApertura)
{
    Agrega("Mendoza", "10");
    QTest::mouseClick(d->CmdAceptar, Qt::LeftButton);
    // Next opening: a row added and then cancelled does not come back.
    Abre();
    Agrega("Cordoba", "7");
    QTest::mouseClick(d->CmdCancelar, Qt::LeftButton);
    // The previous opening was accepted, so this also shows that the flag does not keep its old
    // value.
    EXPECT_FALSE(d->pAcepto);
    Abre();
    EXPECT_EQ(Filas(), QStringList({"MZA|Mendoza|10"}));
    // Esc and the close box cancel the same way.
    Agrega("Cordoba", "7");
    QTest::keyClick(d, Qt::Key_Escape);
    Abre();
    EXPECT_EQ(Filas().size(), 1);
    // F2 accepts; what is typed but not added is left out.
    d->CmbProvincias->setCurrentIndex(0);
    d->txtImporte->setText("99");
    d->txtImporte->setFocus();
    QTest::keyClick(d->txtImporte, Qt::Key_F2);
    EXPECT_TRUE(d->pAcepto);
    // Only the accepted Mendoza row counts: the 99 was typed but never added with Enter.
    EXPECT_EQ(d->pTotalPercepciones, Importe(10));
}

INSTANTIATE_TEST_SUITE_P(Motores, PercepcionesTest, ::testing::ValuesIn(testsupport::Engines()), NombreMotorPercepciones);

}  // namespace
