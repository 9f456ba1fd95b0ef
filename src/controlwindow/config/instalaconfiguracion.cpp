/*
 * Ties the general-configuration command to the modal settings window; the operating date is read
 * from FHOPERATIVA at each use, not at registration.
 */
#include "controlwindow/config/instalaconfiguracion.h"

#include "controlwindow/config/frmctrolhotelconfig.h"
#include "controlwindow/contrato.h"
#include "platform/ui/campos.h"

namespace controlwindow {

void InstalaConfiguracion(Anfitrion& ventana)
{
    ventana.Registra(Comando::ConfiguracionGeneral, [&ventana] {
        FrmCtrolHotelConfig::Abre(ventana.Campos().Texto(QStringLiteral("FHOPERATIVA")));
    });
}

}  // namespace controlwindow
