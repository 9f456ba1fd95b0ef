// A printed sales voucher read back from the lines of its PDF (LeePdf): the
// amounts of its article lines and the rows under them, by their label.
#pragma once

#include "platform/lib/importe.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// What the stored voucher (V_MV_CPTE) holds of what its page prints.
struct CifrasGuardadas {
    platform::lib::Importe total, ivaRecargo, internos, percepcionIB, percepcionIVA, netoGravado, netoNoGravado;
    platform::lib::Importe descuento;  // IMPDESCUENTO1 to IMPDESCUENTO4
    platform::lib::Importe netoAntes;  // IMPORTE_S_IVA: the net the discount came off
    QMap<QString, platform::lib::Importe> iva;  // by the page's label ("IVA 21%"), those not zero
    bool discriminaIva = false;  // the page breaks the VAT down (letter A of a registered hotel)
    bool preciosNetos = false;   // the lines were priced without VAT (letters A and E)
};

// The stored figures of a voucher, each column read through `columna` (its
// text as the database gives it; "NULL", "<null>" or empty: none).
CifrasGuardadas LeeCifrasGuardadas(const std::function<QString(const QString& columna)>& columna, bool discriminaIva,
                                   bool preciosNetos);

struct PaginaComprobante {
    platform::lib::Importe Lineas;  // the article lines' amounts added
    int CantidadLineas = 0;
    QMap<QString, platform::lib::Importe> Pie;  // "Subtotal", "IVA 21%", "TOTAL", ...
    QStringList Repetidas;                      // labels printed more than once
    QStringList NoMultiplican;                  // article lines whose amount is not quantity x price

    // Empty when the page adds up: each line's amount to its quantity at its
    // price, the lines to the subtotal, the lines and
    // the rows under them to the total, and on a voucher that breaks the
    // VAT down the nets to the lines less the discount; else what differs.
    QString NoSuma() const;
    // Empty when every printed figure is the stored one: the total, each
    // VAT row (none unless the page breaks the VAT down), the nets, the
    // surcharge VAT, internal taxes, perceptions, and the discount: the
    // stored net discount, and on a page whose lines carry VAT the VAT it
    // takes off them beside it (in the proportion of the subtotal to the
    // net before it), to the cent. Else what differs.
    QString Difiere(const CifrasGuardadas& guardadas) const;
};

// The page of a voucher, its amounts in the station's layout
// (Regional::Locale); an article line is
// a row that starts with one of `articulos` and ends in an amount (a
// sheet), or "quantity x price amount" (a roll).
PaginaComprobante LeePaginaComprobante(const QStringList& lineas, const QStringList& articulos);

}  // namespace testsupport
