// The control pages in the control window: the "Control" tab's page view,
// its load and lookup commands and the page's link router; the balance
// query of the menu "Operaciones".
#pragma once

namespace controlwindow {
class Anfitrion;
}
namespace pages {
class PestanaControl;
}

// Plugs the Control tab's rules into the window; returns them (owned by the
// window) so that other subsystems can fill their seams.
pages::PestanaControl* InstalaPaginas(controlwindow::Anfitrion& ventana);
