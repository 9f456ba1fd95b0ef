/*
 * Performs one blocking libcurl GET and packs its outcome into a RespuestaHttp. On the
 * application's own thread the transfer runs on a std::thread while a local event loop spins; on
 * any other thread, or with no application object, it runs in place. The write callback collects
 * the body directly in the answer.
 */
#include "platform/http/clientehttp.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace platform::http {

namespace {

void IniciaCurl()
{
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Recibe(char* datos, size_t tam, size_t n, void* destino)
{
    auto* cuerpo = static_cast<QByteArray*>(destino);
    const size_t bytes = tam * n;
    // The limit is inclusive: a body of exactly 8388608 bytes is taken. Checking before the append
    // keeps the buffer from growing past it.
    if (cuerpo->size() + qsizetype(bytes) > CuerpoMaximo)
        return 0;  // makes curl fail the transfer
    cuerpo->append(datos, qsizetype(bytes));
    return bytes;
}

RespuestaHttp Pide(const QByteArray& url, int tiempoMaximoMs)
{
    RespuestaHttp r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.Error = QStringLiteral("No se pudo iniciar el cliente HTTP.");
        r.Codigo = long(CURLE_FAILED_INIT);
        return r;
    }
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is an answer like any other: a 302 comes back with Ok true and Estado 302.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(tiempoMaximoMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(tiempoMaximoMs));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Recibe);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.Cuerpo);
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        r.Ok = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.Estado);
    } else {
        r.TiempoAgotado = rc == CURLE_OPERATION_TIMEDOUT;
        r.SinConexion = rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY || rc == CURLE_COULDNT_CONNECT;
        r.Codigo = long(rc);
        // curl may leave the buffer untouched; its zeroed first byte then selects the general text
        // for the code.
        r.Error = QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc));
        // Drops what came in before the failure, so a body cut short is not taken for an answer.
        r.Cuerpo.clear();
    }
    curl_easy_cleanup(curl);
    return r;
}

}  // namespace

RespuestaHttp Get(const QString& url, int tiempoMaximoMs)
{
    IniciaCurl();
    const QByteArray direccion = url.toUtf8();
    if (tiempoMaximoMs <= 0)
        tiempoMaximoMs = 15000;

    // Without an event loop on this thread there is nothing to keep alive.
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return Pide(direccion, tiempoMaximoMs);

    RespuestaHttp r;
    QEventLoop espera;
    std::thread trabajo([&] {
        r = Pide(direccion, tiempoMaximoMs);
        // The quit is queued on the waiting thread, so it still ends the loop if the transfer
        // finishes before exec() starts.
        QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
    });
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    trabajo.join();
    return r;
}

QString SegmentoRuta(const QString& texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

}  // namespace platform::http
