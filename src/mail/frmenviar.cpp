/*
 * Shows and edits one outgoing mail held in an EnvioMail object that the dialog only references,
 * so that object has to outlive the window. Sending, picking recipients and browsing share one
 * path: LeeCampos copies the boxes into the object, the object or a helper dialog does its work,
 * and MuestraCampos copies the result back. The constructor installs the closing and hiding
 * callbacks and runs Carga before it fills the boxes for the first time. EnviarMail_Especial is
 * the non-modal entry, where the lifetime of the mail object is tied to that of the window.
 */
#include "mail/frmenviar.h"

#include "lookup/clscons3.h"
#include "mail/enviomail.h"
#include "platform/lib/lanzador.h"
#include "platform/ui/dialogoarchivo.h"
#include "platform/ui/operador.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <memory>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace mail {

namespace {

// The object name and the DataField property both derive from campo, so "De" gives TxtFields_De. A
// largo of 0 keeps the default limit of QLineEdit. The box has no parent yet; the layout it is
// added to gives it one.
QLineEdit* Caja(const QString& campo, int largo, bool verde)
{
    auto* c = new QLineEdit;
    c->setObjectName(QStringLiteral("TxtFields_") + campo);
    c->setProperty("DataField", campo);
    if (largo > 0) c->setMaxLength(largo);
    if (verde) c->setStyleSheet(QStringLiteral("QLineEdit { background-color: #C0FFC0; }"));
    return c;
}

}  // namespace

