// One button set of the touch panel on the screen: the buttons in rows
// across a scrolled viewport, laid out again when the viewport changes
// size. The article set shows pictures; a click goes to the panel.
#pragma once

#include <QScrollArea>

class QFontMetrics;
class QToolButton;

namespace account {

// A button's caption broken at blanks into lines that fit `ancho` pixels,
// at most `lineas` of them; a word wider than the button is cut, and the
// last line is elided when the rest does not fit.
QString CaptionEnLineas(const QString& texto, const QFontMetrics& fm, int ancho, int lineas);

class PanelTactil;

class VistaPanelTactil : public QScrollArea {
    Q_OBJECT
public:
    // `rubros`: the category set; otherwise the article set.
    VistaPanelTactil(PanelTactil& panel, bool rubros, QWidget* parent = nullptr);

    // Rebuilds the buttons from the panel.
    void Recarga();
    QList<QToolButton*> Botones() const { return botones_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Posiciona();

    PanelTactil& panel_;
    bool rubros_;
    QWidget* superficie_;
    QList<QToolButton*> botones_;
};

}  // namespace account
