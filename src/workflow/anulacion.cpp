/*
 * Hands a voucher's key to the generation functions with the database from gDB(): one call lists
 * the statements, the other carries out the annulment.
 */
#include "workflow/anulacion.h"
#include "workflow/comun.h"

#include "database/db_dll.h"
#include "generation/anulacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"

#include <QStringList>

namespace workflow {

using platform::lib::FuncionesGenerales;

QStringList SentenciasAnulacion(const QString& TC, const QString& Sucursal, const QString& Numero,
                                const QString& Letra)
{
    return generation::SentenciasAnulacionCompleta(gDB(), TC, Sucursal, Numero, Letra);
}

bool AnulacionCompleta(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    // Takes only the key: a list obtained earlier from SentenciasAnulacion is not passed on.
    return generation::AnulacionCompletaPropia(gDB(), TC, Sucursal, Numero, Letra);
}

}  // namespace workflow
