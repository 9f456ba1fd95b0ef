// The cash opening as the program's entry uses it.
//
//   entrada.AperturaCaja = cash::AbreCaja;                  // normal start
//   entrada.ReanudaCaja = cash::ReanudaCaja;                // after a self-restart
//
// Neither ends the process: AbreCaja not accepted (the window left without
// accepting, or refused for a required cash setting missing) is the entry's
// cue to end the program; a refusal ends it as a refused start.
#pragma once

#include "startup/principalhotel.h"

#include <QString>

namespace cash {

// Loads the opening (required settings, counts) and shows "Apertura de Caja"
// modally through the operator. Accepted when the operator accepted; the
// run's operating date is then set. Refused (the window not shown) when a
// setting the register needs is missing.
startup::ResultadoApertura AbreCaja();

// The operating date of a self-restarted run, without the window: the day
// the copy before it worked on (`heredada`; empty: the day the window would
// propose), when the opening takes it (AperturaCaja::Reanuda). False when
// it does not: the entry then shows the opening.
bool ReanudaCaja(const QString& heredada);

// The register chosen while the program runs (unit and register codes) takes
// the run's operating date through the opening's rules
// (AperturaCaja::TomaOtraCaja). False, with its message shown, when that
// register may not work the day: the run keeps its register.
bool TomaCaja(const QString& unidad, const QString& caja);

}  // namespace cash
