// The payment grid inside the shown totals window: keys on the grid and in
// its cell editor reach the rules, and the window shows their result.
#include "payments_fixture.h"

#include "lookup/frmcons3.h"
#include "payments/frmcuotas.h"
#include "payments/frmdatostarjeta.h"
#include "payments/frmmvventastotales.h"
#include "payments/grillamediosdepago.h"
#include "payments/panelpagos.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/vistagrilla.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace payments;
using paymentstest::I;

namespace {

class PanelPagosTest : public paymentstest::BaseTotales {
protected:
    bool ConDemo() const override { return true; }
    // A sale of 1000 plus VAT charged with the payment tab: the default cash
    // row holds the whole 1210.
    static void Carga(TotalesVentas& t)
    {
        Venta(t, "1000", "210");
        t.pTotal = t.pTotalCobrarComanda = I("1210");
        t.pNoHabilitarMediosDePago = false;
        t.Carga();
        t.YaPaso = true;
    }
};

TEST_P(PanelPagosTest, CashTypedIntoTheGrid)
{
    TotalesVentas t;
    Carga(t);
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

// F5 on the account of the default cash row, after its amount was taken:
// the lookup's card replaces the cash as an account (its description, its
// instalment plan), whatever cell the editor worked on before, and the
// card's voucher data are asked once its amount is taken.
TEST_P(PanelPagosTest, F5TurnsTheCashRowIntoACard)
{
    TotalesVentas t;
    Carga(t);
    bool cuotas = false, datos = false;
    op.Ventana([&](QObject* o) {
        auto* v = qobject_cast<FrmMvVentasTotales*>(o);
        v->show();
        PanelPagos* p = v->Pagos();
        QLineEdit* editor = p->Editor();
        auto& g = t.MSFlexGrid2();
        // The cash row as it stands: its account and its amount taken.
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(p->Vista(), Qt::Key_Return);
        EXPECT_EQ(g.Row(), 2);
        // Back on its account, F5 chooses the card.
        g.MueveA(1, ColPago::Cuenta);
        op.Ventana(
            [](QObject* l) {
                auto* f = static_cast<lookup::Lib_FrmCons3*>(l);
                f->show();
                QTest::keyClicks(f->CmbSearch(0), QStringLiteral("Tarjeta V"));
                QTest::keyClick(f->ListView1(), Qt::Key_Return);
                return f->result();
            },
            "Lib_FrmCons3");
        op.Ventana(
            [&cuotas](QObject* w) {
                auto* f = static_cast<FrmCuotas*>(w);
                cuotas = f->LBLTARJETA->text() == "TARJETA DE CREDITO Tarjeta Visa";
                f->Campo("CUOTAS")->setText("1");
                f->TxtFields_KeyDown(0, platform::ui::vbKeyReturn);
                f->CmdAceptar_Click();
                return 1;
            },
            "FrmCuotas");
        QTest::keyClick(p->Vista(), Qt::Key_F5);
        EXPECT_EQ(g.TextMatrix(1, ColPago::Cuenta), "VI");
        EXPECT_EQ(g.TextMatrix(1, ColPago::Descripcion), "Tarjeta Visa");
        EXPECT_EQ(g.TextMatrix(1, ColPago::MedioDePago), "TJ");
        EXPECT_EQ(g.Col(), ColPago::Importe);
        EXPECT_FALSE(editor->isVisible());
        // Enter takes the amount and asks the card's voucher data.
        op.Ventana(
            [&datos](QObject* w) {
                auto* f = static_cast<FrmDatosTarjeta*>(w);
                datos = true;
                f->Campo("SOCIO")->setText("4509");
                f->Campo("CUOTAS")->setText("1");
                f->Campo("CUPONNRO")->setText("77");
                f->Campo("AUTORIZACION")->setText("A1");
                f->CmdAceptar_Click();
                return f->result();
            },
            "FrmDatosTarjeta");
        QTest::keyClick(p->Vista(), Qt::Key_Return);
        EXPECT_EQ(g.TextMatrix(1, ColPago::CuponNro), "77");
        EXPECT_EQ(TotalesVentas::ImporteDe(g.TextMatrix(1, ColPago::Importe)), I("1210"));
        QTest::keyClick(p->Vista(), Qt::Key_F2);
        EXPECT_TRUE(v->isHidden());
        return v->result();
    });
    EXPECT_TRUE(t.MuestraModal());
    EXPECT_TRUE(cuotas);
    EXPECT_TRUE(datos);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, PanelPagosTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);

}  // namespace
