// The company name and tax id a printed voucher carries in its heading: the
// business unit's own when the unit has a tax id, else the configured
// company's (keys NOMBRE and cuit).
//
//   QString nombre, cuit;
//   printing::ObtieneDatosEmpresa(unidadDelComprobante, nombre, cuit);
//   // report formulas: "NombreEmpresa = '" + nombre + "'", "CUIT= 'CUIT:" + cuit + "'"
#pragma once

#include <QString>

namespace printing {

// Fills RazonSocial and CuitEmpresa (passed empty) for the business unit
// UNegocio (empty for none). Only an empty text counts as empty: blanks
// stay.
void ObtieneDatosEmpresa(const QString& UNegocio, QString& RazonSocial, QString& CuitEmpresa);

}  // namespace printing
