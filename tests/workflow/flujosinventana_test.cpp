// The room account's commands without the window: the account's rules on
// their own grid and boxes, the window's contract with nothing behind it but
// the account's voucher generation.
#include "account/account_fixture.h"
#include "account/enlacemodelo.h"
#include "account/instalacuenta.h"
#include "account/modelocuenta.h"
#include "account/cuentahabitacion.h"
#include "controlwindow/contrato.h"
#include "controlwindow/controlhotel.h"
#include "generation/generacion.h"
#include "platform/ui/campos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operadorguionado.h"
#include "vouchers/columnas.h"
#include "workflow/flujocuenta.h"

#include <QMap>
#include <QWidget>
#include <memory>
#include <vector>

using namespace platform::ui;

namespace {

// The commands without the window: the account's rules on their own grid
// and boxes, the window's contract with nothing behind it but the account's
// voucher generation.
class Contrato final : public controlwindow::Anfitrion {
public:
    Contrato(controlwindow::ControlHotel& estado, ConjuntoCampos& campos, generation::GeneracionComprobante& gen)
        : estado_(estado), campos_(campos), gen_(gen)
    {
    }
    void Agrega(std::unique_ptr<controlwindow::ContribucionPestana> p) override { pestanas_.push_back(std::move(p)); }
    void Registra(controlwindow::Comando c, std::function<void()> a) override { comandos_[int(c)].push_back(a); }
    void Registra(controlwindow::TeclaBarra, std::function<void()>) override {}
    void Registra(controlwindow::Pestana, controlwindow::TeclaFuncion, std::function<void()>) override {}
    void Registra(controlwindow::Suceso, std::function<void()>) override {}
    void Registra(controlwindow::Opcion, std::function<void()>) override {}
    void EstableceImpresoraFiscal(controlwindow::ImpresoraFiscalEstacion) override {}
    void EstableceValidacion(std::function<bool(QLineEdit*)>) override {}
    void EstableceGrabacion(std::function<void(const QString&)>) override {}
    void Asocia(controlwindow::Comando, QAbstractButton*) override {}
    void Asocia(controlwindow::Opcion, QCheckBox*) override {}
    bool Ejecuta(controlwindow::Comando c) override
    {
        for (const auto& a : comandos_[int(c)])
            a();
        return true;
    }
    void Habilita(controlwindow::Comando, bool) override {}
    bool Habilitado(controlwindow::Comando) const override { return true; }
    void Habilita(controlwindow::TeclaBarra, bool) override {}
    bool Habilitada(controlwindow::TeclaBarra) const override { return true; }
    QWidget* Ventana() override { return &ventana_; }
    controlwindow::ControlHotel& Estado() override { return estado_; }
    ConjuntoCampos& Campos() override { return campos_; }
    bool ValidaCampo(const QString&) override { return false; }
    Grilla& GrillaCfg(controlwindow::GrillaConfiguracion) override { return grillaCfg_; }
    void Informa(const QString&) override {}
    void Avisa(const QString&) override {}
    bool SeleccionaPestana(int p) override
    {
        pestana = p;
        return true;
    }
    int PestanaActual() const override { return pestana; }
    void HabilitaCuenta(bool) override {}
    bool Marcada(controlwindow::Opcion o) const override { return opciones_.value(int(o)); }
    void Marca(controlwindow::Opcion o, bool m) override { opciones_[int(o)] = m; }
    void Lanza(const QString&, const QString&) override {}
    void Termina() override {}
    void Inicializa() override { ++reinicios; }
    void DetalleOn(bool on) override { detalle = on; }
    void ActualizarDatos(const QString& key) override
    {
        gen_.Ejecuta(key);
        estado_.mHayError = gen_.ErrorGrabacion;
    }

    int pestana = controlwindow::TabHabitacion;
    int reinicios = 0;
    bool detalle = false;

private:
    controlwindow::ControlHotel& estado_;
    ConjuntoCampos& campos_;
    generation::GeneracionComprobante& gen_;
    QWidget ventana_;
    Grilla grillaCfg_;
    std::vector<std::unique_ptr<controlwindow::ContribucionPestana>> pestanas_;
    QMap<int, std::vector<std::function<void()>>> comandos_;
    QMap<int, bool> opciones_;
};

class FlujoSinVentana : public accounttest::AccountFixture {};

// A stored account loads into the account's model: its header fields, its
// customer, its lines with the lodging line already there; the tab's
// buttons of the account run the commands through the contract.
TEST_P(FlujoSinVentana, StoredAccountLoadsIntoTheModel)
{
    Construye(QStringLiteral("13/12/2026"));
    estado->mTablaActiva = QStringLiteral("H_MV_HABITACION");  // the room accounts, as the window's reset leaves it
    account::ControlesCuenta controles;
    controles.cajas = cajas.get();
    account::EnlazaModelo(cuenta->Modelo(), controles);
    generation::GeneracionComprobante gen(cuenta->Modelo());
    Contrato contrato(*estado, *cajas, gen);
    account::TabCuenta tab;
    tab.cuenta = cuenta.get();
    auto& flujo = workflow::InstalaFlujo(contrato, tab, gen);
    EXPECT_EQ(workflow::FlujoDe(contrato), &flujo);

    flujo.AsignarDatos(QString(), QStringLiteral("1"));
    const account::ModeloCuenta& m = cuenta->Modelo();
    EXPECT_EQ(m.Mesa(), "5");
    EXPECT_EQ(m.Comanda(), "1");
    EXPECT_EQ(m.Reserva(), "1");
    EXPECT_EQ(m.Campo(account::campo::FechaAlta), "12/12/2026 14:30");
    EXPECT_EQ(m.FechaOperativa(), "13/12/2026");  // the station's, not the account's
    EXPECT_EQ(m.CuentaCliente().trimmed(), "112010001");
    EXPECT_EQ(m.Cliente.Nombre.trimmed(), "Gonzalo Perez");
    ASSERT_TRUE(m.Cargada.has_value());
    EXPECT_TRUE(m.Cargada->Existe);
    const auto& g = cuenta->Grilla();
    EXPECT_EQ(g.TextMatrix(1, vouchers::ColArt::Codigo), "HAB_2");
    EXPECT_EQ(g.TextMatrix(2, vouchers::ColArt::Codigo), "BAR001");
    EXPECT_EQ(g.TextMatrix(2, vouchers::ColArt::Cantidad), "2");
    EXPECT_FALSE(cuenta->mMesaCerrada);

    // "Salir" of the tab goes back to the board; "Nuevo" clears the tab
    // and the model's room.
    contrato.Ejecuta(controlwindow::Comando::SalirCuenta);
    EXPECT_EQ(contrato.pestana, controlwindow::TabCuadro);
    contrato.Ejecuta(controlwindow::Comando::NuevaCuenta);
    EXPECT_EQ(contrato.reinicios, 1);
    EXPECT_EQ(m.Mesa(), "");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, FlujoSinVentana, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
