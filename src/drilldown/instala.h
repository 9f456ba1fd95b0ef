// The drill-down windows in the program: the control page's voucher links
// open the one sales-voucher window, and the entry window's article links
// start the suite's articles program.
//
//   drilldown::InstalaDetalleVentas(*controlTab, controlwindow::kEditorArticulos);
#pragma once

#include <QString>

namespace pages {
class PestanaControl;
}

namespace drilldown {

// Fills the Control tab's seam for its voucher links (the sales-voucher
// window's single instance, filled and shown) and names the articles program.
void InstalaDetalleVentas(pages::PestanaControl& control, const QString& programaArticulos);

// Opens the sales-voucher window on a voucher, as the control page's link does.
void AbreDetalleVentas(
    const QString& tc, const QString& sucursal, const QString& numero, const QString& letra, bool esVenta);

}  // namespace drilldown
