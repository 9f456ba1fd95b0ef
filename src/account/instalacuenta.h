// Plugs the room account's order entry into the control window: the field
// validation of the header boxes and of the line grid's cell editor, the
// grid layout, the totals engine, the grid keys and the quick total.
//
//   auto* w = controlwindow::CreaVentanaControl([](auto& w) { account::InstalaCuenta(w); });
//   account::CuentaHabitacion* cuenta = account::CuentaDe(*w);   // the account's rules
#pragma once

namespace controlwindow { class FrmCrtolHotel; }

namespace account {

class CuentaHabitacion;
class CamposCuenta;
class PanelTactil;

void InstalaCuenta(controlwindow::FrmCrtolHotel& ventana);
// The account of a window it was plugged into; nullptr otherwise.
CuentaHabitacion* CuentaDe(const controlwindow::FrmCrtolHotel& ventana);
// The header fields' cases of that account; nullptr otherwise.
CamposCuenta* CamposDe(const controlwindow::FrmCrtolHotel& ventana);
// Its touch panel; nullptr otherwise.
PanelTactil* PanelDe(const controlwindow::FrmCrtolHotel& ventana);

}  // namespace account
