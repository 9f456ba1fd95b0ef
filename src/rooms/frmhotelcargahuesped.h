// "Agregar Huesped": the window in which the operator records the other
// guests of a reservation. Each guest saved is written to the guest table
// at once and added to the reservation window's guests grid (document in
// column 1, name in column 2; a guest already listed is not added again);
// the window then empties itself for the next guest.
//
//   FrmHotelCargaHuesped w(reservas.MSFlexGrid2());
//   w.txtfields.SetTexto("NroDocumento", "25333444"); ...
//   w.cmdGrabar_Click();
#pragma once

#include "platform/ui/campos.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace platform::ui { class Grilla; }

namespace rooms {

class FichaHuesped;

class FrmHotelCargaHuesped final : public QDialog {
    Q_OBJECT
public:
    explicit FrmHotelCargaHuesped(platform::ui::Grilla& huespedes, QWidget* padre = nullptr);
    ~FrmHotelCargaHuesped() override;

    void Incializa();
    void cmdConsultar();
    // The save; false when it was refused or failed (the boxes stay).
    bool cmdGrabar_Click();
    void CampoValida(QLineEdit* caja);

    bool HayError = false;
    platform::ui::ConjuntoCampos txtfields;
    QLabel* lblproceso = nullptr;
    QLabel* lblprovincia = nullptr;
    QLabel* lblcondiva = nullptr;
    QLabel* lbltipodoc = nullptr;
    QPushButton* cmdGrabar = nullptr;
    QPushButton* cmdConsulta = nullptr;
    QPushButton* cmdSalir = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    platform::ui::Grilla& huespedes_;
    std::unique_ptr<FichaHuesped> ficha_;
    QLineEdit* controlActivo_ = nullptr;
};

}  // namespace rooms
