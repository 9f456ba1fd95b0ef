// The totals of a voucher as arithmetic: a request (the lines as numbers
// with their tax data, the voucher's conditions, the customer's
// perceptions) and a result (nets, VAT in its three rate slots, surcharge
// VAT, internal and fuel taxes, perceptions, the total). No grid, no
// database and no window inside: the totals engine fills the request from
// its grids and the perception table, and shows or stores the result.
//
//   vouchers::PeticionTotales p;
//   p.alicIva = 21;
//   p.articulos.push_back({.precioSinIva = Importe(100), .cantidad = Importe(2), .tasa = 21});
//   const vouchers::ResultadoTotales r = vouchers::CalculaTotales(p);
//   r.total;             // 242, not yet rounded to the shown decimals
//   r.tasas.tasa[0];     // 21: the first rate slot
//   r.totalLinea[0];     // the line with its VAT and taxes
#pragma once

#include "platform/lib/importe.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace vouchers {

// A task line: its amount per hour without VAT for the minutes it took.
struct LineaServicioTotal {
    platform::lib::Importe importeHora;
    double minutos = 0;
    double tasa = 0;  // the line's own VAT rate; 0: the default rate
    bool exento = false;
};

// An article line.
struct LineaArticuloTotal {
    platform::lib::Importe precioSinIva;  // unit price without VAT
    double porcDto = 0;                   // the line's discount, percent
    platform::lib::Importe cantidad;
    platform::lib::Importe impuestos;     // internal taxes per unit
    platform::lib::Importe itc;           // fuel tax per unit
    double tasa = 0;                      // VAT rate of the line
    bool exento = false;
    platform::lib::Importe precioConIva;  // unit price with VAT as shown; zero: computed from the rate
    platform::lib::Importe dtoConIva;     // the line's discount with VAT, taken off a price shown with VAT
    // Quantities in the reference units (cubic metres, bundles, kilograms).
    platform::lib::Importe m3, bultos, kg;
};

// A line of other concepts; a perception already charged counts apart.
struct LineaOtroTotal {
    enum class Clase { Concepto, PercepcionIB, PercepcionIVA };
    Clase clase = Clase::Concepto;
    platform::lib::Importe importe;  // without VAT
    bool exento = false;
    double tasa = 0;  // the rate its exempt column holds (a text other than "-1")
};

// A perception of the customer, as the perception table holds it.
struct PercepcionTotal {
    bool informada = false;  // the customer has one
    bool hallada = false;    // the table has its row
    double porcentaje = 0;
    platform::lib::Importe minimoNoImponible;
};

struct PeticionTotales {
    std::vector<LineaServicioTotal> servicios;
    std::vector<LineaArticuloTotal> articulos;
    std::vector<LineaOtroTotal> otros;

    // The voucher's conditions.
    bool exentoServicios = false, exentoArticulos = false, exentoOtros = false;
    bool conIvaSinDto = false;   // the articles show their price with VAT, the discount apart
    double alicIva = 0;          // the default VAT rate, percent
    double alicIvaRec = 0;       // the default surcharge VAT rate, percent
    bool conRecargo = false;     // the customer bears surcharge VAT (its condition 2 or 6)
    bool proveedores = false;    // a purchase: no perceptions
    bool preciosFinales = false; // prices are final: perceptions are carved out of them
    bool puntoVentaRentas = false;  // the branch is the revenue office's point of sale
    // Which reference-unit totals are kept (the unit is configured).
    bool unidadM3 = false, unidadBL = false, unidadKG = false;

    // The customer's perceptions.
    PercepcionTotal percepcionIVA, percepcionIB;
};

// The VAT amounts and nets of the voucher in three rate slots: a line takes
// the slot of its rate, a new rate the next free slot, and a fourth rate
// the last slot, so that the slots still add up to the voucher's VAT.
struct TasasTotales {
    float tasa[3] = {0, 0, 0};
    platform::lib::Importe iva[3];
    platform::lib::Importe neto[3];
    void Asigna(float t, platform::lib::Importe ivaLinea, platform::lib::Importe netoLinea);
};

struct ResultadoTotales {
    enum { Servicios = 0, Articulos = 1, Otros = 2 };
    platform::lib::Importe parcial, gravado, noGravado, iva, ivaRec, internos, itc, percIVA, percIB;
    platform::lib::Importe subtotal[3];  // by grid: services, articles, other concepts
    platform::lib::Importe ivaGrilla[3], gravadoGrilla[3], noGravadoGrilla[3];
    TasasTotales tasas;
    bool diferencial = false;  // some line has a rate of its own
    platform::lib::Importe totalM3, totalBL, totalKG;
    platform::lib::Importe porcentajeRetIVA, porcentajeRetIB;  // the perceptions' percentages applied
    // Each article line with its VAT and taxes, in the request's order.
    std::vector<platform::lib::Importe> totalLinea;
    // The total before the perceptions, as the perceptions' base.
    platform::lib::Importe totalSinPercepciones;
    // Everything, not yet rounded to the shown decimals.
    platform::lib::Importe Total() const;
};

ResultadoTotales CalculaTotales(const PeticionTotales& p);

// The article lines' quantities in the reference units (totalM3, totalBL,
// totalKG of `a`), as CalculaTotales adds them up: what a voucher whose
// money is worked out apart still takes from the totals. The second form
// adds one line's (its quantity and reference-unit figures).
void SumaUnidades(const PeticionTotales& p, ResultadoTotales& a);
void SumaUnidades(const PeticionTotales& p, const LineaArticuloTotal& l, ResultadoTotales& a);

// total += importe, worked out in line: a voucher's lines add a dozen
// amounts each. A sum out of range is left to Importe's own, which throws.
inline void Suma(platform::lib::Importe& total, platform::lib::Importe importe)
{
    std::int64_t r;
    if (__builtin_add_overflow(total.Crudo(), importe.Crudo(), &r))
        total += importe;
    else
        total = platform::lib::Importe::DeCrudo(r);
}
// total -= importe, the same way.
inline void Resta(platform::lib::Importe& total, platform::lib::Importe importe)
{
    std::int64_t r;
    if (__builtin_sub_overflow(total.Crudo(), importe.Crudo(), &r))
        total -= importe;
    else
        total = platform::lib::Importe::DeCrudo(r);
}

// A figure per unit times a line's quantity. Most lines carry no taxes and
// no discount: a zero per unit gives zero without the arithmetic (a
// quantity that is no finite number still goes through it, and fails as it
// does).
inline platform::lib::Importe PorCantidad(platform::lib::Importe porUnidad, double cantidad)
{
    if (porUnidad.EsCero() && std::isfinite(cantidad))
        return {};
    return platform::lib::Importe::DeDouble(porUnidad.ADouble() * cantidad);
}

// The surcharge VAT of an amount: nothing unless the customer bears it; at
// `alicuota` percent when given, else at the default surcharge rate.
platform::lib::Importe IvaRecargo(platform::lib::Importe importe, platform::lib::Importe alicuota, bool conRecargo,
                                  double alicIvaRec);

}  // namespace vouchers
