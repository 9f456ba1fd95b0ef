/*
 * Checks how vouchers are mailed, up to the point where the mail window would open. The fixture
 * seeds a receipt, two invoices and two mail templates, and puts a recorder in place of the
 * window. The tests then call VerificaeMail directly or print a voucher whose destination is the
 * mail, and examine the recorded fields and the attachment left on disk. Within a test the order
 * of the steps matters, because templates and configuration are changed between calls and the
 * recorded windows pile up in one list.
 */
#include "startup/startup_fixture.h"

#include "mail/enviomail.h"
#include "mail/verificaemail.h"

#include "platform/lib/importe.h"
#include "platform/report/dll_print.h"
#include "platform/report/exportacion.h"
#include "printing/imprimircomprobante.h"
#include "printing/instalaimpresion.h"
#include "startup/modglobal.h"
#include "support/libroleido.h"
#include "support/textopdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

using platform::lib::Regional;

// What the e-mail window was shown with.
struct Mostrado {
    // Copied out of the EnvioMail while the window callback runs, so the tests can examine the
    // values after the mailing call has returned.
    QString De, Para, Asunto, Comentario, Mensaje, Adjunto, TC, Id, Cuenta;
    bool MostrarAntes = false;
};

// The demo hotel with the report forms, a receipt of customer 112010002, a
// pro-forma invoice of the same customer (whose contact the demo has), and
// mail templates of their own.
class VerificaeMailTest : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        BaseConFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // here before the database is used.
        if (HasFatalFailure()) return;
        // Kept before the locale is replaced, so that TearDown can put it back for the tests that
        // follow in the same process.
        localePrevio = Regional::Locale();
        Regional::EstableceLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
        startup::ctx().gCantidadDecimales = "2";
        startup::ctx().gUsuarioLogeado = "operador";
        platform::report::ReiniciaMotorReportes();
        // The temporary folder acts as the program folder, and the report forms are copied into it
        // from the source tree.
        platform::lib::Estacion::EstableceCarpetaPrograma(programa.path());
        for (const QString& f : QDir(RECEPCION_FORMULARIOS).entryList({"*.rpt"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(QString(RECEPCION_FORMULARIOS) + '/' + f, programa.path() + '/' + f));
        printing::InstalaImpresion();
        mail::InstalaCorreo();
        // The recorder takes the place of the operator: it notes the fields and returns. It
        // captures this, so it must not outlive the fixture.
        mail::EstableceVentanaCorreo([this](mail::EnvioMail& e) {
            mostrados << Mostrado{e.De, e.Para, e.Asunto, e.Comentario, e.Mensaje, e.Adjunto, e.TC, e.IdComprobante, e.Cuenta,
                                  e.MostrarAntes};
        });
        Ejecuta("UPDATE TA_REPORTES SET ARCHIVO = NULL");
        // Each text holds the first six columns. The replace turns its closing parenthesis into
        // the remaining five values plus a new parenthesis, so none of the six values may contain
        // a ")" of its own.
        for (const char* v : {"('CB', '000100000042X', '0001', '00000042', 'X', 1000)", "('FC', '000100000010A', '0001', '00000010', 'A', 1000)",
                              "('FP', '000100000012X', '0001', '00000012', 'X', 2420)"})
            Ejecuta(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, IMPORTE, IDCOMPLEMENTO, CUENTA, "
                            "NOMBRE, FECHA, UNEGOCIO) VALUES %1")
                        .arg(QString(v).replace(")", ", 0, '112010002', 'Agencia de Viajes Horizonte', '2026-03-01 00:00:00', '   1')")));
        // Applies the receipt to invoice FC 0001-00000010-A for its full 1000; the PDF test looks
        // for that invoice in the printed detail.
        Ejecuta("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
                "LETRA_ORIGEN, IMPORTE) VALUES ('112010002', 'CB', '0001', '00000042', 'X', 'FC', '0001', '00000010', 'A', 1000)");
        // The debit line of the receipt. Its account, 111010001, is the one whose description,
        // "Caja en pesos", the tests look for in the attachment.
        Ejecuta("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE) VALUES "
                "('CB', '0001', '00000042', 'X', '111010001', 'D', 1000, 'Pago de la estadia')");
        // Templates are matched by substring, so one left over from the demo could be picked
        // instead of the two inserted here.
        Ejecuta("DELETE FROM V_MA_EMAIL");
        // SINCONFIRMACION is NULL in the first template and 0 in the second. Both values lead to
        // the window, as the first test shows by using each template in turn.
        Ejecuta("INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, DE, PARA, ASUNTO, MENSAJE) VALUES "
                "('CB;FP', 0, NULL, 'caja@hotel.test', 'plantilla@hotel.test', 'Comprobante', 'Gracias por elegirnos'), "
                "('CBCT', 0, 0, 'cbct@hotel.test', 'x@hotel.test', 'Cobranza', 'No')");
    }
    void TearDown() override
    {
        // Removes the callback that holds a pointer to this fixture before the fixture is
        // destroyed.
        mail::EstableceVentanaCorreo({});
        platform::report::EstableceEnvioCorreo({});
        platform::lib::Estacion::EstableceCarpetaPrograma(QString());
        Regional::EstableceLocale(localePrevio);
        BaseConFixture::TearDown();
    }
    QTemporaryDir programa;
    QLocale localePrevio;
    QList<Mostrado> mostrados;
};

