/*
 * Runs the cash opening for the program's entry, for a restarted run and for a change of register,
 * each call on its own short-lived AperturaCaja.
 */
#include "cash/desk/apertura.h"

#include "cash/desk/aperturacaja.h"
#include "cash/desk/frmaperturacaja.h"
#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"

namespace cash {

startup::ResultadoApertura AbreCaja()
{
    AperturaCaja logica;
    // An error the operator aborted while loading ends the opening.
    gDB().Anulado = false;
    // The result is kept until Anulado has been tested: an aborted load counts as not accepted,
    // even if Carga also returned false.
    const bool cargada = logica.Carga();
    if (gDB().Anulado)
        return false;
    if (!cargada)
        return startup::ResultadoApertura::Rechazada();
    // The window works on this local `logica` by reference, so it must be finished before the
    // function returns Aceptar.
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

bool TomaCaja(const QString& unidad, const QString& caja)
{
    const auto& c = startup::ctx();
    // The chosen codes replace the context's register and unit; the user still comes from the
    // context.
    AperturaCaja logica(gDB(), DatosCaja{caja, unidad, c.gUsuarioLogeado});
    return logica.TomaOtraCaja(platform::lib::FuncionesGenerales::LeeFecha(c.gFechaOperativa.trimmed()).date());
}

}  // namespace cash
