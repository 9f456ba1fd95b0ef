// A printed sales voucher read back from the lines of its PDF (LeePdf): the
// amounts of its article lines and the rows under them, by their label.
#pragma once

#include "platform/lib/importe.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

struct PaginaComprobante {
    platform::lib::Importe Lineas;  // the article lines' amounts added
    int CantidadLineas = 0;
    QMap<QString, platform::lib::Importe> Pie;  // "Subtotal", "IVA 21%", "TOTAL", ...
    QStringList Repetidas;                      // labels printed more than once

    // Empty when the page adds up: the lines to the subtotal, the lines and
    // the rows under them to the total, and on a voucher that breaks the
    // VAT down the nets to the lines less the discount; else what differs.
    QString NoSuma() const;
};

// The page of a voucher, its amounts in the station's layout
// (Regional::Locale); an article line is
// a row that starts with one of `articulos` and ends in an amount (a
// sheet), or "quantity x price amount" (a roll).
PaginaComprobante LeePaginaComprobante(const QStringList& lineas, const QStringList& articulos);

}  // namespace testsupport
