#include "generation/instalageneracion.h"

#include "account/cuentahabitacion.h"
#include "account/enlacemodelo.h"
#include "account/instalacuenta.h"
#include "account/modelocuenta.h"
#include "controlwindow/frmcrtolhotel.h"
#include "generation/fasescierre.h"
#include "generation/generacion.h"
#include "platform/ui/grilla.h"

#include <memory>

namespace generation {

namespace {

const char kPropiedad[] = "recepcion_generacion";

// Owned by the window: released with it. The generation works on the
// account tab's model (its own account when the window has no account tab).
class Portador : public QObject {
public:
    Portador(QObject* padre, account::ModeloCuenta* cuenta)
        : QObject(padre),
          gen(cuenta ? std::make_unique<GeneracionComprobante>(*cuenta) : std::make_unique<GeneracionComprobante>())
    {
    }
    std::unique_ptr<GeneracionComprobante> gen;
};

Portador* PortadorDe(controlwindow::FrmCrtolHotel& v)
{
    return v.findChild<Portador*>(QString::fromLatin1(kPropiedad), Qt::FindDirectChildrenOnly);
}

// What a save takes from the window's configuration and state, and what it
// leaves there.
void PreparaCorrida(controlwindow::FrmCrtolHotel& v, GeneracionComprobante& g)
{
    g.Cuenta.SinDetallarVenta = v.Marcada(controlwindow::Opcion::SinDetallarVenta);
    g.Cuenta.ImprimirComanda = v.Marcada(controlwindow::Opcion::Comanda);
    const auto& e = v.Estado();
    g.Cuenta.TextoSinDetalle = e.mSinDetalle;
    g.ConvirtiendoCpte = e.mConvirtiendoCpte;
}

void TrasCorrida(controlwindow::FrmCrtolHotel& v, GeneracionComprobante& g)
{
    account::MuestraTipo(v.CmbTC(), g.Cuenta);
    auto& e = v.Estado();
    e.mHayError = g.ErrorGrabacion;
    e.mVentaCtaCte = g.mVentaCtaCte;
    if (g.CuadroDesactualizado)
        e.mRecargarCuadro = true;
}

}  // namespace

void InstalaGeneracion(controlwindow::FrmCrtolHotel& ventana)
{
    if (PortadorDe(ventana))
        return;
    account::CuentaHabitacion* cuenta = account::CuentaDe(ventana);
    auto* p = new Portador(&ventana, cuenta ? &cuenta->Modelo() : nullptr);
    p->setObjectName(QString::fromLatin1(kPropiedad));
    InstalaFasesCierre(*p->gen);
    ventana.Ganchos().ActualizarDatos = [&ventana, p](const QString& key) {
        PreparaCorrida(ventana, *p->gen);
        p->gen->Ejecuta(key);
        TrasCorrida(ventana, *p->gen);
    };
}

GeneracionComprobante& Generacion(controlwindow::FrmCrtolHotel& ventana)
{
    InstalaGeneracion(ventana);
    GeneracionComprobante& g = *PortadorDe(ventana)->gen;
    PreparaCorrida(ventana, g);
    return g;
}

}  // namespace generation
