/*
 * Plays the server side of an SMTP conversation on a background thread, so that a mail client can
 * be tested over loopback. The constructor opens the port, makes a certificate when TLS is asked
 * for and starts the thread; Atiende then takes one client at a time and hands it to Conversa,
 * which reads commands through a Canal and answers them. The Canal hides whether the bytes travel
 * plain or encrypted. What the client says is kept in lists under one mutex, so a test can read
 * them while the conversation runs. The destructor raises a flag that the waiting loops look at,
 * then joins the thread.
 */
#include "support/servidorsmtp.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace testsupport {

namespace {

// A self-signed certificate for 127.0.0.1, written as PEM for the client to
// trust; the context serves it.
SSL_CTX* ContextoTls(QString& archivo)
{
    EVP_PKEY* clave = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day from now, so a small clock difference does not make the
    // certificate "not yet valid".
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, clave);
    X509_NAME* nombre = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, nombre);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    // Issuer and subject are the same certificate, since it signs itself.
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    // A client that connects to an IP address checks it against the alternative name, not just the
    // CN; CA:TRUE lets the same certificate act as its own trust anchor.
    for (const auto& [nid, valor] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &v3, nid, valor);
        X509_add_ext(cert, e, -1);
        X509_EXTENSION_free(e);
    }
    X509_sign(cert, clave, EVP_sha256());

    // The random part keeps test processes that run in parallel from writing over each other's
    // file.
    archivo = QDir::temp().filePath(QStringLiteral("smtp-prueba-") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".pem"));
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* datos = nullptr;
    // The pointer leads into the BIO's own memory, so the file must be written before BIO_free.
    const long n = BIO_get_mem_data(bio, &datos);
    QFile f(archivo);
    if (f.open(QIODevice::WriteOnly)) f.write(datos, n);
    BIO_free(bio);

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, clave);
    // The context holds its own references to both, so these can go.
    X509_free(cert);
    EVP_PKEY_free(clave);
    return ctx;
}

// One connection, plain or encrypted.
class Canal {
public:
    // Borrows the descriptor, which Atiende closes after Conversa has returned and the Canal is
    // gone; the TLS goodbye in the destructor therefore still has an open socket.
    explicit Canal(int fd, const std::atomic<bool>& fin) : fd_(fd), fin_(fin) {}
    ~Canal()
    {
        if (ssl_) {
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
    }
    // From here on ssl_ is set, and Linea and Envia go through it instead of the bare socket.
    bool Cifra(SSL_CTX* ctx)
    {
        ssl_ = SSL_new(ctx);
        SSL_set_fd(ssl_, fd_);
        return SSL_accept(ssl_) == 1;
    }
    bool Cifrado() const { return ssl_ != nullptr; }
    // Waits for data; false when the server stops or the client leaves.
    bool Espera()
    {
        // Bytes that OpenSSL has already decrypted no longer make the socket readable, so poll
        // would wait for data that is here.
        if (ssl_ && SSL_pending(ssl_) > 0) return true;
        while (!fin_) {
            pollfd p{fd_, POLLIN, 0};
            // Wakes every 100 ms to look at the stop flag; without the limit a silent client would
            // hold up the destructor's join.
            const int r = poll(&p, 1, 100);
            if (r > 0) return true;
            if (r < 0) return false;
        }
        return false;
    }
    // A line without its CR LF; false at the end.
    bool Linea(QByteArray& linea, QByteArray* enClaro)
    {
        // One read may bring several lines or part of one. With "NOOP\r\nQUIT\r\n" the first call
        // returns "NOOP" and leaves "QUIT\r\n" in buf_, which the next call returns without
        // reading.
        while (!buf_.contains("\r\n")) {
            if (!Espera()) return false;
            char b[4096];
            const int n = ssl_ ? SSL_read(ssl_, b, sizeof b) : int(recv(fd_, b, sizeof b, 0));
            if (n <= 0) return false;
            buf_.append(b, n);
            // Takes the raw bytes as they arrive, line ends included, and nothing once the
            // connection is encrypted.
            if (!ssl_ && enClaro) enClaro->append(b, n);
        }
        const qsizetype i = buf_.indexOf("\r\n");
        linea = buf_.left(i);
        buf_.remove(0, i + 2);
        return true;
    }
    void Envia(const QByteArray& t)
    {
        const QByteArray d = t + "\r\n";
        // send can refuse SIGPIPE for itself with a flag; SSL_write cannot, which is why the
        // constructor ignores the signal for the process.
        if (ssl_) SSL_write(ssl_, d.constData(), int(d.size()));
        else [[maybe_unused]] auto n = send(fd_, d.constData(), size_t(d.size()), MSG_NOSIGNAL);
    }

private:
    int fd_;
    const std::atomic<bool>& fin_;
    SSL* ssl_ = nullptr;
    QByteArray buf_;
};

}  // namespace

