/*
 * Turns one of the panel's button lists into tool buttons on a surface inside a scroll area.
 * Recarga throws the old buttons away, builds one per entry and ends in Posiciona, which also runs
 * at each resize and takes the positions from PosicionaThumbs. A click sends only the button's
 * index back to the panel, so the buttons must be rebuilt whenever the panel's list changes.
 */
#include "account/vistapaneltactil.h"

#include "account/paneltactil.h"
#include "platform/ui/grilla.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

namespace account {

namespace {
// Design sizes of the buttons, in pixels.
constexpr int kAncho = 84;
constexpr int kAltoArticulo = 84;
// Used for categories whatever the configuration says; the configured size reaches the article set
// only.
constexpr int kAltoRubro = 37;
// Room the button's frame takes around its text, in pixels.
constexpr int kMargen = 4;
}  // namespace

// Fills each line with as many words as fit. Example with two lines: if "CAFE CON" fits but "CAFE
// CON LECHE" and "LECHE GRANDE" do not, the lines are "CAFE CON" and an elided "LECHE GRANDE".
// `lineas` must be at least 1.
QString CaptionEnLineas(const QString& texto, const QFontMetrics& fm, int ancho, int lineas)
{
    const QStringList palabras = texto.simplified().split(u' ', Qt::SkipEmptyParts);
    QStringList salida;
    QString linea;
    int i = 0;
    for (; i < palabras.size(); ++i) {
        const QString junto = linea.isEmpty() ? palabras[i] : linea + u' ' + palabras[i];
        if (fm.horizontalAdvance(junto) <= ancho) {
            linea = junto;
            continue;
        }
        // Leaving the loop here keeps i on the first word not placed, which is how the end of the
        // method knows what is left over.
        if (!linea.isEmpty()) {
            salida << linea;
            linea.clear();
            if (salida.size() == lineas)
                break;
        }
        // A word alone wider than the button: as much of it as fits.
        QString palabra = palabras[i];
        // Cuts only while another line remains below. On the last line the word stays whole, so
        // that elidedText can mark the cut.
        while (fm.horizontalAdvance(palabra) > ancho && salida.size() < lineas - 1) {
            int n = palabra.size() - 1;
            while (n > 1 && fm.horizontalAdvance(palabra.left(n)) > ancho)
                --n;
            salida << palabra.left(n);
            palabra = palabra.mid(n);
        }
        linea = palabra;
    }
    if (!linea.isEmpty() && salida.size() < lineas)
        salida << linea;
    // Words left over: the last line says so.
    const bool resto = i < palabras.size() || (!salida.isEmpty() && fm.horizontalAdvance(salida.last()) > ancho);
    if (resto && !salida.isEmpty()) {
        // The leftover words are joined on before eliding, so the last line shows as much of them
        // as fits.
        QString ultima = salida.takeLast();
        if (i < palabras.size())
            ultima += u' ' + QStringList(palabras.mid(i)).join(u' ');
        salida << fm.elidedText(ultima, Qt::ElideRight, ancho);
    }
    return salida.join(u'\n');
}

// setWidget takes ownership of the surface. The vertical bar is always on, so the width for the
// columns does not depend on the number of rows. No buttons exist until Recarga runs.
VistaPanelTactil::VistaPanelTactil(PanelTactil& panel, bool rubros, QWidget* parent)
    : QScrollArea(parent), panel_(panel), rubros_(rubros), superficie_(new QWidget)
{
    setObjectName(rubros ? QStringLiteral("picFrame2") : QStringLiteral("picFrame"));
    superficie_->setObjectName(rubros ? QStringLiteral("PicSlide2") : QStringLiteral("picSlide"));
    setWidget(superficie_);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// The old buttons are destroyed at once, so this must not run inside a click of a button of the
// same set. A category click reloads the articles, which is the other set.
void VistaPanelTactil::Recarga()
{
    const QList<BotonTactil>& datos = rubros_ ? panel_.Rubros() : panel_.Articulos();
    qDeleteAll(botones_);
    botones_.clear();
    int ancho = kAncho, alto = rubros_ ? kAltoRubro : kAltoArticulo;
    // A configured 1260 gives 84 pixels, the same as the design size; 0 keeps the design size.
    if (!rubros_) {
        // The configured size is in twips, 15 to a pixel.
        if (panel_.AnchoBoton() > 0)
            ancho = panel_.AnchoBoton() / 15;
        if (panel_.AltoBoton() > 0)
            alto = panel_.AltoBoton() / 15;
    }
    for (int i = 0; i < datos.size(); ++i) {
        const BotonTactil& d = datos[i];
        auto* b = new QToolButton(superficie_);
        b->setObjectName(rubros_ ? QStringLiteral("OptThumb2") : QStringLiteral("OptThumb1"));
        b->setProperty("Index", i);
        b->setProperty("Tag", d.tag);
        b->setToolTip(d.caption);
        b->setFixedSize(ancho, alto);
        QFont f(QStringLiteral("Calibri"));
        f.setPointSizeF(8.25);
        b->setFont(f);
        const QFontMetrics fm(b->font());
        // With a height of 84 and a line spacing of 13 this gives 80 / 13 = 6 lines. The inner
        // limit avoids a division by zero, the outer one keeps at least one line for
        // CaptionEnLineas.
        const int lineas = std::max(1, (alto - kMargen) / std::max(1, fm.lineSpacing()));
        // An article's picture above two lines of its caption; without a
        // picture the caption takes the whole button.
        const QPixmap imagen = rubros_ || d.imagen.isEmpty() ? QPixmap() : QPixmap(d.imagen);
        // The null test also covers a file that is there but cannot be loaded as a picture. More
        // than two lines must fit, otherwise no height would be sure to remain for the icon.
        if (!imagen.isNull() && lineas > 2) {
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIcon(QIcon(imagen));
            b->setIconSize(QSize(ancho - 2 * kMargen, alto - kMargen - 2 * fm.lineSpacing()));
            b->setText(CaptionEnLineas(d.caption, fm, ancho - kMargen, 2));
        } else {
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setText(CaptionEnLineas(d.caption, fm, ancho - kMargen, lineas));
        }
        if (d.color != 0)
            b->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; }")
                                 .arg(platform::ui::ColorVB(d.color).name()));
        connect(b, &QToolButton::clicked, this, [this, i] {
            if (rubros_)
                panel_.OptThumb2_Click(i);
            else
                panel_.OptThumb1_Click(i);
        });
        // A child added to a parent that is already visible stays hidden until it is shown.
        b->show();
        botones_ << b;
    }
    Posiciona();
}

// PosicionaThumbs takes the bar off the width, so the bar is added to the viewport here and the
// two cancel out: a viewport of 270 holds 3 columns of 84. The first button's size stands for the
// set. Each layout scrolls back to the top, and one step of the bar moves one row.
void VistaPanelTactil::Posiciona()
{
    if (botones_.isEmpty()) {
        superficie_->resize(0, 0);
        return;
    }
    const QSize boton = botones_.first()->size();
    const DisposicionTactil d = PosicionaThumbs(viewport()->width() + verticalScrollBar()->width(),
                                                viewport()->height(), verticalScrollBar()->width(), boton.width(),
                                                boton.height(), static_cast<int>(botones_.size()));
    for (int i = 0; i < botones_.size(); ++i)
        botones_[i]->move(d.posiciones[i]);
    superficie_->resize(d.anchoSuperficie, d.altoSuperficie);
    verticalScrollBar()->setValue(0);
    verticalScrollBar()->setSingleStep(boton.height());
}

void VistaPanelTactil::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    Posiciona();
}

}  // namespace account
