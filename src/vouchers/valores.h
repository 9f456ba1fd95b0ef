// Values read from recordset fields and configuration texts as the voucher
// logic needs them.
#pragma once

#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"

#include <QLocale>
#include <QVariant>

namespace vouchers {

// A field as an amount: numbers as they come, texts in the plain form or the
// station's; Null and anything else give 0.
inline platform::lib::Importe ImporteDeValor(const QVariant& v)
{
    using platform::lib::Importe;
    if (v.isNull())
        return Importe();
    const int tipo = v.typeId();
    if (tipo == QMetaType::Double || tipo == QMetaType::Float)
        return Importe::DeDouble(v.toDouble());
    if (tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::UInt || tipo == QMetaType::ULongLong)
        return Importe::DeUnidades(v.toLongLong());
    const QString t = v.toString();
    if (auto i = Importe::Lee(t, QLocale::c()))
        return *i;
    return platform::lib::FuncionesGenerales::TextoAImporte(t);
}

// A configuration flag: its text equals "SI", ignoring case (not trimmed).
inline bool EsSI(const QString& valor) { return valor.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }
// Texts compared ignoring case.
// Each character folds to one: texts of another length never compare equal,
// and one character is compared by its folding alone: two ASCII characters
// by the ASCII letters' folding (the only one ASCII has), any other by
// Unicode's (a Kelvin sign folds to "k").
inline bool Igual(QStringView a, const char* b)
{
    const QLatin1String l(b);
    if (a.size() != l.size())
        return false;
    if (l.size() == 1) {
        const char16_t x = a.front().unicode();
        const char16_t y = static_cast<unsigned char>(l.front().toLatin1());
        if (x < 0x80 && y < 0x80) {
            const auto pliega = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
            return pliega(x) == pliega(y);
        }
        return a.front().toCaseFolded() == QChar(l.front()).toCaseFolded();
    }
    return a.compare(l, Qt::CaseInsensitive) == 0;
}

inline double NumeroDeValor(const QVariant& v) { return ImporteDeValor(v).ADouble(); }

}  // namespace vouchers
