// The complete annulment of a stored sales voucher, so that its number can
// be issued again: its stock rows, lines, tasks, order observations, the
// applications made to it and by it, its accounting entry, the record of the
// used number, the reservations bound to it and the cash-collection receipts
// that only paid it, all removed in one transaction.
//
//   if (!workflow::AnulacionCompleta("FC", "0001", "00000012", "B")) ... // nothing was removed
//
// A cash-collection receipt (CBCT) that also paid other vouchers is kept:
// only its application to this voucher goes, so the other vouchers stay
// paid. Every other receipt keeps its entry too. The room movement, the
// hotel's reservations and the voucher's audit rows stay.
#pragma once

#include <QString>

namespace workflow {

// Writes the deletion audit row and the two trail rows of AUX_ERR, then
// runs the batch. True when the batch was committed; false when it was
// rolled back (the operator has been told by the batch runner).
bool AnulacionCompleta(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra);

// The statements of the batch, in order, for the voucher's key (the
// receipts applied to it are read from MV_APLICACION).
QStringList SentenciasAnulacion(const QString& TC, const QString& Sucursal, const QString& Numero,
                                const QString& Letra);

}  // namespace workflow
