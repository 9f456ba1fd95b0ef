// Program facts that the start-up module's services use.
#pragma once

#include <QString>

namespace ModGlobal {

// The program's executable name (without folder).
QString NombrePrograma();
// The writable folder of the station's files (consultas.qvx ...), with a
// trailing separator.
QString CarpetaPrograma();

}  // namespace ModGlobal
