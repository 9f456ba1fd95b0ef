/*
 * Serves canned HTTP responses on a loopback port from one background thread, which handles a
 * single connection at a time. A test registers responses by path, and the thread looks each one
 * up once a request's headers are in, noting the path before it answers. The mutex guards the
 * responses and the noted paths, the state shared between the two sides. A pipe watched beside the
 * sockets in every poll ends the thread.
 */
#include "support/servidorhttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

ServidorHttpPrueba::ServidorHttpPrueba()
{
    if (pipe(mAviso) != 0)
        throw std::runtime_error("pipe");
    mEscucha = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one; getsockname then overwrites dir with the port really
    // bound.
    dir.sin_port = 0;
    socklen_t largo = sizeof dir;
    if (mEscucha < 0 || bind(mEscucha, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 ||
        listen(mEscucha, 8) != 0 || getsockname(mEscucha, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
        throw std::runtime_error("loopback listener");
    mPuerto = ntohs(dir.sin_port);
    // Started last, since the thread uses the listener and the pipe at once.
    mHilo = std::thread([this] { Atiende(); });
}

ServidorHttpPrueba::~ServidorHttpPrueba()
{
    const char c = 'x';
    // Nobody reads this byte, so the pipe stays readable: it ends a conversation under way and
    // then the accept loop too.
    [[maybe_unused]] auto n = write(mAviso[1], &c, 1);
    mHilo.join();
    close(mEscucha);
    close(mAviso[0]);
    close(mAviso[1]);
}

void ServidorHttpPrueba::Responde(const QString& ruta, const Respuesta& respuesta)
{
    std::lock_guard bloqueo(mMutex);
    // A second response for the same path replaces the first.
    mRespuestas.insert(ruta, respuesta);
}

QString ServidorHttpPrueba::Base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(mPuerto);
}

QStringList ServidorHttpPrueba::Pedidos() const
{
    std::lock_guard bloqueo(mMutex);
    return mPedidos;
}

void ServidorHttpPrueba::Atiende()
{
    for (;;) {
        pollfd fds[2] = {{mEscucha, POLLIN, 0}, {mAviso[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        const int cliente = accept(mEscucha, nullptr, nullptr);
        if (cliente >= 0) {
            Conversa(cliente);
            close(cliente);
        }
    }
}

void ServidorHttpPrueba::Conversa(int cliente)
{
    QByteArray pedido;
    char buf[4096];
    while (!pedido.contains("\r\n\r\n")) {
        pollfd fds[2] = {{cliente, POLLIN, 0}, {mAviso[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 || fds[1].revents)
            return;
        const ssize_t n = recv(cliente, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        pedido.append(buf, n);
    }
    // "GET /a?b=1 HTTP/1.1" splits into three parts and gives "/a?b=1": the query is part of the
    // key.
    const QList<QByteArray> linea = pedido.left(pedido.indexOf("\r\n")).split(' ');
    const QString ruta = linea.size() > 1 ? QString::fromLatin1(linea[1]) : QString();
    Respuesta r{404, {}, false};
    {
        std::lock_guard bloqueo(mMutex);
        mPedidos << ruta;
        // Copied under the lock, so that sending or keeping silent does not block Responde or
        // Pedidos.
        r = mRespuestas.value(ruta, r);
    }
    if (r.Callar) {
        // Waits until the client gives up (or the server stops).
        for (;;) {
            pollfd fds[2] = {{cliente, POLLIN, 0}, {mAviso[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || fds[1].revents || recv(cliente, buf, sizeof buf, 0) <= 0)
                return;
        }
    }
    QByteArray respuesta = "HTTP/1.1 " + QByteArray::number(r.Estado) + " X\r\n"
                           "Content-Type: " + r.Tipo + "\r\n"
                           "Content-Length: " + QByteArray::number(r.Cuerpo.size()) + "\r\n"
                           "Connection: close\r\n\r\n" + r.Cuerpo;
    qsizetype enviado = 0;
    while (enviado < respuesta.size()) {
        // send may take only part, hence the loop; MSG_NOSIGNAL turns a client already gone into
        // an error instead of a SIGPIPE.
        const ssize_t n = send(cliente, respuesta.constData() + enviado, size_t(respuesta.size() - enviado), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        enviado += n;
    }
}

}  // namespace testsupport
