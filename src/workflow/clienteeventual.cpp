// The occasional customer of the room account: the customer window filled
// with what the tab holds, its answer copied back and written into the
// pending voucher; the voucher then becomes a ticket-invoice.
#include "workflow/comandoscuenta.h"

#include "controlwindow/frmcrtolhotel.h"
#include "database/db_dll.h"
#include "generation/generacion.h"
#include "generation/instalageneracion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"
#include "taxpayer/frmclieventual.h"

#include <QLabel>

namespace workflow {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

struct CampoCliente { const char* campo; QString DatosClienteEventual::*miembro; };
const CampoCliente kCampos[] = {
    {"CONTACTO", &DatosClienteEventual::Contacto},
    {"CALLE", &DatosClienteEventual::Calle},
    {"LOCALIDAD", &DatosClienteEventual::Localidad},
    {"IVA", &DatosClienteEventual::IVA},
    {"DOCUMENTOTIPO", &DatosClienteEventual::DOCUMENTOTIPO},
    {"NUMERO_DOCUMENTO", &DatosClienteEventual::NUMERO_DOCUMENTO},
    {"CPOSTAL", &DatosClienteEventual::CPOSTAL},
    {"PROVINCIA", &DatosClienteEventual::PROVINCIA},
};

}  // namespace

// The occasional-customer window, filled from the tab's customer data and
// read back when accepted.
void ClienteEventualPorDefecto(DatosClienteEventual& datos)
{
    ui::FabricaVentana f;
    f.nombre = QStringLiteral("FrmCliEventual");
    f.crear = [&datos](QWidget* padre) -> QObject* {
        auto* w = new taxpayer::FrmCliEventual(datos.EsCliente, padre);
        for (const auto& c : kCampos)
            w->Campos().SetTexto(QString::fromLatin1(c.campo), datos.*(c.miembro));
        w->EsEventual = datos.EsEventual;
        return w;
    };
    f.alCerrar = [&datos](QObject* ventana, int) {
        auto* w = static_cast<taxpayer::FrmCliEventual*>(ventana);
        datos.Aceptar = w->Aceptar;
        if (!datos.Aceptar)
            return;
        datos.EsEventual = w->EsEventual;
        datos.Codigo = w->gCodigo;
        for (const auto& c : kCampos)
            datos.*(c.miembro) = w->Campos().Texto(QString::fromLatin1(c.campo));
    };
    ui::operador().Ventana(f);
}

void ComandosCuenta::Command2_Click()
{
    auto& e = v_.Estado();
    DatosClienteEventual d;
    d.EsCliente = true;
    d.Contacto = e.mCliNombre;
    d.Calle = e.mCliDomicilio;
    d.Localidad = e.mCliLocalidad;
    d.IVA = QStringLiteral("1");
    d.DOCUMENTOTIPO = e.mCliTipoDoc;
    d.NUMERO_DOCUMENTO = e.mCliNroDoc;
    d.CPOSTAL = e.mCliCPostal;
    d.PROVINCIA = e.mCliProvincia;
    d.EsEventual = false;
    if (VentanaClienteEventual)
        VentanaClienteEventual(d);

    ClienteEventual = false;
    if (d.Aceptar) {
        ClienteEventual = d.EsEventual;
        // The account the window found or created for the person is the
        // voucher's.
        if (!d.Codigo.trimmed().isEmpty())
            SetCampo("CUENTA", d.Codigo.trimmed());
        e.mCliCuenta = Campo("CUENTA").trimmed();
        if (e.mCliCuenta.isEmpty()) {
            e.mCliCuenta = ModGlobal::Cfg(QStringLiteral("CUENTACONSUMIDORFINAL"));
            SetCampo("CUENTA", e.mCliCuenta);
        }
        e.mCliNombre = d.Contacto;
        e.mCliDomicilio = d.Calle;
        e.mCliLocalidad = d.Localidad;
        e.mCliCondIva = d.IVA;
        e.mCliTipoDoc = d.DOCUMENTOTIPO;
        e.mCliNroDoc = d.NUMERO_DOCUMENTO;
        e.mCliCPostal = d.CPOSTAL;
        e.mCliProvincia = d.PROVINCIA;
        if (auto* l = v_.findChild<QLabel*>(QStringLiteral("lblDesc")))
            l->setText(e.mCliNombre);
        auto& db = gDB();
        const auto lit = [&db](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
        db.EjecutaConsultaSQL(QStringLiteral("UPDATE V_MV_CPTE SET Nombre = ") + lit(e.mCliNombre)
                              + QStringLiteral(", DOMICILIO=") + lit(e.mCliDomicilio) + QStringLiteral(", LOCALIDAD=")
                              + lit(e.mCliLocalidad) + QStringLiteral(", CondICIONIVA=")
                              + lit(FuncionesGenerales::FormateaClave(e.mCliCondIva.trimmed(), 4))
                              + QStringLiteral(", DOCUMENTONUMERO=") + lit(e.mCliNroDoc)
                              + QStringLiteral(", DocumentoTipo=")
                              + lit(FuncionesGenerales::FormateaClave(e.mCliTipoDoc.trimmed(), 4))
                              + QStringLiteral(" WHERE TC = 'PE' AND IDCOMPROBANTE = ") + lit(IdPendiente()));
    }
    v_.setProperty("ClienteEventual", ClienteEventual);
    mnu_TicketFactura_Click();
    auto& gen = generation::Generacion(v_);
    generation::LeeVentana(v_, gen);
    gen.AsignarNumeroComprobante(false);
}

}  // namespace workflow
