// Voucher generation on the control window: the window's save keys run
// through one GeneracionComprobante that lives as long as the window.
//
//   generation::InstalaGeneracion(ventana);          // before Form_Load
//   auto& gen = generation::Generacion(ventana);     // flags, totals engine, phases
//   gen.Totales = &totales;                          // the account's engine
//   ventana.ActualizarDatos("GRABAR_MODI");          // after each accepted edit
//
// The generation works on the account tab's model (account::ModeloCuenta),
// which the tab's boxes show: what the save completes (the internal number,
// the opening and closing dates, the voucher type switched to a
// ticket-invoice) reaches the tab through it. Each run also takes the
// configured text of an undetailed sale and leaves the board's stale flag and
// the error flag in the window's state. Install the account tab first.
#pragma once

namespace controlwindow { class FrmCrtolHotel; }

namespace generation {

class GeneracionComprobante;

void InstalaGeneracion(controlwindow::FrmCrtolHotel& ventana);
// The window's generation object (created by InstalaGeneracion), ready for
// a run.
GeneracionComprobante& Generacion(controlwindow::FrmCrtolHotel& ventana);

}  // namespace generation
