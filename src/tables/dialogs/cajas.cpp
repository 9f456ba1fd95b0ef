/*
 * Builds captioned grid boxes and follows what happens in them. Sigue installs the SeguidorCajas
 * as event filter on a box; eventFilter then classifies its events through EventoDeCaja and reacts
 * to focus gained, focus lost and Enter. The box last focused stays in actual_, which a dialog
 * reads through Actual().
 */
#include "tables/dialogs/cajas.h"

#include "platform/ui/campos.h"
#include "platform/ui/funcionesformulario.h"
#include "tables/dialogs/frmdatosmozo.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLabel>
#include <QLineEdit>

namespace tables {

QLineEdit* CajaConTitulo(QWidget* ventana, QGridLayout* rejilla, const char* campo, const char* titulo, int largo,
                         int fila, int col)
{
    rejilla->addWidget(new QLabel(QString::fromUtf8(titulo), ventana), fila, col);
    auto* t = new QLineEdit(ventana);
    // The boxes built here share this object name; the data field set next tells them apart.
    t->setObjectName(QStringLiteral("txtfields"));
    platform::ui::SetDataField(t, QString::fromLatin1(campo));
    // A largo of 0 leaves Qt's own length limit in place.
    if (largo > 0)
        t->setMaxLength(largo);
    rejilla->addWidget(t, fila, col + 1);
    return t;
}

EventoCaja EventoDeCaja(const QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::FocusIn:
        return EventoCaja::Foco;
    case QEvent::FocusOut:
        return EventoCaja::Salida;
    case QEvent::KeyPress: {
        const int k = static_cast<const QKeyEvent*>(evento)->key();
        return k == Qt::Key_Return || k == Qt::Key_Enter ? EventoCaja::Enter : EventoCaja::Otro;
    }
    default:
        return EventoCaja::Otro;
    }
}

void SeguidorCajas::Sigue(QLineEdit* caja) { caja->installEventFilter(this); }

bool SeguidorCajas::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    if (!caja)
        return false;
    switch (EventoDeCaja(evento)) {
    case EventoCaja::Foco:
        actual_ = caja;
        if (AlEntrar)
            AlEntrar(caja);
        break;
    case EventoCaja::Salida:
        if (caja == mozo_ && nombre_)
            nombre_->setText(ReglasMozo::NombreMozo(mozo_->text()));
        break;
    case EventoCaja::Enter: {
        // To the next control that takes the keyboard (never a label).
        int tecla = Qt::Key_Return;
        platform::ui::FuncionesFormulario::MueveFoco(tecla, caja);
        // The key is consumed here; passed on, Enter would reach the dialog and press its default
        // button.
        return true;
    }
    case EventoCaja::Otro:
        break;
    }
    return false;
}

}  // namespace tables
