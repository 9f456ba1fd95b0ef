/*
 * Adapts the program's register interface to JSON::ConsultaPadronAfip, passing the caller's record
 * field by field.
 */
#include "taxpayer/padronafip.h"

#include "taxpayer/consultapadronafip.h"

namespace taxpayer {

bool PadronAfip::Consulta(const QString& numero, bool porDocumento, rooms::DatosPadron& d, QString& mensaje)
{
    // The query takes variables, hence the copies; the document type and number are then dropped.
    QString cuit = numero, tipoDocumento, numeroDocumento;
    bool hayError = false, porDoc = porDocumento;
    JSON::ConsultaPadronAfip(cuit, d.Nombre, tipoDocumento, numeroDocumento, d.Direccion, d.Localidad, d.CodPostal,
                             d.IdProvincia, d.CondicionIva, hayError, mensaje, porDoc);
    d.Cuit = cuit;
    return !hayError;
}

}  // namespace taxpayer
