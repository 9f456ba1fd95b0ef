// Which customers the fiscal printer can issue a voucher to.
#pragma once

#include <QString>

namespace fiscal {

// Why this station's fiscal printer cannot issue a voucher of type `tc` to a
// customer in VAT condition `condicionIva`, and what the operator can do;
// empty when it can. A customer abroad (condition 7) is invoiced an export,
// letter E, which the printer does not issue, and the printer has no VAT
// responsibility for such a customer: a ticket-invoice, an invoice or a
// note would print it as another taxpayer with other figures. A plain
// ticket carries no customer and is issued.
QString RechazoDelCliente(const QString& tc, const QString& condicionIva);

}  // namespace fiscal
