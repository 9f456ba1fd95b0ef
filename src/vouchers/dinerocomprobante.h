// The money of a sales voucher, worked out once, the way the fiscal printer
// works it out from what it is sent: each article line as its quantity and
// unit price are cut to the printer's fields, summed by VAT rate (a returned
// item, a negative quantity, takes back its price and its VAT at its own
// rate; internal taxes go on top of the line through their coefficient,
// outside the VAT base); the
// voucher's discount as a net amount spread over the rates in proportion to
// their nets, each rate's VAT then taken again on what is left and rounded
// to the cent (the articles' group discount and the voucher's discount go
// out together, as one net amount), or, typed as an amount off the total
// with VAT, as that amount spread over the rates in proportion to their
// totals, each rate's part coming off its net and its VAT (the total falls
// by exactly the amount: the parts add up to it, the rate with the largest
// total taking what their rounding to the ten-thousandth leaves, and it
// comes off the lines' total to the cent, the lines keeping their
// fractions of a cent until then); the perceptions on top; the total
// rounded to the cent. The
// totals window shows this total, the voucher and its entry store it, the
// printer prints it and the charge asks for it.
//
//   vouchers::PeticionDinero p;
//   p.lineas.push_back({.cantidad = Importe(1), .precio = Importe(42000), .tasa = 21});
//   p.descuento.porcentaje = 7.5;     // or p.descuento.importe = Importe(1000)
//   const vouchers::ResultadoDinero r = vouchers::CalculaDinero(p);
//   r.total;      // as the printer prints it
//   r.descuento;  // the net discount the printer is sent
//
// A voucher printed through the reports (no fiscal printer) is worked out
// the same way; the cases the printer cannot take are then worked out too:
// surcharge VAT for a customer who bears it (each line's net at its
// surcharge rate, its share of the discount taken off with the net), fuel
// tax per unit on top of the line, a returned item's internal taxes taken
// back, internal taxes on a line without a price counted per unit.
//
// The book figures add up to the total to the cent: the taxed net is what
// the printed total leaves after its VAT, surcharge VAT, untaxed net,
// internal and fuel taxes and perceptions, and
// the net before the discount is that net plus the discount. The VAT by
// rate is the printer's whether the voucher goes to it or not: the same
// lines and discount book the same net and VAT on a station with a fiscal
// printer and on one without, on a pro-forma and on what it becomes.
#pragma once

#include "platform/lib/importe.h"

#include <QString>

#include <vector>