FrmEnviar::FrmEnviar(EnvioMail& envio, QWidget* padre) : QDialog(padre), e_(envio)
{
    setObjectName(QStringLiteral("FrmEnviar"));
    setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
    resize(790, 580);

    auto* datos = new QGroupBox(QStringLiteral("Datos de email"));
    auto* gd = new QGridLayout(datos);
    // Keys are stored in upper case because Campo() upper-cases the name it is asked for; a
    // mixed-case key would not be found.
    campos_.insert(QStringLiteral("DE"), Caja(QStringLiteral("De"), 150, true));
    campos_.insert(QStringLiteral("PARA"), Caja(QStringLiteral("Para"), 150, true));
    gd->addWidget(new QLabel(QStringLiteral(" De:")), 0, 0);
    gd->addWidget(campos_.value(QStringLiteral("DE")), 0, 1);
    gd->addWidget(new QLabel(QStringLiteral("Para:")), 1, 0);
    gd->addWidget(campos_.value(QStringLiteral("PARA")), 1, 1);
    enviar_ = new QPushButton(QStringLiteral("[F2] Enviar Email"));
    enviar_->setObjectName(QStringLiteral("cmdSend"));
    auto* consultar = new QPushButton(QStringLiteral("[F5] Seleccionar"));
    consultar->setObjectName(QStringLiteral("CmdConsultar"));
    auto* salir = new QPushButton(QStringLiteral("[ESC] Salir"));
    salir->setObjectName(QStringLiteral("cmdExit"));
    // Buttons in a QDialog are auto-default, so Enter in a line edit could press one of them. With
    // that off, Enter in a box does not send the mail.
    for (QPushButton* b : {enviar_, consultar, salir}) b->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addWidget(enviar_);
    botones->addWidget(consultar);
    botones->addWidget(salir);
    gd->addLayout(botones, 0, 2, 2, 1);

    auto* msg = new QGroupBox(QStringLiteral("Mensaje"));
    auto* gm = new QGridLayout(msg);
    campos_.insert(QStringLiteral("ASUNTO"), Caja(QStringLiteral("Asunto"), 150, false));
    // No length limit here: the box holds a whole list of paths joined by semicolons.
    campos_.insert(QStringLiteral("ADJUNTO"), Caja(QStringLiteral("Adjunto"), 0, true));
    // Replaces only the object name that Caja gave; the DataField property and the map key stay
    // "Adjunto" and "ADJUNTO".
    campos_.value(QStringLiteral("ADJUNTO"))->setObjectName(QStringLiteral("txtAttach"));
    gm->addWidget(new QLabel(QStringLiteral("Asunto:")), 0, 0);
    gm->addWidget(campos_.value(QStringLiteral("ASUNTO")), 0, 1, 1, 3);
    gm->addWidget(new QLabel(QStringLiteral("Adjunto")), 1, 0);
    gm->addWidget(campos_.value(QStringLiteral("ADJUNTO")), 1, 1);
    auto* buscar = new QPushButton(QStringLiteral("..."));
    buscar->setObjectName(QStringLiteral("cmdBrowse"));
    buscar->setToolTip(QStringLiteral("Buscar"));
    auto* abrir = new QPushButton(QStringLiteral("Abrir"));
    abrir->setObjectName(QStringLiteral("CmdAbrir"));
    abrir->setToolTip(QStringLiteral("Abrir"));
    for (QPushButton* b : {buscar, abrir}) b->setAutoDefault(false);
    gm->addWidget(buscar, 1, 2);
    gm->addWidget(abrir, 1, 3);
    gm->addWidget(new QLabel(QStringLiteral("Mensaje")), 2, 0);
    mensaje_ = new QPlainTextEdit;
    mensaje_->setObjectName(QStringLiteral("TxtFields_Mensaje"));
    mensaje_->setProperty("DataField", QStringLiteral("Mensaje"));
    gm->addWidget(mensaje_, 2, 1, 1, 3);
    lblComen_ = new QLabel(QStringLiteral("Comentario:"));
    comentario_ = new QPlainTextEdit;
    comentario_->setObjectName(QStringLiteral("TxtComen"));
    arriba_ = new QRadioButton(QStringLiteral("Arriba del mensaje"));
    arriba_->setObjectName(QStringLiteral("OptArriba"));
    abajo_ = new QRadioButton(QStringLiteral("Debajo del mensaje"));
    abajo_->setObjectName(QStringLiteral("OptAbajo"));
    // Both radio buttons end up under the same group box, which makes them exclusive: checking one
    // unchecks the other, and MuestraCampos relies on that.
    arriba_->setChecked(true);
    gm->addWidget(lblComen_, 3, 0);
    gm->addWidget(comentario_, 3, 1, 1, 3);
    auto* pos = new QHBoxLayout;
    pos->addWidget(arriba_);
    pos->addWidget(abajo_);
    pos->addStretch();
    gm->addLayout(pos, 4, 1, 1, 3);
    navegador_ = new QTextBrowser;
    navegador_->setObjectName(QStringLiteral("WebBrowser1"));
    // A click on a link in the page neither navigates inside the browser nor opens another
    // program.
    navegador_->setOpenLinks(false);
    gm->addWidget(navegador_, 5, 0, 1, 4);

    auto* est = new QGroupBox(QStringLiteral("Estado"));
    auto* ge = new QHBoxLayout(est);
    estado_ = new QListWidget;
    estado_->setObjectName(QStringLiteral("lstStatus"));
    estado_->setStyleSheet(QStringLiteral("QListWidget { background-color: grey; color: white; }"));
    estado_->setMaximumHeight(60);
    progreso_ = new QLabel(QStringLiteral("%"));
    progreso_->setObjectName(QStringLiteral("lblProgress"));
    progreso_->setFrameShape(QFrame::Box);
    progreso_->setAlignment(Qt::AlignCenter);
    progreso_->setMinimumWidth(60);
    ge->addWidget(estado_, 1);
    ge->addWidget(progreso_);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(datos);
    lay->addWidget(msg, 1);
    lay->addWidget(est);

    connect(enviar_, &QPushButton::clicked, this, &FrmEnviar::cmdSend_Click);
    connect(consultar, &QPushButton::clicked, this, &FrmEnviar::cmdConsultar_Click);
    // accept() hides the dialog without running closeEvent, so the flag that closeEvent resets has
    // to be reset here as well.
    connect(salir, &QPushButton::clicked, this, [this] {
        e_.EnvioManual = false;
        accept();
    });
    connect(buscar, &QPushButton::clicked, this, &FrmEnviar::cmdBrowse_Click);
    connect(abrir, &QPushButton::clicked, this, &FrmEnviar::CmdAbrir_Click);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &FrmEnviar::cmdSend_Click);
    // Both callbacks capture this window, so the mail object may call them only while the window
    // exists.
    e_.Cerrar = [this] { accept(); };
    e_.Ocultar = [this] { hide(); };

    // Loading: the sender settings, the page shown, the boxes of the mode.
    e_.Carga();
    navegador_->setVisible(e_.MostrarAntes && !e_.EnvioManual);
    // The page is loaded even in manual mode, where the browser stays hidden. If the file cannot
    // be opened, the browser stays blank and the dialog still comes up.
    if (e_.MostrarAntes && !e_.ArchivoWeb.trimmed().isEmpty()) {
        QFile pagina(e_.ArchivoWeb);
        if (pagina.open(QIODevice::ReadOnly)) {
            // Relative paths in the page, such as those of images, resolve against the folder of
            // the page file.
            navegador_->document()->setBaseUrl(QUrl::fromLocalFile(e_.ArchivoWeb));
            navegador_->setHtml(QString::fromUtf8(pagina.readAll()));
        }
    }
    // The two modes exclude each other: manual shows the message editor, otherwise the comment box
    // and its position buttons appear.
    mensaje_->setVisible(e_.EnvioManual);
    for (QWidget* w : std::initializer_list<QWidget*>{lblComen_, comentario_, arriba_, abajo_}) w->setVisible(!e_.EnvioManual);
    MuestraCampos();
}

