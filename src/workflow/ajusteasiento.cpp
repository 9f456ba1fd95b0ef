#include "workflow/ajusteasiento.h"

#include "database/db_dll.h"
#include "generation/ajusteasiento.h"
#include "platform/ui/operador.h"

#include <algorithm>

namespace workflow {

bool AjusteRedondeoAsiento(Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea, QString& DebeHaber,
                           bool Normal)
{
    return generation::AjusteRedondeoAsiento(gDB(), Debe, Haber, Cuenta, ImporteLinea, DebeHaber, Normal);
}

bool AjusteDiferenciaAsiento(Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea, QString& DebeHaber,
                             bool Normal, int LineasAsiento)
{
    if (generation::AjusteDiferenciaAsiento(gDB(), Debe, Haber, Cuenta, ImporteLinea, DebeHaber, Normal, LineasAsiento))
        return true;
    const Importe diferencia = Debe < Haber ? Haber - Debe : Debe - Haber;
    if (!diferencia.EsCero())
        platform::ui::MsgBox(QStringLiteral("El asiento difiere en ") + diferencia.Texto(4)
                                 + QStringLiteral(" entre el Debe y el Haber, más de lo que el redondeo de ")
                                 + QString::number(std::max(1, LineasAsiento))
                                 + QStringLiteral(" lineas puede explicar. No se ajusta."),
                             platform::ui::vbExclamation + platform::ui::vbOKOnly,
                             QStringLiteral("Aviso al Operador"));
    return false;
}

}  // namespace workflow
