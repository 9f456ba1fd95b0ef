/*
 * Loads a sender's account settings, composes the mail, sends it over SMTP and logs the attempt.
 * Carga fills Config and resets the recipients, so it has to run before recipients are chosen.
 * cmdSend_Click calls EnviaUno for each recipient, which builds the body with Cuerpo, takes the
 * server from ServidorDe and ends in EnvioCorrecto or EnvioFallido, both of which write a row
 * through RegistrarEnvio. The public fields are the shared state: Para and Mensaje are rewritten
 * during a send, and the log row is taken from them as they stand at that moment.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "mail/enviomail.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "mail/emailaux.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <QFile>
#include <QRegularExpression>

namespace mail {

namespace {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A stored password: kept ciphered, as the suite keeps its passwords.
QString Clave(const QString& guardada) { return FuncionesGenerales::DesencriptaValido(guardada.trimmed()).value_or(QString()); }

QString Corta(const QString& t, int largo) { return t.left(largo); }

}  // namespace

// The user's row is read first, then each value still blank is taken from the configuration on its
// own, so a server of the user can end up with the configuration's password.
ConfiguracionMail CargaConfiguracionMail(const QString& usuario)
{
    ConfiguracionMail c;
    QString claveGuardada;
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE LTRIM(RTRIM(NOMBRE)) = ") + database::Literal(usuario.trimmed()),
                         rs);
    if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
        const auto t = [&](const char* c) { return FuncionesGenerales::ValorTexto(rs.Value(QLatin1String(c))); };
        c.ServidorMail = t("EMAIL_SERVER");
        c.CuentaRemitente = t("EMAIL_USUARIO");
        claveGuardada = t("EMAIL_PASSWORD");
        c.NombreRemitente = t("EMAIL_NOMBRE");
        c.OtroServidor = t("EMAIL_SERVEROTRO");
        // The port follows the provider only when the user's own row names it. If the provider
        // comes from the configuration, the port comes from email_puerto, and ServidorDe fills it
        // in when that is blank too.
        if (Es(c.ServidorMail, "OTRO")) c.PuertoMail = QStringLiteral("25");
        else if (Es(c.ServidorMail, "Gmail")) c.PuertoMail = QStringLiteral("465");
        else if (Es(c.ServidorMail.trimmed(), "Hotmail")) c.PuertoMail = QStringLiteral("25");
    }
    gDB().CierraRecordset(rs);
    const auto completa = [](QString& valor, const char* clave) {
        if (valor.trimmed().isEmpty()) valor = ModGlobal::Cfg(QLatin1String(clave));
    };
    completa(c.ServidorMail, "email_server");
    completa(c.CuentaRemitente, "email_usuario");
    completa(claveGuardada, "email_password");
    completa(c.NombreRemitente, "email_nombre");
    completa(c.OtroServidor, "eMail_OtroServer");
    completa(c.PuertoMail, "email_puerto");
    // Deciphered last, because the stored text may have come from either source.
    c.ClaveRemitente = Clave(claveGuardada);
    return c;
}

// A provider that is none of the three leaves Host unset. A port that is blank for such a
// provider, or is no number, ends as 0.
platform::smtp::Servidor ServidorDe(const ConfiguracionMail& c)
{
    using platform::smtp::Cifrado;
    platform::smtp::Servidor s;
    const QString proveedor = c.ServidorMail.trimmed();
    QString puerto = c.PuertoMail.trimmed();
    // A host in the configuration wins over the built-in one; a blank entry counts as none.
    const auto host = [](const char* clave, const char* defecto) {
        const QString h = ModGlobal::Cfg(QLatin1String(clave)).trimmed();
        return h.isEmpty() ? QString::fromLatin1(defecto) : h;
    };
    if (Es(proveedor, "Hotmail")) {
        if (puerto.isEmpty()) puerto = QStringLiteral("25");
        s.Host = host("eMail_HostHotmail", "smtp-mail.outlook.com");
        s.Seguridad = Cifrado::StartTls;
    } else if (Es(proveedor, "Gmail")) {
        if (puerto.isEmpty()) puerto = QStringLiteral("465");
        s.Host = host("eMail_HostGmail", "smtp.gmail.com");
        // Port 465 speaks TLS from the first byte; on another port, such as 587, the connection
        // starts plain and is raised with STARTTLS.
        s.Seguridad = puerto == QLatin1String("465") ? Cifrado::Implicito : Cifrado::StartTls;
    } else if (Es(proveedor, "OTRO")) {
        if (puerto.isEmpty()) puerto = QStringLiteral("25");
        s.Host = c.OtroServidor.trimmed();
        // A login still requires encryption (the client asks for STARTTLS).
        s.Seguridad = Cifrado::Ninguno;
    }
    bool ok = false;
    s.Puerto = puerto.toInt(&ok);
    if (!ok) s.Puerto = 0;
    s.Usuario = c.CuentaRemitente.trimmed();
    s.Clave = c.ClaveRemitente;
    return s;
}

void EnvioMail::Carga()
{
    Config = CargaConfiguracionMail(startup::ctx().gUsuarioLogeado);
    // One empty element, not an empty list: the addresses start at position 1, and EnvioCorrecto
    // counts on that.
    Destinatarios = QStringList{QString()};
}

// MostrarAntes, ArchivoWeb and, when the login has an address, De are set even if the call then
// returns false. Adjunto, Mensaje and Para change only once the page has been read and the style
// sheet written.
bool EnvioMail::EnviarMail_Especial(const QString& Cuenta, const QString& Arch, QString* error)
{
    MostrarAntes = true;
    ArchivoWeb = Arch;
    const QString para = gDB().DatosTabla(QStringLiteral("MA_CUENTASADIC"), Cuenta.trimmed(), QStringLiteral("mail"),
                                          QStringLiteral("CODIGO"), 8, QString(), true, false);
    const QString de = gDB().DatosTabla(QStringLiteral("ta_usuarios"), gDB().gUsuario.trimmed(), QStringLiteral("email_usuario"),
                                        QStringLiteral("nombre"), 8, QString(), true, false);
    if (!de.isEmpty()) De = de;
    if (Arch.isEmpty()) return false;
    QFile pagina(Arch);
    if (!pagina.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("No se pudo leer la página ") + Arch + QStringLiteral(": ") + pagina.errorString();
        return false;
    }
    // The page's lines make one text: its line breaks go.
    QString texto = QString::fromUtf8(pagina.readAll());
    // The breaks are removed and no blank takes their place, so "uno\r\ndos" becomes "unodos".
    texto.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QString fallo;
    if (!eMailAux::GeneraHojaEstilo(platform::lib::Estacion::CarpetaTemporal(), &fallo)) {
        if (error) *error = fallo;
        return false;
    }
    // The closing semicolon does no harm: EnviaUno skips empty entries, also in "a.html;;b.pdf",
    // which results when AgregaAdjuntos adds a file afterwards.
    Adjunto = Arch + QLatin1Char(';');
    Mensaje = texto;
    Para = para;
    return true;
}

QString EnvioMail::PieCreditos()
{
    return QStringLiteral(
        "<style type=\"text/css\">.creditos { font-family: Verdana; font-size: 9px; color: #666666; }"
        " .creditos a { color: #666666; text-decoration: none; }</style>"
        "<br><br><br><br><br><br>"
        "<table width=\"100%\"><tr><td class=\"creditos\" align=\"center\">"
        "<a href=\"#\">Enviado por el sistema de recepci&oacute;n del hotel</a></td></tr></table>");
}

// Builds the body from the current boxes without changing them. Mensaje must not hold the comment
// yet, since it is added here.
QString EnvioMail::Cuerpo(QList<platform::smtp::Incrustado>* imagenes) const
{
    // The operator's comment is text: escaped, blanks and line breaks kept.
    QString comentario = Comentario.toHtmlEscaped();
    // Runs after the escaping, which would otherwise turn the "&" of "&nbsp;" into "&amp;". "\r\n"
    // is replaced before "\n" so that one line end gives one break and leaves no stray "\r".
    comentario.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    comentario.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
    comentario.replace(QLatin1Char('\n'), QStringLiteral("<br />"));
    QString cuerpo;
    if (EnvioManual) {
        // A message typed by the operator is text and is escaped; in the other branch Mensaje is
        // already HTML and goes in as it is. TextoAHTML changes its argument, hence the copy.
        QString texto = Mensaje.toHtmlEscaped();
        const QString pagina = eMailAux::TextoAHTML(texto);
        cuerpo = ComentarioArriba ? comentario + QStringLiteral("\r\n") + pagina : pagina + QStringLiteral("\r\n") + comentario;
    } else {
        cuerpo = ComentarioArriba ? comentario + QStringLiteral("<br /><br />") + Mensaje
                                  : Mensaje + QStringLiteral("<br /><br />") + comentario;
    }
    cuerpo += QStringLiteral("<BR /><BR /><BR />") + PieCreditos();

    // The local images of the page shown travel inside the mail.
    if (MostrarAntes && !ArchivoWeb.trimmed().isEmpty()) {
        QFile f(ArchivoWeb);
        if (f.open(QIODevice::ReadOnly)) {
            for (const auto& i : eMailAux::ImagenesLocales(QString::fromUtf8(f.readAll()))) {
                const QString nombre = eMailAux::GetFileNameFromURL(i.Fuente);
                if (nombre.isEmpty()) continue;
                // The index keeps ids apart when two folders hold the same file name: "logo.gif"
                // as images 0 and 2 gives "logo.gif0" and "logo.gif2".
                const QString id = nombre + QString::number(i.Indice);
                cuerpo.replace(i.Fuente, QStringLiteral("cid:") + id);
                if (imagenes) *imagenes << platform::smtp::Incrustado{i.Ruta, id};
            }
        }
    }
    return cuerpo;
}

// Sends one mail to Para, or one per chosen address when Para holds the marker that
// EligeDestinatarios puts there.
void EnvioMail::cmdSend_Click()
{
    if (Para.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Debe informar la cuenta del destinatario"), ui::vbCritical, QStringLiteral("Aviso al Operador"));
        return;
    }
    // The comment goes before the message once per command, whatever the
    // number of recipients.
    const QString original = Mensaje;
    if (Es(Para.trimmed(), "Seleccion Multiple")) {
        // Loops over a copy of the list. The empty first element is skipped, and the first failure
        // ends the command: earlier recipients have their mail, later ones get none.
        for (const QString& d : QStringList(Destinatarios)) {
            Para = d;
            if (!Para.trimmed().isEmpty() && !EnviaUno(original)) return;
        }
    } else if (!EnviaUno(original)) {
        return;
    }
    // Reached only when every mail went out. After a failure EnvioManual stays set, so a second
    // try still treats the message as typed text.
    EnvioManual = false;
    EnviarHabilitado = true;
    if (MostrarAntes && Cerrar) Cerrar();
}

// Sends one mail to the addresses in Para and logs the outcome. `original` is the message before
// any comment was joined to it.
bool EnvioMail::EnviaUno(const QString& original)
{
    using platform::smtp::Motivo;
    // Sending stays disabled until EnvioFallido or the end of cmdSend_Click enables it again.
    EnviarHabilitado = false;
    Estado.clear();
    if (Para.trimmed().endsWith(QLatin1Char(';'))) Para = Para.trimmed().chopped(1);

    platform::smtp::Mensaje m;
    m.De = !Config.CuentaRemitente.isEmpty() ? Config.NombreRemitente + QLatin1Char('<') + Config.CuentaRemitente + QLatin1Char('>') : De;
    for (const QString& p : Para.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty()) m.Para << p.trimmed();
    m.Asunto = Asunto;
    // Restored before Cuerpo, because the previous recipient's round left the comment in Mensaje.
    Mensaje = original;
    m.Html = Cuerpo(&m.Incrustados);
    // An empty entry of the attachment text is no attachment.
    for (const QString& a : Adjunto.split(QLatin1Char(';')))
        if (!a.trimmed().isEmpty()) m.Adjuntos << a.trimmed();
    // From here on Mensaje carries the comment for the log row. It must follow Cuerpo, or the body
    // would hold the comment twice.
    Mensaje = Comentario + QStringLiteral("\r\n\r\n\r\n") + original;

    // Account settings the client cannot take (a port that is no port
    // number) are the account's data, not a missing value: said as such.
    if (const QString puerto = Config.PuertoMail.trimmed(); !puerto.isEmpty()) {
        bool ok = false;
        const int n = puerto.toInt(&ok);
        if (!ok || n <= 0 || n > 65535) {
            const QString texto
                = QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta");
            ui::MsgBox(texto, ui::vbCritical, QStringLiteral("Aviso al Operador"));
            EnvioFallido(texto + QStringLiteral(" (puerto ") + puerto + QLatin1Char(')'));
            return false;
        }
    }
    platform::smtp::Servidor s = ServidorDe(Config);
    s.TiempoMaximoMs = TiempoMaximoMs;
    s.ArchivoCA = ArchivoCA;
    const platform::smtp::Resultado r = platform::smtp::Envia(s, m);
    if (r.Ok) {
        Estado = QStringList{QStringLiteral("Mensaje enviado!")};
        ActualizaContestado(gDB().gUsuario, UIDLContestado, CuentaContestada);
        EnvioCorrecto();
        return true;
    }
    // Each cause has its own message box. EnvioFallido then logs r.Error and, when MostrarAntes is
    // set, shows it in a second box.
    switch (r.Causa) {
    case Motivo::LoginRechazado:
        ui::MsgBox(QStringLiteral("La dirección de correo y/o la contraseña\r\nno son correctas."), ui::vbCritical,
                   QStringLiteral(" No se envió el correo "));
        break;
    case Motivo::SinConexion:
        ui::MsgBox(QStringLiteral(" No hay conexión a internet. Proceso cancelado."), ui::vbCritical,
                   QStringLiteral("Error al enviar correo"));
        break;
    case Motivo::FaltanDatos:
        ui::MsgBox(QStringLiteral("Faltan Datos. Verifique su Configuracion"), ui::vbCritical, QStringLiteral("Error al enviar correo"));
        break;
    default:
        ui::MsgBox(r.Error, ui::vbCritical, QStringLiteral(" No se envió el correo. "));
        break;
    }
    EnvioFallido(r.Error);
    return false;
}

// The row is logged before anything else. With IdEvento set, the window is only hidden and no
// message appears.
void EnvioMail::EnvioCorrecto()
{
    RegistrarEnvio(false, QString(), QString());
    if (!IdEvento.isEmpty()) {
        Progreso.clear();
        if (Ocultar) Ocultar();
        return;
    }
    // The list holds the empty element plus the addresses, so up to 2 means a single recipient.
    // With three chosen the size is 4 and no box interrupts the series.
    if (Destinatarios.size() <= 2 && MostrarAntes)
        ui::MsgBox(QStringLiteral("Mensaje enviado correctamente"), ui::vbInformation, QStringLiteral("Estado de envío"));
    Progreso.clear();
}

void EnvioMail::EnvioFallido(const QString& TextoError)
{
    if (MostrarAntes)
        ui::MsgBox(QStringLiteral("El envío del Email falló por las posibles razones:: \r\n") + TextoError, ui::vbOKOnly, QString());
    Progreso.clear();
    EnviarHabilitado = true;
    RegistrarEnvio(true, TextoError, QString());
}

// Adds one row from the current fields. A failure here is told to the operator but changes nothing
// about the mail, which counts as sent or failed as before.
void EnvioMail::RegistrarEnvio(bool HayError, const QString& TextoError, const QString& CodigoActivador)
{
    adodb::Recordset rs;
    // The row read is not used; the query only opens an updatable recordset for AddNew.
    gDB().AbrirRecordset(QStringLiteral("select top 1 * from v_ma_emailmov"), rs, nullptr, adodb::adOpenDynamic,
                         adodb::adLockOptimistic, adodb::adOptionUnspecified, true);
    bool ok = rs.State() == adodb::adStateOpen && rs.AddNew().ok();
    // After the first failure `ok` stays false, so the remaining calls do nothing and Update is
    // not tried.
    const auto pon = [&](const char* campo, const QVariant& v) {
        if (ok) ok = rs.SetValue(QLatin1String(campo), v).ok();
    };
    pon("De", Corta(De, 255));
    pon("Para", Corta(Para, 1000));
    pon("Asunto", Corta(Asunto, 255));
    pon("Mensaje", Mensaje);
    pon("Adjunto", Corta(Adjunto, 1000));
    pon("CodigoActivador", Corta(CodigoActivador, 255));
    pon("FechaHora", ModGlobal::FechaServidor());
    pon("Usuario", Corta(startup::ctx().gUsuarioLogeado, 100));
    pon("TC", Corta(TC, 4));
    pon("IdComprobante", Corta(IdComprobante, 13));
    // A failure without a text is stored as "Error", so its row differs from a sent one, which
    // holds "OK".
    pon("Status", HayError ? Corta(TextoError.isEmpty() ? QStringLiteral("Error") : TextoError, 1000) : QStringLiteral("OK"));
    pon("Cuenta", Corta(Cuenta, 25));
    pon("CuentaEmail", Corta(Config.CuentaRemitente, 255));
    pon("Tipo", QStringLiteral("E"));
    adodb::Status st;
    if (ok) {
        st = rs.Update();
        ok = st.ok();
    }
    if (!ok) {
        // Drops the half-filled new row before the recordset is closed.
        if (rs.State() == adodb::adStateOpen && rs.EditMode() != 0) rs.CancelUpdate();
        ui::MsgBox(QStringLiteral("No se pudo registrar el envío del correo.\r\n") + st.Description, ui::vbCritical,
                   QStringLiteral("Aviso al Operador"));
    }
    gDB().CierraRecordset(rs);
}

void EnvioMail::ActualizaContestado(const QString& Usuario, const QString& UIDL, const QString& /*CuentaEmail*/)
{
    // Without a received message there is nothing to mark (an empty
    // identifier would match every mail without one).
    if (UIDL.trimmed().isEmpty()) return;
    // Both values go through database::Literal because they become part of the SQL text.
    gDB().EjecutaConsultaSQL(QStringLiteral("Update V_MA_EMAILMOV set STATUS='HTML',contestadopor=") + database::Literal(Usuario.trimmed())
                             + QStringLiteral(" where uidl=") + database::Literal(UIDL));
}

void EnvioMail::AgregaAdjuntos(const QStringList& archivos)
{
    for (const QString& a : archivos) {
        if (a.isEmpty()) continue;
        // The separator goes in only between entries: "a.pdf" and "b.pdf" added to an empty box
        // give "a.pdf;b.pdf".
        Adjunto = Adjunto.isEmpty() ? a : Adjunto + QLatin1Char(';') + a;
    }
}

void EnvioMail::EligeDestinatarios(const QStringList& direcciones)
{
    if (direcciones.isEmpty()) {
        Para.clear();
        return;
    }
    Destinatarios = QStringList{QString()} + direcciones;
    // The marker must keep the wording cmdSend_Click compares with, or it would be taken for an
    // address. A single address goes straight into Para.
    Para = direcciones.size() > 1 ? QStringLiteral("Seleccion Multiple") : direcciones.first();
}

}  // namespace mail
