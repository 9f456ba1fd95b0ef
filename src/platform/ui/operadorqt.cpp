/*
 * Asks the operator's questions with real Qt dialogs. Message, input and date boxes are built on
 * the stack, run modally and turned back into the vb replies or values that the interface
 * promises; file questions go to Qt's own dialogs. Prompts pass through SaltosDeLinea, empty
 * titles of the boxes built here are filled in by Titulo, and Padre picks the owner window. Wait
 * signs do not block: the working code keeps them alive by calling Texto and Cancelado, which
 * process events. Windows of logic run in a modal loop, hand over their values and are then hidden
 * or deleted.
 */
#include "platform/ui/operadorqt.h"

#include "platform/ui/ventanaconservada.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::ui {

QString TextoRespuesta(int respuesta)
{
    // Each with its Alt key; no two buttons of one set share a letter.
    switch (respuesta) {
    case vbOK: return QStringLiteral("&Aceptar");
    case vbCancel: return QStringLiteral("&Cancelar");
    case vbAbort: return QStringLiteral("&Anular");
    case vbRetry: return QStringLiteral("&Reintentar");
    case vbIgnore: return QStringLiteral("&Omitir");
    case vbYes: return QStringLiteral("&Sí");
    case vbNo: return QStringLiteral("&No");
    default: return QString();
    }
}

