// Required cash settings, their defaults and the default denominations.
#include "apertura_fixture.h"

using cash::AperturaCaja;
using cashtest::AperturaFixture;
using namespace platform::ui;

class DatosObligatorios : public AperturaFixture {
protected:
    QString Clave(const QString& clave) { return Valor("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = '" + clave + "'"); }
};

TEST_P(DatosObligatorios, ConfiguracionCompletaEscribeLasOnceDenominaciones)
{
    AperturaCaja apertura;
    EXPECT_TRUE(apertura.DatosObligatorios());
    EXPECT_TRUE(op.Preguntas().isEmpty()) << Mensajes().toStdString();
    EXPECT_EQ(Cuenta("TA_MONEDAS_BILLETE", "CUENTA = '111010001'"), 11);
    EXPECT_EQ(Cuenta("TA_MONEDAS_BILLETE", "CUENTA = '111010001' AND DENOMINACION = 0.05"), 1);
    EXPECT_EQ(Cuenta("TA_MONEDAS_BILLETE", "RECARGO IS NULL"), 11);
    // A second start writes nothing more.
    EXPECT_TRUE(AperturaCaja().DatosObligatorios());
    EXPECT_EQ(Cuenta("TA_MONEDAS_BILLETE"), 11);
}

// A write on a closed connection runs nothing: it is a failure, told to the
// operator, never taken as written.
TEST_P(DatosObligatorios, ConexionCerradaNoEscribeNiLoDaPorHecho)
{
    AperturaCaja apertura;
    ASSERT_TRUE(gDB().gCnn.Close().ok());
    op.Responde(vbOK, "closed");
    EXPECT_FALSE(apertura.GrabaDenominacionesPorDefecto("111010001"));
    EXPECT_EQ(op.Preguntas().size(), 1);
    ASSERT_TRUE(gDB().gCnn.Open().ok());
    EXPECT_EQ(Cuenta("TA_MONEDAS_BILLETE"), 0);
}

TEST_P(DatosObligatorios, UnaDenominacionExistenteBasta)
{
    Ejecuta("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION) VALUES ('111010001', 1000)");
    EXPECT_TRUE(AperturaCaja().DatosObligatorios());
    EXPECT_EQ(Cuenta("TA_MONEDAS_BILLETE"), 1);
}

TEST_P(DatosObligatorios, CajaDestinoIgualALaDeLaCorridaTerminaElPrograma)
{
    // Stored empty: the default "1" is written, and it is the register of the run.
    Cfg("TPV_CAJADESTINO", "");
    op.Responde(vbOK, "Debe configurar el codigo de caja Destino de las transferencias, esta debe ser distinta a la "
                      "caja actual (1)\nUn administrador la fija con recepcion-demo --configurar TPV_CAJADESTINO=... "
                      "(clave TPV_CAJADESTINO de TA_CONFIGURACION)\n-No podra "
                      "continuar hasta configurar la caja");
    EXPECT_FALSE(AperturaCaja().DatosObligatorios());
    EXPECT_EQ(op.Preguntas()[0].titulo, "Aviso al operador!");
    EXPECT_EQ(Clave("TPV_CAJADESTINO"), "1");
    EXPECT_EQ(Cuenta("TA_MONEDAS_BILLETE"), 0);

    // Missing (a new database): no default is written and the start goes on.
    SinCfg("TPV_CAJADESTINO");
    EXPECT_TRUE(AperturaCaja().DatosObligatorios()) << Mensajes().toStdString();
    EXPECT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(Clave("TPV_CAJADESTINO"), "<sin filas>");

    // "2" with register "2" ends; with register "3" the start goes on.
    Cfg("TPV_CAJADESTINO", "2");
    op.Responde(vbOK, "-No podra continuar hasta configurar la caja");
    EXPECT_FALSE(AperturaCaja(gDB(), {"2", "   1", "ANA"}).DatosObligatorios());
    EXPECT_TRUE(AperturaCaja(gDB(), {"3", "   1", "ANA"}).DatosObligatorios());
}

TEST_P(DatosObligatorios, CuentaDeDiferencias)
{
    const QString aviso = "Debe configurar una cuenta contable con el codigo para diferencias de Balanceo \nUn "
                          "administrador la fija con recepcion-demo --configurar TPV_CUENTADIF=... (clave "
                          "TPV_CUENTADIF de TA_CONFIGURACION)";
    // Empty, and nothing to take it from: the notice, then the end.
    Cfg("TPV_CUENTADIF", "");
    SinCfg("CompraCuentaRedondeo");
    op.Responde(vbOK, aviso).Responde(vbOK, aviso + "\n-No podra continuar hasta configurar la cuenta");
    EXPECT_FALSE(AperturaCaja().DatosObligatorios());
    ASSERT_EQ(op.Preguntas().size(), 2);
    EXPECT_FALSE(op.Preguntas()[0].texto.contains("-No podra"));

    // Missing, with the rounding account configured: the notice once and the account taken.
    SinCfg("TPV_CUENTADIF");
    Cfg("CompraCuentaRedondeo", "431010001");
    op.Responde(vbOK, aviso);
    EXPECT_TRUE(AperturaCaja().DatosObligatorios());
    EXPECT_EQ(op.Preguntas().size(), 3);
    EXPECT_EQ(Clave("TPV_CUENTADIF"), "431010001");
}

TEST_P(DatosObligatorios, CuentaDeEfectivo)
{
    // Stored empty: "EF" is written and its account found in the same start.
    Cfg("MedioDePagoContado", "");
    EXPECT_TRUE(AperturaCaja().DatosObligatorios());
    EXPECT_EQ(Clave("MedioDePagoContado"), "EF");

    // The optional code with blanks around is still found here.
    Ejecuta("UPDATE MA_CUENTAS SET CODIGOOPCIONAL = ' EF' WHERE CODIGO = '111010001'");
    EXPECT_TRUE(AperturaCaja().DatosObligatorios());

    // No account with that code: the message quotes it and the program ends.
    Ejecuta("DELETE FROM MA_CUENTAS");
    op.Responde(vbOK, "Debe configurar una cuenta contable con el codigo opcional EF\nNo podra continuar hasta "
                      "realizar esta configuracion");
    EXPECT_FALSE(AperturaCaja().DatosObligatorios());
}

TEST_P(DatosObligatorios, TipoDelCreditoDeCajaInexistenteSoloAvisa)
{
    Cfg("EQU_ZOZ_CreditoCaja", "ZZ");
    op.Responde(vbOK, "Error, Comprobante ZZ , no se ha encontrado el comprobante configurado");
    EXPECT_TRUE(AperturaCaja().DatosObligatorios());
    EXPECT_EQ(op.Preguntas()[0].titulo, "ATENCION");
    EXPECT_EQ(Cuenta("TA_MONEDAS_BILLETE"), 11);

    // Missing: "CC" is written, and the type exists.
    SinCfg("EQU_ZOZ_CreditoCaja");
    EXPECT_TRUE(AperturaCaja().DatosObligatorios());
    EXPECT_EQ(Clave("EQU_ZOZ_CreditoCaja"), "CC");
}

INSTANTIATE_TEST_SUITE_P(Motores, DatosObligatorios, ::testing::ValuesIn(testsupport::Engines()));
