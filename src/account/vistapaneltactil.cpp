#include "account/vistapaneltactil.h"

#include "account/paneltactil.h"
#include "platform/ui/grilla.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace account {

namespace {
// Design sizes of the buttons, in pixels.
constexpr int kAncho = 84;
constexpr int kAltoArticulo = 84;
constexpr int kAltoRubro = 37;
}  // namespace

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

void VistaPanelTactil::Recarga()
{
    const QList<BotonTactil>& datos = rubros_ ? panel_.Rubros() : panel_.Articulos();
    qDeleteAll(botones_);
    botones_.clear();
    int ancho = kAncho, alto = rubros_ ? kAltoRubro : kAltoArticulo;
    if (!rubros_) {
        // The configured size is in twips, 15 to a pixel.
        if (panel_.AnchoBoton() > 0)
            ancho = panel_.AnchoBoton() / 15;
        if (panel_.AltoBoton() > 0)
            alto = panel_.AltoBoton() / 15;
    }
    const QIcon defecto = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (int i = 0; i < datos.size(); ++i) {
        const BotonTactil& d = datos[i];
        auto* b = new QToolButton(superficie_);
        b->setObjectName(rubros_ ? QStringLiteral("OptThumb2") : QStringLiteral("OptThumb1"));
        b->setProperty("Index", i);
        b->setProperty("Tag", d.tag);
        b->setText(d.caption);
        b->setToolTip(d.caption);
        b->setFixedSize(ancho, alto);
        QFont f(QStringLiteral("Calibri"));
        f.setPointSizeF(8.25);
        b->setFont(f);
        if (!rubros_) {
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIcon(d.imagen.isEmpty() ? defecto : QIcon(QPixmap(d.imagen)));
            b->setIconSize(QSize(ancho - 16, alto - 32));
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
        b->show();
        botones_ << b;
    }
    Posiciona();
}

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
