// The figures a printed sales voucher shows, from what the voucher stores:
// each article line's unit price and amount, and the rows under the lines
// (discount, net, VAT by rate, surcharge VAT, internal taxes, perceptions,
// total). No database and no layout inside: the voucher layout reads the
// stored voucher and its lines, and lays these figures out.
//
// A line prints the unit price the voucher's money was worked out from
// (vouchers::PrecioFiscalArticulo: without VAT on a voucher that breaks the
// VAT down (letter A) or carries none (E), with VAT otherwise; never with
// its internal taxes, which are a row of their own under the lines; its own
// discount in it), to the cent, and its amount is the printed quantity at
// that printed price, to the cent. The rows under the lines are the stored
// figures. The discount is the one the voucher stores and the totals window
// shows: the net discount. A page whose lines carry VAT shows it as
// "Descuento neto" and beside it the VAT it takes off the lines ("IVA del
// descuento": what the voucher's VAT fell by, the VAT of its lines before
// the discount, each rate's to the cent as vouchers::CalculaDinero works it
// out, less the stored VAT). The cents the lines' rounding leaves
// against what the stored figures leave for them are a row of their own
// ("Redondeo"). Every figure of the page adds up to the total:
//
//   letter A:  lines = Subtotal;  Subtotal + Redondeo - Descuento = Neto gravado + No gravado;
//              Neto gravado + No gravado + IVA by rate + IVA recargo
//              + Impuestos internos + perceptions = TOTAL
//   others:    lines = Subtotal;  Subtotal + Redondeo - Descuento neto - IVA del descuento
//              + IVA recargo + Impuestos internos + perceptions = TOTAL
//
//   printing::PedidoCifras p;
//   p.discriminaIva = true;
//   p.lineas.push_back({.cantidad = Importe(1), .importe = Importe(18000),
//                       .importeSinIva = Importe::DeCrudo(140495868), .impuestos = Importe(1000), .tasa = 21});
//   p.preciosFinales = true;
//   p.total = Importe(18000);  p.netoGravado = ...;  p.iva[0] = ...;  p.internos = Importe(1000);
//   const printing::CifrasImpresas c = printing::CifrasComprobante(p);
//   c.lineas[0].importe;   // 14049.59
#pragma once

#include "platform/lib/importe.h"

#include <QString>

#include <optional>
#include <vector>

namespace printing {

// One stored article line (V_MV_CPTEINSUMOS).
struct LineaCifras {
    platform::lib::Importe cantidad;       // negative: a returned item
    platform::lib::Importe importe;        // IMPORTE: the unit price the account showed
    platform::lib::Importe importeSinIva;  // IMPORTE_S_IVA: the unit price without VAT
    platform::lib::Importe impuestos;      // IMPUESTOS: internal taxes per unit
    double porcDto = 0;                    // PORCDTO
    double tasa = 0;                       // the line's VAT rate (0: exempt)
};

// The stored voucher (V_MV_CPTE) and how its lines were priced.
struct PedidoCifras {
    using Importe = platform::lib::Importe;
    std::vector<LineaCifras> lineas;
    bool discriminaIva = false;   // letter A of a hotel whose sales carry VAT
    bool preciosNetos = false;    // the lines were priced without VAT (letters A and E)
    bool preciosFinales = false;  // the account's prices carry the internal taxes
    Importe total, netoGravado, netoNoGravado;
    double tasa[4] = {0, 0, 0, 0};
    Importe iva[4];
    Importe ivaRecargo, internos, percepcionIB, percepcionIVA;
    Importe descuento;            // the voucher's net discount, as stored
};

struct LineaImpresa {
    platform::lib::Importe precio;   // the unit price shown, the line's discount in it, to the cent
    platform::lib::Importe importe;  // the printed quantity at that price, to the cent
};

struct FilaPie {
    QString rotulo;
    platform::lib::Importe importe;
    bool total = false;  // the voucher's total
};

struct CifrasImpresas {
    std::vector<LineaImpresa> lineas;  // one per line asked, in order
    std::vector<FilaPie> pie;          // the rows under the lines, in order
};

CifrasImpresas CifrasComprobante(const PedidoCifras& pedido);

}  // namespace printing
