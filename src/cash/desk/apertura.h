// The cash opening as the program's entry uses it.
//
//   entrada.AperturaCaja = cash::AbreCaja;                  // normal start
//   entrada.UltimaFecha = cash::FechaOperativaReinicio;     // after a self-restart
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

// The proposed operating date as the window would show it, without loading
// or showing the window: the date of a self-restarted run.
QString FechaOperativaReinicio();

}  // namespace cash
