// A configuration read that tells its failure, for work that must stop
// rather than go on with an empty value.
#pragma once

#include <QString>

class DB_Dll;

namespace ModGlobal {

// The value of a key as CfgEn gives it; false when the row could not be read
// (after the operator was told), and Valor is then empty.
bool LeeCfgEn(DB_Dll& db, const QString& Clave, QString& Valor, const QString& Rutina);

}  // namespace ModGlobal