// Unknown names give a null pointer, the default of QHash::value. LeeCampos and MuestraCampos use
// the result unchecked, so the four keys inserted by the constructor must stay.
QLineEdit* FrmEnviar::Campo(const QString& campo) const { return campos_.value(campo.trimmed().toUpper()); }

// Has to run before a command changes the mail object, or the MuestraCampos that follows would put
// the old values over what the operator typed. Hidden boxes are read too.
void FrmEnviar::LeeCampos()
{
    e_.De = Campo(QStringLiteral("De"))->text();
    e_.Para = Campo(QStringLiteral("Para"))->text();
    e_.Asunto = Campo(QStringLiteral("Asunto"))->text();
    e_.Adjunto = Campo(QStringLiteral("Adjunto"))->text();
    e_.Mensaje = mensaje_->toPlainText();
    e_.Comentario = comentario_->toPlainText();
    e_.ComentarioArriba = arriba_->isChecked();
}

void FrmEnviar::MuestraCampos()
{
    Campo(QStringLiteral("De"))->setText(e_.De);
    Campo(QStringLiteral("Para"))->setText(e_.Para);
    Campo(QStringLiteral("Asunto"))->setText(e_.Asunto);
    Campo(QStringLiteral("Adjunto"))->setText(e_.Adjunto);
    // setPlainText resets the cursor and the undo history, so the text is replaced only when it
    // differs.
    if (mensaje_->toPlainText() != e_.Mensaje) mensaje_->setPlainText(e_.Mensaje);
    if (comentario_->toPlainText() != e_.Comentario) comentario_->setPlainText(e_.Comentario);
    (e_.ComentarioArriba ? arriba_ : abajo_)->setChecked(true);
    estado_->clear();
    estado_->addItems(e_.Estado);
    if (estado_->count() > 0) {
        // Making the last row current scrolls the newest status line into view; clearing the
        // selection then removes its highlight.
        estado_->setCurrentRow(estado_->count() - 1);
        estado_->clearSelection();
    }
    progreso_->setText(e_.Progreso);
    enviar_->setEnabled(e_.EnviarHabilitado);
}

