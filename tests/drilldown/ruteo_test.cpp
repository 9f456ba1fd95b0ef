// The routers of the drill-down windows, one table of links per window:
// what each link opens, with which sales flag and account, and which links
// are refused for a field of the wrong shape.
#include "drilldown/ruteo.h"

#include <gtest/gtest.h>

namespace {

using drilldown::Destino;
using drilldown::Rutea;
using drilldown::Ventana;

// One link and the routing expected for it. A row is fed to Rutea as window plus URL, and the
// remaining fields are compared with the Destino that comes back. How many of them count depends
// on tipo: for Nada and Dejar the loop stops after the type and the cancel flag, so the other
// fields of those rows are mere filler.
struct Caso {
    Ventana ventana;
    const char* url;
    Destino::Tipo tipo;
    bool esVenta;
    const char* tc;
    const char* letra;
    const char* cuenta;  // the account handed on (or the article / account code)
};

// Gives the window a readable label for the failure trace, since the enumerator alone would not
// print as a name.
const char* Nombre(Ventana v)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a window is added to Ventana.
    switch (v) {
    case Ventana::Detalle: return "detalle";
    case Ventana::Asiento: return "asiento";
    case Ventana::Recibo: return "recibo";
    case Ventana::Stock: return "stock";
    case Ventana::Ventas: return "ventas";
    case Ventana::Cuenta: return "cuenta";
    }
    return "?";
}

// N marks a link that is cancelled with nothing opened, while D marks one that is not cancelled.
// The two differ only in what Cancela() must return.
constexpr auto N = Destino::Nada;
constexpr auto D = Destino::Dejar;

