// Mailing a voucher or a cash closing by the template of its type: the mail
// template (V_MA_EMAIL) activated by the voucher type, the voucher's
// document rendered by the report engine in the format eMail_formatoadjunto
// names (PDF when not set, exported from the engine's stored document that
// stays beside it; HTML or HTM a web page, RTF, XLS a spreadsheet, RPT the
// engine's stored document; any other text the engine's file type as it
// stands, named as written), into a dated send folder
// (private to the user), and the e-mail window filled with the template's
// sender, the account's recipients, the subject and the message, shown for
// the operator or sent at once when the template says so.
//
//   QString cuenta = "112010002", tc = "FC", id = "000100000012A";
//   bool pantalla = false, forzar = false;
//   mail::VerificaeMail(cuenta, tc, id, pantalla, forzar);
//
// A voucher whose type prints to the e-mail destination reaches this through
// the report engine (InstalaCorreo): the PDF the engine made is the
// attachment.
#pragma once

#include <QString>
#include <functional>

namespace platform::report {
struct Pedido;
}

namespace mail {

class EnvioMail;

// Shows the e-mail window modally for the prepared mail, until the operator
// closes it. The program's shows FrmEnviar; tests install a stand-in.
using MuestraVentanaCorreo = std::function<void(EnvioMail& envio)>;
void EstableceVentanaCorreo(MuestraVentanaCorreo ventana);

void VerificaeMail(QString& Cuenta, QString& TC, QString& IdComprobante, bool& PorPantalla, bool& ForzarEnvio);

// The report engine's e-mail destination: mails the PDF just made for the
// request (its selection names the voucher). False with the reason when
// the voucher cannot be told or the mail cannot be prepared.
bool EnviaDocumento(const QString& archivoPdf, const platform::report::Pedido& pedido, QString& error);

// Installs the e-mail destination into the report engine.
void InstalaCorreo();

// The send folder of a mail: the private temporary folder, "E-MAILS",
// "ENVIOS", the date and the time; a second folder of the same second gets
// a suffix, so that no mail overwrites another's files. Empty (with the
// reason) when it cannot be made.
QString CarpetaEnvio(QString* error = nullptr);

}  // namespace mail
