// The target order of an account split: a new open order of a table (or
// room) on the origin's operating date, V_MV_COMANDA's row, with the header
// of its pending voucher ("PE", branch "0000", the 8-digit order number,
// letter "X"), copying the origin order's date, opening time, state,
// account, waiter, price class and deposit.
//
//   tables::DatosComanda origen{...};
//   QString id;  QStringList sentencias;
//   if (tables::CpteDestino(gDB()).GeneraCpte(origen, "33", id, sentencias)) ...run them in one transaction...
//
// The order number is the next internal number of the room accounts plus
// 3, taken from the reserved numbering series, so two stations never build
// two orders with one number or one voucher id.
#pragma once

#include <QString>
#include <QStringList>

class DB_Dll;

namespace tables {

struct DatosComanda {
    QString FhOperativa;  // date text dd/mm/yyyy
    QString FhAlta;       // date and time text
    QString Estado;
    QString Cuenta;
    QString Mozo;
    QString ClasePR;
    QString Dep;
};

class CpteDestino {
public:
    explicit CpteDestino(DB_Dll& db) : db_(db) {}

    // Reserves the order number and appends the order row and the voucher
    // header for `mesa`; `SucNroLetra` receives the new voucher id. False,
    // with nothing appended, when the account has no customer row (an order
    // is never written without its header) or no free number was found.
    bool GeneraCpte(const DatosComanda& origen, const QString& mesa, QString& SucNroLetra, QStringList& sentencias);
    // The same, written at once in a transaction of its own; `error` holds
    // the database's description when it failed.
    bool Graba(const DatosComanda& origen, const QString& mesa, QString& SucNroLetra, QString& error);

    // The closing text written for a closed origin ("dd/mm/yy hh:mm"),
    // empty for any other state.
    QString FhCierre;

private:
    qint64 ReservaNumero();
    DB_Dll& db_;
};

}  // namespace tables