TEST_P(VerificaeMailTest, ElReciboViajaConSuDetalleEnPdf)
{
    // The arguments are variables because VerificaeMail writes back to the account: the blank one
    // returns holding the voucher id, 000100000042X.
    QString cuenta = "  ", tc = "CB", id = "000100000042X";
    bool pantalla = false, forzar = false;
    mail::VerificaeMail(cuenta, tc, id, pantalla, forzar);
    EXPECT_EQ(cuenta, id);
    ASSERT_EQ(mostrados.size(), 1);
    // A copy, not a reference: later calls append to the list, which may move its elements while m
    // is still being compared.
    const Mostrado m = mostrados.first();
    EXPECT_TRUE(m.MostrarAntes);
    EXPECT_EQ(m.De, "caja@hotel.test");
    EXPECT_EQ(m.Para, "plantilla@hotel.test");  // the voucher id names no account with contacts
    // The subject is the template's text followed by the type and the voucher id in parentheses.
    EXPECT_EQ(m.Asunto, "Comprobante(CB 000100000042X)");
    EXPECT_EQ(m.Comentario, "Gracias por elegirnos");
    // The name is built from the account, a 1 and the extension. Here the account has become the
    // voucher id, hence 000100000042X + 1 + .PDF.
    EXPECT_EQ(QFileInfo(m.Adjunto).fileName(), "000100000042X1.PDF");
    EXPECT_TRUE(m.Adjunto.startsWith(temporal.path() + "/E-MAILS/ENVIOS/"));
    // The folder that holds the attachment must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(QFileInfo(m.Adjunto).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    const QString texto = testsupport::TextoPdf(m.Adjunto);
    // The text of the PDF must show the account of the entry, the invoice the receipt was applied
    // to and the amount 1000 in words.
    EXPECT_TRUE(texto.contains("Caja en pesos")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("FC -000100000010A")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Mil Pesos")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Sin detalle"));

    // Mailed again in the same second: a folder of its own.
    cuenta = "112010002";
    mail::VerificaeMail(cuenta, tc, id, pantalla, forzar);
    ASSERT_EQ(mostrados.size(), 2);
    // With a real account, its contact takes precedence over the template's own recipient.
    EXPECT_EQ(mostrados[1].Para, "reservas@horizonte.invalid");
    EXPECT_NE(QFileInfo(mostrados[1].Adjunto).path(), QFileInfo(m.Adjunto).path());
    EXPECT_TRUE(QFileInfo(m.Adjunto).isFile());

    // A type that no template holds is not mailed.
    tc = "CBF";
    // CBF is contained neither in "CB;FP", where a semicolon separates the codes, nor in "CBCT".
    mail::VerificaeMail(cuenta, tc, id, pantalla, forzar);
    EXPECT_EQ(mostrados.size(), 2);

    // The codes match as a substring: the template of CBCT also serves CB.
    Ejecuta("UPDATE V_MA_EMAIL SET BAJA = 1 WHERE CODIGOACTIVADOR = 'CB;FP'");
    tc = "CB";
    mail::VerificaeMail(cuenta, tc, id, pantalla, forzar);
    ASSERT_EQ(mostrados.size(), 3);
    EXPECT_EQ(mostrados[2].De, "cbct@hotel.test");
    EXPECT_EQ(mostrados[2].Asunto, "Cobranza(CB 000100000042X)");
}

