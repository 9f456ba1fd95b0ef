#include "payments_fixture.h"

#include "payments/frmmvventastotales.h"
#include "vouchers/clstotales.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace payments;
using paymentstest::I;
using platform::lib::Importe;

namespace {

// The window on the demo hotel, opened as the totals engine opens it for
// a room account: its values handed over, then the modal show.
class FrmMvVentasTotalesTest : public paymentstest::BaseTotales {
protected:
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        BaseTotales::SetUp();
        startup::ctx().gUsuarioLogeado = QStringLiteral("operador");
        InstalaVentanaTotales();
    }
    void TearDown() override
    {
        vouchers::FabricaVentanaTotales() = nullptr;
        BaseTotales::TearDown();
    }
    // A room account of 1000 plus VAT, closed without the payment tab.
    static void Cuenta(vouchers::VentanaTotales& w)
    {
        w.pParcial = w.pNetoGravado = w.pNetoGravado1 = w.pRepuestosSinIVA = I("1000");
        w.pAlicIVA = QStringLiteral("21");
        w.pImporteIVA = I("210");
        w.pCondicionIVA = QStringLiteral("3");
        w.pNoHabilitarMediosDePago = true;
        w.pTotalCobrarComanda = w.pTotal = I("1210");
        w.YaPaso = true;
    }
    static void Teclea(QLineEdit* caja, const QString& texto)
    {
        caja->setFocus();
        caja->selectAll();
        QTest::keyClicks(caja, texto);
        QTest::keyClick(caja, Qt::Key_Return);
    }
};

TEST_P(FrmMvVentasTotalesTest, DiscountThenAccept)
{
    vouchers::clsTotales engine;
    auto& w = engine.Ventana();
    ASSERT_NE(dynamic_cast<TotalesVentas*>(&w), nullptr);
    Cuenta(w);
    op.Ventana(
        [](QObject* o) {
            auto* v = qobject_cast<FrmMvVentasTotales*>(o);
            EXPECT_NE(v, nullptr);
            if (!v)
                return 0;
            v->show();
            EXPECT_EQ(v->windowTitle(), "Totales");
            EXPECT_EQ(v->Caja("TOTAL")->text(), "1210,00");
            EXPECT_FALSE(v->SSTab1()->isTabVisible(SolapaPagos));
            EXPECT_TRUE(v->Caja("ImporteIVA")->isReadOnly());
            Teclea(v->Caja("PorcentDescuento"), "10");
            EXPECT_EQ(v->Caja("ImpDescuento")->text(), "100,00");
            EXPECT_EQ(v->Caja("NetoGravado")->text(), "900,00");
            EXPECT_EQ(v->Caja("TOTAL")->text(), "1089,00");
            QTest::keyClick(v->Caja("ImpDescuento"), Qt::Key_F2);
            EXPECT_TRUE(v->isHidden());
            return v->result();
        },
        "FrmMvVentasTotales");
    EXPECT_TRUE(w.MuestraModal());
    EXPECT_DOUBLE_EQ(w.pDescuento, 10);
    EXPECT_EQ(w.pImporteDescuento, I("100"));
    EXPECT_EQ(w.pNetoGravado, I("900"));
    EXPECT_EQ(w.pImporteIVA, I("189"));
    EXPECT_EQ(w.pTotal, I("1089"));
    EXPECT_FALSE(w.pCargoMediosDePago);
}

TEST_P(FrmMvVentasTotalesTest, EscapeCancels)
{
    TotalesVentas t;
    Cuenta(t);
    op.Ventana([](QObject* o) {
        auto* v = qobject_cast<FrmMvVentasTotales*>(o);
        v->show();
        v->Caja("PorcentDescuento")->setFocus();
        QTest::keyClick(v->Caja("PorcentDescuento"), Qt::Key_Escape);
        EXPECT_TRUE(v->isHidden());
        return v->result();
    });
    EXPECT_FALSE(t.MuestraModal());
    EXPECT_FALSE(t.pAcepto);
    EXPECT_EQ(t.pTotal, I("1210"));
}

TEST_P(FrmMvVentasTotalesTest, DiscountAboveTheMaximumKeepsTheWindowOpen)
{
    TotalesVentas t;
    Cuenta(t);
    op.Ventana([this](QObject* o) {
        auto* v = qobject_cast<FrmMvVentasTotales*>(o);
        v->show();
        op.Responde(platform::ui::vbOK, "descuento mayor al 20 %");
        Teclea(v->Caja("PorcentDescuento"), "50");
        EXPECT_EQ(v->Caja("TOTAL")->text(), "1210,00");
        op.Responde(platform::ui::vbOK, "descuento mayor al 20 %").Responde(platform::ui::vbOK, "descuento mayor");
        QTest::mouseClick(v->CmdAceptar(), Qt::LeftButton);
        EXPECT_FALSE(v->isHidden());
        QTest::mouseClick(v->CmdCancelar(), Qt::LeftButton);
        return v->result();
    });
    EXPECT_FALSE(t.MuestraModal());
}

TEST_P(FrmMvVentasTotalesTest, PaymentTabAndShiftEnter)
{
    TotalesVentas t;
    Cuenta(t);
    t.pNoHabilitarMediosDePago = false;
    op.Ventana([](QObject* o) {
        auto* v = qobject_cast<FrmMvVentasTotales*>(o);
        v->show();
        EXPECT_EQ(v->SSTab1()->currentIndex(), SolapaPagos);
        EXPECT_EQ(v->windowTitle(), "Totales - Carga de Medios de Pago");
        EXPECT_EQ(TotalesVentas::ImporteDe(v->TxtTot_Debitos()->text()), I("1210"));
        EXPECT_EQ(v->Rotulo("Label2")->text(), "Medios de Pago");
        QTest::keyClick(v->PanelGrilla(), Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(v->SSTab1()->currentIndex(), SolapaTotales);
        EXPECT_EQ(v->windowTitle(), "Totales");
        v->ChkImprimeCobranza()->setChecked(true);
        // From the totals tab, the first acceptance goes to the payments.
        QTest::keyClick(v->Caja("PorcentDescuento"), Qt::Key_F2);
        EXPECT_FALSE(v->isHidden());
        EXPECT_EQ(v->SSTab1()->currentIndex(), SolapaPagos);
        // The default cash row pays the voucher: accepted from the payment tab.
        QTest::keyClick(v->PanelGrilla(), Qt::Key_F2);
        EXPECT_TRUE(v->isHidden());
        return v->result();
    });
    EXPECT_TRUE(t.MuestraModal());
    EXPECT_TRUE(t.pCargoMediosDePago);
    EXPECT_TRUE(t.pImprimirRecibo);
    EXPECT_EQ(t.MSFlexGrid2().TextMatrix(1, 0), "EF");
    EXPECT_EQ(TotalesVentas::ImporteDe(t.MSFlexGrid2().TextMatrix(1, 7)), I("1210"));
}

TEST_P(FrmMvVentasTotalesTest, ReceiptNumberFromItsBook)
{
    TotalesVentas t;
    t.CABCUENTA = QStringLiteral("112010001");
    t.AsignarNumeroComprobante();
    EXPECT_EQ(t.SUCURSAL, "0001");
    EXPECT_EQ(t.NUMERO, "00000001");
    EXPECT_EQ(t.LETRA, "X");
}

INSTANTIATE_TEST_SUITE_P(Motores, FrmMvVentasTotalesTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);

}  // namespace
