/*
 * Builds a number as text inside one edit box, which is the keypad's only store for it. Screen
 * keys, the physical keyboard, "Supr" and the host's Importe all change that box, and its
 * textChanged signal passes every change on as TeclaPulsada. Digits and the point work through the
 * event filter, on press and release, while "Supr" and "OK" work through their clicked signal. The
 * flag numeroIniciado_ tells whether a screen key begins a new number or continues the current
 * one, and "OK" resets it.
 */
#include "lookup/tecladonum.h"

#include "platform/lib/funcionesgenerales.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace lookup {

namespace {
// Converts layout measures at 15 twips per pixel, the ratio at 96 dpi, with whole-number division:
// 3720 gives 248 and 40 gives 2.
constexpr int PTecladoNum(int twips) { return twips / 15; }
const char* const kPropColor = "colorTecla";
}  // namespace

UCTecladoNum::UCTecladoNum(QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("UCTecladoNum"));
    setFixedSize(PTecladoNum(3720), PTecladoNum(3420));
    // A child widget does not paint its palette's window colour unless this is on.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0xFF, 0x80));  // &H0080FF80&
    setPalette(pal);
    QFont fuente(QStringLiteral("Calibri"), 8);

    // The fourth column, 2800, belongs to "Supr" and "OK", which are placed directly; the digits
    // use only the first three.
    const int izquierdas[] = {40, 960, 1875, 2800};
    const int altos[] = {120, 960, 1800, 2640};
    // Digit -> (column, row) of the layout.
    const int lugar[11][2] = {{1, 3}, {0, 2}, {1, 2}, {2, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {0, 3}};
    // The index is the digit itself, with 10 for the point, and the handlers and
    // ColorTeclaPresionada rely on that. Digit 7 has place {0, 0}, so it goes to 40 and 120 twips,
    // which is pixel (2, 8).
    for (int i = 0; i <= 10; ++i) {
        auto* b = new QPushButton(i == 10 ? QStringLiteral(".") : QString::number(i), this);
        b->setObjectName(QStringLiteral("CmbBoton(%1)").arg(i));
        b->setFont(fuente);
        b->setGeometry(PTecladoNum(izquierdas[lugar[i][0]]), PTecladoNum(altos[lugar[i][1]]), PTecladoNum(855), PTecladoNum(735));
        b->installEventFilter(this);
        CmbBoton[static_cast<size_t>(i)] = b;
        Pinta(b, ColorNormal);
    }
    CmdBorrar = new QPushButton(QStringLiteral("Supr"), this);
    CmdBorrar->setObjectName(QStringLiteral("CmdBorrar"));
    CmdBorrar->setFont(fuente);
    CmdBorrar->setGeometry(PTecladoNum(2800), PTecladoNum(120), PTecladoNum(855), PTecladoNum(735));
    CmdBorrar->installEventFilter(this);
    Pinta(CmdBorrar, ColorNormal);
    CmdAceptar = new QPushButton(QStringLiteral("OK"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setFont(fuente);
    CmdAceptar->setGeometry(PTecladoNum(2800), PTecladoNum(960), PTecladoNum(855), PTecladoNum(2295));
    CmdAceptar->installEventFilter(this);
    Pinta(CmdAceptar, ColorNormal);

    TxtImporte = new QLineEdit(this);
    TxtImporte->setObjectName(QStringLiteral("TxtImporte"));
    TxtImporte->setGeometry(PTecladoNum(2160), PTecladoNum(2880), PTecladoNum(255), PTecladoNum(285));
    TxtImporte->setAlignment(Qt::AlignRight);
    QFont negrita = TxtImporte->font();
    negrita.setBold(true);
    TxtImporte->setFont(negrita);
    QPalette pt = TxtImporte->palette();
    const QColor cara = pt.color(QPalette::Button);
    pt.setColor(QPalette::Base, cara);
    pt.setColor(QPalette::Text, cara);  // the number is not meant to be read here
    TxtImporte->setPalette(pt);
    TxtImporte->installEventFilter(this);

    // QLineEdit emits textChanged for setText as well as for typing, but not when the text stays
    // the same, so the host hears of real changes only.
    connect(TxtImporte, &QLineEdit::textChanged, this, [this](const QString& t) { emit TeclaPulsada(t); });
    connect(CmdBorrar, &QPushButton::clicked, this, &UCTecladoNum::CmdBorrar_Click);
    connect(CmdAceptar, &QPushButton::clicked, this, &UCTecladoNum::CmdAceptar_Click);
}

// Stores the colour number as a property, for ColorDe to read back, and applies the matching
// palette colour. The resting colour comes from the keypad's palette, not the button's, which may
// still be green.
void UCTecladoNum::Pinta(QPushButton* boton, unsigned color)
{
    boton->setProperty(kPropColor, color);
    QPalette p = boton->palette();
    p.setColor(QPalette::Button, color == ColorPresionado ? QColor(0, 0xFF, 0) : palette().color(QPalette::Button));
    boton->setPalette(p);
}

unsigned UCTecladoNum::ColorDe(const QPushButton* boton)
{
    return boton->property(kPropColor).toUInt();
}

// Leaves numeroIniciado_ alone: if no number is under way, the first screen key pressed afterwards
// replaces the seeded text.
void UCTecladoNum::Importe(const QString& valor)
{
    TxtImporte->setText(valor);
}

bool UCTecladoNum::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type t = evento->type();
    for (int i = 0; i <= 10; ++i) {
        if (objeto != CmbBoton[static_cast<size_t>(i)])
            continue;
        // The keys answer the mouse (or a finger) only: press and release.
        if (t == QEvent::MouseButtonPress)
            CmbBoton_MouseDown(i);
        else if (t == QEvent::MouseButtonRelease)
            CmbBoton_MouseUp(i);
        else if (t == QEvent::KeyPress || t == QEvent::KeyRelease)
            return true;  // a key activated from the keyboard enters nothing
        // The button still gets its mouse events. A quick second tap arrives as a double click
        // instead of a press, but its release enters the digit all the same.
        return false;
    }
    if (objeto == CmdBorrar) {
        if (t == QEvent::MouseButtonPress || t == QEvent::KeyPress)
            Pinta(CmdBorrar, ColorPresionado);
        else if (t == QEvent::MouseButtonRelease || t == QEvent::KeyRelease)
            Pinta(CmdBorrar, ColorNormal);
    } else if (objeto == CmdAceptar) {
        if (t == QEvent::KeyPress)
            Pinta(CmdAceptar, ColorPresionado);
        else if (t == QEvent::KeyRelease)
            Pinta(CmdAceptar, ColorNormal);
    } else if (objeto == TxtImporte && (t == QEvent::KeyPress || t == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Holding a key down sends repeated events; skipping them keeps the screen key from
        // flickering.
        if (!k->isAutoRepeat()) {
            // Stays 0 for any other key, which paints nothing. The 5 of the numeric keypad gives
            // 96 + 5 = 101, and ColorTeclaPresionada takes 96 off again to reach CmbBoton[5].
            int codigo = 0;
            if (k->key() == Qt::Key_Backspace)
                codigo = 8;
            else if (k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9)
                codigo = (k->modifiers() & Qt::KeypadModifier ? 96 : 48) + (k->key() - Qt::Key_0);
            ColorTeclaPresionada(codigo, t == QEvent::KeyPress);
        }
    }
    return false;
}

void UCTecladoNum::ColorTeclaPresionada(int KeyCode, bool presionada)
{
    const unsigned color = presionada ? ColorPresionado : ColorNormal;
    if (KeyCode == 8)
        Pinta(CmdBorrar, color);
    else if (KeyCode >= 48 && KeyCode <= 57)
        Pinta(CmbBoton[static_cast<size_t>(KeyCode - 48)], color);
    else if (KeyCode >= 96 && KeyCode <= 105)
        Pinta(CmbBoton[static_cast<size_t>(KeyCode - 96)], color);
}

void UCTecladoNum::CmbBoton_MouseDown(int Index)
{
    // The old number is cleared on the first press, so the host receives an empty text before the
    // digit that the release adds.
    if (!numeroIniciado_) {
        numeroIniciado_ = true;
        TxtImporte->clear();
    }
    Pinta(CmbBoton[static_cast<size_t>(Index)], ColorPresionado);
}

void UCTecladoNum::CmbBoton_MouseUp(int Index)
{
    Pinta(CmbBoton[static_cast<size_t>(Index)], ColorNormal);
    const QString t = TxtImporte->text();
    // A second separator is ignored, and a comma counts as one because "OK" may have written the
    // regional separator.
    if (Index == 10) {
        if (!t.contains(u'.') && !t.contains(u','))
            TxtImporte->setText(t + u'.');
    } else {
        TxtImporte->setText(t + QString::number(Index));
    }
    // With the focus here and the cursor at the end, typing on the keyboard continues the same
    // number.
    TxtImporte->setFocus();
    TxtImporte->setCursorPosition(static_cast<int>(TxtImporte->text().size()));
}

void UCTecladoNum::CmdBorrar_Click()
{
    TxtImporte->setFocus();
    const int pos = static_cast<int>(TxtImporte->text().trimmed().size());
    TxtImporte->setCursorPosition(pos);
    // Removes the last character wherever the cursor was: "125" becomes "12", and an empty box
    // stays as it is.
    if (pos > 0)
        TxtImporte->setText(TxtImporte->text().left(pos - 1));
}

void UCTecladoNum::CmdAceptar_Click()
{
    // The text is read as an amount and written back in plain form with the regional decimal
    // separator. If that alters it, TeclaPulsada goes out before TeclaOK, so the host already
    // holds the final text when it moves on.
    const platform::lib::Importe valor = platform::lib::FuncionesGenerales::TextoAImporte(TxtImporte->text());
    QString texto = valor.TextoPlano();
    texto.replace(u'.', platform::lib::Regional::SeparadorDecimal());
    Importe(texto);
    // Reset before the signal, so whatever the host does in response finds the keypad ready for a
    // new number.
    numeroIniciado_ = false;
    emit TeclaOK();
}

}  // namespace lookup
