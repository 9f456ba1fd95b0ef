// The voucher's money as the fiscal printer works it out: returned items and
// internal taxes in the printer's own groups; the articles' group discount
// first, the voucher's discount on what it leaves, as a percentage or as an
// amount off the net or off the total with VAT, all of it one net amount
// spread over the rates as the printer spreads it.
#include "vouchers/dinerocomprobante.h"

#include <QLocale>
#include <tuple>
#include <gtest/gtest.h>

namespace {

using platform::lib::Importe;
using vouchers::DescuentoDinero;
using vouchers::LineaDinero;

Importe I(const char* texto) { return *Importe::Lee(QString::fromLatin1(texto), QLocale::c()); }

TEST(CalculaDinero, LosDescuentosSonUnSoloNetoEnviado)
{
    struct CasoDinero {
        const char* nombre;
        DescuentoDinero descuento;
        const char* descuentoNeto;  // the voucher's
        const char* articulos;      // the articles' group's
        double porcentaje;          // the voucher's, of the net it came off
        const char* total;
    };
    // 10000 net at 21 % and 2000 net at 10.5 %: 12100 + 2210 = 14310 with VAT.
    const auto pct = [](double p, double grupo = 0) {
        DescuentoDinero d;
        d.porcentaje = p;
        d.porcentajeArticulos = grupo;
        return d;
    };
    const auto importe = [](const char* i, bool conIva) {
        DescuentoDinero d;
        d.importe = I(i);
        d.importeConIva = conIva;
        return d;
    };
    const CasoDinero casos[] = {
        {"sin descuento", {}, "0", "0", 0, "14310"},
        {"porcentaje", pct(10), "1200", "0", 10, "12879"},
        // 1431 off the total with VAT: its net part, 1200.
        {"importe sobre el total", importe("1431", true), "1200", "0", 10, "12879"},
        {"importe sobre el neto", importe("1200", false), "1200", "0", 10, "12879"},
        // 10 % of the articles (1200), then 5 % of the 10800 left (540).
        {"articulos y comprobante", pct(5, 10), "540", "1200", 5, "12235.05"},
        // An amount is worked out to the cent: 1000 / 12000 of the net.
        {"importe con decimales", importe("1000.006", false), "1000.01", "0", 100.0 * 1000.01 / 12000, "13117.49"},
    };
    for (const CasoDinero& c : casos) {
        SCOPED_TRACE(c.nombre);
        vouchers::PeticionDinero p;
        p.lineas.push_back({.cantidad = Importe(1), .precio = I("12100"), .tasa = 21});
        p.lineas.push_back({.cantidad = Importe(1), .precio = I("2210"), .tasa = 10.5});
        p.descuento = c.descuento;
        const vouchers::ResultadoDinero r = vouchers::CalculaDinero(p);
        EXPECT_EQ(r.descuento, I(c.descuentoNeto));
        EXPECT_EQ(r.descuentoArticulos, I(c.articulos));
        EXPECT_DOUBLE_EQ(r.porcDescuento, c.porcentaje);
        EXPECT_EQ(r.total, I(c.total));
        // The book figures add up to the printed total.
        EXPECT_EQ(r.parcial - r.DescuentoEnviado() + r.Iva(), r.total);
    }
}

Importe Imp(const char* texto) { return *Importe::Lee(QString::fromLatin1(texto), QLocale::c()); }

// Each rate and its VAT in its slot, slot by slot; the slots after them empty.
void EsperaTasas(const vouchers::ResultadoDinero& r, const std::vector<std::pair<double, const char*>>& ivas)
{
    for (int i = 0; i < vouchers::kTasasDinero; ++i) {
        SCOPED_TRACE(i);
        const bool hay = i < int(ivas.size());
        EXPECT_EQ(r.tasa[i], hay ? ivas[i].first : 0);
        EXPECT_EQ(r.iva[i], hay ? Imp(ivas[i].second) : Importe());
    }
}

// An amount off the total with VAT comes off the total the customer pays,
// surcharge VAT included: its net part is the lines' net in that total.
TEST(CalculaDinero, UnImporteSobreElTotalIncluyeElRecargo)
{
    struct CasoDinero {
        const char* nombre;
        bool sinIva;  // letter A: prices without VAT
        const char* precio;
        const char* importe;   // typed off the total
        const char* neto;      // the net discount sent
        const char* recargo;   // the surcharge VAT left
        const char* total;
    };
    // 10000 net at 21 % with 10.5 % surcharge: 13150; 1315 is a tenth of it.
    const CasoDinero casos[] = {
        {"B", false, "12100", "1315", "1000", "945", "11835"},
        {"A", true, "10000", "1315", "1000", "945", "11835"},
        {"B, un importe cualquiera", false, "12100", "1000.01", "760.46", "970.15", "12149.99"},
    };
    for (const CasoDinero& c : casos) {
        SCOPED_TRACE(c.nombre);
        vouchers::PeticionDinero p;
        p.preciosSinIva = c.sinIva;
        p.lineas.push_back(
            {.cantidad = Importe(1), .precio = I(c.precio), .tasa = 21, .internos = {}, .tasaRecargo = 10.5, .itc = {}});
        p.descuento.importe = I(c.importe);
        p.descuento.importeConIva = true;
        const vouchers::ResultadoDinero sin = [&] {
            vouchers::PeticionDinero q = p;
            q.descuento = {};
            return vouchers::CalculaDinero(q);
        }();
        const vouchers::ResultadoDinero r = vouchers::CalculaDinero(p);
        EXPECT_EQ(r.descuento, I(c.neto));
        EXPECT_EQ(r.ivaRecargo, I(c.recargo));
        EXPECT_EQ(r.total, I(c.total));
        // What was typed came off the total, to the cent of each figure.
        const Importe quitado = sin.total - r.total - I(c.importe);
        EXPECT_LE(quitado < Importe() ? -quitado : quitado, I("0.02"));
        EXPECT_EQ(r.netoGravado + r.Iva() + r.ivaRecargo, r.total);
    }
}

// A line's price as the printer is sent it, for each letter with final
// prices on and off, and the voucher's money from it. The account shows
// every line's price with VAT (and, with final prices, its internal taxes);
// a letter A goes out at the net price it keeps beside it, never at a price
// whose VAT is taken out once more. Each row's figures differ from those of
// a net counted twice. The half-cent rows leave each rate's VAT on half a
// cent under the voucher's discount.
TEST(DineroComprobante, ElPrecioDeCadaLetraConYSinPreciosFinales)
{
    struct LineaCuenta {
        const char* cantidad;
        const char* precio;        // as the account shows it
        const char* precioSinIva;  // its net, four decimals
        double tasa;
        const char* internos;
    };
    struct CasoDinero {
        const char* nombre;
        bool letraA, finales;
        std::vector<LineaCuenta> lineas;
        double descuento;
        const char* enviado;  // the first line's price sent
        const char* total;
        std::vector<std::pair<double, const char*>> ivas;
        const char* internos;
    };
    const std::vector<LineaCuenta> habitacion{{"1", "56000", "46280.9917", 21, "0"}};
    // 2,800 with VAT and 300 of internal taxes a unit: the final price shows 3,100.
    const std::vector<LineaCuenta> internosFinales{{"2", "3100", "2314.0496", 21, "300"}};
    const std::vector<LineaCuenta> internosNoFinales{{"2", "2800", "2314.0496", 21, "300"}};
    const std::vector<LineaCuenta> medioCentavo{{"1", "90000", "81447.9638", 10.5, "0"},
                                                {"3", "14000", "11570.2479", 21, "0"}};
    const CasoDinero casos[] = {
        {"A sin precios finales", true, false, habitacion, 0, "46280.9917", "56000", {{21, "9719.01"}}, "0"},
        {"A con precios finales", true, true, habitacion, 0, "46280.9917", "56000", {{21, "9719.01"}}, "0"},
        {"B sin precios finales", false, false, habitacion, 0, "56000", "56000", {{21, "9719.01"}}, "0"},
        {"A sin precios finales, descuento", true, false, habitacion, 10, "46280.9917", "50400", {{21, "8747.11"}},
         "0"},
        {"A sin precios finales, internos", true, false, internosNoFinales, 0, "2314.0496", "6200", {{21, "971.9"}},
         "600"},
        {"A con precios finales, internos", true, true, internosFinales, 0, "2314.0496", "6200", {{21, "971.9"}},
         "600"},
        {"B sin precios finales, internos", false, false, internosNoFinales, 0, "2800", "6200", {{21, "971.9"}},
         "600"},
        {"B con precios finales, internos", false, true, internosFinales, 0, "2800", "6200", {{21, "971.9"}}, "600"},
        {"A sin precios finales, medio centavo", true, false, medioCentavo, 20, "81447.9638", "105600",
         {{10.5, "6841.63"}, {21, "5831.4"}}, "0"},
        {"A con precios finales, medio centavo", true, true, medioCentavo, 20, "81447.9638", "105600",
         {{10.5, "6841.63"}, {21, "5831.4"}}, "0"},
    };
    for (const CasoDinero& c : casos) {
        SCOPED_TRACE(c.nombre);
        vouchers::PeticionDinero p;
        p.preciosSinIva = c.letraA;
        p.descuento.porcentaje = c.descuento;
        for (const LineaCuenta& l : c.lineas)
            p.lineas.push_back({.cantidad = Imp(l.cantidad),
                                .precio = vouchers::PrecioFiscalArticulo(Imp(l.precio), Imp(l.precioSinIva), 0, c.letraA,
                                                                         c.finales, Imp(l.internos)),
                                .tasa = l.tasa,
                                .internos = Imp(l.internos),
                                .tasaRecargo = 0,
                                .itc = {}});
        EXPECT_EQ(p.lineas.front().precio, Imp(c.enviado));
        const vouchers::ResultadoDinero r = vouchers::CalculaDinero(p);
        EXPECT_EQ(r.total, Imp(c.total));
        EsperaTasas(r, c.ivas);
        EXPECT_EQ(r.internos, Imp(c.internos));
        EXPECT_EQ(r.netoGravado + r.netoNoGravado + r.Iva() + r.internos, r.total);
    }
}


struct CasoDinero {
    const char* nombre;
    bool sinIva;  // letter A: prices without VAT
    std::vector<LineaDinero> lineas;
    double descuento;
    const char *total, *iva21, *iva105, *internos, *netoGravado;
};

TEST(DineroComprobante, DevolucionesEImpuestosInternos)
{
    const CasoDinero casos[] = {
        // The returned wine takes back its price and its 10.5 % VAT.
        {"B, devolucion a su tasa",
         false,
         {{Imp("1"), Imp("121"), 21, {}}, {Imp("2"), Imp("110.5"), 10.5, {}}, {Imp("-1"), Imp("110.5"), 10.5, {}}},
         0,
         "231.5",
         "21",
         "10.5",
         "0",
         "200"},
        // At net prices the customer does not pay the returned item's VAT.
        {"A, devolucion con su IVA",
         true,
         {{Imp("1"), Imp("34710.74"), 21, {}}, {Imp("2"), Imp("4545.45"), 21, {}}, {Imp("-1"), Imp("4545.45"), 21, {}}},
         0,
         "47499.99",
         "8243.8",
         "0",
         "0",
         "39256.19"},
        // 2 x 3,100 with 300 of internal taxes each: 6,800, the VAT on the price only.
        {"B, impuestos internos",
         false,
         {{Imp("2"), Imp("3100"), 21, Imp("300")}},
         0,
         "6800",
         "1076.03",
         "0",
         "600",
         "5123.97"},
        // The discount takes nothing off the internal taxes.
        {"B, impuestos internos y descuento",
         false,
         {{Imp("2"), Imp("3100"), 21, Imp("300")}},
         10,
         "6180",
         "968.43",
         "0",
         "600",
         "4611.57"},
        {"A, impuestos internos",
         true,
         {{Imp("2"), Imp("2561.98"), 21, Imp("300")}},
         0,
         "6799.99",
         "1076.03",
         "0",
         "600",
         "5123.96"},
    };
    for (const CasoDinero& c : casos) {
        SCOPED_TRACE(c.nombre);
        vouchers::PeticionDinero p;
        p.lineas = c.lineas;
        p.preciosSinIva = c.sinIva;
        p.descuento.porcentaje = c.descuento;
        const vouchers::ResultadoDinero r = vouchers::CalculaDinero(p);
        EXPECT_EQ(r.total, Imp(c.total));
        EXPECT_EQ(r.internos, Imp(c.internos));
        EXPECT_EQ(r.netoGravado, Imp(c.netoGravado));
        Importe iva21, iva105;
        for (int i = 0; i < 3; ++i) {
            if (r.tasa[i] == 21)
                iva21 = r.iva[i];
            if (r.tasa[i] == 10.5)
                iva105 = r.iva[i];
        }
        EXPECT_EQ(iva21, Imp(c.iva21));
        EXPECT_EQ(iva105, Imp(c.iva105));
        // The book figures add up to the total.
        EXPECT_EQ(r.netoGravado + r.netoNoGravado + r.Iva() + r.internos, r.total);
    }
}

// Each VAT rate in a slot of its own, up to four; and what a voucher printed
// through the reports carries that the fiscal printer cannot take:
// surcharge VAT (going with the net under a discount), fuel tax, a returned
// item's internal taxes, internal taxes on a line without a price.
TEST(DineroComprobante, CuatroTasasYLoQueSoloSeImprimeEnReportes)
{
    struct CasoDinero {
        const char* nombre;
        std::vector<LineaDinero> lineas;
        double descuento;
        bool fiscal;
        std::vector<std::pair<double, const char*>> ivas;  // slot by slot
        const char *recargo, *itc, *internos, *total;
    };
    const auto linea = [](const char* cantidad, const char* precio, double tasa, const char* internos = "0",
                          double recargo = 0, const char* itc = "0") {
        return LineaDinero{.cantidad = Imp(cantidad), .precio = Imp(precio), .tasa = tasa, .internos = Imp(internos),
                           .tasaRecargo = recargo, .itc = Imp(itc)};
    };
    const CasoDinero casos[] = {
        {"cuatro tasas",
         {linea("1", "12100", 21), linea("1", "1105", 10.5), linea("1", "1270", 27), linea("1", "1025", 2.5)},
         0, true, {{21, "2100"}, {10.5, "105"}, {27, "270"}, {2.5, "25"}}, "0", "0", "0", "15500"},
        // A fifth rate joins the fourth slot, so that the slots still add up.
        {"cinco tasas",
         {linea("1", "12100", 21), linea("1", "1105", 10.5), linea("1", "1270", 27), linea("1", "1025", 2.5),
          linea("1", "1050", 5)},
         0, true, {{21, "2100"}, {10.5, "105"}, {27, "270"}, {2.5, "75"}}, "0", "0", "0", "16550"},
        // Half the line's rate on its net: 1050 on 10000; under 10 % off,
        // 945 on the 9000 left.
        {"IVA con recargo", {linea("1", "12100", 21, "0", 10.5)}, 0, false, {{21, "2100"}}, "1050", "0", "0", "13150"},
        {"IVA con recargo y descuento", {linea("1", "12100", 21, "0", 10.5)}, 10, false, {{21, "1890"}}, "945", "0",
         "0", "11835"},
        // 15 a unit on top of the line, outside the VAT base.
        {"impuesto a los combustibles", {linea("2", "1210", 21, "0", 0, "15")}, 0, false, {{21, "420"}}, "0", "30",
         "0", "2450"},
        // The returned item takes back its 300 of internal taxes too.
        {"devolucion con impuestos internos",
         {linea("1", "12100", 21), linea("-1", "5500", 21, "300")},
         0, false, {{21, "1145.45"}}, "0", "0", "-300", "6300"},
        // The printer takes back none: the station that prints on it refuses
        // the voucher before it gets here.
        {"devolucion con impuestos internos, fiscal",
         {linea("1", "12100", 21), linea("-1", "5500", 21, "300")},
         0, true, {{21, "1145.45"}}, "0", "0", "0", "6600"},
        {"impuestos internos sin precio", {linea("2", "0", 21, "300")}, 0, false, {{21, "0"}}, "0", "0", "600", "600"},
    };
    for (const CasoDinero& c : casos) {
        SCOPED_TRACE(c.nombre);
        vouchers::PeticionDinero p;
        p.lineas = c.lineas;
        p.descuento.porcentaje = c.descuento;
        p.impresoraFiscal = c.fiscal;
        const vouchers::ResultadoDinero r = vouchers::CalculaDinero(p);
        EXPECT_EQ(r.total, Imp(c.total));
        EsperaTasas(r, c.ivas);
        EXPECT_EQ(r.ivaRecargo, Imp(c.recargo));
        EXPECT_EQ(r.itc, Imp(c.itc));
        EXPECT_EQ(r.internos, Imp(c.internos));
        // The book figures add up to the total.
        EXPECT_EQ(r.netoGravado + r.netoNoGravado + r.Iva() + r.ivaRecargo + r.internos + r.itc, r.total);
    }
}

}  // namespace

