/*
 * Turns number text into an exact decimal, a signed integer mantissa with a count of decimals, and
 * back into plain text. Lee first checks the syntax and collects digits, then settles the scale
 * and rounds until the mantissa fits. Comparison and conversion to double both go through Texto,
 * so its normal form decides what counts as equal.
 */
#include "json/json.h"

#include <QLocale>

namespace JSON {

namespace {

// The largest magnitude of the mantissa: 2^96 - 1.
const __int128 MantisaMaxima = (static_cast<__int128>(1) << 96) - 1;
// The most digits kept after the decimal point.
constexpr int EscalaMaxima = 28;

// Drops the last digit of a digit text, rounding half to even on it.
QString RedondeaUltimo(QString digitos)
{
    const int ultimo = digitos.back().digitValue();
    digitos.chop(1);
    // With no digit left before it, a 5 is a tie against an even 0 and goes down.
    if (digitos.isEmpty())
        return ultimo > 5 ? QStringLiteral("1") : QStringLiteral("0");
    const int previo = digitos.back().digitValue();
    // A tie goes to the even neighbour: "25" gives "2", "35" gives "4". A carry runs through
    // nines: "996" gives "100".
    if (ultimo > 5 || (ultimo == 5 && previo % 2 == 1)) {
        int i = int(digitos.size()) - 1;
        while (i >= 0 && digitos[i] == QLatin1Char('9'))
            digitos[i--] = QLatin1Char('0');
        if (i < 0)
            digitos.prepend(QLatin1Char('1'));
        else
            digitos[i] = QChar(QLatin1Char('0' + digitos[i].digitValue() + 1));
    }
    return digitos;
}

// The limit is tested after each digit, so v cannot overflow however long the text is.
std::optional<__int128> Entero(const QString& digitos)
{
    __int128 v = 0;
    for (QChar c : digitos) {
        v = v * 10 + c.digitValue();
        if (v > MantisaMaxima)
            return std::nullopt;
    }
    return v;
}

}  // namespace

std::optional<Decimal> Decimal::Lee(QStringView texto)
{
    qsizetype i = 0;
    const qsizetype n = texto.size();
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
        negativo = texto[i++] == QLatin1Char('-');
    QString digitos;
    int decimales = 0;
    bool hayDigitos = false;
    // isDigit also accepts digits of other scripts; the code limit keeps to ASCII.
    while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) {
        digitos += texto[i++];
        hayDigitos = true;
    }
    if (i < n && texto[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) {
            digitos += texto[i++];
            ++decimales;
            hayDigitos = true;
        }
    }
    if (!hayDigitos)
        return std::nullopt;
    qint64 exponente = 0;
    if (i < n && (texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegativo = false;
        if (i < n && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
            expNegativo = texto[i++] == QLatin1Char('-');
        if (i >= n)
            return std::nullopt;
        while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) {
            exponente = exponente * 10 + texto[i++].digitValue();
            // Capped so that a long exponent cannot overflow the counter.
            if (exponente > 1000)
                exponente = 1000;
        }
        if (expNegativo)
            exponente = -exponente;
    }
    if (i != n)
        return std::nullopt;

    // Leading zeros carry nothing.
    qsizetype cero = 0;
    while (cero < digitos.size() - 1 && digitos[cero] == QLatin1Char('0'))
        ++cero;
    digitos = digitos.mid(cero);

    // "1.25e1" has digits 125, two decimals and exponent 1: scale 1, so 12.5.
    qint64 escala = qint64(decimales) - exponente;
    if (escala < 0) {
        if (digitos != QLatin1String("0")) {
            // The largest mantissa has 29 digits, so a longer integer is refused before its zeros
            // are added; "12e3" needs 2 + 3 = 5 and becomes 12000.
            if (digitos.size() - escala > 29)
                return std::nullopt;
            digitos += QString(int(-escala), QLatin1Char('0'));
        }
        escala = 0;
    }
    // Only decimals may be rounded away. "1e-30" starts at scale 30 and ends as 0 at scale 28; an
    // integer part that is too large still fails below.
    while (escala > EscalaMaxima || (escala > 0 && !Entero(digitos))) {
        digitos = RedondeaUltimo(digitos);
        --escala;
    }
    const auto mantisa = Entero(digitos);
    if (!mantisa)
        return std::nullopt;
    Decimal d;
    d.mMantisa = negativo ? -*mantisa : *mantisa;
    d.mEscala = int(escala);
    return d;
}

QString Decimal::Texto() const
{
    // Zero has one text whatever its scale or sign.
    if (mMantisa == 0)
        return QStringLiteral("0");
    __int128 m = mMantisa < 0 ? -mMantisa : mMantisa;
    QString digitos;
    do {
        digitos.prepend(QChar(QLatin1Char(char('0' + int(m % 10)))));
        m /= 10;
    } while (m != 0);
    int escala = mEscala;
    // Drops zeros after the point only: mantissa 1500 with scale 2 gives "15".
    while (escala > 0 && digitos.endsWith(QLatin1Char('0')) && digitos.size() > 1) {
        digitos.chop(1);
        --escala;
    }
    if (escala > 0) {
        // Pads so that a digit stands before the point: mantissa 5 with scale 3 becomes "0005",
        // then "0.005".
        if (digitos.size() <= escala)
            digitos.prepend(QString(int(escala - digitos.size() + 1), QLatin1Char('0')));
        digitos.insert(digitos.size() - escala, QLatin1Char('.'));
    }
    if (mMantisa < 0)
        digitos.prepend(QLatin1Char('-'));
    return digitos;
}

double Decimal::Doble() const
{
    return QLocale::c().toDouble(Texto());
}

bool Decimal::operator==(const Decimal& o) const
{
    // 1.0 and 1.00 differ in mantissa and scale but share the text "1".
    return Texto() == o.Texto();
}

}  // namespace JSON
