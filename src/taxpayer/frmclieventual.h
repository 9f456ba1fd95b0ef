// FrmCliEventual: the customer (or supplier) of a room's voucher who has no
// account of their own. The operator types the data or fetches it from the
// tax agency's register (F7), looks codes up (F5), and closes the window
// with F2 (the person's own account, found by document or created), F3 (the
// shared final-consumer account) or Esc.
//
//   taxpayer::FrmCliEventual w(true);          // a customer; false: a supplier
//   w.Campos().SetTexto("NUMERO_DOCUMENTO", "20-12345678-6");
//   if (w.exec() == QDialog::Accepted && w.Aceptar) ... w.gCodigo, w.Campos().Texto("CONTACTO")
//
// The window's own checks report in its status line ("LblProceso"), never
// in message boxes.
#pragma once

#include "platform/ui/campos.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace taxpayer {

class FrmCliEventual : public QDialog {
    Q_OBJECT
public:
    // `EsCliente` sets the captions and the accounts F2 and F3 work on.
    explicit FrmCliEventual(bool EsCliente, QWidget* padre = nullptr);

    bool Aceptar = false;   // set by F2 and F3
    QString gCodigo;        // the account F2 found or created
    bool EsEventual = false;  // the caller's; the window never changes it
    bool EsCliente = true;

    // The boxes by data field: NUMERO_DOCUMENTO, CONTACTO, FANTASIA, CALLE,
    // LOCALIDAD, CPOSTAL, PROVINCIA, IVA, DOCUMENTOTIPO.
    platform::ui::ConjuntoCampos& Campos() { return txtFields_; }
    // The status line and the description labels (0 document type,
    // 1 province, 3 VAT condition).
    QString Proceso() const;
    QString Detalle(int indice) const;
    bool ErrorValidacion() const { return errorValidacion_; }

    // Validates one box; codes that do not exist set the error and the
    // status line.
    void CampoValida(QLineEdit* caja);
    // F7: the register installed for the program (rooms::Padron) fills the boxes.
    void CmdValidaCuit_Click();
    // The province code of TA_ESTADOS for the agency's province number.
    static QString CodProvincia(const QString& prov);
    void Consultar();
    void CmdAceptar_Click();
    void CmdEventual_Click();
    void cmdCancelar_Click();
    void CmdConstancia_Click();

    // The lookup of F5: the chosen code of a table, "" when none.
    std::function<QString(const QString& tabla)> QConsulta;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // F2, F3, F5, F7 and Esc, whichever control has the focus.
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Estado(const QString& texto);
    void TeclaAceptar(QLineEdit* caja);
    // The province, VAT-condition and document-type boxes validated in turn;
    // false (focus on the first wrong box) when one holds an unknown code.
    bool CodigosValidos();
    bool ValidaCodigo(QLineEdit* caja, const char* tabla, int detalle, const QString& mensaje);
    void Acepta();

    platform::ui::ConjuntoCampos txtFields_;
    QLabel* lblDetalle_[4] = {};
    QLabel* lblProceso_ = nullptr;
    QPushButton* cmdEventual_ = nullptr;
    QPushButton* cmdAceptar_ = nullptr;
    int indiceActual_ = -1;
    bool errorValidacion_ = false;
    QString mensaje_;
};

}  // namespace taxpayer
