#include "support/relevo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QRegularExpression>

#include <algorithm>
#include <chrono>

namespace testsupport {

namespace {

const QRegularExpression& ServidorPg()
{
    static const QRegularExpression servidor(QStringLiteral("Server=pg:([^:;]+):(\\d+)"));
    return servidor;
}

sockaddr_in Loopback(int puerto)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    return a;
}

}  // namespace

Relevo::Relevo(int destino, int puerto) : destino_(destino)
{
    // Its sockets are its own: a process the test starts does not inherit
    // them (a listening socket a child kept open would take connections
    // after the relay stopped, and never answer them).
    escucha_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int si = 1;
    ::setsockopt(escucha_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a = Loopback(puerto);
    ::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t largo = sizeof a;
    ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo);
    puerto_ = ntohs(a.sin_port);
    ::listen(escucha_, 16);
    hilo_ = std::thread([this] { Corre(); });
}

Relevo::~Relevo() { Detiene(); }

void Relevo::Detiene()
{
    if (fin_.exchange(true))
        return;
    hilo_.join();
    ::close(escucha_);
}

void Relevo::Retiene()
{
    retiene_ = true;
    while (!retenido_ && !fin_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Relevo::CortaEnElCommit(bool entrega, bool yCae)
{
    cae_ = yCae;
    // A COMMIT as a statement of its own ends its text, in a simple query
    // and in a statement the client prepares alike (never "READ
    // COMMITTED"). Written before the thread sees the flag, read only after.
    marca_ = std::string("COMMIT", 7);
    entrega_ = entrega;
    cortada_ = false;
    armada_ = true;
}

void Relevo::CaeTrasVer(const std::string& texto)
{
    // Written before the thread sees the flag, read only after.
    caeTrasVer_ = texto;
    caeArmada_ = true;
}

void Relevo::RetrasaAlVer(const std::string& texto, std::chrono::milliseconds retraso)
{
    // Written before the thread sees the flag, read only after.
    retrasaAlVer_ = texto;
    retraso_ = retraso;
    retrasoArmado_ = true;
}

void Relevo::Corre()
{
    std::vector<std::pair<int, int>> pares;
    // Server sides whose client was cut after its last piece went through:
    // what the server answers is read and dropped.
    std::vector<int> sordos;
    // Per pair: whether the server spoke since the client last did.
    std::vector<bool> respondio;
    while (!fin_) {
        std::vector<pollfd> fds{{escucha_, POLLIN, 0}};
        const bool reenvia = !retiene_;
        retenido_ = !reenvia;
        if (reenvia) {
            for (auto& p : pares) {
                fds.push_back({p.first, POLLIN, 0});
                fds.push_back({p.second, POLLIN, 0});
            }
        }
        for (int s : sordos)
            fds.push_back({s, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        for (size_t k = fds.size() - sordos.size(), j = 0; k < fds.size(); ++k, ++j) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char tirado[16384];
            if (::read(fds[k].fd, tirado, sizeof tirado) <= 0) {
                ::close(fds[k].fd);
                sordos[j] = -1;
            }
        }
        sordos.erase(std::remove(sordos.begin(), sordos.end(), -1), sordos.end());
        const size_t vistos = reenvia ? pares.size() : 0;
        if (fds[0].revents & POLLIN) {
            const int c = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a = Loopback(destino_);
            if (caido_)
                ::close(c), ::close(s);
            else if (c >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
                pares.emplace_back(c, s), respondio.push_back(true);
            else
                ::close(c), ::close(s);
        }
        // A pair whose either side ended is closed and dropped, so that its
        // sockets are not polled again (they would answer at once, forever).
        std::vector<bool> terminado(vistos, false);
        for (size_t i = 0; i < vistos; ++i) {
            for (int lado = 0; lado < 2 && !terminado[i]; ++lado) {
                const pollfd& f = fds[1 + 2 * i + static_cast<size_t>(lado)];
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buf[16384];
                const ssize_t n = ::read(f.fd, buf, sizeof buf);
                const int a = lado == 0 ? pares[i].second : pares[i].first;
                if (lado == 0 && n > 0 && armada_
                    && std::search(buf, buf + n, marca_.begin(), marca_.end()) != buf + n) {
                    armada_ = false;
                    if (cae_)
                        caido_ = true;
                    cortada_ = true;
                    if (entrega_ && ::write(a, buf, static_cast<size_t>(n)) == n) {
                        // The client's side ends here; the server's stays
                        // until it ends, unheard.
                        ::shutdown(pares[i].first, SHUT_RDWR);
                        ::close(pares[i].first);
                        pares[i].first = -1;
                        sordos.push_back(pares[i].second);
                    }
                    terminado[i] = true;
                    continue;
                }
                if (lado == 0 && n > 0 && caeArmada_
                    && std::search(buf, buf + n, caeTrasVer_.begin(), caeTrasVer_.end()) != buf + n) {
                    caeArmada_ = false;
                    caido_ = true;
                }
                if (lado == 0 && n > 0 && retrasoArmado_
                    && std::search(buf, buf + n, retrasaAlVer_.begin(), retrasaAlVer_.end()) != buf + n) {
                    retrasoArmado_ = false;
                    std::this_thread::sleep_for(retraso_);
                }
                if (n <= 0 || ::write(a, buf, static_cast<size_t>(n)) != n) {
                    terminado[i] = true;
                } else if (lado == 1) {
                    respondio[i] = true;
                } else if (respondio[i]) {
                    respondio[i] = false;
                    ++vueltas_;
                }
            }
        }
        for (size_t i = vistos; i-- > 0;) {
            if (!terminado[i])
                continue;
            if (pares[i].first >= 0) {
                ::shutdown(pares[i].first, SHUT_RDWR), ::shutdown(pares[i].second, SHUT_RDWR);
                ::close(pares[i].first), ::close(pares[i].second);
            }
            pares.erase(pares.begin() + static_cast<std::ptrdiff_t>(i));
            respondio.erase(respondio.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (auto& p : pares)
        ::close(p.first), ::close(p.second);
    for (int s : sordos)
        ::close(s);
}

int PuertoServidorPg(const QString& texto) { return ServidorPg().match(texto).captured(2).toInt(); }

QString UsuarioServidorPg(const QString& texto)
{
    static const QRegularExpression uid(QStringLiteral("UId=([^;]*)"), QRegularExpression::CaseInsensitiveOption);
    return uid.match(texto).captured(1).trimmed();
}

QString TextoPorElRelevo(QString texto, int relevo)
{
    return texto.replace(ServidorPg(), QStringLiteral("Server=pg:127.0.0.1:%1").arg(relevo));
}

}  // namespace testsupport
