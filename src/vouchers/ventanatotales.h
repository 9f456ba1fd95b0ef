// VentanaTotales: the values the totals engine exchanges with the totals
// and payment window, and the few operations of the window it calls.
//
// The object is plain: a test fills its variables and reads them back
// without any window. The totals window (payments::TotalesVentas) derives
// from it; the window's loading step runs at the first call of one of the
// virtual operations below, never when a variable is only written or read.
//
//   auto& w = engine.Ventana();            // created on first use
//   w.pParcial = ...; w.pNetoGravado = ...; w.pAlicIVA = "21";
//   w.pTotalCobrarComanda = aCobrar; w.pTotal = aCobrar; w.YaPaso = true;
//   if (w.MuestraModal()) { descuento = w.pDescuento; debitos = w.TxtTot_Debitos; ... }
//   if (!w.pCargoMediosDePago) engine.FrmMvVTotales.reset();   // else generation reads its payments
//
// The default operations do nothing and MuestraModal answers pAcepto as it
// stands, so an engine test scripts the window by filling the variables.
#pragma once

#include "platform/lib/importe.h"
#include "vouchers/dinerocomprobante.h"

#include <QString>
#include <functional>
#include <memory>

namespace platform::ui { class Grilla; }

namespace vouchers {

class VentanaTotales {
public:
    using Importe = platform::lib::Importe;

    virtual ~VentanaTotales() = default;

    // --- public variables ---------------------------------------------------
    bool pNoHabilitarMediosDePago = false;  // true hides the payment tab
    bool pEsProveedores = false;            // a supplier's voucher
    bool pEsFacturaContado = false;         // cash invoice: default payment prepared even without the tab
    Importe pParcial;                       // subtotal, base of the discounts
    Importe pTotalCobrarComanda;            // amount to charge
    Importe pCotizacion;                    // exchange rate of the voucher's currency
    QString TcCtrol;                        // voucher type
    double pDescuento = 0;                  // general discount, percent
    // The general discount typed as an amount, which rules over pDescuento
    // (then its percentage, unrounded); zero when typed as a percentage. It
    // comes off the total with VAT when pDescuentoConIva, else off the net.
    Importe pDescuentoTecleado;
    bool pDescuentoConIva = false;
    double pDescuento1 = 0, pDescuento2 = 0, pDescuento3 = 0;  // services, articles, other concepts
    Importe pImporteFCAnticipo;             // advance included in the invoice
    Importe pImporteDescuento;
    Importe pImporteDescuento1, pImporteDescuento2, pImporteDescuento3;
    Importe pSubtotal;
    QString pAlicIVA, pAlicIVARec, pAlicIVA1, pAlicIVA2, pAlicIVA3;  // VAT rates as texts
    Importe pImporteIVA, pImporteIVARec, pImporteIVA2, pImporteIVA3;
    Importe pPercepcionIVA, pPercepcionIBrutos;
    Importe pImpuestoInterno;
    Importe pimpuestoITC;                   // fuel tax
    Importe pNetoGravado;
    Importe pNetoGravado1, pNetoGravado2, pNetoGravado3;  // taxed net at each of the three rates
    Importe pNetoNoGravado;
    Importe pTotal;
    QString pCondicionIVA;                  // the customer's VAT condition code
    bool pAcepto = false;                   // accepted (true) or cancelled (false)
    Importe pServiciosSinIVA, pRepuestosSinIVA, pOtrosSinIVA;
    bool pCargoMediosDePago = false;        // the payment grid holds at least one payment
    bool pImprimirRecibo = false;           // "&Imprimir Recibo" was ticked
    double PorcMDescuento1 = 0, PorcMDescuento2 = 0, PorcMDescuento3 = 0, PorcMDescuento4 = 0,
           PorcMDescuento5 = 0;             // supplier discounts in cascade, percent
    Importe ImpMDescuento1, ImpMDescuento2, ImpMDescuento3, ImpMDescuento4, ImpMDescuento5;
    Importe mTotalDebitos, mTotalCobrado, mTotalCreditos, mTotalDescuentos;  // not filled by the window
    Importe mTotalRetGan, mTotalRetIB, mTotalRetIVA;
    Importe mTotalAnticipo;                 // not filled by the window
    Importe pImporteIvaServicios, pImporteIvaInsumos, pImporteIvaOtrosC;
    Importe pNetoGravadoServicios, pNetoGravadoInsumos, pNetoGravadoOtrosC;
    Importe pNetoNOGravadoServicios, pNetoNOGravadoInsumos, pNetoNOGravadoOtrosC;
    QString pFechaCpte;                     // voucher date (cheque due dates)
    bool pTotalManual = false;              // the total is typed by hand
    bool pTieneTasaIVADiferencial = false;  // lines with a VAT rate of their own
    bool YaPaso = false;                    // set by the engine just before each show
    QString MpNombreEfectivo, MpNombreTarjeta;
    // The voucher's money for the window's discounts and the perceptions, as
    // the fiscal printer works it out (dinerocomprobante.h); empty for a
    // voucher whose lines it does not price that way (the window then adds
    // up its boxes).
    std::function<ResultadoDinero(const DescuentoDinero& descuento, Importe percepcionIB, Importe percepcionIVA)>
        pDinero;
    // A charge of a stored voucher asks for its stored total; zero otherwise.
    Importe pTotalFijo;
    // Whether the window's money is pDinero's: a sale's voucher without a
    // total typed by hand, discounts on the services or other concepts, or
    // an advance.
    bool DineroAplica() const
    {
        return pDinero && !pEsProveedores && !pTotalManual && pDescuento1 == 0 && pDescuento3 == 0
               && pImporteFCAnticipo.EsCero();
    }
    // The window's discounts as pDinero takes them: the window shows the
    // money of these, and the engine accepts the money of these.
    DescuentoDinero DescuentoAceptado() const
    {
        DescuentoDinero d;
        d.porcentaje = pDescuento;
        d.importe = pDescuentoTecleado;
        d.importeConIva = pDescuentoConIva;
        d.porcentajeArticulos = pDescuento2;
        return d;
    }

