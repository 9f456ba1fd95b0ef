// A small SMTP server on loopback for tests: takes mail (EHLO, optional
// STARTTLS or TLS from the start with a certificate made for 127.0.0.1,
// AUTH PLAIN/LOGIN, MAIL, RCPT, DATA) and records what it was told.
//
//   testsupport::ServidorSmtpPrueba srv({.StartTls = true, .Usuario = "u", .Clave = "c"});
//   ... send to 127.0.0.1:srv.Puerto() with srv.ArchivoCA() as the trust anchor
//   srv.Mensajes()   // the DATA of every accepted mail
//
// With a user set, AUTH is accepted only for that user and password (535
// otherwise). Callar: accepts the connection and never answers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

namespace testsupport {

class ServidorSmtpPrueba {
public:
    struct Opciones {
        bool StartTls = false;
        bool TlsImplicito = false;
        QString Usuario{};
        QString Clave{};
        bool Callar = false;
    };

    explicit ServidorSmtpPrueba(const Opciones& o);
    ServidorSmtpPrueba() : ServidorSmtpPrueba(Opciones{}) {}
    ~ServidorSmtpPrueba();
    ServidorSmtpPrueba(const ServidorSmtpPrueba&) = delete;
    ServidorSmtpPrueba& operator=(const ServidorSmtpPrueba&) = delete;

    int Puerto() const { return mPuerto; }
    // The PEM file of the server's certificate (empty without TLS).
    QString ArchivoCA() const { return mArchivoCA; }

    // Every command line received, in order; "[TLS]" marks where the
    // connection became encrypted.
    QStringList Comandos() const;
    // Every byte received before encryption (what a wire would show).
    QByteArray EnClaro() const;
    QStringList Remitentes() const;     // MAIL FROM of each mail
    QStringList Destinatarios() const;  // RCPT TO, all mails
    QList<QByteArray> Mensajes() const; // DATA, dot-unstuffed, without the final "."

private:
    void Atiende();
    void Conversa(int cliente);

    Opciones mOp;
    int mEscucha = -1;
    int mPuerto = 0;
    std::atomic<bool> mFin{false};
    void* mCtx = nullptr;  // SSL_CTX
    QString mArchivoCA;
    mutable std::mutex mMutex;
    QStringList mComandos, mRemitentes, mDestinatarios;
    QByteArray mEnClaro;
    QList<QByteArray> mMensajes;
    std::thread mHilo;
};

}  // namespace testsupport
