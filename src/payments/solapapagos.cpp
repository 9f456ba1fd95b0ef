// The payment tab of the totals window as it stands without a payment
// grid: the frame "TOTALES" kept from the voucher's total and the typed
// discounts, no payment rows. The payment grid GrillaMediosDePago, its cell
// editor, the default payment row, the row checks and the lookup of a cell
// replace these bodies (and the window's slot "MSFlexGrid2").
#include "payments/totalesventas.h"

namespace payments {

using platform::lib::Importe;

void TotalesVentas::InicializaGrids() { Carga(); }

void TotalesVentas::ObtieneTotales()
{
    Carga();
    const Importe cobrado = ImporteDe(TxtTot_Descuentos);
    const Importe creditos;
    const Importe recargo;
    TxtTot_Cobrado = TextoMoneda(cobrado);
    TxtTot_Creditos = TextoMoneda(creditos);
    TxtImporteRecargo = TextoMoneda(recargo);
    Importe anticipo = (cobrado + creditos) - (ImporteDe(TxtTot_Debitos) + recargo);
    if (anticipo < Importe())
        anticipo = Importe();
    TxtAnticipo = TextoMoneda(anticipo);
    Tot_Retenciones();
}

void TotalesVentas::Tot_Retenciones() { mTotalRetGan = mTotalRetIB = mTotalRetIVA = Importe(); }

bool TotalesVentas::MediosPagoDefault()
{
    Carga();
    if (Aceptando)
        return false;
    ObtieneTotales();
    if (pTotalCobrarComanda > Importe() && !YaPaso)
        TxtTot_Debitos = TextoPlano(pTotalCobrarComanda);
    return false;
}

bool TotalesVentas::CargoMediosDePago() { return false; }

bool TotalesVentas::ValidaFilasPagos() { return true; }

void TotalesVentas::AbreEditorPagos() {}

void TotalesVentas::cmdConsultar() {}

}  // namespace payments
