// Stand-ins for services that live beside this module until they are built.
#include "startup/contexto.h"
#include "startup/modglobal.h"

namespace ModGlobal {

bool AbreBaseEstadisticas() { return false; }

QDateTime FechaServidor() { return QDateTime::currentDateTime(); }

}  // namespace ModGlobal
