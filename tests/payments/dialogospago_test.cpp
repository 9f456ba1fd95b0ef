// The dialogs of a payment row: card instalments, card voucher data with
// the stripe reader, currency and rate. Built as the rules build them and
// driven through their own operations, on the demo hotel.
#include "payments_fixture.h"

#include "payments/dialogospago.h"
#include "payments/frmcotiz.h"
#include "payments/frmcuotas.h"
#include "payments/frmdatostarjeta.h"
#include "payments/grillamediosdepago.h"
#include "platform/ui/funcionesformulario.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace payments;
using paymentstest::I;
using platform::lib::Importe;
namespace ui = platform::ui;

namespace {

TEST(TarjetaBanda, ReadsGoodStripesAndRefusesDamagedOnes)
{
    struct Caso {
        const char* lectura;
        bool valida;
        const char* numero;
        const char* titular;
    };
    const Caso casos[] = {
        {"%B4509950000001234&GOMEZ/ANA&28121010000", true, "4509950000001234", "GOMEZ/ANA"},
        {"%b4509950000001234&GOMEZ/ANA&2812", true, "4509950000001234", "GOMEZ/ANA"},
        {"  %B12&X&", true, "12", "X"},
        {"%B5400000000000001&PEREZ JUAN", true, "5400000000000001", "PEREZ JUAN"},   // no second "&"
        {"%B4&GOMEZ&", false, "", ""},                                                // number too short
        {"%B&GOMEZ&", false, "", ""},
        {"%B4509950000001234", false, "", ""},                                        // no "&"
        {"4509950000001234", false, "", ""},                                          // typed, no stripe
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lectura);
        QString numero, titular;
        EXPECT_EQ(LeeBandaTarjeta(QString::fromLatin1(c.lectura), numero, titular), c.valida);
        EXPECT_EQ(numero, QString::fromLatin1(c.numero));
        EXPECT_EQ(titular, QString::fromLatin1(c.titular));
    }
    EXPECT_EQ(EnmascaraTarjeta("4509950000001234"), "************1234");
    EXPECT_EQ(EnmascaraTarjeta("1234"), "1234");
    EXPECT_EQ(EnmascaraTarjeta("12"), "12");
}

class DialogosPagoTest : public paymentstest::BaseTotales {
protected:
    bool ConDemo() const override { return true; }
};

// Visa's plans on the demo: 1 (0 %), 3 (10 %), 6 (20 %), total 1000.
TEST_P(DialogosPagoTest, InstalmentPlans)
{
    struct Caso {
        const char* cuotas;
        const char* mensaje;   // "" accepted
        int plan;
        const char* recargo;
        const char* importe;
    };
    const Caso casos[] = {
        {"3", "", 1, "100", "1100"},
        {"4", "", 2, "200", "1200"},
        {"1", "", 0, "0", "1000"},
        {"2,5", "", 1, "100", "1100"},   // half to even: 2 instalments, the 3 plan
        {"7", "Cantidad de Cuotas incorrecto", -1, nullptr, nullptr},
        {"0", "Debe ingresar un valor mayor a cero!!!", -1, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuotas);
        FrmCuotas f(QStringLiteral("111040001"), I("1000"));
        EXPECT_EQ(f.TxtBilletes[2]->text(), "6");
        EXPECT_EQ(f.TxtBilletes[3]->text(), "");
        if (*c.mensaje)
            op.Responde(ui::vbOK, QString::fromLatin1(c.mensaje));
        f.Campo("CUOTAS")->setText(QString::fromLatin1(c.cuotas));
        f.CampoValida(0);
        EXPECT_EQ(f.ErrorCampo, *c.mensaje != 0);
        EXPECT_EQ(f.PlanElegido, c.plan);
        if (c.recargo) {
            EXPECT_EQ(TotalesVentas::ImporteDe(f.Campo("RECARGO")->text()), I(c.recargo));
            EXPECT_EQ(TotalesVentas::ImporteDe(f.Campo("IMPORTE")->text()), I(c.importe));
            // In the windows' amount layout ("100,00", not "100").
            EXPECT_EQ(f.Campo("RECARGO")->text(), TotalesVentas::TextoMoneda(I(c.recargo)));
            EXPECT_EQ(f.Campo("IMPORTE")->text(), TotalesVentas::TextoMoneda(I(c.importe)));
            EXPECT_EQ(f.Campo("TOTAL")->text(), TotalesVentas::TextoMoneda(I("1000")));
        }
    }
}

