// An article line as arithmetic: a table of lines as numbers and the unit
// price, discount, total and total shown each one gives, without a grid.
#include "vouchers/calculolinea.h"
#include "vouchers/pasoslinea.h"

#include <gtest/gtest.h>

#include <functional>

using platform::lib::Importe;
using namespace vouchers;

namespace {

// Inputs and expected figures pass through the same conversion and are compared as Importe, so
// 24.2 matches exactly although no double holds it.
Importe M(double v) { return Importe::DeDouble(v); }

using Forma = CeldaLinea::Forma;

struct Esperado {
    Forma formaPrecio;
    double precio, descuento, total, mostrado;
    double conIva;  // -1: left as it stands
};

struct Caso {
    const char* nombre;
    std::function<void(PeticionLineaArticulo&)> pide;
    Esperado e;
};

// Base price 100, discount 10 %, quantity 2, rate 21, two decimals; taxes 5
// and 1 per unit.
PeticionLineaArticulo Linea()
{
    PeticionLineaArticulo p;
    p.base = M(100);
    p.porcDto = 10;
    p.cantidad = 2;
    p.tasa = 21;
    p.impuestos = M(5);
    p.itc = M(1);
    p.decimales = p.decimalesPrecio = p.decimalesFinal = 2;
    return p;
}

TEST(CalculaLineaArticulo, PriceCases)
{
    const Caso casos[] = {
        {"with VAT: price and discount carry it",
         [](PeticionLineaArticulo& p) { p.letraB = true; },
         {Forma::Decimales, 121, 24.2, 217.8, 229.8, -1}},
        {"with VAT, an exempt line: neither carries it",
         [](PeticionLineaArticulo& p) {
             p.letraB = true;
             p.exento = true;
         },
         {Forma::Decimales, 100, 20, 180, 192, -1}},
        {"with VAT from a list that includes it: the list's price, no discount",
         [](PeticionLineaArticulo& p) {
             // The list price is rounded to two decimals before it is multiplied: 130.46 * 2 =
             // 260.92, where the unrounded price would give 260.912.
             p.letraB = true;
             p.porcDto = 0;
             p.listaConIva = true;
             p.precioConIva = M(130.456);
         },
         {Forma::Decimales, 130.46, 0, 260.92, 272.92, -1}},
        {"with VAT, every article exempt: the net price",
         [](PeticionLineaArticulo& p) {
             // Exemption of all articles outweighs letraB for the price, yet the price with VAT is
             // still worked out from the discounted net: 90 * 1.21 = 108.9.
             p.letraB = true;
             p.exentoArticulos = true;
             p.tasaLineaImporte = M(21);
         },
         {Forma::Decimales, 100, 20, 180, 192, 108.9}},
        {"net price: the price with VAT at the line's own rate",
         [](PeticionLineaArticulo& p) { p.tasaLineaImporte = M(10.5); },
         {Forma::Decimales, 100, 20, 180, 192, 99.45}},
        {"net price, no rate cell: the price with VAT has none",
         [](PeticionLineaArticulo& p) { p.porcDto = 0; },
         {Forma::Decimales, 100, 0, 200, 212, 100}},
        {"net price from a list with VAT: its price with VAT after the discount",
         [](PeticionLineaArticulo& p) {
             p.listaConIva = true;
             p.precioConIva = M(121);
             p.tasaLinea = 21;
         },
         {Forma::Decimales, 100, 20, 180, 192, 108.9}},
        {"final prices: the unit price shows its taxes",
         [](PeticionLineaArticulo& p) {
             // Only the unit price takes the taxes in, 121 + 5 + 1 = 127. The total stays at 242
             // without them, and the total shown is 254 = 2 * 127.
             p.letraB = true;
             p.porcDto = 0;
             p.preciosFinales = true;
         },
         {Forma::Decimales, 127, 0, 242, 254, -1}},
        {"three decimals for equivalent units, the prices unrounded otherwise",
         [](PeticionLineaArticulo& p) {
             p.base = M(10.12345);
             p.porcDto = 0;
             p.cantidad = 1;
             p.impuestos = p.itc = Importe();
             // With -1 the price with VAT keeps its digits, while decimalesPrecio still cuts the
             // unit price to 10.123, and the total follows that cut price.
             p.decimales = p.decimalesFinal = -1;
             p.decimalesPrecio = 3;
         },
         {Forma::Decimales, 10.123, 0, 10.123, 10.123, 10.12345}},
        {"not laid out again: the price as computed",
         [](PeticionLineaArticulo& p) {
             p.letraB = true;
             p.base = M(10.1234);
             p.porcDto = 0;
             // The price keeps the four decimals of 10.1234 * 1.21 = 12.2493, and so does the
             // total, 24.4986. The total shown is still rounded: 36.4986 gives 36.5.
             p.formatea = false;
         },
         {Forma::Importe, 12.2493, 0, 24.4986, 36.5, -1}},
        {"the total alone, on the unit price as it stands",
         [](PeticionLineaArticulo& p) {
             p.letraB = true;
             p.totalFinal = true;
             p.porcDto = 0;
             p.cantidad = 3;
             // The price is not worked out again from the base of 100: the total is 7 * 3 = 21.
             p.importe = M(7);
             p.impuestos = p.itc = Importe();
         },
         {Forma::Igual, 7, 0, 21, 21, -1}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        PeticionLineaArticulo p = Linea();
        c.pide(p);
        const ResultadoLineaArticulo r = CalculaLineaArticulo(p);
        EXPECT_EQ(r.importe.forma, c.e.formaPrecio);
        // A result of form Igual carries no new figure, so Valor is handed the request's own
        // amount to fall back on; that is where the 7 of the last case comes from.
        EXPECT_EQ(r.importe.Valor(p.importe, p.precioConIva), M(c.e.precio));
        EXPECT_EQ(r.descuento.Valor(Importe()), M(c.e.descuento));
        EXPECT_EQ(r.total.Valor(Importe()), M(c.e.total));
        EXPECT_EQ(r.totalMostrado.Valor(Importe()), M(c.e.mostrado));
        // No case expects a negative price with VAT, which leaves -1 free to mean that the cell
        // must not be written.
        if (c.e.conIva < 0)
            EXPECT_EQ(r.precioConIva.forma, Forma::Igual);
        else
            EXPECT_EQ(r.precioConIva.Valor(Importe()), M(c.e.conIva));
    }
}

// A step passed over leaves its cells as they stand, and the later steps
// take them so.
TEST(CalculaLineaArticulo, StepsWorkOnWhatTheEarlierOnesLeft)
{
    // The 50 and the 80 are deliberately unlike what the steps would compute (121 and 217.8), so
    // each check tells whether a cell was kept or worked out anew.
    PeticionLineaArticulo p = Linea();
    p.letraB = true;
    p.importe = M(50);
    p.total = M(80);
    CalculoLineaArticulo c(p);
    c.Descuento();
    c.FormateaPrecios();  // the price step passed over: the price as it stood
    EXPECT_EQ(c.Resultado().importe.Valor(p.importe), M(50));
    // Adds the taxes to the total handed in: 80 + 2 * (5 + 1) = 92.
    c.TotalMostrado();    // the total step passed over: the total as it stood
    EXPECT_EQ(c.Resultado().totalMostrado.Valor(Importe()), M(92));
    c.Total();
    // The price left at 50 makes 100 for two units, but the discount of 24.2 was taken earlier
    // from the base price with VAT, not from that 50.
    EXPECT_EQ(c.Resultado().total.Valor(Importe()), M(100 - 24.2));
}

}  // namespace
