/*
 * Checks how mail addresses are gathered for an account and voucher type, and what the HTML page
 * footer holds on disk. Each test writes its own rows into the demo database, calls the printing
 * function and compares the full result, so order, separators and line ends count too.
 */
#include "startup/startup_fixture.h"

#include "printing/correocomprobante.h"

#include <QFile>

namespace {

class CorreoComprobante : public startuptest::BaseConFixture {
protected:
    // The demo data is needed because the footer test updates a NOMBRE row and does not insert
    // one.
    bool ConDemo() const override { return true; }
};

TEST_P(CorreoComprobante, DestinatariosPorTipo)
{
    // MAILPGCB is required for each type tried here: sinmarca has MAILOT and MAILOC set but never
    // appears. OT and OC then also ask for their own flag, which leaves b and a respectively. The
    // contact with an empty address is skipped although its flags are all set.
    Ejecuta("INSERT INTO MA_CONTACTOS (CUENTAREL, EMAIL, MAILPGCB, MAILOT, MAILOC) VALUES "
            "('C1', 'a@hotel.test', 1, 0, 1), ('C1', 'b@hotel.test', 1, 1, 0), ('C1', 'sinmarca@hotel.test', 0, 1, 1), "
            "('C1', '', 1, 1, 1), ('C2', 'c@hotel.test', 1, 0, 0)");
    Ejecuta("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('C2', 'adic@hotel.test;'), ('C3', 'tres@hotel.test')");
    const struct {
        const char* tc;
        const char* cuenta;
        const char* mails;
    } casos[] = {
        {"CB", "C1", "a@hotel.test;b@hotel.test"},
        {"pg", "C1", "a@hotel.test;b@hotel.test"},
        {"OT", "C1", "b@hotel.test"},
        {"OC", "C1", "a@hotel.test"},
        {"FC", "C1", "a@hotel.test;b@hotel.test"},
        {"OT", "C2", "adic@hotel.test"},   // no contact for it: the account's mail, without the last ";"
        {"FC", "C3", "tres@hotel.test"},
        {"FC", "C4", ""},
        {"FC", "C1' OR '1'='1", ""},
    };
    // The account with apostrophes must give no address; if its text became part of the condition,
    // the mails of C1 would come back.
    for (const auto& c : casos)
        EXPECT_EQ(printing::ObtieneMailsCuenta(c.tc, c.cuenta).toStdString(), c.mails) << c.tc << " " << c.cuenta;
}

TEST_P(CorreoComprobante, PieDePagina)
{
    // An accented name is written in the encoding the page declares.
    Ejecuta("UPDATE TA_CONFIGURACION SET VALOR = 'Hotel <Lago> & Spa Ñandú' WHERE CLAVE = 'NOMBRE'");
    QString ruta;
    // Written twice on purpose: the second call must replace the file, since appending would break
    // the exact comparison below.
    printing::GeneraPiePaginaHTML(ruta);
    printing::GeneraPiePaginaHTML(ruta);
    EXPECT_EQ(ruta, temporal.path() + "/PiePag.htm");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QString("<HTML>\r\n<HEAD>\r\n<META charset=\"utf-8\">\r\n</HEAD>\r\n<BODY>\r\n<BR>\r\n"
                                   "<B>Hotel &lt;Lago&gt; &amp; Spa Ñandú</B><BR>\r\n<BR>\r\n<BR>\r\n</BODY>\r\n</HTML>\r\n")
                               .toUtf8());
    // The same QFile is opened again after the next write, which fails while it is still open.
    f.close();

    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE'");
    printing::GeneraPiePaginaHTML(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("\r\n<B> </B><BR>\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Motores, CorreoComprobante, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
