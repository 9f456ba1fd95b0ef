// The cash-closing window "Cierres de Caja y Turnos": five pages, the
// banknote count ("Arqueo"), the card coupons ("Control de Tarjetas"), the
// expenses ("Control de Gastos"), the fiscal reports ("Cierre") and the
// confirmation ("Final"). Every rule belongs to cash::CierreCaja; the window
// shows its grids and boxes and hands it the operator's keys.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace platform::ui {
class EditorCelda;
class VistaGrilla;
}  // namespace platform::ui

namespace cash {

class CierreCaja;

class FrmCierreCaja : public QDialog {
    Q_OBJECT
public:
    // `logica` has been loaded (Form_Load) and outlives the window.
    explicit FrmCierreCaja(CierreCaja& logica, QWidget* parent = nullptr);

    CierreCaja& Logica() { return logica_; }
    QTabWidget* SSTab1() const { return tab_; }
    platform::ui::VistaGrilla* VistaArqueo() const { return vista1_; }
    platform::ui::EditorCelda* TxtEdit() const { return txtEdit_; }
    QPushButton* CmdSiguiente(int i) const { return siguiente_.at(static_cast<size_t>(i)); }

    // Starts one of the suite's programs (the launch text, the parameter).
    std::function<void(const QString& exe, const QString& parametro)> MenuExes;

    void CmdSiguiente_Click(int indice);

private:
    void Muestra();

    CierreCaja& logica_;
    QTabWidget* tab_ = nullptr;
    platform::ui::VistaGrilla* vista1_ = nullptr;
    platform::ui::VistaGrilla* vista2_ = nullptr;
    platform::ui::EditorCelda* txtEdit_ = nullptr;
    QLineEdit* txtMensaje_ = nullptr;
    QLineEdit* txtMensajeGs_ = nullptr;
    QPlainTextEdit* txtAviso_ = nullptr;
    std::array<QPushButton*, 5> siguiente_{};
};

}  // namespace cash
