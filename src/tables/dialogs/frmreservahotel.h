// Table bookings "Reserva" (restaurant tables, COMANDA_RESERVAS): the
// bookings from the operating date on, a new or edited booking, deleting
// one, and from the list's popup confirming one (which opens its table in
// the control window), cancelling one (which also removes the table's
// pending order of the date) or giving it a table.
//
//   tables::ReservasMesa r(enlaces);            // the rules, without the window
//   r.Mesa = "41";
//   r.Aceptar("112010001", "Familia Rossi", "24/12/2026", "21:30", "11 4567");
//   r.Confirmada(fila);  r.Cancelada(fila);  r.Eliminar(fila);
//
//   bool ok = tables::FrmReservaHotel::Reserva(mesa, cliente, enlaces);   // the window, modal
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tables {

// What the bookings need of the control window.
struct EnlacesReserva {
    // The operating date ("dd/mm/yyyy").
    std::function<QString()> FechaOperativa;
    // The next internal number of the accounts.
    std::function<qint64()> UltimaComanda;
    // Opens a table's account: its table, number and note written and the
    // table validated, then the board reloaded.
    std::function<void(const QString& mesa, const QString& comanda, const QString& observaciones)> AbreMesa;
    // Reloads the board.
    std::function<void()> RecargaCuadro;
    // The table lookup of the booking ("" when nothing chosen).
    std::function<QString()> EligeMesa;
};

struct FilaReserva {
    QString Cliente, Nombre, Fecha, Mesa, Telefono, Id;
    int Estado = 1;  // 1 pending, 2 cancelled, 3 confirmed
};

class ReservasMesa {
public:
    explicit ReservasMesa(EnlacesReserva enlaces) : enlaces_(std::move(enlaces)) {}

    // The bookings from the start of the operating date on, earliest first.
    QList<FilaReserva> CargaReservas() const;
    // A new booking (Id 0) or the edited one; false when nothing was
    // stored (after telling why, unless the account is empty).
    bool Aceptar(const QString& cliente, const QString& obs, const QString& fecha, const QString& horario,
                 const QString& telefono);
    // Loads a booking for editing: its boxes' texts (account, name, date,
    // time, phone); false when it no longer exists.
    bool Editar(const QString& id, QStringList& cajas);
    // The date box's check: false after its message.
    bool CampoValida(const QString& dataField, const QString& texto);
    // Deletes the booking after asking; true when deleted.
    bool Eliminar(const FilaReserva& f);
    // The popup's actions.
    bool Confirmada(const FilaReserva& f);
    bool Cancelada(const FilaReserva& f);
    bool AsignarMesa(const FilaReserva& f, const QString& observaciones);

    // The booking the boxes hold (0: a new one), the table new bookings get,
    // and whether a booking was accepted.
    qint64 Id = 0;
    QString Mesa = QStringLiteral("0");
    bool OK = false;
    bool lHayError = false;

private:
    EnlacesReserva enlaces_;
};

class FrmReservaHotel : public QDialog {
    Q_OBJECT
public:
    FrmReservaHotel(EnlacesReserva enlaces, QWidget* padre = nullptr);

    // Shows the window modally for `mesa` with `cliente` proposed; true
    // when a booking was accepted (and not left with "Salir").
    static bool Reserva(QString& mesa, const QString& cliente, const EnlacesReserva& enlaces);

    void CargaReservas();
    void Inicializa();
    FilaReserva Seleccionada() const;
    void CmdAceptar_Click();
    void CmdCancelarReserva_Click();
    void LvwReservas_DblClick();
    // Runs the popup's answer on the selected booking.
    void Accion(const QString& respuesta);

    ReservasMesa Reglas;
    QLineEdit* TxtCliente = nullptr;
    QLineEdit* TxtObs = nullptr;
    QLineEdit* TxtHorario = nullptr;
    QLineEdit* TxtFecha = nullptr;
    QLineEdit* TxtTelefono = nullptr;
    QTreeWidget* LvwReservas = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* CmdCancelarReserva = nullptr;
    QPushButton* CmdSalir = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void cmdConsultar();
    QLineEdit* actual_ = nullptr;
};

}  // namespace tables
