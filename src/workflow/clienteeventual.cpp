// The occasional customer of the room account: the customer window filled
// with what the tab holds, its answer copied back and written into the
// pending voucher; the voucher then becomes a ticket-invoice.
#include "workflow/comandoscuenta.h"

#include "account/camposcuenta.h"
#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "account/modelocuenta.h"
#include "database/db_dll.h"
#include "generation/generacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"
#include "taxpayer/frmclieventual.h"

#include <QLabel>

namespace workflow {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

// Ties a field name of the customer window to the DatosClienteEventual member that holds its
// value, through a pointer to member, so one loop can handle fields that differ only in name.
struct CampoCliente { const char* campo; QString DatosClienteEventual::*miembro; };
// The same table drives filling the window and reading it back, so a row added here travels both
// ways. EsCliente, EsEventual, Aceptar and Codigo are not text fields of the window and are passed
// separately.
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
    // Both callbacks hold datos by reference and the caller reads the answer as soon as this
    // function returns, so they must have run before Ventana comes back.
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
        // A cancelled window changes only Aceptar; the other members keep what the caller
        // proposed.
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
    // An empty document asks for the tab's present customer to be proposed.
    ClienteEventualCon(QString());
}

void ComandosCuenta::ClienteEventualCon(const QString& documento)
{
    if (!Cuenta())
        return;
    // A reference, so the assignments below change the tab's model itself, not a copy.
    auto& cliente = Cuenta()->Modelo().Cliente;
    DatosClienteEventual d;
    d.EsCliente = true;
    // Proposed in both branches below; the tab's own CondicionIva is not offered, only overwritten
    // once the window is accepted.
    d.IVA = QStringLiteral("1");
    if (documento.isEmpty()) {
        d.Contacto = cliente.Nombre;
        d.Calle = cliente.Domicilio;
        d.Localidad = cliente.Localidad;
        d.DOCUMENTOTIPO = cliente.DocumentoTipo;
        d.NUMERO_DOCUMENTO = cliente.DocumentoNumero;
        d.CPOSTAL = cliente.CodigoPostal;
        d.PROVINCIA = cliente.IdProvincia;
    } else {
        // Another person: nothing of the account's present customer is
        // proposed for them.
        d.NUMERO_DOCUMENTO = documento;
    }
    d.EsEventual = false;
    if (VentanaClienteEventual)
        VentanaClienteEventual(d);

    // Cleared first so that a cancelled window does not leave the value of an earlier customer.
    ClienteEventual = false;
    if (d.Aceptar) {
        ClienteEventual = d.EsEventual;
        // The account the window found or created for the person is the
        // voucher's.
        if (!d.Codigo.trimmed().isEmpty())
            SetCampo("CUENTA", d.Codigo.trimmed());
        // Read back from the field, which holds either the window's code or, when that was blank,
        // the account the voucher already had. With a code of " 0012 " the field and the model
        // both get "0012"; with both blank, the configured CUENTACONSUMIDORFINAL goes to both.
        cliente.Cuenta = Campo("CUENTA").trimmed();
        if (cliente.Cuenta.isEmpty()) {
            cliente.Cuenta = ModGlobal::Cfg(QStringLiteral("CUENTACONSUMIDORFINAL"));
            SetCampo("CUENTA", cliente.Cuenta);
        }
        cliente.Nombre = d.Contacto;
        cliente.Domicilio = d.Calle;
        cliente.Localidad = d.Localidad;
        cliente.CondicionIva = d.IVA;
        cliente.DocumentoTipo = d.DOCUMENTOTIPO;
        cliente.DocumentoNumero = d.NUMERO_DOCUMENTO;
        cliente.CodigoPostal = d.CPOSTAL;
        cliente.IdProvincia = d.PROVINCIA;
        if (tab_.campos && tab_.campos->Enlaces().MuestraCliente)
            tab_.campos->Enlaces().MuestraCliente(cliente.Nombre);
        auto& db = gDB();
        const auto lit = [&db](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
        // Writes the accepted data to the pending voucher's row. The two condition codes are
        // trimmed and passed through FormateaClave with 4 for the table, while the model keeps
        // them as the window returned them.
        db.EjecutaConsultaSQL(QStringLiteral("UPDATE V_MV_CPTE SET Nombre = ") + lit(cliente.Nombre)
                              + QStringLiteral(", DOMICILIO=") + lit(cliente.Domicilio) + QStringLiteral(", LOCALIDAD=")
                              + lit(cliente.Localidad) + QStringLiteral(", CondICIONIVA=")
                              + lit(FuncionesGenerales::FormateaClave(cliente.CondicionIva.trimmed(), 4))
                              + QStringLiteral(", DOCUMENTONUMERO=") + lit(cliente.DocumentoNumero)
                              + QStringLiteral(", DocumentoTipo=")
                              + lit(FuncionesGenerales::FormateaClave(cliente.DocumentoTipo.trimmed(), 4))
                              + QStringLiteral(" WHERE TC = 'PE' AND IDCOMPROBANTE = ") + lit(IdPendiente()));
    }
    // Outside the accepted branch: a cancelled window also reaches the ticket-invoice and the
    // numbering, with ClienteEventual false and the customer data unchanged.
    Cuenta()->Modelo().ClienteEventual = ClienteEventual;
    mnu_TicketFactura_Click();
    gen_.AsignarNumeroComprobante(false);
}

}  // namespace workflow
