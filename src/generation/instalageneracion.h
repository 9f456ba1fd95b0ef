// Voucher generation on the control window: the window's save keys run
// through one GeneracionComprobante that lives as long as the window.
//
//   generation::InstalaGeneracion(ventana);          // before Form_Load
//   auto& gen = generation::Generacion(ventana);     // flags, totals engine, phases
//   gen.Totales = &totales;                          // the account's engine
//   ventana.ActualizarDatos("GRABAR_MODI");          // after each accepted edit
//
// Each run reads the account tab (data-field boxes, voucher type, check
// boxes, article grid, customer variables) and writes back what the save
// completes: the internal number, the opening and closing dates, the
// voucher type switched to a ticket-invoice, the board's stale flag and the
// error flag.
#pragma once

namespace controlwindow { class FrmCrtolHotel; }

namespace generation {

class GeneracionComprobante;

void InstalaGeneracion(controlwindow::FrmCrtolHotel& ventana);
// The window's generation object (created by InstalaGeneracion).
GeneracionComprobante& Generacion(controlwindow::FrmCrtolHotel& ventana);
// Copies the account tab into the generation object (each save does it
// first; the condition-of-sale question needs it before the close).
void LeeVentana(controlwindow::FrmCrtolHotel& ventana, GeneracionComprobante& g);

}  // namespace generation
