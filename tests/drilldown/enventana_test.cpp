// The Control tab of the control window plugged as the program plugs it:
// F9, then a click on a voucher's number opens "Detalle del Comprobante".
#include "controlwindow/control_fixture.h"

#include "app/instalapaginas.h"
#include "drilldown/instala.h"
#include "drilldown/ventanas.h"
#include "pages/pestanacontrol.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistapagina.h"

#include <QLineEdit>

namespace {

using controlwindow::FrmCrtolHotel;

// Runs the program's own page installers inside the shared control-window fixture, so the click
// travels the real path from listing to detail window. The fixture is extended only to clean up
// the windows that the click opens.
class ControlConDetalle : public controltest::ControlFixture {
protected:
    void TearDown() override
    {
        // Detail windows are reached through static functions and do not belong to the fixture.
        // One left open could be the one InstanciaAbierta() returns in the next engine's run.
        drilldown::VentanaDetalle::CierraTodas();
        controltest::ControlFixture::TearDown();
    }
};

TEST_P(ControlConDetalle, F9YElNumeroDelComprobanteAbrenElDetalle)
{
    // The stored id joins the separate columns: 0001 + 00000077 + B gives 000100000077B, the text
    // the link below carries.
    Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
            "IMPORTE, UNEGOCIO, ANULADA) VALUES ('TK', '000100000077B', 0, '0001', '00000077', 'B', "
            "'2026-03-15 00:00:00', '1', 'Huesped de prueba', 10, '   1', 0)");
    pages::PestanaControl* control = nullptr;
    FrmCrtolHotel& w = Abre([&](FrmCrtolHotel& v) {
        control = InstalaPaginas(v);
        drilldown::InstalaDetalleVentas(*control, QString::fromLatin1(controlwindow::kEditorArticulos));
    });
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabControl));
    int f9 = platform::ui::vbKeyF9;
    ASSERT_TRUE(w.Form_KeyDown(f9));
    // The link is spelled out by the test, so this check is what proves that F9 listed the
    // voucher.
    ASSERT_TRUE(control->Vista()->toPlainText().contains("000100000077B"));
    control->Vista()->Pulsa("_TCorigen_TK_CpteOrigen_000100000077B");
    auto* detalle = drilldown::FrmTruf_CtrolConsCpteVtasDetalle::InstanciaAbierta();
    ASSERT_NE(detalle, nullptr);
    EXPECT_TRUE(detalle->isVisible());
    EXPECT_EQ(detalle->windowTitle(), "Detalle del Comprobante TK 000100000077B");
    EXPECT_TRUE(detalle->Vista()->toPlainText().contains("Huesped de prueba"));
    EXPECT_EQ(op.Pendientes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, ControlConDetalle, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
