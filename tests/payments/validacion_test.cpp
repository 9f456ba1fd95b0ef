#include "payments_fixture.h"

using namespace payments;
using paymentstest::I;
using platform::lib::Importe;

namespace {

class ValidacionTest : public paymentstest::BaseTotales {};

TEST_P(ValidacionTest, FieldCases)
{
    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensaje;  // nullptr: accepted
        bool proveedor = false;
        bool sinDerecho = false;
        bool totalAbierto = false;
    } casos[] = {
        {"AlicIva", "0", nullptr},
        {"AlicIva", "100", nullptr},
        {"AlicIva", "-1", "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100"},
        {"AlicIVA3", "101", "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100"},
        {"AlicIVARec", "abc", "El campo debe ser numerico!!!"},
        {"AlicIva", "abc", nullptr},
        {"ImporteIVA", "x", "El campo debe ser numerico!!!"},
        {"ImpuestoInt", "12,5", nullptr},
        {"PercepIb", "x", "El Campo debe ser numerico"},
        {"TOTAL", "x", "Debe Ingresar un valor numérico."},
        {"TOTAL", "-5", nullptr},
        {"TOTAL", "-5", "Debe ingresar un positivo.", false, false, true},
        {"PorcentDescuento", "abc", "El Campo debe ser numerico"},
        {"PorcentDescuento", "150", "El Porcentaje debe ser >= 0 y <= 100"},
        {"PorcentDescuento", "10", nullptr},
        {"PorcentDescuento", "20", nullptr},
        {"PorcentDescuento", "25", "No se puede ingresar un descuento mayor al 20 %"},
        {"PorcentDescuento", "20,01", "No se puede ingresar un descuento mayor al 20 %"},
        {"PorcentDescuento", "99,99", "No se puede ingresar un descuento mayor al 20 %"},
        // A full discount (a complimentary stay) passes whatever the maximum,
        // and a supplier's discount is not held to it.
        {"PorcentDescuento", "100", nullptr},
        {"PorcentDescuento", "25", nullptr, true},
        {"PorcentDescuento", "150", "El Porcentaje debe ser >= 0 y <= 100", true},
        {"PorcMDescuento1", "30", nullptr, true},
        {"PorcMDescuento1", "150", "El Porcentaje debe ser >= 0 y <= 100", true},
        {"PorcMDescuento2", "-5", nullptr, true},
        // The right to grant discounts locks the boxes when the window opens;
        // what reaches the check is judged by the maximum alone.
        {"PorcentDescuento", "10", nullptr, false, true},
        {"PorcMDescuento1", "10", nullptr, true, true},
        {"PorcentDescuento", "0", nullptr, false, true},
        {"PorcentDescuento1", "5", "No puede descontar Servicios porque el Importe es 0.00"},
        {"PorcentDescuento3", "5", "No puede descontar Otros Conceptos porque el Importe es 0.00"},
        {"PorcentDescuento2", "5", nullptr},
        // A group's discount keeps to its range; the maximum is the voucher
        // discount's alone.
        {"PorcentDescuento2", "25", nullptr},
        {"PorcentDescuento2", "150", "El Porcentaje debe ser >= 0 y <= 100"},
        {"PorcentDescuento2", "5", nullptr, false, true},
        {"PorcentDescuento2", "0", nullptr, false, true},
        {"PorcentDescuento1", "0", nullptr},
        {"NetoGravado", "x", "El Campo debe ser numerico"},
        {"ImpDescuento", "", nullptr},
        {"ImpDescuento", "x", "El Campo debe ser numerico"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " = " + c.texto + (c.proveedor ? " (supplier)" : "")
                     + (c.sinDerecho ? " (no right)" : ""));
        Ejecuta(QString("UPDATE TA_USUARIOS SET V_Descuentos = %1 WHERE NOMBRE = 'CAJERO'").arg(c.sinDerecho ? 0 : 1));
        TotalesVentas t;
        Venta(t, "1000");
        t.pEsProveedores = c.proveedor;
        t.Carga();
        if (c.totalAbierto)
            t.Campo("TOTAL").bloqueada = false;
        if (c.mensaje)
            op.Responde(platform::ui::vbOK, QString::fromUtf8(c.mensaje));
        Confirma(t, c.campo, QString::fromUtf8(c.texto));
        EXPECT_EQ(t.ErrorEnCampo, c.mensaje != nullptr);
        if (c.mensaje) {
            ASSERT_FALSE(op.Preguntas().isEmpty());
            EXPECT_EQ(op.Preguntas().last().titulo, "Aviso al operador!!");
            EXPECT_EQ(op.Preguntas().last().botones, platform::ui::vbCritical);
        }
        EXPECT_EQ(op.Pendientes(), 0);
    }
}

// Without a configured maximum every partial customer discount is refused
// with a maximum of 0, while a full discount still passes and is applied.
TEST_P(ValidacionTest, WithoutMaximumOnlyAFullDiscountPasses)
{
    startup::ctx().gMaxDto = Importe();
    TotalesVentas t;
    Venta(t, "1000");
    t.Carga();
    op.Responde(platform::ui::vbOK, "No se puede ingresar un descuento mayor al 0 %");
    Confirma(t, "PorcentDescuento", "0,5");
    EXPECT_TRUE(t.ErrorEnCampo);
    Confirma(t, "PorcentDescuento", "100");
    EXPECT_FALSE(t.ErrorEnCampo);
    EXPECT_EQ(t.pTotal, Importe());
}

