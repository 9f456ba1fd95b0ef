// A small HTTP server on loopback for tests: answers GET requests from a
// table of paths, and records the paths asked for.
//
//   testsupport::ServidorHttpPrueba servidor;
//   servidor.Responde("/a/1", {200, R"({"ok":true})"});
//   servidor.Responde("/lento", {.Callar = true});   // never answers
//   Get(servidor.Base() + "/a/1");  ...  servidor.Pedidos() == {"/a/1"}
//
// A path without an answer gets 404 with an empty body.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>
#include <thread>

namespace testsupport {

class ServidorHttpPrueba {
public:
    struct Respuesta {
        int Estado = 200;
        QByteArray Cuerpo{};
        bool Callar = false;  // keeps the connection open without answering
        QByteArray Tipo = "application/json; charset=utf-8";  // Content-Type
    };

    ServidorHttpPrueba();
    ~ServidorHttpPrueba();
    ServidorHttpPrueba(const ServidorHttpPrueba&) = delete;
    ServidorHttpPrueba& operator=(const ServidorHttpPrueba&) = delete;

    void Responde(const QString& ruta, const Respuesta& respuesta);
    // "http://127.0.0.1:<port>"
    QString Base() const;
    // The paths asked for, in order.
    QStringList Pedidos() const;

private:
    void Atiende();
    void Conversa(int cliente);

    int mEscucha = -1;
    int mPuerto = 0;
    int mAviso[2] = {-1, -1};  // written to stop the server
    mutable std::mutex mMutex;
    QHash<QString, Respuesta> mRespuestas;
    QStringList mPedidos;
    std::thread mHilo;
};

}  // namespace testsupport