// Expectations belong to the pair of window and link, not to the link alone. The same IR link
// gives NuevoStock from Detalle and Ventas but Nada from Asiento, and a PG link is a sale from
// Detalle but not from Cuenta. A change to one window's routing therefore needs its own rows, and
// the rows of the other windows show whether it leaked.
const Caso kCasos[] = {
    // The voucher-detail window: one letter, the link's account handed on.
    {Ventana::Detalle, "_TC_FCC_SUCURSAL_0001_NUMERO_00000077_LETRA_A_CUENTA_", Destino::NuevoDetalle, false, "FCC",
        "A", ""},
    {Ventana::Detalle, "_TC_FC_SUCURSAL_0001_NUMERO_00000077_LETRA_A_CUENTA_1001", Destino::NuevoDetalle, true, "FC",
        "A", "1001"},
    {Ventana::Detalle, "_TC_IR_SUCURSAL_0001_NUMERO_00000012_LETRA_X", Destino::NuevoStock, true, "IR", "X", ""},
    {Ventana::Detalle, "_TC_PG_SUCURSAL_0001_NUMERO_00000012_LETRA_X_CUENTA_", Destino::NuevoRecibo, true, "PG", "X",
        ""},
    {Ventana::Detalle, "_TC_NCPE_SUCURSAL_0001_NUMERO_00000012_LETRA_X_CUENTA_9", Destino::AsientoCompartido, true,
        "NCPE", "X", ""},
    {Ventana::Detalle, "_TC_VJ_SUCURSAL_0001_NUMERO_00000012_LETRA_X", N, true, "VJ", "X", ""},
    {Ventana::Detalle, "_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A_CABCUENTA_", Destino::AsientoCompartido,
        true, "FC", "A", ""},
    {Ventana::Detalle, "_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A_CABCUENTA_1001",
        Destino::AsientoCompartido, true, "FC", "A", "1001"},
    {Ventana::Detalle, "_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", Destino::AsientoCompartido, true,
        "FC", "A", ""},
    {Ventana::Detalle, "/tmp/x/QelvarCBTEdetalles.htm", D, true, "", "", ""},
    // The entry window: no stock or pending-entry windows, article links.
    {Ventana::Asiento, "_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", Destino::NuevoDetalle, true, "FC", "A", ""},
    {Ventana::Asiento, "_TC_OC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", Destino::NuevoDetalle, false, "OC", "A", ""},
    {Ventana::Asiento, "_TC_CB_SUCURSAL_0001_NUMERO_00001234_LETRA_A", Destino::NuevoRecibo, true, "CB", "A", ""},
    {Ventana::Asiento, "_TC_IR_SUCURSAL_0001_NUMERO_00000012_LETRA_X", N, true, "IR", "X", ""},
    {Ventana::Asiento, "_TC_NCPE_SUCURSAL_0001_NUMERO_00000012_LETRA_X", N, true, "NCPE", "X", ""},
    {Ventana::Asiento, "ARTICULO_BAR001", Destino::Articulo, true, "", "", "BAR001"},
    {Ventana::Asiento, "_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", D, true, "", "", ""},
    // The receipt window.
    {Ventana::Recibo, "C:\\Temp\\_TC_FC_SUCURSAL_0001_NUMERO_00000123_LETRA_A", Destino::NuevoDetalle, true, "FC", "A",
        ""},
    {Ventana::Recibo, "_TC_fc_SUCURSAL_0001_NUMERO_00000123_LETRA_A", Destino::NuevoDetalle, true, "fc", "A", ""},
    {Ventana::Recibo, "_TC_AJP_SUCURSAL_0001_NUMERO_00000123_LETRA_A", N, true, "AJP", "A", ""},
    {Ventana::Recibo, "_TC_OPG_SUCURSAL_0001_NUMERO_00000123_LETRA_A", Destino::NuevoRecibo, true, "OPG", "A", ""},
    {Ventana::Recibo, "ARTICULO_A-25.x", Destino::Articulo, true, "", "", "A-25.x"},
    {Ventana::Recibo, "ARTICULO_1 ; rm -rf", N, true, "", "", ""},
    {Ventana::Recibo, "_VER_ASIENTOTC_CB_SUCURSAL_0001_NUMERO_00000012_LETRA_X", Destino::AsientoCompartido, true, "CB",
        "X", ""},
    // The stock voucher and sales voucher windows.
    {Ventana::Stock, "_TC_NCPE_SUCURSAL_0001_NUMERO_00000012_LETRA_X", Destino::AsientoCompartido, true, "NCPE", "X",
        ""},
    {Ventana::Stock, "ARTICULO_BAR001", D, true, "", "", ""},
    {Ventana::Ventas, "_TC_IR_SUCURSAL_0001_NUMERO_00000012_LETRA_X", Destino::NuevoStock, true, "IR", "X", ""},
    {Ventana::Ventas, "_TC_RMC_SUCURSAL_0001_NUMERO_00000012_LETRA_R", Destino::NuevoDetalle, false, "RMC", "R", ""},
    {Ventana::Ventas, "_TC_CBCT_SUCURSAL_0001_NUMERO_00000012_LETRA_X", Destino::NuevoRecibo, true, "CBCT", "X", ""},
    {Ventana::Ventas, "_VER_ASIENTOTC_TK_SUCURSAL_0001_NUMERO_00000012_LETRA_B", Destino::AsientoCompartido, true, "TK",
        "B", ""},
    // The account window: shared windows; payments on the purchase side.
    {Ventana::Cuenta, "CUENTA_1001", Destino::RecargaCuenta, true, "", "", "1001"},
    {Ventana::Cuenta, "_TC_PG_SUCURSAL_0001_NUMERO_00000012_LETRA_X", Destino::ReciboCompartido, false, "PG", "X", ""},
    {Ventana::Cuenta, "_TC_CB_SUCURSAL_0001_NUMERO_00000012_LETRA_X", Destino::ReciboCompartido, true, "CB", "X", ""},
    {Ventana::Cuenta, "_TC_FCC_SUCURSAL_0001_NUMERO_00000012_LETRA_X", Destino::DetalleCompartido, false, "FCC", "X",
        ""},
    {Ventana::Cuenta, "_TC_AJP_SUCURSAL_0001_NUMERO_00000012_LETRA_X", Destino::AsientoCompartido, true, "AJP", "X",
        ""},
    {Ventana::Cuenta, "_TC_VJ_SUCURSAL_0001_NUMERO_00000012_LETRA_X", N, true, "VJ", "X", ""},
    {Ventana::Cuenta, "_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", D, true, "", "", ""},
    // Fields of the wrong shape: cancelled, nothing opens.
    {Ventana::Ventas, "_TC_FC_SUCURSAL_0001_NUMERO_00000123_LETRA_A' OR '1'='1", N, true, "FC", "", ""},
    {Ventana::Ventas, "_TC_FC_SUCURSAL_00'1_NUMERO_00000123_LETRA_A", N, true, "FC", "", ""},
    {Ventana::Ventas, "_TC_FC_SUCURSAL_0001_NUMERO_123_LETRA_A", N, true, "FC", "", ""},
    {Ventana::Ventas, "_TC_FC_SUCURSAL_0001_LETRA_A", N, true, "FC", "", ""},
    {Ventana::Cuenta, "_TC_F'C_SUCURSAL_0001_NUMERO_00000123_LETRA_A", N, true, "", "", ""},
    {Ventana::Detalle, "_TC_FC_SUCURSAL_0001_NUMERO_00000123_LETRA_A_CUENTA_1' OR 1=1--", N, true, "", "", ""},
    {Ventana::Cuenta, "CUENTA_1001'--", N, true, "", "", ""},
};

