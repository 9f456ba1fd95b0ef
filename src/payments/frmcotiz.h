// FrmCotiz "Ingrese Moneda y Cotización": a quantity of a foreign currency
// at a rate; the amount in the voucher's currency follows quantity times
// rate. The numeric keypad on the right edits the box that last had the
// focus. Opened by PideMonedaCotizacion (dialogospago.h), which fixes the
// currency and fills in the rate of the day.
#pragma once

#include "platform/lib/importe.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace lookup { class UCTecladoNum; }

namespace payments {

class FrmCotiz : public QDialog {
    Q_OBJECT
public:
    explicit FrmCotiz(QWidget* parent = nullptr);

    QComboBox* CmbMoneda = nullptr;
    QLineEdit* TxtCotiz = nullptr;
    QLineEdit* TxtCantidad = nullptr;
    QLineEdit* TxtImporte = nullptr;
    lookup::UCTecladoNum* UCTecladoNum1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    QString Moneda;
    platform::lib::Importe Cotizacion;
    bool Cancelar = false;
    QDate FechaAsiento;
    int Id = 0;
    // The box the keypad edits: 1 rate, 2 quantity, 3 amount, 0 none yet.
    int Objetivo = 0;

    void ObtieneTxtImporte();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void TeclaPulsada(const QString& valor);
    void TeclaOK();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace payments
