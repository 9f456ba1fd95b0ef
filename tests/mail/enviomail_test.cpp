/*
 * Sends mail over SMTP to a test server on loopback and checks what the server received, what the
 * mail object holds afterwards and what was logged in the database. Account and server settings
 * come from the user's row and the configuration. The mail object takes them in Carga, so a
 * changed setting has no effect on it until Carga runs again. Dialogs are answered through `op`,
 * in the order in which they are queued.
 */
#include "startup/startup_fixture.h"

#include "mail/enviomail.h"

#include "platform/lib/funcionesgenerales.h"
#include "startup/modglobal.h"
#include "support/servidorsmtp.h"

#include <QFile>
#include <QUrl>

namespace {

using platform::lib::FuncionesGenerales;
using testsupport::ServidorSmtpPrueba;

// The demo's user "operador" with a mail account; the other provider on
// loopback, from the configuration.
class EnvioMailTest : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        BaseConFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone; without this
        // check the statements below would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        startup::ctx().gUsuarioLogeado = "operador";
        // The password has to be stored encrypted, because one in the clear is read back as empty
        // and the login would fail.
        Ejecuta("UPDATE TA_USUARIOS SET EMAIL_USUARIO = 'caja@hotel.test', EMAIL_NOMBRE = 'Hotel Lago', EMAIL_PASSWORD = '"
                + FuncionesGenerales::Encripta("s3creta") + "' WHERE NOMBRE = 'operador'");
        ModGlobal::GrabaCfg("email_server", "OTRO");
        ModGlobal::GrabaCfg("eMail_OtroServer", "127.0.0.1");
    }
    void Apunta(const ServidorSmtpPrueba& srv, mail::EnvioMail& e)
    {
        // The port belongs to the running server, so it is written to the configuration first and
        // Carga comes last to pick it up. Start the server before calling this.
        ModGlobal::GrabaCfg("email_puerto", QString::number(srv.Puerto()));
        e.ArchivoCA = srv.ArchivoCA();
        e.TiempoMaximoMs = 10000;
        e.Carga();
    }
    // Turns each log row into one text of eleven fields joined by '|', in ID order. STATUS is
    // field 7 counting from 0, which is what the section(7, 7) calls below take out. Reading the
    // log also checks that no stored message shows the password and that the first column is
    // filled.
    QStringList Registro()
    {
        adodb::Recordset rs;
        EXPECT_TRUE(rs.Open("SELECT * FROM V_MA_EMAILMOV ORDER BY ID", &gDB().gCnn).ok());
        QStringList r;
        for (; !rs.EOF(); rs.MoveNext()) {
            QStringList f;
            for (const char* c : {"DE", "PARA", "ASUNTO", "ADJUNTO", "USUARIO", "TC", "IDCOMPROBANTE", "STATUS", "CUENTA",
                                  "CUENTAEMAIL", "TIPO"})
                f << rs.Text(c).trimmed();
            r << f.join('|');
            EXPECT_FALSE(rs.Text("MENSAJE").contains("s3creta"));
            EXPECT_FALSE(rs.FieldAt(0).Value.isNull());
        }
        return r;
    }
};