TEST_P(ValidacionTest, ValuesStoredAndRecomputed)
{
    TotalesVentas t;
    Venta(t, "1000", "210");
    t.pServiciosSinIVA = Importe();
    t.Carga();

    // A changed rate recomputes its VAT line.
    Confirma(t, "AlicIva", "10,5");
    EXPECT_EQ(t.pAlicIVA, "10,50");
    EXPECT_EQ(Monto(t, "ImporteIVA"), I("105"));
    EXPECT_EQ(t.pTotal, I("1105"));

    // A discount typed as an amount becomes the percentage of the total.
    Confirma(t, "AlicIva", "0");
    EXPECT_EQ(t.pTotal, I("1000"));
    Confirma(t, "ImpDescuento", "100");
    EXPECT_FALSE(t.ErrorEnCampo);
    EXPECT_EQ(t.Campo("PorcentDescuento").texto, "10,00");
    EXPECT_DOUBLE_EQ(t.pDescuento, 10);
    EXPECT_EQ(Monto(t, "SubTOTAL"), I("900"));

    // Refused group discount puts a formatted zero in the box.
    op.Responde(platform::ui::vbOK, "Servicios");
    Confirma(t, "PorcentDescuento1", "5");
    EXPECT_EQ(t.Campo("PorcentDescuento1").texto, "0,00");

    // A sale's perception is part of its total, not a retention of its
    // payment; a supplier's goes to the retention totals as well.
    Confirma(t, "PercepIb", "7");
    EXPECT_EQ(t.pPercepcionIBrutos, I("7"));
    EXPECT_EQ(t.mTotalRetIB, Importe());
    t.pEsProveedores = t.Aceptando = true;
    Confirma(t, "PercepIb", "8");
    EXPECT_EQ(t.pPercepcionIBrutos, I("8"));
    EXPECT_EQ(t.mTotalRetIB, I("8"));
    t.pEsProveedores = t.Aceptando = false;

    // While accepting, a changed rate recomputes nothing.
    t.Aceptando = true;
    Confirma(t, "AlicIva", "21");
    EXPECT_EQ(Monto(t, "ImporteIVA"), I("0"));
    EXPECT_TRUE(t.RecalcularIVA);
}

// A perception amount typed on a supplier's voucher is kept: the box shows
// it, the total carries it, and a later recomputation (a discount) keeps
// both; on a sale the amount is kept as well and the next recomputation
// carries it into the total.
TEST_P(ValidacionTest, ATypedPerceptionIsKept)
{
    for (const bool proveedor : {true, false}) {
        SCOPED_TRACE(proveedor ? "proveedor" : "venta");
        TotalesVentas t;
        Venta(t, "1000", "210");
        t.pEsProveedores = proveedor;
        t.Carga();
        Confirma(t, "PercepIb", "7");
        EXPECT_EQ(Monto(t, "PercepIb"), I("7"));
        if (proveedor) {
            EXPECT_EQ(t.pTotal, I("1217"));
        }
        Confirma(t, "PorcentDescuento", "10");
        EXPECT_EQ(Monto(t, "PercepIb"), I("7"));
        EXPECT_EQ(t.pPercepcionIBrutos, I("7"));
        EXPECT_EQ(t.pTotal, I("900") + I("189") + I("7"));
    }
}

TEST_P(ValidacionTest, AnErrorLeftByTheOperatorMarksTheField)
{
    TotalesVentas t;
    t.Carga();  // every amount 0: a discount amount has no base
    op.Responde(platform::ui::vbAbort, "Ha ocurrido el Siguiente Error");
    Confirma(t, "ImpDescuento", "10");
    EXPECT_TRUE(t.ErrorEnCampo);
    // Ignore goes on without refusing.
    op.Responde(platform::ui::vbIgnore, "Ha ocurrido el Siguiente Error");
    Confirma(t, "ImpDescuento", "10");
    EXPECT_FALSE(t.ErrorEnCampo);

    // A supplier's net too large for the total: the final check fails on
    // an error, and leaving it stops the acceptance.
    TotalesVentas s;
    s.pEsProveedores = true;
    s.pNoHabilitarMediosDePago = true;
    s.pAlicIVA = "21";
    s.pImpuestoInterno = I("100000000000000");
    s.Carga();
    s.Campo("NetoGravado").texto = "900000000000000";
    op.Responde(platform::ui::vbAbort, "Ha ocurrido el Siguiente Error");
    s.CmdAceptar_Click();
    EXPECT_FALSE(s.Oculta);
    EXPECT_FALSE(s.pAcepto);
    EXPECT_FALSE(s.Aceptando);
}

INSTANTIATE_TEST_SUITE_P(Motores, ValidacionTest, ::testing::ValuesIn(testsupport::Engines()),
                         voucherstest::NombreMotor);

}  // namespace
