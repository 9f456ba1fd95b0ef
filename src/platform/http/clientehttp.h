// The program's HTTP client (libcurl): a GET with TLS peer and host
// verification, a time-out, a bounded answer and only http/https addresses.
// The request runs on a worker thread; the calling thread waits in a local
// event loop that keeps its windows painted but holds back the operator's
// input until the answer (or the time-out) arrives.
//
//   using namespace platform::http;
//   QString url = base + "/ruta/" + SegmentoRuta(numero);
//   RespuestaHttp r = Get(url, 15000);
//   if (r.TiempoAgotado) ...  else if (!r.Ok) ... r.Error  else ... r.Cuerpo, r.Estado
//
// This header pulls in no Widgets header.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform::http {

struct RespuestaHttp {
    bool Ok = false;             // an answer arrived (whatever its status)
    bool TiempoAgotado = false;  // no answer within the time-out
    bool SinConexion = false;    // the server could not be reached (name not resolved, connection refused)
    long Estado = 0;             // the HTTP status of the answer
    QByteArray Cuerpo;           // the body of the answer
    QString Error;               // why there is no answer
    long Codigo = 0;             // the client's failure number (0 with an answer)
};

// The largest answer taken; a longer one is a failure.
constexpr qsizetype CuerpoMaximo = 8 * 1024 * 1024;

// GET of the address; tiempoMaximoMs bounds the whole request.
RespuestaHttp Get(const QString& url, int tiempoMaximoMs = 15000);

// A text as one path segment of an address: every byte but the unreserved
// characters (letters, digits, "-", ".", "_", "~") percent-encoded.
QString SegmentoRuta(const QString& texto);

}  // namespace platform::http
