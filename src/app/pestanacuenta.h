// The account tab's own controls as the control window lays them out, handed
// to the room account when it plugs in. The room account reaches the window
// only through its contract; this is the one place that knows both.
//
//   account::TabCuenta& tab = app::InstalaCuenta(ventana);
#pragma once

#include "account/instalacuenta.h"
#include "controlwindow/frmcrtolhotel.h"

namespace app {

inline account::ControlesPestanaCuenta ControlesCuenta(controlwindow::FrmCrtolHotel& w)
{
    account::ControlesPestanaCuenta k;
    k.grilla = &w.MSFlexGrid2();
    k.vista = w.VistaGrilla2();
    k.editor = w.TxtEdit2();
    k.tipo = w.CmbTC();
    k.botones = w.FrmParam3();
    k.total = w.LblTotalCm();
    k.fechaOperativa = w.LblFhOperativa();
    k.nombreCliente = w.LblNombreCliente();
    k.preFactura = w.CmdImprimir();
    k.rubros = w.FrmRubros();
    k.articulos = w.FrmGraf();
    return k;
}

// The room account plugged into the window's account tab.
inline account::TabCuenta& InstalaCuenta(controlwindow::FrmCrtolHotel& w)
{
    return account::InstalaCuenta(w, ControlesCuenta(w));
}

}  // namespace app
