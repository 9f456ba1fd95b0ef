// Banks and cheques for the payment grid: cheques in portfolio, chequebook
// ranges, own cheques already issued, and the accounts and codes of banks.
// Nothing here writes.
#pragma once

#include <QString>
#include <QVariant>

#include "platform/lib/importe.h"

class DB_Dll;
namespace adodb { class Recordset; }

namespace ast {

class Bancos {
public:
    Bancos();
    explicit Bancos(DB_Dll& db);

    // Whether the bank's cheque is held in portfolio. On true the recordset
    // stands on the row of that amount (the first row when none matches or
    // the amount is 0).
    bool ExisteChequeEnCartera(const QString& IdBanco, const QVariant& NroCheque, adodb::Recordset& Rs,
                               platform::lib::Importe Importe);
    // Whether an own cheque's number lies in an enabled chequebook of the
    // bank and series; shows the enabled ranges when it does not.
    bool ValidaNumeroChequera(const QString& IdBanco, const QString& Serie, double NroCheque, bool Muestra);
    // The account of a bank (of its deferred cheques with Diferido). An
    // account code (EsCuenta, or longer than the banks' title) comes back
    // when a chequebook has it, else empty.
    QString ObtieneCuentaBanco(const QString& BancoOCuenta, bool Diferido, bool EsCuenta);
    // Whether an own cheque of that number was already issued from the account.
    bool ExisteChequeFirmado(const QString& Cuenta, const QVariant& NroCheque);
    // The bank code of a payment account (an account shorter than a bank
    // part is taken to be a bank code already).
    QString ObtieneIdBanco(const QString& Cuenta);

private:
    int AnchoBanco(const QString& titulo);
    QString Cfg(const QString& clave);
    DB_Dll& db_;
};

}  // namespace ast