namespace vouchers {

// A figure cut to `decimales` places, as the printer's fixed-width fields
// take it (never rounded).
platform::lib::Importe CorteFiscal(platform::lib::Importe importe, int decimales);

// The quantity an article line goes to the printer with: without its sign
// (a returned item is taken back whole), cut to the printer's three
// decimals.
double CantidadFiscal(platform::lib::Importe cantidad);

// The unit price an article line goes to the printer with: a letter-A line
// at its price without VAT (`precioSinIva`, four decimals: the account
// shows its lines with VAT whatever the voucher's letter, so its shown price
// is never the net one), any other letter at its price with VAT; a line with
// a discount of its own at its discounted price with four decimals. A final
// price (`precio` with final prices) carries the line's internal taxes per
// unit, which the printer adds on its own: they go out of it.
platform::lib::Importe PrecioFiscalArticulo(platform::lib::Importe precio, platform::lib::Importe precioSinIva,
                                            double porcDto, bool letraA, bool preciosFinales,
                                            platform::lib::Importe internos);

// How the lines of a voucher of letter `letra` are priced: at their price
// without VAT (`netos`: a letter A from a registered hotel, which breaks the
// VAT down, and a letter E, an export, which carries none), and whether the
// voucher carries no VAT at all (`sinIva`: a letter E, and every voucher of
// a hotel whose sales carry none).
struct PreciosDeLetra {
    bool netos = false;
    bool sinIva = false;
};
PreciosDeLetra PreciosSegunLetra(const QString& letra, int condicionIvaEmpresa);

// The internal-tax coefficient an article line goes to the printer with:
// 1 / (1 + internal taxes / unit price), to the printer field's eight
// decimals. The printer adds to the line its amount divided by the
// coefficient, less the amount: the internal taxes, outside the VAT base.
double CoeficienteInternos(platform::lib::Importe precio, platform::lib::Importe internos);

struct LineaDinero {
    platform::lib::Importe cantidad;  // as stored; negative: a returned item
    platform::lib::Importe precio;    // unit price as the printer is sent it (PrecioFiscalArticulo)
    double tasa = 0;                  // VAT rate, percent; 0 for an exempt line
    platform::lib::Importe internos{};  // internal taxes per unit, as stored
    double tasaRecargo = 0;           // surcharge VAT rate, percent, when the customer bears it
    platform::lib::Importe itc{};     // fuel tax per unit
};

// The discounts of the totals window. The articles' group discount comes
// off the net first; the voucher's discount off what it leaves, either as a
// percentage or, when typed as an amount, as that amount: off the net, or
// off the total with VAT. An amount off the total with VAT goes to the
// printer as it is (the total falls by exactly that amount; its net part,
// to the cent, is the voucher's net discount); every other discount goes
// as one net amount, to the cent, which the printer's field takes as it is.
struct DescuentoDinero {
    double porcentaje = 0;                // the voucher's discount, percent, as its box holds it
    platform::lib::Importe importe;       // the voucher's discount typed as an amount; rules when not zero
    bool importeConIva = false;           // that amount comes off the total with VAT
    double porcentajeArticulos = 0;       // the articles' group discount, percent
};

struct PeticionDinero {
    std::vector<LineaDinero> lineas;
    bool preciosSinIva = false;     // the printer gets prices without VAT (letter A)
    DescuentoDinero descuento;
    platform::lib::Importe percepcionIB, percepcionIVA;
    // The voucher goes to the fiscal printer, which neither takes back a
    // returned item's internal taxes nor works out internal taxes without
    // a price; printed through the reports (false), both are counted.
    bool impresoraFiscal = true;
};

// The VAT rate slots a voucher stores (ALICIVA to ALICIVA4).
inline constexpr int kTasasDinero = 4;

struct ResultadoDinero {
    // VAT by rate, in the order the rates first appear on the lines (at
    // most four; a fifth rate joins the fourth).
    double tasa[kTasasDinero] = {0, 0, 0, 0};
    platform::lib::Importe iva[kTasasDinero];
    platform::lib::Importe netoTasa[kTasasDinero];  // each rate's net after the discount
    platform::lib::Importe ivaRecargo;   // surcharge VAT, to the cent
    platform::lib::Importe itc;          // the lines' fuel tax, to the cent
    platform::lib::Importe parcial;      // the net before the discounts
    platform::lib::Importe descuento;    // the voucher's net discount, to the cent
    // The voucher's discount off the total with VAT, as typed: what the
    // total falls by (zero for a net discount).
    platform::lib::Importe descuentoConIva;
    double porcDescuento = 0;            // its percentage of the net it comes off, unrounded
    platform::lib::Importe descuentoArticulos;  // the articles' group net discount, to the cent
    platform::lib::Importe netoGravado, netoNoGravado;  // after the discount
    platform::lib::Importe internos;     // the lines' internal taxes, to the cent
    platform::lib::Importe percepcionIB, percepcionIVA;
    platform::lib::Importe total;        // as printed
    platform::lib::Importe Iva() const { return iva[0] + iva[1] + iva[2] + iva[3]; }
    // The net discounts, the voucher's and the articles' group's.
    platform::lib::Importe DescuentoEnviado() const { return descuento + descuentoArticulos; }
};

ResultadoDinero CalculaDinero(const PeticionDinero& p);

}  // namespace vouchers
