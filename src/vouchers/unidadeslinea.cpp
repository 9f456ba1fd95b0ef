#include "vouchers/unidadeslinea.h"

#include "platform/ui/grilla.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

#include <cmath>

namespace vouchers {

using platform::lib::Importe;

namespace {

bool MismaUnidad(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString BaseDeLinea(const platform::ui::Grilla& g, int fila)
{
    const QString base = g.TextMatrix(fila, ColArt::UnidadBase).trimmed();
    return base.isEmpty() ? g.TextMatrix(fila, ColArt::UD).trimmed() : base;
}

// The coefficient that takes the line's quantity to its base unit, and
// whether it divides (column 30 "/"); 0 when the line is in its base unit or
// has no coefficient: a unit without a coefficient leaves its price
// unchanged, and its quantity too.
double CoeficienteDeLinea(const platform::ui::Grilla& g, int fila, bool& divide)
{
    divide = false;
    if (MismaUnidad(g.TextMatrix(fila, ColArt::UD), BaseDeLinea(g, fila)))
        return 0;
    const double coeficiente = NumeroCelda(g, fila, ColArt::AuxCoeficiente);
    if (coeficiente == 0 || !std::isfinite(coeficiente))
        return 0;
    divide = g.TextMatrix(fila, ColArt::AuxTipoCoeficiente).trimmed() == QLatin1String("/");
    return coeficiente;
}

}  // namespace

Importe EnUnidadBase(const platform::ui::Grilla& g, int fila, double cantidad)
{
    const Importe q = Importe::DeDouble(cantidad);
    bool divide = false;
    const double coeficiente = CoeficienteDeLinea(g, fila, divide);
    if (coeficiente == 0)
        return q;
    return divide ? q.Entre(coeficiente) : q.Por(coeficiente);
}

double BasePorUnidad(const platform::ui::Grilla& g, int fila)
{
    bool divide = false;
    const double coeficiente = CoeficienteDeLinea(g, fila, divide);
    if (coeficiente == 0)
        return 1;
    return divide ? 1 / coeficiente : coeficiente;
}

UnidadesDeLinea UnidadesLinea(const platform::ui::Grilla& g, int fila)
{
    UnidadesDeLinea u;
    u.unidad = g.TextMatrix(fila, ColArt::UD).trimmed();
    u.base = BaseDeLinea(g, fila);
    u.equivalencia = g.TextMatrix(fila, ColArt::AuxCoeficiente).trimmed();
    if (u.equivalencia.isEmpty())
        u.equivalencia = QStringLiteral("1");
    u.cantidadBase = EnUnidadBase(g, fila, ImporteCelda(g, fila, ColArt::Cantidad).ADouble());
    return u;
}

void PoneCantidadBase(platform::ui::Grilla& g, int fila)
{
    const UnidadesDeLinea u = UnidadesLinea(g, fila);
    if (g.TextMatrix(fila, ColArt::UnidadBase).trimmed().isEmpty())
        g.SetTextMatrix(fila, ColArt::UnidadBase, u.base);
    g.SetTextMatrix(fila, ColArt::CantidadBase, TextoImporte(u.cantidadBase));
}

void RestauraUnidades(platform::ui::Grilla& g, int fila, const QString& idUnidadBase, double equivUdBase,
                      double cantidadUD, double cantidad)
{
    const QString base = idUnidadBase.trimmed();
    g.SetTextMatrix(fila, ColArt::UnidadBase, base.isEmpty() ? g.TextMatrix(fila, ColArt::UD).trimmed() : base);
    g.SetTextMatrix(fila, ColArt::AuxCoeficiente, QStringLiteral("1"));
    g.SetTextMatrix(fila, ColArt::AuxTipoCoeficiente, QStringLiteral("*"));
    if (equivUdBase == 0 || !std::isfinite(equivUdBase))
        return;
    PonNumero(g, fila, ColArt::AuxCoeficiente, equivUdBase);
    // The row keeps the coefficient, not how it applies: the quantities it
    // stored tell which of the two ways gave its base quantity.
    if (cantidad != 0
        && std::abs(cantidadUD - cantidad / equivUdBase) < std::abs(cantidadUD - cantidad * equivUdBase))
        g.SetTextMatrix(fila, ColArt::AuxTipoCoeficiente, QStringLiteral("/"));
}

}  // namespace vouchers
