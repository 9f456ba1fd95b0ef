/*
 * Answers VAT questions from two sources: the hotel's own condition comes from the run's context,
 * with no query, while a customer's code is looked up in TA_CONDIVA. The sales test and the
 * message text build on those two readers.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "startup/condicioniva.h"

#include "database/db_dll.h"
#include "startup/contexto.h"

namespace startup {

int CondicionIvaHotel() { return ctx().gCondIvaEmpresa; }

bool VentasSinIva(int condicionIva) { return condicionIva != 1; }

bool VentasSinIva() { return VentasSinIva(CondicionIvaHotel()); }

QString DescripcionCondicionIva(const QString& codigo)
{
    const QString clave = codigo.trimmed();
    // A blank code returns before the database is asked, and NombreCondicionIva then adds no
    // parentheses.
    if (clave.isEmpty())
        return QString();
    return gDB()
        .DatosTabla(QStringLiteral("TA_CONDIVA"), clave, QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo"), 8,
                    QString(), true, true)
        .trimmed();
}

QString NombreCondicionIva(const QString& codigo)
{
    const QString nombre = QStringLiteral("condición de IVA ") + codigo.trimmed();
    const QString descripcion = DescripcionCondicionIva(codigo);
    return descripcion.isEmpty() ? nombre : nombre + QStringLiteral(" (") + descripcion + QLatin1Char(')');
}

}  // namespace startup