QString SaltosDeLinea(const QString& texto)
{
    QString t = texto;
    // Pairs go first; otherwise the "\r" of "a\r\nb" would turn into a second line break and leave
    // a blank line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

namespace {

QWidget* Padre()
{
    // An open modal window comes first, so that a question asked from it opens above it and not
    // behind. With no active window the result is null and the dialog has no parent.
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
}

QString Titulo(const QString& programa, const QString& title)
{
    if (!title.isEmpty())
        return title;
    return programa.isEmpty() ? QApplication::applicationName() : programa;
}

// Roles guide how the platform arranges the buttons. The reply is found by the button itself, so
// two replies may share a role.
QMessageBox::ButtonRole Rol(int respuesta)
{
    switch (respuesta) {
    case vbOK: case vbYes: case vbRetry: return QMessageBox::AcceptRole;
    case vbNo: return QMessageBox::NoRole;
    case vbCancel: case vbAbort: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
    }
}

bool Entrada(const QString& programa, const QString& prompt, const QString& title, QString& valor, bool oculto)
{
    QInputDialog d(Padre());
    d.setWindowTitle(Titulo(programa, title));
    d.setLabelText(SaltosDeLinea(prompt));
    d.setTextValue(valor);
    d.setTextEchoMode(oculto ? QLineEdit::Password : QLineEdit::Normal);
    d.setOkButtonText(TextoRespuesta(vbOK));
    d.setCancelButtonText(TextoRespuesta(vbCancel));
    // On cancel `valor` keeps what the caller passed in.
    if (d.exec() != QDialog::Accepted)
        return false;
    valor = d.textValue();
    return true;
}

class CartelQt final : public Cartel {
public:
    CartelQt(const QString& programa, const QString& texto, bool cancelable)
    {
        // The customized hints ask for a title bar without a close button.
        dialogo_ = new QDialog(Padre(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        dialogo_->setAttribute(Qt::WA_DeleteOnClose, false);
        dialogo_->setWindowTitle(Titulo(programa, QString()));
        dialogo_->setObjectName(QStringLiteral("CartelEspera"));
        dialogo_->setWindowModality(Qt::ApplicationModal);
        auto* lay = new QVBoxLayout(dialogo_);
        etiqueta_ = new QLabel(SaltosDeLinea(texto), dialogo_);
        etiqueta_->setMinimumWidth(320);
        etiqueta_->setAlignment(Qt::AlignCenter);
        // A long line goes on in the next one: the sign never cuts its text.
        etiqueta_->setWordWrap(true);
        lay->addWidget(etiqueta_);
        if (cancelable) {
            auto* boton = new QPushButton(TextoRespuesta(vbCancel), dialogo_);
            // The dialog is the context object, so the connection ends with it and the lambda
            // cannot run on a sign already destroyed.
            QObject::connect(boton, &QPushButton::clicked, dialogo_, [this] { cancelado_ = true; });
            // Escape (or closing the sign) cancels the wait as the button
            // does, rather than hiding a sign whose wait goes on.
            QObject::connect(dialogo_, &QDialog::rejected, dialogo_, [this] { cancelado_ = true; });
            lay->addWidget(boton, 0, Qt::AlignCenter);
        }
        dialogo_->show();
        // Painted, and nothing else run on the way (no timer, no socket): a
        // sign may show while a statement waits on this thread.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                    | QEventLoop::X11ExcludeTimers);
    }
    ~CartelQt() override { delete dialogo_; }
    void Texto(const QString& texto) override
    {
        if (dialogo_) {
            etiqueta_->setText(SaltosDeLinea(texto));
            // The sign takes the size its new lines need.
            dialogo_->adjustSize();
            // Clicks and keys are held back here and delivered later, when Cancelado() processes
            // events without that limit. A long task that calls just Texto() never learns of a
            // cancel.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    bool Cancelado() override
    {
        // Timers, sockets and user input all run inside this call, so the caller's data may change
        // during it. Once set, cancelado_ stays true for the life of the sign.
        QApplication::processEvents();
        return cancelado_;
    }

private:
    // The parent window may be destroyed first and take the dialog with it. The pointer then turns
    // null, so Texto() does nothing and the destructor deletes nothing. etiqueta_ is a child of
    // the dialog and is valid only while this is not null.
    QPointer<QDialog> dialogo_;
    QLabel* etiqueta_ = nullptr;
    bool cancelado_ = false;
};

// Runs a non-dialog window modally until it hides.
class EsperaOculta final : public QObject {
public:
    explicit EsperaOculta(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            loop_.quit();
        // False lets the window handle the event as usual; the filter only watches.
        return false;
    }

private:
    QEventLoop& loop_;
};

}  // namespace

int OperadorQt::MsgBox(const QString& prompt, int buttons, const QString& title)
{
    QMessageBox box(Padre());
    box.setWindowTitle(Titulo(programa_, title));
    // Without this Qt guesses the format, and a prompt that looks like HTML would be shown as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(SaltosDeLinea(prompt));
    switch (IconoBotones(buttons)) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const QList<int> respuestas = RespuestasDe(buttons);
    QList<QAbstractButton*> botones;
    // `botones` and `respuestas` run in step: the same index gives a button and its reply, which
    // the lookups below depend on.
    for (int r : respuestas)
        botones << box.addButton(TextoRespuesta(r), Rol(r));
    // vbYesNo + vbQuestion + vbDefaultButton2 is 292, whose default part is 1: the second button,
    // No. An index past the last button, such as vbDefaultButton3 on a set of two, leaves the
    // choice to Qt.
    const int porDefecto = BotonPorDefecto(buttons);
    if (porDefecto < botones.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(botones[porDefecto]));
    const int escape = RespuestaEscape(buttons);
    // The escape reply is taken from the same list as the buttons, so indexOf finds it. It is set
    // by hand because a set such as Yes/No has no button that Qt would take for Escape by its
    // role.
    box.setEscapeButton(botones[respuestas.indexOf(escape)]);
    box.exec();
    const int i = botones.indexOf(box.clickedButton());
    return i >= 0 ? respuestas[i] : escape;
}

bool OperadorQt::InputBox(const QString& prompt, const QString& title, QString& valor)
{
    return Entrada(programa_, prompt, title, valor, false);
}

bool OperadorQt::InputBoxOculto(const QString& prompt, const QString& title, QString& valor)
{
    return Entrada(programa_, prompt, title, valor, true);
}

QString OperadorQt::ArchivoAbrir(const QString& title, const QString& filtro, const QString& carpeta)
{
    // Qt returns an empty string on cancel, which is what the interface promises.
    return QFileDialog::getOpenFileName(Padre(), title, carpeta, FiltroQt(filtro));
}

// Not part of the Operador interface, so it is called on an OperadorQt itself. Cancelling gives an
// empty list.
QStringList OperadorQt::ArchivosAbrir(const QString& title, const QString& filtro, const QString& carpeta)
{
    return QFileDialog::getOpenFileNames(Padre(), title, carpeta, FiltroQt(filtro));
}

QString OperadorQt::ArchivoGuardar(const QString& title, const QString& filtro, const QString& nombre)
{
    return QFileDialog::getSaveFileName(Padre(), title, nombre, FiltroQt(filtro));
}

bool OperadorQt::EligeFecha(const QString& title, QDate& fecha)
{
    QDialog d(Padre());
    d.setWindowTitle(Titulo(programa_, title));
    auto* lay = new QVBoxLayout(&d);
    auto* cal = new QCalendarWidget(&d);
    cal->setSelectedDate(fecha.isValid() ? fecha : QDate::currentDate());
    lay->addWidget(cal);
    auto* botones = new QDialogButtonBox(&d);
    botones->addButton(TextoRespuesta(vbOK), QDialogButtonBox::AcceptRole);
    botones->addButton(TextoRespuesta(vbCancel), QDialogButtonBox::RejectRole);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // A double click or Enter on a day accepts it without going to the button.
    QObject::connect(cal, &QCalendarWidget::activated, &d, &QDialog::accept);
    lay->addWidget(botones);
    if (d.exec() != QDialog::Accepted)
        return false;
    fecha = cal->selectedDate();
    return true;
}

std::unique_ptr<Cartel> OperadorQt::MuestraCartel(const QString& texto, bool cancelable)
{
    return std::make_unique<CartelQt>(programa_, texto, cancelable);
}

void OperadorQt::CursorOcupado(bool ocupado)
{
    // Qt stacks override cursors, so each call with true needs one with false; the arrow returns
    // when the outermost wait ends. The check skips a restore when the stack is empty.
    if (ocupado)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

int OperadorQt::Ventana(const FabricaVentana& fabrica)
{
    if (!fabrica.crear)
        return 0;
    QObject* objeto = fabrica.crear(Padre());
    auto* ventana = qobject_cast<QWidget*>(objeto);
    // The factory returned null or an object that is no widget. Deleting null does nothing, and
    // alCerrar is not called as there is no window to read.
    if (!ventana) {
        delete objeto;
        return 0;
    }
    int resultado = 0;
    if (auto* d = qobject_cast<QDialog*>(ventana)) {
        resultado = d->exec();
    } else {
        QEventLoop loop;
        EsperaOculta espera(loop);
        // Installed before show(), so a window that hides at once after showing is not missed.
        ventana->installEventFilter(&espera);
        ventana->setWindowModality(Qt::ApplicationModal);
        ventana->show();
        loop.exec();
        // The filter and its loop end with this block, while the window lives on to be read, and
        // perhaps kept for another use.
        ventana->removeEventFilter(&espera);
        resultado = ventana->property("resultado").toInt();
    }
    // Must come before the window is deleted, because the callback reads its fields.
    if (fabrica.alCerrar)
        fabrica.alCerrar(ventana, resultado);
    // A kept window is only hidden, as its maker will show it again; any other is deleted here, so
    // callers must not hold on to it after Ventana returns.
    if (EsVentanaConservada(ventana))
        ventana->hide();
    else
        delete ventana;
    return resultado;
}

}  // namespace platform::ui
