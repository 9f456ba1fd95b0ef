/*
 * Takes the program's name from its executable file, or from Qt's application name when that is
 * empty, and builds the data folder's path with '/' appended.
 */
#include "startup/servicios.h"

#include "platform/lib/estacion.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ModGlobal {

using platform::lib::Estacion;

QString NombrePrograma()
{
    const QString nombre = QFileInfo(Estacion::Ejecutable()).completeBaseName();
    return nombre.isEmpty() ? QCoreApplication::applicationName() : nombre;
}

QString CarpetaPrograma() { return Estacion::CarpetaDatos() + QLatin1Char('/'); }

}  // namespace ModGlobal
