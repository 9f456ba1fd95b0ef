// Cost of re-pricing and totalling a 500-line voucher:
//  - the totals engine's calculation (CalculaTotales on the lines as
//    numbers: each line's net, VAT and taxes, the VAT rate slots, the
//    voucher's nets and total), against a plain loop that does the same
//    arithmetic on arrays of fixed-point amounts; and the same totals as the
//    program takes them from the article grid (ObtieneImporte), against the
//    lines' figures read from the grid's cells and the same plain loop;
//  - the voucher's money as the fiscal printer works it out (the one
//    computation the totals window, the printer and the stored voucher
//    share, CalculaDinero): on a grid with unit prices and lines of every
//    kind the desk makes (two VAT rates, returned items, internal taxes,
//    line discounts), through ObtieneImporte, against the lines' figures
//    read from the cells and the printer's arithmetic by hand; and the
//    computation alone on those lines with a voucher discount, against the
//    same arithmetic on arrays;
//  - the line pricing (CalculaLineaArticulo on each line's request: the
//    unit price, the discount, the total and the shown total), against a
//    plain loop of the same arithmetic; and the same in the article grid
//    (TotalizaLineaArticulos on every line, then the sum of the shown totals
//    read back), against the figures read from the cells, the plain
//    arithmetic and the results written back;
//  - the article prices of those lines from a price list (ImporteLista on a
//    SQLite file), against the bare SELECT of the same rows.
// Both sides of each figure reach the same total, or the figure is invalid.
// Each figure is the median of paired runs (see paired.h), within 1.25x of
// its bare side.
#include "apoyo_bench.h"
#include "paired.h"
#include "database/db_dll.h"
#include "platform/lib/estacion.h"
#include "platform/lib/importe.h"
#include "schema/esquema.h"
#include "startup/contexto.h"
#include "vouchers/calculolinea.h"
#include "vouchers/calculototales.h"
#include "vouchers/clstotales.h"
#include "vouchers/columnas.h"
#include "vouchers/dinerocomprobante.h"
#include "vouchers/grillas.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using platform::lib::Importe;
using namespace vouchers;

constexpr int kLineas = 500;

struct Linea {
    Importe base;
    double dto, cantidad, tasa;
    Importe impuestos;
};

const std::vector<Linea>& Lineas()
{
    static const std::vector<Linea> lineas = [] {
        std::vector<Linea> v;
        for (int i = 0; i < kLineas; ++i)
            v.push_back({Importe::DeCrudo(1000000 + 1234 * i), double(i % 4 * 5), double(1 + i % 7), i % 3 ? 21.0 : 10.5,
                         Importe::DeCrudo(i % 5 * 2500)});
        return v;
    }();
    return lineas;
}

// The grid of the voucher, filled with the lines as order entry keeps them:
// figures as numbers.
void Llena(GrillaArticulos& g)
{
    g.SetRows(kLineas + 1);
    int f = 1;
    for (const Linea& l : Lineas()) {
        g.SetTextMatrix(f, ColArt::Codigo, QStringLiteral("A%1").arg(f));
        g.SetImporte(f, ColArt::AuxPrecioSinIVA, l.base);
        g.SetNumero(f, ColArt::PorcDto, l.dto);
        g.SetNumero(f, ColArt::Cantidad, l.cantidad);
        g.SetNumero(f, ColArt::AuxTasaIVA, l.tasa);
        g.SetImporte(f, ColArt::Impuestos, l.impuestos);
        ++f;
    }
}

// The voucher's lines as the totals engine takes them.
const PeticionTotales& Peticion()
{
    static const PeticionTotales p = [] {
        PeticionTotales r;
        r.alicIva = 21;
        r.alicIvaRec = 10.5;
        for (const Linea& l : Lineas()) {
            LineaArticuloTotal a;
            a.precioSinIva = l.base;
            a.porcDto = l.dto;
            a.cantidad = Importe::DeDouble(l.cantidad);
            a.tasa = l.tasa;
            a.impuestos = l.impuestos;
            r.articulos.push_back(a);
        }
        return r;
    }();
    return p;
}

