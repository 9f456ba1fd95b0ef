// The program's report forms copied into a program folder of the test's
// own, as ./run puts them beside the program. The test's CMake target
// defines RECEPCION_FORMULARIOS (the forms' source folder).
#pragma once

#include "platform/lib/estacion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace printingtest {

class CarpetaConFormularios {
public:
    CarpetaConFormularios()
    {
        for (const QString& f : QDir(QStringLiteral(RECEPCION_FORMULARIOS)).entryList({QStringLiteral("*.rpt")}, QDir::Files))
            QFile::copy(QStringLiteral(RECEPCION_FORMULARIOS) + QLatin1Char('/') + f, carpeta_.filePath(f));
        platform::lib::Estacion::EstableceCarpetaPrograma(carpeta_.path());
    }
    ~CarpetaConFormularios() { platform::lib::Estacion::EstableceCarpetaPrograma(QString()); }

private:
    QTemporaryDir carpeta_;
};

}  // namespace printingtest
