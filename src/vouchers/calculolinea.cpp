#include "vouchers/calculolinea.h"

#include "vouchers/calculototales.h"
#include "vouchers/clstotales.h"
#include "vouchers/grillas.h"

#include <algorithm>
#include <cmath>

namespace vouchers {

using platform::lib::Importe;

namespace {

CeldaLinea ComoImporte(Importe importe)
{
    CeldaLinea c;
    c.forma = CeldaLinea::Forma::Importe;
    c.importe = importe;
    return c;
}

CeldaLinea ComoNumero(double numero)
{
    CeldaLinea c;
    c.forma = CeldaLinea::Forma::Numero;
    c.numero = numero;
    return c;
}

// An amount laid out with `decimales` decimals; in plain form without them.
CeldaLinea ConDecimales(Importe importe, int decimales)
{
    if (decimales < 0)
        return ComoImporte(importe);
    CeldaLinea c;
    c.forma = CeldaLinea::Forma::Decimales;
    c.importe = importe.Redondeado(std::min(decimales, 4));
    c.decimales = decimales;
    return c;
}

}  // namespace

Importe CeldaLinea::ValorDeNumero() const { return ImporteDeNumero(numero); }

void CalculoLineaArticulo::Descuento()
{
    dto_ = clsTotales::ImportePorcentajeDto(p_.base, p_.porcDto);
    if (!p_.totalFinal)
        r_.descuento = ComoImporte(dto_);
}

void CalculoLineaArticulo::Precio()
{
    if (p_.totalFinal)
        return;
    if (!p_.letraB || p_.exento) {
        r_.importe = ComoImporte(p_.base);
    } else if (p_.exentoArticulos) {
        r_.importe = ConDecimales(p_.base, p_.decimales);
    } else if (p_.listaConIva) {
        r_.importe.forma = CeldaLinea::Forma::PrecioConIva;
    } else {
        r_.importe = ComoImporte(clsTotales::ImporteConIva(p_.base, p_.tasa));
    }
}

void CalculoLineaArticulo::FormateaPrecios()
{
    if (p_.totalFinal || !p_.formatea || p_.decimalesPrecio < 0)
        return;
    r_.importe = ConDecimales(PrecioMostrado(), p_.decimalesPrecio);
    if (!p_.letraB)
        r_.precioSinIva = ConDecimales(p_.base, p_.decimalesPrecio);
}

void CalculoLineaArticulo::Total()
{
    const Importe precio = PrecioMostrado();
    const double cantidad = p_.cantidad;
    if (p_.letraB && !p_.exentoArticulos) {
        // The discount carries VAT like the price, except on an exempt
        // line, whose price carries none.
        const Importe dtoLinea = PorCantidad(dto_, cantidad);
        const Importe dtoConIva = p_.exento || (dtoLinea.EsCero() && std::isfinite(p_.tasa))
                                      ? dtoLinea
                                      : clsTotales::ImporteConIva(dtoLinea, p_.tasa);
        r_.descuento = ComoImporte(dtoConIva);
        if (!dto_.EsCero())
            r_.total = ComoImporte(Importe::DeDouble(precio.ADouble() * cantidad) - dtoConIva);
        else
            r_.total = ComoNumero(precio.ADouble() * cantidad);
    } else {
        r_.descuento = ComoNumero(dto_.ADouble() * cantidad);
        r_.total = ComoNumero(precio.ADouble() * cantidad - dto_.ADouble() * cantidad);
        Importe conIva = p_.precioConIva;
        if (!p_.listaConIva)
            conIva = clsTotales::ImporteConIva(p_.base - dto_, p_.tasaLineaImporte.ADouble());
        else if (dto_ > Importe())
            conIva = clsTotales::ImporteConIva(p_.base - dto_, p_.tasaLinea);
        r_.precioConIva = ComoImporte(conIva);
    }
}

void CalculoLineaArticulo::TotalMostrado()
{
    const Importe total = r_.total.Valor(p_.total) + PorCantidad(p_.impuestos, p_.cantidad)
        + PorCantidad(p_.itc, p_.cantidad);
    r_.totalMostrado = ConDecimales(total, p_.decimales);
}

void CalculoLineaArticulo::PrecioFinal()
{
    if (p_.preciosFinales)
        r_.importe = ConDecimales(PrecioMostrado() + p_.impuestos + p_.itc, p_.decimalesFinal);
}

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
