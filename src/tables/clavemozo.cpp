#include "tables/clavemozo.h"

#include "startup/modglobal.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace tables {

namespace {

const QString kPrefijo = QStringLiteral("PBKDF2-SHA256");
constexpr int kVueltas = 20000;
constexpr int kLargo = 32;

// PBKDF2 with HMAC-SHA256, one block (the key is as long as the hash).
QByteArray Deriva(const QByteArray& clave, const QByteArray& sal, int vueltas)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, clave);
    mac.addData(sal);
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray t = u;
    for (int i = 1; i < vueltas; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int j = 0; j < t.size(); ++j)
            t[j] = static_cast<char>(t[j] ^ u[j]);
    }
    return t.left(kLargo);
}

// Compares without stopping at the first difference.
bool Iguales(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char d = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

QString Guardado(const QString& mozo) { return ModGlobal::Cfg(ClaveMozo::Clave(mozo)).trimmed(); }

void Graba(const QString& mozo, const QString& valor)
{
    ModGlobal::GrabaCfg(ClaveMozo::Clave(mozo), valor, QString(), false, QStringLiteral("DATOS"), true);
}

}  // namespace

QString ClaveMozo::Clave(const QString& mozo)
{
    return QStringLiteral("MOZO") + mozo.trimmed().toUpper() + QStringLiteral("_PASSWORD");
}

bool ClaveMozo::TieneClave(const QString& mozo) { return !Guardado(mozo).isEmpty(); }

QString ClaveMozo::Hash(const QString& clave)
{
    QByteArray sal(16, '\0');
    for (char& c : sal)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    const QByteArray h = Deriva(clave.trimmed().toUtf8(), sal, kVueltas);
    return kPrefijo + QLatin1Char('$') + QString::number(kVueltas) + QLatin1Char('$')
        + QString::fromLatin1(sal.toBase64()) + QLatin1Char('$') + QString::fromLatin1(h.toBase64());
}

bool ClaveMozo::EsHash(const QString& guardado)
{
    const QStringList p = guardado.trimmed().split(QLatin1Char('$'));
    return p.size() == 4 && p[0] == kPrefijo && p[1].toInt() > 0;
}

bool ClaveMozo::CoincideHash(const QString& guardado, const QString& clave)
{
    const QStringList p = guardado.trimmed().split(QLatin1Char('$'));
    if (p.size() != 4 || p[0] != kPrefijo)
        return false;
    const int vueltas = p[1].toInt();
    if (vueltas <= 0 || vueltas > 10'000'000)
        return false;
    const QByteArray sal = QByteArray::fromBase64(p[2].toLatin1());
    const QByteArray esperado = QByteArray::fromBase64(p[3].toLatin1());
    return Iguales(Deriva(clave.trimmed().toUtf8(), sal, vueltas), esperado);
}

bool ClaveMozo::Comprueba(const QString& mozo, const QString& tecleada)
{
    const QString guardado = Guardado(mozo);
    if (guardado.isEmpty())
        return tecleada.trimmed().isEmpty();
    if (EsHash(guardado))
        return CoincideHash(guardado, tecleada);
    // A password kept in the clear by an older installation: accepted once,
    // then stored as its hash.
    if (!Iguales(guardado.toUtf8(), tecleada.trimmed().toUtf8()))
        return false;
    Graba(mozo, Hash(guardado));
    return true;
}

void ClaveMozo::Establece(const QString& mozo, const QString& nueva)
{
    Graba(mozo, nueva.trimmed().isEmpty() ? QString() : Hash(nueva));
}

}  // namespace tables
