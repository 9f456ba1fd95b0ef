// The complete annulment of a stored sales voucher: its lines, header,
// stock rows, entry rows and payment applications are removed.
#pragma once

#include <QString>
#include <QStringList>

class DB_Dll;

namespace generation {

// The statements that remove the voucher and what hangs on it. The entry
// rows are selected by the voucher's accounting type as well as its own.
QStringList SentenciasAnulacionCompleta(DB_Dll& db, const QString& TC, const QString& Sucursal,
                                        const QString& Numero, const QString& Letra);
// Runs them in the transaction already open on the connection; false (and
// the database's message) at the first failure.
bool EjecutaAnulacionCompleta(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                              const QString& Letra);
// Runs them in a transaction of their own: all or nothing.
bool AnulacionCompletaPropia(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                             const QString& Letra);
// Runs statements in one transaction of their own on the connection, each
// expected to succeed; on the first failure everything is rolled back and
// Error holds the database's description. A statement given in
// UnaFila must change exactly one row.
bool EjecutaEnTransaccion(DB_Dll& db, const QStringList& sentencias, QString& Error,
                          const QStringList& UnaFila = {});

}  // namespace generation
