#include "printing/importeenletras.h"

#include "platform/lib/importe.h"

#include <QStringList>
#include <array>

namespace printing {

namespace {

constexpr std::array<const char*, 10> kUnidades{"", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho",
                                                "nueve"};
constexpr std::array<const char*, 10> kDecenas{"", "diez", "veinte", "treinta", "cuarenta", "cincuenta", "sesenta",
                                               "setenta", "ochenta", "noventa"};
// Tens before a units digit: "dieci" and "veinti" join the units word,
// the others end in "y " and keep the blank.
constexpr std::array<const char*, 10> kPrefijos{"", "dieci", "veinti", "treinta y ", "cuarenta y ", "cincuenta y ",
                                                "sesenta y ", "setenta y ", "ochenta y ", "noventa y "};
constexpr std::array<const char*, 10> kCentenas{"", "ciento", "doscientos", "trescientos", "cuatrocientos",
                                                "quinientos", "seiscientos", "setecientos", "ochocientos",
                                                "novecientos"};
constexpr std::array<const char*, 5> kEspeciales{"once", "doce", "trece", "catorce", "quince"};

// Words of a group of three digits (0..999); empty for 0.
QString Grupo(int n)
{
    const int h = n / 100;
    const int tu = n % 100;
    const int t = tu / 10;
    const int u = tu % 10;
    QString decenas;
    if (u == 0)
        decenas = QLatin1String(kDecenas[t]);
    else if (tu >= 11 && tu <= 15)
        decenas = QLatin1String(kEspeciales[tu - 11]);
    else
        decenas = QLatin1String(kPrefijos[t]) + QLatin1String(kUnidades[u]);
    const QString centenas = (h == 1 && tu == 0) ? QStringLiteral("cien") : QLatin1String(kCentenas[h]);
    QStringList piezas;
    if (!centenas.isEmpty()) piezas << centenas;
    if (!decenas.isEmpty()) piezas << decenas;
    return piezas.join(QLatin1Char(' '));
}

// A non-negative number below a million million: groups of three digits
// up to the thousands of millions ("un mil millones").
QString HastaBillon(std::uint64_t valor)
{
    const int milesDeMillones = int(valor / 1000000000ULL);
    const int millones = int(valor / 1000000ULL % 1000);
    const int miles = int(valor / 1000 % 1000);
    const int unidades = int(valor % 1000);
    QStringList piezas;
    auto agrega = [&piezas](const QString& texto) {
        if (!texto.isEmpty()) piezas << texto;
    };
    if (milesDeMillones > 0) {
        agrega(Grupo(milesDeMillones));
        agrega(QStringLiteral("mil"));
    }
    if (valor >= 2000000) agrega(Grupo(millones));
    if (valor > 999999) agrega(valor > 1999999 ? QStringLiteral("millones") : QStringLiteral("un millón"));
    if (miles > 0) {
        agrega(Grupo(miles));
        agrega(QStringLiteral("mil"));
    }
    agrega(Grupo(unidades));
    return piezas.join(QLatin1Char(' '));
}

// A non-negative whole number in words. From a million million on the
// number counts in periods of six digits: billones (10^12) and trillones
// (10^18), each period spelt like a number below a million ("un mil
// billones").
QString Positivo(std::uint64_t valor)
{
    if (valor < 1) return QStringLiteral("cero");
    constexpr std::uint64_t kBillon = 1000000000000ULL;
    constexpr std::uint64_t kTrillon = 1000000000000000000ULL;
    const std::uint64_t trillones = valor / kTrillon;
    const std::uint64_t billones = valor / kBillon % 1000000ULL;
    QStringList piezas;
    if (trillones > 0)
        piezas << (trillones == 1 ? QStringLiteral("un trillón") : HastaBillon(trillones) + QStringLiteral(" trillones"));
    if (billones > 0)
        piezas << (billones == 1 ? QStringLiteral("un billón") : HastaBillon(billones) + QStringLiteral(" billones"));
    const std::uint64_t resto = valor % kBillon;
    if (resto > 0) piezas << HastaBillon(resto);
    return piezas.join(QLatin1Char(' '));
}

std::uint64_t Absoluto(std::int64_t n)
{
    return n < 0 ? std::uint64_t(0) - std::uint64_t(n) : std::uint64_t(n);
}

}  // namespace

QString NumeroEnLetras(std::int64_t numero)
{
    const QString palabras = Positivo(Absoluto(numero));
    return numero < 0 ? QStringLiteral("menos ") + palabras : palabras;
}

QString ImporteEnLetras(const platform::lib::Importe& importe, int largo, const QString& moneda,
                        const QString& centavos)
{
    using platform::lib::Importe;
    const std::uint64_t crudo = Absoluto(importe.Crudo());
    const std::uint64_t enteros = crudo / std::uint64_t(Importe::kEscala);
    // The first two decimals; the third and fourth are cut off.
    const int cents = int(crudo % std::uint64_t(Importe::kEscala) / 100);

    const QString m = moneda.trimmed();
    const QString piezaMoneda = m.isEmpty() ? QStringLiteral(" ") : QLatin1Char(' ') + m + QLatin1Char(' ');
    const QString c = centavos.trimmed();
    const QString piezaCentavos = c.isEmpty() ? QString() : QLatin1Char(' ') + c;

    QString texto = Positivo(enteros) + piezaMoneda;
    if (cents >= 1) texto += QStringLiteral("con ") + Positivo(std::uint64_t(cents)) + piezaCentavos;
    if (importe.Crudo() < 0) texto.prepend(QStringLiteral("menos "));
    while (texto.endsWith(QLatin1Char(' '))) texto.chop(1);
    if (largo > 0) texto = texto.leftJustified(largo, QLatin1Char(' '), true);
    return texto;
}

QString ImporteEnLetras(double importe, int largo, const QString& moneda, const QString& centavos)
{
    return ImporteEnLetras(platform::lib::Importe::DeDouble(importe), largo, moneda, centavos);
}

}  // namespace printing
