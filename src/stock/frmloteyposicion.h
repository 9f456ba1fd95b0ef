// The lot positions dialog: the positions of the deposit (and their lots)
// with what each holds and what is taken from it, the article label, the
// three toolbar buttons (fill down, zero down, propose), "&Aceptar" and
// "&Cancelar". Every rule belongs to stock::LoteyPosicion; the window shows
// its values and hands it the operator's keys. Accept and Cancel (Esc, the
// close box) only hide it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

namespace platform::ui { class EditorCelda; class VistaGrilla; }

namespace stock {

class LoteyPosicion;

class FrmLoteyPosicion : public QDialog {
    Q_OBJECT
public:
    // `logica` has been loaded (CargaDatos) and outlives the window.
    explicit FrmLoteyPosicion(LoteyPosicion& logica, QWidget* parent = nullptr);

    // Shows the dialog modally through the operator.
    static void Muestra(LoteyPosicion& logica);

    LoteyPosicion& Logica() { return logica_; }
    platform::ui::VistaGrilla* MSFlexGrid1() const { return grilla_; }
    platform::ui::EditorCelda* TxtEdit() const { return editor_; }
    QLabel* LblArticulo() const { return lblArticulo_; }
    QPushButton* CmdAceptar() const { return cmdAceptar_; }
    QPushButton* CmdCancelar() const { return cmdCancelar_; }
    QToolButton* Boton(int indice) const;   // toolbar buttons 1 to 3

    void CmdAceptar_Click();
    void Toolbar1_ButtonClick(int indice);

private:
    void TxtEdit_KeyDown(int key);

    LoteyPosicion& logica_;
    platform::ui::VistaGrilla* grilla_ = nullptr;
    platform::ui::EditorCelda* editor_ = nullptr;
    QLabel* lblArticulo_ = nullptr;
    QPushButton* cmdAceptar_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
    QToolButton* botones_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace stock
