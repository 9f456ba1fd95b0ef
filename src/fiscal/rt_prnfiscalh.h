// The fiscal printer routines: preparing the station's printer, the closing
// reports, the drawer, the release, the printer's numbers and the formats of
// the texts and numbers sent to it.
//
// Every routine drives fiscal::PRNFiscal::HASAR1() (prnfiscal.h). Failures
// of the printer go to the error dialog (FuncionesGenerales::TrataError)
// where the routine says so; Retry runs the failing step again.
#pragma once

#include "platform/lib/importe.h"

#include <QString>
#include <QStringList>

namespace vouchers {
class clsTotales;
}

namespace Rt_PrnFiscalH {

using platform::lib::Importe;

// --- fiscal vouchers ----------------------------------------------------------

// What to print: one voucher of V_MV_CPTE (type, branch, number, letter,
// complement), a range up to the "Hasta" key, or a list of row ids or of
// voucher ids; the charge's amounts for the payment lines and the general
// discount.
struct PedidoFiscal {
    QString TC;
    QString Sucursal, Numero, Letra;
    QString IdComplemento = QStringLiteral("0");
    QString SucursalHasta, NumeroHasta, LetraHasta, IdComplementoHasta;
    QString ListaId;             // "12,13": V_MV_CPTE.ID of each voucher
    QString ListaIdComprobante;  // "'0001000000012B','0001000000013B'"
    Importe ImporteEfectivo, ImporteCheques, ImporteTarjeta, ImporteDescuento;
    QString AjusteImportes;      // the marker as the caller holds it (normally empty)
    QString NumeroOrigen;        // credit notes: the voucher they refer to
    QString TextoTarjeta = QStringLiteral("Tarjeta ");
    QString TextoEfectivo = QStringLiteral("Efectivo ");
    // The rewrite of the voucher to the printer's figures goes onto its
    // operating date only while the date is open: the statements that lock
    // the date first, and the condition added to the rewrite (both empty:
    // no condition).
    QStringList BloqueoFecha;
    QString CondicionFecha;
};

// How a fiscal print ended.
enum class FinImpresionFiscal {
    Impreso,            // every voucher printed and closed
    SinComprobante,     // the selection found no voucher
    ClienteRechazado,   // the printer refused the customer data
    AperturaRechazada,  // the printer refused to open the document
    ImpresoraApagada,   // a line or the closing failed, or the printer stopped answering mid-document
    Cancelado,          // a return line was refused: the document was cancelled
    ErrorImpresora,     // the printer failed and the operator gave up
};

struct ResultadoFiscal {
    FinImpresionFiscal Fin = FinImpresionFiscal::Impreso;
    bool HuboError = false;         // no valid fiscal document exists: annul the voucher
    bool ImpresoraApagada = false;  // the operator was asked to switch the printer off
    QString TC;                     // the type in its stored four-character form
    // "AJUSTARIMPORTES" when the printer's total differed from the stored
    // one: the voucher row and Totales now hold the printer's figures.
    QString AjusteImportes;
    // False when the printer's totals could not be read back or written to
    // the voucher row (the operator was told; the document is printed).
    bool TotalesGrabados = true;
    bool Impreso() const { return !HuboError; }
};

// Prints the selected vouchers as fiscal documents (tickets, ticket-invoices,
// invoices, debit notes), credit notes, delivery notes, or, for any other
// type, as non-fiscal documents; every message to the operator is its own.
// After a rounding difference between the printer and the stored total the
// printer's figures go into `Totales` (when given) and the voucher row.
// Voucher generation calls it after the commit and annuls the voucher when
// the result is not Impreso():
//
//   Rt_PrnFiscalH::PedidoFiscal p;
//   p.TC = "TK"; p.Sucursal = suc; p.Numero = nro; p.Letra = letra;
//   p.ImporteEfectivo = efectivo; p.ImporteTarjeta = tarjeta; p.ImporteDescuento = descuento;
//   const auto r = Rt_PrnFiscalH::ImprimeComprobanteFiscal(p, &totales);
//   if (!r.Impreso()) ...annul...; else if (r.AjusteImportes == "AJUSTARIMPORTES") ...rebuild from totales...
ResultadoFiscal ImprimeComprobanteFiscal(const PedidoFiscal& Pedido, vouchers::clsTotales* Totales = nullptr);

// --- non-fiscal documents -------------------------------------------------------

// The three steps of a free-text document; every failure is ignored.
void AbreNoFiscal();
void ImprimeTextoNoFiscal(const QString& Texto);
void CierraNoFiscal();

// Prints a room order (TC "PE": the pending voucher and its lines) or the
// accounting entry of a cash movement (any other type, with `Texto` as its
// title) as one non-fiscal document. A failure asks Retry or Cancel; on
// Cancel the document is closed. True when the document was printed to its
// end; false, printing nothing, in the printer's test mode.
bool ImprimeNoFiscal(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                     const QString& Texto);

// --- preparation and release ------------------------------------------------

// Prepares the control from the current record (port, model, speed), starts
// the connection and cancels any document left open. Sets
// fiscal::gFiscalConectado: 0, or -1 after a failure the operator does not
// retry. A port without a number is told to the operator and port 1 used.
// In test mode it clears the failure code and leaves the printer alone.
void AsignarCom();

// The printer's test mode: while on, AsignarCom leaves the printer alone and
// ImprimeNoFiscal prints nothing and answers false. The control window's
// loading switches it off; nothing in the program switches it on.
void ModoPrueba(bool encendido);
bool EnModoPrueba();

// Ends the connection so that another program can use the printer; every
// failure is ignored.
void LiberaImpresoraFiscal();

// --- closing reports and drawer ------------------------------------------------

// Prints the Z (daily closing) or X (interim) report and counts it on the
// cash closing `IdCierre` (V_MV_CIERRECAJA.CantidadZ / CantidadX). A report
// that failed or that the printer refused goes to the error dialog (Abort,
// Retry, Ignore); it is counted only when it was printed.
void CierreZFiscal(long IdCierre);
void CierreXFiscal(long IdCierre);

// Opens the cash drawer on the printer; true when the printer did it. A
// failure shows no dialog.
bool AbrirCajonFiscal();

// --- numbers, limits and formats ----------------------------------------------

// `Texto` upper-cased in place; returns the characters with codes 32 to 90
// (blank, punctuation, digits, A to Z).
QString LimpiaTextoFiscal(QString& Texto);

// A number written as text in the printer's fixed form: `Enteros` integer
// digits (zeros on the left; a longer integer part keeps its first
// `Enteros` characters), ".", `Decimales` decimals (longer ones cut, not
// rounded: 123.456 in 7,2 gives 0000123.45). `Valor` is normalised in place
// (a decimal comma becomes a point, blanks trimmed).
QString FormatoNumeroFiscal(QString& Valor, short Enteros, short Decimales);

// The printer's date as "yymmdd"; empty when the printer does not answer.
QString FechaFiscal();

// Asks the operator to switch the printer off, then up to five times more
// while it still answers.
void SolicitaApagarFiscal();

// After a failed status check: true once the operator has loaded the paper
// (only when `FaltaPapel`); false when paper was not the cause or on Cancel.
bool VerificaPapelFiscal(bool FaltaPapel);

// The printer's point of sale; empty when the printer fails.
QString PuntoVentaFiscal(const QString& TC);
// The registration number of the printer whose point of sale was read last
// (the device that numbers the station's vouchers); empty before that, or
// when the printer did not give it.
QString RegistroFiscal();
// The letter a printer set up for VAT responsibility `responsabilidad`
// ("I" registered, "M", "E" ...) issues a voucher asked for with `letra`:
// C for A, B or C on a printer not set up for a registered taxpayer; the
// letter itself otherwise.
QString LetraDeResponsabilidad(const QString& letra, const QString& responsabilidad);
// The letter the station's printer issues a voucher of type TC asked for
// with `Letra`, by the VAT responsibility it names; empty when the printer
// could not be asked (no error dialog).
QString LetraQueEmite(const QString& TC, const QString& Letra);

// The next fiscal number of a voucher type and letter: returns point of
// sale, number and letter joined (empty when the printer cannot number it)
// and fills `Sucursal` ("0000") and `Numero` ("00000000"); `Letra` becomes
// the letter the printer issues (C for A or B on a printer set up for a
// taxpayer not registered for VAT). Sets fiscal::gFiscalConectado (-1
// after a failure the operator does not retry).
QString ObtenerNumeroFiscal(const QString& TC, QString& Letra, QString& Sucursal, QString& Numero);
QString ObtenerNumeroFiscal(const QString& TC, const QString& Letra, QString& Sucursal, QString& Numero);

// The greatest total of a fiscal ticket of type TC: TK from the setting
// ImporteMaxTKFis, TKFC from ImporteMaxTKFCFis (5000 when missing or 0),
// 15000 for the other types.
platform::lib::Importe ImporteMaximoTicket(const QString& TC);

}  // namespace Rt_PrnFiscalH
