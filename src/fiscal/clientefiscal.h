// Which customers the fiscal printer can issue a voucher to.
#pragma once

#include <QString>

namespace fiscal {

// Why this station's fiscal printer cannot issue a voucher of type `tc` to a
// customer in VAT condition `condicionIva`, and what the operator can do;
// empty when it can. The refusal names the customer's own condition (its
// description in TA_CONDIVA) and what the printer would print for this
// hotel. A customer abroad (condition 7) is invoiced an export, letter E,
// by a hotel whose sales carry VAT, which the printer does not issue; and
// the printer has no VAT responsibility for such a customer: a
// ticket-invoice, an invoice or a note would print it as a registered
// taxpayer (letter A with VAT on a registered hotel's printer, C without
// VAT on any other). A plain ticket carries no customer and is issued.
QString RechazoDelCliente(const QString& tc, const QString& condicionIva);

}  // namespace fiscal
