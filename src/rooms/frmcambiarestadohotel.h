// "Cambiar Estado Habitacion": the small modal window in which the operator
// picks a new state for one room of the board. A room with a reservation
// active on the operating date offers only the occupied states (Ocupado por
// Liberar, Ocupado (Pendiente de Limpieza), Ocupado); any other room the six
// others. The window writes nothing: it hands back the chosen code.
//
//   QString estado;
//   if (rooms::EligeEstadoHabitacion("5", "13/12/2026", estado)) ...   // through the operator
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;

namespace rooms {

// Shows the window for the room through the operator; true when the operator
// pressed "Cambiar Estado" with a state chosen, which `estado` receives.
bool EligeEstadoHabitacion(const QString& habitacion, const QString& fechaOperativa, QString& estado);

class frmCambiarEstadoHotel final : public QDialog {
    Q_OBJECT
public:
    explicit frmCambiarEstadoHotel(QWidget* padre = nullptr);

    // --- public values, set by the caller before Mostrar / read after ------
    QString lHabitacion;
    QString lEstado;
    QString FhOperativa;
    bool pAceptar = false;

    // Prepares the window for lHabitacion: its title and the states offered.
    void Mostrar();
    void cmdCambiar_Click();
    void cmdCancelar_Click();

    // The nine options, by index: L, OPLI, LPL, SD, OPLM, MR, EL, B, OC.
    QList<QRadioButton*> optEstado;
    QLabel* lblTitulo = nullptr;
    QPushButton* cmdCambiar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    // The options offered with and without an active reservation.
    static QList<bool> OpcionesHabilitadas(bool reservaActiva);
};

}  // namespace rooms