// Each row is routed on its own, with no window or database involved. Checks run from the general
// to the specific, and a row leaves the loop as soon as its type has no further fields to compare.
TEST(Ruteo, TablaDeEnlaces)
{
    for (const Caso& c : kCasos) {
        // Puts the window and the URL into every failure message of this pass. Without it a
        // mismatch would show only the line of the check, which is the same for the whole table.
        SCOPED_TRACE(std::string(Nombre(c.ventana)) + " " + c.url);
        const Destino d = Rutea(c.ventana, QString::fromLatin1(c.url));
        EXPECT_EQ(d.tipo, c.tipo);
        // Nada must cancel as well: a refused link such as the one with NUMERO_123 opens nothing
        // and must not be followed by the view either. Dejar is the one type that lets navigation
        // go on.
        EXPECT_EQ(d.Cancela(), c.tipo != Destino::Dejar);
        // Whatever a refused or ignored link leaves in the other fields is not part of the
        // contract, so the "FC" in some refused rows is never compared.
        if (d.tipo == Destino::Nada || d.tipo == Destino::Dejar)
            continue;
        EXPECT_EQ(d.esVenta, c.esVenta);
        // An article link names no voucher, so the row's cuenta column holds the article code
        // here: ARTICULO_BAR001 must give BAR001 in d.articulo.
        if (d.tipo == Destino::Articulo) {
            EXPECT_EQ(d.articulo, QString::fromLatin1(c.cuenta));
            continue;
        }
        // The account is not always passed through. From Detalle, the NCPE link ending in CUENTA_9
        // expects an empty account, while the entry link ending in CABCUENTA_1001 expects 1001.
        EXPECT_EQ(d.cuenta, QString::fromLatin1(c.cuenta));
        // CUENTA_1001 carries only an account, so there are no voucher fields to check.
        if (d.tipo == Destino::RecargaCuenta)
            continue;
        // The type code is compared exactly as written in the link: the row with "fc" expects "fc"
        // back, not "FC", though it still routes as a sale.
        EXPECT_EQ(d.c.TC, QString::fromLatin1(c.tc));
        EXPECT_EQ(d.c.Letra, QString::fromLatin1(c.letra));
        // The table has no columns for branch and number, so only their widths are checked: 0001
        // has 4 characters and 00001234 has 8. A wrong value of the right width would pass here.
        EXPECT_EQ(d.c.Sucursal.size(), 4);
        EXPECT_EQ(d.c.Numero.size(), 8);
    }
}

}  // namespace