TEST_P(EnvioMailTest, AjustesDelUsuarioYDeLaConfiguracion)
{
    // The port here comes from the configuration; the loop below shows that it no longer counts
    // once the user's row names a provider.
    ModGlobal::GrabaCfg("email_puerto", "2525");
    mail::ConfiguracionMail c = mail::CargaConfiguracionMail("operador");
    EXPECT_EQ(c.ServidorMail, "OTRO");
    EXPECT_EQ(c.CuentaRemitente, "caja@hotel.test");
    EXPECT_EQ(c.ClaveRemitente, "s3creta");
    EXPECT_EQ(c.PuertoMail, "2525");
    auto s = mail::ServidorDe(c);
    EXPECT_EQ(s.Host, "127.0.0.1");
    EXPECT_EQ(s.Puerto, 2525);

    // A provider named in the user's row sets its own port and TLS.
    struct Caso {
        const char* proveedor;
        int puerto;
        platform::smtp::Cifrado cifrado;
        const char* host;
    };
    // Even "OTRO" gives port 25 when it comes from the user's row, not the 2525 configured above,
    // though its host is still the configured one.
    for (const Caso& k : {Caso{"Gmail", 465, platform::smtp::Cifrado::Implicito, "smtp.gmail.com"},
                          Caso{"hotmail", 25, platform::smtp::Cifrado::StartTls, "smtp-mail.outlook.com"},
                          Caso{"OTRO", 25, platform::smtp::Cifrado::Ninguno, "127.0.0.1"}}) {
        Ejecuta(QString("UPDATE TA_USUARIOS SET EMAIL_SERVER = '%1' WHERE NOMBRE = 'operador'").arg(k.proveedor));
        s = mail::ServidorDe(mail::CargaConfiguracionMail("operador"));
        EXPECT_EQ(s.Puerto, k.puerto) << k.proveedor;
        EXPECT_EQ(s.Seguridad, k.cifrado) << k.proveedor;
        EXPECT_EQ(s.Host.toStdString(), k.host);
    }
    // A password stored in the clear is not used.
    Ejecuta("UPDATE TA_USUARIOS SET EMAIL_PASSWORD = 'enclaro' WHERE NOMBRE = 'operador'");
    EXPECT_EQ(mail::CargaConfiguracionMail("operador").ClaveRemitente, "");
    // Nobody's row: the configuration alone.
    EXPECT_EQ(mail::CargaConfiguracionMail("nadie").CuentaRemitente.trimmed(), "");
}

TEST_P(EnvioMailTest, EnviaConComentarioImagenAdjuntoYLoRegistra)
{
    ServidorSmtpPrueba srv({.StartTls = true, .Usuario = "caja@hotel.test", .Clave = "s3creta"});
    QFile logo(temporal.path() + "/logo.gif"), pagina(temporal.path() + "/pie.htm"), pdf(temporal.path() + "/112010021.PDF");
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly) && pagina.open(QIODevice::WriteOnly) && pdf.open(QIODevice::WriteOnly));
    logo.write("GIF89a");
    // The footer page and the message both point to this file by the same URL.
    const QString fuente = QUrl::fromLocalFile(logo.fileName()).toString();
    pagina.write(("<p>Hotel</p><img src=\"" + fuente + "\">").toUtf8());
    pdf.write("%PDF-1.4\n");
    // Closing writes out what QFile still holds in its buffer; the mail code opens these files by
    // name and could otherwise find them empty.
    logo.close();
    pagina.close();
    pdf.close();

    mail::EnvioMail e;
    e.MostrarAntes = true;
    e.ArchivoWeb = pagina.fileName();
    e.TC = "FP";
    e.IdComprobante = "000100000012X";
    e.Cuenta = "112010002";
    Apunta(srv, e);
    bool cerrada = false;
    // Stands for the window's closing: it must be called after a successful send and not after a
    // failed one.
    e.Cerrar = [&] { cerrada = true; };
    e.Para = "ana@correo.test;";
    e.Asunto = "Factura(FP 000100000012X)";
    e.Mensaje = "<p>Adjuntamos</p><img src=\"" + fuente + "\">";
    e.Comentario = "Gracias <por> venir\r\nSaludos";
    e.Adjunto = pdf.fileName() + ";";
    // The comment is text of the page: escaped, above the message.
    const QString cuerpo = e.Cuerpo();
    // Spaces become &nbsp;, line ends become <br />, and two more breaks part the comment from the
    // message. The image's file URL is replaced by a cid: name, the file name followed by a
    // number.
    EXPECT_TRUE(cuerpo.startsWith("Gracias&nbsp;&lt;por&gt;&nbsp;venir<br />Saludos<br /><br /><p>Adjuntamos</p><img src=\"cid:logo.gif0\">"))
        << cuerpo.toStdString();
    op.Responde(platform::ui::vbOK, "Mensaje enviado correctamente");
    e.cmdSend_Click();
    EXPECT_TRUE(cerrada);
    // The closing ';' is taken off the recipient, while the attachment list goes to the log with
    // its own.
    EXPECT_EQ(e.Para, "ana@correo.test");
    ASSERT_EQ(srv.Mensajes().size(), 1);
    const QByteArray m = srv.Mensajes().first();
    // This has to equal the cid: name in the body, or the mail reader cannot find the picture.
    EXPECT_TRUE(m.contains("Content-ID: <logo.gif0>")) << m.toStdString();
    EXPECT_TRUE(m.contains("filename=\"112010021.PDF\""));
    // The PDF is the one attachment; the logo travels as an inline part.
    EXPECT_EQ(m.count("Content-Disposition: attachment"), 1);
    EXPECT_EQ(Registro(), QStringList{"|ana@correo.test|Factura(FP 000100000012X)|" + pdf.fileName()
                                      + ";|operador|FP|000100000012X|OK|112010002|caja@hotel.test|E"});

    // Two chosen recipients: a mail each, the comment once in the log.
    e.EligeDestinatarios({"a@correo.test", "b@correo.test"});
    // A placeholder fills the box while several recipients are chosen. Sending puts each address
    // in its place, so the last one remains.
    EXPECT_EQ(e.Para, "Seleccion Multiple");
    e.Mensaje = "<p>Otra</p>";
    e.Comentario = "Nota";
    e.cmdSend_Click();
    // The server's list goes on growing: one message from before plus one for each of the two
    // recipients.
    EXPECT_EQ(srv.Mensajes().size(), 3);
    EXPECT_EQ(e.Para, "b@correo.test");
    // The comment is put before the message once, even though two mails went out; adding it per
    // mail would show "Nota" twice.
    EXPECT_EQ(e.Mensaje, "Nota\r\n\r\n\r\n<p>Otra</p>");
    EXPECT_EQ(Registro().size(), 3);
}

