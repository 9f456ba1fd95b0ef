// "Reserva de habitaciones": the window that records a reservation (the
// holder's data, entry and exit, observations, its state, its rooms with the
// persons in each and the other guests). It serves three ways of opening,
// chosen by its public values before it loads:
// - a new reservation for a room and a period (FhDesde, FhHasta, HabitacionSel);
// - a walk-in ("Abrir habitacion"): Ocupa, the operating date as entry and
//   exit, the room; the save leaves the rooms occupied;
// - guests only: SoloHuesped and pIdReserva; only the other guests change.
//
//   frmHotelReservas w;
//   w.FhDesde = "20/12/2026"; w.FhHasta = "22/12/2026"; w.HabitacionSel = "9";
//   w.Form_Load();                        // Error: the room was refused
//   w.txtfields.SetTexto("NroDocumento", "20111222"); ...
//   w.UtilBel1_click("GRABAR");           // pAceptar once saved
//
// The window holds the controls; the checks of the guest's fields are
// FichaHuesped's and the writes are Reservas'.
#pragma once

#include "platform/ui/campos.h"
#include "rooms/cuadrohabitaciones.h"

#include <QDialog>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace platform::ui {
class BarraHerramientas;
class EditorCelda;
class Grilla;
class VistaGrilla;
}  // namespace platform::ui

namespace rooms {

class FichaHuesped;

class frmHotelReservas final : public QDialog {
    Q_OBJECT
public:
    explicit frmHotelReservas(QWidget* padre = nullptr);
    ~frmHotelReservas() override;

    // --- public values of one opening ----------------------------------------
    bool Error = false;          // the loading refused the room given
    bool pAceptar = false;       // a reservation (or the guest list) was saved
    QString FhDesde;
    QString FhHasta;
    QString HabitacionSel;
    bool Ocupa = false;
    bool SoloHuesped = false;
    QString pIdReserva;
    QString IdGrabada;           // the number of the last reservation saved

    // --- routines ---------------------------------------------------------------
    void Form_Load();
    void Inicializa();
    void InicializaGrid();
    void Deshabilitar();
    // Checks one box, or the rooms grid's editor, by its data field; the
    // outcome is mHayError.
    void CampoValida(QLineEdit* control);
    bool DatosValidos();
    // The save; false when a check or the write refused it (nothing stored).
    bool ActualizarDatos();
    void UtilBel1_click(const QString& key);
    void cmdConsultar();
    // The toolbar's REPORTE: the reservation as the window shows it (its
    // boxes and state, its rooms, its other guests) written into the
    // spreadsheet ArchivoReporte() and opened with the desktop's program.
    // False when the file could not be written or opened (the operator is
    // told).
    bool Reporte();
    static QString ArchivoReporte();
    void cmdAddHuesped_Click();
    void cmdDelHuesped_Click();
    // Confirms a cell of the rooms grid with a text as Enter in its editor
    // does: the cell's rule, then the text goes into the cell and the
    // current cell moves on. A room's number typed in its column goes in
    // as the room's code. False when the rule refused it.
    bool ConfirmaCelda(int fila, int columna, const QString& texto);

    bool mHayError = false;
    bool mGrabando = false;
    QLineEdit* mControlActual = nullptr;

    // --- controls -----------------------------------------------------------------
    platform::ui::ConjuntoCampos txtfields;
    platform::ui::Grilla& MSFlexGrid1() const;   // rooms: code (hidden), number, persons
    platform::ui::Grilla& MSFlexGrid2() const;   // other guests: -, Nro Documento, Nombre
    QLabel* lblproceso = nullptr;
    QLabel* lblprovincia = nullptr;
    QLabel* lblcondiva = nullptr;
    QLabel* lbltipodoc = nullptr;
    std::array<QRadioButton*, 3> optEstado{};   // Provisoria, Confirmada, Cancelada
    platform::ui::BarraHerramientas* UtilBel1 = nullptr;
    QPushButton* cmdAddHuesped = nullptr;
    QPushButton* cmdDelHuesped = nullptr;
    platform::ui::VistaGrilla* vistaGrilla1 = nullptr;
    platform::ui::VistaGrilla* vistaGrilla2 = nullptr;
    platform::ui::EditorCelda* txtEdit3 = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLineEdit* Caja(const char* campo) const;
    void Rechaza(QLineEdit* control, const QString& mensaje);
    // The entry and exit bounds as the boxes give them (default hours).
    QString LimiteDesde() const;
    QString LimiteHasta() const;
    QString HoraDesde() const;
    void ValidaFechas(QLineEdit* control, bool hasta);
    void ValidaHabitacion(QLineEdit* control, const QString& texto);
    void ValidaCantidad(QLineEdit* control, const QString& texto);
    void CargaReserva();
    void TextPropiedades(int columna);

    struct Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<FichaHuesped> ficha_;
};

// The board's way into the window: a walk-in on a free room and the guests
// of a room's reservation, each through the operator.
class VentanaReservasHotel final : public VentanaReservas {
public:
    bool Ocupar(const QString& habitacion, const QString& fechaOperativa, QString& idReserva) override;
    void ModificarPasajeros(const QString& idReserva) override;
};

// The reservations tab's way in: a new reservation for a room and a period.
// False when the room was refused (the window was then not shown).
bool AbreReservaNueva(const QString& habitacion, const QString& desde, const QString& hasta);

}  // namespace rooms
