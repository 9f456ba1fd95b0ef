// What the server does with a station's own messages when the station costs
// nothing: a relay on the loopback keeps the messages one station sends to
// PostgreSQL (the protocol's bytes, as the program wrote them), and a bare
// client sends one save-and-close of them again and again, waiting for the
// server's answers where the station waited. Only the marks a save leaves
// to be found after a lost COMMIT (32 hexadecimal digits, unique by rule)
// and the account's pending voucher ("9999", the account's eight digits,
// "X"; a new one each time, "9999R" and seven digits, outside the desk's
// own) are drawn anew for every repetition, with the same length.
#pragma once

#include <libpq-fe.h>

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace repeticion {

inline quint32 Entero(const char* p)
{
    return (quint32(uchar(p[0])) << 24) | (quint32(uchar(p[1])) << 16) | (quint32(uchar(p[2])) << 8) | uchar(p[3]);
}

// The whole length of the typed message at `pos` of `b` (its type, its
// length and its body), or 0 while it has not all arrived.
inline qsizetype LargoDeMensaje(const QByteArray& b, qsizetype pos)
{
    if (b.size() - pos < 5)
        return 0;
    const qsizetype largo = qsizetype(Entero(b.constData() + pos + 1)) + 1;
    return b.size() - pos < largo ? 0 : largo;
}

// A simple query's message.
inline QByteArray Consulta(const QByteArray& texto)
{
    const quint32 largo = quint32(texto.size() + 5);
    QByteArray q;
    q += 'Q';
    for (int corrimiento : {24, 16, 8, 0})
        q += char(largo >> corrimiento);
    return q + texto + '\0';
}

// Writes all of `datos` to a socket that may not take it at once.
inline bool EscribeTodo(int fd, const char* datos, qsizetype largo)
{
    while (largo > 0) {
        const ssize_t n = ::send(fd, datos, static_cast<size_t>(largo), MSG_NOSIGNAL);
        if (n > 0) {
            datos += n;
            largo -= n;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            continue;
        }
        return false;
    }
    return true;
}

// One message of the protocol's ordinary phase, as the station sent it, and
// how many "ready for query" answers the server had sent before it.
struct Mensaje {
    char tipo = 0;
    QByteArray bytes;
    int listos = 0;
};

// A cycle to send again: the statements it names prepared, the session's
// settings, and its flights (what the station sent before waiting) with the
// answers each waits for.
struct Guion {
    QList<QByteArray> preparaciones;
    QList<QByteArray> ajustes;
    QList<QByteArray> vuelos;
    QList<int> esperas;
};

inline QByteArray Cadena(const QByteArray& m, int& pos)  // a C string of a message's body
{
    const int fin = m.indexOf('\0', pos);
    if (fin < 0) {
        pos = m.size();
        return {};
    }
    const QByteArray s = m.mid(pos, fin - pos);
    pos = fin + 1;
    return s;
}

// A relay on the loopback to the server: every connection it takes goes on
// to host:port; the first one's messages are kept. It lives as long as the
// process (its connections end only with it).
class Grabadora {
public:
    bool Empieza(const QString& host, const QString& puerto)
    {
        host_ = host.toUtf8();
        puerto_ = puerto.toUtf8();
        escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof a;
        if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
            || ::listen(escucha_, 8) != 0 || ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo) != 0)
            return false;
        puertoPropio_ = ntohs(a.sin_port);
        std::thread([this] { Acepta(); }).detach();
        return true;
    }
    int Puerto() const { return puertoPropio_; }

    // A cycle starts or ends here (the station's next message is its first,
    // or the last one sent was its last).
    void Marca()
    {
        std::lock_guard<std::mutex> l(m_);
        marcas_.push_back(mensajes_.size());
    }

    // The cycles between two marks that prepare nothing and release nothing
    // (they can be sent again as they are), each with what it needs, the
    // last first.
    QList<Guion> Elige() const
    {
        QList<Guion> guiones;
        std::lock_guard<std::mutex> l(m_);
        for (qsizetype k = marcas_.size() - 2; k >= 0; k -= 2) {
            const qsizetype desde = marcas_[k], hasta = marcas_[k + 1];
            bool limpio = hasta > desde;
            for (qsizetype i = desde; i < hasta && limpio; ++i) {
                const Mensaje& m = mensajes_[i];
                int pos = 5;
                if (m.tipo == 'P' && !Cadena(m.bytes, pos).isEmpty())
                    limpio = false;
                if ((m.tipo == 'P' || m.tipo == 'Q') && m.bytes.contains("DEALLOCATE"))
                    limpio = false;
            }
            if (!limpio)
                continue;
            Guion g;
            // The statements it binds, as they were prepared before it.
            QList<QByteArray> nombres;
            for (qsizetype i = desde; i < hasta; ++i) {
                if (mensajes_[i].tipo != 'B')
                    continue;
                int pos = 5;
                Cadena(mensajes_[i].bytes, pos);
                const QByteArray nombre = Cadena(mensajes_[i].bytes, pos);
                if (nombre.isEmpty() || nombres.contains(nombre))
                    continue;
                nombres << nombre;
                bool hallada = false;
                for (qsizetype j = desde - 1; j >= 0 && !hallada; --j) {
                    int p = 5;
                    if (mensajes_[j].tipo == 'P' && Cadena(mensajes_[j].bytes, p) == nombre) {
                        g.preparaciones << mensajes_[j].bytes;
                        hallada = true;
                    }
                }
                if (!hallada)
                    limpio = false;
            }
            if (!limpio)
                continue;
            for (qsizetype j = 0; j < desde; ++j)
                if (mensajes_[j].tipo == 'Q' && mensajes_[j].bytes.mid(5, 4).toUpper() == "SET ")
                    g.ajustes << mensajes_[j].bytes;
            // Its flights: what was sent without an answer between.
            for (qsizetype i = desde; i < hasta; ++i) {
                const Mensaje& m = mensajes_[i];
                if (i == desde || m.listos != mensajes_[i - 1].listos) {
                    g.vuelos << QByteArray();
                    g.esperas << 0;
                }
                g.vuelos.last() += m.bytes;
                if (m.tipo == 'S' || m.tipo == 'Q')
                    ++g.esperas.last();
            }
            guiones << g;
        }
        return guiones;
    }

    // What the kept cycles sent, summed over every cycle between two marks:
    // the round trips (the flights the station waited on) and the
    // statements (an Execute each, and each statement of a simple query),
    // the transaction's own BEGIN, COMMIT and ROLLBACK left out.
    struct Conteo {
        int ciclos = 0;
        qint64 idas = 0, sentencias = 0;
    };
    Conteo Cuenta() const
    {
        Conteo c;
        std::lock_guard<std::mutex> l(m_);
        QHash<QByteArray, QByteArray> preparadas;  // a statement's name and its text
        QByteArray ultima;                         // the text the last Bind names
        qsizetype siguiente = 0;
        for (qsizetype k = 0; k + 1 < std::ssize(marcas_); k += 2) {
            const qsizetype desde = marcas_[k], hasta = marcas_[k + 1];
            // The statements prepared before the cycle are named in it.
            for (; siguiente < hasta; ++siguiente) {
                const Mensaje& m = mensajes_[siguiente];
                if (m.tipo == 'P') {
                    int pos = 5;
                    const QByteArray nombre = Cadena(m.bytes, pos);
                    preparadas.insert(nombre, Cadena(m.bytes, pos));
                }
                if (siguiente < desde)
                    continue;
                if (siguiente == desde || m.listos != mensajes_[siguiente - 1].listos)
                    ++c.idas;
                if (m.tipo == 'B') {
                    int pos = 5;
                    Cadena(m.bytes, pos);
                    ultima = preparadas.value(Cadena(m.bytes, pos));
                } else if (m.tipo == 'E') {
                    c.sentencias += SentenciasDe(ultima);
                } else if (m.tipo == 'Q') {
                    int pos = 5;
                    c.sentencias += SentenciasDe(Cadena(m.bytes, pos));
                }
            }
            ++c.ciclos;
        }
        return c;
    }

    // The statements of a text, split at semicolons outside quotes and
    // comments; the transaction's own are not counted.
    static int SentenciasDe(const QByteArray& texto)
    {
        int n = 0;
        QByteArray actual;
        const auto cierra = [&] {
            const QByteArray t = actual.trimmed().toUpper();
            actual.clear();
            if (t.isEmpty())
                return;
            const QByteArray primera = t.left(t.indexOf(' ') < 0 ? t.size() : t.indexOf(' '));
            const bool transaccion = primera == "BEGIN" || primera == "COMMIT" || primera == "END"
                || (primera == "ROLLBACK" && !t.contains(" TO ")) || t.startsWith("START TRANSACTION");
            if (!transaccion)
                ++n;
        };
        char comilla = 0;
        QByteArray dolar;  // the tag of a dollar-quoted text
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const char ch = texto[i];
            if (!dolar.isEmpty()) {
                if (texto.mid(i, dolar.size()) == dolar) {
                    actual += dolar;
                    i += dolar.size() - 1;
                    dolar.clear();
                } else {
                    actual += ch;
                }
                continue;
            }
            if (comilla) {
                if (ch == comilla)
                    comilla = 0;
                actual += ch;
                continue;
            }
            if (ch == '\'' || ch == '"') {
                comilla = ch;
            } else if (ch == '-' && i + 1 < texto.size() && texto[i + 1] == '-') {
                while (i < texto.size() && texto[i] != '\n')
                    ++i;
                continue;
            } else if (ch == '$') {
                qsizetype j = i + 1;
                while (j < texto.size() && (std::isalnum(uchar(texto[j])) || texto[j] == '_'))
                    ++j;
                if (j < texto.size() && texto[j] == '$') {
                    dolar = texto.mid(i, j - i + 1);
                    actual += dolar;
                    i = j;
                    continue;
                }
            } else if (ch == ';') {
                cierra();
                continue;
            }
            actual += ch;
        }
        cierra();
        return n;
    }

