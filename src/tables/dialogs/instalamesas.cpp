/*
 * Fills the callbacks through which the account's commands and header fields open the table
 * dialogs, so those parts need not know the dialog classes.
 */
#include "tables/dialogs/instalamesas.h"

#include "account/camposcuenta.h"
#include "tables/dialogs/frmcambiarhabitacion.h"
#include "tables/dialogs/frmdatosmozo.h"
#include "tables/dialogs/frmsepararhabitacion.h"
#include "workflow/comandoscuenta.h"

namespace tables {

void InstalaMesas(workflow::ComandosCuenta* comandos, account::ServiciosCampos* servicios,
                  const EnlacesReserva& reservas)
{
    // Either pointer may be null; its callbacks are then left as they were.
    if (servicios)
        servicios->VentanaMozo = [](const QString& mozo) { return account::DatosMozo{FrmDatosMozo::Muestra(mozo)}; };
    if (comandos) {
        comandos->CambiarMesas = &FrmcambiarHabitacion::CambiarMesas;
        comandos->UnificarMesas = &FrmcambiarHabitacion::UnificarMesas;
        comandos->CargaCpteAPasar = &FrmSepararHabitacion::CargaCpteAPasar;
        // `reservas` is captured by copy because the callback outlives this call and the argument
        // may be a temporary, as the default one is.
        comandos->ReservaMesa = [reservas](QString& mesa, const QString& cliente) {
            return FrmReservaHotel::Reserva(mesa, cliente, reservas);
        };
    }
}

}  // namespace tables
