// The complete annulment of an invoice on the demo database: what goes,
// what stays (another voucher, a receipt that also paid it, other receipt
// types, the foot observation), and a batch that fails leaves everything.
#include "controlwindow/control_fixture.h"

#include "platform/ui/operadorguionado.h"
#include "workflow/anulacion.h"

using namespace platform::ui;

namespace {

class Anulacion : public controltest::ControlFixture {
protected:

    void SetUp() override
    {
        controltest::ControlFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Invoices 12 (to annul) and 13 (another customer's).
        for (const char* n : {"12", "13"}) {
            const QString id = QStringLiteral("0001000000%1B").arg(n);
            Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, IMPORTE) VALUES "
                    "('FC', '" + id + "', 0, '0001', '000000" + QString(n) + "', 'B', 1000)");
            Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, CANTIDAD) VALUES "
                    "('FC', '" + id + "', 0, 'BAR001', 1)");
            Ejecuta("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDDEPOSITO, IDARTICULO, IDUNIDAD, CANTIDAD) "
                    "VALUES ('FC', '" + id + "', 0, '   1', 'BAR001', 'UN', -1)");
            Ejecuta("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('FC', '0001', '000000" + QString(n) + "', 'B')");
            Asiento("FC", "000000" + QString(n), "B");
        }
        Ejecuta("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, HORAS) VALUES ('FC', '000100000012B', 0, 60)");
        Ejecuta("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS) VALUES "
                "('FC', '000100000012B', 0, 'OC'), ('FC', '000100000012B', 0, 'PP')");
        Ejecuta("INSERT INTO V_MV_RESERVAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDRESERVA) VALUES ('FC', '000100000012B', 0, 1)");
        Ejecuta("INSERT INTO V_MV_MUTUALES (FACTURA) VALUES ('000100000012B')");
        // Receipts: CBCT 100 paid only invoice 12; CBCT 101 paid 12 and 13;
        // CBFP 200 paid 12.
        Asiento("CBCT", "00000100", "X");
        Asiento("CBCT", "00000101", "X");
        Asiento("CBFP", "00000200", "X");
        Aplica("CBCT", "00000100", "12");
        Aplica("CBCT", "00000101", "12");
        Aplica("CBCT", "00000101", "13");
        Aplica("CBFP", "00000200", "12");
    }
    void Asiento(const QString& tc, const QString& numero, const QString& letra)
    {
        Ejecuta("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE) VALUES ('" + tc
                + "', '0001', '" + numero + "', '" + letra + "', '111010001', 'D', 1000)");
    }
    void Aplica(const QString& tc, const QString& numero, const QString& factura)
    {
        Ejecuta("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
                "LETRA_ORIGEN, IMPORTE) VALUES ('" + tc + "', '0001', '" + numero + "', 'X', 'FC', '0001', '000000"
                + factura + "', 'B', 500)");
    }
};

TEST_P(Anulacion, RemovesOnlyWhatBelongsToTheVoucher)
{
    ASSERT_TRUE(workflow::AnulacionCompleta("FC", "0001", "00000012", "B"));
    const struct {
        const char* sql;
        const char* esperado;
    } filas[] = {
        {"SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'", "1"},
        {"SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'FC'", "000100000013B"},
        {"SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC'", "1"},
        {"SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'FC'", "1"},
        // The annulled invoice's coffee is back in stock: invoice 13's alone counts.
        {"SELECT STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'BAR001' AND EQUIVALENCIA = 'UN' AND IDDEPOSITO = '   1'", "-1"},
        {"SELECT COUNT(*) FROM V_MV_CPTETAREAS", "0"},
        {"SELECT TIPO_OBS FROM V_MV_CPTE_OBSERV", "PP"},
        {"SELECT NUMERO FROM V_MV_CTROL_CPTE WHERE TC = 'FC'", "00000013"},
        {"SELECT COUNT(*) FROM V_MV_RESERVAS", "0"},
        {"SELECT COUNT(*) FROM V_MV_MUTUALES WHERE FACTURA IS NULL", "1"},
        // Entries: the invoice's own goes; the receipt that paid only it
        // goes; the one that also paid invoice 13 and the CBFP stay.
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000012'", "0"},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000013'", "1"},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CBCT' AND NUMERO = '00000100'", "0"},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CBCT' AND NUMERO = '00000101'", "1"},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CBFP'", "1"},
        // Applications: only invoice 13's is left.
        {"SELECT COUNT(*) FROM MV_APLICACION", "1"},
        {"SELECT NUMERO_ORIGEN FROM MV_APLICACION WHERE TC = 'CBCT' AND NUMERO = '00000101'", "00000013"},
        // The trail: the deletion audit row and the two rows of AUX_ERR.
        {"SELECT TIPO_ACCION FROM V_MV_CPTEACCIONES WHERE IDCOMPROBANTE = '000100000012B'", "B"},
        {"SELECT COUNT(*) FROM AUX_ERR WHERE Proceso = 'Inicia Anulacion Automatica'", "1"},
        {"SELECT COUNT(*) FROM AUX_ERR WHERE Proceso = 'Eliminacion Automatica'", "1"},
    };
    for (const auto& f : filas)
        EXPECT_EQ(Valor(f.sql).trimmed(), f.esperado) << f.sql;
}

TEST_P(Anulacion, StatementsByVoucherType)
{
    const struct {
        const char* tc;
        bool bonos, mutuales;
    } casos[] = {{"nc", true, false}, {"fc", false, true}, {"TK", false, false}};
    for (const auto& c : casos) {
        const QString lote = workflow::SentenciasAnulacion(c.tc, "0001", "00000099", "B").join('\n');
        EXPECT_EQ(lote.contains("V_MV_BONOS_DETALLE"), c.bonos) << c.tc;
        EXPECT_EQ(lote.contains("V_MV_MUTUALES"), c.mutuales) << c.tc;
        EXPECT_FALSE(lote.contains("CBCT")) << c.tc;  // nothing paid voucher 99
    }
}

// A batch that fails is rolled back whole and reported as a failure.
TEST_P(Anulacion, FailedBatchKeepsEverythingAndSaysSo)
{
    Ejecuta("DROP TABLE V_MV_MUTUALES");
    op.Responde(vbOK);  // the batch runner shows the server's error
    EXPECT_FALSE(workflow::AnulacionCompleta("FC", "0001", "00000012", "B"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'").trimmed(), "2");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION").trimmed(), "4");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CBCT'").trimmed(), "2");
}

INSTANTIATE_TEST_SUITE_P(Motores, Anulacion, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
