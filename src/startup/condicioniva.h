// The hotel's VAT condition and what it means for its sales.
#pragma once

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

}  // namespace startup
