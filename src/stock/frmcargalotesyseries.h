// The serial and lot dialog: the grid of stock rows (or of units in entry
// mode) with its floating cell editor, the article label, the two toolbar
// buttons, "F2 &Aceptar" and "&Cancelar". Every rule belongs to
// stock::CargaLotesySeries; the window shows its values and hands it the
// operator's keys. Accept and Cancel (Esc, the close box) only hide it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

namespace platform::ui { class EditorCelda; class VistaGrilla; }

namespace stock {

class CargaLotesySeries;

class FrmCargaLotesySeries : public QDialog {
    Q_OBJECT
public:
    // `logica` has been loaded (CargaDatos) and outlives the window.
    explicit FrmCargaLotesySeries(CargaLotesySeries& logica, QWidget* parent = nullptr);

    // Shows the dialog modally through the operator.
    static void Muestra(CargaLotesySeries& logica);

    CargaLotesySeries& Logica() { return logica_; }
    platform::ui::VistaGrilla* MSFlexGrid1() const { return grilla_; }
    platform::ui::EditorCelda* TxtEdit() const { return editor_; }
    QLabel* LblArticulo() const { return lblArticulo_; }
    QPushButton* CmdAceptar() const { return cmdAceptar_; }
    QPushButton* CmdCancelar() const { return cmdCancelar_; }
    QToolButton* Boton(int indice) const;   // toolbar buttons 1 and 2

    void CmdAceptar_Click();
    void Toolbar1_ButtonClick(int indice);

private:
    void TxtEdit_KeyDown(int key);

    CargaLotesySeries& logica_;
    platform::ui::VistaGrilla* grilla_ = nullptr;
    platform::ui::EditorCelda* editor_ = nullptr;
    QLabel* lblArticulo_ = nullptr;
    QPushButton* cmdAceptar_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
    QToolButton* botones_[2] = {nullptr, nullptr};
};

}  // namespace stock
