// The serial and lot dialog opened from an outgoing line of the demo wine,
// driven by keys through the operator seam.
#include "stock_fixture.h"

#include "platform/ui/grilla.h"
#include "platform/ui/vistagrilla.h"
#include "stock/cmnstock.h"
#include "stock/frmcargalotesyseries.h"
#include "stock/serieslotes.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace platform::ui;
using stock::FrmCargaLotesySeries;
using stocktest::StockFixture;

namespace {

const QString k255(stock::SeriesLotes::kSeparadorClave);

class FrmCargaLotesySeriesTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        grilla.SetTextMatrix(1, 0, "BAR007");
        grilla.SetTextMatrix(1, 1, "Vino tinto malbec botella");
    }
    void Guion(std::function<void(FrmCargaLotesySeries&)> accion)
    {
        op.Ventana(
            [accion](QObject* w) {
                auto* f = qobject_cast<FrmCargaLotesySeries*>(w);
                if (!f)
                    return 0;
                f->show();
                QApplication::setActiveWindow(f);
                f->MSFlexGrid1()->setFocus();
                accion(*f);
                return f->result();
            },
            "FrmCargaLotesySeries");
    }
    // Asks for the line's lots as order entry does.
    void Pide(double& cantidad)
    {
        QString deposito;
        stock::CmnStock().PideSerieLote_Salidas(grilla, "BAR007", "Vino tinto malbec botella", cantidad,
                                               grilla.TextMatrix(1, 21), grilla.TextMatrix(1, 22), picks, cants, true,
                                               false, false, deposito, true);
        EXPECT_EQ(deposito, "1");
    }
    Grilla grilla{2, 97};
    QString picks = "<sin tocar>", cants = "<sin tocar>";
};

TEST_P(FrmCargaLotesySeriesTest, TecleaLaCantidadYAcepta)
{
    Guion([](FrmCargaLotesySeries& f) {
        EXPECT_EQ(f.windowTitle(), "Números de Lote (Deposito:    1)");
        EXPECT_EQ(f.LblArticulo()->text(), "BAR007 - Vino tinto malbec botella");
        EXPECT_EQ(f.CmdAceptar()->text(), "F2 &Aceptar");
        Grilla& g = *f.MSFlexGrid1()->grilla();
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(g.Col(), 3);
        // The proposal took 3 and 1; the operator takes 1 and 3 instead.
        QTest::keyClicks(f.MSFlexGrid1(), "1");
        ASSERT_TRUE(f.TxtEdit()->isVisible());
        QTest::keyClick(f.TxtEdit(), Qt::Key_Return);
        EXPECT_EQ(g.TextMatrix(1, 3), "1");
        EXPECT_EQ(g.Row(), 2);
        QTest::keyClicks(f.MSFlexGrid1(), "3");
        QTest::keyClick(f.TxtEdit(), Qt::Key_Return);
        QTest::keyClick(&f, Qt::Key_F2);
    });
    double cantidad = 4;
    Pide(cantidad);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(picks, "|L2025-11" + k255 + "|L2026-01" + k255 + "|" + k255 + "|");
    EXPECT_EQ(cants, "|1|3|0|");
    EXPECT_DOUBLE_EQ(cantidad, 4);
}

TEST_P(FrmCargaLotesySeriesTest, CantidadRechazadaQuedaEnElEditor)
{
    Guion([](FrmCargaLotesySeries& f) {
        QTest::keyClicks(f.MSFlexGrid1(), "5");
        QTest::keyClick(f.TxtEdit(), Qt::Key_Return);
        EXPECT_TRUE(f.TxtEdit()->isVisible());
        EXPECT_EQ(f.TxtEdit()->text(), "5");
        QTest::keyClick(f.TxtEdit(), Qt::Key_Escape);
        QTest::mouseClick(f.CmdAceptar(), Qt::LeftButton);
    });
    op.Responde(vbOK, "supera a la cantidad disponible");
    double cantidad = 2;
    Pide(cantidad);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(cants, "|2|0|0|");
}

// Cancel gives back the line's earlier lists and quantity; a zero quantity
// asks nothing.
TEST_P(FrmCargaLotesySeriesTest, CancelarYCantidadCero)
{
    grilla.SetTextMatrix(1, 21, "|L2026-01" + k255 + "|");
    grilla.SetTextMatrix(1, 22, "|2|");
    Guion([](FrmCargaLotesySeries& f) {
        EXPECT_EQ(f.MSFlexGrid1()->grilla()->TextMatrix(2, 3), "2");
        QTest::mouseClick(f.CmdCancelar(), Qt::LeftButton);
    });
    double cantidad = 5;
    Pide(cantidad);
    EXPECT_EQ(picks, "|L2026-01" + k255 + "|");
    EXPECT_EQ(cants, "|2|");
    EXPECT_DOUBLE_EQ(cantidad, 5);

    picks = cants = "<sin tocar>";
    cantidad = 0;
    Pide(cantidad);
    EXPECT_EQ(picks, "<sin tocar>");
    EXPECT_EQ(op.Preguntas().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, FrmCargaLotesySeriesTest, ::testing::ValuesIn(testsupport::Engines()),
                         stocktest::NombreMotor);

}  // namespace
