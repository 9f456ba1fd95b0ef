// The numbering of a voucher window with branch, number and letter boxes.
#include "generation/numeracionventana.h"
#include "numbering/numeracion_fixture.h"

#include "database/db_dll.h"
#include "platform/ui/campos.h"
#include "platform/ui/operadorguionado.h"
#include "startup/contexto.h"

#include <QLineEdit>
#include <QWidget>

namespace {

class NumeracionVentana : public numeraciontest::BaseDemo {
protected:
    void SetUp() override
    {
        numeraciontest::BaseDemo::SetUp();
        if (HasFatalFailure())
            return;
        startup::ctx().gCondIvaEmpresa = 1;
        startup::ctx().gUNegocio = "   1";
        for (const char* campo : {"SUCURSAL", "NUMERO", "LETRA", "CONDICIONIVA", "FECHA", "IdDeposito", "IdVendedor"})
            cajas.Agrega(new QLineEdit(&ventana), QString::fromLatin1(campo));
        cajas.SetTexto("FECHA", "13/12/2026");
    }
    QString Cajas() const
    {
        return cajas.Texto("SUCURSAL") + '|' + cajas.Texto("NUMERO") + '|' + cajas.Texto("LETRA") + '|'
            + cajas.Texto("IdDeposito").trimmed();
    }

    QWidget ventana;
    platform::ui::ConjuntoCampos cajas;
};

TEST_P(NumeracionVentana, LetraSucursalNumeroYDepositoEnLasCajas)
{
    const struct {
        const char* tipo;
        const char* condicion;   // the customer's VAT condition
        bool interna;
        const char* esperado;
    } casos[] = {
        {"FC", "1", false, "0001|00000001|A|1"},   // registered taxpayer: A, the type's deposit
        {"FC", "3", false, "0001|00000001|B|1"},   // final consumer: B
        {"FC", "7", false, "0001|00000001|E|1"},   // foreign customer: E
        {"TK", "3", false, "0001|00000001|B|1"},   // the ticket's own first letter
        {"FP", "3", true, "9999|00000043|X|1"},    // internal numbering after the stored 999900000042X
    };
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA) VALUES ('FP', "
            "'999900000042X', 0, '9999', '00000042', 'X', '2026-12-12 00:00:00')");
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.condicion);
        cajas.SetTexto("CONDICIONIVA", c.condicion);
        cajas.SetTexto("IdDeposito", QString());
        generation::VentanaNumerada v;
        v.TC = c.tipo;
        v.NumeracionInterna = c.interna;
        generation::AsignarNumeroComprobante2(gDB(), cajas, v, true);
        EXPECT_EQ(Cajas(), c.esperado);
        // The demo's types do not let the number be edited.
        EXPECT_FALSE(cajas.Caja("NUMERO")->isEnabled());
    }
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A number a stored voucher has moves on; an unknown type is said and its
// boxes stay shut; a deposit already chosen, or a re-validation, keeps the
// deposit box as it is.
TEST_P(NumeracionVentana, NumeroUsadoTipoInexistenteYDeposito)
{
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA) VALUES ('FC', "
            "'000100000001B', 0, '0001', '00000001', 'B', '2026-12-12 00:00:00')");
    cajas.SetTexto("CONDICIONIVA", "3");
    cajas.SetTexto("IdDeposito", "   2");
    generation::VentanaNumerada v;
    v.TC = "FC";
    generation::AsignarNumeroComprobante2(gDB(), cajas, v, true);
    EXPECT_EQ(Cajas(), "0001|00000002|B|2");

    Ejecuta("UPDATE V_TA_CPTE SET MODIFICANUMERACION = 1 WHERE CODIGO = 'FC'");
    cajas.SetTexto("IdDeposito", QString());
    v.Revalidando = true;
    generation::AsignarNumeroComprobante2(gDB(), cajas, v, false);
    EXPECT_EQ(cajas.Texto("IdDeposito"), "");
    EXPECT_TRUE(cajas.Caja("NUMERO")->isEnabled());

    op.Responde(platform::ui::vbOK, "Error Grabe, el comprobante seleccionado es inexistente");
    v.TC = "ZZ";
    generation::AsignarNumeroComprobante2(gDB(), cajas, v, false);
    EXPECT_FALSE(cajas.Caja("SUCURSAL")->isEnabled());
    EXPECT_EQ(op.Pendientes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, NumeracionVentana, ::testing::ValuesIn(testsupport::Engines()),
                         numeraciontest::NombreMotor);

}  // namespace
