/*
 * Checks a date-range control at two levels: the plain functions that turn a period name and a
 * given day into a pair of dd/MM/yyyy texts, and the widget that shows them. The widget keeps its
 * dates twice, in two text boxes and in the public Fh_Desde and Fh_Hasta, and much of the checking
 * is about when one reaches the other. The widget tests run with a fixed today and a scripted
 * operator, so the answer to a message must be queued before the key that raises it.
 */
#include "lookup/fhocx.h"

#include "platform/ui/operadorguionado.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using lookup::FhOcx;

namespace {

TEST(RangoPeriodo, TablaDePeriodos)
{
    struct Caso { QDate hoy; const char* periodo; const char* desde; const char* hasta; };
    // Weeks run Sunday to Saturday: Wednesday 12/03/2025 gives 09/03 to 15/03, Saturday 15/03
    // still belongs to that week, and Sunday 16/03 opens the next. "Mes Pasado" from 31/03 must
    // give February, which has no day 31, and from January it must cross into the previous year.
    const Caso casos[] = {
        {QDate(2025, 3, 12), "Semana Actual", "09/03/2025", "15/03/2025"},
        {QDate(2025, 3, 12), "Semana Pasada", "02/03/2025", "08/03/2025"},
        {QDate(2025, 3, 12), "Semana Proxima", "16/03/2025", "22/03/2025"},
        {QDate(2025, 3, 16), "Semana Actual", "16/03/2025", "22/03/2025"},
        {QDate(2025, 3, 16), "Semana Pasada", "09/03/2025", "15/03/2025"},
        {QDate(2025, 3, 15), "semana actual", "09/03/2025", "15/03/2025"},
        {QDate(2024, 2, 10), "Mes Actual", "01/02/2024", "29/02/2024"},
        {QDate(2023, 2, 10), "Mes Actual", "01/02/2023", "28/02/2023"},
        {QDate(2025, 3, 31), "Mes Pasado", "01/02/2025", "28/02/2025"},
        {QDate(2025, 1, 15), "Mes Pasado", "01/12/2024", "31/12/2024"},
        {QDate(2025, 6, 1), "Año Pasado", "01/01/2024", "31/12/2024"},
        {QDate(2025, 6, 1), "Año Actual", "01/01/2025", "31/12/2025"},
        {QDate(2025, 6, 1), "Fecha", "01/06/2025", "01/06/2025"},
        {QDate(2026, 12, 13), "Todo", "01/01/1980", "13/12/2026"},  // reaches the present
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.periodo);
        const auto r = lookup::RangoPeriodo(QString::fromUtf8(c.periodo), c.hoy);
        // An empty optional must stop the test here, because the next lines dereference it.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->first.toStdString(), c.desde);
        EXPECT_EQ(r->second.toStdString(), c.hasta);
    }
    EXPECT_FALSE(lookup::RangoPeriodo("Quincena", QDate(2025, 1, 1)).has_value());
    EXPECT_EQ(FhOcx::fUltimoDiaDelMes("2", "2024"), 29);
    // Days count from Sunday as 1 to Saturday as 7, and text that is not a date gives an empty
    // string.
    EXPECT_EQ(FhOcx::fDiaSem("16/03/2025"), "1");
    EXPECT_EQ(FhOcx::fDiaSem("15/03/2025"), "7");
    EXPECT_EQ(FhOcx::fDiaSem("nada"), "");
}

class FhOcxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Today is fixed before the control is built, so nothing done at creation can depend on
        // the real date.
        FhOcx::Hoy = [] { return QDate(2025, 3, 12); };
        f = std::make_unique<FhOcx>();
        f->show();
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f.get());
    }
    void TearDown() override
    {
        // The control goes first, while Hoy is still set, and the operator is checked last, so a
        // message raised during destruction counts too.
        f.reset();
        FhOcx::Hoy = nullptr;
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
    // Enter in a box; the public texts are marked first, so that a refused
    // Enter shows by leaving the marks.
    void Enter(int i)
    {
        // Focus moves before the marks are set: leaving the other box copies its text to the
        // public fields and would overwrite them.
        f->txtFechas[static_cast<size_t>(i)]->setFocus();
        f->Fh_Desde = f->Fh_Hasta = "marca";
        QTest::keyClick(f->txtFechas[static_cast<size_t>(i)], Qt::Key_Return);
    }
    platform::ui::OperadorGuionado op;
    // Holds a reference to op, so it must be declared after it; members are destroyed in reverse
    // order.
    platform::ui::OperadorInstalado instalado{op};
    std::unique_ptr<FhOcx> f;
};

