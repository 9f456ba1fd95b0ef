// The cash register a station works. A station works the register of the
// user it logs in as (the IdCaja of the user's TA_USUARIOS row), so a second
// station on a register of its own logs in as a user whose row names it.
//
//   adodb::Connection cn;  cn.Open("Server=SQLITE;Database=/tmp/demo.db");
//   QString error;
//   if (!tools::CajaDeUsuario(cn, "operador", 3, error)) ...
#pragma once

#include <QString>

namespace adodb {
class Connection;
}  // namespace adodb

namespace tools {

// Gives the user `usuario` the register `caja` (1 to 9999): the register is
// added to V_TA_CAJAS ("Caja N", in the user's business unit, else 1) when
// the database has none of that number, and the user's row names it, in
// its stored four-character form; one transaction. Refused with nothing
// written, the reason in `error`: a user the database does not know, and
// the register the cash closings transfer their balances to
// (TPV_CAJADESTINO), whose opening no station may make.
bool CajaDeUsuario(adodb::Connection& cn, const QString& usuario, int caja, QString& error);

}  // namespace tools
