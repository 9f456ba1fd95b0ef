/*
 * Decides what a link in a drill-down page leads to, and opens nothing itself. Rutea tests the
 * link for the markers it knows in a fixed order, articles and accounts first, then vouchers, then
 * entry references, and the first match settles the answer. Voucher fields go through LeeClave and
 * its shape checks before the type's group and the asking window pick the destination. The answer
 * is a plain Destino value, and nothing but the compiled patterns is kept between calls.
 */
#include "drilldown/ruteo.h"

#include "pages/enlaces.h"

#include <QRegularExpression>

namespace drilldown {

using pages::GrupoTipo;

bool TipoValido(const QString& tc)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9]{1,4}$"));
    return forma.match(tc).hasMatch();
}

bool CodigoValido(const QString& codigo)
{
    // The first character has to be a letter or digit and up to 24 more may follow, hence the
    // limit of 25; an empty code fails.
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._/-]{0,24}$"));
    return forma.match(codigo).hasMatch();
}

namespace {

bool ClaveValida(const Comprobante& c)
{
    static const QRegularExpression sucursal(QStringLiteral("^[0-9]{4}$")), numero(QStringLiteral("^[0-9]{8}$")),
        letra(QStringLiteral("^[A-Za-z]$"));
    return TipoValido(c.TC) && sucursal.match(c.Sucursal).hasMatch() && numero.match(c.Numero).hasMatch()
        && letra.match(c.Letra).hasMatch();
}

// The fields of a voucher or entry reference. The voucher-detail window
// reads one letter and the account after "_CUENTA_"; the other windows the
// letter up to an account part or the end.
bool LeeClave(const QString& url, const char* inicio, bool letraFija, Destino& d)
{
    const pages::EnlaceClave e = pages::LeeEnlaceClave(url, inicio, letraFija);
    d.c = Comprobante {e.TC, e.Sucursal, e.Numero, e.Letra};
    d.cuenta = e.Cuenta.trimmed();
    // The account is optional: an empty one passes, but one that is present must have a valid
    // shape or the whole link is refused.
    return ClaveValida(d.c) && (d.cuenta.isEmpty() || CodigoValido(d.cuenta));
}

Destino Con(Destino d, Destino::Tipo tipo, bool esVenta = true)
{
    d.tipo = tipo;
    d.esVenta = esVenta;
    return d;
}

Destino Voucher(Ventana v, const QString& url)
{
    Destino d;
    if (!LeeClave(url, pages::kTC, v == Ventana::Detalle, d))
        return Con(d, Destino::Nada);
    // Only the voucher-detail window hands the link's account on.
    if (v != Ventana::Detalle)
        d.cuenta.clear();
    const GrupoTipo g = pages::GrupoDe(d.c.TC);
    const bool soloVoucher = v == Ventana::Asiento;
    if (v == Ventana::Cuenta) {
        switch (g) {
        case GrupoTipo::Ventas: return Con(d, Destino::DetalleCompartido, true);
        case GrupoTipo::Compras: return Con(d, Destino::DetalleCompartido, false);
        case GrupoTipo::Cobranzas: return Con(d, Destino::ReciboCompartido, true);
        case GrupoTipo::Pagos: return Con(d, Destino::ReciboCompartido, false);
        default:
            // In the account window this type opens nothing, while the other types without a case
            // above go to the shared entry window.
            if (d.c.TC.compare(QLatin1String("VJ"), Qt::CaseInsensitive) == 0)
                return Con(d, Destino::Nada);
            return Con(d, Destino::AsientoCompartido);
        }
    }
    switch (g) {
    case GrupoTipo::Ventas: return Con(d, Destino::NuevoDetalle, true);
    case GrupoTipo::Compras: return Con(d, Destino::NuevoDetalle, false);
    case GrupoTipo::Cobranzas:
    // Both groups carry true here; only the account window's branch above tells them apart.
    case GrupoTipo::Pagos: return Con(d, Destino::NuevoRecibo, true);
    case GrupoTipo::IngresoStock: return Con(d, soloVoucher ? Destino::Nada : Destino::NuevoStock, true);
    case GrupoTipo::SoloAsiento:
        // The entry is asked for without an account, even when a voucher-detail link carried one.
        d.cuenta.clear();
        return Con(d, soloVoucher ? Destino::Nada : Destino::AsientoCompartido);
    case GrupoTipo::Ninguno: break;
    }
    return Con(d, Destino::Nada);
}

}  // namespace

Destino Rutea(Ventana v, const QString& url)
{
    using namespace pages;
    Destino d;
    if (v == Ventana::Asiento || v == Ventana::Recibo) {
        if (Tiene(url, kArticulo)) {
            d.articulo = CampoResto(url, kArticulo).trimmed();
            return Con(d, CodigoValido(d.articulo) ? Destino::Articulo : Destino::Nada);
        }
    }
    if (v == Ventana::Cuenta && Tiene(url, kCuentaRef)) {
        d.cuenta = CampoResto(url, kCuentaRef).trimmed();
        return Con(d, CodigoValido(d.cuenta) ? Destino::RecargaCuenta : Destino::Nada);
    }
    if (Tiene(url, kTC))
        return Voucher(v, url);
    if (Tiene(url, kVerAsientoTC) && v != Ventana::Asiento && v != Ventana::Cuenta) {
        if (!LeeClave(url, kVerAsientoTC, v == Ventana::Detalle, d))
            return Con(d, Destino::Nada);
        if (v != Ventana::Detalle)
            d.cuenta.clear();
        return Con(d, Destino::AsientoCompartido);
    }
    // No marker applied, so tipo keeps its default, Dejar, and the view loads the address itself.
    return d;
}

}  // namespace drilldown