namespace {

// A double room at 56,000.00 (21 %), a menu and a half at 13,333.33
// (10.5 %: 19,999.995, a line at half a cent) and an exempt line at
// 3,500.00: 79,499.995, printed 79,500.00.
vouchers::PeticionDinero TresGrupos(bool fiscal)
{
    vouchers::PeticionDinero p;
    for (const auto& [cantidad, precio, tasa] :
         {std::tuple{"1", "56000", 21.0}, std::tuple{"1.5", "13333.33", 10.5}, std::tuple{"1", "3500", 0.0}}) {
        LineaDinero& l = p.lineas.emplace_back();
        l.cantidad = Imp(cantidad);
        l.precio = Imp(precio);
        l.tasa = tasa;
    }
    p.impresoraFiscal = fiscal;
    return p;
}

// A discount typed as an amount off the total is what the total falls by
// over three VAT groups, a half-cent line among them: each group's part of
// it, rounded to the ten-thousandth, would take a ten-thousandth more than
// typed (the total a cent short); the group with the largest total gives
// it back; and it comes off the lines' total to the cent, so that 0.01
// typed takes 0.01 off a total of 79,499.995. The same lines and discount
// book the same net and VAT on a voucher for the fiscal printer and on one
// printed through the reports, and the book figures add up to the total.
TEST(DineroComprobante, UnImporteSobreTresGruposEsLoQueBajaElTotal)
{
    const auto importe = [](const char* i, bool conIva) {
        DescuentoDinero d;
        d.importe = Imp(i);
        d.importeConIva = conIva;
        return d;
    };
    DescuentoDinero porcentaje;
    porcentaje.porcentaje = 1.3369;
    const struct {
        const char* nombre;
        DescuentoDinero descuento;
        const char* total;
    } casos[] = {
        {"sin descuento", DescuentoDinero(), "79500"},
        {"1000 sobre el total", importe("1000", true), "78500"},
        {"0.01 sobre el total", importe("0.01", true), "79499.99"},
        {"79499.99 sobre el total", importe("79499.99", true), "0.01"},
        {"1000 sobre el neto", importe("1000", false), "78328.82"},
        {"porcentaje", porcentaje, "78437.16"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        vouchers::ResultadoDinero r[2];
        for (const bool fiscal : {true, false}) {
            SCOPED_TRACE(fiscal ? "fiscal" : "reportes");
            vouchers::PeticionDinero p = TresGrupos(fiscal);
            p.descuento = c.descuento;
            r[fiscal] = vouchers::CalculaDinero(p);
            EXPECT_EQ(r[fiscal].total, Imp(c.total));
            if (c.descuento.importeConIva) {
                EXPECT_EQ(r[fiscal].descuentoConIva, c.descuento.importe);
            }
            EXPECT_EQ(r[fiscal].netoGravado + r[fiscal].netoNoGravado + r[fiscal].Iva(), r[fiscal].total);
            EXPECT_EQ(r[fiscal].parcial - r[fiscal].DescuentoEnviado() + r[fiscal].Iva(), r[fiscal].total);
        }
        EXPECT_EQ(r[0].netoGravado, r[1].netoGravado);
        EXPECT_EQ(r[0].netoNoGravado, r[1].netoNoGravado);
        EXPECT_EQ(r[0].parcial, r[1].parcial);
        EXPECT_EQ(r[0].descuento, r[1].descuento);
        for (int i = 0; i < vouchers::kTasasDinero; ++i)
            EXPECT_EQ(r[0].iva[i], r[1].iva[i]) << i;
    }
}

}  // namespace
