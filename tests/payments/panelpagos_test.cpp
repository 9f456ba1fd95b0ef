// The payment grid inside the shown totals window: keys on the grid and in
// its cell editor reach the rules, and the window shows their result.
#include "payments_fixture.h"

#include "payments/frmmvventastotales.h"
#include "payments/grillamediosdepago.h"
#include "payments/panelpagos.h"
#include "platform/ui/vistagrilla.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace payments;
using paymentstest::I;

namespace {

class PanelPagosTest : public paymentstest::BaseTotales {
protected:
    bool ConDemo() const override { return true; }
};

TEST_P(PanelPagosTest, CashTypedIntoTheGrid)
{
    TotalesVentas t;
    Venta(t, "1000", "210");
    t.pTotal = t.pTotalCobrarComanda = I("1210");
    t.pNoHabilitarMediosDePago = false;
    t.Carga();
    t.YaPaso = true;
    op.Ventana([&t](QObject* o) {
        auto* v = qobject_cast<FrmMvVentasTotales*>(o);
        v->show();
        EXPECT_EQ(v->SSTab1()->currentIndex(), SolapaPagos);
        PanelPagos* p = v->Pagos();
        // Every shown column reads its caption whole ("Cod.Bco.", "Clearing").
        for (int c = 0; c < ColPago::kColumnas; ++c) {
            if (p->Vista()->isColumnHidden(c))
                continue;
            const QString titulo = t.MSFlexGrid2().TextMatrix(0, c);
            EXPECT_GT(p->Vista()->columnWidth(c),
                      p->Vista()->horizontalHeader()->fontMetrics().horizontalAdvance(titulo))
                << titulo.toStdString();
        }
        QLineEdit* editor = p->Editor();
        // The loading opened the editor over the default cash row.
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->text(), "EF");
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(t.MSFlexGrid2().Col(), ColPago::Importe);
        QTest::keyClick(p->Vista(), Qt::Key_1);
        EXPECT_TRUE(editor->isVisible());
        QTest::keyClicks(editor, "500");
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(TotalesVentas::ImporteDe(t.MSFlexGrid2().TextMatrix(1, ColPago::Importe)), I("1500"));
        EXPECT_EQ(TotalesVentas::ImporteDe(t.MSFlexGrid2().TextMatrix(2, ColPago::Importe)), I("-290"));
        EXPECT_EQ(v->TxtTot_Cobrado()->text(), "1210,00");
        // One Enter takes a value a cell holds, and an amount taken after a
        // short account code keeps all its digits.
        t.MSFlexGrid2().MueveA(1, ColPago::Cuenta);
        QTest::keyClick(p->Vista(), Qt::Key_Return);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(t.MSFlexGrid2().TextMatrix(1, ColPago::Cuenta), "EF");
        EXPECT_EQ(t.MSFlexGrid2().Col(), ColPago::Importe);
        QTest::keyClick(p->Vista(), Qt::Key_Return);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(TotalesVentas::ImporteDe(t.MSFlexGrid2().TextMatrix(1, ColPago::Importe)), I("1500"));
        QTest::keyClick(p->Vista(), Qt::Key_F2);
        EXPECT_TRUE(v->isHidden());
        return v->result();
    });
    EXPECT_TRUE(t.MuestraModal());
    EXPECT_TRUE(t.pCargoMediosDePago);
}

INSTANTIATE_TEST_SUITE_P(Motores, PanelPagosTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);

}  // namespace
