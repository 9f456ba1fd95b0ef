// Where the database object keeps its files.
#pragma once

#include <QString>

namespace database {

// The program's executable name without extension, and its title.
QString NombreProceso();
QString TituloPrograma();

}  // namespace database
