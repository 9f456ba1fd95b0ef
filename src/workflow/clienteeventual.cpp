// The occasional customer of the room account: the customer window filled
// with what the tab holds, its answer copied back and written into the
// pending voucher; the voucher then becomes a ticket-invoice.
#include "workflow/comandoscuenta.h"

#include "controlwindow/frmcrtolhotel.h"
#include "database/db_dll.h"
#include "generation/generacion.h"
#include "generation/instalageneracion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/campos.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace workflow {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

struct CampoCliente { const char* campo; const char* titulo; QString DatosClienteEventual::*miembro; };
const CampoCliente kCampos[] = {
    {"Contacto", "Nombre", &DatosClienteEventual::Contacto},
    {"Calle", "Domicilio", &DatosClienteEventual::Calle},
    {"Localidad", "Localidad", &DatosClienteEventual::Localidad},
    {"IVA", "Condición de IVA", &DatosClienteEventual::IVA},
    {"DOCUMENTOTIPO", "Tipo de documento", &DatosClienteEventual::DOCUMENTOTIPO},
    {"NUMERO_DOCUMENTO", "Número de documento", &DatosClienteEventual::NUMERO_DOCUMENTO},
    {"CPOSTAL", "Código postal", &DatosClienteEventual::CPOSTAL},
    {"PROVINCIA", "Provincia", &DatosClienteEventual::PROVINCIA},
};

}  // namespace

// A plain form with the customer's boxes (by data field) and the choice of
// an occasional customer.
void ClienteEventualPorDefecto(DatosClienteEventual& datos)
{
    ui::FabricaVentana f;
    f.nombre = QStringLiteral("FrmCliEventual");
    f.crear = [&datos](QWidget* padre) -> QObject* {
        auto* d = new QDialog(padre);
        d->setObjectName(QStringLiteral("FrmCliEventual"));
        d->setWindowTitle(QStringLiteral("Cliente Eventual"));
        d->setMinimumWidth(460);
        auto* form = new QFormLayout(d);
        for (const auto& c : kCampos) {
            auto* caja = new QLineEdit(datos.*(c.miembro), d);
            caja->setObjectName(QStringLiteral("txtfields"));
            ui::SetDataField(caja, QString::fromLatin1(c.campo));
            form->addRow(QString::fromUtf8(c.titulo), caja);
        }
        auto* eventual = new QCheckBox(QStringLiteral("Cliente eventual"), d);
        eventual->setObjectName(QStringLiteral("ChkEventual"));
        eventual->setChecked(true);
        form->addRow(eventual);
        auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
        QObject::connect(botones, &QDialogButtonBox::accepted, d, &QDialog::accept);
        QObject::connect(botones, &QDialogButtonBox::rejected, d, &QDialog::reject);
        form->addRow(botones);
        return d;
    };
    f.alCerrar = [&datos](QObject* ventana, int resultado) {
        datos.Aceptar = resultado == QDialog::Accepted;
        if (!datos.Aceptar)
            return;
        for (QLineEdit* caja : ventana->findChildren<QLineEdit*>(QStringLiteral("txtfields")))
            for (const auto& c : kCampos)
                if (ui::DataField(caja).compare(QLatin1String(c.campo), Qt::CaseInsensitive) == 0)
                    datos.*(c.miembro) = caja->text();
        if (auto* eventual = ventana->findChild<QCheckBox*>(QStringLiteral("ChkEventual")))
            datos.EsEventual = eventual->isChecked();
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
