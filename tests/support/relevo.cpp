#include "support/relevo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace testsupport {

namespace {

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
    escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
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

void Relevo::Corre()
{
    std::vector<std::pair<int, int>> pares;
    // Per pair: whether the server spoke since the client last did.
    std::vector<bool> respondio;
    while (!fin_) {
        std::vector<pollfd> fds{{escucha_, POLLIN, 0}};
        const bool reenvia = !retiene_;
        if (!reenvia)
            retenido_ = true;
        if (reenvia) {
            for (auto& p : pares) {
                fds.push_back({p.first, POLLIN, 0});
                fds.push_back({p.second, POLLIN, 0});
            }
        }
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        const size_t vistos = reenvia ? pares.size() : 0;
        if (fds[0].revents & POLLIN) {
            const int c = ::accept(escucha_, nullptr, nullptr);
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = Loopback(destino_);
            if (c >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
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
            ::shutdown(pares[i].first, SHUT_RDWR), ::shutdown(pares[i].second, SHUT_RDWR);
            ::close(pares[i].first), ::close(pares[i].second);
            pares.erase(pares.begin() + static_cast<std::ptrdiff_t>(i));
            respondio.erase(respondio.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (auto& p : pares)
        ::close(p.first), ::close(p.second);
}

}  // namespace testsupport
