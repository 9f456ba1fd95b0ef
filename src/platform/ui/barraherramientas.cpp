/*
 * Turns a list of key names into a row of text buttons with optional function keys, and reports
 * presses through one signal. The constructor fills the button and function-key tables, from which
 * ActualizaAtajo derives tooltip and shortcut. Mouse clicks and shortcuts go through Presiona,
 * while ProcesaTecla searches the function-key table itself for forwarded codes. Both paths refuse
 * a disabled key.
 */
#include "platform/ui/barraherramientas.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>

namespace platform::ui {

QStringList BarraHerramientas::Comandos()
{
    return {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "PLANILLA", "CANCELAR", "GRABAR", "CERRAR"};
}

QStringList BarraHerramientas::Reportes()
{
    return {"PANTALLA", "IMPRESORA", "CONSULTAR", "CERRAR"};
}

QString TituloClave(const QString& clave)
{
    const QString k = clave.toUpper();
    return k.left(1) + k.mid(1).toLower();
}

namespace {
// The two sets need separate tables because F11 belongs to REPORTE in one and PANTALLA in the
// other. A name in neither, such as CERRAR, gets 0.
int TeclaPorDefecto(const QString& clave, bool reporte)
{
    static const QHash<QString, int> comandos{{"NUEVO", vbKeyF2}, {"BORRAR", vbKeyF4}, {"CONSULTAR", vbKeyF5},
                                              {"PLANILLA", vbKeyF6}, {"GRABAR", vbKeyF10}, {"REPORTE", vbKeyF11}};
    static const QHash<QString, int> reportes{{"CONSULTAR", vbKeyF5}, {"PANTALLA", vbKeyF11}, {"IMPRESORA", vbKeyF12}};
    return (reporte ? reportes : comandos).value(clave, 0);
}

// Keeps the distance from F1: 116 is vbKeyF1 + 4 and gives Qt::Key_F5. Codes outside F1 to F12
// give 0, for which no shortcut is made.
int TeclaQt(int vbKeyCode)
{
    return vbKeyCode >= vbKeyF1 && vbKeyCode <= vbKeyF12 ? Qt::Key_F1 + (vbKeyCode - vbKeyF1) : 0;
}
}  // namespace

BarraHerramientas::BarraHerramientas(const QStringList& claves, QWidget* parent) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    // Of the two standard sets only the report one has PANTALLA, so its presence picks the report
    // table for the whole bar.
    const bool reporte = claves.contains(QStringLiteral("PANTALLA"), Qt::CaseInsensitive);
    for (const QString& c : claves) {
        const QString clave = c.toUpper();
        claves_ << clave;
        auto* b = new QToolButton(this);
        b->setObjectName(clave);
        b->setText(TituloClave(clave));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, clave] { Presiona(clave); });
        lay->addWidget(b);
        botones_.insert(clave, b);
        teclas_.insert(clave, TeclaPorDefecto(clave, reporte));
        // Must follow both inserts, since ActualizaAtajo reads the function key and dereferences
        // the button.
        ActualizaAtajo(clave);
    }
    lay->addStretch();
}

bool BarraHerramientas::Habilitado(const QString& clave) const
{
    QToolButton* b = Boton(clave);
    // Leaves out the state of the toolbar and its parents, so a key's own setting can be read
    // while the bar is disabled; the pressing methods add isEnabled() for that.
    return b && b->isEnabledTo(this);
}

void BarraHerramientas::SetHabilitado(const QString& clave, bool habilitado)
{
    if (QToolButton* b = Boton(clave))
        b->setEnabled(habilitado);
}

void BarraHerramientas::SetBotonVisible(const QString& clave, bool visible)
{
    if (QToolButton* b = Boton(clave))
        b->setVisible(visible);
}

int BarraHerramientas::TeclaFuncion(const QString& clave) const
{
    return teclas_.value(clave.toUpper(), 0);
}

void BarraHerramientas::SetTeclaFuncion(const QString& clave, int vbKeyCode)
{
    const QString k = clave.toUpper();
    if (!botones_.contains(k))
        return;
    teclas_.insert(k, vbKeyCode);
    ActualizaAtajo(k);
}

void BarraHerramientas::ActualizaAtajo(const QString& clave)
{
    // Without this the previous function key would go on pressing the key. take() gives nullptr
    // when there is no shortcut, and deleting that does nothing.
    delete atajos_.take(clave);
    const int vb = teclas_.value(clave, 0);
    QToolButton* b = botones_.value(clave);
    b->setToolTip(vb ? QStringLiteral("%1 [F%2]").arg(TituloClave(clave)).arg(vb - vbKeyF1 + 1) : TituloClave(clave));
    if (const int qt = TeclaQt(vb)) {
        auto* s = new QShortcut(QKeySequence(qt), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, clave] { Presiona(clave); });
        atajos_.insert(clave, s);
    }
}

bool BarraHerramientas::Presiona(const QString& clave)
{
    const QString k = clave.toUpper();
    if (!Habilitado(k) || !isEnabled())
        return false;
    emit clicked(k);
    return true;
}

bool BarraHerramientas::ProcesaTecla(int& keyCode)
{
    if (keyCode == 0)
        return false;
    for (const QString& k : std::as_const(claves_)) {
        if (teclas_.value(k) == keyCode && Habilitado(k) && isEnabled()) {
            // Cleared before the signal, so the caller's code is already 0 while the slots run.
            keyCode = 0;
            emit clicked(k);
            return true;
        }
    }
    return false;
}

void BarraHerramientas::SetStyleBar(int estilo)
{
    estilo_ = estilo;
    for (QToolButton* b : std::as_const(botones_))
        b->setAutoRaise(estilo != 0);
}

}  // namespace platform::ui
