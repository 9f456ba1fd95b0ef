#include "app/subsistemas.h"

#include "account/instalacuenta.h"
#include "controlwindow/frmcrtolhotel.h"
#include "controlwindow/frmctrolhotelconfig.h"
#include "fiscal/prnfiscal.h"
#include "fiscal/rt_prnfiscalh.h"
#include "generation/instalageneracion.h"
#include "generation/servicioscierre.h"
#include "printing/auxiliarcomprobantes.h"
#include "payments/totalesventas.h"
#include "rooms/instalacuadro.h"
#include "rooms/instalareservas.h"
#include "rooms/modhotel.h"
#include "rooms/serviciosreservas.h"
#include "taxpayer/consultapadronafip.h"
#include "vouchers/artalta.h"
#include "workflow/flujocuenta.h"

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

// The reservation and guest windows ask the tax agency's register.
class PadronAfip final : public rooms::ConsultaPadron {
public:
    bool Consulta(const QString& numero, bool porDocumento, rooms::DatosPadron& d, QString& mensaje) override
    {
        QString cuit = numero, tipoDocumento, numeroDocumento;
        bool hayError = false, porDoc = porDocumento;
        JSON::ConsultaPadronAfip(cuit, d.Nombre, tipoDocumento, numeroDocumento, d.Direccion, d.Localidad,
                                 d.CodPostal, d.IdProvincia, d.CondicionIva, hayError, mensaje, porDoc);
        return !hayError;
    }
};

}  // namespace

void InstalaSubsistemas(controlwindow::FrmCrtolHotel& ventana)
{
    InstalaFiscal(ventana);
    static PadronAfip padron;
    rooms::EstablecePadron(&padron);
    ventana.Ganchos().CrearEstadosHabitacion = [] { modHotel::CrearEstadosHabitacion(); };
    rooms::InstalaCuadro(ventana);
    rooms::InstalaReservas(ventana);
    ventana.Ganchos().FrmCtrolHotelConfig = [](const QString& fecha) { controlwindow::FrmCtrolHotelConfig::Abre(fecha); };
    // Every totals engine shows the totals and payment window.
    payments::InstalaVentanaTotales();
    account::InstalaCuenta(ventana);
    generation::InstalaGeneracion(ventana);
    // A closed voucher's print rows, before its copy is printed.
    generation::ServiciosCierre().GeneraAuxiliarComprobantes = [](const QString& tc, const QString& suc,
                                                                  const QString& num, const QString& letra,
                                                                  const QString& complemento, int lineas) {
        QString tipo = tc;
        printing::GeneraAuxiliarComprobantes(tipo, suc, num, letra, complemento, lineas, QString(), QString(), QString(),
                                             QString(), QString(), QString(), QString(), false);
    };
    workflow::InstalaFlujo(ventana);
    // The article lookups offer the quick creation of an article.
    vouchers::InstalaAltaArticulo();
}