ServidorSmtpPrueba::ServidorSmtpPrueba(const Opciones& o) : mOp(o)
{
    // TLS writes to a client that already left must not end the test run.
    std::signal(SIGPIPE, SIG_IGN);
    // The port in dir stays 0, so the system picks a free one and getsockname tells which.
    // Listening starts before the constructor returns, so a client may connect at once, even
    // before the thread reaches accept.
    mEscucha = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof dir;
    if (mEscucha < 0 || bind(mEscucha, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || listen(mEscucha, 8) != 0
        || getsockname(mEscucha, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
        throw std::runtime_error("loopback listener");
    mPuerto = ntohs(dir.sin_port);
    // Must come before the thread starts: the context and the file name are read without the
    // mutex, which is sound only because they do not change afterwards.
    if (mOp.StartTls || mOp.TlsImplicito) mCtx = ContextoTls(mArchivoCA);
    mHilo = std::thread([this] { Atiende(); });
}

ServidorSmtpPrueba::~ServidorSmtpPrueba()
{
    // The order matters: the flag ends the loops, join waits for the thread to leave them, and
    // only then are the socket and context it was using released.
    mFin = true;
    mHilo.join();
    close(mEscucha);
    if (mCtx) SSL_CTX_free(static_cast<SSL_CTX*>(mCtx));
    if (!mArchivoCA.isEmpty()) QFile::remove(mArchivoCA);
}

// These getters return copies made under the lock, because the server thread may be appending at
// that moment.
QStringList ServidorSmtpPrueba::Comandos() const { std::lock_guard b(mMutex); return mComandos; }
QByteArray ServidorSmtpPrueba::EnClaro() const { std::lock_guard b(mMutex); return mEnClaro; }
QStringList ServidorSmtpPrueba::Remitentes() const { std::lock_guard b(mMutex); return mRemitentes; }
QStringList ServidorSmtpPrueba::Destinatarios() const { std::lock_guard b(mMutex); return mDestinatarios; }
QList<QByteArray> ServidorSmtpPrueba::Mensajes() const { std::lock_guard b(mMutex); return mMensajes; }

void ServidorSmtpPrueba::Atiende()
{
    while (!mFin) {
        pollfd p{mEscucha, POLLIN, 0};
        // A timeout or an error both go back to the loop condition, so the stop flag is seen
        // within about 100 ms while no client is connected.
        if (poll(&p, 1, 100) <= 0) continue;
        const int cliente = accept(mEscucha, nullptr, nullptr);
        if (cliente < 0) continue;
        Conversa(cliente);
        close(cliente);
    }
}

void ServidorSmtpPrueba::Conversa(int cliente)
{
    Canal c(cliente, mFin);
    if (mOp.Callar) {
        QByteArray l;
        // Reads and drops whatever comes, until the client leaves or the server stops.
        while (c.Linea(l, nullptr)) {}
        return;
    }
    auto* ctx = static_cast<SSL_CTX*>(mCtx);
    const auto anota = [&](const QString& t) { std::lock_guard b(mMutex); mComandos << t; };
    if (mOp.TlsImplicito) {
        if (!c.Cifra(ctx)) return;
        anota(QStringLiteral("[TLS]"));
    }
    c.Envia("220 prueba ESMTP");
    QByteArray l, enClaro;
    // Moves the bytes gathered since the last call into the shared record; clearing the local
    // buffer keeps them from being added twice.
    const auto guardaClaro = [&] { std::lock_guard b(mMutex); mEnClaro += enClaro; enClaro.clear(); };
    bool autenticado = false;
    // Decodes one AUTH answer, which LOGIN and PLAIN send in base64.
    const auto lee64 = [&](QByteArray& v) {
        if (!c.Linea(l, &enClaro)) return false;
        v = QByteArray::fromBase64(l);
        return true;
    };
    while (c.Linea(l, &enClaro)) {
        // Recorded before the answer goes out, so a client that has its reply can already find the
        // command in Comandos.
        guardaClaro();
        anota(QString::fromUtf8(l));
        const QByteArray cmd = l.left(4).toUpper();
        if (cmd == "EHLO" || cmd == "HELO") {
            // Every line but the last carries "250-"; the closing "250 " tells the client that the
            // list is over. STARTTLS is no longer offered once the connection is encrypted.
            QByteArray r = "250-prueba\r\n";
            if (mOp.StartTls && !c.Cifrado()) r += "250-STARTTLS\r\n";
            if (!mOp.Usuario.isEmpty()) r += "250-AUTH PLAIN LOGIN\r\n";
            c.Envia(r + "250 SIZE 10000000");
        } else if (l.toUpper() == "STARTTLS" && mOp.StartTls && !c.Cifrado()) {
            // This answer still travels in the clear; the handshake may begin only after it.
            c.Envia("220 adelante");
            if (!c.Cifra(ctx)) return;
            anota(QStringLiteral("[TLS]"));
        } else if (cmd == "AUTH") {
            const QList<QByteArray> partes = l.split(' ');
            QByteArray usuario, clave;
            if (partes.value(1).toUpper() == "PLAIN") {
                QByteArray v;
                if (partes.size() > 2) v = QByteArray::fromBase64(partes[2]);
                else { c.Envia("334 "); if (!lee64(v)) return; }
                // PLAIN packs three fields parted by NUL: an optional identity, the user and the
                // password. "\0u\0c" splits into "", "u" and "c", so the user is at 1 and the
                // password at 2; value() gives an empty one where a field is absent.
                const QList<QByteArray> p = v.split('\0');
                usuario = p.value(1);
                clave = p.value(2);
            } else {
                // LOGIN may bring the user on the AUTH line itself; the password is asked for in
                // either case.
                if (partes.size() > 2) usuario = QByteArray::fromBase64(partes[2]);
                else { c.Envia("334 VXNlcm5hbWU6"); if (!lee64(usuario)) return; }
                c.Envia("334 UGFzc3dvcmQ6");
                if (!lee64(clave)) return;
            }
            guardaClaro();
            // With no user configured each attempt is refused, in line with EHLO not offering
            // AUTH.
            autenticado = !mOp.Usuario.isEmpty() && usuario == mOp.Usuario.toUtf8() && clave == mOp.Clave.toUtf8();
            c.Envia(autenticado ? "235 ok" : "535 5.7.8 credenciales rechazadas");
        } else if (cmd == "MAIL") {
            if (!mOp.Usuario.isEmpty() && !autenticado) { c.Envia("530 5.7.0 autentiquese"); continue; }
            { std::lock_guard b(mMutex); mRemitentes << QString::fromUtf8(l.mid(10)); }
            c.Envia("250 ok");
        } else if (cmd == "RCPT") {
            { std::lock_guard b(mMutex); mDestinatarios << QString::fromUtf8(l.mid(8)); }
            c.Envia("250 ok");
        } else if (cmd == "DATA") {
            c.Envia("354 siga");
            QByteArray datos;
            while (c.Linea(l, &enClaro)) {
                if (l == ".") break;
                // The client doubles a leading dot so that a text line is not taken for the end;
                // "..x" is stored as ".x".
                datos += (l.startsWith('.') ? l.mid(1) : l) + "\r\n";
            }
            guardaClaro();
            { std::lock_guard b(mMutex); mMensajes << datos; }
            c.Envia("250 recibido");
        } else if (cmd == "QUIT") {
            c.Envia("221 chau");
            return;
        } else if (cmd == "RSET" || cmd == "NOOP") {
            c.Envia("250 ok");
        } else {
            c.Envia("502 no");
        }
    }
    // Keeps bytes that arrived without completing a line before the client left.
    guardaClaro();
}

}  // namespace testsupport
