// Plugs the room account's order entry into the control window: the field
// validation of the header boxes and of the line grid's cell editor, the
// grid layout, the totals engine, the grid keys and the quick total.
//
//   account::ControlesPestanaCuenta controles;            // the tab's own controls
//   controles.grilla = ...;  controles.editor = ...;     // (src/app/pestanacuenta.h fills them)
//   account::TabCuenta& tab = account::InstalaCuenta(ventana, controles);   // what the tab's commands work on
//   account::CuentaHabitacion* cuenta = account::CuentaDe(ventana);        // the account's rules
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
class Grilla;
class VistaGrilla;
}  // namespace platform::ui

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

// The account tab's own controls, laid out by the window: the room account
// works them. The header boxes are the window's data-field boxes
// (Anfitrion::Campos()).
struct ControlesPestanaCuenta {
    platform::ui::Grilla* grilla = nullptr;         // the article lines (a voucher article grid)
    platform::ui::VistaGrilla* vista = nullptr;     // its view
    platform::ui::EditorCelda* editor = nullptr;    // its cell editor
    QComboBox* tipo = nullptr;                      // the voucher-type list
    QGroupBox* botones = nullptr;                   // the frame of the tab's buttons
    QLabel* total = nullptr;                        // the quick total under the grid
    QLabel* fechaOperativa = nullptr;               // the operating date under the grid
    QLabel* nombreCliente = nullptr;                // the customer's name beside its box
    QPushButton* preFactura = nullptr;              // "Pre-Factura [F7]"
    QGroupBox* rubros = nullptr;                    // the touch panel's categories
    QGroupBox* articulos = nullptr;                 // the touch panel's articles
};

// Throws std::logic_error when the grid, its view or its editor is missing.
TabCuenta& InstalaCuenta(controlwindow::Anfitrion& ventana, const ControlesPestanaCuenta& controles);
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
