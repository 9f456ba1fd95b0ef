// The cash opening as the program's entry uses it.
//
//   entrada.AperturaCaja = cash::AbreCaja;                  // normal start
//   entrada.ReanudaCaja = cash::ReanudaCaja;                // after a self-restart
//
// Neither ends the process: a false from AbreCaja (the window left without
// accepting, or the required cash settings missing) is the entry's cue to end
// the program.
#pragma once

#include <QString>

namespace cash {

// Loads the opening (required settings, counts) and shows "Apertura de Caja"
// modally through the operator. True when the operator accepted; the run's
// operating date is then set.
bool AbreCaja();

// The operating date of a self-restarted run, without the window: the day
// the copy before it worked on (`heredada`; empty: the day the window would
// propose), when the opening takes it (AperturaCaja::Reanuda). False when
// it does not: the entry then shows the opening.
bool ReanudaCaja(const QString& heredada);

}  // namespace cash
