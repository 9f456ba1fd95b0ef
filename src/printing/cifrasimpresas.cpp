#include "printing/cifrasimpresas.h"

#include "vouchers/dinerocomprobante.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace printing {

using platform::lib::Importe;

namespace {

constexpr std::int64_t kCentavo = 100;  // in ten-thousandths

QString Tasa(double tasa) { return Importe::DeDouble(tasa).TextoPlano(); }

}  // namespace

std::vector<Importe> RedondeaASuma(const std::vector<Importe>& exactos, Importe suma)
{
    std::vector<Importe> r;
    r.reserve(exactos.size());
    Importe redondeada;
    for (const Importe& e : exactos) {
        r.push_back(e.Redondeado(2));
        redondeada += r.back();
    }
    const std::int64_t faltan = (suma.Redondeado(2) - redondeada).Crudo() / kCentavo;
    const auto n = static_cast<std::int64_t>(r.size());
    if (faltan == 0 || n == 0 || std::llabs(faltan) > n + 2)
        return r;
    // The amounts in the order they take the cents: first those the
    // rounding took most from (when cents are missing) or added most to.
    std::vector<size_t> orden(r.size());
    std::iota(orden.begin(), orden.end(), size_t{0});
    const auto perdido = [&](size_t i) { return (exactos[i] - r[i]).Crudo(); };
    std::stable_sort(orden.begin(), orden.end(), [&](size_t a, size_t b) {
        return faltan > 0 ? perdido(a) > perdido(b) : perdido(a) < perdido(b);
    });
    const Importe paso = Importe::DeCrudo(faltan > 0 ? kCentavo : -kCentavo);
    for (std::int64_t k = 0; k < std::llabs(faltan); ++k)
        r[orden[static_cast<size_t>(k % n)]] += paso;
    return r;
}

CifrasImpresas CifrasComprobante(const PedidoCifras& p)
{
    CifrasImpresas c;
    // Each line as the voucher's money was worked out from it: its unit
    // price without VAT on a letter A or E, with VAT otherwise, its internal
    // taxes out of it, its own discount in it; a returned item takes its
    // amount back.
    std::vector<Importe> exactos;
    const bool netos = p.discriminaIva || p.preciosNetos;
    Importe lineas;
    for (const LineaCifras& l : p.lineas) {
        const Importe precio = netos ? l.importeSinIva : l.importe - (p.preciosFinales ? l.impuestos : Importe());
        const Importe unitario = vouchers::PrecioFiscalArticulo(l.importe, l.importeSinIva, l.porcDto, netos,
                                                                p.preciosFinales, l.impuestos);
        Importe importe = unitario.Por(vouchers::CantidadFiscal(l.cantidad));
        if (l.cantidad < Importe())
            importe = -importe;
        c.lineas.push_back({precio.Redondeado(2), Importe()});
        exactos.push_back(importe);
        lineas += importe;
    }

    // What the stored figures leave for the lines, and the stored discount:
    // net on a voucher whose lines are priced without VAT; with the VAT it
    // takes off the lines on any other.
    const Importe fuera = p.ivaRecargo + p.internos + p.percepcionIB + p.percepcionIVA;
    Importe descuento = p.descuento, subtotal;
    if (netos) {
        subtotal = p.netoGravado + p.netoNoGravado + descuento;
    } else {
        if (!descuento.EsCero()) {
            const Importe antes = p.netoAntes.EsCero() ? p.netoGravado + p.netoNoGravado + descuento : p.netoAntes;
            descuento = antes.EsCero() ? descuento
                                       : Importe::DeDouble(descuento.ADouble() * lineas.ADouble() / antes.ADouble())
                                             .Redondeado(2);
        }
        subtotal = p.total - fuera + descuento;
    }
    const std::vector<Importe> importes = RedondeaASuma(exactos, subtotal);
    for (size_t i = 0; i < importes.size(); ++i)
        c.lineas[i].importe = importes[i];

    const auto fila = [&c](const QString& rotulo, Importe importe) { c.pie.push_back({rotulo, importe}); };
    const auto siHay = [&](const QString& rotulo, Importe importe) {
        if (!importe.EsCero())
            fila(rotulo, importe);
    };
    if (!descuento.EsCero()) {
        fila(QStringLiteral("Subtotal"), subtotal);
        fila(QStringLiteral("Descuento"), -descuento);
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
