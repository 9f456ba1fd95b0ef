/*
 * Verifies the bank rules used with cheques: whether a number belongs to an enabled chequebook,
 * how a bank code turns into an account and back, and how received and own cheques are found among
 * the entry lines. The fixture fixes the widths of the account levels, the two bank titles and
 * three chequebooks of bank 7, and the expected accounts and messages follow from those values.
 */
#include "numbering/bancos.h"
#include "numeracion_fixture.h"

using numeraciontest::BaseDemo;
using numeraciontest::NombreMotor;
using platform::lib::Importe;

namespace {

class BancosTest : public BaseDemo {
protected:
    void SetUp() override
    {
        BaseDemo::SetUp();
        static const char* claves[] = {"DIGITOS_CAPITULO", "DIGITOS_SUBCAPITULO", "DIGITOS_RUBRO",
                                       "DIGITOS_SUBRUBRO", "DIGITOS_CUENTA", "DIGITOS_SUBCUENTA"};
        // The levels end at positions 1, 2, 4, 6, 9 and 13. A four-digit title such as 1110
        // therefore closes the third level, and the bank takes the next two digits: 1110 07 000
        // 0001.
        static const char* anchos[] = {"1", "1", "2", "2", "3", "4"};
        for (size_t k = 0; k < 6; ++k)
            PoneCfg(claves[k], anchos[k]);
        PoneCfg("TituloBancos", "1110");
        PoneCfg("TITULOBANCOSDIFERIDO", "1120");
        Ejecuta("DELETE FROM V_TA_CTRL_CHEQUERAS");
        // Bank codes are stored padded to four characters. The two ranges of series A leave a gap
        // from 1501 to 2000, which the next test uses.
        Ejecuta("INSERT INTO V_TA_CTRL_CHEQUERAS (IdBanco, Serie, Numero_Desde, Numero_Hasta, CuentaBanco, "
                "CuentaBancoDiferido) VALUES ('   7', 'A', 1001, 1500, '1110070000001', '1120070000001')");
        Ejecuta("INSERT INTO V_TA_CTRL_CHEQUERAS (IdBanco, Serie, Numero_Desde, Numero_Hasta, CuentaBanco, "
                "CuentaBancoDiferido) VALUES ('   7', 'A', 2001, 2500, '1110070000001', '1120070000001')");
        Ejecuta("INSERT INTO V_TA_CTRL_CHEQUERAS (IdBanco, Serie, Numero_Desde, Numero_Hasta, CuentaBanco, "
                "CuentaBancoDiferido) VALUES ('   7', 'B', 1, 50, '1110070000001', '1120070000001')");
    }
};

TEST_P(BancosTest, NumeroEnLasChequeras)
{
    struct Caso {
        const char* serie;
        double numero;
        bool muestra;
        bool valido;
        const char* mensaje;   // part of the message shown, "" none
    };
    // Both ends of a range are valid. In the gap, 1501 gives a message only if muestra is set. A
    // series the bank does not have lists its chequebooks even when muestra is false.
    const Caso casos[] = {
        {"A", 1500, true, true, ""},
        {"A", 1001, true, true, ""},
        {"A", 2250, false, true, ""},
        {"A", 1501, true, false, "Serie: A Desde: 2001 Hasta: 2500"},
        {"A", 1501, false, false, ""},
        {"Z", 10, false, false, "Serie: B Desde: 1 Hasta: 50\r\nSerie: A Desde: 2001"},
        {"Z' OR '1'='1", 10, false, false, "Chequeras Habilitadas:"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.serie) + " " + std::to_string(c.numero));
        // The answer is queued only when a message is expected; the later check on Pendientes
        // proves that it was really shown.
        if (*c.mensaje)
            op.Responde(platform::ui::vbOK, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(ast::Bancos().ValidaNumeroChequera("7", c.serie, c.numero, c.muestra), c.valido);
        EXPECT_EQ(op.Pendientes(), 0);
    }
    op.Responde(platform::ui::vbOK, QStringLiteral("No hay Chequeras Habilitadas "));
    EXPECT_FALSE(ast::Bancos().ValidaNumeroChequera("9", "A", 1, false));
}

TEST_P(BancosTest, CuentaYCodigoDelBanco)
{
    ast::Bancos b;
    // The bank code leads to the account in its chequebook, and the second argument chooses the
    // deferred one.
    EXPECT_EQ(b.ObtieneCuentaBanco("7", false, false).toStdString(), "1110070000001");
    EXPECT_EQ(b.ObtieneCuentaBanco("7", true, false).toStdString(), "1120070000001");
    EXPECT_EQ(b.ObtieneCuentaBanco("5", false, false).toStdString(), "111005");   // title + the padded code
    EXPECT_EQ(b.ObtieneCuentaBanco("A", false, false).toStdString(), "11100A");
    // A full chequebook account is returned as it is, even a deferred one when the deferred
    // account was not asked for.
    EXPECT_EQ(b.ObtieneCuentaBanco("1120070000001", false, false).toStdString(), "1120070000001");
    EXPECT_EQ(b.ObtieneCuentaBanco("11100", false, false).toStdString(), "");      // an account no chequebook has
    EXPECT_EQ(b.ObtieneCuentaBanco("x' OR '1'='1", false, true).toStdString(), "");

    // The way back works only for accounts that a chequebook holds: 111005, built above from the
    // title, has no code. A value that is already a code returns unpadded.
    EXPECT_EQ(b.ObtieneIdBanco("1110070000001").toStdString(), "   7");
    EXPECT_EQ(b.ObtieneIdBanco("111005").toStdString(), "");
    EXPECT_EQ(b.ObtieneIdBanco("7").toStdString(), "7");

    // A title whose length ends no level: the operator is told and the bank
    // part is empty.
    PoneCfg("TituloBancos", "111");
    op.Responde(platform::ui::vbOK, QStringLiteral("Incoherencia en la configuracion"));
    // Three digits fall between the level ends 2 and 4, so no width can be found for the bank and
    // only the title remains.
    EXPECT_EQ(b.ObtieneCuentaBanco("5", false, false).toStdString(), "111");
    EXPECT_EQ(op.Pendientes(), 0);
}

TEST_P(BancosTest, ChequesEnCarteraYFirmados)
{
    auto linea = [&](const char* cuenta, const char* nro, const char* dh, int importe, int propio) {
        Ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, CUENTA, IDBANCO, NROCOMPROBANTEBANCARIO, [DEBE-HABER], "
                               "IMPORTE, CHPROPIO) VALUES ('CB', '%1', '   7', '%2', '%3', %4, %5)")
                    .arg(cuenta, nro, dh)
                    .arg(importe)
                    .arg(propio));
    };
    // Cheque 555 is entered twice with different accounts and amounts, so that the amount has to
    // decide; 1234 is an own cheque on the credit side.
    linea("111030001", "555", "D", 100, 0);
    linea("111020001", "555", "D", 250, 0);
    linea("111030001", "777", "D", 90, 0);
    linea("111020001", "1234", "H", 300, 1);

    struct Caso { const char* numero; double importe; bool existe; const char* cuenta; };
    // The amount picks between the two rows of 555. It only orders the choice and does not
    // exclude: 777 is found with amount 0 although its row holds 90.
    const Caso casos[] = {
        {"555", 250, true, "111020001"},
        {"555", 100, true, "111030001"},
        {" 777 ", 0, true, "111030001"},
        {"888", 0, false, ""},
        {"555' OR '1'='1", 0, false, ""},
    };
    ast::Bancos b;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        adodb::Recordset rs;
        // The recordset is handed back positioned on the chosen row, from which the account is
        // then read.
        EXPECT_EQ(b.ExisteChequeEnCartera("7", QString::fromUtf8(c.numero), rs, Importe::DeDouble(c.importe)), c.existe);
        if (c.existe) {
            EXPECT_EQ(rs.Text("Cuenta").trimmed().toStdString(), c.cuenta);
        }
    }
    // An amount that no row has leaves the first row.
    adodb::Recordset rs;
    ASSERT_TRUE(b.ExisteChequeEnCartera("7", QStringLiteral("555"), rs, Importe(300)));
    EXPECT_EQ(rs.AbsolutePosition(), 1);

    // Account and number must both match. The account may carry a leading blank, and the number
    // may be given as a number or as text.
    EXPECT_TRUE(b.ExisteChequeFirmado(" 111020001", 1234));
    EXPECT_FALSE(b.ExisteChequeFirmado("111030001", 1234));
    EXPECT_FALSE(b.ExisteChequeFirmado("111020001", QStringLiteral("1234' OR '1'='1")));
}

INSTANTIATE_TEST_SUITE_P(Motores, BancosTest, ::testing::ValuesIn(testsupport::Engines()), NombreMotor);

}  // namespace
