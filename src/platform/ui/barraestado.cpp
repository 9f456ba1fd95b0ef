/*
 * Maps case-insensitive keys to labels in a status bar, with AgregaPanel registering each label
 * and the text and tooltip methods reaching it through Panel, where an unknown key gives an empty
 * string or false.
 */
#include "platform/ui/barraestado.h"

#include <QLabel>

namespace platform::ui {

BarraEstado::BarraEstado(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

QLabel* BarraEstado::AgregaPanel(const QString& clave, int stretch, const QString& texto)
{
    const QString k = clave.toUpper();
    // Adding "server" after "SERVER" returns the first label and ignores the new stretch and text,
    // so a key never gets two panels.
    if (QLabel* p = paneles_.value(k, nullptr))
        return p;
    auto* p = new QLabel(texto, this);
    p->setObjectName(k);
    p->setFrameShape(QFrame::StyledPanel);
    p->setFrameShadow(QFrame::Sunken);
    p->setContentsMargins(4, 0, 4, 0);
    addPermanentWidget(p, stretch);
    paneles_.insert(k, p);
    return p;
}

QString BarraEstado::TextoPanel(const QString& clave) const
{
    QLabel* p = Panel(clave);
    return p ? p->text() : QString();
}

bool BarraEstado::SetTextoPanel(const QString& clave, const QString& texto)
{
    QLabel* p = Panel(clave);
    if (!p)
        return false;
    p->setText(texto);
    return true;
}

QString BarraEstado::ToolTipPanel(const QString& clave) const
{
    QLabel* p = Panel(clave);
    return p ? p->toolTip() : QString();
}

bool BarraEstado::SetToolTipPanel(const QString& clave, const QString& texto)
{
    QLabel* p = Panel(clave);
    if (!p)
        return false;
    p->setToolTip(texto);
    return true;
}

}  // namespace platform::ui