TEST_P(DialogosPagoTest, LoweringTheAmountLowersTheSurcharge)
{
    FrmCuotas f(QStringLiteral("111040001"), I("1000"));
    f.Campo("CUOTAS")->setText("3");
    f.CampoValida(0);
    f.Campo("IMPORTE")->setText("550");
    f.CampoValida(1);
    EXPECT_FALSE(f.ErrorCampo);
    EXPECT_EQ(TotalesVentas::ImporteDe(f.Campo("RECARGO")->text()), I("55"));
    op.Responde(ui::vbOK, "Importe Incorrecto, no puede superar el total mas recargos");
    f.Campo("IMPORTE")->setText("1100");
    f.CampoValida(1);
    EXPECT_TRUE(f.ErrorCampo);
}

TEST_P(DialogosPagoTest, InstalmentsAcceptedOrCancelled)
{
    TotalesVentas t;
    Venta(t, "1000", "210");
    t.pTotal = I("1000");
    t.Carga();
    int cuotas = 9;
    Importe importe = I("1"), recargo = I("2");
    bool hay = false;
    op.Ventana([](QObject* w) {
        auto* f = static_cast<FrmCuotas*>(w);
        f->Campo("CUOTAS")->setText("6");
        f->CampoValida(0);
        f->CmdAceptar_Click();
        return f->result();
    });
    // The surcharge is taken on the window's total (1000 plus VAT).
    ASSERT_EQ(TotalesVentas::ImporteDe(t.Campo("TOTAL").texto), I("1210"));
    t.VerCuotas("111040001", cuotas, importe, recargo, hay);
    EXPECT_TRUE(hay);
    EXPECT_EQ(cuotas, 6);
    EXPECT_EQ(importe, I("1452"));
    EXPECT_EQ(recargo, I("242"));

    op.Ventana([](QObject* w) {
        static_cast<FrmCuotas*>(w)->cmdCancelar_Click();
        return 0;
    });
    t.VerCuotas("111040001", cuotas, importe, recargo, hay);
    EXPECT_EQ(cuotas, 6);   // kept as they were
    EXPECT_EQ(importe, I("1452"));

    // Debit cards have no plans: no dialog.
    t.VerCuotas("111040003", cuotas, importe, recargo, hay);
    EXPECT_FALSE(hay);
}

TEST_P(DialogosPagoTest, CardDataWindow)
{
    // A typed member number is kept to 10 characters.
    {
        FrmDatosTarjeta f;
        f.Carga();
        f.Campo("SOCIO")->setText("12345678901234");
        f.TxtFields_KeyDown("SOCIO", ui::vbKeyReturn);
        EXPECT_EQ(f.Campo("SOCIO")->text(), "1234567890");
    }
    // A damaged stripe leaves nothing of itself in the box.
    {
        FrmDatosTarjeta f;
        f.Carga();
        f.Campo("SOCIO")->setText("%B4509950000001234");
        f.TxtFields_KeyDown("SOCIO", ui::vbKeyReturn);
        EXPECT_EQ(f.Campo("SOCIO")->text(), "");
    }
    // A stripe left unconfirmed in the box is read when accepting (here by
    // Enter on the last box): never stored whole.
    QString socio, cupon = "5", cuotas = "1", aut = "X", obs;
    op.Ventana([](QObject* w) {
        auto* f = static_cast<FrmDatosTarjeta*>(w);
        f->Campo("SOCIO")->setText("%B4509950000001234&GOMEZ/ANA&2812");
        QTest::keyClick(f->Campo("OBSERVACIONES"), Qt::Key_Return);
        return f->result();
    });
    PideDatosTarjetaCredito("111040001", "Tarjeta Visa", socio, cupon, cuotas, aut, obs);
    EXPECT_EQ(socio, "************1234");
    EXPECT_EQ(obs, "GOMEZ/ANA");
    EXPECT_EQ(cupon, "5");

    // Missing data: Yes keeps the window, No returns what there is.
    op.Ventana([this](QObject* w) {
          auto* f = static_cast<FrmDatosTarjeta*>(w);
          f->Campo("CUOTAS")->clear();
          op.Responde(ui::vbYes, "¿Desea completarlos ahora?");
          f->CmdAceptar_Click();
          EXPECT_EQ(f->result(), 0);
          op.Responde(ui::vbNo, "¿Desea completarlos ahora?");
          f->CmdAceptar_Click();
          return f->result();
      });
    PideDatosTarjetaCredito("111040001", "Tarjeta Visa", socio, cupon, cuotas, aut, obs);
    EXPECT_EQ(cuotas, "");
    EXPECT_EQ(cupon, "5");

    // Esc is a cancel of the card data: the five card values come back
    // empty, even those the window opened with.
    cuotas = "3";
    op.Ventana([](QObject* w) {
        auto* f = static_cast<FrmDatosTarjeta*>(w);
        EXPECT_EQ(f->Campo("CUOTAS")->text(), "3");
        f->Campo("CUOTAS")->setText("6");
        QTest::keyClick(f->Campo("CUOTAS"), Qt::Key_Escape);
        return f->result();
    });
    PideDatosTarjetaCredito("111040001", "Tarjeta Visa", socio, cupon, cuotas, aut, obs);
    EXPECT_EQ(socio + "|" + cupon + "|" + cuotas + "|" + aut + "|" + obs, "||||");
}

