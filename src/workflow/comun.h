// Small helpers shared by the account tab's commands.
#pragma once

#include "database/db_dll.h"

#include <QString>

namespace workflow::comun {

// The leading digits of a text as a number (0 without any): a typed
// number never reaches SQL as anything else.
inline qint64 Numero(const QString& texto)
{
    const QString t = texto.trimmed();
    int n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return t.left(n).toLongLong();
}

// The key of the pending voucher of the account numbered `comanda`: branch
// "9999", the account's internal number in 8 digits, letter "X".
inline QString IdPendiente(const QString& comanda)
{
    return QStringLiteral("9999") + QString::number(Numero(comanda)).rightJustified(8, QLatin1Char('0'))
        + QStringLiteral("X");
}

// A text as a SQL literal, apostrophes doubled.
inline QString Lit(const QString& texto) { return gDB().SQLValue(texto, QStringLiteral("'")); }

}  // namespace workflow::comun