// The result each side's run reaches, which both sides of a figure must
// reach alike.
std::string Resultado(Importe total) { return "total " + std::to_string(total.Crudo()) + " ten-thousandths"; }

// A sale's lines of every kind the desk makes, for the voucher's money: two
// VAT rates, line discounts, internal taxes, and every ninth line a
// returned item (a negative quantity, without internal taxes: the fiscal
// printer takes none back). The unit price is the one the account shows,
// with VAT, to the cent.
struct LineaVenta {
    Importe base, precio, impuestos;
    double dto, cantidad, tasa;
};

const std::vector<LineaVenta>& LineasVenta()
{
    static const std::vector<LineaVenta> lineas = [] {
        std::vector<LineaVenta> v;
        for (const Linea& l : Lineas()) {
            const bool devuelto = v.size() % 9 == 4;
            v.push_back({l.base, clsTotales::ImporteConIva(l.base, l.tasa).Redondeado(2),
                         devuelto ? Importe() : l.impuestos, l.dto, devuelto ? -(1.0 + double(v.size() % 3)) : l.cantidad,
                         l.tasa});
        }
        return v;
    }();
    return lineas;
}

// The voucher's grid with those lines, as the order entry leaves them.
void LlenaVenta(GrillaArticulos& g)
{
    g.SetRows(kLineas + 1);
    int f = 1;
    for (const LineaVenta& l : LineasVenta()) {
        g.SetTextMatrix(f, ColArt::Codigo, QStringLiteral("A%1").arg(f));
        g.SetImporte(f, ColArt::AuxPrecioSinIVA, l.base);
        g.SetImporte(f, ColArt::Importe, l.precio);
        g.SetNumero(f, ColArt::PorcDto, l.dto);
        g.SetNumero(f, ColArt::Cantidad, l.cantidad);
        g.SetNumero(f, ColArt::AuxTasaIVA, l.tasa);
        g.SetImporte(f, ColArt::Impuestos, l.impuestos);
        ++f;
    }
}

// A figure cut (never rounded) to `decimales` places, as the printer's
// fields take it.
Importe Corte(Importe x, int decimales)
{
    std::int64_t unidad = 1;
    for (int i = decimales; i < 4; ++i)
        unidad *= 10;
    return Importe::DeCrudo(x.Crudo() / unidad * unidad);
}

// The printer's arithmetic by hand on a letter-B ticket: each line's unit
// price (its discount off, to four decimals) times its quantity cut to three
// decimals, the net and the VAT of each of the two rates, a returned item
// taken back whole, internal taxes through the line's coefficient on top;
// the voucher's discount (percent) as one net amount spread over the rates
// by their nets, each rate's VAT taken again on what is left, to the cent;
// the total to the cent. `finales`: final prices, which carry the internal
// taxes per unit.
Importe DineroPlano(const std::vector<LineaVenta>& lineas, double descuento, bool finales)
{
    double tasas[2] = {0, 0};
    Importe netos[2], ivas[2];
    Importe total;
    for (const LineaVenta& l : lineas) {
        const Importe base = finales ? l.precio - l.impuestos : l.precio;
        const Importe precio = l.dto > 0 ? base - base.Por(l.dto / 100.0) : base;
        const bool devuelto = l.cantidad < 0;
        const Importe cantidad = Corte(Importe::DeDouble(devuelto ? -l.cantidad : l.cantidad), 3);
        const double tasa = Corte(Importe::DeDouble(l.tasa), 2).ADouble();
        const Importe importe = precio.Por(cantidad.ADouble());
        const Importe neto = importe.Entre(1.0 + tasa / 100.0);
        Importe internos;
        if (!devuelto && l.impuestos > Importe() && precio > Importe()) {
            const double k = std::round(1.0 / (l.impuestos.ADouble() / precio.ADouble() + 1.0) * 1e8) / 1e8;
            internos = importe.Entre(k) - importe;
        }
        const int s = tasas[0] == tasa || tasas[0] == 0 ? 0 : 1;
        tasas[s] = tasa;
        if (devuelto) {
            netos[s] -= neto;
            ivas[s] -= importe - neto;
            total -= importe + internos;
        } else {
            netos[s] += neto;
            ivas[s] += importe - neto;
            total += importe + internos;
        }
    }
    const Importe parcial = netos[0] + netos[1];
    const Importe enviado = Corte(Importe::DeDouble(parcial.ADouble() * descuento / 100.0).Redondeado(2), 3);
    if (enviado > Importe() && !parcial.EsCero()) {
        for (int s = 0; s < 2; ++s) {
            const Importe antes = netos[s] + ivas[s];
            netos[s] -= enviado.Por(netos[s].ADouble() / parcial.ADouble());
            ivas[s] = netos[s].Por(double(std::llround(tasas[s] * 100.0)) / 10000.0).Redondeado(2);
            total -= antes - (netos[s] + ivas[s]);
        }
    }
    return total.Redondeado(2);
}

