// The room-control configuration window on the control window: the
// configuration tab's "Ir a Configuracion General" opens it with the
// operating date; the window reads the configuration again when it closes.
//
//   controlwindow::InstalaConfiguracion(ventana);   // before the window loads
#pragma once

namespace controlwindow {

class Anfitrion;

void InstalaConfiguracion(Anfitrion& ventana);

}  // namespace controlwindow
