// The subsystems that plug into the control window: each one installs its
// routines into the window's hooks, its panels into the window's tabs and its
// handlers on the window's named menus and buttons. One line per subsystem.
#pragma once

namespace controlwindow {
class FrmCrtolHotel;
}

void InstalaSubsistemas(controlwindow::FrmCrtolHotel& ventana);
