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

// A password as it is compared: without the blanks around it, in any
// letter case.
QByteArray Pliega(const QString& clave) { return clave.trimmed().toCaseFolded().toUtf8(); }

// The parts of a stored hash: rounds, salt and hash; false when it is none.
bool Partes(const QString& guardado, int& vueltas, QByteArray& sal, QByteArray& esperado)
{
    const QStringList p = guardado.trimmed().split(QLatin1Char('$'));
    if (p.size() != 4 || p[0] != kPrefijo)
        return false;
    vueltas = p[1].toInt();
    if (vueltas <= 0 || vueltas > 10'000'000)
        return false;
    sal = QByteArray::fromBase64(p[2].toLatin1());
    esperado = QByteArray::fromBase64(p[3].toLatin1());
    return true;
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
    const QByteArray h = Deriva(Pliega(clave), sal, kVueltas);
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
    int vueltas = 0;
    QByteArray sal, esperado;
    return Partes(guardado, vueltas, sal, esperado) && Iguales(Deriva(Pliega(clave), sal, vueltas), esperado);
}

bool ClaveMozo::Comprueba(const QString& mozo, const QString& tecleada)
{
    const QString guardado = Guardado(mozo);
    if (guardado.isEmpty())
        return tecleada.trimmed().isEmpty();
    if (EsHash(guardado)) {
        if (CoincideHash(guardado, tecleada))
            return true;
        // A hash of the password as it was typed, before letter case was
        // folded: accepted in that case once, then stored folded.
        int vueltas = 0;
        QByteArray sal, esperado;
        if (!Partes(guardado, vueltas, sal, esperado)
            || !Iguales(Deriva(tecleada.trimmed().toUtf8(), sal, vueltas), esperado))
            return false;
        Graba(mozo, Hash(tecleada));
        return true;
    }
    // A password kept in the clear by an older installation: accepted once,
    // then stored as its hash.
    if (!Iguales(Pliega(guardado), Pliega(tecleada)))
        return false;
    Graba(mozo, Hash(guardado));
    return true;
}

void ClaveMozo::Establece(const QString& mozo, const QString& nueva)
{
    Graba(mozo, nueva.trimmed().isEmpty() ? QString() : Hash(nueva));
}

}  // namespace tables
