// Checks of the taxpayer id (CUIT) and the labour id (CUIL).
#pragma once

#include <QString>

class DB_Dll;

namespace ModGlobal {

// The check of an 11-digit id on its own: blanks, "-", "/" and "." are
// removed; the digits found are weighted by 5,4,3,2,7,6,5,4,3,2,1 (later
// digits weigh nothing, other characters are skipped); the number passes
// when the cleaned text has 11 to 13 characters and the sum divides by 11.
bool DigitoVerificadorCUIT(const QString& numero);

// Whether a description of TA_TIPODOCUMENTO names CUIT (or, with cuil,
// CUIL too).
bool EsDescripcionCUIT(const QString& descripcion, bool cuil);

// Whether the document-type code is CUIT or CUIL (by its description).
bool EsTipoDocumentoCUIT(const QString& codigoTipo);
bool EsTipoDocumentoCUIT(DB_Dll& db, const QString& codigoTipo);
// The code of the first CUIT type of TA_TIPODOCUMENTO, "" when none.
QString ObtieneTipoDocumentoCUIT();
QString ObtieneTipoDocumentoCUIT(DB_Dll& db);
// True when the number is acceptable for the document type: numbers of
// other types are not tested.
bool ValidaCUIT(const QString& numero, const QString& tipoDocumento);
bool ValidaCUIT(DB_Dll& db, const QString& numero, const QString& tipoDocumento);

}  // namespace ModGlobal
