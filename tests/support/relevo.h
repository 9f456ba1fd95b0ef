// A loopback relay in front of the PostgreSQL server, for the faults of a
// network between a station and its server: stopping it is the server
// going away in the middle of a session; holding it keeps every connection
// open but forwards nothing more, a statement that never gets its answer;
// a relay started again on the same port is the server coming back.
#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class Relevo {
public:
    // Relays to the loopback port `destino`; listens on `puerto` (0: any
    // free port).
    explicit Relevo(int destino, int puerto = 0);
    ~Relevo();
    Relevo(const Relevo&) = delete;
    Relevo& operator=(const Relevo&) = delete;

    int Puerto() const { return puerto_; }
    // Closes every relayed connection and stops listening.
    void Detiene();
    // Forwards nothing more from its return on (what is sent after it
    // stays held); the connections stay open until Detiene.
    void Retiene();
    // Forwards again, from its return on, what was held and what comes.
    void Reanuda() { retiene_ = false; }
    // The turns of the conversations relayed so far: how many times a
    // client spoke after the server had answered it (or first), the round
    // trips its statements took.
    int Vueltas() const { return vueltas_; }
    // The next time a client sends a COMMIT, its connection ends there:
    // with `entrega`, the piece that holds it reaches the server first (the
    // server commits, its answer is lost); without, the server never gets it
    // (its session ends with what came before, uncommitted).
    // With `yCae`, the server is away from the cut on, as in a restart: new
    // connections are refused until Vuelve.
    void CortaEnElCommit(bool entrega, bool yCae = false);
    // Connections are taken again after a cut with `yCae`.
    void Vuelve() { caido_ = false; }
    // The next time a client sends `texto`, it goes through and is answered
    // as always, and from then on the server is away (new connections are
    // refused) until Vuelve: a server that restarts right after.
    void CaeTrasVer(const std::string& texto);
    // The next time a client sends `texto`, the relay holds that piece
    // for `retraso` before it goes on (and everything else meanwhile): a
    // message late on its way to the server.
    void RetrasaAlVer(const std::string& texto, std::chrono::milliseconds retraso);
    // Whether the cut armed by CortaEnElCommit happened.
    bool Cortada() const { return cortada_; }

private:
    void Corre();

    int destino_;
    int escucha_ = -1;
    int puerto_ = 0;
    std::atomic<bool> fin_{false};
    std::atomic<bool> retiene_{false};
    std::atomic<bool> retenido_{false};  // the relaying thread holds
    std::atomic<int> vueltas_{0};
    std::string marca_;
    bool entrega_ = false;
    std::atomic<bool> armada_{false};
    std::atomic<bool> cortada_{false};
    bool cae_ = false;
    std::atomic<bool> caido_{false};
    std::string caeTrasVer_;
    std::atomic<bool> caeArmada_{false};
    std::string retrasaAlVer_;
    std::chrono::milliseconds retraso_{0};
    std::atomic<bool> retrasoArmado_{false};
    std::thread hilo_;
};

// A test's PostgreSQL connection text ("Server=pg:HOST:PORT"): the
// server's port, its login, and the same text through a relay listening on
// `relevo` in front of that server.
int PuertoServidorPg(const QString& texto);
QString UsuarioServidorPg(const QString& texto);
QString TextoPorElRelevo(QString texto, int relevo);

}  // namespace testsupport
