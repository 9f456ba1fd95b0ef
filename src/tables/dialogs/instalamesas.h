// Plugs the table dialogs into the room account: the waiter dialog into the
// header fields, and the destination room, the split and the table bookings
// into the account's commands.
//
//   tables::InstalaMesas(workflow::ComandosDe(ventana), &account::CamposDe(ventana)->Servicios(), enlaces);
//   account::EstableceDatosMesa(ventana, tables::FrmDatosMesasComanda::Pide);
#pragma once

#include "tables/dialogs/frmreservahotel.h"

namespace workflow { class ComandosCuenta; }
namespace account { struct ServiciosCampos; }

namespace tables {

void InstalaMesas(workflow::ComandosCuenta* comandos, account::ServiciosCampos* servicios,
                  const EnlacesReserva& reservas = {});

}  // namespace tables
