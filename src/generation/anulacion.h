// The complete annulment of a stored sales voucher, so that its number can
// be issued again: its stock rows, lines, tasks, order observations, the
// applications made to it and by it, its accounting entry (under its own and
// its accounting type), the control rows, the reservations bound to it and
// the cash-collection receipts that only paid it. A receipt that also paid
// other vouchers is kept: only its application to this voucher goes.
#pragma once

#include <QString>
#include <QStringList>

class DB_Dll;

namespace generation {

// The statements that remove the voucher and what hangs on it (the receipts
// applied to it are read from MV_APLICACION).
QStringList SentenciasAnulacionCompleta(DB_Dll& db, const QString& TC, const QString& Sucursal,
                                        const QString& Numero, const QString& Letra);
// The annulment leaves its trail: the deletion row ('B') of the voucher
// audit and, on the main database object, the two rows of the error table
// (process "Inicia Anulacion Automatica" with the voucher, and "Eliminacion
// Automatica" with the statements run).
//
// Runs them in the transaction already open on the connection (the trail
// goes with it); false (and the database's message) at the first failure.
bool EjecutaAnulacionCompleta(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                              const QString& Letra);
// Runs them in a transaction of their own: all or nothing; the audit row and
// the first error-table row stay even when it is rolled back. True only
// when the server committed it; false after the operator was told.
bool AnulacionCompletaPropia(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                             const QString& Letra);
// Runs statements in one transaction of their own on the connection, each
// expected to succeed; on the first failure everything is rolled back and
// Error holds the database's description. A statement given in
// UnaFila must change exactly one row.
bool EjecutaEnTransaccion(DB_Dll& db, const QStringList& sentencias, QString& Error,
                          const QStringList& UnaFila = {});

}  // namespace generation