// The attachment goes in the configured format, its extension as
// configured: a web page in UTF-8, a PDF exported from the engine's stored
// document (which stays beside it), an RTF document, a spreadsheet, the
// stored document itself; any other text is written as the engine's file
// type stands (a PDF), named as configured.
TEST_P(VerificaeMailTest, ElAdjuntoVaEnElFormatoConfigurado)
{
    Ejecuta("UPDATE MA_CUENTAS SET DESCRIPCION = 'Caja en pesos <ñ>' WHERE CODIGO = '111010001'");
    QString cuenta = "112010002", tc = "CB", id = "000100000042X";
    bool pantalla = false, forzar = false;
    ModGlobal::GrabaCfg("eMail_formatoadjunto", "html");
    mail::VerificaeMail(cuenta, tc, id, pantalla, forzar);
    ASSERT_EQ(mostrados.size(), 1);
    EXPECT_EQ(QFileInfo(mostrados[0].Adjunto).fileName(), "1120100021.html");
    QFile pagina(mostrados[0].Adjunto);
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(pagina.readAll());
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">")) << html.toStdString();
    EXPECT_TRUE(html.contains("Caja en pesos &lt;ñ&gt;")) << html.toStdString();

    ModGlobal::GrabaCfg("eMail_formatoadjunto", "pdf");
    mail::VerificaeMail(cuenta, tc, id, pantalla, forzar);
    ASSERT_EQ(mostrados.size(), 2);
    EXPECT_EQ(QFileInfo(mostrados[1].Adjunto).fileName(), "1120100021.pdf");
    EXPECT_TRUE(testsupport::TextoPdf(mostrados[1].Adjunto).contains("Caja en pesos"));
    const QString guardado = QFileInfo(mostrados[1].Adjunto).path() + "/1120100021.RPT";
    EXPECT_TRUE(platform::report::EsDocumentoGuardado(guardado));

    const struct {
        const char* formato;
        const char* comienzo;  // how the file begins
        const char* contiene;  // a text of the voucher in the file's own markup
    } casos[] = {
        {"RTF", "{\\rtf1", "Caja en pesos <\\u241?>"},
        {"xls", "PK", ""},
        {"RPT", "#RECEPCION-DOCUMENTO 1", "Caja en pesos &lt;ñ&gt;"},
        {"DOC", "%PDF", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formato);
        ModGlobal::GrabaCfg("eMail_formatoadjunto", c.formato);
        const qsizetype antes = mostrados.size();
        mail::VerificaeMail(cuenta, tc, id, pantalla, forzar);
        ASSERT_EQ(mostrados.size(), antes + 1);
        EXPECT_EQ(QFileInfo(mostrados.last().Adjunto).fileName(), "1120100021." + QString(c.formato));
        QFile f(mostrados.last().Adjunto);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Binary files lose bytes in this decoding, but their ASCII beginnings come through
        // intact, which is enough for the comparison.
        const QString texto = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.comienzo))) << texto.left(60).toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.contiene))) << texto.toStdString();
        // These formats leave a single file in the folder, unlike the lower-case pdf above, which
        // keeps the stored document beside it.
        EXPECT_EQ(QDir(QFileInfo(mostrados.last().Adjunto).path()).entryList(QDir::Files).size(), 1);
        if (QString(c.formato) == "xls") {
            // A workbook: the voucher's texts are its cells.
            bool esta = false;
            for (const QStringList& fila : testsupport::FilasDelLibro(mostrados.last().Adjunto))
                esta = esta || fila.contains(QString::fromUtf8("Caja en pesos <ñ>"));
            EXPECT_TRUE(esta) << texto.toStdString();
        }
    }
    // Relies on DOC being the last row of the table: the file is read as a PDF in spite of its
    // extension.
    EXPECT_TRUE(testsupport::TextoPdf(mostrados.last().Adjunto).contains("Caja en pesos"));
}

