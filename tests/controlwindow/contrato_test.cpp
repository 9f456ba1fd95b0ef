// The contract between the control window and its subsystems, through the
// bare window (no subsystem plugged in) and a contribution of the test's own:
// a tab, the commands (menu entries and buttons), the toolbar keys and the
// function keys.
#include "control_fixture.h"

#include "controlwindow/contrato.h"
#include "platform/ui/barraestado.h"
#include "platform/ui/barraherramientas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>

using namespace controlwindow;
using controltest::ControlFixture;

namespace {

// A tab that records what the window asked of it.
class PestanaPrueba final : public ContribucionPestana {
public:
    PestanaPrueba(Pestana lugar, QStringList& registro) : lugar_(lugar), registro_(registro) {}
    Pestana Lugar() const override { return lugar_; }
    QWidget* Panel() override
    {
        panel = new QLabel(QStringLiteral("panel de prueba"));
        return panel;
    }
    void Carga() override { registro_ << "Carga"; }
    void Muestra() override { registro_ << "Muestra"; }
    bool Tecla(TeclaFuncion t) override
    {
        registro_ << QStringLiteral("Tecla F%1").arg(static_cast<int>(t) - static_cast<int>(TeclaFuncion::F1) + 1);
        return t == TeclaFuncion::F6;
    }
    void Reinicia() override { registro_ << "Reinicia"; }
    void Detalle(bool on) override { registro_ << (on ? "Detalle on" : "Detalle off"); }
    void Redimensiona() override { registro_ << "Redimensiona"; }
    void Descarga() override { registro_ << "Descarga"; }
    QLabel* panel = nullptr;

private:
    Pestana lugar_;
    QStringList& registro_;
};

// A panel of the account tab with a button for "&Cobrar [F9]".
class PanelFijo final : public ContribucionPestana {
public:
    explicit PanelFijo(QWidget* panel) : panel_(panel) {}
    Pestana Lugar() const override { return TabHabitacion; }
    QWidget* Panel() override { return panel_; }

private:
    QWidget* panel_;
};

QWidget* PanelCobrar(Anfitrion& a)
{
    auto* panel = new QWidget;
    auto* boton = new QPushButton(QStringLiteral("&Cobrar [F9]"), panel);
    boton->setObjectName(QStringLiteral("CmdCobrar"));
    a.Asocia(Comando::Cobrar, boton);
    a.Agrega(std::make_unique<PanelFijo>(panel));
    return panel;
}

}  // namespace

class Contrato : public ControlFixture {
protected:
    // The bare window: only `instala` plugs in.
    FrmCrtolHotel& AbreSolo(const std::function<void(Anfitrion&)>& instala)
    {
        ventana.reset(CreaVentanaControl([&](FrmCrtolHotel& w) {
            w.FinPrograma = [this] { llamadas << "FinPrograma"; };
            instala(w);
        }));
        return *ventana;
    }
};

// The tab's panel sits in its tab; the window loads it once, shows it when the
// operator brings it to the front, passes it the keys it does not use itself,
// resets it with the window and lets it go at the exit.
TEST_P(Contrato, PestanaRecibeSuCicloDeVida)
{
    PestanaPrueba* pestana = nullptr;
    FrmCrtolHotel& w = AbreSolo([&](Anfitrion& a) {
        auto p = std::make_unique<PestanaPrueba>(TabControl, llamadas);
        pestana = p.get();
        a.Agrega(std::move(p));
    });
    ASSERT_NE(pestana->panel, nullptr);
    EXPECT_EQ(w.Panel(TabControl), pestana->panel);
    EXPECT_TRUE(w.SSTab1()->widget(TabControl)->isAncestorOf(pestana->panel));
    // The loading resets the window first (line entry off), then loads the tab.
    EXPECT_EQ(llamadas, (QStringList{"Detalle off", "Reinicia", "Carga"}));

    llamadas.clear();
    ASSERT_TRUE(w.SeleccionaPestana(TabInformes));
    EXPECT_TRUE(llamadas.isEmpty());
    ASSERT_TRUE(w.SeleccionaPestana(TabControl));
    EXPECT_EQ(llamadas, QStringList{"Muestra"});

    // The tab is asked for the keys while it is current: it takes F6 and
    // leaves F5 to the window; on another tab it is not asked.
    llamadas.clear();
    QTest::keyClick(w.txtfields().Caja("Fecha_DESDE"), Qt::Key_F6);
    QTest::keyClick(w.txtfields().Caja("Fecha_DESDE"), Qt::Key_F5);
    EXPECT_EQ(llamadas, (QStringList{"Tecla F6", "Tecla F5"}));
    ASSERT_TRUE(w.SeleccionaPestana(TabReservas));
    llamadas.clear();
    QTest::keyClick(w.txtfields().Caja("Fecha_DESDE"), Qt::Key_F6);
    EXPECT_TRUE(llamadas.isEmpty());

    llamadas.clear();
    w.Inicializa();
    EXPECT_EQ(llamadas, (QStringList{"Detalle off", "Reinicia"}));
    llamadas.clear();
    w.DetalleOn(true);
    EXPECT_EQ(llamadas, QStringList{"Detalle on"});

    llamadas.clear();
    w.resize(w.width() + 10, w.height());
    QApplication::sendPostedEvents();
    w.show();
    w.resize(w.width() + 10, w.height());
    EXPECT_TRUE(llamadas.contains("Redimensiona"));

    llamadas.clear();
    w.Form_Unload();
    EXPECT_EQ(llamadas, (QStringList{"Descarga", "FinPrograma"}));
}

