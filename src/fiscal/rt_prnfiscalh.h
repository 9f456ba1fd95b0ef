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

namespace Rt_PrnFiscalH {

// --- preparation and release ------------------------------------------------

// Prepares the control from the current record (port, model, speed), starts
// the connection and cancels any document left open. Sets
// fiscal::gFiscalConectado: 0, or -1 after a failure the operator does not
// retry. A port without a number is told to the operator and port 1 used.
void AsignarCom();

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

// Opens the cash drawer on the printer; every failure is ignored.
void AbrirCajonFiscal();

// --- numbers, limits and formats ----------------------------------------------

// `Texto` upper-cased in place; returns the characters with codes 32 to 90
// (blank, punctuation, digits, A to Z).
QString LimpiaTextoFiscal(QString& Texto);

// A number written as text in the printer's fixed form: `Enteros` integer
// digits (zeros on the left), ".", `Decimales` decimals rounded half to
// even. `Valor` is normalised in place (a decimal comma becomes a point,
// blanks trimmed). An integer part that does not fit in `Enteros` digits
// (after rounding) is refused: ErrorFiscal kErrorValor is thrown, since
// cutting it would send a wrong amount.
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

// The next fiscal number of a voucher type and letter: returns point of
// sale, number and letter joined (empty when the printer cannot number it)
// and fills `Sucursal` ("0000") and `Numero` ("00000000"). Sets
// fiscal::gFiscalConectado (-1 after a failure the operator does not retry).
QString ObtenerNumeroFiscal(const QString& TC, const QString& Letra, QString& Sucursal, QString& Numero);

// The greatest total of a fiscal ticket of type TC: TK from the setting
// ImporteMaxTKFis, TKFC from ImporteMaxTKFCFis (5000 when missing or 0),
// 15000 for the other types.
platform::lib::Importe ImporteMaximoTicket(const QString& TC);

}  // namespace Rt_PrnFiscalH
