// The account tab's panel as the room account lays it out: the header boxes
// (room, account, dates, customer, observations, reason, and the hidden
// configuration boxes), the voucher-type list, the article lines with their
// cell editor, the tab's buttons and options, the quick total, and the
// touch panel's two frames.
//
//   PanelCuenta p = ArmaPanelCuenta(ventana);   // the header boxes join ventana.Campos()
//   ventana.Agrega(...);                        // a contribution whose Panel() is p.raiz
//
// The header boxes are the window's data-field boxes: the other tabs reach
// them through Anfitrion::Campos(). The buttons and option boxes are the
// window's commands and options (Anfitrion::Asocia).
#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace controlwindow { class Anfitrion; }
namespace platform::ui {
class EditorCelda;
class VistaGrilla;
}  // namespace platform::ui
namespace vouchers { class GrillaArticulos; }

namespace account {

struct PanelCuenta {
    QWidget* raiz = nullptr;                        // what the tab shows
    vouchers::GrillaArticulos* grilla = nullptr;    // the article lines
    platform::ui::VistaGrilla* vista = nullptr;     // their view
    platform::ui::EditorCelda* editor = nullptr;    // its cell editor
    QComboBox* tipo = nullptr;                      // the voucher-type list
    QGroupBox* botones = nullptr;                   // the frame of the tab's buttons
    QLabel* total = nullptr;                        // the quick total under the grid
    QLabel* fechaOperativa = nullptr;               // the operating date under the grid
    QLabel* nombreCliente = nullptr;                // the customer's name beside its box
    QLabel* clasePrecio = nullptr;                  // the price class's name (hidden)
    QLabel* mozo = nullptr;                         // the name of the account's waiter
    QPushButton* preFactura = nullptr;              // "Pre-Factura [F7]"
    QPushButton* cerrar = nullptr;                  // "Cerrar y cobrar [F8]"
    QPushButton* cobrar = nullptr;                  // "&Cobrar [F9]"
    QCheckBox* cerrarYCobrar = nullptr;             // "Ce&rrar y Cobrar"
    QCheckBox* comanda = nullptr;                   // "&Imprimir Comanda"
    QCheckBox* sinDetallar = nullptr;               // "&Sin detallar venta"
    QGroupBox* rubros = nullptr;                    // the touch panel's categories
    QGroupBox* articulos = nullptr;                 // the touch panel's articles
};

PanelCuenta ArmaPanelCuenta(controlwindow::Anfitrion& ventana);

}  // namespace account
