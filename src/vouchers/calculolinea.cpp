/*
 * Computes an article line by running the steps of one CalculoLineaArticulo object in a fixed
 * order, discount before price and totals, then returning its result.
 */
#include "vouchers/calculolinea.h"

#include "vouchers/grillas.h"
#include "vouchers/pasoslinea.h"

namespace vouchers {

using platform::lib::Importe;

Importe CeldaLinea::ValorDeNumero() const { return ImporteDeNumero(numero); }

ResultadoLineaArticulo CalculaLineaArticulo(const PeticionLineaArticulo& p)
{
    CalculoLineaArticulo c(p);
    c.Descuento();
    c.Precio();
    c.FormateaPrecios();
    c.Total();
    c.TotalMostrado();
    c.PrecioFinal();
    return c.Resultado();
}

}  // namespace vouchers