TEST_P(EnvioMailTest, FallasAvisadasYRegistradas)
{
    mail::EnvioMail e;
    e.Carga();
    op.Responde(platform::ui::vbOK, "Debe informar la cuenta del destinatario");
    // Blanks count as no recipient. The send stops there, with no server running and no row
    // logged.
    e.Para = "   ";
    e.cmdSend_Click();
    EXPECT_TRUE(Registro().isEmpty());

    // A refused password: the operator is told, the row says why.
    ServidorSmtpPrueba srv({.StartTls = true, .Usuario = "caja@hotel.test", .Clave = "otra"});
    e.MostrarAntes = true;
    // This server expects another password than the one in the user's row, so the login is
    // refused.
    Apunta(srv, e);
    bool cerrada = false;
    e.Cerrar = [&] { cerrada = true; };
    e.Para = "ana@correo.test";
    // Two dialogs follow one failure: first the cause, then the general notice.
    op.Responde(platform::ui::vbOK, "no son correctas").Responde(platform::ui::vbOK, "El envío del Email falló");
    e.cmdSend_Click();
    // The window stays open with its send button enabled, so the operator can correct the data and
    // try again.
    EXPECT_FALSE(cerrada);
    EXPECT_TRUE(e.EnviarHabilitado);
    ASSERT_EQ(Registro().size(), 1);
    EXPECT_NE(Registro().first().section('|', 7, 7), "OK");
    EXPECT_FALSE(Registro().first().section('|', 7, 7).isEmpty());
    EXPECT_TRUE(srv.Mensajes().isEmpty());

    // Account data the client cannot take: a port that is no port number.
    ModGlobal::GrabaCfg("email_puerto", "25x");
    e.Carga();
    op.Responde(platform::ui::vbOK, "Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta")
        .Responde(platform::ui::vbOK, "El envío del Email falló");
    e.cmdSend_Click();
    ASSERT_EQ(Registro().size(), 2);
    // The log keeps the same reason the operator was told.
    EXPECT_TRUE(Registro().last().section('|', 7, 7).startsWith("Los datos de cuenta no son correctos"));
    // A good port is put back so that the next failure can come from the missing server alone.
    ModGlobal::GrabaCfg("email_puerto", QString::number(srv.Puerto()));

    // No server configured.
    ModGlobal::GrabaCfg("email_server", "");
    e.Carga();
    op.Responde(platform::ui::vbOK, "Faltan Datos").Responde(platform::ui::vbOK, "El envío del Email falló");
    e.cmdSend_Click();
    // Refused password, bad port and no server; the blank recipient left no row.
    EXPECT_EQ(Registro().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Motores, EnvioMailTest, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
