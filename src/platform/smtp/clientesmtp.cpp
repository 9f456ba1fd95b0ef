/*
 * Builds an HTML mail with inline images and attachments in memory and hands it to an SMTP server
 * through libcurl. Envia checks server, sender and recipients, then has ArmaMime read the files
 * and lay out the message, and only then connects, so a missing address or file costs no network
 * traffic. Texts bound for headers pass through UnaLinea, which keeps them from starting a new
 * header. libcurl pulls the finished bytes through Entrega. Failures come back as a Motivo with a
 * text in which the password is masked.
 */
#include "platform/smtp/clientesmtp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QUuid>
#include <curl/curl.h>
#include <mutex>

namespace platform::smtp {

namespace {

void IniciaCurl()
{
    // curl_global_init must run before a handle is made; call_once also makes concurrent first
    // sends wait for it.
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header value on one line: line breaks and other control characters
// would start a header of their own.
QString UnaLinea(const QString& texto)
{
    // Each control character becomes one blank, so a CR LF pair inside the text leaves two; at the
    // ends they are trimmed away.
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        r += c.unicode() < 0x20 || c.unicode() == 0x7f ? QChar(u' ') : c;
    return r.trimmed();
}

bool EsAscii(const QString& t)
{
    for (const QChar c : t)
        if (c.unicode() > 0x7e) return false;
    return true;
}

// A header text, encoded when it is not plain ASCII.
QByteArray Encabezado(const QString& texto)
{
    const QString t = UnaLinea(texto);
    if (EsAscii(t)) return t.toLatin1();
    // An encoded word holds the UTF-8 bytes in base64: "Año" becomes "=?UTF-8?B?QcOxbw==?=".
    return "=?UTF-8?B?" + t.toUtf8().toBase64() + "?=";
}

// "Name <addr>": the name encoded when needed, the address as it is.
QByteArray EncabezadoDireccion(const QString& remitente)
{
    const QString t = UnaLinea(remitente);
    const qsizetype menor = t.lastIndexOf(QLatin1Char('<'));
    if (menor < 0) return Encabezado(t);
    const QString nombre = t.left(menor).trimmed();
    const QByteArray dir = "<" + Direccion(t).toUtf8() + ">";
    if (nombre.isEmpty()) return dir;
    if (EsAscii(nombre)) {
        QString n = nombre;
        // Quotes and backslashes would end or alter the quoted name: Ventas "Sur" goes out as
        // "Ventas Sur".
        n.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
        return "\"" + n.toLatin1() + "\" " + dir;
    }
    return Encabezado(nombre) + " " + dir;
}

// A file name for a Content-Disposition parameter.
QByteArray NombreArchivo(const QString& nombre)
{
    QString n = UnaLinea(nombre);
    n.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
    if (EsAscii(n)) return "\"" + n.toLatin1() + "\"";
    return "\"" + Encabezado(n) + "\"";
}

void Base64(QByteArray& salida, const QByteArray& datos)
{
    const QByteArray b = datos.toBase64();
    // MIME allows at most 76 characters to a base64 line: 100 bytes give 136 characters, in lines
    // of 76 and 60. Each ends in CRLF, so a boundary may follow directly.
    for (qsizetype i = 0; i < b.size(); i += 76) salida += b.mid(i, 76) + "\r\n";
}

// The "_" is not in the base64 alphabet, so a boundary cannot occur inside an encoded body.
QByteArray Limite() { return "=_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1(); }

QByteArray TipoMime(const QString& ruta)
{
    static const QMimeDatabase db;
    // Goes by the extension alone, without reading the content; an unknown one gives
    // application/octet-stream.
    return db.mimeTypeForFile(ruta, QMimeDatabase::MatchExtension).name().toLatin1();
}

bool Lee(const QString& ruta, QByteArray& datos, QString& error)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se puede leer el archivo ") + ruta + QStringLiteral(": ") + f.errorString();
        return false;
    }
    datos = f.readAll();
    return true;
}

struct Lectura {
    const QByteArray* datos;
    qsizetype pos = 0;
};

size_t Entrega(char* destino, size_t tam, size_t n, void* p)
{
    auto* l = static_cast<Lectura*>(p);
    const size_t resta = size_t(l->datos->size() - l->pos);
    // libcurl's buffer may be smaller than the rest: with 20000 bytes left and room for 16384, the
    // calls give 16384, 3616 and then 0, which ends the upload.
    const size_t bytes = std::min(resta, tam * n);
    memcpy(destino, l->datos->constData() + l->pos, bytes);
    l->pos += qsizetype(bytes);
    return bytes;
}

}  // namespace

QString Direccion(const QString& remitente)
{
    const QString t = UnaLinea(remitente);
    const qsizetype menor = t.lastIndexOf(QLatin1Char('<'));
    if (menor < 0) return t;
    const qsizetype mayor = t.indexOf(QLatin1Char('>'), menor);
    // In "Ana <abc>" the signs are at 4 and 8, so 3 characters are taken from 5; without ">" the
    // address runs to the end.
    return t.mid(menor + 1, (mayor < 0 ? t.size() : mayor) - menor - 1).trimmed();
}

bool ArmaMime(const Mensaje& m, QByteArray& mime, QString& error)
{
    QByteArray r;
    r += "From: " + EncabezadoDireccion(m.De) + "\r\n";
    QList<QByteArray> para;
    for (const QString& p : m.Para)
        if (!UnaLinea(p).isEmpty()) para << EncabezadoDireccion(p);
    r += "To: " + para.join(", ") + "\r\n";
    r += "Subject: " + Encabezado(m.Asunto) + "\r\n";
    // The C locale gives the English day and month names the header requires, whatever the
    // station's language.
    r += "Date: " + QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t")).toLatin1()
        + "\r\n";
    const QString dominio = Direccion(m.De).section(QLatin1Char('@'), 1);
    r += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@"
        + (dominio.isEmpty() || !EsAscii(dominio) ? QByteArray("localhost") : UnaLinea(dominio).toLatin1()) + ">\r\n";
    r += "MIME-Version: 1.0\r\n";

    // The parts nest: mixed holds the related group and then the attachments; related holds the
    // HTML and its images. Each level needs its own boundary, or closing the inner one would end
    // the outer.
    const QByteArray mixto = Limite(), relacionado = Limite();
    r += "Content-Type: multipart/mixed; boundary=\"" + mixto + "\"\r\n\r\n";
    r += "--" + mixto + "\r\nContent-Type: multipart/related; type=\"text/html\"; boundary=\"" + relacionado + "\"\r\n\r\n";
    r += "--" + relacionado + "\r\nContent-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    Base64(r, m.Html.toUtf8());
    for (const Incrustado& i : m.Incrustados) {
        QByteArray datos;
        if (!Lee(i.Ruta, datos, error)) return false;
        const QString nombre = QFileInfo(i.Ruta).fileName();
        QString id = UnaLinea(i.ContentId);
        // The brackets are added below, so "<logo>" and "logo" both answer to cid:logo in the
        // HTML.
        id.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        r += "--" + relacionado + "\r\nContent-Type: " + TipoMime(i.Ruta) + "\r\nContent-Transfer-Encoding: base64\r\n";
        r += "Content-ID: <" + id.toUtf8() + ">\r\nContent-Disposition: inline; filename=" + NombreArchivo(nombre) + "\r\n\r\n";
        Base64(r, datos);
    }
    r += "--" + relacionado + "--\r\n";
    for (const QString& ruta : m.Adjuntos) {
        if (ruta.trimmed().isEmpty()) continue;
        QByteArray datos;
        if (!Lee(ruta.trimmed(), datos, error)) return false;
        r += "--" + mixto + "\r\nContent-Type: " + TipoMime(ruta.trimmed()) + "\r\nContent-Transfer-Encoding: base64\r\n";
        r += "Content-Disposition: attachment; filename=" + NombreArchivo(QFileInfo(ruta.trimmed()).fileName()) + "\r\n\r\n";
        Base64(r, datos);
    }
    r += "--" + mixto + "--\r\n";
    mime = r;
    return true;
}

Resultado Envia(const Servidor& s, const Mensaje& m)
{
    Resultado r;
    const auto falla = [&](Motivo motivo, const QString& error, long codigo = 0) {
        r.Causa = motivo;
        r.Error = error;
        r.Codigo = codigo;
        // Skipped for an empty password, since replacing an empty text would insert asterisks
        // around every character.
        if (!s.Clave.isEmpty()) r.Error.replace(s.Clave, QStringLiteral("***"));
        return r;
    };
    const QString host = s.Host.trimmed();
    const QString remitente = Direccion(m.De);
    QStringList para;
    for (const QString& p : m.Para)
        if (!Direccion(p).isEmpty()) para << Direccion(p);
    // A slash or "@" in the host would change how the URL built below is read.
    if (host.isEmpty() || host.contains(QLatin1Char('/')) || host.contains(QLatin1Char('@')) || s.Puerto <= 0 || s.Puerto > 65535)
        return falla(Motivo::FaltanDatos, QStringLiteral("Falta el servidor de correo."));
    if (remitente.isEmpty()) return falla(Motivo::FaltanDatos, QStringLiteral("Falta la dirección del remitente."));
    if (para.isEmpty()) return falla(Motivo::FaltanDatos, QStringLiteral("Falta la dirección del destinatario."));

    QByteArray mime;
    QString error;
    if (!ArmaMime(m, mime, error)) return falla(Motivo::Archivo, error);

    IniciaCurl();
    CURL* curl = curl_easy_init();
    if (!curl) return falla(Motivo::Otro, QStringLiteral("No se pudo iniciar el cliente de correo."), long(CURLE_FAILED_INIT));

    const bool implicito = s.Seguridad == Cifrado::Implicito;
    // A login travels only over an encrypted connection.
    const bool exigeTls = implicito || s.Seguridad == Cifrado::StartTls || !s.Usuario.isEmpty();
    // An IPv6 address needs brackets so that its colons are not taken for the port's: ::1 on port
    // 25 becomes [::1]:25.
    const QString nombreHost = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    const QByteArray url = ((implicito ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + nombreHost + QLatin1Char(':')
                            + QString::number(s.Puerto))
                               .toUtf8();
    const QByteArray de = "<" + remitente.toUtf8() + ">";
    curl_slist* rcpt = nullptr;
    for (const QString& p : para) rcpt = curl_slist_append(rcpt, ("<" + p.toUtf8() + ">").constData());
    const QByteArray usuario = s.Usuario.toUtf8(), clave = s.Clave.toUtf8(), ca = s.ArchivoCA.toLocal8Bit();
    // libcurl keeps pointers to this buffer, to lectura and to the recipient list rather than
    // copies, so they must live until the transfer ends.
    char buffer[CURL_ERROR_SIZE] = {};
    Lectura lectura{&mime};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the transfer fail when the server offers no encryption, before the
    // login is sent; CURLUSESSL_NONE does not ask for an upgrade.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(exigeTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    if (!s.Usuario.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, clave.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Entrega);
    curl_easy_setopt(curl, CURLOPT_READDATA, &lectura);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(mime.size()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Zero or a negative limit means 60 seconds. This one covers the whole send, connecting
    // included, so a large attachment counts against it.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(s.TiempoMaximoMs > 0 ? s.TiempoMaximoMs : 60000));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(s.TiempoMaximoMs > 0 ? s.TiempoMaximoMs : 60000));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, buffer);
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK) {
        r.Ok = true;
        return r;
    }
    // The buffer was zeroed, so an empty one means libcurl left no detail and the code's general
    // text serves.
    const QString texto = QString::fromUtf8(buffer[0] ? buffer : curl_easy_strerror(rc));
    // A timeout counts as no connection even when the server had answered and was only slow; a
    // rejected certificate falls to Otro.
    switch (rc) {
    case CURLE_LOGIN_DENIED:
        return falla(Motivo::LoginRechazado, texto, long(rc));
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return falla(Motivo::SinConexion, texto, long(rc));
    case CURLE_USE_SSL_FAILED:
        return falla(Motivo::SinCifrado,
                     QStringLiteral("El servidor de correo no ofrece una conexión cifrada y la contraseña no se envía sin cifrar (")
                         + texto + QLatin1Char(')'),
                     long(rc));
    default:
        return falla(Motivo::Otro, texto, long(rc));
    }
}

}  // namespace platform::smtp
