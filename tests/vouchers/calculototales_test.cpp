// The totals as arithmetic: a table of tax cases, each a request of lines
// as numbers and the totals, rate slots, taxes and perceptions it gives.
#include "vouchers/calculototales.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using platform::lib::Importe;
using namespace vouchers;

namespace {

Importe MTotales(double v) { return Importe::DeDouble(v); }

// Whatever is not passed keeps its default, so a plain line has no discount, exemption or unit
// taxes. A negative quantity is allowed and is subtracted: 2 and -1 units at 100 leave a net of
// 100.
LineaArticuloTotal Articulo(double precio, double cantidad, double tasa)
{
    LineaArticuloTotal l;
    l.precioSinIva = MTotales(precio);
    l.cantidad = MTotales(cantidad);
    l.tasa = tasa;
    return l;
}

// The members with a default are still checked: a case that leaves them out asserts that those
// taxes and perceptions are zero. Order matters, as the cases fill the members by position.
struct EsperadoTotales {
    double total, gravado, noGravado, iva;
    float tasas[3];
    double ivas[3], netos[3];
    double internos = 0, itc = 0, ivaRec = 0, percIVA = 0, percIB = 0;
};

struct CasoTotales {
    const char* nombre;
    std::function<void(PeticionTotales&)> pide;
    EsperadoTotales e;
};

TEST(CalculaTotales, TaxCases)
{
    const CasoTotales casos[] = {
        {"the rate slots take the rates as the lines bring them: 21, 21, 10.5",
         [](PeticionTotales& p) {
             // Lines of equal rate share a slot: 200 net and 42 VAT at 21, then 100 and 10.5 at
             // 10.5, for a total of 300 + 52.5 = 352.5.
             p.articulos = {Articulo(100, 1, 21), Articulo(100, 1, 21), Articulo(100, 1, 10.5)};
         },
         {352.5, 300, 0, 52.5, {21, 10.5, 0}, {42, 10.5, 0}, {200, 100, 0}}},
        {"10.5 first takes the first slot",
         [](PeticionTotales& p) {
             p.articulos = {Articulo(100, 1, 10.5), Articulo(100, 1, 21), Articulo(100, 1, 21)};
         },
         {352.5, 300, 0, 52.5, {10.5, 21, 0}, {10.5, 42, 0}, {100, 200, 0}}},
        {"a fourth rate goes into the last slot",
         [](PeticionTotales& p) {
             // There are three slots, so the line at 5 % joins the one at 27 %: VAT 27 + 5 = 32
             // and net 200. The slot goes on showing 27, and its VAT no longer equals its net
             // times its rate.
             p.articulos = {Articulo(100, 1, 21), Articulo(100, 1, 10.5), Articulo(100, 1, 27), Articulo(100, 1, 5)};
         },
         {463.5, 400, 0, 63.5, {21, 10.5, 27}, {21, 10.5, 32}, {100, 100, 200}}},
        {"a line without a rate of its own bears the default rate",
         [](PeticionTotales& p) { p.articulos = {Articulo(100, 2, 0)}; },
         {242, 200, 0, 42, {21, 0, 0}, {42, 0, 0}, {200, 0, 0}}},
        {"an exempt line is an untaxed net without VAT or slot",
         [](PeticionTotales& p) {
             // The exempt line keeps its rate of 21 and still adds only 50 * 2 = 100 to the
             // untaxed net: 200 + 42 + 100 = 342.
             p.articulos = {Articulo(100, 2, 21), Articulo(50, 2, 21)};
             p.articulos[1].exento = true;
         },
         {342, 200, 100, 42, {21, 0, 0}, {42, 0, 0}, {200, 0, 0}}},
        {"an exempt customer makes every article line untaxed",
         [](PeticionTotales& p) {
             p.articulos = {Articulo(100, 2, 21), Articulo(50, 2, 10.5)};
             p.exentoArticulos = true;
         },
         {300, 0, 300, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"internal and fuel taxes per unit, without VAT",
         [](PeticionTotales& p) {
             p.articulos = {Articulo(100, 3, 21)};
             // Both taxes are amounts per unit, 3 * 5 = 15 and 3 * 2 = 6. They stay out of the VAT
             // base, so VAT is 63 on 300 and the total 384.
             p.articulos[0].impuestos = MTotales(5);
             p.articulos[0].itc = MTotales(2);
         },
         {384, 300, 0, 63, {21, 0, 0}, {63, 0, 0}, {300, 0, 0}, 15, 6}},
        {"a price shown with VAT keeps its VAT; its discount with VAT comes off once",
         [](PeticionTotales& p) {
             p.articulos = {Articulo(100, 2, 21)};
             p.articulos[0].porcDto = 10;
             // The price with VAT is the one before the discount: 2 * 121 = 242, less 24.2 once,
             // is 217.8. The net goes the same way, 200 less 10 % = 180, which leaves 37.8 of VAT.
             p.articulos[0].precioConIva = MTotales(121);
             p.articulos[0].dtoConIva = MTotales(24.2);
             p.conIvaSinDto = true;
         },
         {217.8, 180, 0, 37.8, {21, 0, 0}, {37.8, 0, 0}, {180, 0, 0}}},
        {"a credit note's returned lines count against the voucher",
         [](PeticionTotales& p) { p.articulos = {Articulo(100, 2, 21), Articulo(100, -1, 21)}; },
         {121, 100, 0, 21, {21, 0, 0}, {21, 0, 0}, {100, 0, 0}}},
        {"services by the hour, other concepts, surcharge VAT and a charged perception",
         [](PeticionTotales& p) {
             LineaServicioTotal s;
             s.importeHora = MTotales(60);
             // Ninety minutes at 60 an hour are 90 net with 18.9 of VAT. The other concept of 10
             // has no rate and bears the default 21, 2.1 more, which makes 100 and 21.
             s.minutos = 90;
             s.tasa = 21;
             p.servicios = {s};
             LineaOtroTotal c;
             c.importe = MTotales(10);
             LineaOtroTotal rb;
             // This class sends the 7 straight to the gross income perception, outside net and
             // VAT: 100 + 21 + 10.5 + 7 = 138.5.
             rb.clase = LineaOtroTotal::Clase::PercepcionIB;
             rb.importe = MTotales(7);
             p.otros = {c, rb};
             p.conRecargo = true;
         },
         {138.5, 100, 0, 21, {21, 0, 0}, {21, 0, 0}, {100, 0, 0}, 0, 0, 10.5, 0, 7}},
        {"perceptions above their minimum, on the taxed net with its internal taxes",
         [](PeticionTotales& p) {
             p.articulos = {Articulo(100, 10, 21)};
             p.articulos[0].impuestos = MTotales(10);
             // The last two values are the rate and the minimum. The minimum is held against the
             // base, not against the perception: the base is 1000 + 100 of internal taxes, so 3 %
             // gives 33 although 33 is below 100.
             p.percepcionIVA = {true, true, 3, MTotales(100)};
             p.percepcionIB = {true, true, 2.5, MTotales(500)};
         },
         {1370.5, 1000, 0, 210, {21, 0, 0}, {210, 0, 0}, {1000, 0, 0}, 100, 0, 0, 33, 27.5}},
        {"a perception under its minimum, and one the table does not hold",
         [](PeticionTotales& p) {
             p.articulos = {Articulo(100, 10, 21)};
             p.percepcionIVA = {true, false, 0, Importe()};
             // The base of 1000 does not reach 5000, so nothing is charged although a rate is
             // present.
             p.percepcionIB = {true, true, 2.5, MTotales(5000)};
         },
         {1210, 1000, 0, 210, {21, 0, 0}, {210, 0, 0}, {1000, 0, 0}}},
        {"a purchase bears no perception",
         [](PeticionTotales& p) {
             p.articulos = {Articulo(100, 10, 21)};
             p.percepcionIVA = {true, true, 3, MTotales(100)};
             // Without this flag the same request would bear 30 of perception, since 1000 is above
             // the minimum of 100.
             p.proveedores = true;
         },
         {1210, 1000, 0, 210, {21, 0, 0}, {210, 0, 0}, {1000, 0, 0}}},
    };
    for (const CasoTotales& c : casos) {
        SCOPED_TRACE(c.nombre);
        PeticionTotales p;
        // Both default rates are set before the case changes the request. The first is what a line
        // of rate 0 bears: 200 net gives 42.
        p.alicIva = 21;
        p.alicIvaRec = 10.5;
        c.pide(p);
        const ResultadoTotales r = CalculaTotales(p);
        const EsperadoTotales& e = c.e;
        EXPECT_EQ(r.Total(), MTotales(e.total));
        EXPECT_EQ(r.gravado, MTotales(e.gravado));
        EXPECT_EQ(r.noGravado, MTotales(e.noGravado));
        EXPECT_EQ(r.iva, MTotales(e.iva));
        EXPECT_EQ(r.internos, MTotales(e.internos));
        EXPECT_EQ(r.itc, MTotales(e.itc));
        EXPECT_EQ(r.ivaRec, MTotales(e.ivaRec));
        EXPECT_EQ(r.percIVA, MTotales(e.percIVA));
        EXPECT_EQ(r.percIB, MTotales(e.percIB));
        for (int s = 0; s < 3; ++s) {
            // The rates used here, such as 10.5 and 27, are exact in binary, so comparing floats
            // for equality is sound.
            EXPECT_EQ(r.tasas.tasa[s], e.tasas[s]) << "slot " << s;
            EXPECT_EQ(r.tasas.iva[s], MTotales(e.ivas[s])) << "slot " << s;
            EXPECT_EQ(r.tasas.neto[s], MTotales(e.netos[s])) << "slot " << s;
        }
        // The slots add up to the voucher's VAT, the lines to its articles.
        EXPECT_EQ(r.tasas.iva[0] + r.tasas.iva[1] + r.tasas.iva[2], r.iva);
        // The line totals cover the article grid alone, hence the per-grid nets and VAT on the
        // other side; surcharge VAT and perceptions belong to no line. In the case with unit
        // taxes: 300 + 63 + 15 + 6 = 384.
        Importe lineas;
        for (const Importe& t : r.totalLinea)
            lineas += t;
        EXPECT_EQ(lineas, r.gravadoGrilla[ResultadoTotales::Articulos] + r.noGravadoGrilla[ResultadoTotales::Articulos]
                              + r.ivaGrilla[ResultadoTotales::Articulos] + r.internos + r.itc);
        EXPECT_EQ(r.totalLinea.size(), p.articulos.size());
    }
}

}  // namespace