// Here the mailing starts from printing. Only type and id are given, so the account 112010002 and
// its contact have to come from the voucher.
TEST_P(VerificaeMailTest, UnComprobanteImpresoAlCorreoAbreLaVentanaConSuPdf)
{
    Ejecuta("UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'E-M@ail' WHERE TC = 'FP'");
    printing::ImprimirComprobante("FP", "000100000012X");
    ASSERT_EQ(mostrados.size(), 1);
    const Mostrado m = mostrados.first();
    EXPECT_EQ(m.TC, "FP");
    EXPECT_EQ(m.Id, "000100000012X");
    EXPECT_EQ(m.Cuenta, "112010002");
    EXPECT_EQ(m.Para, "reservas@horizonte.invalid");
    EXPECT_EQ(QFileInfo(m.Adjunto).fileName(), "1120100021.PDF");
    EXPECT_TRUE(testsupport::TextoPdf(m.Adjunto).contains("000100000012X") || testsupport::TextoPdf(m.Adjunto).contains("00000012"))
        << testsupport::TextoPdf(m.Adjunto).toStdString();

    // Without a template the operator completes the mail.
    Ejecuta("UPDATE V_MA_EMAIL SET BAJA = 1");
    // With the templates withdrawn the window still opens, with the contact filled in and no
    // subject. A direct VerificaeMail call for a type without a template, as in the first test,
    // opens nothing.
    printing::ImprimirComprobante("FP", "000100000012X");
    ASSERT_EQ(mostrados.size(), 2);
    EXPECT_EQ(mostrados[1].Asunto, "");
    EXPECT_EQ(mostrados[1].Para, "reservas@horizonte.invalid");
}

// SINCONFIRMACION = 1 skips the window and goes straight to sending. The empty server makes that
// fail, the operator is told, and the attempt must still leave a row in V_MA_EMAILMOV with a
// status other than OK.
TEST_P(VerificaeMailTest, SinConfirmacionYSinServidorQuedaRegistradoElFallo)
{
    Ejecuta("UPDATE V_MA_EMAIL SET SINCONFIRMACION = 1");
    ModGlobal::GrabaCfg("email_server", "");
    QString cuenta = "112010002", tc = "FP", id = "000100000012X";
    bool pantalla = false, forzar = false;
    // The answer must be queued before the call, as the message appears while VerificaeMail runs.
    op.Responde(platform::ui::vbOK, "Faltan Datos");
    mail::VerificaeMail(cuenta, tc, id, pantalla, forzar);
    EXPECT_TRUE(mostrados.isEmpty());
    adodb::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT STATUS, PARA, TC FROM V_MA_EMAILMOV", &gDB().gCnn).ok());
    ASSERT_FALSE(rs.EOF());
    EXPECT_NE(rs.Text("STATUS"), "OK");
    EXPECT_EQ(rs.Text("PARA"), "reservas@horizonte.invalid");
    EXPECT_EQ(rs.Text("TC").trimmed(), "FP");
}

INSTANTIATE_TEST_SUITE_P(Motores, VerificaeMailTest, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
