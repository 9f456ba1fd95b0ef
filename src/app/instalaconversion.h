// The control page's conversion links run on the control window's room
// account: the source voucher is loaded into the account tab and the tab's
// own close and charge (F8) issue the new voucher.
//
//   if (pages::PestanaControl* control = InstalaPaginas(ventana))
//       InstalaConversion(ventana, *control);    // after the account, generation and workflow
#pragma once

namespace controlwindow { class FrmCrtolHotel; }
namespace pages {
class ConversionComprobante;
class PestanaControl;
}  // namespace pages

// Fills the tab's conversion seam; nullptr (the seam left empty) when the
// window has no room account or no workflow.
pages::ConversionComprobante* InstalaConversion(controlwindow::FrmCrtolHotel& ventana, pages::PestanaControl& control);
