#include "platform/lib/cp1252.h"

namespace platform::lib::cp1252 {

namespace {

// Characters of bytes 0x80..0x9F; undefined bytes map to themselves.
constexpr char16_t kAlto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of one UTF-16 unit, or -1 when the code page has none.
int ByteDe(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] == c)
            return 0x80 + i;
    return -1;
}

}  // namespace

QString Decodifica(const QByteArray& bytes)
{
    QString s;
    s.resize(bytes.size());
    QChar* out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? kAlto[b - 0x80] : char16_t(b));
    }
    return s;
}

QByteArray Codifica(const QString& texto)
{
    QByteArray b;
    b.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;  // one character outside the code page: one "?"
        const int v = ByteDe(c.unicode());
        b.append(v < 0 ? '?' : static_cast<char>(v));
    }
    return b;
}

bool Representable(const QString& texto)
{
    for (QChar c : texto)
        if (ByteDe(c.unicode()) < 0)
            return false;
    return true;
}

}  // namespace platform::lib::cp1252
