#include "vouchers/dinerocomprobante.h"

#include "vouchers/calculototales.h"

#include "startup/condicioniva.h"
#include "platform/lib/reparto.h"

#include <cmath>
#include <vector>

namespace vouchers {

using platform::lib::Importe;

Importe CorteFiscal(Importe importe, int decimales)
{
    if (decimales >= 4)
        return importe;
    std::int64_t unidad = 1;
    for (int i = decimales; i < 4; ++i)
        unidad *= 10;
    // Integer division cuts towards zero, as the printer's field does.
    return Importe::DeCrudo(importe.Crudo() / unidad * unidad);
}

double CantidadFiscal(Importe cantidad)
{
    return CorteFiscal(cantidad < Importe() ? -cantidad : cantidad, 3).ADouble();
}

Importe PrecioFiscalArticulo(Importe precio, Importe precioSinIva, double porcDto, bool letraA, bool preciosFinales,
                             Importe internos)
{
    const Importe base = letraA ? precioSinIva : precio - (preciosFinales ? internos : Importe());
    if (porcDto > 0)
        return CorteFiscal(base - base.Por(porcDto / 100.0), 4);
    return base;
}

PreciosDeLetra PreciosSegunLetra(const QString& letra, int condicionIvaEmpresa)
{
    const QString l = letra.trimmed().toUpper();
    const bool exportacion = l == QLatin1String("E");
    PreciosDeLetra p;
    p.sinIva = startup::VentasSinIva(condicionIvaEmpresa) || exportacion;
    p.netos = exportacion || (l == QLatin1String("A") && !p.sinIva);
    return p;
}

double CoeficienteInternos(Importe precio, Importe internos)
{
    const double k = 1.0 / (internos.ADouble() / precio.ADouble() + 1.0);
    return std::round(k * 1e8) / 1e8;
}

ResultadoDinero CalculaDinero(const PeticionDinero& p)
{
    ResultadoDinero r;
    // The printer's VAT groups, keyed by the rate in hundredths, in the
    // order the rates first appear (a voucher holds a few).
    struct Grupo {
        long long clave = 0;
        double tasa = 0;         // the rate as the printer's field takes it
        double tasaLinea = 0;    // the rate of the line that opened the group
        Importe neto, iva, internos, recargo;
    };
    std::vector<Grupo> grupos;
    // A discount's parts, one a group: the rates tell apart two groups of
    // the same weight (the printer's rule for the share that takes what
    // the parts' rounding leaves).
    const auto claves = [&grupos] {
        std::vector<std::int64_t> c;
        for (const Grupo& g : grupos)
            c.push_back(g.clave);
        return c;
    };
    Importe total, itc;
    for (const LineaDinero& l : p.lineas) {
        // A returned item goes out at its quantity without the sign and is
        // taken back whole: price, VAT and all.
        const bool devuelto = l.cantidad < Importe();
        const double cantidad = CantidadFiscal(l.cantidad);
        // The line's group: lines mostly repeat a rate some line before
        // them opened it.
        size_t grupo = 0;
        while (grupo < grupos.size() && grupos[grupo].tasaLinea != l.tasa)
            ++grupo;
        if (grupo == grupos.size()) {
            const double tasa = CorteFiscal(Importe::DeDouble(l.tasa), 2).ADouble();
            const long long clave = std::llround(tasa * 100.0);
            grupo = 0;
            while (grupo < grupos.size() && grupos[grupo].clave != clave)
                ++grupo;
            if (grupo == grupos.size()) {
                Grupo& g = grupos.emplace_back();
                g.clave = clave;
                g.tasa = tasa;
                g.tasaLinea = l.tasa;
            }
        }
        const double tasa = grupos[grupo].tasa;
        const Importe importe = l.precio.Por(cantidad);
        const Importe neto = p.preciosSinIva ? importe : importe.Entre(1.0 + tasa / 100.0);
        const Importe conIva = p.preciosSinIva ? importe.Por(1.0 + tasa / 100.0) : importe;
        // Internal taxes go out through the line's coefficient; the printer
        // takes none back on a returned item. Without a printer they are
        // taken back, and a line without a price counts them per unit.
        Importe internos;
        if (!l.internos.EsCero() && (!devuelto || !p.impresoraFiscal)) {
            if (l.internos > Importe() && l.precio > Importe())
                internos = importe.Entre(CoeficienteInternos(l.precio, l.internos)) - importe;
            else if (!p.impresoraFiscal)
                internos = l.internos.Por(cantidad);
        }
        const Importe recargo = l.tasaRecargo > 0 ? neto.Por(l.tasaRecargo / 100.0) : Importe();
        const Importe combustible = l.itc.EsCero() ? Importe() : l.itc.Por(cantidad);
        Grupo& g = grupos[grupo];
        // A returned item's figures come off; most lines carry neither
        // surcharge VAT nor fuel tax.
        const auto suma = [devuelto](Importe& a, Importe b) { devuelto ? Resta(a, b) : Suma(a, b); };
        suma(g.neto, neto);
        suma(g.iva, conIva - neto);
        suma(total, conIva);
        if (!internos.EsCero()) {
            suma(g.internos, internos);
            suma(total, internos);
        }
        if (!recargo.EsCero()) {
            suma(g.recargo, recargo);
            suma(total, recargo);
        }
        if (!combustible.EsCero()) {
            suma(itc, combustible);
            suma(total, combustible);
        }
    }
    // The lines' total with VAT, surcharge VAT included, before any
    // discount: what the discount shares out in proportion to the nets.
    Importe conIva;
    for (const Grupo& g : grupos) {
        r.parcial += g.neto;
        conIva += g.neto + g.iva + g.recargo;
    }

    // The discounts go out as one net amount: its part of each rate's net is
    // taken off, and that rate's VAT is taken again on the net left.
    const DescuentoDinero& d = p.descuento;
    const auto porcentajeDe = [](Importe base, double porcentaje) {
        return Importe::DeDouble(base.ADouble() * porcentaje / 100.0).Redondeado(2);
    };
    if (d.porcentajeArticulos > 0)
        r.descuentoArticulos = porcentajeDe(r.parcial, d.porcentajeArticulos);
    const Importe base = r.parcial - r.descuentoArticulos;
    // An amount off the total with VAT goes out as it is: it is what the
    // total falls by. The printer spreads it over the rates in proportion
    // to their totals; in each, its net part comes off the net and the rest
    // off the VAT. Its net part, to the cent, is the voucher's net discount.
    const bool descuentoConIva = d.importe > Importe() && d.importeConIva && !conIva.EsCero();
    if (d.importe > Importe() && !descuentoConIva) {
        r.descuento = d.importe.Redondeado(2);
    } else if (d.importe <= Importe() && d.porcentaje > 0) {
        r.descuento = porcentajeDe(base, d.porcentaje);
        r.porcDescuento = d.porcentaje;
    }
    const Importe enviado = CorteFiscal(r.DescuentoEnviado(), 3);
    if (enviado > Importe()) {
        if (!r.parcial.EsCero()) {
            std::vector<Importe> netos;
            for (const Grupo& g : grupos)
                netos.push_back(g.neto);
            const std::vector<Importe> partes = platform::lib::Reparte(enviado, netos, claves());
            for (size_t i = 0; i < grupos.size(); ++i) {
                Grupo& g = grupos[i];
                const Importe antes = g.neto + g.iva + g.recargo;
                const Importe netoAntes = g.neto;
                g.neto -= partes[i];
                g.iva = g.neto.Por(double(g.clave) / 10000.0).Redondeado(2);
                // Surcharge VAT goes with the net it was taken on.
                if (!g.recargo.EsCero() && !netoAntes.EsCero())
                    g.recargo = g.recargo.Por(g.neto.ADouble() / netoAntes.ADouble());
                total -= antes - (g.neto + g.iva + g.recargo);
            }
        } else {
            total -= enviado;
        }
    }
    if (descuentoConIva) {
        // It comes off the total the lines make, to the cent (they keep
        // their fractions of a cent until then), so that the total falls by
        // exactly the amount whatever half cent the lines leave.
        total = total.Redondeado(2);
        Importe baseConIva, netoParte;
        std::vector<Importe> totales;
        for (const Grupo& g : grupos) {
            baseConIva += g.neto + g.iva + g.recargo;
            totales.push_back(g.neto + g.iva + g.recargo);
        }
        if (!baseConIva.EsCero()) {
            // The parts add up to the amount typed: the group with the
            // largest total takes what their rounding leaves.
            const std::vector<Importe> partes = platform::lib::Reparte(d.importe, totales, claves());
            for (size_t i = 0; i < grupos.size(); ++i) {
                Grupo& g = grupos[i];
                const Importe antes = totales[i];
                const Importe parte = partes[i];
                // A rate with surcharge VAT (never on the printer) gives up
                // its part in the proportion of its net, VAT and surcharge.
                const Importe neto = g.recargo.EsCero() ? parte.Entre(1.0 + double(g.clave) / 10000.0)
                                                        : parte.Por(g.neto.ADouble() / antes.ADouble());
                const Importe recargo = g.recargo.EsCero() ? Importe() : parte.Por(g.recargo.ADouble() / antes.ADouble());
                g.neto -= neto;
                g.recargo -= recargo;
                g.iva -= parte - neto - recargo;
                netoParte += neto;
                total -= parte;
            }
        } else {
            total -= d.importe;
        }
        r.descuento = netoParte.Redondeado(2);
        r.descuentoConIva = d.importe;
    }
    if (base > Importe() && d.importe > Importe())
        r.porcDescuento = 100.0 * r.descuento.ADouble() / base.ADouble();
    r.percepcionIB = p.percepcionIB > Importe() ? p.percepcionIB : Importe();
    r.percepcionIVA = p.percepcionIVA > Importe() ? p.percepcionIVA : Importe();
    total += r.percepcionIB + r.percepcionIVA;
    r.total = total.Redondeado(2);

    // The book figures, to the cent.
    Importe recargo;
    int s = 0;
    for (const Grupo& g : grupos) {
        r.internos += g.internos.Redondeado(2);
        recargo += g.recargo;
        if (g.clave == 0) {
            r.netoNoGravado += g.neto.Redondeado(2);
            continue;
        }
        const int slot = s < kTasasDinero ? s++ : kTasasDinero - 1;
        if (r.tasa[slot] == 0)
            r.tasa[slot] = double(g.clave) / 100.0;
        r.iva[slot] += g.iva.Redondeado(2);
        r.netoTasa[slot] += g.neto.Redondeado(2);
    }
    r.ivaRecargo = recargo.Redondeado(2);
    r.itc = itc.Redondeado(2);
    r.netoGravado = r.total - r.Iva() - r.ivaRecargo - r.netoNoGravado - r.internos - r.itc - r.percepcionIB
        - r.percepcionIVA;
    r.parcial = r.netoGravado + r.netoNoGravado + r.DescuentoEnviado();
    return r;
}

}  // namespace vouchers