// The voucher's money through the program: its grid totalled as the close
// totals it (the request read from the grid, the totals calculation, the
// money the printer works out, the rounded totals).
bench::Tiempo DineroGrilla()
{
    static clsTotales tot;
    static GrillaArticulos g;
    static const bool lleno = (LlenaVenta(g), true);
    (void)lleno;
    const bench::Clock t;
    const Importe total = tot.ObtieneImporte(nullptr, &g, nullptr, QStringLiteral("1"), QStringLiteral("B"), QString(),
                                             QString(), false, false, false);
    benchmark::DoNotOptimize(total);
    const bench::Tiempo ms = t.ms();
    bench::Obra(0) = Resultado(total) + (tot.mRechazoDinero.isEmpty() ? "" : ", refused: " + tot.mRechazoDinero.toStdString());
    return ms;
}

// The same lines' figures read from the grid's cells, the printer's
// arithmetic by hand.
bench::Tiempo DineroGrillaPlano()
{
    static GrillaArticulos g;
    static const bool lleno = (LlenaVenta(g), true);
    (void)lleno;
    static const bool finales = clsTotales().PreciosFinales();
    const bench::Clock t;
    std::vector<LineaVenta> lineas;
    lineas.reserve(static_cast<size_t>(g.Rows()));
    for (int f = 1; f < g.Rows(); ++f)
        lineas.push_back({Importe(), g.ImporteEn(f, ColArt::Importe), g.ImporteEn(f, ColArt::Impuestos),
                          g.NumeroEn(f, ColArt::PorcDto), g.NumeroEn(f, ColArt::Cantidad), g.NumeroEn(f, ColArt::AuxTasaIVA)});
    const Importe total = DineroPlano(lineas, 0, finales);
    benchmark::DoNotOptimize(total);
    const bench::Tiempo ms = t.ms();
    bench::Obra(1) = Resultado(total);
    return ms;
}

constexpr double kDescuentoVale = 7.5;

// The computation alone: the lines as the printer is sent them, with a
// voucher discount.
bench::Tiempo Dinero()
{
    static const PeticionDinero p = [] {
        PeticionDinero r;
        for (const LineaVenta& l : LineasVenta())
            r.lineas.push_back({Importe::DeDouble(l.cantidad),
                                PrecioFiscalArticulo(l.precio, l.base, l.dto, false, false, l.impuestos), l.tasa,
                                l.impuestos, 0, Importe()});
        r.descuento.porcentaje = kDescuentoVale;
        return r;
    }();
    const bench::Clock t;
    const ResultadoDinero r = CalculaDinero(p);
    benchmark::DoNotOptimize(r.total);
    const bench::Tiempo ms = t.ms();
    bench::Obra(0) = Resultado(r.total);
    return ms;
}

