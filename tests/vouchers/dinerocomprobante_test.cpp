// The voucher's money as the fiscal printer works it out: returned items and
// internal taxes in the printer's own groups; the articles' group discount
// first, the voucher's discount on what it leaves, as a percentage or as an
// amount off the net or off the total with VAT, all of it one net amount
// spread over the rates as the printer spreads it.
#include "vouchers/dinerocomprobante.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using platform::lib::Importe;
using vouchers::DescuentoDinero;
using vouchers::LineaDinero;

Importe I(const char* texto) { return *Importe::Lee(QString::fromLatin1(texto), QLocale::c()); }

TEST(CalculaDinero, LosDescuentosSonUnSoloNetoEnviado)
{
    struct Caso {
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
    const Caso casos[] = {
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
    for (const Caso& c : casos) {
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

struct Caso {
    const char* nombre;
    bool sinIva;  // letter A: prices without VAT
    std::vector<LineaDinero> lineas;
    double descuento;
    const char *total, *iva21, *iva105, *internos, *netoGravado;
};

TEST(DineroComprobante, DevolucionesEImpuestosInternos)
{
    const Caso casos[] = {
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
    for (const Caso& c : casos) {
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

}  // namespace
