#include "printing/cifrasimpresas.h"

#include "vouchers/dinerocomprobante.h"

#include <cstdint>

namespace printing {

using platform::lib::Importe;

namespace {

QString Tasa(double tasa) { return Importe::DeDouble(tasa).TextoPlano(); }

}  // namespace

CifrasImpresas CifrasComprobante(const PedidoCifras& p)
{
    CifrasImpresas c;
    // Each line at the unit price the voucher's money was worked out from:
    // without VAT on a letter A or E, with VAT otherwise, its internal taxes
    // out of it, its own discount in it. The price prints to the cent and
    // the amount is the printed quantity at that price, to the cent; a
    // returned item takes its amount back.
    const bool netos = p.discriminaIva || p.preciosNetos;
    Importe lineas, impresas;
    // The lines as the voucher's money was worked out from them, without
    // the discount: the VAT they carried before it.
    vouchers::PeticionDinero sinDescuento;
    sinDescuento.preciosSinIva = netos;
    sinDescuento.impresoraFiscal = false;
    sinDescuento.lineas.reserve(p.lineas.size());
    for (const LineaCifras& l : p.lineas) {
        const Importe unitario = vouchers::PrecioFiscalArticulo(l.importe, l.importeSinIva, l.porcDto, netos,
                                                                p.preciosFinales, l.impuestos);
        sinDescuento.lineas.push_back({.cantidad = l.cantidad, .precio = unitario, .tasa = l.tasa, .internos = l.impuestos});
        const double cantidad = vouchers::CantidadFiscal(l.cantidad);
        const bool devuelto = l.cantidad < Importe();
        const Importe exacto = unitario.Por(cantidad);
        const Importe precio = unitario.Redondeado(2);
        const Importe importe = precio.Por(cantidad).Redondeado(2);
        c.lineas.push_back({precio, devuelto ? -importe : importe});
        lineas += devuelto ? -exacto : exacto;
        impresas += c.lineas.back().importe;
    }

    // The discount is the stored one: the voucher's net discount. A page
    // whose lines carry VAT shows it as the net it is and, beside it, the
    // VAT it takes off the lines: what the total fell by (the lines' total
    // before the discount, as the voucher's money works it out, less the
    // stored total) beyond the net discount. That is what the voucher's
    // VAT fell by, and the cent the rates' own rounding leaves between the
    // nets before and after the discount, so that the rows add up.
    const Importe fuera = p.ivaRecargo + p.internos + p.percepcionIB + p.percepcionIVA;
    const Importe descuento = p.descuento;
    Importe ivaDescuento, subtotal;
    if (netos) {
        subtotal = p.netoGravado + p.netoNoGravado + descuento;
    } else {
        if (!descuento.EsCero()) {
            const vouchers::ResultadoDinero antes = vouchers::CalculaDinero(sinDescuento);
            ivaDescuento = antes.total - antes.internos - (p.total - fuera) - descuento;
        }
        subtotal = p.total - fuera + descuento + ivaDescuento;
    }
    // What the stored figures leave for the lines, against what the printed
    // lines come to: the cents the lines' rounding leaves, a row of its own.
    // The stored figures are the lines' to the cents their rounding explains
    // (a cent a line and two more); beyond that they do not reflect the
    // lines (a stored discount the total does not reflect), the row holds
    // only the lines' rounding and the page does not add up.
    const Importe exactas = lineas.Redondeado(2);
    const Importe holgura = Importe::DeCrudo(100 * (static_cast<std::int64_t>(p.lineas.size()) + 2));
    const Importe aparte = subtotal - exactas;
    const Importe redondeo = (aparte > holgura || aparte < -holgura ? exactas : subtotal) - impresas;

    const auto fila = [&c](const QString& rotulo, Importe importe) { c.pie.push_back({rotulo, importe}); };
    const auto siHay = [&](const QString& rotulo, Importe importe) {
        if (!importe.EsCero())
            fila(rotulo, importe);
    };
    if (!descuento.EsCero() || !redondeo.EsCero())
        fila(QStringLiteral("Subtotal"), impresas);
    siHay(QStringLiteral("Redondeo"), redondeo);
    if (!descuento.EsCero()) {
        if (ivaDescuento.EsCero()) {
            fila(QStringLiteral("Descuento"), -descuento);
        } else {
            fila(QStringLiteral("Descuento neto"), -descuento);
            fila(QStringLiteral("IVA del descuento"), -ivaDescuento);
        }
    }
    if (p.discriminaIva) {
        fila(QStringLiteral("Neto gravado"), p.netoGravado);
        siHay(QStringLiteral("No gravado"), p.netoNoGravado);
        // The first rate always; every other the voucher carries VAT at (a
        // returned item can leave it negative), each under its own rate.
        for (int i = 0; i < 4; ++i)
            if (i == 0 || !p.iva[i].EsCero())
                fila(QStringLiteral("IVA ") + Tasa(p.tasa[i]) + QLatin1Char('%'), p.iva[i]);
    }
    siHay(QStringLiteral("IVA recargo"), p.ivaRecargo);
    siHay(QStringLiteral("Impuestos internos"), p.internos);
    siHay(QStringLiteral("Percepción Ingresos Brutos"), p.percepcionIB);
    siHay(QStringLiteral("Percepción IVA"), p.percepcionIVA);
    c.pie.push_back({QStringLiteral("TOTAL"), p.total, true});
    return c;
}

}  // namespace printing
