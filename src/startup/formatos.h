// Amounts, task times and numbers as the windows show them.
#pragma once

#include <QString>
#include <cstdint>

class QLocale;

namespace ModGlobal {

// The number a text begins with: blanks are skipped, "." is the decimal
// point, an optional sign may lead, reading stops at the first other
// character; 0 when the text does not begin with a number.
double NumeroInicial(const QString& texto);

// A double rounded to a whole number, halves to the even neighbour.
long long RedondeoPar(double valor);

// Special values of FmtMoneda's decimal count.
enum : int {
    DecimalesConfigurados = -1,  // the configured count (gCantidadDecimales)
    SinDecimales = -2,           // no decimals, no regional lookup
    SinFormato = -3,             // the text comes back unchanged
};

// An amount written as text (regional form) laid out with `decimales`
// decimals (or one of the special values), with thousands separators when
// asked; the fixed-point amount is rounded half to even. Reads the
// configured count (gCantidadDecimales) and the station's locale and
// currency digits. A negative count other than the special values gives
// the text back unchanged.
QString FmtMoneda(const QString& importe, int decimales = DecimalesConfigurados, bool agrupaMiles = true);
// The same with the locale, its currency digits and the configured count given.
QString FmtMoneda(const QString& importe, int decimales, bool agrupaMiles,
                  const QLocale& locale, int digitosMoneda, const QString& cantidadDecimales);

// Minutes of a task time: "h:mm", an hour count, or (without soloTexto) a
// time of day; failing that the separate hour and minute fields.
double HoraAMinutos(const QString& hora, const QString& horas, const QString& minutos, bool soloTexto);

// Minutes written back as a time: hours, separator, minutes, two digits
// at least each; with the separator "." decimal hours ("1.50", ".50").
// `horas` and `mins` get the whole hours and the remaining minutes in
// every form. The separator is the key "SeparadorHora" (":" when blank or
// when usaDosPuntos is set).
QString MinutosAHora(double minutos, int& horas, int& mins, bool usaDosPuntos);
QString MinutosAHora(double minutos, int& horas, int& mins, bool usaDosPuntos, const QString& separadorHora);

// "," or ".", the regional decimal separator.
QString SeparadorDecimalRegional();

}  // namespace ModGlobal
