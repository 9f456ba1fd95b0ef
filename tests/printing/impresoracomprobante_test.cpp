/*
 * Checks which row of TA_CONFIG_IMP_CPTE gives the printer, copies, lines and destination of a
 * voucher type and letter. A row may belong to one station or, with a NULL user, to all of them,
 * and the tests set both kinds against each other. The conversion of a typed copy count is tested
 * apart, without a database.
 */
#include "startup/startup_fixture.h"

#include "printing/impresoracomprobante.h"

namespace {

using printing::AjustesImpresion;

class ImpresoraComprobante : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    // Only tc and letra are quoted here. The other arguments go into the statement as they come,
    // so the caller passes NULL or a text with its own quotes.
    void Fila(const QString& tc, const QString& letra, const QString& usuario, const QString& impresora, const QString& copias,
              const QString& destino)
    {
        Ejecuta("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, IMPRESORA, CANTCOPIAS, CANTLINEAS, DESTINODEFAULT) VALUES ('"
                + tc + "', '" + letra + "', " + usuario + ", " + impresora + ", " + copias + ", 40, " + destino + ")");
    }
};

TEST_P(ImpresoraComprobante, FilaDeLaEstacionODeTodas)
{
    const QString estacion = platform::lib::Estacion::EquipoUsuario();
    Fila("ZZ", "B", "NULL", "'HP LaserJet | lp0 '", "2", "'Impresora'");
    Fila("ZZ", "B", "'" + estacion + "'", "NULL", "3", "NULL");   // the station's row, taken whole
    Fila("ZZ", "C", "NULL", "'Epson|usb'", "1", "'Pantalla'");
    Fila("ZZ", "C", "'OTRA|PC'", "'Otra'", "5", "'E-M@ail'");

    // This station's own row: its empty destination stands.
    AjustesImpresion a;
    // A value left from before, to show that the NULL destination of the station's row overwrites
    // it with an empty text.
    a.DestinoDefault = "previo";
    QString usuario;
    // The user goes in empty and comes back as this station's name; the later calls pass it on.
    printing::ObtieneImpresoraComprobante("ZZ", "B", a, usuario);
    EXPECT_EQ(usuario, estacion);
    EXPECT_EQ(a.Impresora, "");
    EXPECT_EQ(a.CantCopias, 3);
    EXPECT_EQ(a.CantLineas, 40);
    EXPECT_EQ(a.DestinoDefault, "");

    // The row for every station.
    a = AjustesImpresion{};
    printing::ObtieneImpresoraComprobante("ZZ", "C", a, usuario);
    EXPECT_EQ(a.Impresora, "Epson|usb");
    EXPECT_EQ(a.CantCopias, 1);
    EXPECT_EQ(a.DestinoDefault, "Pantalla");

    // Another station named by the caller.
    QString otra = "OTRA|PC";
    // A name that is already filled in is respected, so the row of that station wins over the
    // general one.
    printing::ObtieneImpresoraComprobante("ZZ", "C", a, otra);
    EXPECT_EQ(a.DestinoDefault, "E-M@ail");
    EXPECT_EQ(a.CantCopias, 5);

    // No row: printer empty and no copies; lines and destination kept.
    a = AjustesImpresion{"x", 9, 7, "Selectivo"};
    // The user is still this station, and letter E has no row of either kind.
    printing::ObtieneImpresoraComprobante("ZZ", "E", a, usuario);
    EXPECT_EQ(a.Impresora, "");
    EXPECT_EQ(a.CantCopias, 0);
    EXPECT_EQ(a.CantLineas, 7);
    EXPECT_EQ(a.DestinoDefault, "Selectivo");

    // A type text cannot leave its literal.
    a = AjustesImpresion{};
    printing::ObtieneImpresoraComprobante("ZZ' OR '1'='1", "B", a, usuario);
    EXPECT_EQ(a.CantCopias, 0);

    EXPECT_TRUE(printing::VerificaImpresoraCpte("FC", "A"));
}

TEST(CantidadAjuste, NumeroInicialRedondeadoAlPar)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text without a leading number
    // counts as 0, while 40000 gives no value at all, which callers must tell apart from 0.
    const struct {
        const char* texto;
        std::optional<int> cantidad;
    } casos[] = {{"2", 2}, {"2.5", 2}, {"3.5", 4}, {" 4 copias", 4}, {"copias", 0}, {"", 0}, {"40000", std::nullopt}};
    for (const auto& c : casos) EXPECT_EQ(printing::CantidadAjuste(c.texto), c.cantidad) << c.texto;
}

INSTANTIATE_TEST_SUITE_P(Motores, ImpresoraComprobante, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
