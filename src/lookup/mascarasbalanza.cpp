/*
 * Splits the 13-digit code of a scale label into an article code and a value. The sign of the
 * label is found first, then the configured layout is looked up in a fixed table whose row says
 * where the article code lies and which outputs receive the value. All checks come before the
 * first write to the caller's variables, so a refused label leaves them untouched.
 */
#include "lookup/mascarasbalanza.h"

#include "lookup/cons3composicion.h"

#include <array>

namespace lookup {

namespace {

// Accepts just the ASCII digits 0 to 9, which the number conversions further down rely on; an
// empty text is refused.
bool SoloDigitos(QStringView t)
{
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// What a layout row takes from the label.
enum class Valor { Nada, Signo, VPorSigno, V };
struct Fila {
    // Serves as a lookup key; the decoder takes its positions from desde and hasta, not from the
    // letters.
    const char* mascara;
    int desde, hasta;    // layout positions of the article code
    Valor cantidad;
    bool importe;        // Importe = V
    bool codigoEntero;   // the code read as a whole number
};

// Layouts shorter than 11 letters are aligned to the right: CCCCTTTTT has 9, so its code starts at
// position 3 and its value still fills 7 to 11.
constexpr std::array<Fila, 12> kFilas{{
    {"CCCC0TTTTTT", 1, 4, Valor::Signo, false, false},
    {"CCCCCTTTTTT", 1, 5, Valor::Signo, false, false},
    {"CCCCC0PPPPP", 1, 4, Valor::Nada, false, false},
    {"CCCCC0QQQQQ", 1, 5, Valor::Nada, false, false},
    {"CCCCCCPPPPP", 1, 6, Valor::VPorSigno, false, false},
    {"CCCCCTTTTT", 2, 6, Valor::Signo, true, false},
    {"CCCCTTTTT", 3, 6, Valor::Signo, true, false},
    {"CCCCCCQQQQQ", 1, 6, Valor::VPorSigno, false, true},
    {"00CCCCPPPPP", 3, 6, Valor::VPorSigno, false, false},
    {"00CCCCQQQQQ", 3, 6, Valor::VPorSigno, false, false},
    {"0CCCCCPPPPP", 2, 6, Valor::VPorSigno, false, false},
    {"0CCCCCQQQQQ", 2, 6, Valor::VPorSigno, false, false},
}};

}  // namespace

int SignoEtiquetaBalanza(const QString& codigo)
{
    if (codigo.size() == 13 && codigo.startsWith(u'2') && SoloDigitos(codigo))
        return 1;
    if (codigo.size() == 14 && codigo.startsWith(QStringLiteral("-2")) && SoloDigitos(QStringView(codigo).mid(1)))
        return -1;
    return 0;
}

bool DecodificaEtiquetaBalanza(QString& Codigo, double& Cantidad, platform::lib::Importe& Importe,
                               const QString& mascara, const QString& decimales)
{
    const int signo = SignoEtiquetaBalanza(Codigo);
    if (signo == 0 || mascara.isEmpty())
        return false;
    const Fila* fila = nullptr;
    for (const Fila& f : kFilas)
        if (mascara.compare(QLatin1String(f.mascara), Qt::CaseInsensitive) == 0) {
            fila = &f;
            break;
        }
    if (!fila)
        return false;
    const double nDecimales = ValTexto(decimales);
    static constexpr std::array<double, 5> kDivisores{1.0, 10.0, 100.0, 1000.0, 10000.0};
    // The range is tested before the cast and the indexing, since kDivisores ends at 4 decimals;
    // 2.5 fails the last comparison.
    if (nDecimales < 0 || nDecimales > 4 || nDecimales != static_cast<int>(nDecimales))
        return false;  // no divisor for such a setting: the code is searched as scanned
    const double divisor = kDivisores[static_cast<size_t>(nDecimales)];

    // Skips the leading 2, or the minus and the 2. In "2012345012507" positions 2 to 6 give
    // "12345" and 7 to 11 give "01250", which is 1.25 with 3 decimals.
    const int base = signo > 0 ? 1 : 2;  // index of layout position 1
    auto posiciones = [&](int desde, int hasta) { return Codigo.mid(base + desde - 1, hasta - desde + 1); };
    const double v = static_cast<double>(posiciones(7, 11).toLongLong()) / divisor;

    QString codigo = posiciones(fila->desde, fila->hasta);
    // Drops leading zeros, so "001234" becomes "1234".
    if (fila->codigoEntero)
        codigo = QString::number(codigo.toLongLong());
    switch (fila->cantidad) {
    case Valor::Nada: break;
    case Valor::Signo: Cantidad = signo; break;
    case Valor::VPorSigno: Cantidad = v * signo; break;
    case Valor::V: Cantidad = v; break;
    }
    // The amount carries no sign; on a negative label of these layouts the minus is in Cantidad,
    // set to -1.
    if (fila->importe)
        Importe = platform::lib::Importe::DeDouble(v);
    // Replaced last, because posiciones reads from Codigo itself.
    Codigo = codigo;
    return true;
}

bool DecodificaEtiquetaBalanza(QString& Codigo, double& Cantidad, platform::lib::Importe& Importe)
{
    return DecodificaEtiquetaBalanza(Codigo, Cantidad, Importe, AjustesBalanza::gMascaraBalanza,
                                     AjustesBalanza::gDecimalesBalanza);
}

}  // namespace lookup
