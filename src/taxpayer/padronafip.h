// The tax agency's taxpayer register as the windows ask it (reservations,
// guests, occasional customers): one query by tax id or by document number.
//
//   static taxpayer::PadronAfip padron;
//   rooms::EstablecePadron(&padron);      // once, when the program starts
#pragma once

#include "rooms/serviciosreservas.h"

namespace taxpayer {

class PadronAfip final : public rooms::ConsultaPadron {
public:
    // The answer's tax id comes back in datos.Cuit (after a document search,
    // the tax id found).
    bool Consulta(const QString& numero, bool porDocumento, rooms::DatosPadron& datos, QString& mensaje) override;
};

}  // namespace taxpayer
