#include "app/subsistemas.h"

#include "account/instalacuenta.h"
#include "controlwindow/frmcrtolhotel.h"
#include "fiscal/prnfiscal.h"
#include "fiscal/rt_prnfiscalh.h"
#include "generation/instalageneracion.h"
#include "payments/totalesventas.h"
#include "rooms/instalacuadro.h"
#include "vouchers/artalta.h"

#include <QAction>

namespace {

// The station's fiscal printer: read when the window loads, the drawer from
// the operations menu, released when the program ends.
void InstalaFiscal(controlwindow::FrmCrtolHotel& ventana)
{
    auto& g = ventana.Ganchos();
    g.ImpresoraFiscal.LeeImpresoraFiscal = [] {
        bool hallada = false;
        ModGlobal::LeeImpresoraFiscal(hallada);
        return hallada;
    };
    g.ImpresoraFiscal.AsignarCom = [] {
        Rt_PrnFiscalH::AsignarCom();
        return fiscal::gFiscalConectado != 0;
    };
    if (QAction* cajon = ventana.Menu("mnu_AbrirCajon")) {
        QObject::connect(cajon, &QAction::triggered, &ventana, [&ventana] {
            if (ventana.Estado().mUsaFiscal)
                Rt_PrnFiscalH::AbrirCajonFiscal();
        });
    }
    auto fin = g.FinPrograma;
    g.FinPrograma = [fin] {
        Rt_PrnFiscalH::LiberaImpresoraFiscal();
        if (fin)
            fin();
    };
}

}  // namespace

void InstalaSubsistemas(controlwindow::FrmCrtolHotel& ventana)
{
    InstalaFiscal(ventana);
    rooms::InstalaCuadro(ventana);
    // Every totals engine shows the totals and payment window.
    payments::InstalaVentanaTotales();
    account::InstalaCuenta(ventana);
    generation::InstalaGeneracion(ventana);
    // The article lookups offer the quick creation of an article.
    vouchers::InstalaAltaArticulo();
}
