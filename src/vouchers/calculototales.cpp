/*
 * Adds up a voucher's money in one pass over its service, article and other lines, which feed one
 * shared result: nets, VAT, taxes and the slot of each rate. The sums must be complete before the
 * perceptions run, because these take their base and their minimum test from the taxed net. A
 * purchase returns before that step. With final prices the perception step works backwards from
 * the total and overwrites nets and VAT already added, the VAT perception first and the
 * gross-income one after it.
 */
#include "vouchers/calculototales.h"

#include <cmath>
#include <cstdint>

namespace vouchers {

using platform::lib::Importe;

namespace {

// The VAT of an amount at a rate (0: the default rate), unrounded.
double Iva(Importe importe, double tasa, double alicIva)
{
    // The result stays a double so that callers can multiply by quantity or time before going back
    // to an Importe: 100 at 21 gives 21, and a quantity of 2 then gives 42.
    return importe.ADouble() * (tasa == 0 ? alicIva : tasa) / 100.0;
}

Importe MenosPorcentaje(Importe importe, double porcentaje)
{
    // No discount or no amount returns the price untouched, without a trip through double.
    // Otherwise the discount becomes an Importe first and is then subtracted: 100 less 10 percent
    // is 100 - 10 = 90.
    if (porcentaje == 0 || importe.EsCero())
        return importe;
    return importe - Importe::DeDouble(importe.ADouble() * porcentaje / 100.0);
}

}  // namespace

Importe IvaRecargo(Importe importe, Importe alicuota, bool conRecargo, double alicIvaRec)
{
    if (!conRecargo)
        return Importe();
    // A rate of zero or less falls through to the default. Article lines without a rate of their
    // own arrive here with 0 / 2 = 0, and other concepts pass an empty amount, so both use
    // alicIvaRec.
    if (alicuota > Importe())
        return Importe::DeDouble((importe * alicuota).ADouble() / 100.0);
    return Importe::DeDouble(importe.ADouble() * alicIvaRec / 100.0);
}

void TasasTotales::Asigna(float t, Importe ivaLinea, Importe netoLinea)
{
    // A slot whose rate is 0 counts as free, and slots fill from the first on. The comparisons are
    // exact, which works because callers convert the same double to the same float.
    if (t != 0) {
        if (tasa[0] == 0)
            tasa[0] = t;
        else if (tasa[1] == 0) {
            if (t != tasa[0])
                tasa[1] = t;
        } else if (tasa[2] == 0) {
            if (t != tasa[0] && t != tasa[1])
                tasa[2] = t;
        }
    }
    int s = 0;
    while (s < 3 && tasa[s] != t)
        ++s;
    // A non-zero rate that found no slot shares the last one. With 21, 10.5 and 27 in place, a
    // line at 5 adds its VAT and net to slot 2, whose rate stays 27.
    if (s == 3) {
        if (t == 0 || tasa[2] == 0)
            return;
        s = 2;
    }
    Suma(iva[s], ivaLinea);
    Suma(neto[s], netoLinea);
}

Importe ResultadoTotales::Total() const
{
    // parcial is not a term here: its amounts are already inside gravado or noGravado, and adding
    // it would count the nets twice.
    return iva + ivaRec + gravado + noGravado + percIB + percIVA + internos + itc;
}

void SumaUnidades(const PeticionTotales& p, const LineaArticuloTotal& l, ResultadoTotales& a)
{
    if (p.unidadM3)
        Suma(a.totalM3, l.m3);
    // totalBL receives a figure in both cases. A line with 3 bundles and a quantity of 40 adds 3
    // when bundles are the kept unit and 40 when they are not; without bundles it adds its
    // quantity.
    if (p.unidadBL)
        Suma(a.totalBL, !l.bultos.EsCero() ? l.bultos : l.cantidad);
    else
        Suma(a.totalBL, l.cantidad);
    if (p.unidadKG)
        Suma(a.totalKG, l.kg);
}

void SumaUnidades(const PeticionTotales& p, ResultadoTotales& a)
{
    for (const LineaArticuloTotal& l : p.articulos)
        SumaUnidades(p, l, a);
}

ResultadoTotales CalculaTotales(const PeticionTotales& p)
{
    // The result is local, so an amount out of range that throws leaves the caller with no
    // half-filled totals.
    ResultadoTotales a;
    enum { Servicios = ResultadoTotales::Servicios, Articulos = ResultadoTotales::Articulos,
           Otros = ResultadoTotales::Otros };
    const double alicIva = p.alicIva;
    const auto recargo = [&](Importe importe, Importe alicuota) {
        return IvaRecargo(importe, alicuota, p.conRecargo, p.alicIvaRec);
    };

    // Services: amount per hour times the time of the task.
    for (const LineaServicioTotal& l : p.servicios) {
        const double tasa = l.tasa != 0 ? l.tasa : alicIva;
        // 100 per hour for 90 minutes is 100 * 90 / 60 = 150.
        const Importe valor = Importe::DeDouble(l.importeHora.ADouble() * l.minutos / 60.0);
        a.parcial += valor;
        a.subtotal[Servicios] += valor;
        const bool exento = l.exento || p.exentoServicios;
        Importe ivaLinea, netoLinea;
        if (exento) {
            a.noGravado += valor;
            a.noGravadoGrilla[Servicios] += valor;
        } else {
            netoLinea = valor;
            a.gravado += valor;
            a.gravadoGrilla[Servicios] += valor;
            // A task without time bears no VAT.
            if (l.minutos > 0 && l.importeHora > Importe()) {
                // Worked out from the hourly amount and not from the already converted value: 100
                // at 21 for 90 minutes gives 21 / 60 * 90 = 31.5.
                ivaLinea = Importe::DeDouble(Iva(l.importeHora, tasa, alicIva) / 60.0 * l.minutos);
                a.iva += ivaLinea;
                a.ivaGrilla[Servicios] += ivaLinea;
                // The surcharge rate is half the VAT rate in use, the default one included: 21
                // gives 10.5, so 100 per hour for 90 minutes bears 15.75. alicIvaRec applies here
                // only if that half is not above zero.
                if (p.conRecargo)
                    a.ivaRec += Importe::DeDouble(
                        recargo(l.importeHora, Importe::DeDouble(tasa / 2.0)).ADouble() / 60.0 * l.minutos);
            }
        }
        // A rate of its own marks the voucher as differential even on an exempt line, but an
        // exempt line takes no rate slot.
        if (l.tasa != 0) {
            a.diferencial = true;
            if (!exento)
                a.tasas.Asigna(static_cast<float>(l.tasa), ivaLinea, netoLinea);
        } else if (ivaLinea > Importe() && !exento) {
            a.tasas.Asigna(static_cast<float>(alicIva), ivaLinea, netoLinea);
        }
    }

    // Articles.
    SumaUnidades(p, a);
    a.totalLinea.reserve(p.articulos.size());
    for (const LineaArticuloTotal& l : p.articulos) {
        const bool exento = l.exento || p.exentoArticulos;
        const Importe neto = MenosPorcentaje(l.precioSinIva, l.porcDto);
        const double cantidad = l.cantidad.ADouble();
        Importe ivaLinea, netoLinea;
        if (!exento) {
            // A line shown with VAT keeps its undiscounted price with VAT;
            // its discount with VAT is taken off here.
            const Importe dtoConIva = p.conIvaSinDto ? l.dtoConIva : Importe();
            // With a shown price, VAT is the gap between it and the discounted net. For 121 shown,
            // 100 net, 10 percent off and 2 units: (121 - 90) * 2 = 62, less a discount with VAT
            // of 24.2, is 37.8, which is 21 percent of 180.
            ivaLinea = l.precioConIva.EsCero()
                           ? Importe::DeDouble(Iva(neto, l.tasa, alicIva) * cantidad)
                           : Importe::DeDouble((l.precioConIva - neto).ADouble() * cantidad) - dtoConIva;
            Suma(a.iva, ivaLinea);
            Suma(a.ivaGrilla[Articulos], ivaLinea);
            if (p.conRecargo)
                Suma(a.ivaRec, Importe::DeDouble(recargo(neto, Importe::DeDouble(l.tasa / 2.0)).ADouble() * cantidad));
        }
        const Importe netoTotal = Importe::DeDouble(neto.ADouble() * cantidad);
        const Importe internos = PorCantidad(l.impuestos, cantidad);
        const Importe itc = PorCantidad(l.itc, cantidad);
        Suma(a.parcial, netoTotal);
        Suma(a.subtotal[Articulos], netoTotal);
        Suma(a.internos, internos);
        Suma(a.itc, itc);
        if (!exento) {
            netoLinea = netoTotal;
            Suma(a.gravado, netoTotal);
            Suma(a.gravadoGrilla[Articulos], netoTotal);
        } else {
            Suma(a.noGravado, netoTotal);
            Suma(a.noGravadoGrilla[Articulos], netoTotal);
        }
        if (l.tasa != 0 && !ivaLinea.EsCero()) {
            a.diferencial = true;
            if (!exento)
                a.tasas.Asigna(static_cast<float>(l.tasa), ivaLinea, netoLinea);
        } else if (ivaLinea > Importe() && !exento) {
            a.tasas.Asigna(static_cast<float>(alicIva), ivaLinea, netoLinea);
        }
        // The line total carries net, VAT, internal and fuel taxes, but no surcharge VAT. One
        // entry is pushed per article, exempt or not, so that indexes match the request.
        Importe totalLinea = netoTotal;
        Suma(totalLinea, ivaLinea);
        Suma(totalLinea, internos);
        Suma(totalLinea, itc);
        a.totalLinea.push_back(totalLinea);
    }

    // Other concepts; perceptions already charged count apart.
    for (const LineaOtroTotal& l : p.otros) {
        // Skipping the rest keeps a charged perception out of parcial, the nets and the rate
        // slots; it reaches the total through percIB alone.
        if (l.clase == LineaOtroTotal::Clase::PercepcionIB) {
            a.percIB += l.importe;
            continue;
        }
        if (l.clase == LineaOtroTotal::Clase::PercepcionIVA) {
            a.percIVA += l.importe;
            continue;
        }
        a.subtotal[Otros] += l.importe;
        a.parcial += l.importe;
        Importe ivaLinea, netoLinea;
        if (p.exentoOtros || l.exento) {
            a.noGravado += l.importe;
            a.noGravadoGrilla[Otros] += l.importe;
        } else {
            netoLinea = l.importe;
            a.gravado += l.importe;
            a.gravadoGrilla[Otros] += l.importe;
            ivaLinea = Importe::DeDouble(Iva(l.importe, 0, alicIva));
            a.iva += ivaLinea;
            a.ivaGrilla[Otros] += ivaLinea;
            a.ivaRec += recargo(l.importe, Importe());
        }
        if (l.tasa != 0 && !ivaLinea.EsCero()) {
            a.diferencial = true;
            if (!p.exentoOtros)
                a.tasas.Asigna(static_cast<float>(l.tasa), ivaLinea, netoLinea);
        } else if (!p.exentoOtros && !ivaLinea.EsCero()) {
            a.tasas.Asigna(static_cast<float>(alicIva), ivaLinea, netoLinea);
        }
    }

    // Perceptions.
    const Importe total = a.iva + a.ivaRec + a.gravado + a.noGravado + a.internos + a.itc;
    // Stored before the carving below, which changes gravado and iva but does not update this
    // figure.
    a.totalSinPercepciones = total;
    if (p.proveedores)
        return a;
    // Under final prices the perception is carved out of what the customer
    // pays for the taxed lines: untaxed lines and surcharge VAT are not part
    // of that base.
    const Importe base = total - a.noGravado - a.ivaRec;
    const Importe I = a.internos + a.itc;
    const double r = alicIva / 100.0;
    // Replaces the sums instead of adding to them, and puts the whole VAT in the first slot. A net
    // of 100 with r = 0.21 gives VAT of 121 - 100 = 21.
    const auto desglosa = [&](Importe x) {
        a.subtotal[Articulos] = a.parcial = a.gravado = x;
        a.iva = Importe::DeDouble(x.ADouble() * (1.0 + r)) - x;
        a.tasas.iva[0] = a.iva;
        a.tasas.neto[0] = x;
    };
    // Solves base = x(1 + r) + I + (x + I)q for the net x. With base 134.3, I 10, q 0.03 and r
    // 0.21: (134.3 - 10.3) / 1.24 = 100, and the perception is 110 * 0.03 = 3.3.
    const auto desglosaConInternos = [&](double q) {
        Importe x = Importe::DeDouble((base - I.Por(1.0 + q)).ADouble());
        x = Importe::DeDouble(x.ADouble() / (1.0 + q + r));
        desglosa(x);
        return Importe::DeDouble((x + I).ADouble() * q);
    };
    // The minimum of the VAT perception stands for the gross-income one
    // when the latter's row is missing.
    Importe minimo;
    if (p.percepcionIVA.informada) {
        const PercepcionTotal& c = p.percepcionIVA;
        const double pIVA = c.hallada ? c.porcentaje : 0;
        if (c.hallada && pIVA > 0) {
            minimo = c.minimoNoImponible;
            a.percIVA += Importe::DeDouble((a.gravado + I).ADouble() * pIVA / 100.0);
        }
        // Both sides are absolute, so a negative voucher is measured by its size. A net equal to
        // the minimum bears no perception; with a minimum of 200, -500 does and 200 does not.
        if (std::abs(a.gravado.ADouble()) <= std::abs(minimo.ADouble())) {
            a.percIVA = Importe();
        } else if (c.hallada) {
            // An id that names no perception computes none.
            a.porcentajeRetIVA = Importe::DeDouble(pIVA);
            if (p.preciosFinales)
                a.percIVA = desglosaConInternos(pIVA / 100.0);
        }
    }
    if (p.percepcionIB.informada) {
        const PercepcionTotal& c = p.percepcionIB;
        const double g = c.hallada ? c.porcentaje : 0;
        if (c.hallada && g > 0) {
            minimo = c.minimoNoImponible;
            a.percIB += Importe::DeDouble((a.gravado + I).ADouble() * g / 100.0);
        }
        // gravado may already be the net carved out by the VAT perception above, so the order of
        // the two blocks affects this test and the amount before it.
        if (std::abs(a.gravado.ADouble()) <= minimo.ADouble()) {
            a.percIB = Importe();
        } else if (c.hallada) {
            a.porcentajeRetIB = Importe::DeDouble(g);
            if (p.preciosFinales) {
                // Here the taxes per unit stay out of the perception's base: with base 134, I 10,
                // g 3 and r 0.21, x is 124 / 1.24 = 100 and the perception 3. The other branch
                // charges it on x + I.
                if (!p.puntoVentaRentas) {
                    const Importe x = Importe::DeDouble((base - I).ADouble() / (g / 100.0 + 1.0 + r));
                    desglosa(x);
                    a.percIB = Importe::DeDouble(x.ADouble() * g / 100.0);
                } else {
                    a.percIB = desglosaConInternos(g / 100.0);
                }
            }
        }
    }
    return a;
}

}  // namespace vouchers
