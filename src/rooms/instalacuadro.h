// Plugs the room board into the control window's first tab and the salon
// layout into "Conf.Lugar":
//
//   rooms::VistaCuadroHabitaciones* tablero = rooms::InstalaCuadro(ventana);
//   ventana.Ejecuta(controlwindow::Comando::CargarCuadro);   // "Cargar  >>"
//
// The board panel reads the window's operating-date box; it loads when the
// window restarts, when it is brought back stale and on
// Comando::CargarCuadro; a load turns the account tab on or off and hands
// the date to the control tab; a double click writes the room into the
// account's "Mesa" box, validates it and selects the account tab.
#pragma once

namespace controlwindow { class Anfitrion; }

namespace rooms {

class VistaCuadroHabitaciones;

// Returns the board (the window owns it) for the subsystems that fill its seams.
VistaCuadroHabitaciones* InstalaCuadro(controlwindow::Anfitrion& ventana);

}  // namespace rooms
