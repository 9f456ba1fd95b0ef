// A one-line question to the operator in a small modal dialog, with a
// caption, a detail text beside a picture, an optional masking character
// and a proposed answer.
//
//   lookup::clsInputBox q;
//   q.Titulo("Clave"); q.TextoDetalle("Ingrese la clave"); q.PassWordChar("*"); q.Icono(3);
//   QString r = q.Abrir();   // the text as typed after "&Aceptar"; "" otherwise
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lookup {

class FrmInputBox : public QDialog {
    Q_OBJECT
public:
    explicit FrmInputBox(QWidget* padre = nullptr);
    bool pAcepto = false;

    QLabel* lblDescripcion = nullptr;
    QLabel* ImgPrincipal = nullptr;
    QLineEdit* txtfields = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    // The picture of `icono` (1 penknife, 2 settings, 3 padlock, 5 users,
    // 6 book, any other the suite's own) in ImgPrincipal; its name is kept
    // in the property "imagen".
    void PonImagen(int icono);

private:
    void CmdAceptar_Click();
    void cmdCancelar_Click();
};

class clsInputBox {
public:
    // Shows the dialog and returns the typed text (untrimmed) when accepted,
    // "" when cancelled or closed.
    QString Abrir();

    int16_t Icono() const { return icono_; }
    // Throws std::overflow_error (and keeps the value) outside -32768..32767.
    void Icono(int32_t QueIcono);
    bool Multiline() const { return multiline_; }
    void Multiline(bool EsMultiline) { multiline_ = EsMultiline; }
    QString Titulo() const { return titulo_; }
    void Titulo(const QString& QueTitulo) { titulo_ = QueTitulo; }
    QString PassWordChar() const { return password_; }
    void PassWordChar(const QString& QuePassword) { password_ = QuePassword; }
    QString TextoDetalle() const { return detalle_; }
    void TextoDetalle(const QString& QueTextoDetalle) { detalle_ = QueTextoDetalle; }
    QString RespuestaDefault() const { return defecto_; }
    void RespuestaDefault(const QString& QueRespuestaDefault) { defecto_ = QueRespuestaDefault; }

private:
    int16_t icono_ = 0;
    bool multiline_ = false;
    QString titulo_, password_, detalle_, defecto_;
};

}  // namespace lookup
