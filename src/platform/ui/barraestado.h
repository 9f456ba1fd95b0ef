// A status bar whose panels are addressed by key.
//
//   auto* sb = new BarraEstado(this);
//   sb->AgregaPanel("MENSAJE", 1);        // stretches
//   sb->AgregaPanel("SERVER");
//   sb->SetTextoPanel("SERVER", "Srv: local");
//   sb->SetToolTipPanel("SERVER", sb->TextoPanel("SERVER"));
//
// Keys ignore case. Writing to a key the bar lacks does nothing and reports
// false, so a window without a panel is served all the same.
#pragma once

#include <QHash>
#include <QStatusBar>

class QLabel;

namespace platform::ui {

class BarraEstado : public QStatusBar {
    Q_OBJECT
public:
    explicit BarraEstado(QWidget* parent = nullptr);

    // Adds a panel at the right end; stretch 0 keeps it as wide as its text.
    QLabel* AgregaPanel(const QString& clave, int stretch = 0, const QString& texto = QString());
    bool TienePanel(const QString& clave) const { return paneles_.contains(clave.toUpper()); }
    QString TextoPanel(const QString& clave) const;
    bool SetTextoPanel(const QString& clave, const QString& texto);
    QString ToolTipPanel(const QString& clave) const;
    bool SetToolTipPanel(const QString& clave, const QString& texto);
    QLabel* Panel(const QString& clave) const { return paneles_.value(clave.toUpper(), nullptr); }

private:
    QHash<QString, QLabel*> paneles_;
};

}  // namespace platform::ui
