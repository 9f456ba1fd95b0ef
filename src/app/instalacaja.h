// The cash desk in the control window: manual cash movements from the
// operations menu ("Movimientos de Caja (Egresos/Ingresos)", Ctrl+E) and the
// board's "Egresos / Ingresos", and the cash page of the tab "Informes"
// with its "&Cargar". A waiter is refused the cash movements.
#pragma once

namespace controlwindow { class Anfitrion; class FrmCrtolHotel; }

void InstalaCajaDiaria(controlwindow::Anfitrion& ventana);

// The cash closing: "Cierres de Caja y Turnos" (Ctrl+X) and the board's
// "Cierre de Turno" ask for confirmation and open the closing window on the
// operating date; a waiter is refused on both.
void InstalaCierreCaja(controlwindow::Anfitrion& ventana);

// The register chosen on "Conf. Caja" passes the cash opening's checks
// before the run takes it (cash::TomaCaja).
void InstalaEleccionCaja(controlwindow::FrmCrtolHotel& ventana);