    // --- boxes of the payment tab the engine reads (amounts as texts) ---------
    QString TxtTot_Debitos, TxtTot_Cobrado, TxtTot_Creditos, TxtTot_Descuentos, TxtAnticipo, TxtImporteRecargo;
    bool ChkNoPasarACosto = false;          // "No trasladar el Dto Total a Costos"

    // --- operations ---------------------------------------------------------
    // Recomputes the totals tab from the variables.
    virtual void CalcularTotales(bool /*CalcularIVA*/, bool /*ReCalcularNeto*/) {}
    // Lays out the payment grid.
    virtual void InicializaGrids() {}
    // Proposes the default cash payment for what is pending.
    virtual bool MediosPagoDefault() { return false; }
    // Recomputes the payment tab's totals.
    virtual void ObtieneTotales() {}
    // The text box of a data field of the totals tab (ignoring case): its
    // text, and enabling it (the user's rights). Unknown fields: "" / nothing.
    virtual QString TextoCampo(const QString& /*campo*/) { return QString(); }
    virtual void SetTextoCampo(const QString& /*campo*/, const QString& /*texto*/) {}
    virtual void HabilitaCampo(const QString& /*campo*/, bool /*habilitado*/) {}
    // Shows or hides the totals tab; it stays shown while the payment tab
    // is hidden, so the window always has a tab to show.
    virtual void SolapaTotalesVisible(bool /*visible*/) {}
    // Shows the window modally; returns pAcepto when it closes.
    virtual bool MuestraModal() { return pAcepto; }
    // The payment grid (GrillaMediosDePago) the charge's receipt is read
    // from; none when the window has no payment rows.
    virtual const platform::ui::Grilla* GrillaMediosDePago() const { return nullptr; }
};

// What a totals engine creates as its window (clsTotales::Ventana). The
// program installs the real window at
// start; empty, the engine makes a plain VentanaTotales.
std::function<std::shared_ptr<VentanaTotales>()>& FabricaVentanaTotales();

}  // namespace vouchers
