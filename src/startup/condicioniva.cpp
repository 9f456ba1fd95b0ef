#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "startup/condicioniva.h"

#include "database/db_dll.h"
#include "startup/contexto.h"

namespace startup {

int CondicionIvaHotel() { return ctx().gCondIvaEmpresa; }

bool VentasSinIva(int condicionIva) { return condicionIva != 1; }

bool VentasSinIva() { return VentasSinIva(CondicionIvaHotel()); }

QString NombreCondicionIva(const QString& codigo)
{
    const QString clave = codigo.trimmed();
    const QString nombre = QStringLiteral("condición de IVA ") + clave;
    if (clave.isEmpty())
        return nombre;
    const QString descripcion = gDB().DatosTabla(QStringLiteral("TA_CONDIVA"), clave, QStringLiteral("DESCRIPCION"),
                                                 QStringLiteral("Codigo"), 8, QString(), true, true)
                                    .trimmed();
    return descripcion.isEmpty() ? nombre : nombre + QStringLiteral(" (") + descripcion + QLatin1Char(')');
}

}  // namespace startup
