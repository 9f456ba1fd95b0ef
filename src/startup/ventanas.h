// The common face of the windows: icon and toolbar style when a window
// loads, and the status bar with the connection, cash register and version.
#pragma once

#include <QString>

class QWidget;
namespace platform::ui { class BarraEstado; }

namespace ModGlobal {

// Run first thing while a window loads: its icon (the file "tolvane.ico" of
// the current folder when it has none) and the station's toolbar style
// (ctx().gFlatToolbars) on its toolbars "UtilBel1", "TBarRep1" and "Util0011".
void InicializaFormulario(QWidget* Formulario);

// Shows the message; on the first call for a status bar also fills the
// panels SERVER, USUARIO, BASEDEDATOS, CAJA and VERSION (a cash register
// missing from the table of registers is added as "CAJA " and its number).
void ActualizaBarraEstado(platform::ui::BarraEstado* BarraEstado, const QString& Mensaje);

}  // namespace ModGlobal