bench::Tiempo DineroPlanoLineas()
{
    const bench::Clock t;
    const Importe total = DineroPlano(LineasVenta(), kDescuentoVale, false);
    benchmark::DoNotOptimize(total);
    const bench::Tiempo ms = t.ms();
    bench::Obra(1) = Resultado(total);
    return ms;
}

bench::Tiempo Calculo()
{
    const PeticionTotales& p = Peticion();
    const bench::Clock t;
    const ResultadoTotales r = CalculaTotales(p);
    benchmark::DoNotOptimize(r.Total());
    benchmark::DoNotOptimize(r.totalLinea.data());
    const bench::Tiempo ms = t.ms();
    bench::Obra(0) = Resultado(r.Total());
    return ms;
}

// The same sums by hand: per line its net after the discount, VAT and
// internal taxes; the voucher's nets, VAT, rate slots and total.
// The voucher's sums by hand over its lines; its total.
Importe SumasPlanas(const std::vector<Linea>& lineasVale)
{
    Importe parcial, gravado, iva, internos, bultos;
    float tasas[3] = {0, 0, 0};
    Importe ivas[3], netos[3];
    std::vector<Importe> lineas;
    lineas.reserve(lineasVale.size());
    for (const Linea& l : lineasVale) {
        const Importe neto = l.dto == 0 ? l.base : l.base - Importe::DeDouble(l.base.ADouble() * l.dto / 100.0);
        const double q = Importe::DeDouble(l.cantidad).ADouble();
        const Importe ivaLinea = Importe::DeDouble(neto.ADouble() * l.tasa / 100.0 * q);
        const Importe netoLinea = Importe::DeDouble(neto.ADouble() * q);
        const Importe impLinea = Importe::DeDouble(l.impuestos.ADouble() * q);
        parcial += netoLinea;
        gravado += netoLinea;
        iva += ivaLinea;
        internos += impLinea;
        bultos += Importe::DeDouble(l.cantidad);
        const float tasa = static_cast<float>(l.tasa);
        int s = 0;
        while (s < 3 && tasas[s] != tasa && tasas[s] != 0)
            ++s;
        if (s == 3)
            s = 2;
        tasas[s] = tasa;
        ivas[s] += ivaLinea;
        netos[s] += netoLinea;
        lineas.push_back(netoLinea + ivaLinea + impLinea);
    }
    const Importe total = iva + gravado + internos;
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(parcial);
    benchmark::DoNotOptimize(bultos);
    benchmark::DoNotOptimize(ivas);
    benchmark::DoNotOptimize(netos);
    benchmark::DoNotOptimize(lineas.data());
    return total;
}

bench::Tiempo CalculoPlano()
{
    const bench::Clock t;
    const Importe total = SumasPlanas(Lineas());
    const bench::Tiempo ms = t.ms();
    bench::Obra(1) = Resultado(total);
    return ms;
}

// The same sums with the lines' figures read from the grid's cells.
bench::Tiempo CalculoPlanoGrilla()
{
    static GrillaArticulos g;
    static const bool lleno = (Llena(g), true);
    (void)lleno;
    const bench::Clock t;
    std::vector<Linea> lineas;
    lineas.reserve(static_cast<size_t>(g.Rows()));
    for (int f = 1; f < g.Rows(); ++f)
        lineas.push_back({g.ImporteEn(f, ColArt::AuxPrecioSinIVA), g.NumeroEn(f, ColArt::PorcDto),
                          g.NumeroEn(f, ColArt::Cantidad), g.NumeroEn(f, ColArt::AuxTasaIVA),
                          g.ImporteEn(f, ColArt::Impuestos)});
    // The voucher's total as the program keeps it, to two decimals.
    const Importe total = SumasPlanas(lineas).Redondeado(2);
    const bench::Tiempo ms = t.ms();
    bench::Obra(1) = Resultado(total);
    return ms;
}

