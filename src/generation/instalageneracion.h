// Voucher generation on the control window: the window's save keys run
// through one GeneracionComprobante that lives as long as the window.
//
//   account::TabCuenta& tab = account::InstalaCuenta(ventana, controles);
//   generation::InstalaGeneracion(ventana, tab);     // before the window loads
//   auto& gen = generation::Generacion(ventana);     // flags, totals engine, phases
//   gen.Totales = &totales;                          // the account's engine
//   ventana.ActualizarDatos("GRABAR_MODI");          // after each accepted edit
//
// The generation works on the account tab's model (account::ModeloCuenta),
// which the tab's boxes show: what the save completes (the internal number,
// the opening and closing dates, the voucher type switched to a
// ticket-invoice) reaches the tab through it. Each run also takes the
// configured text of an undetailed sale and leaves the board's stale flag and
// the error flag in the window's state.
#pragma once

namespace account { struct TabCuenta; }
namespace controlwindow { class Anfitrion; }

namespace generation {

class GeneracionComprobante;

// Plugs the save into the window, on the account tab's model.
void InstalaGeneracion(controlwindow::Anfitrion& ventana, account::TabCuenta& cuenta);
// The window's generation object, ready for a run (plugged in with an
// account of its own when the window has no account tab).
GeneracionComprobante& Generacion(controlwindow::Anfitrion& ventana);

}  // namespace generation
