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

}  // namespace

Importe EnUnidadBase(const platform::ui::Grilla& g, int fila, double cantidad)
{
    const Importe q = Importe::DeDouble(cantidad);
    if (MismaUnidad(g.TextMatrix(fila, ColArt::UD), BaseDeLinea(g, fila)))
        return q;
    const double coeficiente = NumeroCelda(g, fila, ColArt::AuxCoeficiente);
    // A unit without a coefficient leaves its price unchanged: its
    // quantity, too.
    if (coeficiente == 0 || !std::isfinite(coeficiente))
        return q;
    if (g.TextMatrix(fila, ColArt::AuxTipoCoeficiente).trimmed() == QLatin1String("/"))
        return q.Entre(coeficiente);
    return q.Por(coeficiente);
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
