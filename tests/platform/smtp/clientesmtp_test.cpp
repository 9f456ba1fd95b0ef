/*
 * Sends mail with Envia to a local test server, then checks what the server received or which
 * Motivo a failed send gives. The fixture writes a small image and a PDF, and Correo builds a
 * fresh message around them with awkward values in several fields. Partes takes the received text
 * apart so that headers and decoded bodies can be compared with the originals. The tests cover
 * plain delivery, login over both kinds of encryption, and sends that must end without a delivered
 * message.
 */
#include "platform/smtp/clientesmtp.h"

#include "support/servidorsmtp.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace platform::smtp;
using testsupport::ServidorSmtpPrueba;

// The parts of a received MIME message: each part's headers and decoded body.
struct Parte {
    QByteArray Encabezados, Cuerpo;
};
// Cuts the message once per boundary, in the order the boundaries are declared, so an outer
// multipart is opened before one nested in it. The parts come back in message order.
QList<Parte> Partes(const QByteArray& mensaje)
{
    QList<Parte> r;
    static const QRegularExpression limite(QStringLiteral("boundary=\"([^\"]+)\""));
    auto it = limite.globalMatch(QString::fromLatin1(mensaje));
    QStringList limites;
    while (it.hasNext()) limites << it.next().captured(1);
    QList<QByteArray> trozos{mensaje};
    for (const QString& l : limites) {
        QList<QByteArray> nuevos;
        for (const QByteArray& t : trozos) {
            const QList<QByteArray> p = t.split('\n');
            QByteArray actual;
            bool dentro = false;
            for (const QByteArray& linea : p) {
                // The closing line, with "--" after the boundary too, also matches and stores the
                // last part. What follows it is collected but never stored, and text before the
                // first boundary line is dropped.
                if (linea.trimmed().startsWith("--" + l.toLatin1())) {
                    if (dentro) nuevos << actual;
                    actual.clear();
                    dentro = true;
                } else if (dentro) {
                    actual += linea + "\n";
                }
            }
            // A piece without this boundary passes on whole, such as an attachment beside a nested
            // multipart.
            if (!dentro) nuevos << t;
        }
        trozos = nuevos;
    }
    for (const QByteArray& t : trozos) {
        const qsizetype corte = t.indexOf("\r\n\r\n");
        if (corte < 0) continue;
        Parte p{t.left(corte), t.mid(corte + 4)};
        // By default fromBase64 skips characters outside its alphabet, so the line breaks of the
        // body need no removal.
        if (p.Encabezados.contains("base64")) p.Cuerpo = QByteArray::fromBase64(p.Cuerpo);
        if (!p.Encabezados.contains("multipart/")) r << p;
    }
    return r;
}

class ClienteSmtp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        logo = dir.filePath("logo.gif");
        pdf = dir.filePath("Factura 1.PDF");
        QFile a(logo), b(pdf);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
        // The length is explicit because the data holds zero bytes: 6 for "GIF89a" plus 4.
        a.write(QByteArray("GIF89a\x01\x00\x01\x00", 10));
        b.write("%PDF-1.4\n\xe2\x82\xac fin\n");
    }
    // Besides ordinary values it holds quotes inside the sender's name, a blank recipient, a line
    // break in the subject and an empty attachment path. The first test expects two recipients and
    // three parts, so the blank entries must vanish without failing the send.
    Mensaje Correo() const
    {
        Mensaje m;
        m.De = "Hotel \"Lago\" <caja@hotel.test>";
        m.Para = {"huesped@correo.test", "  ", "Ana <ana@correo.test>"};
        m.Asunto = "Factura Nº 12\r\nBcc: intruso@x.test";
        m.Html = "<p>Estimado huésped</p><img src=\"cid:logo.gif0\">";
        m.Incrustados = {{logo, "logo.gif0"}};
        m.Adjuntos = {pdf, ""};
        return m;
    }
    QTemporaryDir dir;
    QString logo, pdf;
};

TEST_F(ClienteSmtp, EnviaHtmlConImagenYAdjuntoSinLoginEnClaro)
{
    ServidorSmtpPrueba srv;
    const Resultado r = Envia({.Host = "127.0.0.1", .Puerto = srv.Puerto(), .TiempoMaximoMs = 10000}, Correo());
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    ASSERT_EQ(srv.Remitentes().size(), 1);
    EXPECT_TRUE(srv.Remitentes().first().startsWith("<caja@hotel.test>")) << srv.Remitentes().first().toStdString();
    EXPECT_EQ(srv.Destinatarios(), (QStringList{"<huesped@correo.test>", "<ana@correo.test>"}));
    ASSERT_EQ(srv.Mensajes().size(), 1);
    const QByteArray m = srv.Mensajes().first();
    const QByteArray cabecera = m.left(m.indexOf("\r\n\r\n"));
    // The subject's line break does not start a header of its own.
    EXPECT_FALSE(cabecera.contains("\r\nBcc:")) << cabecera.toStdString();
    // The inner quotes around Lago are gone; left as they were, they would end the quoted name
    // early.
    EXPECT_TRUE(cabecera.contains("From: \"Hotel Lago\" <caja@hotel.test>")) << cabecera.toStdString();
    EXPECT_TRUE(cabecera.contains("Subject: =?UTF-8?B?")) << cabecera.toStdString();

    const QList<Parte> partes = Partes(m);
    // The HTML, the inline image and the PDF, in that order; the empty attachment path adds no
    // part.
    ASSERT_EQ(partes.size(), 3);
    EXPECT_TRUE(partes[0].Encabezados.contains("text/html"));
    EXPECT_EQ(QString::fromUtf8(partes[0].Cuerpo), Correo().Html);
    EXPECT_TRUE(partes[1].Encabezados.contains("Content-ID: <logo.gif0>"));
    EXPECT_TRUE(partes[1].Encabezados.contains("image/gif"));
    EXPECT_EQ(partes[1].Cuerpo, QByteArray("GIF89a\x01\x00\x01\x00", 10));
    EXPECT_TRUE(partes[2].Encabezados.contains("attachment; filename=\"Factura 1.PDF\""));
    // The type must be found although the extension is in capitals.
    EXPECT_TRUE(partes[2].Encabezados.contains("application/pdf"));
    EXPECT_EQ(partes[2].Cuerpo, QByteArray("%PDF-1.4\n\xe2\x82\xac fin\n"));
}

