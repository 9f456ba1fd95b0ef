/*
 * Asks the operator for one line of text. clsInputBox keeps the settings, and Abrir gives the
 * platform's window runner two callbacks: one builds a FrmInputBox from those settings, the other
 * reads the answer when the window closes. The two classes meet through the dialog's public
 * widgets and its pAcepto flag, which the button handlers set. A cancelled dialog and an accepted
 * empty line both come back as an empty string, so a caller cannot tell them apart.
 */
#include "lookup/inputbox.h"

#include "platform/ui/operador.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <stdexcept>

namespace lookup {

namespace {
// Twips to pixels at the usual 15 twips per pixel.
constexpr int PInputBox(int twips) { return twips / 15; }
}  // namespace

FrmInputBox::FrmInputBox(QWidget* padre) : QDialog(padre, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmInputBox"));
    // 6645 twips become 443 pixels and 2160 become 144, less 20, so the client area is fixed at
    // 443 by 124.
    setFixedSize(PInputBox(6645), PInputBox(2160) - 20);
    auto* encabezado = new QFrame(this);
    encabezado->setObjectName(QStringLiteral("FrmEncabezado"));
    encabezado->setGeometry(0, 0, PInputBox(6615), PInputBox(975));
    // A plain child frame does not paint its palette's Window colour by itself; without this the
    // white set below would not show.
    encabezado->setAutoFillBackground(true);
    QPalette pal = encabezado->palette();
    pal.setColor(QPalette::Window, Qt::white);
    encabezado->setPalette(pal);

    ImgPrincipal = new QLabel(encabezado);
    ImgPrincipal->setObjectName(QStringLiteral("ImgPrincipal"));
    ImgPrincipal->setGeometry(PInputBox(360), PInputBox(240), PInputBox(480), PInputBox(480));

    lblDescripcion = new QLabel(QStringLiteral("Ingrese el titulo para las contraseñas"), encabezado);
    lblDescripcion->setObjectName(QStringLiteral("lblDescripcion"));
    lblDescripcion->setGeometry(PInputBox(1080), PInputBox(120), PInputBox(5415), PInputBox(855));
    lblDescripcion->setAlignment(Qt::AlignCenter);
    lblDescripcion->setWordWrap(true);
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setBold(true);
    lblDescripcion->setFont(f);
    QPalette pl = lblDescripcion->palette();
    pl.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblDescripcion->setPalette(pl);

    txtfields = new QLineEdit(this);
    txtfields->setObjectName(QStringLiteral("txtfields"));
    txtfields->setGeometry(PInputBox(1080), PInputBox(1080), PInputBox(5415), PInputBox(285) + 4);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(PInputBox(1560), PInputBox(1680), PInputBox(1815), PInputBox(255) + 6);
    CmdAceptar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(PInputBox(3840), PInputBox(1680), PInputBox(1815), PInputBox(255) + 6);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmInputBox::CmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &FrmInputBox::cmdCancelar_Click);
    // Esc and the close box reject the dialog: pAcepto stays false.

    // Centred on the screen.
    if (const QScreen* s = QApplication::primaryScreen()) {
        const QRect r = s->geometry();
        move(r.width() / 2 - width() / 2, r.height() / 2 - height() / 2);
    }
}

// Values without a case, such as 0 (the initial icono_) or 4, keep the picture and name set before
// the switch.
void FrmInputBox::PonImagen(int icono)
{
    QStyle::StandardPixmap p = QStyle::SP_ComputerIcon;  // the suite's own picture
    QString nombre = QStringLiteral("ImJQS");
    switch (icono) {
    case 1: p = QStyle::SP_FileDialogDetailedView; nombre = QStringLiteral("ImgCortaplumas"); break;
    case 2: p = QStyle::SP_FileDialogListView; nombre = QStringLiteral("ImgConfiguracion"); break;
    case 3: p = QStyle::SP_MessageBoxWarning; nombre = QStringLiteral("ImgCandado"); break;
    case 5: p = QStyle::SP_DirHomeIcon; nombre = QStringLiteral("Imgusuarios"); break;
    case 6: p = QStyle::SP_FileIcon; nombre = QStringLiteral("imgLibro"); break;
    default: break;
    }
    // The pixmap is requested at the label's size, 32 by 32 from 480 twips, so the label needs its
    // geometry before this runs.
    ImgPrincipal->setPixmap(style()->standardIcon(p).pixmap(ImgPrincipal->size()));
    ImgPrincipal->setProperty("imagen", nombre);
}

void FrmInputBox::CmdAceptar_Click()
{
    // Set before accept() ends the dialog, because the closing callback in Abrir decides by this
    // flag whether to read the text.
    pAcepto = true;
    accept();
}

void FrmInputBox::cmdCancelar_Click()
{
    pAcepto = false;
    reject();
}

void clsInputBox::Icono(int32_t QueIcono)
{
    // The test precedes the cast because a value such as 40000 would not fit in 16 bits and would
    // be stored as -25536.
    if (QueIcono < -32768 || QueIcono > 32767)
        throw std::overflow_error("Overflow");
    icono_ = static_cast<int16_t>(QueIcono);
}

QString clsInputBox::Abrir()
{
    // Filled by alCerrar through a reference to this local, so the window has to be closed before
    // Ventana returns; a callback run later would write to a dead variable.
    QString resultado;
    platform::ui::FabricaVentana f;
    f.nombre = QStringLiteral("FrmInputBox");
    f.crear = [this](QWidget* padre) -> QObject* {
        auto* w = new FrmInputBox(padre);
        w->setWindowTitle(titulo_);
        w->lblDescripcion->setText(detalle_);
        // A masking character hides what is typed.
        w->txtfields->setEchoMode(password_.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
        w->txtfields->setText(defecto_);
        w->PonImagen(icono_);
        return w;
    };
    f.alCerrar = [&resultado](QObject* ventana, int) {
        // The cast gives null for a null pointer or another kind of window, and the result then
        // stays empty.
        auto* w = qobject_cast<FrmInputBox*>(ventana);
        if (w && w->pAcepto)
            resultado = w->txtfields->text();
    };
    platform::ui::operador().Ventana(f);
    return resultado;
}

}  // namespace lookup
