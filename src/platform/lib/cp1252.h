// Windows-1252, the single-byte code page of the suite's record files.
//
// One byte per character. Bytes 0x80-0x9F carry the code page's own
// characters (euro sign, typographic quotes...); the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the control
// characters of the same number, so that any byte sequence survives a read
// and a write unchanged. A character the code page cannot hold is written
// as "?".
#pragma once

#include <QByteArray>
#include <QString>

namespace platform::lib::cp1252 {

QString Decodifica(const QByteArray& bytes);
QByteArray Codifica(const QString& texto);
// Whether every character of `texto` has a byte of its own in the code page.
bool Representable(const QString& texto);

}  // namespace platform::lib::cp1252
