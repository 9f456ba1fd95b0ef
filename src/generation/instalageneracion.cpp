#include "generation/instalageneracion.h"

#include "account/cuentahabitacion.h"
#include "account/enlacemodelo.h"
#include "account/instalacuenta.h"
#include "account/modelocuenta.h"
#include "controlwindow/contrato.h"
#include "controlwindow/controlhotel.h"
#include "generation/fasescierre.h"
#include "generation/generacion.h"
#include "generation/pendientefiscal.h"

#include <QComboBox>
#include <QObject>
#include <QWidget>
#include <map>
#include <memory>

namespace generation {

namespace {

// Owned by the window: released with it. The generation works on the
// account tab's model (its own account when the window has no account tab).
class Portador : public QObject {
public:
    Portador(controlwindow::Anfitrion& ventana, account::TabCuenta* cuenta);
    ~Portador() override;
    std::unique_ptr<GeneracionComprobante> gen;
    QComboBox* tipos = nullptr;  // the account tab's voucher-type list
    bool pendientesResueltos = false;  // the start's settlement of unprinted vouchers ran

private:
    const controlwindow::Anfitrion* ventana_;
};

// The generation of each window that has one.
std::map<const controlwindow::Anfitrion*, Portador*>& Portadores()
{
    static std::map<const controlwindow::Anfitrion*, Portador*> portadores;
    return portadores;
}

Portador::Portador(controlwindow::Anfitrion& ventana, account::TabCuenta* cuenta)
    : QObject(ventana.Ventana()),
      gen(cuenta && cuenta->cuenta ? std::make_unique<GeneracionComprobante>(cuenta->cuenta->Modelo())
                                   : std::make_unique<GeneracionComprobante>()),
      tipos(cuenta ? cuenta->tipo : nullptr),
      ventana_(&ventana)
{
    Portadores()[ventana_] = this;
}

Portador::~Portador() { Portadores().erase(ventana_); }

Portador* PortadorDe(const controlwindow::Anfitrion& v)
{
    const auto i = Portadores().find(&v);
    return i == Portadores().end() ? nullptr : i->second;
}

// What a save takes from the window's configuration and state, and what it
// leaves there.
void PreparaCorrida(controlwindow::Anfitrion& v, GeneracionComprobante& g)
{
    g.Cuenta.SinDetallarVenta = v.Marcada(controlwindow::Opcion::SinDetallarVenta);
    g.Cuenta.ImprimirComanda = v.Marcada(controlwindow::Opcion::Comanda);
    const auto& e = v.Estado();
    g.Cuenta.TextoSinDetalle = e.mSinDetalle;
    g.LineasConDeposito = e.mPideDeposito;
    g.ConvirtiendoCpte = g.Cuenta.ConvirtiendoCpte;
}

void TrasCorrida(controlwindow::Anfitrion& v, Portador& p)
{
    GeneracionComprobante& g = *p.gen;
    account::MuestraTipo(p.tipos, g.Cuenta);
    auto& e = v.Estado();
    e.mHayError = g.ErrorGrabacion;
    if (g.CuadroDesactualizado)
        e.mRecargarCuadro = true;
}

void Instala(controlwindow::Anfitrion& ventana, account::TabCuenta* cuenta)
{
    if (PortadorDe(ventana))
        return;
    auto* p = new Portador(ventana, cuenta);
    InstalaFasesCierre(*p->gen);
    ventana.EstableceGrabacion([&ventana, p](const QString& key) {
        PreparaCorrida(ventana, *p->gen);
        p->gen->Ejecuta(key);
        TrasCorrida(ventana, *p);
    });
    // Once the station's printer is started: a fiscal voucher a stop left
    // stored and not printed is printed now, or annulled, and the operator
    // is told. A printer that did not answer as the station started
    // (mImprimeFiscal: the station has one, its options are off) settles
    // nothing, but each such voucher is named with what to do. That is the
    // start's, once: the configuration read again when the configuration
    // window closes settles and says nothing.
    ventana.Registra(controlwindow::Suceso::Configuracion, [&ventana, p] {
        if (p->pendientesResueltos)
            return;
        p->pendientesResueltos = true;
        const auto& e = ventana.Estado();
        if (e.mUsaFiscal || e.mImprimeFiscal)
            ResuelvePendientesFiscalesAlIniciar(p->gen->db(), e.mUsaFiscal);
    });
}

}  // namespace

void InstalaGeneracion(controlwindow::Anfitrion& ventana, account::TabCuenta& cuenta) { Instala(ventana, &cuenta); }

GeneracionComprobante& Generacion(controlwindow::Anfitrion& ventana)
{
    Instala(ventana, nullptr);
    GeneracionComprobante& g = *PortadorDe(ventana)->gen;
    PreparaCorrida(ventana, g);
    return g;
}

}  // namespace generation
