/*
 * Lets a voucher conversion drive the room account tab and its close through a set of callbacks,
 * so the conversion code needs no knowledge of the window. The callbacks reach the account, the
 * workflow, the voucher type box and the control page. A holder owned by the window keeps the
 * conversion and its phases alive, and the control page's link handler calls into it. The account
 * and the workflow must be in place beforehand.
 */
#include "app/instalaconversion.h"

#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "controlwindow/frmcrtolhotel.h"
#include "generation/instalageneracion.h"
#include "pages/conversion.h"
#include "pages/pestanacontrol.h"
#include "controlwindow/controlhotel.h"
#include "platform/ui/campos.h"
#include "workflow/flujocuenta.h"

#include <QComboBox>
#include <memory>

namespace {

// Lives as long as the window.
class Portador final : public QObject {
public:
    explicit Portador(QObject* padre) : QObject(padre) {}
    // Declared before the conversion, which keeps a plain pointer to these phases: members are
    // destroyed in reverse order, so the conversion goes first.
    std::shared_ptr<pages::FasesConversion> fases;
    std::unique_ptr<pages::ConversionComprobante> conversion;
};

}  // namespace

// The null return comes before anything is created or assigned, so the control page is left
// untouched. The returned pointer belongs to the holder; callers must not delete it.
pages::ConversionComprobante* InstalaConversion(controlwindow::FrmCrtolHotel& ventana, pages::PestanaControl& control)
{
    account::CuentaHabitacion* cuenta = account::CuentaDe(ventana);
    workflow::FlujoCuenta* flujo = workflow::FlujoDe(ventana);
    if (!cuenta || !flujo)
        return nullptr;
    auto* p = new Portador(&ventana);
    p->fases = pages::InstalaFasesConversion(generation::Generacion(ventana));

    auto& v = ventana;
    pages::ConversionComprobante::Entorno e;
    e.Cuenta = &cuenta->Modelo();
    e.Fases = p->fases.get();
    // The account tab as a new account leaves it.
    e.NuevaCuenta = [&v] {
        v.Inicializa();
        v.txtfields().SetTexto(QStringLiteral("Mesa"), QString());
    };
    e.Descuento = [&v](double porcentaje, platform::lib::Importe tecleado, bool conIva) {
        auto& estado = v.Estado();
        estado.mPorcDescuento = porcentaje;
        estado.mDescuentoTecleado = tecleado;
        // The tax flag counts only with a typed amount: 10 percent with a typed amount of zero
        // stores false even if conIva is true.
        estado.mDescuentoConIva = conIva && !tecleado.EsCero();
    };
    e.Totales = [cuenta]() -> vouchers::clsTotales& {
        // Totals are released before being asked for again, so a reference from an earlier call
        // should be taken as stale.
        cuenta->LiberaTotales();
        return cuenta->Totales();
    };
    e.MuestraTotal = [cuenta](const QString& texto) {
        if (cuenta->Enlaces().MuestraTotal)
            cuenta->Enlaces().MuestraTotal(texto);
    };
    QComboBox* tipos = account::TabCuentaDe(ventana)->tipo;
    e.Tipos = [tipos] {
        QStringList codigos;
        // Codes keep the order of the box, so a position in this list is also the index that
        // TipoElegido returns and EligeTipo takes.
        for (int i = 0; i < tipos->count(); ++i)
            codigos << controlwindow::CodigoTipoComprobante(tipos->itemText(i));
        return codigos;
    };
    e.TipoElegido = [tipos] { return tipos->currentIndex(); };
    e.EligeTipo = [tipos](int i) { tipos->setCurrentIndex(i); };
    // The conversion mode reaches the close's save; the batch validation
    // keeps the close's check of the room field from loading the room's
    // own account over the loaded voucher (the close's validation of all
    // the fields ends it).
    e.ModoConversion = [&v, cuenta](bool on) {
        cuenta->Modelo().ConvirtiendoCpte = on;
        cuenta->mRevalidando = on;
    };
    e.CerrarYCobrar = [flujo] {
        // The flag is the only answer the close gives here. It is cleared first so an earlier
        // close is not taken for this one, and cleared again after being read.
        flujo->CierreRealizado = false;
        flujo->CmdCerrarMesa_Click();
        const bool cerrada = flujo->CierreRealizado;
        flujo->CierreRealizado = false;
        return cerrada;
    };
    e.LotesElegidosDeNuevo = [flujo] { return flujo->LotesElegidosDeNuevo; };
    e.HayError = [&v] { return v.Estado().mHayError; };
    e.Recarga = [&control] { control.CmdActualizar_Click(); };
    p->conversion = std::make_unique<pages::ConversionComprobante>(std::move(e));
    pages::ConversionComprobante* conversion = p->conversion.get();
    control.ConvertirComprobante = [conversion](const QString& tc, const QString& id, const QString& destino) {
        conversion->ConvertirComprobante(tc, id, destino);
    };
    return conversion;
}