// A command runs what was registered under it, in order, whether the
// operator uses the menu entry or the button; a disabled command runs nothing.
TEST_P(Contrato, ComandoDeMenuYBoton)
{
    FrmCrtolHotel& w = AbreSolo([this](Anfitrion& a) {
        a.Registra(Comando::MovimientosCaja, [this] { llamadas << "movimientos 1"; });
        a.Registra(Comando::MovimientosCaja, [this] { llamadas << "movimientos 2"; });
        a.Registra(Comando::AltaClientes, [this] { llamadas << "clientes"; });
        a.Registra(Comando::IngresoEgreso, [this] { llamadas << "egresos"; });
        a.Registra(Comando::Cobrar, [this] { llamadas << "cobrar"; });
        PanelCobrar(a);
    });
    const struct { const char* menu; const char* boton; QStringList esperado; } casos[] = {
        {"mnu_MovimientosCaja", nullptr, {"movimientos 1", "movimientos 2"}},
        {"mnu_AltaClientes", nullptr, {"clientes"}},
        {nullptr, "Cmdclientes", {"clientes"}},   // the configuration tab's button is the same command
        {nullptr, "CmdIngresoEgreso", {"egresos"}},
        {"mnu_SaldosCaja", nullptr, {}},           // nothing registered
    };
    for (const auto& c : casos) {
        llamadas.clear();
        if (c.menu)
            w.Menu(c.menu)->trigger();
        else
            w.Control<QPushButton>(c.boton)->click();
        EXPECT_EQ(llamadas, c.esperado) << (c.menu ? c.menu : c.boton);
    }

    // A button on a tab that is off is off too.
    llamadas.clear();
    EXPECT_FALSE(w.Ejecuta(Comando::Cobrar));
    w.HabilitaCuenta(true);
    w.Habilita(Comando::Cobrar, false);
    EXPECT_FALSE(w.Ejecuta(Comando::Cobrar));
    EXPECT_TRUE(llamadas.isEmpty());
    w.Habilita(Comando::Cobrar, true);
    EXPECT_TRUE(w.Habilitado(Comando::Cobrar));
    EXPECT_TRUE(w.Ejecuta(Comando::Cobrar));
    EXPECT_EQ(llamadas, QStringList{"cobrar"});
}

