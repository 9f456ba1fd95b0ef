// The cash-opening window "Apertura de Caja": the operating date of the run,
// the working user, the server's time and the hidden frame of change counts.
// Every rule belongs to cash::AperturaCaja; the window shows its values and
// hands it the operator's keys.
//
// The window never ends the program: ">>" hides it accepted, "[ESC]
// Cancelar", Esc and the close box hide it with Aceptar false, and the
// caller decides (see apertura.h).
#pragma once

#include "platform/ui/campos.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui { class BarraEstado; }

namespace cash {

class AperturaCaja;

class FrmAperturaCaja : public QDialog {
    Q_OBJECT
public:
    // `logica` has been loaded (AperturaCaja::Carga) and outlives the window.
    explicit FrmAperturaCaja(AperturaCaja& logica, QWidget* parent = nullptr);

    bool Aceptar() const;
    AperturaCaja& Logica() { return logica_; }

    // The controls, by their names.
    QLineEdit* FechaOperativa() const { return txtFields_[0]; }
    QPushButton* CmdSearch() const { return cmdSearch_; }
    QPushButton* CmdCancelar() const { return cmdCancelar_; }
    QLineEdit* TxtCantidad(int i) const { return txtCantidad_.at(static_cast<size_t>(i)); }
    QLineEdit* TxtBilletes(int i) const { return txtBilletes_.at(static_cast<size_t>(i)); }
    QLineEdit* TxtTotal() const { return txtTotal_; }

public slots:
    void reject() override;  // Esc, the close box and "[ESC] Cancelar"

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CmdSearch_Click();
    void MuestraCuentas();
    bool TeclaFecha(QLineEdit* caja, QEvent* evento);
    bool TeclaCantidad(int indice, QEvent* evento);

    AperturaCaja& logica_;
    platform::ui::ConjuntoCampos txtFields_;
    QPushButton* cmdSearch_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
    QLabel* lblUsuario_ = nullptr;
    QLabel* lblFechaHora_ = nullptr;
    platform::ui::BarraEstado* sbStatusBar_ = nullptr;
    QGroupBox* frmBillete_ = nullptr;
    QLabel* lblEfectivo_ = nullptr;
    std::array<QLineEdit*, 12> txtBilletes_{};
    std::array<QLineEdit*, 12> txtCantidad_{};
    QLineEdit* txtTotal_ = nullptr;
    bool cargando_ = false;
};

}  // namespace cash