void FrmEnviar::cmdSend_Click()
{
    LeeCampos();
    // The button stays disabled until MuestraCampos applies EnviarHabilitado after the send.
    enviar_->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The command may close the window: the boxes are shown before.
    const auto cerrar = e_.Cerrar;
    bool cerrado = false;
    // For the duration of the send, a request to close is only noted. The saved callback must be
    // put back before returning, since this one refers to a local variable.
    e_.Cerrar = [&cerrado] { cerrado = true; };
    e_.cmdSend_Click();
    e_.Cerrar = cerrar;
    QGuiApplication::restoreOverrideCursor();
    MuestraCampos();
    if (cerrado) accept();
}

void FrmEnviar::cmdConsultar_Click()
{
    LeeCampos();
    auto& c = lookup::gCons3();
    // The search object comes by reference from gCons3(), so the options are set just before the
    // search that uses them.
    c.Checks = true;
    c.CampoDevuelto = QStringLiteral("email");
    QString busca, where;
    c.ConsultaSearch(QStringLiteral("Select * from vt_e_mail order by razonsocial"), nullptr, QString(), busca, where);
    // When the search leaves no value list, an empty list is passed on.
    e_.EligeDestinatarios(c.Valores.value_or(QStringList()));
    MuestraCampos();
}

void FrmEnviar::cmdBrowse_Click()
{
    LeeCampos();
    platform::ui::DialogoArchivo d;
    d.SetFiltroDialogo(QStringLiteral("All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|"
                                      "Images (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif"));
    d.SetTituloDialogo(QStringLiteral("Select File Attachment(s)"));
    d.MuestraAbrirVarios();
    // Zero means the operator confirmed. After a cancel the attachments stay as LeeCampos read
    // them.
    if (d.Cancelado() == 0) e_.AgregaAdjuntos(d.NombresArchivo());
    MuestraCampos();
}

void FrmEnviar::CmdAbrir_Click()
{
    LeeCampos();
    // Each attachment opens with the program the desktop gives it.
    for (const QString& a : e_.Adjunto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Parts of zero length are already dropped by the split; this drops those of blanks only.
        // "a.pdf; ;b.doc" opens two files.
        if (a.trimmed().isEmpty()) continue;
        const auto r = platform::lib::lanzador().AbreDocumento(a.trimmed());
        if (!r.ok)
            platform::ui::MsgBox(QStringLiteral("No se pudo abrir ") + a.trimmed() + QStringLiteral(": ") + r.error,
                                 platform::ui::vbCritical, QStringLiteral("Error"));
    }
}

void FrmEnviar::keyPressEvent(QKeyEvent* e)
{
    // Only F2 has a key of its own; Escape does not close the window.
    if (e->key() == Qt::Key_Escape) {
        // QDialog answers Escape by rejecting the dialog, so the event is consumed before the base
        // class sees it.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmEnviar::closeEvent(QCloseEvent* e)
{
    e_.EnvioManual = false;
    QDialog::closeEvent(e);
}

bool EnviarMail_Especial(const QString& Cuenta, const QString& Arch, QWidget* padre)
{
    // Declared before the window, so that on the early return the window, which refers to this
    // object, is destroyed first.
    auto envio = std::make_unique<EnvioMail>();
    envio->MostrarAntes = true;
    envio->ArchivoWeb = Arch;
    auto ventana = std::make_unique<FrmEnviar>(*envio, padre);  // loads the sender settings
    QString error;
    // The window must already exist here, because its constructor ran Carga and installed the
    // callbacks. A failure without an error text returns false silently.
    if (!envio->EnviarMail_Especial(Cuenta, Arch, &error)) {
        if (!error.isEmpty())
            platform::ui::MsgBox(error, platform::ui::vbCritical | platform::ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
        return false;
    }
    ventana->MuestraCampos();
    FrmEnviar* w = ventana.release();
    w->setAttribute(Qt::WA_DeleteOnClose);
    // destroyed is emitted from the QObject destructor, after the FrmEnviar part is gone, so
    // nothing in the window can still use the mail object when it is deleted. This also covers
    // deletion by the parent.
    QObject::connect(w, &QObject::destroyed, [e = envio.release()] { delete e; });
    w->show();
    return true;
}

}  // namespace mail
