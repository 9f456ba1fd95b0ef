// The e-mail window "Formulario Envio de eMail": sender and recipients, the
// subject, attachments, the message (a ready page, shown with the
// operator's comment above or below it, or the operator's own text), and the
// status of the send. Its rules live in mail::EnvioMail; the window shows
// them and hands over its commands: [F2] sends, "[F5] Seleccionar" picks
// recipients from the contacts, "..." adds attachments, "Abrir" opens them.
//
//   mail::EnvioMail e;  e.MostrarAntes = true;  e.ArchivoWeb = pie;
//   mail::FrmEnviar w(e);           // loads: the user's mail settings
//   w.Campo("Para")->setText(...);  w.exec();
#pragma once

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextBrowser;

namespace mail {

class EnvioMail;

class FrmEnviar : public QDialog {
    Q_OBJECT
public:
    explicit FrmEnviar(EnvioMail& envio, QWidget* padre = nullptr);

    // The box of a data field ("De", "Para", "Asunto", "Adjunto"), or null.
    QLineEdit* Campo(const QString& campo) const;
    QPlainTextEdit* Mensaje() const { return mensaje_; }
    QPlainTextEdit* Comentario() const { return comentario_; }
    QTextBrowser* Navegador() const { return navegador_; }
    QListWidget* Estado() const { return estado_; }
    QPushButton* Enviar() const { return enviar_; }

    // The commands of the buttons.
    void cmdSend_Click();
    void cmdConsultar_Click();
    void cmdBrowse_Click();
    void CmdAbrir_Click();

    // Boxes to rules and back.
    void LeeCampos();
    void MuestraCampos();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    EnvioMail& e_;
    QHash<QString, QLineEdit*> campos_;
    QPlainTextEdit* mensaje_ = nullptr;
    QPlainTextEdit* comentario_ = nullptr;
    QLabel* lblComen_ = nullptr;
    QRadioButton* arriba_ = nullptr;
    QRadioButton* abajo_ = nullptr;
    QTextBrowser* navegador_ = nullptr;
    QListWidget* estado_ = nullptr;
    QLabel* progreso_ = nullptr;
    QPushButton* enviar_ = nullptr;
};

// Opens the window, not modally, with the mail of a page for an account
// (EnvioMail::EnviarMail_Especial); the window owns what it shows. False
// without a page, or after telling the operator why it cannot be read.
bool EnviarMail_Especial(const QString& Cuenta, const QString& Arch, QWidget* padre = nullptr);

}  // namespace mail
