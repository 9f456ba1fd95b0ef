/*
 * Asks the current operator for file names and keeps the outcome, taking an empty answer as a
 * cancel, which also clears the earlier name.
 */
#include "platform/ui/dialogoarchivo.h"

#include "platform/ui/operador.h"
#include "platform/ui/operadorqt.h"

namespace platform::ui {

void DialogoArchivo::MuestraAbrir()
{
    const QString r = operador().ArchivoAbrir(titulo_, filtro_, carpeta_);
    cancelado_ = r.isEmpty() ? 1 : 0;
    nombre_ = r;
}

void DialogoArchivo::MuestraAbrirVarios()
{
    // The program's own dialogs choose several files; another operator (a
    // test's script) answers one.
    if (auto* qt = dynamic_cast<OperadorQt*>(&operador())) {
        nombres_ = qt->ArchivosAbrir(titulo_, filtro_, carpeta_);
    } else {
        const QString f = operador().ArchivoAbrir(titulo_, filtro_, carpeta_);
        nombres_ = f.isEmpty() ? QStringList() : QStringList{f};
    }
    cancelado_ = nombres_.isEmpty() ? 1 : 0;
    nombre_ = nombres_.value(0);
}

void DialogoArchivo::MuestraGuardar()
{
    QString propuesto = nombre_;
    // A bare name is joined to the folder: "C:/Datos" and "caja.txt" propose "C:/Datos/caja.txt",
    // while a name with a slash goes as it is. With no name, the folder alone is proposed.
    if (!carpeta_.isEmpty() && !propuesto.isEmpty() && !propuesto.contains(QLatin1Char('/')))
        propuesto = carpeta_ + QLatin1Char('/') + propuesto;
    else if (propuesto.isEmpty())
        propuesto = carpeta_;
    const QString r = operador().ArchivoGuardar(titulo_, filtro_, propuesto);
    cancelado_ = r.isEmpty() ? 1 : 0;
    nombre_ = r;
}

}  // namespace platform::ui
