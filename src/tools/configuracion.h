// A setting of the hotel: a key of the database's configuration table
// (TA_CONFIGURACION), shared by every station. On a database file, whose
// texts compare with the program's own collation, the program's database
// layer is the only way to change one.
//
//   adodb::Connection cn;  cn.Open("Server=SQLITE;Database=/tmp/demo.db");
//   QString antes, error;
//   if (!tools::FijaConfiguracion(cn, "TPV_CUENTADIF", "111010001", antes, error)) ...
#pragma once

#include <QString>

namespace adodb {
class Connection;
}  // namespace adodb

namespace tools {

// Whether `asignacion` has the form CLAVE=VALOR, with a key of letters,
// digits and underscores (at most 50); the value may be empty.
bool AsignacionValida(const QString& asignacion);

// Sets the key `clave` to `valor` (its `Valor`), adding the key when the
// table has none; one transaction, read back before it is reported. The
// key's earlier value goes to `antes` (empty for a new key). Refused with
// nothing written, the reason in `error` (a value over the column's width
// among them).
bool FijaConfiguracion(adodb::Connection& cn, const QString& clave, const QString& valor, QString& antes,
                       QString& error);

}  // namespace tools