TEST_F(FhOcxTest, CreacionYPeriodos)
{
    EXPECT_EQ(f->PeriodoSeleccionado, "Fecha");
    EXPECT_EQ(f->Fh_Desde, "");
    EXPECT_EQ(f->txtFechas[0]->text(), "");
    f->CargarPeriodo("Mes Actual", "", "");
    EXPECT_EQ(f->Fh_Desde, "01/03/2025");
    EXPECT_EQ(f->Fh_Hasta, "31/03/2025");
    EXPECT_EQ(f->txtFechas[1]->text(), "31/03/2025");
    f->CargarPeriodo(QString::fromUtf8("Año Pasado"), "", "");
    // The name is matched without regard to case, and the stored value takes the list's own
    // spelling.
    EXPECT_EQ(f->PeriodoSeleccionado, QString::fromUtf8("Año pasado"));
    EXPECT_THROW(f->CargarPeriodo("Quincena", "", ""), std::invalid_argument);
    EXPECT_EQ(f->PeriodoSeleccionado, QString::fromUtf8("Año pasado"));
    // Dates only: the boxes change, the public texts do not.
    f->CargarPeriodo("", "no es fecha", "05/06/2025");
    // Unreadable text is skipped, so this box keeps the date that "Año pasado" put there.
    EXPECT_EQ(f->txtFechas[0]->text(), "01/01/2024");
    EXPECT_EQ(f->txtFechas[1]->text(), "05/06/2025");
    EXPECT_EQ(f->Fh_Hasta, "31/12/2024");
    // The operator's choice in the list runs the same rule.
    f->CmbComboFH->setCurrentIndex(f->CmbComboFH->findText("Todo"));
    // Setting the index from code does not emit activated, which Qt keeps for user choices, so the
    // test emits it.
    emit f->CmbComboFH->activated(f->CmbComboFH->currentIndex());
    EXPECT_EQ(f->Fh_Desde, "01/01/1980");
    EXPECT_EQ(f->Fh_Hasta, "12/03/2025");
    // Black cannot be chosen as the background: it becomes the button face.
    unsigned color = 0;
    f->DefineColorFondo(color);
    EXPECT_EQ(color, 0x8000000Fu);
    // The red byte is the lowest and the blue one the highest, so 0x00FF0000 is blue here, the
    // reverse of Qt's order.
    color = 0x00FF0000;  // blue
    f->DefineColorFondo(color);
    EXPECT_EQ(f->PicFondo->palette().color(QPalette::Window), QColor(0, 0, 255));
}

// A full date fits in each box, and "Hasta" stands between them, in the
// font the station has.
TEST_F(FhOcxTest, LasFechasSeVenEnteras)
{
    f->CargarPeriodo("", "28/12/2028", "30/08/2028");
    QLineEdit* desde = f->txtFechas[0];
    QLineEdit* hasta = f->txtFechas[1];
    for (QLineEdit* caja : {desde, hasta}) {
        const QFontMetrics fm(caja->font());
        EXPECT_GE(caja->width(), fm.horizontalAdvance(caja->text()) + 8) << caja->text().toStdString();
        EXPECT_LE(caja->geometry().right(), f->width());
    }
    const QRect etiqueta = f->Label2->geometry();
    EXPECT_GT(etiqueta.left(), desde->geometry().right());
    EXPECT_LT(etiqueta.right(), hasta->geometry().left());
    EXPECT_GE(etiqueta.width(), QFontMetrics(f->Label2->font()).horizontalAdvance("Hasta"));
    EXPECT_LT(f->CmbComboFH->geometry().right(), desde->geometry().left());
}

TEST_F(FhOcxTest, EnterValidaLasFechas)
{
    f->CargarPeriodo("Fecha", "", "");
    f->txtFechas[0]->setText("   ");
    op.Responde(platform::ui::vbOK, "Debe ingresar una fecha!!!");
    Enter(0);
    EXPECT_EQ(f->Fh_Desde, "marca");
    // The shape is right but the day does not exist, so a check of the pattern alone would let it
    // through.
    f->txtFechas[0]->setText("31/02/2025");
    op.Responde(platform::ui::vbOK, QString::fromUtf8("Debe ingresar un formato de fecha válido!!!"));
    Enter(0);
    f->txtFechas[0]->setText("11/05/2025");
    f->txtFechas[1]->setText("10/05/2025");
    op.Responde(platform::ui::vbOK, "La fecha hasta no puede ser menor a la fecha desde");
    Enter(1);
    EXPECT_EQ(f->Fh_Hasta, "marca");
    ASSERT_EQ(op.Preguntas().size(), 3);
    EXPECT_EQ(op.Preguntas()[2].titulo, "Aviso al Operador");
    EXPECT_EQ(op.Preguntas()[2].botones, platform::ui::vbCritical);
    // Equal dates are a valid range; Enter in the second box then publishes both texts.
    f->txtFechas[1]->setText("11/05/2025");
    Enter(1);
    EXPECT_EQ(f->Fh_Desde, "11/05/2025");
    EXPECT_EQ(f->Fh_Hasta, "11/05/2025");
}

TEST_F(FhOcxTest, SalirDeLaCajaCopiaSinValidar)
{
    f->txtFechas[0]->setFocus();
    f->txtFechas[0]->setText("xx");
    // Leaving the box is what copies its text. No message is scripted, so one raised here would
    // fail in TearDown.
    f->CmbComboFH->setFocus();
    EXPECT_EQ(f->Fh_Desde, "xx");
    // Typed characters go through the date filter.
    f->txtFechas[1]->setFocus();
    f->txtFechas[1]->clear();
    // The letter is dropped and the dash becomes a slash, so "1a2-3" ends as "12/3".
    QTest::keyClicks(f->txtFechas[1], "1a2-3");
    EXPECT_EQ(f->txtFechas[1]->text(), "12/3");
}

}  // namespace
