// The fiscal document of a stored voucher: what every print of it hands the
// fiscal printer routine. The routine reads the voucher's lines, VAT rates,
// perceptions, customer and letter from the stored rows; the discount (the
// voucher's and its groups', one net amount) and the voucher's operating
// date come from its stored header
// here, so the close's print, the print of a converted pro-forma and the
// print the settlement of an unprinted voucher makes send the same
// document, whatever totals engine (if any) the caller holds.
//
//   generation::DocumentoFiscal d;
//   QString error;
//   if (!generation::DocumentoDelComprobante(db, "TK", id, d, &error))
//       ...not read: nothing is printed, the voucher stays as it is...
//   d.Totales = totales;  // the caller's engine, when it has one
//   generation::ImprimeDocumentoFiscal(db, d);
#pragma once

#include "generation/servicioscierre.h"

#include <QString>

class DB_Dll;

namespace generation {

// Fills `d` from the stored header of the voucher TC Id (complement 0): its
// type, branch, number and letter, its discounts as one, and the lock and
// condition that keep a rewrite to the printer's figures on its operating
// date while that date is open. False (and Error) when the header could not
// be read or is not stored: `d` is left as it was.
bool DocumentoDelComprobante(DB_Dll& db, const QString& TC, const QString& Id, DocumentoFiscal& d,
                             QString* Error = nullptr);

// Prints `d` on the station's fiscal printer (ServiciosCierre's
// ImprimeComprobanteFiscal; false without one, or when the printer did not
// complete the document). A document printed leaves its number as the
// printer's last one for its type, letter and point of sale
// (database::AnotaNumeroFiscal). Every fiscal print of a voucher goes
// through here.
bool ImprimeDocumentoFiscal(DB_Dll& db, DocumentoFiscal& d);

}  // namespace generation
