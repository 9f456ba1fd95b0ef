/*
 * Drives the sales totals window without a screen: a test fills in a TotalesVentas object, calls
 * Carga, plays the key, focus or button events by hand, and then reads back fields, captions and
 * flags. Values set before Carga act as the caller's input, while text written into a Campo
 * afterwards stands for what the user typed, so the order of these steps matters. Settings go in
 * through Clave, and expected message boxes are queued on op before the event that raises them.
 * The company's VAT condition sits in a shared startup context, so tests that change it put it
 * back to 1.
 */
#include "payments_fixture.h"

#include <functional>

using namespace payments;
using paymentstest::I;
using platform::lib::Importe;

namespace {

// Adds nothing to the base fixture; it gives the suite its own name, which TEST_P and the
// instantiation at the end must both use.
class TotalesVentasTest : public paymentstest::BaseTotales {};

// The totals computation on the worked examples: the values handed over,
// the loading (which computes with both flags set), then optionally a
// second run with the flags given.
TEST_P(TotalesVentasTest, CalcularTotalesWorkedExamples)
{
    // One row of the table: llena sets the input on a fresh window, segunda picks the optional
    // second run, and campos lists only the fields worth checking for that row.
    struct Caso {
        const char* nombre;
        std::function<void(TotalesVentas&)> llena;
        // 0 is not the same as -1: it does run the computation again, with both flags off.
        int segunda;  // -1 none; else bit 1 CalcularIVA, bit 2 ReCalcularNeto
        std::vector<std::pair<const char*, const char*>> campos;  // field -> amount shown
    };
    const std::vector<Caso> casos = {
        {"no discounts: handed-in nets and taxes, total of the ten amounts",
         [](TotalesVentas& t) {
             // 1000 + 50 + 210 + 3 + 5 + 7 + 2 = 1277. The partial amount of 1050 already contains
             // both nets, so it shows in the subtotal and is not added again.
             t.pParcial = I("1050");
             t.pNetoGravado = t.pNetoGravado1 = I("1000");
             t.pAlicIVA = "21";
             t.pImporteIVA = I("210");
             t.pNetoNoGravado = I("50");
             t.pPercepcionIVA = I("3");
             t.pPercepcionIBrutos = I("5");
             t.pImpuestoInterno = I("7");
             t.pimpuestoITC = I("2");
         },
         -1,
         {{"Parcial", "1050"}, {"NetoGravado", "1000"}, {"NetoNoGravado", "50"}, {"ImporteIVA", "210"},
          {"TOTAL", "1277"}, {"SubTOTAL", "1050"}}},
        {"the total adds the rounded amounts shown",
         [](TotalesVentas& t) {
             // The unrounded sum is 100.008, which would show as 100.01. Rounding each amount
             // first gives 100 + 0, so the total agrees with the lines above it.
             t.pNetoGravado = I("100.004");
             t.pNetoNoGravado = I("0.004");
         },
         -1,
         {{"NetoGravado", "100"}, {"NetoNoGravado", "0"}, {"TOTAL", "100"}}},
        {"general discount of 10 % with the net recomputed",
         [](TotalesVentas& t) {
             // 10 % of the partial 1000 is 100. Both nets fall by the same rate, 1000 to 900 and
             // 200 to 180, giving 1080.
             t.pParcial = t.pNetoGravado = I("1000");
             t.pNetoNoGravado = I("200");
             t.pDescuento = 10;
         },
         -1,
         {{"ImpDescuento", "100"}, {"SubTOTAL", "900"}, {"NetoGravado", "900"}, {"NetoNoGravado", "180"},
          {"TOTAL", "1080"}}},
        {"general discount without recomputing the net: only the untaxed net falls",
         [](TotalesVentas& t) {
             // Carga has already brought the net down to 900, yet the second run shows 1000 again,
             // and the untaxed net is 180 and not 162. Each run therefore starts from the amounts
             // handed over, and discounts do not pile up.
             t.pParcial = t.pNetoGravado = I("1000");
             t.pNetoNoGravado = I("200");
             t.pDescuento = 10;
         },
         0,
         {{"ImpDescuento", "100"}, {"SubTOTAL", "900"}, {"NetoGravado", "1000"}, {"NetoNoGravado", "180"}}},
        {"advance smaller than the taxed net",
         [](TotalesVentas& t) {
             // The advance of 300 is used up by the taxed net, 1000 - 300 = 700, so the untaxed
             // 500 stays whole.
             t.pParcial = t.pNetoGravado = I("1000");
             t.pNetoNoGravado = I("500");
             t.pImporteFCAnticipo = I("300");
         },
         -1,
         {{"NetoGravado", "700"}, {"NetoNoGravado", "500"}, {"SubTOTAL", "700"}}},
        {"advance larger than the taxed net goes on to the untaxed net",
         [](TotalesVentas& t) {
             // The taxed net absorbs 1000 of the 1200, and the remaining 200 lowers the untaxed
             // net from 500 to 300.
             t.pParcial = t.pNetoGravado = I("1000");
             t.pNetoNoGravado = I("500");
             t.pImporteFCAnticipo = I("1200");
         },
         -1,
         {{"NetoGravado", "0"}, {"NetoNoGravado", "300"}}},
        {"advance larger than both nets leaves both at zero",
         [](TotalesVentas& t) {
             // The nets absorb 150 of the 1000. The other 850 is dropped, so the total stops at
             // zero and does not turn negative.
             t.pNetoGravado = I("100");
             t.pNetoNoGravado = I("50");
             t.pImporteFCAnticipo = I("1000");
         },
         -1,
         {{"NetoGravado", "0"}, {"NetoNoGravado", "0"}, {"TOTAL", "0"}}},
        {"advance without recomputing the net: only the untaxed net takes it",
         [](TotalesVentas& t) {
             // With the taxed net left alone, the whole advance falls on the untaxed one: 500 -
             // 300 = 200.
             t.pParcial = t.pNetoGravado = I("1000");
             t.pNetoNoGravado = I("500");
             t.pImporteFCAnticipo = I("300");
         },
         0,
         {{"NetoGravado", "1000"}, {"NetoNoGravado", "200"}}},
        {"VAT recomputed from the net of rate 1 after a discount",
         [](TotalesVentas& t) {
             // The VAT handed in, 210, gives way to 21 % of the discounted net: 900 * 0.21 = 189,
             // and 900 + 189 = 1089.
             t.pParcial = t.pNetoGravado = t.pNetoGravado1 = I("1000");
             t.pAlicIVA = "21";
             t.pImporteIVA = I("210");
             t.pDescuento = 10;
         },
         -1,
         {{"NetoGravado", "900"}, {"ImporteIVA", "189"}, {"TOTAL", "1089"}}},
        {"group discount of the articles",
         [](TotalesVentas& t) {
             // 5 % of 1000 is 50, taken off the partial amount and the net. The articles subtotal
             // keeps showing the 1000 before discount.
             t.pParcial = t.pNetoGravado = t.pRepuestosSinIVA = t.pNetoGravadoInsumos = I("1000");
             t.pDescuento2 = 5;
         },
         -1,
         {{"ImpDescuento2", "50"}, {"Parcial", "950"}, {"NetoGravado", "950"}, {"SubArticulos", "1000"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TotalesVentas t;
        c.llena(t);
        t.Carga();
        // The second run uses the same window, after loading, so a row with segunda set also
        // checks that repeating the computation is harmless.
        if (c.segunda >= 0)
            t.CalcularTotales(c.segunda & 1, c.segunda & 2);
        for (const auto& [campo, valor] : c.campos)
            EXPECT_EQ(Monto(t, campo), I(valor)) << campo << " shows " << t.Campo(campo).texto.toStdString();
        // The total lives in three places, the member, the TOTAL field and the debit total of the
        // payments side, and they must agree after the last run.
        EXPECT_EQ(t.pTotal, Monto(t, "TOTAL"));
        EXPECT_EQ(t.TxtTot_Debitos, t.Campo("TOTAL").texto);
    }
}

TEST_P(TotalesVentasTest, AmountsShowWithConfiguredDecimals)
{
    TotalesVentas t;
    Venta(t, "1000", "210");
    t.Carga();
    EXPECT_EQ(t.Campo("TOTAL").texto, "1210,00");
    EXPECT_EQ(t.Campo("AlicIva").texto, "21,00");
    EXPECT_EQ(t.Campo("PorcentDescuento").texto, "0,00");
}

// The second discount applies to what the first one leaves: 10 % of 1000 is 100, then 5 % of 900
// is 45, so 855 remains and 145 was taken off in total.
TEST_P(TotalesVentasTest, SupplierCascade)
{
    Clave("UsaMultiplesDescuentosCompras", "si");
    TotalesVentas t;
    t.pEsProveedores = true;
    t.pParcial = t.pNetoGravado = I("1000");
    t.PorcMDescuento1 = 10;
    t.PorcMDescuento2 = 5;
    t.Carga();
    EXPECT_EQ(t.ImpMDescuento1, I("100"));
    EXPECT_EQ(t.ImpMDescuento2, I("45"));
    // The member and the field of the same name differ: the member holds the amount discounted,
    // the field shows what is left after that step.
    EXPECT_EQ(Monto(t, "ImpMDescuento1"), I("900"));
    EXPECT_EQ(Monto(t, "ImpMDescuento2"), I("855"));
    EXPECT_EQ(t.Rotulo("lblTotalDescontado").texto, "145");
    // The cascade lowers the taxed net only; the partial amount keeps its value before discount.
    EXPECT_EQ(Monto(t, "Parcial"), I("1000"));
    EXPECT_EQ(t.pNetoGravado, I("855"));
    t.SeleccionaSolapa(SolapaTotales);
    EXPECT_TRUE(t.FrmDtoMultipleVisible);

    // Without the setting the cascade never runs.
    Clave("UsaMultiplesDescuentosCompras", "NO");
    TotalesVentas sin;
    sin.pEsProveedores = true;
    sin.pParcial = sin.pNetoGravado = I("1000");
    sin.PorcMDescuento1 = 10;
    sin.Carga();
    EXPECT_EQ(sin.ImpMDescuento1, Importe());
    EXPECT_EQ(sin.pNetoGravado, I("1000"));
}

TEST_P(TotalesVentasTest, LoadingRules)
{
    Clave("PIVA", "21");
    Clave("PIVARec", "10.5");
    // The odd spacing and case are deliberate: the caption must come out trimmed, with each word
    // capitalised.
    Clave("SolapaServicios", "  SERVICIOS de HABITACION ");
    struct Caso {
        QString alic;
        QString condicion;
        int condEmpresa;
        bool proveedor;
        const char* alicEsperada;
        const char* recEsperada;
    } casos[] = {
        {"", "1", 1, false, "21", "0"},        {"0,00", " 6 ", 1, false, "21", "10.5"},
        {"27", "2", 1, false, "27", "10.5"},   {"27", "2", 7, false, "0", "0"},
        {"27", "2", 5, true, "27", "10.5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.alic + "/" + c.condicion).toStdString());
        startup::ctx().gCondIvaEmpresa = c.condEmpresa;
        TotalesVentas t;
        t.pAlicIVA = c.alic;
        t.pCondicionIVA = c.condicion;
        t.pEsProveedores = c.proveedor;
        t.Carga();
        EXPECT_EQ(t.pAlicIVA, c.alicEsperada);
        EXPECT_EQ(t.pAlicIVARec, c.recEsperada);
        EXPECT_EQ(t.Rotulo("lbldescServicios").texto, "Servicios De Habitacion");
    }
    startup::ctx().gCondIvaEmpresa = 1;

    // Payment tab and exchange rate.
    TotalesVentas plano;
    // A rate of exactly 1 counts as local currency; 1.0001 below is already enough for the red
    // caption with the exchange rate.
    plano.pCotizacion = Importe(1);
    plano.Carga();
    EXPECT_EQ(plano.SolapaActual, SolapaPagos);
    EXPECT_EQ(plano.Rotulo("Label2").texto, "Medios de Pago");
    EXPECT_EQ(plano.Label2Fondo, kCian);

    TotalesVentas moneda;
    moneda.pCotizacion = I("1.0001");
    moneda.pTotal = I("100");
    moneda.Carga();
    EXPECT_EQ(moneda.Label2Fondo, kRojo);
    EXPECT_TRUE(moneda.Rotulo("Label2").texto.startsWith("Medios de Pago - Cotizacion Moneda: "));
    EXPECT_EQ(moneda.Caption, "Totales - Carga de Medios de Pago");

    TotalesVentas sinPagos;
    sinPagos.pNoHabilitarMediosDePago = true;
    sinPagos.Carga();
    EXPECT_EQ(sinPagos.SolapaActual, SolapaTotales);
    EXPECT_FALSE(sinPagos.SolapaVisible[SolapaPagos]);
    // Shift+Enter cannot select the hidden tab.
    EXPECT_TRUE(sinPagos.Form_KeyDown(13, 1));
    EXPECT_EQ(sinPagos.SolapaActual, SolapaTotales);
    EXPECT_EQ(sinPagos.Caption, "Totales");

    // The totals tab gives way only to the payment tab: a window never
    // shows without a tab.
    sinPagos.SolapaTotalesVisible(false);
    EXPECT_TRUE(sinPagos.SolapaVisible[SolapaTotales]);
    plano.SolapaTotalesVisible(false);
    EXPECT_FALSE(plano.SolapaVisible[SolapaTotales]);
    EXPECT_EQ(plano.SolapaActual, SolapaPagos);
}

TEST_P(TotalesVentasTest, NetWithoutRatesIsRefusedUnlessTheCompanyChargesNoVat)
{
    for (int condicion : {1, 7}) {
        SCOPED_TRACE(condicion);
        startup::ctx().gCondIvaEmpresa = condicion;
        TotalesVentas t;
        t.pNoHabilitarMediosDePago = true;
        t.pAlicIVA = "0";
        t.pNetoGravado = I("100");
        t.Carga();
        // Loading can replace a zero rate with the configured one, so the zero is typed again
        // afterwards to reach the check on acceptance.
        t.Campo("AlicIva").texto = "0";
        // Only condition 1 raises the message; with 7 the window must accept without asking
        // anything.
        if (condicion == 1)
            op.Responde(platform::ui::vbOK, "no puede haber neto gravado sin alícuotas de iva");
        t.CmdAceptar_Click();
        EXPECT_EQ(t.Oculta, condicion == 7);
        EXPECT_EQ(t.pAcepto, condicion == 7);
        EXPECT_FALSE(t.Aceptando);
    }
    startup::ctx().gCondIvaEmpresa = 1;
}

TEST_P(TotalesVentasTest, AcceptanceFromTheTotalsTabGoesToThePaymentsTabTwice)
{
    TotalesVentas t;
    Venta(t, "1000", "210");
    t.Carga();
    t.SeleccionaSolapa(SolapaTotales);
    t.ChkImprimeCobranza = true;
    // The second press starts with the payments tab already selected and still does not close the
    // window, so it is the count of attempts that decides, not the tab. pAcepto is already true
    // during these presses; only together with Oculta does it mean that the window is finished.
    for (int intento = 1; intento <= 2; ++intento) {
        t.CmdAceptar_Click();
        EXPECT_FALSE(t.Oculta) << intento;
        EXPECT_TRUE(t.pAcepto);
        EXPECT_EQ(t.SolapaActual, SolapaPagos);
        EXPECT_EQ(t.IntentosAceptar, intento);
        EXPECT_FALSE(t.pImprimirRecibo);
    }
    t.CmdAceptar_Click();
    EXPECT_TRUE(t.Oculta);
    EXPECT_TRUE(t.pAcepto);
    EXPECT_FALSE(t.pCargoMediosDePago);
    EXPECT_EQ(t.pTotal, I("1210"));
    EXPECT_EQ(t.pNetoGravado, I("1000"));
    // Acceptance hands the rate back as the field shows it, with decimals.
    EXPECT_EQ(t.pAlicIVA, "21,00");

    // Without the payment tab the first acceptance hides the window.
    TotalesVentas sin;
    Venta(sin, "1000", "210");
    sin.pNoHabilitarMediosDePago = true;
    sin.ChkImprimeCobranza = true;
    sin.Carga();
    sin.CmdAceptar_Click();
    EXPECT_TRUE(sin.Oculta);
    EXPECT_FALSE(sin.pImprimirRecibo);
    EXPECT_EQ(sin.mTotalRetIB, Importe());
}

TEST_P(TotalesVentasTest, RefusedAcceptanceLeavesEditingRecomputing)
{
    TotalesVentas t;
    Venta(t, "1000");
    t.pNoHabilitarMediosDePago = true;
    t.Carga();
    op.Responde(platform::ui::vbOK, "descuento mayor al 20 %");
    Confirma(t, "PorcentDescuento", "25");
    EXPECT_TRUE(t.ErrorEnCampo);
    // The press of accept checks the discount again, and so does the final check.
    op.Responde(platform::ui::vbOK, "descuento mayor al 20 %").Responde(platform::ui::vbOK, "descuento mayor al 20 %");
    t.CmdAceptar_Click();
    EXPECT_FALSE(t.Oculta);
    // A refusal has to clear Aceptando, or the window would go on behaving as if it were still
    // accepting when the user returns to the fields.
    EXPECT_FALSE(t.Aceptando);
    // The corrected discount is computed afresh: 10 % of 1000 is 100, VAT on 900 is 189, and the
    // total is 1089.
    Confirma(t, "PorcentDescuento", "10");
    EXPECT_FALSE(t.ErrorEnCampo);
    EXPECT_EQ(Monto(t, "ImpDescuento"), I("100"));
    EXPECT_EQ(Monto(t, "TOTAL"), I("1089"));
    t.CmdAceptar_Click();
    EXPECT_TRUE(t.Oculta);
    EXPECT_DOUBLE_EQ(t.pDescuento, 10);
    EXPECT_EQ(t.pImporteDescuento, I("100"));
}

TEST_P(TotalesVentasTest, CancelLeavesNothingAccepted)
{
    TotalesVentas t;
    Venta(t, "1000");
    t.Carga();
    // The flags are set by hand to imitate an acceptance under way, so that cancelling has
    // something to undo.
    t.Aceptando = true;
    t.ChkImprimeCobranza = true;
    t.pAcepto = true;
    t.cmdCancelar_Click();
    EXPECT_TRUE(t.Oculta);
    EXPECT_FALSE(t.pAcepto);
    EXPECT_FALSE(t.pImprimirRecibo);
    EXPECT_FALSE(t.Aceptando);
}

TEST_P(TotalesVentasTest, HandTypedTotalGivesTheTaxedNet)
{
    // The net is what remains of the typed total after VAT and perceptions: 100 - 21 - 5 - 3 = 71.
    // For 20 the result would be -9, and it is held at zero.
    struct Caso {
        const char* total;
        const char* neto;
    } casos[] = {{"100", "71"}, {"20", "0"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        TotalesVentas t;
        t.pTotalManual = true;
        t.pPercepcionIBrutos = I("5");
        t.pPercepcionIVA = I("3");
        t.pImporteIVA = I("21");
        t.pAlicIVA = "21";
        t.Carga();
        // Carga computes with VAT recalculation on and there is no net here to derive it from, so
        // the 21 is written into the field again before the total is typed.
        t.Campo("ImporteIVA").texto = "21";
        t.Campo("TOTAL").bloqueada = false;
        t.Campo("TOTAL").texto = c.total;
        t.TxtFields_KeyDown(t.IndiceCampo("TOTAL"), 13);
        EXPECT_EQ(Monto(t, "NetoGravado"), I(c.neto));
        // Enter in the total only moves the focus on to the accept button; it does not accept by
        // itself.
        EXPECT_EQ(t.FocoPedido, "CmdAceptar");
        EXPECT_FALSE(t.Oculta);
    }
}

TEST_P(TotalesVentasTest, FocusHighlightsTheLineCaption)
{
    TotalesVentas t;
    Venta(t, "1000", "210");
    t.Carga();
    const int iva = t.IndiceCampo("ImporteIVA");
    t.txtfields_GotFocus(iva);
    EXPECT_EQ(t.CampoActual, iva);
    EXPECT_TRUE(t.Rotulo("lblTotales(3)").resaltada);
    t.txtfields_LostFocus(iva);
    EXPECT_FALSE(t.Rotulo("lblTotales(3)").resaltada);
    EXPECT_EQ(t.Campo("ImporteIVA").fondo, kBlanco);
    t.txtfields_GotFocus(t.IndiceCampo("TOTAL"));
    t.txtfields_LostFocus(t.IndiceCampo("TOTAL"));
    // The total returns to its own light yellow on losing focus, whereas an ordinary field such as
    // ImporteIVA returns to white.
    EXPECT_EQ(t.Campo("TOTAL").fondo, kAmarilloClaro);
    // While accepting nothing is highlighted.
    t.Aceptando = true;
    t.txtfields_GotFocus(iva);
    EXPECT_FALSE(t.Rotulo("lblTotales(3)").resaltada);
}

TEST_P(TotalesVentasTest, ManualTotalStepTakesTheGroupSubtotals)
{
    TotalesVentas t;
    t.pTotalManual = true;
    t.pRepuestosSinIVA = I("300");
    t.pServiciosSinIVA = I("200");
    t.pParcial = I("999");
    t.Carga();
    // With a manual total, entering this field replaces the partial amount by the group subtotals,
    // 300 + 200 = 500, and unlocks the total. In the ordinary mode below, the 999 handed in
    // survives and only the caption lights up.
    t.txtfields_GotFocus(t.IndiceCampo("SubArticulos"));
    EXPECT_EQ(t.pParcial, I("500"));
    EXPECT_EQ(Monto(t, "Parcial"), I("500"));
    EXPECT_FALSE(t.Campo("TOTAL").bloqueada);

    TotalesVentas sin;
    sin.pParcial = I("999");
    sin.pRepuestosSinIVA = I("300");
    sin.Carga();
    sin.txtfields_GotFocus(sin.IndiceCampo("SubArticulos"));
    EXPECT_EQ(sin.pParcial, I("999"));
    EXPECT_TRUE(sin.Rotulo("lbldescArticulos").resaltada);
}

TEST_P(TotalesVentasTest, NumberingHelpers)
{
    Clave("EQU_NC", "  NCE ");
    Clave("NUM_TKFC", " FC ");
    TotalesVentas t;
    // The voucher type is trimmed and upper-cased before it completes the EQU_ key, and the stored
    // value is trimmed too. A type with no setting gives an empty text here, while NumerarEnBaseA
    // falls back on the type itself.
    EXPECT_EQ(t.ObtieneEQCpteCont(" nc "), "NCE");
    EXPECT_EQ(t.ObtieneEQCpteCont("TK"), "");
    EXPECT_EQ(t.NumerarEnBaseA("TKFC"), "FC");
    EXPECT_EQ(t.NumerarEnBaseA("TK"), "TK");
    EXPECT_EQ(t.ObtieneTipoRegCont(), " ");
    Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, BIENES, CODIGO_DEPREC_ACUMULADA) "
            "VALUES ('150', 'Rodados', 1, '151')");
    // Both outputs start with junk to show that they are overwritten: the row sets no second
    // account, so ejer must come back empty.
    QString acum = "x", ejer = "y";
    EXPECT_TRUE(t.EsBiendeUso(QString("150") + QChar(0) + " ", acum, ejer));
    EXPECT_EQ(acum, "151");
    EXPECT_EQ(ejer, "");
    // A code that matches no account also empties acum, so the 151 from the previous call does not
    // linger.
    EXPECT_FALSE(t.EsBiendeUso("999' OR '1'='1", acum, ejer));
    EXPECT_EQ(acum, "");
}

// Runs the whole suite once for each database engine that Engines() returns; without it the TEST_P
// bodies would have no instances to run.
INSTANTIATE_TEST_SUITE_P(Motores, TotalesVentasTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);

}  // namespace
