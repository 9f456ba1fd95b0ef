/*
 * Turns typed or stored text into a quantity and back, so both decimal separators read alike and
 * the written text has one form.
 */
#include "stock/cantidades.h"

#include <QLocale>
#include <cmath>

namespace stock {

double LeeCantidad(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    const qsizetype punto = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype coma = t.lastIndexOf(QLatin1Char(','));
    QChar decimal, miles;
    if (punto >= 0 && coma >= 0) {
        decimal = punto > coma ? QLatin1Char('.') : QLatin1Char(',');
        miles = punto > coma ? QLatin1Char(',') : QLatin1Char('.');
    } else {
        decimal = coma >= 0 ? QLatin1Char(',') : QLatin1Char('.');
    }
    if (!miles.isNull())
        t.remove(miles);
    // A lone kind of separator counts as decimal, so "1.234" reads as 1.234 and "1.234.567", which
    // has two, gives 0.
    if (t.count(decimal) > 1)
        return 0;
    t.replace(decimal, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QString TextoCantidad(double cantidad)
{
    // Catches negative zero too, which would otherwise print as "-0".
    if (cantidad == 0)
        return QStringLiteral("0");
    return QString::number(cantidad, 'g', QLocale::FloatingPointShortest);
}

}  // namespace stock
