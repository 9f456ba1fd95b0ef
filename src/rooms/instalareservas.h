// Plugs the reservations into the control window: the reservations tab
// (its period and room type, the availability grid and its commands), the
// board's "Reservas" button that brings the tab forward, the reservation
// window behind the board's double click and guests entry, and the board's
// reservation print.
//
//   rooms::InstalaReservas(ventana, rooms::InstalaCuadro(ventana));
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace controlwindow { class Anfitrion; }
namespace lookup { class FhOcx; }
namespace platform::ui { class VistaGrilla; }

namespace rooms {

class DisponibilidadReservas;

class VistaCuadroHabitaciones;

// The tab's panel: the period and the room type, its buttons, "Solo
// Disponibles" and the grid.
class VistaReservas final : public QWidget {
    Q_OBJECT
public:
    explicit VistaReservas(DisponibilidadReservas& disponibilidad, QWidget* padre = nullptr);
    // Fills the room types and puts the period on today and the next 30 days.
    void Carga();
    lookup::FhOcx* FhOcx1 = nullptr;
    QComboBox* cmbTipoHabitacion = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QPushButton* cmdReservarHab = nullptr;
    QPushButton* cmdCancelarReservaHab = nullptr;
    QPushButton* cmdConfirmaReserva = nullptr;
    QPushButton* cmdImprReserva = nullptr;
    QCheckBox* chkSoloDisponibles = nullptr;
    platform::ui::VistaGrilla* MSFlexGrid3 = nullptr;
};

// `tablero`: the board the reservation window serves (none: no board).
void InstalaReservas(controlwindow::Anfitrion& ventana, VistaCuadroHabitaciones* tablero);

}  // namespace rooms
