// Plugs the reservations into the control window: the reservations tab
// (availability grid and its commands, reading the window's period control
// and room-type list), the board's "Reservas" button that brings the tab
// forward, the reservation window behind the board's double click and
// guests entry, and the board's reservation print.
//
//   rooms::InstalaCuadro(ventana);
//   rooms::InstalaReservas(ventana);     // after the board
#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace controlwindow { class FrmCrtolHotel; }
namespace platform::ui { class VistaGrilla; }

namespace rooms {

class DisponibilidadReservas;

// The tab's panel: its buttons, "Solo Disponibles" and the grid.
class VistaReservas final : public QWidget {
    Q_OBJECT
public:
    explicit VistaReservas(DisponibilidadReservas& disponibilidad, QWidget* padre = nullptr);
    QPushButton* cmdBuscar = nullptr;
    QPushButton* cmdReservarHab = nullptr;
    QPushButton* cmdCancelarReservaHab = nullptr;
    QPushButton* cmdConfirmaReserva = nullptr;
    QPushButton* cmdImprReserva = nullptr;
    QCheckBox* chkSoloDisponibles = nullptr;
    platform::ui::VistaGrilla* MSFlexGrid3 = nullptr;
};

void InstalaReservas(controlwindow::FrmCrtolHotel& ventana);

}  // namespace rooms