// Each box of the card window keeps what the card's column of the entry
// stores: typed past it, the box takes no more; the card number's box,
// which takes a reader's whole stripe, refuses on "Aceptar" a number longer
// than its column, naming the box, and the window stays open on it.
TEST_P(DialogosPagoTest, CardDataWindowKeepsWhatItsColumnsStore)
{
    const QString digitos = QString("1234567890").repeated(4);
    op.Ventana([this, &digitos](QObject* w) {
        auto* f = static_cast<FrmDatosTarjeta*>(w);
        const struct {
            const char* campo;
            int admite;
        } cajas[] = {{"CUOTAS", 10}, {"CUPONNRO", 20}, {"AUTORIZACION", 20}, {"OBSERVACIONES", 254}};
        for (const auto& c : cajas) {
            SCOPED_TRACE(c.campo);
            f->Campo(c.campo)->clear();
            QTest::keyClicks(f->Campo(c.campo), digitos.repeated(7).left(c.admite + 5));
            EXPECT_EQ(f->Campo(c.campo)->text().size(), c.admite);
        }
        f->Campo("SOCIO")->clear();
        QTest::keyClicks(f->Campo("SOCIO"), digitos);
        op.Responde(ui::vbOK, "El campo Tarjeta Nº tiene 40 caracteres y admite hasta 30: no se grabó nada.");
        QTest::mouseClick(f->findChild<QPushButton*>("CmdAceptar"), Qt::LeftButton);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(f->result(), 0);
        EXPECT_EQ(f->Campo("SOCIO")->text(), digitos);
        f->Campo("SOCIO")->setText(digitos.left(30));
        QTest::mouseClick(f->findChild<QPushButton*>("CmdAceptar"), Qt::LeftButton);
        return f->result();
    });
    QString socio, cupon, cuotas, aut, obs;
    PideDatosTarjetaCredito("111040001", "Tarjeta Visa", socio, cupon, cuotas, aut, obs);
    EXPECT_EQ(socio, digitos.left(30));
    // The payment grid's editor on a cheque's number takes what the entry's
    // bank voucher column stores.
    TotalesVentas t;
    t.TextPropiedades(ColPago::Numero);
    EXPECT_EQ(t.txtEdit2.MaxLength, 30);
    EXPECT_EQ(cuotas, digitos.left(10));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

TEST_P(DialogosPagoTest, CurrencyAndRate)
{
    // Quantity times the rate of the day; an amount passed in is replaced.
    QString moneda = "2", cotiz, cantidad = "10", importe = "5", fecha = "13/12/2026";
    op.Ventana([this](QObject* w) {
        auto* f = static_cast<FrmCotiz*>(w);
        EXPECT_EQ(f->CmbMoneda->currentText(), "Dolares");
        EXPECT_EQ(f->TxtImporte->text(), "10000,00");
        // The keypad edits the box that had the focus last.
        f->Objetivo = 2;
        f->TeclaPulsada("40");
        EXPECT_EQ(f->TxtCantidad->text(), "40");
        EXPECT_EQ(f->TxtImporte->text(), "40000,00");
        f->TxtImporte->setText("1");   // typed over: replaced at acceptance
        op.Responde(ui::vbOK, "La cotización no puede ser un Cero (0)");
        f->TxtCotiz->setText("0");
        f->CmdAceptar_Click();
        op.Responde(ui::vbOK, "El campo cotización debe ser numérico");
        f->TxtCotiz->setText("abc");
        f->CmdAceptar_Click();
        EXPECT_EQ(f->result(), 0);
        f->TxtCotiz->setText("1100");
        f->CmdAceptar_Click();
        return f->result();
    });
    ASSERT_TRUE(PideMonedaCotizacion(moneda, cotiz, cantidad, importe, fecha));
    EXPECT_EQ(moneda, "2");
    EXPECT_EQ(cantidad, "40");
    EXPECT_EQ(TotalesVentas::ImporteDe(cotiz), I("1100"));
    EXPECT_EQ(TotalesVentas::ImporteDe(importe), I("44000"));

    // "&Cancelar" is a cancel: nothing comes back.
    op.Ventana([](QObject* w) {
        auto* f = static_cast<FrmCotiz*>(w);
        f->TxtCantidad->setText("3");
        f->CmdCancelar_Click();
        return 0;
    });
    EXPECT_FALSE(PideMonedaCotizacion(moneda, cotiz, cantidad, importe, fecha));
    EXPECT_EQ(cantidad, "40");
}

INSTANTIATE_TEST_SUITE_P(Motores, DialogosPagoTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);

}  // namespace
