// The steps of an article line's calculation (CalculoLineaArticulo), in
// line: the totals engine runs them one by one on every line it totals, so
// they are compiled where they run (the engine's line totals and
// CalculaLineaArticulo), each step's outcome known to the code that writes
// the cells.
#pragma once

#include "vouchers/calculolinea.h"
#include "vouchers/calculototales.h"
#include "vouchers/clstotales.h"

#include <algorithm>
#include <cmath>

namespace vouchers {

namespace pasoslinea {

using platform::lib::Importe;

inline CeldaLinea ComoImporte(Importe importe)
{
    CeldaLinea c;
    c.forma = CeldaLinea::Forma::Importe;
    c.importe = importe;
    return c;
}

inline CeldaLinea ComoNumero(double numero)
{
    CeldaLinea c;
    c.forma = CeldaLinea::Forma::Numero;
    c.numero = numero;
    return c;
}

// An amount laid out with `decimales` decimals; in plain form without them.
inline CeldaLinea ConDecimales(Importe importe, int decimales)
{
    if (decimales < 0)
        return ComoImporte(importe);
    CeldaLinea c;
    c.forma = CeldaLinea::Forma::Decimales;
    c.importe = importe.Redondeado(std::min(decimales, 4));
    c.decimales = decimales;
    return c;
}

}  // namespace pasoslinea

inline void CalculoLineaArticulo::Descuento()
{
    dto_ = clsTotales::ImportePorcentajeDto(p_.base, p_.porcDto);
    if (!p_.totalFinal)
        r_.descuento = pasoslinea::ComoImporte(dto_);
}

inline void CalculoLineaArticulo::Precio()
{
    if (p_.totalFinal)
        return;
    if (!p_.letraB || p_.exento) {
        r_.importe = pasoslinea::ComoImporte(p_.base);
    } else if (p_.exentoArticulos) {
        r_.importe = pasoslinea::ConDecimales(p_.base, p_.decimales);
    } else if (p_.listaConIva) {
        r_.importe.forma = CeldaLinea::Forma::PrecioConIva;
    } else {
        r_.importe = pasoslinea::ComoImporte(clsTotales::ImporteConIva(p_.base, p_.tasa));
    }
}

inline void CalculoLineaArticulo::FormateaPrecios()
{
    if (p_.totalFinal || !p_.formatea || p_.decimalesPrecio < 0)
        return;
    r_.importe = pasoslinea::ConDecimales(PrecioMostrado(), p_.decimalesPrecio);
    if (!p_.letraB)
        r_.precioSinIva = pasoslinea::ConDecimales(p_.base, p_.decimalesPrecio);
}

inline void CalculoLineaArticulo::Total()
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
        r_.descuento = pasoslinea::ComoImporte(dtoConIva);
        if (!dto_.EsCero())
            r_.total = pasoslinea::ComoImporte(Importe::DeDouble(precio.ADouble() * cantidad) - dtoConIva);
        else
            r_.total = pasoslinea::ComoNumero(precio.ADouble() * cantidad);
    } else {
        r_.descuento = pasoslinea::ComoNumero(dto_.ADouble() * cantidad);
        r_.total = pasoslinea::ComoNumero(precio.ADouble() * cantidad - dto_.ADouble() * cantidad);
        Importe conIva = p_.precioConIva;
        if (!p_.listaConIva)
            conIva = clsTotales::ImporteConIva(p_.base - dto_, p_.tasaLineaImporte.ADouble());
        else if (dto_ > Importe())
            conIva = clsTotales::ImporteConIva(p_.base - dto_, p_.tasaLinea);
        r_.precioConIva = pasoslinea::ComoImporte(conIva);
    }
}

inline void CalculoLineaArticulo::TotalMostrado()
{
    const Importe total = r_.total.Valor(p_.total) + PorCantidad(p_.impuestos, p_.cantidad)
        + PorCantidad(p_.itc, p_.cantidad);
    r_.totalMostrado = pasoslinea::ConDecimales(total, p_.decimales);
}

inline void CalculoLineaArticulo::PrecioFinal()
{
    if (p_.preciosFinales)
        r_.importe = pasoslinea::ConDecimales(PrecioMostrado() + p_.impuestos + p_.itc, p_.decimalesFinal);
}

}  // namespace vouchers
