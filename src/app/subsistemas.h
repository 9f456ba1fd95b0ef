// The subsystems that plug into the control window: each one installs its
// routines into the window's hooks, its panels into the window's tabs and its
// handlers on the window's named menus and buttons. One line per subsystem.
#pragma once

namespace controlwindow {
class Anfitrion;
class FrmCrtolHotel;
}

void InstalaSubsistemas(controlwindow::FrmCrtolHotel& ventana);

// The station's fiscal printer: read when the window loads, the drawer from
// the operations menu (the status bar says whether it opened), released when
// the program ends.
void InstalaFiscal(controlwindow::Anfitrion& ventana);

// The close's fiscal document: the voucher just stored is printed on the
// station's fiscal printer. A document the printer completed keeps its
// voucher, with the printer's figures written back when they differ; one it
// did not complete annuls the voucher (voucher generation decides both).
void InstalaComprobanteFiscal();