// A menu key comes before a text box's own use of it: Ctrl+C in a box with
// selected text still chooses the proforma voucher, as the menu says.
TEST_P(Contrato, TeclaDeMenuAntesQueLaCaja)
{
    FrmCrtolHotel& w = AbreSolo([this](Anfitrion& a) {
        a.Registra(Comando::FacturaProforma, [this] { llamadas << "proforma"; });
    });
    w.Menu("mnu_FacturaProforma")->setVisible(true);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* caja = w.txtfields().Caja("FHOPERATIVA");
    caja->setFocus();
    caja->selectAll();
    llamadas.clear();
    QTest::keyClick(caja, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(llamadas, QStringList{"proforma"});
}

// A function key registered on a tab is that tab's before the window's own
// use of the key; elsewhere the key keeps its meaning.
TEST_P(Contrato, TeclaDeFuncionPorPestana)
{
    FrmCrtolHotel& w = AbreSolo([this](Anfitrion& a) {
        a.Registra(TabControl, TeclaFuncion::F5, [this] { llamadas << "F5 control"; });
        a.Registra(Comando::ConsultarControl, [this] { llamadas << "consultar"; });
        a.Registra(Comando::CargarControl, [this] { llamadas << "cargar"; });
    });
    const struct { int tab; Qt::Key tecla; QStringList esperado; } casos[] = {
        {TabControl, Qt::Key_F5, {"F5 control"}},
        {TabControl, Qt::Key_F9, {"cargar"}},   // the window's key presses its button
        {TabReservas, Qt::Key_F5, {}},
        {TabCuadro, Qt::Key_F5, {}},
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(w.SeleccionaPestana(c.tab)) << c.tab;
        llamadas.clear();
        QTest::keyClick(w.txtfields().Caja("FHOPERATIVA"), c.tecla);
        EXPECT_EQ(llamadas, c.esperado) << "tab " << c.tab << " key " << c.tecla;
    }
}

// A toolbar key runs what was registered under it while it is enabled,
// pressed on the toolbar or through its function key.
TEST_P(Contrato, TeclaDeLaBarra)
{
    FrmCrtolHotel& w = AbreSolo([this](Anfitrion& a) {
        a.Registra(TeclaBarra::Grabar, [this] { llamadas << "grabar"; });
        a.Registra(TeclaBarra::Nuevo, [this] { llamadas << "nuevo"; });
    });
    w.HabilitaCuenta(true);
    w.Habilita(TeclaBarra::Grabar, false);
    EXPECT_FALSE(w.Habilitada(TeclaBarra::Grabar));
    w.UtilBel1()->Presiona("GRABAR");
    EXPECT_TRUE(llamadas.isEmpty());
    w.Habilita(TeclaBarra::Grabar, true);
    w.UtilBel1()->Presiona("GRABAR");
    EXPECT_EQ(llamadas, QStringList{"grabar"});

    llamadas.clear();
    ASSERT_TRUE(w.SeleccionaPestana(TabHabitacion));
    QTest::keyClick(w.SSTab1()->widget(TabHabitacion), Qt::Key_F2);
    EXPECT_EQ(llamadas, QStringList{"nuevo"});
}

// A tab's panel may show one of the window's commands and options: its
// button runs the command's routines and is what Ejecuta, Habilita and the
// key it shows work on; its box is the option Marcada, Marca and the
// routines registered under it see, whether they were registered before the
// box or after.
TEST_P(Contrato, BotonYOpcionDeUnPanel)
{
    QPushButton* boton = nullptr;
    QCheckBox* caja = nullptr;
    FrmCrtolHotel& w = AbreSolo([&](Anfitrion& a) {
        a.Registra(Opcion::Comanda, [this, &a] { llamadas << QStringLiteral("antes %1").arg(a.Marcada(Opcion::Comanda)); });
        a.Registra(Comando::Cobrar, [this] { llamadas << "cobrar"; });
        QWidget* panel = PanelCobrar(a);
        boton = panel->findChild<QPushButton*>("CmdCobrar");
        caja = new QCheckBox(QStringLiteral("&Imprimir Comanda"), panel);
        a.Asocia(Opcion::Comanda, caja);
        a.Registra(Opcion::Comanda, [this] { llamadas << "despues"; });
    });
    w.HabilitaCuenta(true);
    ASSERT_TRUE(w.SeleccionaPestana(TabHabitacion));
    llamadas.clear();
    boton->click();
    QTest::keyClick(boton, Qt::Key_F9);
    EXPECT_EQ(llamadas, (QStringList{"cobrar", "cobrar"}));

    llamadas.clear();
    w.Habilita(Comando::Cobrar, false);
    EXPECT_FALSE(boton->isEnabled());
    EXPECT_FALSE(w.Habilitado(Comando::Cobrar));
    EXPECT_FALSE(w.Ejecuta(Comando::Cobrar));
    QTest::keyClick(boton, Qt::Key_F9);
    EXPECT_TRUE(llamadas.isEmpty());
    w.Habilita(Comando::Cobrar, true);
    EXPECT_TRUE(w.Ejecuta(Comando::Cobrar));
    EXPECT_EQ(llamadas, QStringList{"cobrar"});

    llamadas.clear();
    caja->setChecked(true);
    EXPECT_TRUE(w.Marcada(Opcion::Comanda));
    w.Marca(Opcion::Comanda, false);
    EXPECT_FALSE(caja->isChecked());
    EXPECT_EQ(llamadas, (QStringList{"antes 1", "despues", "antes 0", "despues"}));
}

// Two subsystems on one tab: both panels show, both are loaded, a key goes
// to them in the order they plugged in until one uses it.
TEST_P(Contrato, DosContribucionesEnUnaPestana)
{
    QStringList primera, segunda;
    PestanaPrueba* a1 = nullptr;
    PestanaPrueba* a2 = nullptr;
    FrmCrtolHotel& w = AbreSolo([&](Anfitrion& a) {
        auto p1 = std::make_unique<PestanaPrueba>(TabInformes, primera);
        auto p2 = std::make_unique<PestanaPrueba>(TabInformes, segunda);
        a1 = p1.get();
        a2 = p2.get();
        a.Agrega(std::move(p1));
        a.Agrega(std::move(p2));
    });
    QWidget* pagina = w.SSTab1()->widget(TabInformes);
    EXPECT_TRUE(pagina->isAncestorOf(a1->panel));
    EXPECT_TRUE(pagina->isAncestorOf(a2->panel));
    EXPECT_TRUE(primera.contains("Carga"));
    EXPECT_TRUE(segunda.contains("Carga"));
    ASSERT_TRUE(w.SeleccionaPestana(TabInformes));
    primera.clear();
    segunda.clear();
    QTest::keyClick(w.txtfields().Caja("Fecha_DESDEc"), Qt::Key_F6);   // the first takes F6
    EXPECT_EQ(primera, QStringList{"Tecla F6"});
    EXPECT_TRUE(segunda.isEmpty());
    QTest::keyClick(w.txtfields().Caja("Fecha_DESDEc"), Qt::Key_F7);   // neither takes F7
    EXPECT_EQ(primera.value(1), "Tecla F7");
    EXPECT_EQ(segunda.value(0), "Tecla F7");
}

// The window's life outside the tabs: the loading's start, the option boxes
// as the operator left them, and the end of the program, either after the
// exit or when another process takes over (no exit then).
TEST_P(Contrato, SucesosYOpciones)
{
    FrmCrtolHotel& w = AbreSolo([this](Anfitrion& a) {
        a.Registra(Suceso::Inicio, [this, &a] {
            llamadas << QStringLiteral("inicio %1").arg(a.Campos().Texto("FHOPERATIVA").isEmpty());
        });
        a.Registra(Suceso::Fin, [this] { llamadas << "fin"; });
    });
    EXPECT_EQ(llamadas, QStringList{"inicio 1"});   // before the configuration is read
    for (Opcion o : {Opcion::ImprimirFiscal, Opcion::Detalle, Opcion::VerTodasUNegocio}) {
        w.Marca(o, true);
        EXPECT_TRUE(w.Marcada(o)) << static_cast<int>(o);
        w.Marca(o, false);
        EXPECT_FALSE(w.Marcada(o)) << static_cast<int>(o);
    }
    w.findChild<QCheckBox*>("ChkEncolumnar")->setChecked(true);
    EXPECT_TRUE(w.Marcada(Opcion::Encolumnar));

    llamadas.clear();
    w.Termina();
    EXPECT_EQ(llamadas, (QStringList{"fin", "FinPrograma"}));
    EXPECT_FALSE(w.Descargada());
    llamadas.clear();
    w.Ejecuta(Comando::Salir);
    EXPECT_EQ(llamadas, (QStringList{"fin", "FinPrograma"}));
    EXPECT_TRUE(w.Descargada());
}

// The operator's exit ("Salir", the close box) asks the tabs first: one that
// keeps the program running stops it, and nothing is unloaded; the program's
// own end (another process takes over) asks nobody. A notice goes to the
// status bar.
TEST_P(Contrato, SalidaQueUnaPestanaDetiene)
{
    class Guardia final : public ContribucionPestana {
    public:
        explicit Guardia(QStringList& registro) : registro_(registro) {}
        Pestana Lugar() const override { return TabHabitacion; }
        QWidget* Panel() override { return nullptr; }
        bool PermiteSalir() override
        {
            registro_ << "PermiteSalir";
            return permite;
        }
        void Descarga() override { registro_ << "Descarga"; }
        bool permite = false;

    private:
        QStringList& registro_;
    };
    Guardia* guardia = nullptr;
    FrmCrtolHotel& w = AbreSolo([&](Anfitrion& a) {
        auto g = std::make_unique<Guardia>(llamadas);
        guardia = g.get();
        a.Agrega(std::move(g));
    });
    llamadas.clear();
    w.Ejecuta(Comando::Salir);
    EXPECT_EQ(llamadas, QStringList{"PermiteSalir"});
    EXPECT_FALSE(w.Descargada());
    w.show();
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Descargada());

    w.Avisa(QStringLiteral("Cajón abierto."));
    EXPECT_EQ(w.sbStatusBar()->TextoPanel("MENSAJE"), "Cajón abierto.");

    llamadas.clear();
    guardia->permite = true;
    w.Ejecuta(Comando::Salir);
    EXPECT_EQ(llamadas, (QStringList{"PermiteSalir", "Descarga", "FinPrograma"}));
    EXPECT_TRUE(w.Descargada());
    // Once unloaded, closing asks nobody again.
    llamadas.clear();
    w.close();
    EXPECT_TRUE(llamadas.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, Contrato, ::testing::ValuesIn(testsupport::Engines()));
