// The payment-method accounts a user may charge to. A user listed in
// MA_CUENTAS_USUARIOS may use only the accounts of his rows; a user
// without rows may use every payment-method account.
//
//   QString opcional = ModGlobal::ConsultaCuentaMedioPago();   // "" after cancel
//   QString cuenta = typed;
//   if (!ModGlobal::ValidaCuentaUsuario(cuenta)) refuse;       // cuenta now the account's CODIGO
#pragma once

#include <QString>

namespace lookup {
// The statement of the payment-method lookup for the user (the connection's user).
QString SentenciaCuentasMedioPago(const QString& usuario, bool restringido);
}  // namespace lookup

namespace ModGlobal {

// Shows the lookup window with the accounts the user may use and returns
// the chosen account's optional code ("" when nothing was chosen).
QString ConsultaCuentaMedioPago();

// Turns a typed optional code into the account's code and tells whether
// the user may use that account. A code that no account has is refused
// (and comes back empty).
bool ValidaCuentaUsuario(QString& Cuenta);

}  // namespace ModGlobal