// The program's own totalling of the voucher in its grid: the request read
// from the grid, the calculation, the rounded totals.
bench::Tiempo TotalesGrilla()
{
    static clsTotales tot;
    static GrillaArticulos g;
    static const bool lleno = (Llena(g), true);
    (void)lleno;
    const bench::Clock t;
    const Importe total = tot.ObtieneImporte(nullptr, &g, nullptr, QStringLiteral("1"), QStringLiteral("A"), QString(),
                                             QString(), false, false, false);
    benchmark::DoNotOptimize(total);
    const bench::Tiempo ms = t.ms();
    bench::Obra(0) = Resultado(total);
    return ms;
}

// The lines as the line pricing takes them: letter B (prices shown with
// VAT), rounded to two decimals.
const std::vector<PeticionLineaArticulo>& PeticionesLinea()
{
    static const std::vector<PeticionLineaArticulo> p = [] {
        std::vector<PeticionLineaArticulo> v;
        for (const Linea& l : Lineas()) {
            PeticionLineaArticulo r;
            r.base = l.base;
            r.porcDto = l.dto;
            r.cantidad = l.cantidad;
            r.tasa = l.tasa;
            r.tasaLinea = l.tasa;
            r.impuestos = l.impuestos;
            r.letraB = true;
            r.decimales = r.decimalesPrecio = r.decimalesFinal = 2;
            v.push_back(r);
        }
        return v;
    }();
    return p;
}

// The line's pricing by hand, for letter B: the unit price with VAT
// rounded to two decimals, the discount with VAT, the line total and the
// total shown with the taxes per unit.
struct Precio {
    Importe importe, descuento, total, mostrado;
};
Precio PrecioPlano(Importe base, double dto, double cantidad, double tasa, Importe impuestos)
{
    Precio p;
    const Importe dtoUnidad = clsTotales::ImportePorcentajeDto(base, dto);
    p.importe = clsTotales::ImporteConIva(base, tasa).Redondeado(2);
    p.descuento = clsTotales::ImporteConIva(Importe::DeDouble(dtoUnidad.ADouble() * cantidad), tasa);
    p.total = dtoUnidad.EsCero() ? ImporteDeNumero(p.importe.ADouble() * cantidad)
                                 : Importe::DeDouble(p.importe.ADouble() * cantidad) - p.descuento;
    p.mostrado = (p.total + Importe::DeDouble(impuestos.ADouble() * cantidad) + Importe::DeDouble(0.0 * cantidad)).Redondeado(2);
    return p;
}

bench::Tiempo PrecioLineas()
{
    const std::vector<PeticionLineaArticulo>& peticiones = PeticionesLinea();
    const bench::Clock t;
    Importe total;
    for (const PeticionLineaArticulo& p : peticiones) {
        const ResultadoLineaArticulo r = CalculaLineaArticulo(p);
        total += r.totalMostrado.Valor(p.total);
    }
    benchmark::DoNotOptimize(total);
    const bench::Tiempo ms = t.ms();
    bench::Obra(0) = Resultado(total);
    return ms;
}

bench::Tiempo PrecioLineasPlano()
{
    const bench::Clock t;
    Importe total;
    for (const Linea& l : Lineas())
        total += PrecioPlano(l.base, l.dto, l.cantidad, l.tasa, l.impuestos).mostrado;
    benchmark::DoNotOptimize(total);
    const bench::Tiempo ms = t.ms();
    bench::Obra(1) = Resultado(total);
    return ms;
}