private:
    void Acepta()
    {
        bool primera = true;
        for (;;) {
            const int cliente = ::accept(escucha_, nullptr, nullptr);
            if (cliente < 0)
                return;
            addrinfo pista{}, *r = nullptr;
            pista.ai_family = AF_UNSPEC;
            pista.ai_socktype = SOCK_STREAM;
            int servidor = -1;
            if (::getaddrinfo(host_.constData(), puerto_.constData(), &pista, &r) == 0 && r) {
                servidor = ::socket(r->ai_family, r->ai_socktype, r->ai_protocol);
                if (servidor >= 0 && ::connect(servidor, r->ai_addr, r->ai_addrlen) != 0) {
                    ::close(servidor);
                    servidor = -1;
                }
                ::freeaddrinfo(r);
            }
            if (servidor < 0) {
                ::close(cliente);
                continue;
            }
            for (int fd : {cliente, servidor}) {
                int uno = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
            }
            std::thread([this, cliente, servidor, graba = primera] { Releva(cliente, servidor, graba); }).detach();
            primera = false;
        }
    }

    // Passes the bytes both ways; on the kept connection, cuts the station's
    // into messages and counts the server's "ready for query".
    void Releva(int cliente, int servidor, bool graba)
    {
        QByteArray deCliente, deServidor;
        bool arranque = true;  // the station's untyped messages until its startup
        int sueltos = 0;       // one-byte answers due (to an encryption request)
        int listos = 0;
        pollfd p[2] = {{servidor, POLLIN, 0}, {cliente, POLLIN, 0}};
        char buf[65536];
        for (;;) {
            if (::poll(p, 2, -1) < 0 && errno != EINTR)
                break;
            bool cerrado = false;
            for (int lado = 0; lado < 2 && !cerrado; ++lado) {
                if (!(p[lado].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::recv(p[lado].fd, buf, sizeof buf, 0);
                if (n <= 0) {
                    cerrado = true;
                    break;
                }
                if (!EscribeTodo(lado == 0 ? cliente : servidor, buf, n)) {
                    cerrado = true;
                    break;
                }
                if (!graba)
                    continue;
                if (lado == 0) {
                    deServidor.append(buf, n);
                    qsizetype pos = 0;
                    while (sueltos > 0 && pos < deServidor.size()) {
                        ++pos;
                        --sueltos;
                    }
                    while (!arranque) {
                        const qsizetype largo = LargoDeMensaje(deServidor, pos);
                        if (largo == 0)
                            break;
                        if (deServidor[pos] == 'Z')
                            ++listos;
                        pos += largo;
                    }
                    deServidor.remove(0, pos);
                } else {
                    deCliente.append(buf, n);
                    qsizetype pos = 0;
                    for (;;) {
                        if (arranque) {
                            if (deCliente.size() - pos < 8)
                                break;
                            const quint32 largo = Entero(deCliente.constData() + pos);
                            const quint32 codigo = Entero(deCliente.constData() + pos + 4);
                            if (deCliente.size() - pos < qsizetype(largo))
                                break;
                            pos += int(largo);
                            if (codigo == 80877103 || codigo == 80877104)
                                ++sueltos;
                            else
                                arranque = false;
                            continue;
                        }
                        const qsizetype largo = LargoDeMensaje(deCliente, pos);
                        if (largo == 0)
                            break;
                        Mensaje m{deCliente[pos], deCliente.mid(pos, largo), listos};
                        pos += largo;
                        if (m.tipo == 'p')  // a password never stays in memory
                            continue;
                        std::lock_guard<std::mutex> l(m_);
                        mensajes_.push_back(std::move(m));
                    }
                    deCliente.remove(0, pos);
                }
            }
            if (cerrado)
                break;
        }
        ::close(cliente);
        ::close(servidor);
    }

    QByteArray host_, puerto_;
    int escucha_ = -1;
    int puertoPropio_ = 0;
    mutable std::mutex m_;
    std::vector<Mensaje> mensajes_;
    std::vector<qsizetype> marcas_;
};

inline bool Guarda(const QList<Guion>& guiones, const QString& archivo)
{
    QFile f(archivo);
    if (guiones.isEmpty() || !f.open(QIODevice::WriteOnly))
        return false;
    QDataStream s(&f);
    s << qint32(guiones.size());
    for (const Guion& g : guiones)
        s << g.preparaciones << g.ajustes << g.vuelos << g.esperas;
    return s.status() == QDataStream::Ok;
}

inline QList<Guion> Lee(const QString& archivo)
{
    QList<Guion> guiones;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return guiones;
    QDataStream s(&f);
    qint32 n = 0;
    s >> n;
    for (qint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        Guion g;
        s >> g.preparaciones >> g.ajustes >> g.vuelos >> g.esperas;
        if (s.status() == QDataStream::Ok && g.vuelos.size() == g.esperas.size() && !g.vuelos.isEmpty())
            guiones << g;
    }
    return guiones;
}

// A bare client on its own connection sending a cycle again.
class Repetidor {
public:
    ~Repetidor()
    {
        if (cn_)
            PQfinish(cn_);
    }

    // Connects, sets the session as the station had it and prepares the
    // statements the cycle binds.
    bool Abre(const QByteArray& conexion, const Guion& g)
    {
        guion_ = g;
        cn_ = PQconnectdb(conexion.constData());
        if (!cn_ || PQstatus(cn_) != CONNECTION_OK) {
            error_ = cn_ ? QByteArray(PQerrorMessage(cn_)) : QByteArray("no connection");
            return false;
        }
        fd_ = PQsocket(cn_);
        for (const QByteArray& a : g.ajustes)
            if (!Vuela(a, 1))
                return false;
        QByteArray preparar;
        for (const QByteArray& p : g.preparaciones)
            preparar += p;
        preparar += QByteArray("S\0\0\0\4", 5);
        if (!Vuela(preparar, 1))
            return false;
        // The marks and the pending voucher in the cycle's flights, to be
        // drawn anew each time.
        const auto lugar = [&](qsizetype v, qsizetype i, const QByteArray& valor, bool pendiente) {
            int k = int(valores_.indexOf(valor));
            if (k < 0) {
                valores_ << valor;
                pendientes_.push_back(pendiente);
                k = int(valores_.size()) - 1;
            }
            lugares_.push_back({v, i, k});
        };
        for (qsizetype v = 0; v < guion_.vuelos.size(); ++v) {
            const QByteArray& b = guion_.vuelos[v];
            const auto alnum = [&](qsizetype i) { return i >= 0 && i < b.size() && std::isalnum(uchar(b[i])); };
            qsizetype i = 0;
            while (i < b.size()) {
                qsizetype j = i;
                while (j < b.size() && std::isxdigit(uchar(b[j])) && !std::isupper(uchar(b[j])))
                    ++j;
                if (j - i == 32)
                    lugar(v, i, b.mid(i, 32), false);
                i = j > i ? j : i + 1;
            }
            for (qsizetype i = b.indexOf("9999"); i >= 0; i = b.indexOf("9999", i + 1)) {
                bool es = !alnum(i - 1) && i + 13 <= b.size() && b[i + 12] == 'X' && !alnum(i + 13);
                for (qsizetype d = i + 4; es && d < i + 12; ++d)
                    es = std::isdigit(uchar(b[d]));
                if (es)
                    lugar(v, i, b.mid(i, 13), true);
            }
        }
        return error_.isEmpty();
    }

    // One cycle: true when the server refused nothing.
    bool Ciclo()
    {
        static const char kHex[] = "0123456789abcdef";
        std::vector<QByteArray> nuevas(size_t(valores_.size()));
        // A pending voucher of its own, never the same twice in a run (a
        // closed account's stays): a letter where the account's digits
        // begin keeps it out of the range the desk numbers its accounts
        // from.
        static std::atomic<qint64> cuentas{0};
        const QByteArray cuenta = QByteArray::number(cuentas++ % 10000000).rightJustified(7, '0');
        for (size_t k = 0; k < nuevas.size(); ++k) {
            QByteArray& n = nuevas[k];
            if (pendientes_[k]) {
                n = "9999R" + cuenta + "X";
                continue;
            }
            n.resize(32);
            for (char& c : n)
                c = kHex[azar_() % 16];
        }
        for (const Lugar& l : lugares_)
            std::memcpy(guion_.vuelos[l.vuelo].data() + l.posicion, nuevas[size_t(l.valor)].constData(),
                        size_t(nuevas[size_t(l.valor)].size()));
        error_.clear();
        for (qsizetype v = 0; v < guion_.vuelos.size(); ++v) {
            const bool sigue = Vuela(guion_.vuelos[v], guion_.esperas[v]);
            if (!error_.isEmpty() && !error_.startsWith("message "))
                error_ = "message " + QByteArray::number(v + 1) + " of " + QByteArray::number(guion_.vuelos.size())
                    + ": " + error_;
            if (!sigue)
                break;
        }
        if (estado_ != 'I' && PQstatus(cn_) == CONNECTION_OK) {
            const QByteArray previo = error_;
            Vuela(Consulta("ROLLBACK"), 1);
            if (error_.isEmpty())
                error_ = previo.isEmpty() ? QByteArray("the cycle left its transaction open") : previo;
        }
        return error_.isEmpty();
    }
    const QByteArray& Error() const { return error_; }

private:
    // Sends a flight and reads the answers up to its `esperas` "ready for
    // query"; the first refusal is kept.
    bool Vuela(const QByteArray& vuelo, int esperas)
    {
        if (!EscribeTodo(fd_, vuelo.constData(), vuelo.size())) {
            error_ = "the connection broke";
            return false;
        }
        while (esperas > 0) {
            while (const qsizetype largo = LargoDeMensaje(leido_, 0)) {
                const char tipo = leido_[0];
                if (tipo == 'Z') {
                    --esperas;
                    estado_ = leido_[5];
                } else if (tipo == 'E' && error_.isEmpty()) {
                    // Its human-readable text: the field 'M'.
                    for (int pos = 5; pos < largo && leido_[pos] != '\0';) {
                        const char campo = leido_[pos++];
                        const QByteArray valor = Cadena(leido_, pos);
                        if (campo == 'M')
                            error_ = valor;
                    }
                    if (error_.isEmpty())
                        error_ = "refused";
                }
                leido_.remove(0, largo);
                if (esperas == 0)
                    break;
            }
            if (esperas == 0)
                break;
            char buf[65536];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n > 0) {
                leido_.append(buf, n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                pollfd p{fd_, POLLIN, 0};
                ::poll(&p, 1, 1000);
            } else {
                error_ = "the connection broke";
                return false;
            }
        }
        return true;
    }

    struct Lugar {
        qsizetype vuelo, posicion;
        int valor;
    };
    QList<QByteArray> valores_;
    std::vector<bool> pendientes_;
    PGconn* cn_ = nullptr;
    int fd_ = -1;
    Guion guion_;
    std::vector<Lugar> lugares_;
    QByteArray leido_, error_;
    char estado_ = 'I';
    std::mt19937_64 azar_{std::random_device{}()};
};

}  // namespace repeticion
