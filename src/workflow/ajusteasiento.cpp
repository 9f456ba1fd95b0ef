/*
 * Supplies the database from gDB() to the generation functions of the same names and returns their
 * answer unchanged.
 */
#include "workflow/ajusteasiento.h"

#include "database/db_dll.h"
#include "generation/ajusteasiento.h"


namespace workflow {

bool AjusteRedondeoAsiento(Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea, QString& DebeHaber,
                           bool Normal)
{
    // Cuenta, ImporteLinea and DebeHaber go through as the caller's own variables, with no copy
    // here.
    return generation::AjusteRedondeoAsiento(gDB(), Debe, Haber, Cuenta, ImporteLinea, DebeHaber, Normal);
}

bool AjusteDiferenciaAsiento(Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea, QString& DebeHaber,
                             bool Normal)
{
    return generation::AjusteDiferenciaAsiento(gDB(), Debe, Haber, Cuenta, ImporteLinea, DebeHaber, Normal);
}

}  // namespace workflow
