// An on-screen numeric keypad for entry by mouse or touch. It builds one
// number as text and reports every change through TeclaPulsada; "OK"
// normalises the number and raises TeclaOK. The host seeds it through
// Importe when one of its fields gets the focus.
//
//   auto* t = new lookup::UCTecladoNum(this);
//   connect(t, &UCTecladoNum::TeclaPulsada, this, [&](const QString& s) { objetivo->setText(s); });
//   connect(t, &UCTecladoNum::TeclaOK, this, [&] { siguiente->setFocus(); });
//   t->Importe(caja->text());
#pragma once

#include <QWidget>
#include <array>

class QLineEdit;
class QPushButton;

namespace lookup {

class UCTecladoNum : public QWidget {
    Q_OBJECT
public:
    explicit UCTecladoNum(QWidget* padre = nullptr);

    // Write only: replaces the text (a new text is reported).
    void Importe(const QString& valor);
    // Paints the on-screen key of a keyboard key code (the suite's: 8 Backspace,
    // 48-57 digits, 96-105 keypad digits) pressed or at rest.
    void ColorTeclaPresionada(int KeyCode, bool presionada);

    static constexpr unsigned ColorPresionado = 0x0000FF00;  // &H00BBGGRR&: green
    static constexpr unsigned ColorNormal = 0x8000000F;      // the system's button face

    // Controls, by their names.
    std::array<QPushButton*, 11> CmbBoton{};   // 0-9 the digits, 10 the point
    QPushButton* CmdBorrar = nullptr;          // "Supr"
    QPushButton* CmdAceptar = nullptr;         // "OK"
    QLineEdit* TxtImporte = nullptr;
    bool NumeroIniciado() const { return numeroIniciado_; }
    // The colour a key is painted in (one of the two above).
    static unsigned ColorDe(const QPushButton* boton);

signals:
    void TeclaPulsada(const QString& texto);
    void TeclaOK();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CmbBoton_MouseDown(int Index);
    void CmbBoton_MouseUp(int Index);
    void CmdBorrar_Click();
    void CmdAceptar_Click();
    void Pinta(QPushButton* boton, unsigned color);

    bool numeroIniciado_ = false;
};

}  // namespace lookup
