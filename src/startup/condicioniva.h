// The hotel's VAT condition and what it means for its sales.
#pragma once

#include <QString>

namespace startup {

// The hotel's VAT condition: the one figure start-up read from the
// configuration (CONDIVAEMPRESA, else CONDIVA; 1 when neither names one).
// Every reader takes it from here, never from the keys.
int CondicionIvaHotel();

// Whether a hotel in VAT condition `condicionIva` sells without VAT: any
// condition but 1 (a registered taxpayer) issues letter C, and no VAT or
// surcharge VAT is worked out, printed, stored or booked on its sales.
bool VentasSinIva(int condicionIva);

// The same for this hotel.
bool VentasSinIva();

// The description the conditions' table (TA_CONDIVA) gives the VAT
// condition `codigo` ("Responsable No Inscripto"); empty when it holds none
// (or could not be read: the description is only told, never stored).
QString DescripcionCondicionIva(const QString& codigo);

// A customer's VAT condition as a message names it: "condición de IVA 2
// (Responsable No Inscripto)", or "condición de IVA 2" without a
// description.
QString NombreCondicionIva(const QString& codigo);

}  // namespace startup
