/*
 * Shows the payment grid with one floating line edit over it and turns what the operator does into
 * calls on TotalesVentas. Keys, double clicks and focus changes go to the rules, which alter the
 * grid and the editor model txtEdit2; the panel then emits cambio. Refresca copies that model into
 * the line edit, so it must run after the rules have changed it. Typed text goes the other way,
 * into txtEdit2.texto, at each edit.
 */
#include "payments/panelpagos.h"

#include "payments/totalesventas.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/vistagrilla.h"
#include "startup/contexto.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace payments {

namespace ui = platform::ui;

PanelPagos::PanelPagos(TotalesVentas& logica, QWidget* parent) : QWidget(parent), logica_(logica)
{
    setObjectName(QStringLiteral("PanelPagos"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    vista_ = new ui::VistaGrilla(&logica_.MSFlexGrid2(), this);
    vista_->setObjectName(QStringLiteral("VistaMSFlexGrid2"));
    // The payment columns are narrow: their captions are read whole.
    vista_->SetTitulosEnteros(true);
    v->addWidget(vista_);
    setFocusProxy(vista_);
    // The viewport is the parent, so the editor lies over the cells and is clipped at their edge.
    editor_ = new QLineEdit(vista_->viewport());
    editor_->setObjectName(QStringLiteral("txtEdit2"));
    editor_->setFrame(false);
    editor_->hide();
    editor_->installEventFilter(this);
    vista_->viewport()->installEventFilter(this);

    // Enter on a cell that already holds a value (the amount a plan or the
    // rest to pay proposed, an account) takes it at once, as Enter in the
    // editor does; an empty cell opens for typing.
    connect(vista_, &ui::VistaGrilla::teclaEscrita, this, [this](int ascii) {
        logica_.MSFlexGrid2_KeyPress(ascii);
        if (ascii == 13 && logica_.txtEdit2.visible && !logica_.txtEdit2.texto.trimmed().isEmpty())
            logica_.txtEdit2_KeyDown(ui::vbKeyReturn);
        emit cambio();
    });
    connect(vista_, &ui::VistaGrilla::teclaAbajo, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete || key == Qt::Key_Insert) {
            // 45 is the code that MSFlexGrid2_KeyDown tests for Insert.
            logica_.MSFlexGrid2_KeyDown(key == Qt::Key_Delete ? ui::vbKeyDelete : 45);
            emit cambio();
        }
    });
    connect(vista_, &ui::VistaGrilla::dobleClic, this, [this] {
        logica_.MSFlexGrid2_DblClick();
        emit cambio();
    });
    connect(vista_, &ui::VistaGrilla::focoRecibido, this, [this] {
        // Read before the call, because MSFlexGrid2_GotFocus closes the editor. Without an open
        // editor nothing was written to a cell, so no repaint is asked for.
        const bool abierto = logica_.txtEdit2.visible;
        logica_.MSFlexGrid2_GotFocus();
        if (abierto)
            emit cambio();
    });
    // textEdited fires for the operator's edits and not for setText, so Refresca does not feed its
    // own text back into the model.
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& t) { logica_.txtEdit2.texto = t; });
}

void PanelPagos::Ubica()
{
    const auto& e = logica_.txtEdit2;
    // Without a valid rectangle the editor keeps its last geometry.
    const QRect r = vista_->RectCelda(e.fila, e.columna);
    if (r.isValid())
        editor_->setGeometry(r);
}

void PanelPagos::Refresca()
{
    const auto& e = logica_.txtEdit2;
    // A MaxLength of 0 in the model means no limit; 32767 is the line edit's own default.
    if (e.visible) {
        // The length first: a limit left from another column would cut the text.
        editor_->setMaxLength(e.MaxLength > 0 ? e.MaxLength : 32767);
        // setText moves the cursor to the end, so equal text is left alone to keep the operator's
        // place.
        if (editor_->text() != e.texto)
            editor_->setText(e.texto);
        // Scrolling comes before Ubica, since the cell's rectangle depends on the scroll position.
        vista_->scrollTo(logica_.MSFlexGrid2().index(e.fila, e.columna));
        Ubica();
        editor_->show();
        editor_->raise();
    } else {
        editor_->hide();
    }
    // The request is used up even when the editor is hidden, so it cannot take the focus at a
    // later refresh. It is cleared before setFocus, which can run event handlers at once.
    if (logica_.FocoPedido == QLatin1String("txtEdit2")) {
        logica_.FocoPedido.clear();
        if (e.visible)
            editor_->setFocus(Qt::OtherFocusReason);
    }
}

bool PanelPagos::eventFilter(QObject* objeto, QEvent* evento)
{
    // A resize can move the cells, so the editor is placed again; returning false lets the view
    // handle the event too.
    if (objeto == vista_->viewport() && evento->type() == QEvent::Resize) {
        Ubica();
        return false;
    }
    if (objeto != editor_)
        return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn: {
        const auto& c = startup::ctx();
        QPalette p = editor_->palette();
        p.setColor(QPalette::Base, ui::ColorVB(c.gColorFondo));
        p.setColor(QPalette::Text, ui::ColorVB(c.gColorLetra));
        editor_->setPalette(p);
        break;
    }
    case QEvent::FocusOut: {
        QPalette p = editor_->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        editor_->setPalette(p);
        break;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        int codigo = 0;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: codigo = ui::vbKeyReturn; break;
        case Qt::Key_Up: codigo = ui::vbKeyUp; break;
        case Qt::Key_Down: codigo = ui::vbKeyDown; break;
        default: break;
        }
        if (codigo == 0)
            break;
        // The rules check and store the model's text, so it is brought level with the line edit
        // first. Returning true keeps the key from the line edit; keys without a code here follow
        // the normal path.
        logica_.txtEdit2.texto = editor_->text();
        logica_.txtEdit2_KeyDown(codigo);
        emit cambio();
        return true;
    }
    default: break;
    }
    return QWidget::eventFilter(objeto, evento);
}

}  // namespace payments
