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

const QString k255FrmCarga(stock::SeriesLotes::kSeparadorClave);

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
    EXPECT_EQ(picks, "|L2025-11" + k255FrmCarga + "|L2026-01" + k255FrmCarga + "|" + k255FrmCarga + "|");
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
    grilla.SetTextMatrix(1, 21, "|L2026-01" + k255FrmCarga + "|");
    grilla.SetTextMatrix(1, 22, "|2|");
    Guion([](FrmCargaLotesySeries& f) {
        EXPECT_EQ(f.MSFlexGrid1()->grilla()->TextMatrix(2, 3), "2");
        QTest::mouseClick(f.CmdCancelar(), Qt::LeftButton);
    });
    double cantidad = 5;
    Pide(cantidad);
    EXPECT_EQ(picks, "|L2026-01" + k255FrmCarga + "|");
    EXPECT_EQ(cants, "|2|");
    EXPECT_DOUBLE_EQ(cantidad, 5);

    picks = cants = "<sin tocar>";
    cantidad = 0;
    Pide(cantidad);
    EXPECT_EQ(picks, "<sin tocar>");
    EXPECT_EQ(op.Preguntas().size(), 1);
}

// A return of one bottle (a line of -1) to a lot that is not listed: to
// L2024-09, which this deposit never held, while the other lots are listed,
// and to L2025-11 once the wine is sold out. The operator clicks the
// closing row's lot, types it, Enter goes on to its quantity, types -1,
// F2: the line gives back one bottle to that lot, and nothing is asked.
TEST_P(FrmCargaLotesySeriesTest, UnaDevolucionVaAUnLoteNoListado)
{
    struct Caso {
        const char* nombre;
        bool agotado;
        const char* lote;
        QString picks, cants;
    };
    const Caso casos[] = {
        {"lote no listado", false, "L2024-09",
         "|L2025-11" + k255FrmCarga + "|L2026-01" + k255FrmCarga + "|L2024-09" + k255FrmCarga + "|", "|0|0|-1|"},
        {"lote agotado", true, "L2025-11", "|L2025-11" + k255FrmCarga + "|", "|-1|"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.agotado)
            Ejecuta("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 0 WHERE IDARTICULO = 'BAR007'");
        const QString lote = c.lote;
        Guion([lote](FrmCargaLotesySeries& f) {
            Grilla& g = *f.MSFlexGrid1()->grilla();
            const int cierre = g.Rows() - 1;
            QTest::mouseClick(f.MSFlexGrid1()->viewport(), Qt::LeftButton, {},
                              f.MSFlexGrid1()->RectCelda(cierre, 0).center());
            ASSERT_EQ(g.Row(), cierre);
            ASSERT_EQ(g.Col(), 0);
            QTest::keyClick(f.MSFlexGrid1(), lote.at(0).toLatin1());
            ASSERT_TRUE(f.TxtEdit()->isVisible());
            QTest::keyClicks(f.TxtEdit(), lote.mid(1));
            QTest::keyClick(f.TxtEdit(), Qt::Key_Return);
            EXPECT_EQ(g.TextMatrix(cierre, 0), lote);
            EXPECT_EQ(g.Row(), cierre);
            EXPECT_EQ(g.Col(), 3);
            QTest::keyClicks(f.MSFlexGrid1(), "-");
            QTest::keyClicks(f.TxtEdit(), "1");
            QTest::keyClick(f.TxtEdit(), Qt::Key_Return);
            QTest::keyClick(&f, Qt::Key_F2);
        });
        const qsizetype antes = op.Preguntas().size();
        double cantidad = -1;
        Pide(cantidad);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(picks, c.picks);
        EXPECT_EQ(cants, c.cants);
        EXPECT_DOUBLE_EQ(cantidad, -1);
        EXPECT_EQ(op.Preguntas().size(), antes + 1);  // the window alone
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, FrmCargaLotesySeriesTest, ::testing::ValuesIn(testsupport::Engines()),
                         stocktest::NombreMotor);

}  // namespace
