/*
 * Gives windows shared keyboard and text-box behaviour: finding boxes by data field, moving focus
 * on Enter, filtering typed characters by tag, and clearing or loading boxes. The key methods take
 * the code by reference and set it to 0 once it is used up or rejected. AplicaEstilo prepares a
 * window and, through TecladoDeLaSuite, installs the application-wide Enter filter and focus mark
 * once. The decimal separator is shared by the whole process behind a mutex, and FiltraTecla reads
 * it for amounts.
 */
#include "platform/ui/funcionesformulario.h"

#include "platform/ui/campos.h"
#include "platform/ui/separadordecimal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMutex>
#include <QPushButton>
#include <QToolButton>

namespace platform::ui {

int FuncionesFormulario::IndiceCampo(const QString& campo, const ConjuntoCampos& cajas)
{
    return cajas.IndiceCampo(campo);
}

int FuncionesFormulario::IndiceCampo(const QString& campo, const QList<QLineEdit*>& cajas)
{
    const QString buscado = campo.trimmed();
    for (qsizetype i = 0; i < cajas.size(); ++i) {
        if (cajas[i] && DataField(cajas[i]).trimmed().compare(buscado, Qt::CaseInsensitive) == 0) {
            const int indice = IndiceControl(cajas[i]);
            // A box without an Index property is reported by its position in the list, so an
            // unnumbered third box gives 2.
            return indice >= 0 ? indice : static_cast<int>(i);
        }
    }
    return -1;
}

bool FuncionesFormulario::EsTeclaAceptar(int keyCode)
{
    // Takes both the suite's code and Qt's two, so callers may pass either kind without
    // converting.
    return keyCode == vbKeyReturn || keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter;
}

void FuncionesFormulario::MueveFoco(int& keyCode, QWidget* desde)
{
    if (!EsTeclaAceptar(keyCode))
        return;
    // Enter is used up from here on, even when no widget can take the focus.
    keyCode = 0;
    QWidget* w = desde ? desde : QApplication::focusWidget();
    if (!w)
        return;
    QWidget* ventana = w->window();
    // The focus chain is a ring, so coming back to the start means that no other widget qualifies.
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        // TabFocus is one bit of the policy, so the mask also accepts StrongFocus and leaves out
        // widgets that take focus by click alone.
        if (n->window() == ventana && (n->focusPolicy() & Qt::TabFocus) && n->isVisible() && n->isEnabled()) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void FuncionesFormulario::FiltraTecla(const QObject* caja, int& keyAscii)
{
    // Control characters such as Backspace (8) must pass, or the box could not be edited.
    if (keyAscii < 32)
        return;
    // A null box or one with another tag matches no branch below, and its key goes through
    // unchanged. Characters are judged one at a time, without looking at the text already typed.
    const QString tag = Tag(caja).trimmed().toUpper();
    const bool digito = keyAscii >= '0' && keyAscii <= '9';
    if (tag == QLatin1String("FECHA")) {
        if (keyAscii == '-' || keyAscii == '.')
            keyAscii = '/';
        else if (!digito && keyAscii != '/')
            keyAscii = 0;
    } else if (tag == QLatin1String("FMTHORA")) {
        if (keyAscii == '.')
            keyAscii = ':';
        else if (!digito && keyAscii != ':')
            keyAscii = 0;
    } else if (tag == QLatin1String("IMPORTE")) {
        // Either mark becomes the separator in force: with "," set, typing "." enters ",". This
        // lets the numeric pad's point work under any setting.
        if (keyAscii == '.' || keyAscii == ',')
            keyAscii = SeparadorDecimal().at(0).unicode();
        else if (!digito && keyAscii != '-')
            keyAscii = 0;
    }
}

void FuncionesFormulario::LimpiaControles(const ConjuntoCampos& cajas)
{
    cajas.Limpia();
}

void FuncionesFormulario::LimpiaControles(QWidget* ventana, const QString& arreglo)
{
    if (!ventana)
        return;
    const QString nombre = arreglo.trimmed();
    const auto hijos = ventana->findChildren<QWidget*>();
    for (QWidget* w : hijos) {
        // Without a name, the members are the widgets that carry a data field, and only text boxes
        // are cleared; with a name, labels of that name are cleared too.
        const bool miembro = nombre.isEmpty() ? !DataField(w).isEmpty()
                                               : w->objectName().compare(nombre, Qt::CaseInsensitive) == 0;
        if (!miembro)
            continue;
        if (auto* caja = qobject_cast<QLineEdit*>(w))
            caja->clear();
        else if (auto* etiqueta = qobject_cast<QLabel*>(w); etiqueta && !nombre.isEmpty())
            etiqueta->clear();
    }
}

int FuncionesFormulario::CargaControles(const ConjuntoCampos& cajas, const std::function<bool(const QString&, QString&)>& valorDe)
{
    int n = 0;
    for (int i : cajas.Indices()) {
        QLineEdit* caja = cajas[i];
        const QString campo = DataField(caja).trimmed();
        // Declared inside the loop so that one field's value cannot carry over to the next. When
        // valorDe returns false the box keeps its text and is not counted.
        QString valor;
        if (caja && !campo.isEmpty() && valorDe(campo, valor)) {
            caja->setText(valor);
            ++n;
        }
    }
    return n;
}

namespace {

// Enter on a focused command button presses it, as Space does.
class EnterEnBotones final : public QObject {
protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // Enter on the numeric pad carries KeypadModifier, so that one is masked out; with Ctrl,
        // Shift or Alt held the key goes on as usual.
        if ((tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
            || (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* boton = qobject_cast<QAbstractButton*>(objeto);
        // Check boxes and radio buttons are also QAbstractButton, and the two casts keep Enter
        // from toggling them.
        if (!boton || !(qobject_cast<QPushButton*>(boton) || qobject_cast<QToolButton*>(boton)) || !boton->isEnabled()
            || !boton->hasFocus())
            return false;
        boton->click();
        // Stops the event here, so a dialog does not also press its default button for the same
        // Enter.
        return true;
    }
};

// The focused control's mark: drawn by the program, so that no platform
// style leaves it out.
const char* const kFoco = "QPushButton:focus, QToolButton:focus { border: 2px solid #1E66C8; padding: 3px 8px; }\n"
                          "QLineEdit:focus, QComboBox:focus, QListView:focus, QTableView:focus, QTreeView:focus "
                          "{ border: 2px solid #1E66C8; }\n";

}  // namespace

void FuncionesFormulario::TecladoDeLaSuite()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The property marks the application as done; without it each styled window would add another
    // filter and another copy of the style rules.
    if (!app || app->property("TecladoDeLaSuite").toBool())
        return;
    app->setProperty("TecladoDeLaSuite", true);
    auto* filtro = new EnterEnBotones;
    filtro->setParent(app);
    app->installEventFilter(filtro);
    // Appended so that rules already set stay in force. Code that later replaces the application's
    // style sheet loses the focus mark, since the property prevents a second run.
    app->setStyleSheet(app->styleSheet() + QLatin1String(kFoco));
}

void FuncionesFormulario::AplicaEstilo(QWidget* ventana, bool)
{
    if (!ventana)
        return;
    TecladoDeLaSuite();
    ventana->setFont(QApplication::font());
    // A window that has its own icon keeps it.
    if (ventana->windowIcon().isNull() && !QApplication::windowIcon().isNull())
        ventana->setWindowIcon(QApplication::windowIcon());
}

void FuncionesFormulario::SeleccionaTexto(QLineEdit* caja)
{
    if (caja)
        caja->selectAll();
}

namespace {

struct SeparadorEstacion {
    QMutex mutex;
    QString separador;  // empty: the system's
};

SeparadorEstacion& Separador()
{
    // Built on first use, and the language makes that initialisation thread-safe, so callers need
    // no start-up order.
    static SeparadorEstacion s;
    return s;
}

}  // namespace

void EstableceSeparadorDecimal(const QString& separador)
{
    auto& s = Separador();
    QMutexLocker l(&s.mutex);
    // An empty string goes back to the locale's decimal point.
    s.separador = separador;
}

QString FuncionesFormulario::SeparadorDecimal()
{
    {
        auto& s = Separador();
        QMutexLocker l(&s.mutex);
        // The copy is made while the lock is held, so a concurrent change cannot disturb it.
        if (!s.separador.isEmpty())
            return s.separador;
    }
    return QLocale().decimalPoint();
}

// Translates a Qt key into the suite's code, so F5 gives 112 + 4 = 116, the value
// BarraHerramientas::ProcesaTecla compares with. A key with no entry gives 0, which ProcesaTecla
// ignores.
int FuncionesFormulario::CodigoVB(int qtKey)
{
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || qtKey == Qt::Key_Space)
        return qtKey;  // Qt uses the ASCII codes here, as the suite does
    switch (qtKey) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab: return vbKeyTab;
    case Qt::Key_Return: case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: return 0;
    }
}

}  // namespace platform::ui
