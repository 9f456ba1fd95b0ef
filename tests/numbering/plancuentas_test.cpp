/*
 * Checks how the six level widths of the account plan become code lengths, and how the open
 * balance of a voucher is worked out. Widths are written as configuration entries, loaded by a
 * short-lived object and read back through the ast accessors. The balance test instead inserts
 * vouchers and applications by SQL, then asks for balances with keys spelled in several ways.
 */
#include "numbering/plancuentas.h"
#include "numeracion_fixture.h"

using numeraciontest::BaseDemo;
using numeraciontest::NombreMotor;
using platform::lib::Importe;

namespace {

class PlanCuentasTest : public BaseDemo {
protected:
    // Needs six entries, in the order of the keys below, because the loop reads v[0] to v[5]. A
    // null entry is handed to PoneCfg as it is.
    void Anchos(const std::vector<const char*>& v)
    {
        static const char* claves[] = {"DIGITOS_CAPITULO", "DIGITOS_SUBCAPITULO", "DIGITOS_RUBRO",
                                       "DIGITOS_SUBRUBRO", "DIGITOS_CUENTA", "DIGITOS_SUBCUENTA"};
        for (size_t k = 0; k < 6; ++k)
            PoneCfg(claves[k], v[k]);
    }
    void Carga()
    {
        ast::PlanCuentas p;
        p.CargaDigitosPlanCuentas();
        p.CargaNivelesPlanCuentas();
    }
};

TEST_P(PlanCuentasTest, NivelesDelPlan)
{
    Anchos({"1", "1", "2", "2", "3", "4"});
    Carga();
    // Taken once and read again after the second load, so a load has to update the same object in
    // place.
    const auto& n = ast::gNivelesPlanCuentas();
    // Running sums of the widths: 1, 1+1=2, 2+2=4, 4+2=6, 6+3=9, 9+4=13.
    EXPECT_EQ(n.Fin, (std::array<int, 6>{1, 2, 4, 6, 9, 13}));
    EXPECT_EQ(n.Largo, 13);
    EXPECT_EQ(ast::gDigitosPlanCuentas().Total, 13);
    // Length 6 is exactly where level 4 ends, 7 already falls in level 5 (7 to 9), and 14 exceeds
    // the whole code, which gives 0.
    EXPECT_EQ(ast::NivelDeCodigo(6), 4);
    EXPECT_EQ(ast::NivelDeCodigo(7), 5);
    EXPECT_EQ(ast::NivelDeCodigo(14), 0);

    // A missing level and texts that are no whole number.
    Anchos({"1", "1", nullptr, "2.5", "abc", "3.5"});
    Carga();
    // The missing width and "abc" count as 0, while 2.5 becomes 2 and 3.5 becomes 4: halves round
    // to the even number.
    EXPECT_EQ(n.Fin, (std::array<int, 6>{1, 2, 2, 4, 4, 8}));
    EXPECT_EQ(ast::gDigitosPlanCuentas().Digitos, (std::array<int, 6>{1, 1, 0, 2, 0, 4}));
    // Levels 2 and 3 both end at 2, since level 3 has no digits; the lower level wins.
    EXPECT_EQ(ast::NivelDeCodigo(2), 2);
}

// The open balance follows the side of the voucher type.
TEST_P(PlanCuentasTest, SaldoDelComprobante)
{
    auto voucher = [&](const char* tc, const char* numero, const char* letra, const char* importe) {
        Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, SUCURSAL, NUMERO, LETRA, "
                               "IMPORTE) VALUES ('%1', '0001%2%3', 0, '112010001', '0001', '%2', '%3', %4)")
                    .arg(tc, numero, letra, importe));
    };
    voucher("FC", "00000005", "A", "150");
    voucher("FC", "00000006", "A", "80");
    voucher("NC", "00000002", "A", "40.5");
    voucher("CBCT", "00000003", "X", "10");
    auto aplica = [&](const char* tc, const char* numero, const char* letra, const char* importe) {
        Ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, "
                               "IMPORTE) VALUES ('%1', '0001', '%2', '%3', %4)")
                    .arg(tc, numero, letra, importe));
    };
    aplica("FC", "00000005", "A", "50");
    aplica("FC", "00000006", "A", "80");
    aplica("CBCT", "00000003", "X", "10");
    struct Caso { const char* cuenta; const char* tc; const char* sucursal; const char* numero; const char* letra; double saldo; };
    // The first invoice stands at 150 - 50 = 100. An unknown account or a branch that matches no
    // row gives 0, not an error.
    const Caso casos[] = {
        {"112010001", "FC", "0001", "00000005", "A", 100},
        {"112010001", "fc ", "0001", "00000005", "A", 100},
        {"112010001", "FC", "0001", "00000006", "A", 0},      // fully collected
        {"112010001", "NC", "0001", "00000002", "A", 40.5},   // credit still to apply
        {"112010001", "NC", " 0001", "00000002", "A", 40.5},  // the credits read trims
        {"112010001", "FC", " 0001", "00000005", "A", 0},     // the debits read does not
        {"112010001", "CBCT", "0001", "00000003", "X", 0},
        {"112010002", "FC", "0001", "00000005", "A", 0},
        {"112010001", "FC", "0001' OR '1'='1", "00000005", "A", 0},
    };
    ast::PlanCuentas p;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tc) + " " + c.sucursal + " " + c.numero);
        EXPECT_EQ(p.ObtieneSaldoComprobante(c.cuenta, c.tc, c.sucursal, c.numero, c.letra), Importe::DeDouble(c.saldo));
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, PlanCuentasTest, ::testing::ValuesIn(testsupport::Engines()), NombreMotor);

}  // namespace
