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
    const QString id = Sucursal + Numero + Letra;
    ModGlobal::GrabaAccionComprobante(TC.trimmed(), id, QStringLiteral("0"), false, false, true,
                                      ModGlobal::NombrePrograma());
    QString proceso = QStringLiteral("Inicia Anulacion Automatica");
    ModGlobal::GrabaErrorAuxiliar(TC + QLatin1Char(' ') + id, proceso, 0, QString());

    const QString copia = SentenciasAnulacion(TC, Sucursal, Numero, Letra).join(QLatin1Char('\r')) + QLatin1Char('\r');
    QString texto = copia;
    bool hayError = false;
    long numero = 0;
    ModGlobal::gActualizarDatosScript2(texto, hayError, numero);

    proceso = QStringLiteral("Eliminacion Automatica");
    ModGlobal::GrabaErrorAuxiliar(copia, proceso, hayError ? numero : 0,
                                  hayError ? QStringLiteral("No se anuló: el lote se deshizo") : QString());
    return !hayError;
}

}  // namespace workflow
