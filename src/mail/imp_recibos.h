// The print image of a receipt (CB, CBFP, CBCT) or a payment order (PG,
// OPG, PGFP): one print row per step of a walk over the vouchers it settles
// (its applications) and its means of payment (the lines of its entry),
// paired row by row, then the other vouchers of the same payment, filler
// rows up to a page, the copies of one page, and the report formulas of its
// totals, the amount in words and the concept.
//
//   QStringList f{QString()};
//   if (IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza("CB", "0001", "00000042", "X", "", f, 1, -1))
//       ... print with f
//
// The rows belong to this station's print key (printing::ClaveFilasImpresion)
// and replace whatever the station had there.
#pragma once

#include <QString>
#include <QStringList>

namespace IMP_Recibos {

// Whether the type is a receipt or a payment-order type (any case).
bool EsCobranza(const QString& TC);
bool EsOrdenDePago(const QString& TC);

// Writes the image. `Cuenta` limits the other vouchers of the payment (and
// the lookups of the applied vouchers) to one account; blank for none.
// ArrFormulas keeps its element 0 and gets elements 1 to 10. Items -1: no
// filler rows. A row the database holds in a shape the image cannot take
// (an applied voucher found nowhere, a Null open balance) is reported; the
// operator reads it again, goes on without that value, or stops the image
// there, which then prints with the rows written so far. False, after
// telling the operator, when the database failed: the station's rows are
// then removed, so that no part of it is printed or mailed.
bool GeneraAuxiliarRecibo_PagoCobranza(const QString& TC, const QString& Sucursal, const QString& Numero,
                                       const QString& Letra, const QString& Cuenta, QStringList& ArrFormulas,
                                       int CopiasPorPagina, int Items);

}  // namespace IMP_Recibos
