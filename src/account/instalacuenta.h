// Plugs the room account's order entry into the control window: the field
// validation of the header boxes and of the line grid's cell editor, the
// grid layout, the totals engine, the grid keys and the quick total.
//
//   auto* w = controlwindow::CreaVentanaControl([](auto& w) { account::InstalaCuenta(w); });
//   account::CuentaHabitacion* cuenta = account::CuentaDe(*w);   // the account's rules
#pragma once

#include <QString>
#include <functional>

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

// The table data of a new account, asked when the account tab comes to the
// front for a room without an order on the operating date while the station
// asks it ("Pedir Datos de la Mesas al abrir una nueva"): presets `mesa`,
// false when the operator cancelled; otherwise the four values come back.
using DatosMesa = std::function<bool(QString& mesa, QString& motivo, QString& mozo, QString& cubiertos)>;
void EstableceDatosMesa(controlwindow::FrmCrtolHotel& ventana, DatosMesa pide);

}  // namespace account
