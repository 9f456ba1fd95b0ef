#include "platform/ui/dialogoarchivo.h"

#include "platform/ui/operador.h"

namespace platform::ui {

void DialogoArchivo::MuestraAbrir()
{
    const QString r = operador().ArchivoAbrir(titulo_, filtro_, carpeta_);
    cancelado_ = r.isEmpty() ? 1 : 0;
    nombre_ = r;
}

void DialogoArchivo::MuestraGuardar()
{
    QString propuesto = nombre_;
    if (!carpeta_.isEmpty() && !propuesto.isEmpty() && !propuesto.contains(QLatin1Char('/')))
        propuesto = carpeta_ + QLatin1Char('/') + propuesto;
    else if (propuesto.isEmpty())
        propuesto = carpeta_;
    const QString r = operador().ArchivoGuardar(titulo_, filtro_, propuesto);
    cancelado_ = r.isEmpty() ? 1 : 0;
    nombre_ = r;
}

}  // namespace platform::ui
