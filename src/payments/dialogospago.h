// The dialogs a payment row asks for, each shown modally through the
// operator seam and handed back through the arguments:
//
//   QString socio, cupon, cuotas, aut, obs;             // the row's values
//   payments::PideDatosTarjetaCredito(codigo, nombre, socio, cupon, cuotas, aut, obs);
//   QString moneda = "2", cotiz, cantidad, importe, fecha = "13/12/2026";
//   if (payments::PideMonedaCotizacion(moneda, cotiz, cantidad, importe, fecha)) ...   // false: cancelled
//
// The card instalments (FrmCuotas) are asked by TotalesVentas::VerCuotas.
#pragma once

#include <QString>

class QColor;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace payments {

// Paints a box of the dialogs: background and text colour (a box left is
// painted back white on black).
void ColoreaCaja(QLineEdit* caja, const QColor& fondo, const QColor& letra);

// The dialogs' accept and cancel buttons, in a row (right-aligned when
// `alDerecha`): neither is a default button, so Enter stays with the boxes.
QHBoxLayout* FilaAceptarCancelar(QWidget* dialogo, const QString& aceptar, const QString& cancelar,
                                 QPushButton*& CmdAceptar, QPushButton*& CmdCancelar, bool alDerecha = true);

// "Datos Tarjeta de Crédito": the card voucher data of a card account.
// "[ESC] &Cancelar" hands back the five card values empty.
void PideDatosTarjetaCredito(const QString& pCodigoCta, const QString& pDescripcionCta, QString& SocioNro,
                             QString& CuponNro, QString& Cuotas, QString& Autorizacion, QString& Observaciones);

// "Ingrese Moneda y Cotización": the quantity of a foreign currency at its
// rate of the day; Importe comes back as quantity times rate. False when
// the operator cancelled (the arguments are then left as they were).
bool PideMonedaCotizacion(QString& Moneda, QString& Cotizacion, QString& Cantidad, QString& Importe,
                          QString& FechaAsiento);

}  // namespace payments
