// The manual cash movement window "Egresos/Ingresos de caja - Carga manual".
// Every rule belongs to cash::SalidaCaja; the window shows its values and
// hands it the operator's keys: F2 posts, F5 looks up, Esc leaves.
//
// Both callers open it the same way, through the operator seam:
//
//   bool grabado = cash::AbreSalidaCaja(fechaOperativa);
#pragma once

#include "platform/ui/campos.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lookup { class UCTecladoNum; }

namespace cash {

class SalidaCaja;

// The callers' steps: the proposed voucher type and cash account, the date,
// the window shown modally and unloaded. True when a movement was posted.
bool AbreSalidaCaja(const QString& fecha);

class FrmSalidaCaja : public QDialog {
    Q_OBJECT
public:
    // `logica` has been initialised (Inicializa) and outlives the window.
    explicit FrmSalidaCaja(SalidaCaja& logica, QWidget* parent = nullptr);

    SalidaCaja& Logica() { return logica_; }
    platform::ui::ConjuntoCampos& txtfields() { return txtfields_; }
    QComboBox* CmbTipo() const { return cmbTipo_; }
    QComboBox* cboUNegocio() const { return cboUNegocio_; }
    QCheckBox* ChkImprimir() const { return chkImprimir_; }
    QLabel* lblTC() const { return lblTC_; }
    QLabel* lblcuenta() const { return lblcuenta_; }
    QLabel* lblCuentaContra() const { return lblCuentaContra_; }
    lookup::UCTecladoNum* UCTecladoNum1() const { return teclado_; }

    // Runs a command as the buttons and keys do.
    void ProcesaComando(const QString& key);
    // Shows the logic's values in the controls.
    void Muestra();

public slots:
    void reject() override;  // Esc and the close box leave without posting

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void TomaValores();
    bool TeclaCaja(QLineEdit* caja, QEvent* evento);

    SalidaCaja& logica_;
    platform::ui::ConjuntoCampos txtfields_;
    QComboBox* cmbTipo_ = nullptr;
    QComboBox* cboUNegocio_ = nullptr;
    QCheckBox* chkImprimir_ = nullptr;
    QLabel* lblTC_ = nullptr;
    QLabel* lblcuenta_ = nullptr;
    QLabel* lblCuentaContra_ = nullptr;
    lookup::UCTecladoNum* teclado_ = nullptr;
    int actual_ = -1;
    bool mostrando_ = false;
};

}  // namespace cash
