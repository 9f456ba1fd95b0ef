// The voucher's money as the fiscal printer works it out, for returned items
// and internal taxes: the figures the printer's own groups hold.
#include "vouchers/dinerocomprobante.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using platform::lib::Importe;
using vouchers::LineaDinero;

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
        p.porcDescuento = c.descuento;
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
