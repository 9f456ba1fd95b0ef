#include "startup/habitacion.h"

#include "database/db_dll.h"

namespace ModGlobal {

QString NumeroMostrado(const QString& codigo, const QString& nombre)
{
    return nombre.trimmed().isEmpty() ? codigo.trimmed() : nombre.trimmed();
}

QString NumeroHabitacion(const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return QString();
    return NumeroMostrado(codigo, gDB().DatosTabla(QStringLiteral("H_MA_HABITACIONES"), codigo.trimmed(),
                                                   QStringLiteral("Nombre"), QStringLiteral("IdHabitacion"), 8,
                                                   QString(), true, true));
}

}  // namespace ModGlobal
