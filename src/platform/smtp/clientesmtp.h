// The program's SMTP client (libcurl). A message is built here as MIME: an
// HTML body with its images as related parts (referred to by Content-ID) and
// any number of attached files. The connection verifies the server's
// certificate and host name; when the server asks for a login (a user is
// given) the connection must be encrypted, by implicit TLS or STARTTLS, so
// a password never crosses the network in the clear. The password is kept
// in memory only and never appears in an error text.
//
//   platform::smtp::Servidor s{.Host = "smtp.example.com", .Puerto = 465,
//                              .Seguridad = platform::smtp::Cifrado::Implicito,
//                              .Usuario = "caja@example.com", .Clave = clave};
//   platform::smtp::Mensaje m;  m.De = "Hotel <caja@example.com>";  m.Para = {"a@b.com"};
//   m.Asunto = "Factura";  m.Html = "<p>Hola</p>";  m.Adjuntos = {"/tmp/x.pdf"};
//   auto r = platform::smtp::Envia(s, m);   // r.Ok, else r.Error / r.Causa
//
// This header pulls in no Widgets header.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::smtp {

enum class Cifrado {
    Ninguno,    // plain SMTP; with a user, STARTTLS is still required
    StartTls,   // STARTTLS required
    Implicito,  // TLS from the first byte (smtps)
};

struct Servidor {
    QString Host;
    int Puerto = 25;
    Cifrado Seguridad = Cifrado::Ninguno;
    QString Usuario{};           // empty: no login
    QString Clave{};             // memory only
    QString ArchivoCA{};         // extra trust anchors (PEM); empty: the system's
    int TiempoMaximoMs = 60000;  // the whole exchange
};

// An image of the HTML body: the file and the Content-ID the page refers to
// ("cid:<id>").
struct Incrustado {
    QString Ruta;
    QString ContentId;
};

struct Mensaje {
    QString De;             // the From header ("Name <addr>" or "addr")
    QStringList Para;       // one address each
    QString Asunto;
    QString Html;
    QList<Incrustado> Incrustados;
    QStringList Adjuntos;   // file paths; empty entries are skipped
};

enum class Motivo {
    Ninguno,
    FaltanDatos,       // no host, no sender or no recipient
    SinConexion,       // the server could not be reached or did not answer
    LoginRechazado,    // the server refused the user or the password
    SinCifrado,        // the server offers no encryption and a login was asked
    Archivo,           // an attachment or image could not be read
    Otro,
};

struct Resultado {
    bool Ok = false;
    Motivo Causa = Motivo::Ninguno;
    QString Error;     // never holds the password
    long Codigo = 0;   // the client's failure number
};

// The address inside "Name <addr>" (or the text trimmed when it has no "<").
QString Direccion(const QString& remitente);

// The message as sent (headers and MIME parts, CR LF line ends). Fails (with
// the reason) when a file cannot be read.
bool ArmaMime(const Mensaje& m, QByteArray& mime, QString& error);

Resultado Envia(const Servidor& s, const Mensaje& m);

}  // namespace platform::smtp