bench::Tiempo Motor()
{
    static clsTotales tot;
    GrillaArticulos g;
    Llena(g);
    const bench::Clock t;
    Importe total;
    for (int f = 1; f < g.Rows(); ++f) {
        QString letra = QStringLiteral("B");
        tot.TotalizaLineaArticulos(&g, f, letra, g.TextMatrix(f, 0), false, false, false, true);
        total += g.ImporteEn(f, ColArt::TotalMostrado);
    }
    benchmark::DoNotOptimize(total);
    const bench::Tiempo ms = t.ms();
    bench::Obra(0) = Resultado(total);
    return ms;
}

// The same line pricing on the grid by the shortest route: each line's
// figures read from its cells, the arithmetic by hand, the unit price, the
// discount and both totals written back, the shown totals read back and
// summed.
bench::Tiempo Plano()
{
    GrillaArticulos g;
    Llena(g);
    const bench::Clock t;
    Importe total;
    for (int f = 1; f < g.Rows(); ++f) {
        const Precio p = PrecioPlano(g.ImporteEn(f, ColArt::AuxPrecioSinIVA), g.NumeroEn(f, ColArt::PorcDto),
                                     g.NumeroEn(f, ColArt::Cantidad), g.NumeroEn(f, ColArt::AuxTasaIVA),
                                     g.ImporteEn(f, ColArt::Impuestos));
        g.SetImporte(f, ColArt::Importe, p.importe);
        g.SetImporte(f, ColArt::AuxImporteDescuentoArticulo, p.descuento);
        g.SetImporte(f, ColArt::Total, p.total);
        g.SetImporte(f, ColArt::TotalMostrado, p.mostrado);
        total += g.ImporteEn(f, ColArt::TotalMostrado);
    }
    benchmark::DoNotOptimize(total);
    const bench::Tiempo ms = t.ms();
    bench::Obra(1) = Resultado(total);
    return ms;
}

void Prepara()
{
    static bool hecho = false;
    if (hecho)
        return;
    hecho = true;
    bench::AbreBaseSQLite(QStringLiteral("vouchers.sqlite"));
    startup::ctx().gCantidadDecimales = QStringLiteral("2");
    QString lote = QStringLiteral("BEGIN TRANSACTION\r\n");
    for (int i = 1; i <= kLineas; ++i) {
        lote += QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, EXENTO, MONEDA) VALUES ('A%1', 'Art', 0, 1)\r\n").arg(i);
        lote += QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, CONIVA, PRECIO1, IDMONEDA) "
                               "VALUES ('   1', 'V', 'A%1', 1, %2, 1)\r\n")
                    .arg(i)
                    .arg(100 + i);
    }
    lote += QStringLiteral("COMMIT TRANSACTION");
    const adodb::Status st = gDB().gCnn.Execute(lote);
    if (!st.ok())
        std::fprintf(stderr, "insert: %s\n", qPrintable(st.Description));
}

bench::Tiempo Precios()
{
    static clsTotales tot;
    const bench::Clock t;
    Importe suma;
    for (int i = 1; i <= kLineas; ++i) {
        int clase = 1;
        bool conIva = false;
        Importe pci, lista;
        QString fecha = QStringLiteral("05/03/2026"), codPro;
        suma += tot.ImporteLista(QStringLiteral("1"), clase, QStringLiteral("A%1").arg(i), conIva, pci,
                                 QStringLiteral("V"), 21, fecha, 0, QStringLiteral("1"), codPro, lista, false, nullptr,
                                 false, 0);
    }
    benchmark::DoNotOptimize(suma);
    const bench::Tiempo ms = t.ms();
    bench::Obra(0) = Resultado(suma);
    return ms;
}

