// The voucher-number dialog "NUMERO DE COMPROBANTE": branch, number and
// letter of a voucher id. The caller shows it modally, reads cAceptar and
// the three texts, and deletes it.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace ModGlobal {

// A numeric text laid out with at least `digitos` digits (leading zeros);
// any other text unchanged ("12" gives "0012" at four).
QString CerosALaIzquierda(const QString& texto, int digitos);

class FrmComprobante : public QDialog {
    Q_OBJECT
public:
    explicit FrmComprobante(QWidget* parent = nullptr);

    bool cAceptar = false;
    QString cSuc;
    QString cNro;
    QString cLetra;

    QLineEdit* TxtFields[3] = {};   // SUCURSAL, NUMERO, LETRA
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    void CmdAceptar_Click();
    void cmdCancelar_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

}  // namespace ModGlobal
