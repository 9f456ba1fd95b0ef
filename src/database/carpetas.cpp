/*
 * Names the process after its executable, dropping only the last extension, and uses that name
 * when Qt's application name is empty.
 */
#include "database/carpetas.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace database {

QString NombreProceso()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString TituloPrograma()
{
    const QString t = QCoreApplication::applicationName();
    return t.isEmpty() ? NombreProceso() : t;
}

}  // namespace database
