// The view of the payment grid inside the totals window's payment tab: a
// grid view over TotalesVentas::MSFlexGrid2() and the floating cell editor
// "txtEdit2". Every key, double click and focus change goes to the rules
// (TotalesVentas), and the panel then shows their editor model again; the
// window repaints its totals on `cambio`.
#pragma once

#include <QWidget>

class QLineEdit;
namespace platform::ui { class VistaGrilla; }

namespace payments {

class TotalesVentas;

class PanelPagos : public QWidget {
    Q_OBJECT
public:
    PanelPagos(TotalesVentas& logica, QWidget* parent = nullptr);

    platform::ui::VistaGrilla* Vista() const { return vista_; }
    QLineEdit* Editor() const { return editor_; }
    // Shows the editor as the rules left it and takes the focus request
    // "txtEdit2".
    void Refresca();

signals:
    void cambio();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Ubica();
    TotalesVentas& logica_;
    platform::ui::VistaGrilla* vista_ = nullptr;
    QLineEdit* editor_ = nullptr;
};

}  // namespace payments
