// Plugs the room account's order entry into the control window: the account
// tab's panel (header boxes, line grid, buttons, touch panel), the field
// validation of the header boxes and of the line grid's cell editor, the
// grid layout, the totals engine, the grid keys and the quick total.
//
//   account::TabCuenta& tab = account::InstalaCuenta(ventana);   // what the tab's commands work on
//   account::CuentaHabitacion* cuenta = account::CuentaDe(ventana);  // the account's rules
//
// The window is reached only through its contract (controlwindow/contrato.h).
#pragma once

#include <QList>
#include <QString>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace controlwindow { class Anfitrion; }
namespace platform::ui {
class EditorCelda;
class VistaGrilla;
}  // namespace platform::ui
namespace vouchers { class GrillaArticulos; }

namespace account {

class CuentaHabitacion;
class CamposCuenta;
class PanelTactil;

// The account tab as the commands on it reach it: the account's rules, its
// header fields' cases, and the tab's controls they show things on. It
// lives as long as the window.
struct TabCuenta {
    CuentaHabitacion* cuenta = nullptr;
    CamposCuenta* campos = nullptr;
    vouchers::GrillaArticulos* grilla = nullptr;  // the article lines
    platform::ui::VistaGrilla* vista = nullptr;   // their view
    platform::ui::EditorCelda* editor = nullptr;  // the line grid's cell editor
    QComboBox* tipo = nullptr;                    // the voucher-type list
    QGroupBox* botones = nullptr;                 // the frame of the tab's buttons
    QLabel* total = nullptr;                      // the quick total under the grid
    QPushButton* preFactura = nullptr;            // "Pre-Factura [F7]"
    // The description labels beside the header boxes (the customer's name
    // ...), each bound to its box by its data field.
    QList<QLabel*> descripciones;
    // The line grid laid out afresh: columns, widths, captions.
    std::function<void()> PreparaGrilla;
    // The line buttons beside the grid shown or hidden (the commands that
    // own them fill it; the account hides them when a header box takes the
    // keyboard).
    std::function<void(bool visible)> Botonera;
};

// Lays out the account tab's panel and plugs the account in (once per window).
TabCuenta& InstalaCuenta(controlwindow::Anfitrion& ventana);
// The account tab of a window it was plugged into; nullptr otherwise.
TabCuenta* TabCuentaDe(const controlwindow::Anfitrion& ventana);
// The account of a window it was plugged into; nullptr otherwise.
CuentaHabitacion* CuentaDe(const controlwindow::Anfitrion& ventana);
// The header fields' cases of that account; nullptr otherwise.
CamposCuenta* CamposDe(const controlwindow::Anfitrion& ventana);
// Its touch panel; nullptr otherwise.
PanelTactil* PanelDe(const controlwindow::Anfitrion& ventana);

// The table data of a new account, asked when the account tab comes to the
// front for a room without an order on the operating date while the station
// asks it ("Pedir Datos de la Mesas al abrir una nueva"): presets `mesa`,
// false when the operator cancelled; otherwise the four values come back.
using DatosMesa = std::function<bool(QString& mesa, QString& motivo, QString& mozo, QString& cubiertos)>;
void EstableceDatosMesa(controlwindow::Anfitrion& ventana, DatosMesa pide);

}  // namespace account
