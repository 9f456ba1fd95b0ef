#include "payments_fixture.h"

#include "payments/frmmvventastotales.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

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

// A discount typed as an amount in the window's box, through the totals
// engine as a room account's close runs it (the login's discount right read
// from its TA_USUARIOS row): the box takes it and shows the voucher's net
// discount, which the engine accepts. The amount stands as typed and its
// percentage is only shown, unrounded: 1000 off the net of 60000 is 1000
// (1.666... %), never the 1000.02 of a four-decimal 1.6667 %; 121 off the
// 1210 a line comes to with VAT is 100 net off 1000, 10 %. A login without a row
// (the server's own, "postgres") finds the box locked: what it types is
// not taken and the box keeps 0,00.
TEST_P(FrmMvVentasTotalesTest, TheAmountBoxTakesATypedAmountThroughTheEngine)
{
    struct Caso {
        const char* nombre;
        const char* usuario;
        const char* precioSinIva;  // one line, VAT 21 %
        const char* precioConIva;
        bool sobreNeto;            // "Descuento sobre el Neto" ticked
        const char* tecleado;
        const char* caja;          // the box once the amount is taken
        double porcentaje;         // accepted
        const char* total;         // accepted
    };
    const Caso casos[] = {
        {"sobre el neto, el importe tecleado", "operador", "60000", "72600", true, "1000", "1000,00", 100.0 / 60.0,
         "71390"},
        {"sobre el total con IVA", "operador", "1000", "1210", false, "121", "100,00", 10, "1089"},
        {"un login sin fila", "postgres", "1000", "1210", false, "121", "0,00", 0, "1210"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        startup::ctx().gUsuarioLogeado = QString::fromLatin1(c.usuario);
        vouchers::GrillaArticulos art;
        art.SetRows(2);
        art.SetTextMatrix(1, vouchers::ColArt::Codigo, "BAR001");
        art.SetTextMatrix(1, vouchers::ColArt::AuxPrecioSinIVA, c.precioSinIva);
        art.SetTextMatrix(1, vouchers::ColArt::Importe, c.precioConIva);
        art.SetTextMatrix(1, vouchers::ColArt::AuxPrecioConIVA, c.precioConIva);
        art.SetTextMatrix(1, vouchers::ColArt::Cantidad, "1");
        art.SetTextMatrix(1, vouchers::ColArt::AuxTasaIVA, "21");
        QString caja;
        bool bloqueada = false;
        op.Ventana(
            [&](QObject* o) {
                auto* v = qobject_cast<FrmMvVentasTotales*>(o);
                EXPECT_NE(v, nullptr);
                if (!v)
                    return 0;
                v->show();
                v->ChkDtoParcial()->setChecked(c.sobreNeto);
                QLineEdit* box = v->Caja("ImpDescuento");
                bloqueada = !box->isEnabled() || box->isReadOnly();
                Teclea(box, QString::fromLatin1(c.tecleado));
                caja = box->text();
                QTest::keyClick(v->Caja("TOTAL"), Qt::Key_F2);
                return v->result();
            },
            "FrmMvVentasTotales");
        vouchers::clsTotales tot;
        tot.mNoMostrarMediosDePago = true;
        tot.Totalizar(nullptr, &art, nullptr, "3", "B", false, false, false, true, "NOENVIADO", "", false, "", "",
                      false, "FC", "", false);
        ASSERT_TRUE(tot.Aceptar);
        EXPECT_EQ(bloqueada, QByteArray(c.usuario) == "postgres");
        EXPECT_EQ(caja.toStdString(), c.caja);
        EXPECT_DOUBLE_EQ(tot.mDescuento, c.porcentaje);
        EXPECT_EQ(tot.mImporteDescuento, TotalesVentas::ImporteDe(caja));
        EXPECT_EQ(tot.mTotal, I(c.total));
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, FrmMvVentasTotalesTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);

}  // namespace
