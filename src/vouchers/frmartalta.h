// The window "Articulos": quick creation of an article from an article
// lookup. It shows an ArtAlta and hands it every key and button.
#pragma once

#include "vouchers/artalta.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vouchers {

class FrmArtAlta : public QDialog {
    Q_OBJECT
public:
    FrmArtAlta(ArtAlta& alta, QWidget* padre = nullptr);

    QLineEdit* Txtfields[3] = {nullptr, nullptr, nullptr};  // Codigo, Descripcion, Precio
    QLabel* LblProceso = nullptr;
    QPushButton* CmdMaestro = nullptr;
    QPushButton* CmdAlta = nullptr;
    QPushButton* CmdCancelar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Ejecuta(void (ArtAlta::*accion)());
    void Lee();
    void Muestra();

    ArtAlta& alta_;
    QWidget* frame_ = nullptr;
};

}  // namespace vouchers
