// The perceptions dialog: gross-income perceptions by province, one row per
// province, whose total goes back to the totals window.
//
//   auto& d = lookup::gFrmCargaPercepciones();
//   if (d.Muestra() && d.pAcepto) campo = d.pTotalPercepciones;
//
// The dialog lives for the whole run, so the rows accepted for a voucher
// are there at the next opening; the rows of an opening that ended in
// "&Cancelar" (or the close box) are discarded. Amounts read in the
// station's regional format ("12,50" is twelve and a half where the comma
// is the decimal separator; a plain "12.50" reads the same everywhere).
#pragma once

#include "platform/lib/importe.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace lookup {

// The value of an amount text; 0 for a text that states no amount.
platform::lib::Importe ValorPercepcion(const QString& texto);

class FrmCargaPercepciones : public QDialog {
    Q_OBJECT
public:
    explicit FrmCargaPercepciones(QWidget* padre = nullptr);

    bool pAcepto = false;
    platform::lib::Importe pTotalPercepciones;

    // Fills the province list from TA_ESTADOS (description, 200 blanks, code).
    void LlenarComboProvincias();
    // Shows the dialog modally; loads the provinces at the first showing.
    bool Muestra();

    QComboBox* CmbProvincias = nullptr;
    QLineEdit* txtImporte = nullptr;
    QToolButton* imgAgregar = nullptr;
    QToolButton* imgEliminar = nullptr;
    QTreeWidget* LstPercepciones = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    // Handlers (public so that a window test can press them).
    void imgAgregar_Click();
    void imgEliminar_Click();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    // Marks the start of an opening: the rows a cancel goes back to.
    void Abre();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    QList<QStringList> filasAlAbrir_;
    bool cargado_ = false;
};

// The program's one dialog, created on first use; LiberaPercepciones
// discards it (tests).
FrmCargaPercepciones& gFrmCargaPercepciones();
void LiberaPercepciones();

}  // namespace lookup
