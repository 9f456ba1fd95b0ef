// Recipients and footer of a voucher sent by e-mail.
//
//   QString para = printing::ObtieneMailsCuenta("CB", cuenta);   // "a@x;b@y"
//   QString pie;  printing::GeneraPiePaginaHTML(pie);           // .../PiePag.htm
#pragma once

#include <QString>

namespace printing {

// The addresses of the account's contacts marked for payments and
// collections, chosen by the voucher type (payments and collections: that
// mark; "OT", "OC": their own marks; other types: every such contact with an
// address), joined by ";"; without any, the account's own mail.
QString ObtieneMailsCuenta(const QString& TC, const QString& Cuenta);

// Writes the footer "PiePag.htm" (the company's name) into the private
// temporary folder and sets `ruta` to its path; `ruta` keeps its value when
// the file could not be written.
void GeneraPiePaginaHTML(QString& ruta);

}  // namespace printing
