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

// A return of one bottle (a line of -1) once the wine is sold out: the
// window still lists both lots (at 0). The operator clicks the closing
// row's lot and types one: L2025-11, listed, takes the bottle in its own
// row; L2024-09, a lot this deposit never held, is refused naming it, and
// after Escape the bottle goes to the first listed lot. Enter goes on to
// the quantity, -1, F2: the line gives back one bottle to L2025-11.
TEST_P(FrmCargaLotesySeriesTest, UnaDevolucionVuelveAUnLoteListado)
{
    Ejecuta("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 0 WHERE IDARTICULO = 'BAR007'");
    struct Caso {
        const char* lote;
        const char* rechazo;  // the message that refuses the typed lot
    };
    const Caso casos[] = {
        {"L2025-11", nullptr},
        {"L2024-09", "El BAR007 no tiene el lote L2024-09 en el depósito 1: la devolución vuelve a uno de los "
                     "listados, de los que salió el artículo."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lote);
        const QString lote = c.lote;
        const bool rechazado = c.rechazo;
        Guion([lote, rechazado](FrmCargaLotesySeries& f) {
            Grilla& g = *f.MSFlexGrid1()->grilla();
            const int cierre = g.Rows() - 1;
            ASSERT_EQ(cierre, 3);
            EXPECT_EQ(g.TextMatrix(1, 0) + "/" + g.TextMatrix(1, 2) + " " + g.TextMatrix(2, 0) + "/"
                          + g.TextMatrix(2, 2),
                      "L2025-11/0 L2026-01/0");
            QTest::mouseClick(f.MSFlexGrid1()->viewport(), Qt::LeftButton, {},
                              f.MSFlexGrid1()->RectCelda(cierre, 0).center());
            ASSERT_EQ(g.Row(), cierre);
            ASSERT_EQ(g.Col(), 0);
            QTest::keyClick(f.MSFlexGrid1(), lote.at(0).toLatin1());
            ASSERT_TRUE(f.TxtEdit()->isVisible());
            QTest::keyClicks(f.TxtEdit(), lote.mid(1));
            QTest::keyClick(f.TxtEdit(), Qt::Key_Return);
            if (rechazado) {
                QTest::keyClick(f.TxtEdit(), Qt::Key_Escape);
                EXPECT_EQ(g.TextMatrix(cierre, 0), "");
                g.MueveA(1, 3);
            } else {
                EXPECT_EQ(g.TextMatrix(cierre, 0), lote);
                EXPECT_EQ(g.Row(), cierre);
                EXPECT_EQ(g.Col(), 3);
            }
            QTest::keyClicks(f.MSFlexGrid1(), "-");
            QTest::keyClicks(f.TxtEdit(), "1");
            QTest::keyClick(f.TxtEdit(), Qt::Key_Return);
            QTest::keyClick(&f, Qt::Key_F2);
        });
        if (c.rechazo)
            op.Responde(vbOK, c.rechazo);
        const qsizetype antes = op.Preguntas().size();
        double cantidad = -1;
        Pide(cantidad);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(picks, "|L2025-11" + k255FrmCarga + "|L2026-01" + k255FrmCarga + "|" + k255FrmCarga + "|");
        EXPECT_EQ(cants, "|-1|0|0|");
        EXPECT_DOUBLE_EQ(cantidad, -1);
        EXPECT_EQ(op.Preguntas().size(), antes + (c.rechazo ? 2 : 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, FrmCargaLotesySeriesTest, ::testing::ValuesIn(testsupport::Engines()),
                         stocktest::NombreMotor);

}  // namespace
