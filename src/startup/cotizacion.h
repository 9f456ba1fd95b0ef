// The exchange rate as read from ta_cotizacion, telling a rate that could
// not be read from one that stands (ObtieneCotizacion's answer otherwise).
#pragma once

#include "platform/lib/importe.h"

#include <QString>
#include <optional>

namespace ModGlobal {

// ObtieneCotizacion's rate; nothing when ta_cotizacion could not be read
// (the database object told the operator), which is no rate of 0 or 1.
std::optional<platform::lib::Importe> CotizacionLeida(QString& Moneda, QString& FechaHora);

}  // namespace ModGlobal
