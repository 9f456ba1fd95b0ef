// FrmCuotas "Cobranzas con Tarjetas de Crédito. ": the instalments of a card
// charge. The card account's plans (instalments and surcharge percentage)
// are shown in 24 pairs; the operator types the instalments, the dialog
// takes the first plan with at least as many, computes the surcharge on
// what is left to pay and proposes the amount, which the operator may lower.
// Opened by TotalesVentas::VerCuotas; the plans load when it is built.
#pragma once

#include "platform/lib/importe.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace payments {

class FrmCuotas : public QDialog {
    Q_OBJECT
public:
    using Importe = platform::lib::Importe;
    FrmCuotas(const QString& cuenta, Importe total, QWidget* parent = nullptr);

    QString pCuenta;
    bool pAceptar = false;
    Importe pRecargoTjt;   // percentage of the chosen plan; after acceptance the surcharge amount
    Importe pTotalTjt;
    // What this card pays before its surcharge: the voucher total unless
    // other payments already cover part of it. The surcharge, the proposed
    // amount and its limit are computed on it.
    Importe pSaldoTjt;

    // Names the card to the operator and sets what it is to pay (zero or
    // less: the voucher total).
    void ParaPagar(const QString& nombreTarjeta, Importe saldo);

    // Boxes 0 CUOTAS, 1 IMPORTE, 2 RECARGO, 3 TOTAL.
    std::array<QLineEdit*, 4> TxtFields{};
    QLineEdit* Campo(const QString& dataField) const;
    std::array<QLineEdit*, 24> TxtBilletes{};   // instalments of each plan
    std::array<QLineEdit*, 24> TxtCantidad{};   // surcharge percentage of each plan
    QLabel* LBLTARJETA = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    int PlanElegido = -1;                       // the pair painted yellow
    bool ErrorCampo = false;

    void CargarCuotas();
    bool CuotaValida();
    void CalculaRecargo();
    void CampoValida(int indice);
    // A key in box `indice`: Enter validates and moves on.
    void TxtFields_KeyDown(int indice, int keyCode);
    void CmdAceptar_Click();
    void cmdCancelar_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void PintaPar(int i, bool elegido);
};

}  // namespace payments
