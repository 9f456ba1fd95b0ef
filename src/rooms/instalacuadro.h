// Plugs the room board into the control window's first tab:
//
//   auto* w = controlwindow::CreaVentanaControl(rooms::InstalaCuadro);
//
// The board panel goes into the tab's slot and reads the window's
// operating-date box; the window's board routines (load, grid layouts) run
// the board; a load turns the account tab on or off and hands the date to
// the control tab; a double click writes the room into the account's
// "Mesa" box, validates it and selects the account tab.
#pragma once

namespace controlwindow { class FrmCrtolHotel; }

namespace rooms {

void InstalaCuadro(controlwindow::FrmCrtolHotel& ventana);

}  // namespace rooms
