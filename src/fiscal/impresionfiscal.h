// One call of the fiscal voucher printing: its state and its steps. Private
// to the fiscal library; callers use Rt_PrnFiscalH::ImprimeComprobanteFiscal.
//
// The call walks the selected vouchers; for each one it opens the document
// (aperturafiscal.cpp), sends its lines (lineasfiscales.cpp) and closes it
// with the payments and the rounding adjustment (cierrefiscal.cpp). Every
// printer operation runs through Paso, the call's one error handler; the
// ways out of the call are the exceptions below, thrown once the end state
// is recorded.
#pragma once

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member

#include "fiscal/rt_prnfiscalh.h"
#include "platform/sql/adodb.h"

#include <QString>
#include <functional>

namespace platform::fiscal {
class ImpresoraFiscal;
}

namespace fiscal::detalle {

using platform::lib::Importe;

// Ends the whole call; the result already says how.
struct FinLlamada {};
// Leaves the current voucher for its end-of-voucher test.
struct FinComprobante {};

// One line of the document as prepared for the printer (texts in the
// printer's fixed formats).
struct LineaFiscal {
    QString Descripcion, Cantidad, PrecioUnitario, TasaIVA, ImpuestosInternos;
    QString Signo = QStringLiteral("M");  // "M" normal line, "R" return or credit line
};

class ImpresionFiscal {
public:
    ImpresionFiscal(const Rt_PrnFiscalH::PedidoFiscal& pedido, vouchers::clsTotales* totales);
    Rt_PrnFiscalH::ResultadoFiscal Ejecuta();

    // --- the frame (comprobantefiscal.cpp) ----------------------------------
    // Runs one step of the printer. A failure goes to the error dialog
    // (Retry repeats, Ignore goes on, any other reply ends the call); after
    // the subtotal no dialog is shown: see ErrorTardio. False when the
    // operator chose to go on without the step.
    bool Paso(const std::function<void()>& paso);
    // A line, discount or perception the operator went on without is not on
    // the document, though the voucher sells it: the document is cancelled
    // (the call ends as cancelled, so the voucher is annulled and its account
    // is open again with every line to be charged) rather than closed with a
    // total the voucher does not hold.
    void CancelaSiHayOmitidos();
    // Tells the operator `aviso` and cancels the open document; the call
    // ends as cancelled.
    [[noreturn]] void CancelaDocumento(const QString& aviso);
    // The printer's status after a command; a paper-out the operator mends
    // counts as good.
    bool VerificaEstadoFiscal();
    // The printer-off exit and the cancel exit (both end the call).
    [[noreturn]] void SalidaImpresoraApagada();
    [[noreturn]] void SalidaCancelada();
    // Ends the call with HuboError and the given end.
    [[noreturn]] void Termina(Rt_PrnFiscalH::FinImpresionFiscal fin);
    // The printer's state text for the failure code.
    QString TextoEstado();

    // --- the opening (aperturafiscal.cpp) --------------------------------------
    void AperturaDocumento();

    // --- the lines (lineasfiscales.cpp) -----------------------------------------
    void ImprimeTareasFiscal();
    void ImprimeInsumosFiscal();
    void ImprimeOtrosConceptosFiscal();
    void EnviaLineaFiscal();
    double CoeficienteImpuestosInternos();

    // --- the closing (cierrefiscal.cpp) --------------------------------------------
    void CierraDocumentoFiscal();
    void AjusteRedondeoFiscal();
    void LeeGrupoIVAFiscal(int grupo);
    void GrabaTotalesImpresora();

    // --- helpers ---------------------------------------------------------------
    QString Campo(const char* nombre) const;  // field of the current voucher row as text
    static QString Formato(Importe valor, short enteros, short decimales);
    static double Numero(const QString& formateado);   // a fixed-format text as the printer gets it
    static Importe ImporteRespuesta(const QString& campo);  // a field of the printer's answer
    QString ModeloImpresora() const;                   // trimmed, upper case
    bool EsModelo(const char* modelo) const { return ModeloImpresora() == QLatin1String(modelo); }

    // --- state of the call --------------------------------------------------------
    const Rt_PrnFiscalH::PedidoFiscal& pedido;
    vouchers::clsTotales* totales;
    platform::fiscal::ImpresoraFiscal& p;
    Rt_PrnFiscalH::ResultadoFiscal r;
    bool PreciosFinales = false;
    bool ErrorTardio = false;
    bool DocumentoCerrado = false;  // the printer confirmed the current document's close

    // --- state of the current voucher -------------------------------------------------
    adodb::Recordset rs;
    double RETIBR_Importe = 0, RETIVA_Importe = 0;
    QString SucursalCpte, NumeroCpte, LetraComprobante, IdComplementoCpte;
    QString CondicionComprobante;
    QString AlicIVA, AlicIvaRec;
    QString PFHeaderTrailer;
    bool EstadoOk = false;
    QString TipoDocumento;
    LineaFiscal linea;
    QStringList Omitidos;  // what the operator went on without, as the document names it

    // --- totals read back from the printer (for the whole call) -------------------------
    Importe TotalImpresora;
    Importe SubtotalIva, SubtotalInternos, SubtotalNeto;  // the subtotal's answer
    Importe NetoGravado, NetoNoGravado, ImpuestosInternos, ImporteIvaRec;
    Importe Tasa[4], Iva[4];
};

}  // namespace fiscal::detalle
