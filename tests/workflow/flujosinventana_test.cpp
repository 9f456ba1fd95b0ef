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
#include "platform/lib/lanzador.h"
#include "platform/ui/operadorguionado.h"
#include "startup/contexto.h"
#include "vouchers/columnas.h"
#include "workflow/flujocuenta.h"
#include "support/testdb.h"

#include <QMap>
#include <QWidget>
#include <memory>
#include <utility>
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
    void Registra(controlwindow::Opcion o, std::function<void()> a) override { rutinasOpcion_[int(o)].push_back(a); }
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
    // As the window's box: a change runs the option's routines.
    void Marca(controlwindow::Opcion o, bool m) override
    {
        if (std::exchange(opciones_[int(o)], m) == m)
            return;
        for (const auto& a : rutinasOpcion_[int(o)])
            a();
    }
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
    QMap<int, std::vector<std::function<void()>>> rutinasOpcion_;
};

class FlujoSinVentana : public accounttest::AccountFixture {
protected:
    void TearDown() override
    {
        contrato.reset();
        gen.reset();
        accounttest::AccountFixture::TearDown();
    }
    // The workflow on the account's rules, its voucher generation and the
    // contract, on the operating date 13/12/2026; the header boxes show the
    // account's model.
    workflow::FlujoCuenta& Instala()
    {
        Construye(QStringLiteral("13/12/2026"));
        estado->mTablaActiva = QStringLiteral("H_MV_HABITACION");  // the room accounts, as the window's reset leaves it
        account::ControlesCuenta controles;
        controles.cajas = cajas.get();
        account::EnlazaModelo(cuenta->Modelo(), controles);
        gen = std::make_unique<generation::GeneracionComprobante>(cuenta->Modelo());
        contrato = std::make_unique<Contrato>(*estado, *cajas, *gen);
        tab.cuenta = cuenta.get();
        return workflow::InstalaFlujo(*contrato, tab, *gen);
    }
    std::unique_ptr<generation::GeneracionComprobante> gen;
    std::unique_ptr<Contrato> contrato;
    account::TabCuenta tab;
};

// A stored account loads into the account's model: its header fields, its
// customer, its lines with the lodging line already there; the tab's
// buttons of the account run the commands through the contract.
TEST_P(FlujoSinVentana, StoredAccountLoadsIntoTheModel)
{
    auto& flujo = Instala();
    EXPECT_EQ(workflow::FlujoDe(*contrato), &flujo);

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
    contrato->Ejecuta(controlwindow::Comando::SalirCuenta);
    EXPECT_EQ(contrato->pestana, controlwindow::TabCuadro);
    contrato->Ejecuta(controlwindow::Comando::NuevaCuenta);
    EXPECT_EQ(contrato->reinicios, 1);
    EXPECT_EQ(m.Mesa(), "");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The stored account cannot be read: the tab does not take it for a new
// account (no lodging line), knows it read nothing, and the operator is
// told.
TEST_P(FlujoSinVentana, AccountThatCannotBeReadIsNoNewAccount)
{
    auto& flujo = Instala();
    if (GetParam() == "sqlite") {
        Ejecuta("DROP TABLE H_MV_HABITACION");
    } else {
        const QString error = testsupport::NativeExec(texto, "ALTER TABLE h_mv_habitacion RENAME TO h_mv_habitacion_fuera");
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    op.Responde(vbIgnore, "Ha ocurrido el Siguiente Error").Responde(vbOK, "No se pudo leer la cuenta");
    flujo.AsignarDatos(QString(), QStringLiteral("1"));
    const account::ModeloCuenta& m = cuenta->Modelo();
    ASSERT_TRUE(m.Cargada.has_value());
    EXPECT_TRUE(m.Cargada->Fallo);
    EXPECT_EQ(cuenta->Grilla().TextMatrix(1, vouchers::ColArt::Codigo), "");
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A new account asked for a room and reservation that already hold a stored
// account (room 105, reservation 1, account 1): the load takes that account
// (the room's stay has one account), no other station is named, and its
// save writes no second account over the row.
TEST_P(FlujoSinVentana, ANewAccountWritesNoOtherAccountsRow)
{
    auto& flujo = Instala();
    const QString fila = "SELECT COMANDA, ESTADO, TOTAL, IDCOMPROBANTE FROM H_MV_HABITACION WHERE "
                         "IDHABITACION = '   5' AND IDRESERVA = 1";
    const auto guardado = [&] {
        return Valor(fila) + "|" + Valor("SELECT COUNT(*) FROM H_MV_HABITACION") + "|"
            + Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE LIKE '9999%'");
    };
    const QString antes = guardado();
    cuenta->Modelo().SetCampo(account::campo::Mesa, "5");
    cuenta->Modelo().SetCampo(account::campo::Reserva, "1");
    cuenta->Modelo().SetCampo(account::campo::Cuenta, "112010001");
    flujo.AsignarDatos(QStringLiteral("77"), QString());  // no such account: the stay's own
    EXPECT_EQ(cuenta->Modelo().Comanda().trimmed(), "1");
    EXPECT_EQ(cuenta->Grilla().TextMatrix(2, vouchers::ColArt::Codigo), "BAR001");
    cuenta->Modelo().TipoComprobante = QStringLiteral("TK");
    flujo.UtilBel1_Click(QStringLiteral("GRABAR_MODI"));
    EXPECT_EQ(guardado(), antes);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000077X'").trimmed(), "0");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The close-and-charge option follows its box into the configuration.
TEST_P(FlujoSinVentana, CloseAndChargeOptionIsRemembered)
{
    Instala();
    for (const bool marcado : {true, false, true}) {
        contrato->Marca(controlwindow::Opcion::CerrarYCobrar, marcado);
        EXPECT_EQ(Valor("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'TRUF_CERRARYCOBRAR'").trimmed(),
                  marcado ? "SI" : "NO");
    }
}

// The self-restart: the program's own command line with the restart marker,
// without the password; a copy that cannot start is told and this one goes on.
TEST_P(FlujoSinVentana, SelfRestartCommandLine)
{
    workflow::FlujoCuenta* flujo = &Instala();
    startup::ctx().gLineaComando = " ; @server=S; @dbname=D; @usuario=U; @Password=secreto; quor@ ;";
    platform::lib::LanzadorRegistro registro;
    platform::lib::LanzadorInstalado uso(registro);
    ASSERT_TRUE(flujo->Autollamada());
    ASSERT_EQ(registro.Llamadas().size(), 1u);
    const QString linea = registro.Llamadas()[0].argumentos.join(' ');
    EXPECT_TRUE(linea.endsWith(" ;@PREVIAINSTANCIA")) << linea.toStdString();
    EXPECT_FALSE(linea.contains("secreto"));

    registro.FallaCon("no existe");
    op.Responde(vbOK, "No se pudo reiniciar");
    EXPECT_FALSE(flujo->Autollamada());
}

// The internal number is handed out once, never twice.
TEST_P(FlujoSinVentana, InternalNumberIsReserved)
{
    workflow::FlujoCuenta* flujo = &Instala();
    const qint64 a = flujo->UltimaComanda();
    const qint64 b = flujo->UltimaComanda();
    EXPECT_GE(a, 2);  // the demo's open account is number 1
    EXPECT_EQ(b, a + 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, FlujoSinVentana, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
