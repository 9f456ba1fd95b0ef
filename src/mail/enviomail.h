// The rules of the e-mail window "Formulario Envio de eMail": the sender
// settings (the working user's, else the configuration's), the send command
// over SMTP (one mail to "Para", or one to each chosen recipient), the
// message body with the operator's comment and the credits footer, the
// attachments, and the log row of every mail sent or failed.
//
//   mail::EnvioMail e;
//   e.TC = "FP";  e.IdComprobante = id;  e.Cuenta = cuenta;
//   e.Carga();                                  // settings of the user
//   e.Para = "ana@correo.test";  e.Asunto = "Factura";  e.Mensaje = "<p>...</p>";
//   e.Adjunto = "/ruta/112010002" "1.PDF";
//   e.cmdSend_Click();
//
// The window (FrmEnviar) shows these values in its boxes and hands its
// commands here; tests drive this class with a scripted operator.
#pragma once

#include "platform/smtp/clientesmtp.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace mail {

// The sender settings of a user: each value of the user's row, else the
// configuration's. The password is kept in memory only.
struct ConfiguracionMail {
    QString ServidorMail;     // "Gmail", "Hotmail", "OTRO" or anything else
    QString CuentaRemitente;
    QString ClaveRemitente;
    QString NombreRemitente;
    QString OtroServidor;
    QString PuertoMail;
};

// Reads the settings of the user (TA_USUARIOS by NOMBRE), filling each
// blank value from the configuration keys email_server, email_usuario,
// email_password, email_nombre, eMail_OtroServer and email_puerto. Stored
// passwords are kept ciphered (FuncionesGenerales::Encripta); a value that
// is no cipher text is taken as no password.
ConfiguracionMail CargaConfiguracionMail(const QString& usuario);

// The SMTP server of the settings: "Gmail" and "Hotmail" their public hosts
// (configuration keys eMail_HostGmail / eMail_HostHotmail, default
// smtp.gmail.com and smtp-mail.outlook.com) with TLS, "OTRO" its own host;
// anything else no host. A blank port takes the provider's (465 Gmail, 25
// the others).
platform::smtp::Servidor ServidorDe(const ConfiguracionMail& c);

class EnvioMail {
public:
    // What the opener sets before loading.
    QString IdEvento;
    bool MostrarAntes = false;
    QString ArchivoWeb;        // the page shown in the window
    QString TC, IdComprobante, Cuenta;
    bool EnvioManual = false;  // the operator writes the message as text

    // The boxes.
    QString De, Para, Asunto, Mensaje, Adjunto, Comentario;
    bool ComentarioArriba = true;

    // Recipients chosen in the lookup: element 0 empty, then the addresses.
    QStringList Destinatarios{QString()};
    // A received message this mail answers (none in this program).
    QString UIDLContestado, CuentaContestada;

    // Status lines and progress text the window shows.
    QStringList Estado;
    QString Progreso;
    bool EnviarHabilitado = true;

    ConfiguracionMail Config;
    int TiempoMaximoMs = 60000;
    QString ArchivoCA;         // extra trust anchors for the SMTP server

    // What the window does when the rules ask it to close or hide.
    std::function<void()> Cerrar, Ocultar;

    // Loading the window: the settings of the working user, the recipients
    // emptied.
    void Carga();

    // The mail of a page for an account: the page `Arch` shown, its lines
    // joined as the message and the file as the attachment, the account's
    // address (MA_CUENTASADIC) as the recipient and the database login's
    // mail address as the sender; the style sheet of the mail pages is
    // written into the private temporary folder. False without a page, or
    // (with the reason in `error`) when it cannot be read.
    bool EnviarMail_Especial(const QString& Cuenta, const QString& Arch, QString* error = nullptr);
    // The send command ([F2] Enviar Email).
    void cmdSend_Click();

    // Appends the files chosen in the file dialog to the attachment text.
    void AgregaAdjuntos(const QStringList& archivos);
    // The recipients chosen in the lookup (their addresses, in order).
    void EligeDestinatarios(const QStringList& direcciones);

    // The log row of the mail just sent or failed.
    void RegistrarEnvio(bool HayError, const QString& TextoError, const QString& CodigoActivador);
    // Marks the received message UIDL as answered by the user; nothing when
    // no message is named.
    void ActualizaContestado(const QString& Usuario, const QString& UIDL, const QString& CuentaEmail);

    // The HTML body sent for the current boxes (comment placed, footer
    // added) and the images of the page travelling with it.
    QString Cuerpo(QList<platform::smtp::Incrustado>* imagenes = nullptr) const;
    // The credits footer every body ends with.
    static QString PieCreditos();

private:
    bool EnviaUno(const QString& mensajeOriginal);
    void EnvioCorrecto();
    void EnvioFallido(const QString& TextoError);
};

}  // namespace mail
