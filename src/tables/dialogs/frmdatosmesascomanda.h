// The table data dialog "Datos Mesa": table, sale reason, waiter and covers
// of a table account about to start, handed back as typed; the caller
// writes them into its fields and validates them there. A reason or waiter
// that does not exist, or covers that are no whole number, are refused
// before the dialog closes, with the focus on the box to correct.
//
//   QString mesa = "12", motivo, mozo, cubiertos;
//   if (tables::FrmDatosMesasComanda::Pide(mesa, motivo, mozo, cubiertos)) ...  // false: cancelled
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tables {

class SeguidorCajas;

class FrmDatosMesasComanda : public QDialog {
    Q_OBJECT
public:
    explicit FrmDatosMesasComanda(QWidget* padre = nullptr);

    // Shows the dialog with `mesa` in its table box; true when accepted,
    // with the four boxes' texts (untrimmed). Cancel, Esc and the close box
    // give false and "NO" in `mesa`.
    static bool Pide(QString& mesa, QString& motivo, QString& mozo, QString& cubiertos);

    // The public texts, set by the accept button ("NO" in Mesa after a cancel).
    QString Mesa, Motivo, Mozo, Cubiertos;

    QLineEdit* TxtMesa = nullptr;       // data field "Mesa"
    QLineEdit* TxtMotivo = nullptr;     // data field "IdMotivoVta"
    QLineEdit* TxtMozo = nullptr;       // data field "Mozo"
    QLineEdit* TxtCubiertos = nullptr;  // data field "Cubiertos"
    QLabel* LblMozo = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    void CmdAceptar_Click();
    void CmdCancelar_Click();
    // The F5 lookup of the box that last had the focus.
    void cmdConsultar();

    // Why the boxes cannot be accepted, and the box to correct (empty text:
    // they can): a sale reason is needed and must exist, a waiter given must
    // exist, covers given are a whole number above zero.
    QString Rechazo(QLineEdit*& caja) const;

protected:
    void reject() override;

private:
    SeguidorCajas* cajas_ = nullptr;
};

}  // namespace tables