TEST_F(ClienteSmtp, ElLoginViajaSoloCifradoYConElCertificadoVerificado)
{
    ServidorSmtpPrueba::Opciones o{.StartTls = true, .Usuario = "caja@hotel.test", .Clave = "s3creta"};
    ServidorSmtpPrueba srv(o);
    Servidor s{.Host = "127.0.0.1", .Puerto = srv.Puerto(), .Usuario = "caja@hotel.test", .Clave = "s3creta",
               .ArchivoCA = srv.ArchivoCA(), .TiempoMaximoMs = 10000};
    Resultado r = Envia(s, Correo());
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(srv.Mensajes().size(), 1);
    EXPECT_TRUE(srv.Comandos().contains("[TLS]"));
    EXPECT_FALSE(srv.EnClaro().toUpper().contains("AUTH")) << srv.EnClaro().toStdString();

    // A wrong password is refused, and the password is in no error text.
    s.Clave = "otra";
    r = Envia(s, Correo());
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Causa, Motivo::LoginRechazado) << r.Error.toStdString();
    EXPECT_FALSE(r.Error.contains("otra"));

    // Without the server's certificate among the trusted ones nothing is sent.
    s.Clave = "s3creta";
    // The file exists but holds no certificate, and the right password is back, so only the
    // certificate check can stop this send.
    s.ArchivoCA = dir.filePath("nada.pem");
    QFile vacio(s.ArchivoCA);
    ASSERT_TRUE(vacio.open(QIODevice::WriteOnly));
    vacio.close();
    r = Envia(s, Correo());
    EXPECT_FALSE(r.Ok);
    // Still the one message of the first send: neither the refused login nor this attempt
    // delivered another.
    EXPECT_EQ(srv.Mensajes().size(), 1);
}

TEST_F(ClienteSmtp, SinCifradoOfrecidoLaClaveNoSaleYTlsImplicitoFunciona)
{
    {
        // This server asks for a login but offers no encryption, so the client must give up before
        // sending AUTH.
        ServidorSmtpPrueba srv({.Usuario = "caja@hotel.test", .Clave = "s3creta"});
        const Resultado r = Envia({.Host = "127.0.0.1", .Puerto = srv.Puerto(), .Usuario = "caja@hotel.test",
                                   .Clave = "s3creta", .TiempoMaximoMs = 10000},
                                  Correo());
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Causa, Motivo::SinCifrado) << r.Error.toStdString();
        EXPECT_FALSE(srv.EnClaro().contains("AUTH"));
        EXPECT_TRUE(srv.Mensajes().isEmpty());
    }
    ServidorSmtpPrueba srv({.TlsImplicito = true, .Usuario = "u", .Clave = "c"});
    // Here TLS starts with the connection itself, without a STARTTLS step, so Seguridad has to
    // match the server's mode.
    const Resultado r = Envia({.Host = "127.0.0.1", .Puerto = srv.Puerto(), .Seguridad = Cifrado::Implicito, .Usuario = "u",
                               .Clave = "c", .ArchivoCA = srv.ArchivoCA(), .TiempoMaximoMs = 10000},
                              Correo());
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(srv.Mensajes().size(), 1);
}

TEST_F(ClienteSmtp, ServidorQueNoContestaYDatosQueFaltan)
{
    ServidorSmtpPrueba srv({.Callar = true});
    // A server that never speaks counts as no connection once the 1500 ms are over.
    Resultado r = Envia({.Host = "127.0.0.1", .Puerto = srv.Puerto(), .TiempoMaximoMs = 1500}, Correo());
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Causa, Motivo::SinConexion) << r.Error.toStdString();

    for (const Servidor& s : {Servidor{.Host = ""}, Servidor{.Host = "127.0.0.1", .Puerto = 0}}) {
        r = Envia(s, Correo());
        EXPECT_EQ(r.Causa, Motivo::FaltanDatos);
    }
    Mensaje m = Correo();
    m.Para = {" "};
    // The server is the silent one, so FaltanDatos rather than SinConexion shows that the
    // recipients are checked before waiting for it. The same holds for the missing attachment
    // below, reported as Archivo.
    EXPECT_EQ(Envia({.Host = "127.0.0.1", .Puerto = srv.Puerto()}, m).Causa, Motivo::FaltanDatos);
    m = Correo();
    m.Adjuntos = {dir.filePath("no-existe.pdf")};
    EXPECT_EQ(Envia({.Host = "127.0.0.1", .Puerto = srv.Puerto()}, m).Causa, Motivo::Archivo);
}

}  // namespace
