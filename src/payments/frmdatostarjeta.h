// FrmDatosTarjeta "Datos Tarjeta de Crédito": the card voucher data of a
// payment row (card number, coupon, instalments, authorisation, remarks).
// A magnetic card reader types the stripe into the card-number box; on
// Enter the number (kept masked but for its last four digits) and the
// holder's name are taken from it. Opened by PideDatosTarjetaCredito
// (dialogospago.h).
#pragma once

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;

namespace payments {

class FrmDatosTarjeta : public QDialog {
    Q_OBJECT
public:
    explicit FrmDatosTarjeta(QWidget* parent = nullptr);

    QString pCodigoCta, pDescripcionCta, SocioNro, CuponNro, Cuotas, Autorizacion, Observaciones;

    // The boxes by data field: SOCIO, OBSERVACIONES, CUPONNRO, CUOTAS, AUTORIZACION.
    QLineEdit* Campo(const QString& dataField) const;
    QLabel* LblCuenta = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    // The loading: header and boxes from the public values.
    void Carga();
    void AsignarDatos();
    void TomarDatos();
    void InicializaDatos();
    bool CampoValida(QLineEdit* caja);
    // A key in a box: Enter confirms it (and reads a stripe in SOCIO).
    void TxtFields_KeyDown(const QString& dataField, int keyCode);
    void CmdAceptar_Click();
    void CmdCancelar_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QHash<QString, QLineEdit*> cajas_;   // upper-cased data field
    bool error_ = false;
};

}  // namespace payments
