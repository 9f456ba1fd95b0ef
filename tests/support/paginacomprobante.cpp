#include "support/paginacomprobante.h"

#include <QLocale>
#include <QRegularExpression>

namespace testsupport {

using platform::lib::Importe;

namespace {

Importe Lee(const QString& t) { return Importe::Lee(t).value_or(Importe::DeUnidades(999999999)); }

bool EsRotulo(const QString& r)
{
    static const QStringList rotulos = {"Subtotal", "Descuento", "Neto gravado", "No gravado", "IVA recargo",
                                        "Impuestos internos", "Percepción Ingresos Brutos", "Percepción IVA", "TOTAL"};
    static const QRegularExpression iva("^IVA [0-9.]+%$");
    return rotulos.contains(r) || iva.match(r).hasMatch();
}

}  // namespace

PaginaComprobante LeePaginaComprobante(const QStringList& lineas, const QStringList& articulos)
{
    // An amount in the station's layout: digits, separators, two decimals.
    static const QRegularExpression cifra("^(.*\\S) (-?[0-9][0-9.,]*[.,][0-9]{2})$");
    static const QRegularExpression rollo("^-?[0-9.,]+ x -?[0-9.,]+ (-?[0-9][0-9.,]*[.,][0-9]{2})$");
    PaginaComprobante p;
    for (const QString& l : lineas) {
        if (const auto r = rollo.match(l); r.hasMatch()) {
            p.Lineas += Lee(r.captured(1));
            ++p.CantidadLineas;
            continue;
        }
        const auto m = cifra.match(l);
        if (!m.hasMatch())
            continue;
        if (EsRotulo(m.captured(1))) {
            if (p.Pie.contains(m.captured(1)))
                p.Repetidas << m.captured(1);
            p.Pie[m.captured(1)] = Lee(m.captured(2));
            continue;
        }
        for (const QString& a : articulos)
            if (l.startsWith(a + QLatin1Char(' '))) {
                p.Lineas += Lee(m.captured(2));
                ++p.CantidadLineas;
                break;
            }
    }
    return p;
}

QString PaginaComprobante::NoSuma() const
{
    QStringList r;
    const auto dice = [&r](const char* que, Importe a, Importe b) {
        if (a != b)
            r << QString::fromUtf8(que) + QStringLiteral(": ") + a.TextoPlano() + QStringLiteral(" <> ") + b.TextoPlano();
    };
    if (!Pie.contains("TOTAL"))
        r << QStringLiteral("no hay TOTAL");
    Importe resto;
    for (auto it = Pie.cbegin(); it != Pie.cend(); ++it)
        if (!QStringList{"Subtotal", "Neto gravado", "No gravado", "TOTAL"}.contains(it.key()))
            resto += it.value();
    dice("líneas y filas contra el total", Lineas + resto, Pie.value("TOTAL"));
    if (Pie.contains("Subtotal"))
        dice("subtotal contra las líneas", Pie.value("Subtotal"), Lineas);
    if (Pie.contains("Neto gravado"))
        dice("netos contra las líneas menos el descuento", Pie.value("Neto gravado") + Pie.value("No gravado"),
             Lineas + Pie.value("Descuento"));
    if (!Repetidas.isEmpty())
        r << QStringLiteral("filas repetidas: ") + Repetidas.join(QStringLiteral(", "));
    return r.join(QLatin1Char('\n'));
}

}  // namespace testsupport
