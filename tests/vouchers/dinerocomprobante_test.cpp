// The discounts of a voucher's money: the articles' group discount first,
// the voucher's discount on what it leaves, as a percentage or as an amount
// off the net or off the total with VAT, all of it one net amount spread
// over the rates as the printer spreads it.
#include "vouchers/dinerocomprobante.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using platform::lib::Importe;
using vouchers::DescuentoDinero;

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

}  // namespace
