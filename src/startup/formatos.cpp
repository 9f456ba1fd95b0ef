/*
 * Turns text into amounts, minutes and whole numbers, and lays those out again as the windows show
 * them. Text is read by its leading number, so a blank or wordy text counts as 0 instead of
 * failing, and minutes are rounded half to even. The money and time writers come in pairs: the
 * short form fetches the regional or configured settings and passes them to the long form, which
 * does the layout from its arguments alone.
 */
#include "startup/formatos.h"

#include <QLocale>
#include <QTime>
#include <QDateTime>
#include <cmath>
#include <cstdlib>

#include "platform/lib/importe.h"
#include "platform/lib/lecturanumero.h"
#include "startup/contexto.h"
#include "database/textosql.h"
#include "startup/modglobal.h"

using platform::lib::Importe;

namespace ModGlobal {

double NumeroInicial(const QString& texto)
{
    return database::Val(texto);
}

// Halves go to the even side, 2.5 to 2 and 3.5 to 4. NaN and infinity give 0, since casting them
// to an integer is undefined.
long long RedondeoPar(double valor)
{
    if (!std::isfinite(valor))
        return 0;
    return static_cast<long long>(std::nearbyint(valor));  // default rounding mode: to nearest, ties to even
}

QString FmtMoneda(const QString& importe, int decimales, bool agrupaMiles,
                  const QLocale& locale, int digitosMoneda, const QString& cantidadDecimales)
{
    if (decimales == SinFormato)
        return importe;
    int n = decimales == DecimalesConfigurados ? static_cast<int>(NumeroInicial(cantidadDecimales)) : decimales;
    if (n == 0)
        n = digitosMoneda;
    // Tested after the zero case: if SinDecimales became 0 any earlier, the currency's digits
    // would replace it, as they do for a plain 0 or a blank configured count.
    if (n == SinDecimales)
        n = 0;
    if (n < 0 || n > 30)
        return importe;  // no layout for such a count
    const std::optional<Importe> leido = Importe::Lee(importe, locale);
    // A number too large for an amount is never shown as another amount:
    // it stays as typed, for the caller's check to refuse.
    if (!leido && platform::lib::LeeNumero(importe, locale))
        return importe;
    const Importe valor = leido.value_or(Importe());
    // The amount holds four decimals: more are zeros.
    QString texto = valor.Texto(std::min(n, 4), agrupaMiles, locale);
    // With n = 6, Texto lays out four decimals and "00" is appended.
    if (n > 4)
        texto += QString(n - 4, QChar('0'));
    return texto;
}

QString FmtMoneda(const QString& importe, int decimales, bool agrupaMiles)
{
    if (decimales == SinFormato)
        return importe;
    return FmtMoneda(importe, decimales, agrupaMiles, platform::lib::Regional::Locale(),
                     platform::lib::Regional::DigitosMoneda(), startup::ctx().gCantidadDecimales);
}

double HoraAMinutos(const QString& hora, const QString& horas, const QString& minutos, bool soloTexto)
{
    // "1:30" gives 1 * 60 + 30 = 90. Without a colon the text is an hour count, so "1.5" gives 90
    // as well.
    auto porTexto = [](const QString& t) {
        const int p = t.indexOf(':');
        if (p < 0)
            return NumeroInicial(t) * 60;
        return NumeroInicial(t.left(p)) * 60 + NumeroInicial(t.mid(p + 1));
    };
    if (soloTexto)
        return porTexto(hora);

    const QString t = hora.trimmed();
    for (const char* f : {"H:mm", "H:mm:ss", "h:mm AP", "h:mm:ss AP"}) {
        const QTime tm = QTime::fromString(t, QLatin1String(f));
        if (tm.isValid())
            return tm.hour() * 60 + tm.minute();
    }
    const QLocale loc = platform::lib::Regional::Locale();
    for (const QLocale::FormatType ft : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime dt = loc.toDateTime(t, ft);
        if (dt.isValid())
            return dt.time().hour() * 60 + dt.time().minute();
        const QTime tm = loc.toTime(t, ft);
        if (tm.isValid())
            return tm.hour() * 60 + tm.minute();
    }
    // A duration past the end of the day, such as "30:15", is no valid time of day but still
    // counts here: 30 * 60 + 15 = 1815.
    if (!t.isEmpty())
        return porTexto(hora);
    const double h = NumeroInicial(horas), m = NumeroInicial(minutos);
    if (h > 0 || m > 0)
        return h * 60 + m;
    return 0;
}

QString MinutosAHora(double minutos, int& horas, int& mins, bool usaDosPuntos, const QString& separadorHora)
{
    QString sep = separadorHora;
    if (usaDosPuntos || sep.trimmed().isEmpty())
        sep = QStringLiteral(":");
    const long long total = RedondeoPar(minutos);
    horas = static_cast<int>(total / 60);
    mins = static_cast<int>(total % 60);
    if (sep == QLatin1String(".")) {
        // decimal hours with two decimals, "." as the point, no zero before it
        const long long centesimos = RedondeoPar(minutos / 60.0 * 100.0);
        // The sign is written apart because the whole hours may be left out: -30 minutes are -50
        // hundredths and come back as "-.50".
        const long long a = std::llabs(centesimos);
        QString t = (centesimos < 0 ? QStringLiteral("-") : QString());
        if (a / 100 != 0)
            t += QString::number(a / 100);
        t += QStringLiteral(".%1").arg(a % 100, 2, 10, QChar('0'));
        return t;
    }
    auto dos = [](int v) {
        return (v < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("%1").arg(std::abs(v), 2, 10, QChar('0'));
    };
    return dos(horas) + sep + dos(mins);
}

QString MinutosAHora(double minutos, int& horas, int& mins, bool usaDosPuntos)
{
    return MinutosAHora(minutos, horas, mins, usaDosPuntos, Cfg(QStringLiteral("SeparadorHora")));
}

QString SeparadorDecimalRegional()
{
    // 10 / 3 has decimals and is too small for a thousands separator, so a comma in its text can
    // only be the decimal one.
    return platform::lib::Regional::Locale().toString(10.0 / 3.0).contains(',') ? QStringLiteral(",") : QStringLiteral(".");
}

}  // namespace ModGlobal