// The bare route to the same prices: the price row of each line, its price
// without VAT where the list includes it, as ImporteLista gives it.
bench::Tiempo Selects()
{
    const bench::Clock t;
    Importe suma;
    for (int i = 1; i <= kLineas; ++i) {
        adodb::Recordset rs;
        rs.Open(QStringLiteral("SELECT PRECIO1, CONIVA FROM VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = 'A%1' AND IDLISTA = '   1' "
                               "AND TIPOLISTA = 'V'")
                    .arg(i),
                &gDB().gCnn);
        if (rs.EOF())
            continue;
        const Importe precio = Importe::DeDouble(rs.Value(0L).toDouble());
        suma += rs.Value(1L).toBool() ? clsTotales::ImporteSinAlicIva(precio, 21) : precio;
    }
    benchmark::DoNotOptimize(suma);
    const bench::Tiempo ms = t.ms();
    bench::Obra(1) = Resultado(suma);
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Prepara();
    bool met = true;
    met &= bench::Report("500-line voucher, totals",
                  {"engine", "CalculaTotales on the lines as numbers: line nets, VAT and taxes, rate slots, voucher totals",
                   Calculo, bench::ObraDe(0)},
                  {"plain", "the same sums in a loop over arrays of fixed-point amounts", CalculoPlano, bench::ObraDe(1)}, 3, 15, 1.25);
    met &= bench::Report("500-line voucher, totals of the grid",
                  {"engine", "ObtieneImporte on the grid: the lines read from the grid, the calculation, the rounded totals",
                   TotalesGrilla, bench::ObraDe(0)},
                  {"plain", "the lines' figures read from the grid's cells, the same sums in a loop over them",
                   CalculoPlanoGrilla, bench::ObraDe(1)}, 3, 15, 1.25);
    met &= bench::Report("500-line voucher, its money as the printer works it out, from the grid",
                  {"engine", "ObtieneImporte on a letter-B ticket's grid with unit prices, two VAT rates, returned "
                             "items, internal taxes and line discounts: the lines read, the totals calculation and "
                             "the money computation the window, the printer and the stored voucher share",
                   DineroGrilla, bench::ObraDe(0)},
                  {"plain", "the lines' figures read from the grid's cells, the printer's arithmetic by hand: unit "
                            "price after the discount, quantity cut, net and VAT by rate, returned items taken back, "
                            "internal taxes by coefficient, the total to the cent",
                   DineroGrillaPlano, bench::ObraDe(1)}, 3, 15, 1.25);
    met &= bench::Report("500-line voucher, its money as the printer works it out",
                  {"engine", "CalculaDinero on those lines as the printer is sent them, with a 7.5% voucher discount",
                   Dinero, bench::ObraDe(0)},
                  {"plain", "the printer's arithmetic by hand on the same figures in arrays, the discount spread over "
                            "the rates by their nets and their VAT taken again",
                   DineroPlanoLineas, bench::ObraDe(1)}, 3, 15, 1.25);
    met &= bench::Report("500-line voucher, line pricing",
                  {"engine", "CalculaLineaArticulo on each line's request: unit price, discount, total and shown total",
                   PrecioLineas, bench::ObraDe(0)},
                  {"plain", "the same arithmetic in a loop over arrays of fixed-point amounts", PrecioLineasPlano,
                   bench::ObraDe(1)}, 3, 15, 1.25);
    met &= bench::Report("500-line voucher, line totals in the grid",
                  {"engine", "TotalizaLineaArticulos on every line of the grid, the shown totals read back and summed",
                   Motor, bench::ObraDe(0)},
                  {"plain", "the same figures read from the grid's cells, the same arithmetic by hand, the four "
                            "results written back, the shown totals read back and summed",
                   Plano, bench::ObraDe(1)}, 3, 15, 1.25);
    met &= bench::Report("500-line voucher, list prices",
                  {"engine", "ImporteLista for every line on the SQLite file", Precios, bench::ObraDe(0)},
                  {"bare", "one SELECT of the price row (by list, list type and article) per line through the database platform, "
                           "the price without VAT where the list includes it",
                   Selects, bench::ObraDe(1)}, 2, 9, 1.25);
    std::printf("%s\n", met ? "every target met" : "SOME TARGETS NOT MET");
    return 0;
}
