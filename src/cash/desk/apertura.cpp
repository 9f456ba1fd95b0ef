#include "cash/desk/apertura.h"

#include "cash/desk/aperturacaja.h"
#include "cash/desk/frmaperturacaja.h"
#include "database/db_dll.h"
#include "platform/ui/operador.h"

namespace cash {

bool AbreCaja()
{
    AperturaCaja logica;
    // An error the operator aborted while loading ends the opening.
    gDB().Anulado = false;
    if (!logica.Carga() || gDB().Anulado)
        return false;
    platform::ui::operador().Ventana(platform::ui::FabricaVentana{
        QStringLiteral("FrmAperturaCaja"),
        [&logica](QWidget* padre) -> QObject* { return new FrmAperturaCaja(logica, padre); },
        {}});
    return logica.Aceptar;
}

bool ReanudaCaja(const QString& heredada)
{
    AperturaCaja logica;
    return logica.Reanuda(heredada);
}

}  // namespace cash
