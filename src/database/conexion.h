// Whether the database object has a connection to read from.
#pragma once

class DB_Dll;

namespace database {

// Open, or lost at a statement: the next read opens it again (asking the
// operator while that fails). A setting takes its default only when there is
// no database at all, never because the connection was lost.
bool HayConexion(const DB_Dll& db);

}  // namespace database
