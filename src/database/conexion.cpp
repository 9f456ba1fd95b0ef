#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "database/conexion.h"

#include "database/db_dll.h"
#include "platform/sql/reconexion.h"

namespace database {

bool HayConexion(const DB_Dll& db)
{
    return db.gOpenFlag || adodb::ConnectionLost(db.gCnn);
}

}  // namespace database
