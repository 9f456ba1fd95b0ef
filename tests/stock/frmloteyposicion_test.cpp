// The positions dialog opened for the demo trout in the kitchen, driven by
// keys and its toolbar through the operator seam.
#include "stock_fixture.h"

#include "platform/ui/grilla.h"
#include "platform/ui/vistagrilla.h"
#include "stock/cmnstock.h"
#include "stock/frmloteyposicion.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace platform::ui;
using stock::FrmLoteyPosicion;
using stocktest::StockFixture;

namespace {

class FrmLoteyPosicionTest : public StockFixture {
protected:
    void Guion(std::function<void(FrmLoteyPosicion&)> accion)
    {
        // The script is queued here and runs only when a later Pide opens the window, so Guion has
        // to come first in a test. The value the script returns is the dialog's result, which
        // decides between accepting and cancelling.
        op.Ventana(
            [accion](QObject* w) {
                auto* f = qobject_cast<FrmLoteyPosicion*>(w);
                if (!f)
                    return 0;
                f->show();
                // Qt gives keyboard focus only inside the active window, so activation comes
                // before setFocus and before the script types.
                QApplication::setActiveWindow(f);
                f->MSFlexGrid1()->setFocus();
                accion(*f);
                return f->result();
            },
            "FrmLoteyPosicion");
    }
    void Pide(double cantidad, const QString& posAnt = {}, bool lote = true)
    {
        stock::CmnStock().PidePosicionLote("INS003", "KG", cantidad, "3", posAnt, {}, posiciones, lotes, true, lote);
    }
    // The marker text differs from an empty list, so a test can tell lists cleared by the dialog
    // from lists it never wrote.
    QString posiciones = "<sin tocar>", lotes = "<sin tocar>";
};

TEST_P(FrmLoteyPosicionTest, TecleaCantidadesYAcepta)
{
    Guion([](FrmLoteyPosicion& f) {
        EXPECT_EQ(f.windowTitle(), "Posiciones y Lotes (Deposito: 3)");
        EXPECT_EQ(f.LblArticulo()->text(), "INS003");
        EXPECT_EQ(f.Boton(3)->toolTip(), "Proponer Automaticamente");
        Grilla& g = *f.MSFlexGrid1()->grilla();
        // Zero everything from the first row on, then take 2 from CAM-02.
        g.MueveA(1, 4);
        QTest::keyClicks(f.MSFlexGrid1(), "0");
        QTest::keyClick(f.TxtEdit(), Qt::Key_Return);
        // After the button the cursor must stand on row 2, because the next keys go to whichever
        // cell is current: the 2 has to land on CAM-02.
        f.Boton(2)->click();
        EXPECT_EQ(g.TextMatrix(2, 4), "0");
        EXPECT_EQ(g.Row(), 2);
        QTest::keyClicks(f.MSFlexGrid1(), "2");
        QTest::keyClick(f.TxtEdit(), Qt::Key_Return);
        QTest::mouseClick(f.CmdAceptar(), Qt::LeftButton);
    });
    Pide(2);
    EXPECT_EQ(op.Pendientes(), 0);
    // The row left at zero adds no entry. The two lists match by place: the first position, with
    // its quantity after the asterisk, belongs to the first lot.
    EXPECT_EQ(posiciones, "|CAM-02*2|");
    EXPECT_EQ(lotes, "|T-0105|");
}

TEST_P(FrmLoteyPosicionTest, CancelarDevuelveListasVacias)
{
    Guion([](FrmLoteyPosicion& f) {
        EXPECT_EQ(f.MSFlexGrid1()->grilla()->TextMatrix(2, 4), "2");   // restored from the earlier list
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    Pide(2, "|CAM-02*2|", false);
    // Cancelling empties both lists even though the earlier list had been restored in the grid.
    EXPECT_EQ(posiciones, "");
    EXPECT_EQ(lotes, "");
    // A zero quantity opens no window, so the count stays at the one from the first call.
    Pide(0);
    EXPECT_EQ(op.Preguntas().size(), 1);
}

TEST_P(FrmLoteyPosicionTest, ProponerDesdeLaBarra)
{
    Guion([](FrmLoteyPosicion& f) {
        Grilla& g = *f.MSFlexGrid1()->grilla();
        // Both quantities are spoiled first to show that the button starts afresh from the
        // requested 5: CAM-01 gives its 3 and CAM-02 the remaining 2, replacing the 9.
        g.SetTextMatrix(1, 4, "");
        g.SetTextMatrix(2, 4, "9");
        f.Boton(3)->click();
        EXPECT_EQ(g.TextMatrix(1, 4), "3");
        EXPECT_EQ(g.TextMatrix(2, 4), "2");
        EXPECT_EQ(g.Row(), g.Rows() - 1);
        f.CmdAceptar()->click();
    });
    Pide(5, {}, false);
    EXPECT_EQ(posiciones, "|CAM-01*3|CAM-02*2|");
}

INSTANTIATE_TEST_SUITE_P(Motores, FrmLoteyPosicionTest, ::testing::ValuesIn(testsupport::Engines()),
                         stocktest::NombreMotor);

}  // namespace
