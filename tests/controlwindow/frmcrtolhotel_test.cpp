// The control window built headless on the demo hotel: its loading, tabs,
// function keys, the working user's rights, the unit and register, the
// account tab's reset and the exit.
#include "control_fixture.h"
#include "account/instalacuenta.h"
#include "rooms/modhotel.h"

#include "platform/lib/estacion.h"
#include "lookup/fhocx.h"
#include "platform/ui/barraherramientas.h"
#include "startup/memoriaform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest/QTest>

using namespace controlwindow;
using controltest::ControlFixture;

namespace {

// Gives the texts in display order, so that a comparison checks the order as well as the content.
QStringList Items(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// The room account's tab (its panel: voucher types, buttons, header boxes).
void ConCuenta(FrmCrtolHotel& w) { account::InstalaCuenta(w); }

// Reduces each voucher type to its code, which keeps the padding between caption and code out of
// the comparisons.
QStringList Codigos(const QComboBox* c)
{
    QStringList l;
    for (const QString& i : Items(c))
        l << CodigoTipoComprobante(i);
    return l;
}

}  // namespace

// --- loading ---------------------------------------------------------------------------

class Carga : public ControlFixture {};

TEST_P(Carga, LlenaPestanasListasYLeyendas)
{
    FrmCrtolHotel& w = Abre(ConCuenta);
    QTabWidget* t = w.SSTab1();
    ASSERT_EQ(t->count(), 8);
    const QStringList titulos{"Cuadro de Habitaciones", "Habitacion", "Informes", "Configuracion", "Conf.Lugar",
                              "Conf. Caja", "Control", "Reservas"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t->tabText(i), titulos[i]);
    EXPECT_EQ(t->currentIndex(), TabCuadro);
    // The account tab starts disabled; tests that need it call HabilitaCuenta(true) first.
    EXPECT_FALSE(t->isTabEnabled(TabHabitacion));
    EXPECT_FALSE(w.Menu("mnu_Mesas")->isEnabled());
    EXPECT_EQ(w.txtfields().Texto("FHOPERATIVA"), "15/03/2026");
    EXPECT_EQ(w.txtfields().Texto("Fecha_Desde"), "15/03/2026");
    EXPECT_EQ(w.txtfields().Texto("Fecha_Hasta"), "15/03/2026");
    EXPECT_EQ(w.windowTitle(),
              "Control de Habitaciones               (UNeg: 1 Hotel del Lago  - Caja: 1 Caja recepcion)");
    EXPECT_EQ(w.labelEstadoHab(0)->text(), "Libre");
    EXPECT_EQ(w.labelColor(10)->text(), "Ocupado");
    // Colours are stored blue, green, red: "Ocupado" (&H000000FF&) is red.
    EXPECT_TRUE(w.labelColor(10)->styleSheet().contains("#ff0000")) << w.labelColor(10)->styleSheet().toStdString();
    EXPECT_TRUE(w.labelEstadoHab(0)->styleSheet().contains("#00ff00"));
    // No fiscal printer on the station: no ticket types; pro-forma invoices are on.
    EXPECT_EQ(Codigos(account::TabCuentaDe(w)->tipo), (QStringList{"FP", "FC", "NC"}));
    EXPECT_EQ(account::TabCuentaDe(w)->tipo->currentIndex(), 0);
    EXPECT_FALSE(w.Menu("mnu_Ticket")->isVisible());
    EXPECT_FALSE(w.Menu("mnu_TicketFactura")->isVisible());
    EXPECT_TRUE(w.Menu("mnu_FacturaProforma")->isVisible());
    EXPECT_EQ(w.Estado().mPIVA, platform::lib::Importe(21));
    // The loading itself creates the "*" article, as no step of this test does so.
    EXPECT_EQ(Valor("SELECT idunidad FROM V_MA_ARTICULOS WHERE IDARTICULO = '*'"), "   1");
    // Loading the window must not start a search by itself.
    EXPECT_FALSE(llamadas.contains("CmdSearch_Click"));
}

TEST_P(Carga, SinEstadosEscribeLosOnceEstadosAntesDeLasLeyendas)
{
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave LIKE 'HESTADO%'");
    // The handler is registered in the callback given to Abre, so that it is in place when the
    // loading raises Inicio. The states deleted above are then written before the legends read
    // them; otherwise the labels would stay empty.
    FrmCrtolHotel& w = Abre([](FrmCrtolHotel& v) { v.Registra(controlwindow::Suceso::Inicio, modHotel::CrearEstadosHabitacion); });
    EXPECT_EQ(Cuenta("TA_CONFIGURACION WHERE Clave LIKE 'HESTADO%'"), 11);
    for (int i = 0; i < kSlotsLeyenda; ++i) {
        EXPECT_FALSE(w.labelEstadoHab(i)->text().isEmpty()) << i;
        // Both legends show the same state in the same slot, so they must agree index by index.
        EXPECT_EQ(w.labelColor(i)->text(), w.labelEstadoHab(i)->text()) << i;
    }
}

// With every legend slot filled, the window still fits a 1280x800 screen.
TEST_P(Carga, CabeEnUnaPantallaDe1280)
{
    FrmCrtolHotel& w = Abre();
    // Qt layouts leave hidden widgets out of the minimum size, so each label is given a long text
    // and also shown before measuring.
    for (int i = 0; i < kSlotsLeyenda; ++i) {
        w.labelEstadoHab(i)->setText("Ocupado (pendiente de limpieza)");
        w.labelEstadoHab(i)->show();
        w.labelColor(i)->setText("Ocupado (pendiente de limpieza)");
        w.labelColor(i)->show();
    }
    w.show();
    // The minimum size is measured, not the actual one, because the window takes the whole working
    // area of whatever screen the test runs on.
    EXPECT_LE(w.minimumSizeHint().width(), 1280);
    EXPECT_LE(w.minimumSizeHint().height(), 800);
}

// The loaded window takes the screen's working area (also where no window
// manager maximises it).
TEST_P(Carga, OcupaLaPantalla)
{
    FrmCrtolHotel& w = Abre();
    ASSERT_NE(w.screen(), nullptr);
    EXPECT_EQ(w.geometry(), w.screen()->availableGeometry());
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

TEST_P(Carga, ImpresoraFiscalDeLaEstacion)
{
    // The function AsignarCom returns true when it fails. A station with a printer that fails ends
    // with the same voucher types as one without a printer, plus a warning.
    const struct { bool registro; bool falla; QStringList tipos; bool aviso; } casos[] = {
        {false, false, {"FP", "FC", "NC"}, false},
        {true, false, {"TK", "TKFC", "FP", "NC"}, false},
        {true, true, {"FP", "FC", "NC"}, true},
    };
    for (const auto& c : casos) {
        // Starts as true so that the check at the end proves ModoPrueba(false) was called, in the
        // case without a printer too.
        bool modoPrueba = true;
        // An answer is queued just for the failing case, the one that shows a message.
        if (c.aviso)
            op.Responde(platform::ui::vbOK, "Se detecto un error en la comunicacion con el impresor fiscal");
        FrmCrtolHotel& w = Abre([&](FrmCrtolHotel& v) {
            controlwindow::ImpresoraFiscalEstacion impresora;
            impresora.LeeImpresoraFiscal = [&] { return c.registro; };
            impresora.AsignarCom = [&] { return c.falla; };
            impresora.ModoPrueba = [&](bool on) { modoPrueba = on; };
            v.EstableceImpresoraFiscal(impresora);
            ConCuenta(v);
        });
        EXPECT_EQ(Codigos(account::TabCuentaDe(w)->tipo), c.tipos);
        EXPECT_EQ(w.Estado().mUsaFiscal, c.registro && !c.falla);
        // This flag follows the failure, not the success: it is true in the third case, where
        // mUsaFiscal is false.
        EXPECT_EQ(w.Estado().mImprimeFiscal, c.falla);
        EXPECT_EQ(w.Menu("mnu_Ticket")->isVisible(), c.registro && !c.falla);
        EXPECT_FALSE(modoPrueba);
    }
}

// --- account tab reset -------------------------------------------------------------------

class Reinicia : public ControlFixture {};

TEST_P(Reinicia, DetalleOnYOff)
{
    FrmCrtolHotel& w = Abre(ConCuenta);
    // In Qt a child of a disabled page reports itself as disabled, so the account tab must be
    // enabled before the state of its buttons means anything.
    w.HabilitaCuenta(true);
    auto* barra = w.UtilBel1();
    w.DetalleOn(true);
    EXPECT_TRUE(w.Control<QPushButton>("CmdCerrarMesa")->isEnabled());
    EXPECT_TRUE(barra->Habilitado("CANCELAR"));
    EXPECT_FALSE(barra->Habilitado("CERRAR"));
    // Without an account the toolbar swaps over: NUEVO and CERRAR are on and CANCELAR is off.
    // Closing and printing are off because they need an open account, while CmdCobrar stays
    // available.
    w.DetalleOn(false);
    EXPECT_TRUE(w.Control<QPushButton>("CmdCobrar")->isEnabled());
    EXPECT_FALSE(w.Control<QPushButton>("CmdCerrarMesa")->isEnabled());
    EXPECT_FALSE(w.Control<QPushButton>("cmdImprimir")->isEnabled());
    EXPECT_TRUE(barra->Habilitado("NUEVO"));
    EXPECT_FALSE(barra->Habilitado("CANCELAR"));
    EXPECT_TRUE(barra->Habilitado("CERRAR"));
}

// --- tabs and function keys -----------------------------------------------------------------

class Teclas : public ControlFixture {};

TEST_P(Teclas, FuncionesPorPestana)
{
    FrmCrtolHotel& w = Abre(ConCuenta);
    w.HabilitaCuenta(true);
    // The buttons are observed through their clicked signal. Qt does not emit it from a disabled
    // button, which is why F8 and F7 expect no call while there is no account.
    for (const char* b : {"CmdCobrar", "CmdCerrarMesa", "cmdImprimir"})
        QObject::connect(w.Control<QPushButton>(b), &QPushButton::clicked, [this, b] { llamadas << b; });
    // The same key means different things by tab: F9 collects on the room tab, refreshes on the
    // control tab and does nothing on the board.
    const struct { int tab; bool detalle; Qt::Key tecla; const char* llamada; } casos[] = {
        {TabHabitacion, false, Qt::Key_F9, "CmdCobrar"},
        {TabHabitacion, false, Qt::Key_F8, nullptr},   // the close button is off without an account
        {TabHabitacion, true, Qt::Key_F8, "CmdCerrarMesa"},
        {TabHabitacion, false, Qt::Key_F7, nullptr},
        {TabHabitacion, true, Qt::Key_F7, "cmdImprimir"},
        {TabHabitacion, false, Qt::Key_F3, "UtilBel1_Click NUEVO"},
        {TabHabitacion, false, Qt::Key_F2, "UtilBel1_Click NUEVO"},   // the toolbar's own key
        {TabConfiguracion, false, Qt::Key_F5, nullptr},   // the account's lookup: no field had the keyboard
        {TabControl, false, Qt::Key_F5, "cmdOjito_Click"},
        {TabControl, false, Qt::Key_F9, "CmdActualizar_Click"},
        {TabReservas, false, Qt::Key_F5, nullptr},
        {TabCuadro, false, Qt::Key_F9, nullptr},
    };
    for (const auto& c : casos) {
        // Cleared before the tab is chosen, so a call made by the tab change or by DetalleOn would
        // fail the case as well.
        llamadas.clear();
        ASSERT_TRUE(w.SeleccionaPestana(c.tab)) << c.tab;
        w.DetalleOn(c.detalle);
        // The key goes to the Mesa box whatever the tab, so the choice of action has to come from
        // the current tab and not from the widget that receives the key.
        QTest::keyClick(w.txtfields().Caja("Mesa"), c.tecla);
        // A null llamada expects an empty list, so nothing at all may be called, not merely a
        // different command.
        const QStringList esperado = c.llamada ? QStringList{c.llamada} : QStringList{};
        EXPECT_EQ(llamadas, esperado) << "tab " << c.tab << " key " << c.tecla;
    }
}

TEST_P(Teclas, LanzadoresYConfiguracion)
{
    Cfg("TRUF_PideDatosMesas", "NO");
    FrmCrtolHotel& w = Abre();
    ASSERT_TRUE(w.SeleccionaPestana(TabConfiguracion));
    for (const char* b : {"cmdAltaHabitaciones", "CmdArticulos", "cmdHuesped", "CmdTemporadas"})
        w.Control<QPushButton>(b)->click();
    // The calls are logged in click order. The articles launcher passes the argument 1; the other
    // three pass none, which leaves the trailing blank in their text.
    EXPECT_EQ(llamadas, (QStringList{"MenuExes SHELL:ABMHABITACIONES ", "MenuExes SHELL:ABMARTICULOS 1",
                                     "MenuExes SHELL:ABMHUESPEDES ", "MenuExes SHELL:ABMTEMPORADAS "}));
    llamadas.clear();
    // The setting changes while the window is already open, so the true expected below shows that
    // CmdConfig reads the configuration again and does not keep the value from the loading.
    Cfg("TRUF_PideDatosMesas", "SI");
    w.Control<QPushButton>("CmdConfig")->click();
    EXPECT_EQ(llamadas, QStringList{"FrmCtrolHotelConfig 15/03/2026"});
    EXPECT_TRUE(w.Estado().mPideDatosMesas);
}

// --- rights ----------------------------------------------------------------------------------

class Derechos : public ControlFixture {};

// Administrators reach the configuration, central administrators the
// menu of unit and register, every user the tab of unit and register; a
// user without a row reaches none and has no right.
TEST_P(Derechos, MenusPestanasYComandos)
{
    const struct {
        const char* usuario;
        bool existe, modificaPrecio, config, caja, pestanaCaja;
    } casos[] = {
        {"admin", true, true, true, true, true},
        {"operador", true, false, false, false, true},
        {"nadie", false, false, false, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario);
        llamadas.clear();
        // The user must be set before Abre, because the rights are read while the window loads.
        Usuario(c.usuario);
        FrmCrtolHotel& w = Abre();
        const ControlHotel& e = w.Estado();
        EXPECT_EQ(e.mUsuarioExiste, c.existe);
        EXPECT_EQ(e.mModificaPrecio, c.modificaPrecio);
        // Compared with the price column because both rights have the same value for each of these
        // three users.
        EXPECT_EQ(e.mCantidadNegativa, c.modificaPrecio);
        QAction* usuario = w.findChild<QToolBar*>("TbarImp")->actions().value(0);
        EXPECT_EQ(usuario->isEnabled(), c.existe);
        EXPECT_EQ(usuario->toolTip(), QString("Usuario: ") + c.usuario + (c.existe ? "" : "(Inexistente)"));

        EXPECT_EQ(w.Menu("mnu_Cfg")->isVisible(), c.config);
        EXPECT_EQ(w.Menu("mnu_CfgSalon")->isVisible(), c.config);
        EXPECT_EQ(w.Menu("mnu_Unegocio")->isVisible(), c.caja);
        EXPECT_EQ(w.SSTab1()->isTabVisible(TabConfiguracion), c.config);
        EXPECT_EQ(w.SSTab1()->isTabVisible(TabConfCaja), c.pestanaCaja);
        // Tests isHidden because isVisible is also false for a widget on a tab that is not
        // current. The box needs both the central right and the configuration right.
        EXPECT_EQ(!w.findChild<QCheckBox*>("ChkVerTodasUNegocio")->isHidden(), c.caja && c.config);
        EXPECT_EQ(w.Control<QPushButton>("CmdCargar")->isEnabled(), c.config);
        EXPECT_EQ(w.Control<QPushButton>("CmdCargar")->text(), c.config ? "&Cargar" : "Solo Administrador");

        // The same rights guard every other way to the command.
        EXPECT_EQ(w.SeleccionaPestana(TabConfiguracion), c.config);
        // Returns to the board between attempts, so that each one starts from the same tab and a
        // refused one can be told from a tab that was already open.
        w.SeleccionaPestana(TabCuadro);
        EXPECT_EQ(w.SeleccionaPestana(TabConfLugar), c.config);
        w.SeleccionaPestana(TabCuadro);
        // For "operador" the menu refuses and the board stays current, although selecting the same
        // tab directly, as done next, succeeds.
        w.mnu_Unegocio_Click();
        EXPECT_EQ(w.SSTab1()->currentIndex(), c.caja ? TabConfCaja : TabCuadro);
        w.SeleccionaPestana(TabCuadro);
        EXPECT_EQ(w.SeleccionaPestana(TabConfCaja), c.pestanaCaja);
        w.SeleccionaPestana(TabCuadro);
        // Both commands are tried whatever the user's rights, so the commands themselves must hold
        // the check. The log was cleared before the loading, so one call at most is expected of
        // each kind.
        w.CmdConfig_Click();
        w.Control<QPushButton>("CmdArticulos")->click();
        EXPECT_EQ(llamadas.filter("FrmCtrolHotelConfig").size(), c.config ? 1 : 0);
        EXPECT_EQ(llamadas.filter("MenuExes").size(), c.config ? 1 : 0);
    }
}

TEST_P(Derechos, EsMozo)
{
    // The key is made of the prefix and the user's name. Each Abre loads a new window, which reads
    // the changed value; the lower-case "si" is accepted.
    Cfg("ESMOZO_admin", "si");
    EXPECT_TRUE(Abre().Estado().gEsMozo);
    Cfg("ESMOZO_admin", "NO");
    EXPECT_FALSE(Abre().Estado().gEsMozo);
}

// --- business unit and cash register ------------------------------------------------------------

class UNegocio : public ControlFixture {
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // An ASSERT that fails in the base set-up returns from that function alone, so without
        // this test the inserts would go on against a database that may not be open.
        if (HasFatalFailure())
            return;
        // The added unit 2 owns the single register 3, while unit 1 has registers 1 and 2, so a
        // register list shows at once which unit it was filled for.
        Ejecuta("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   2', 'Restaurante')");
        Ejecuta("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   3', 'Caja resto', '   2')");
    }
};

TEST_P(UNegocio, AdministradorCentralEligeOtraUnidadYCaja)
{
    FrmCrtolHotel& w = Abre();
    w.mnu_Unegocio_Click();
    ASSERT_EQ(w.SSTab1()->currentIndex(), TabConfCaja);
    EXPECT_EQ(Items(w.cboUNegocio()), (QStringList{"   1 Hotel del Lago", "   2 Restaurante"}));
    EXPECT_EQ(Items(w.cboCaja()), (QStringList{"   1 Caja recepcion", "   2 Caja central"}));
    w.cboUNegocio()->setCurrentIndex(1);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so it is emitted
    // by hand. It is what refills the register list for the chosen unit.
    emit w.cboUNegocio()->activated(1);
    EXPECT_EQ(Items(w.cboCaja()), QStringList{"   3 Caja resto"});
    w.CmdSiguiente_Click();
    EXPECT_EQ(startup::ctx().gUNegocio, "   2");
    EXPECT_EQ(startup::ctx().gIdCaja, "   3");
    EXPECT_TRUE(w.windowTitle().endsWith("(UNeg: 2 Restaurante  - Caja: 3 Caja resto)")) << w.windowTitle().toStdString();
    // The account tab stays closed until the board is loaded.
    EXPECT_EQ(w.SSTab1()->currentIndex(), TabConfCaja);
    // With the account tab enabled, the same command that stayed on this tab a moment ago now
    // moves on to the room tab.
    w.HabilitaCuenta(true);
    w.CmdSiguiente_Click();
    EXPECT_EQ(w.SSTab1()->currentIndex(), TabHabitacion);
}

TEST_P(UNegocio, OtroUsuarioEligeOtraCajaDeLaUnidadActual)
{
    Usuario("operador");
    FrmCrtolHotel& w = Abre();
    // After the loading this user sees just the current unit and the current register; the other
    // registers of the unit appear once the unit is chosen.
    EXPECT_EQ(Items(w.cboUNegocio()), QStringList{"   1 Hotel del Lago"});
    EXPECT_EQ(Items(w.cboCaja()), QStringList{"   1 Caja recepcion"});
    // Choosing the unit lists its registers; another one of them is applied.
    ASSERT_TRUE(w.SeleccionaPestana(TabConfCaja));
    emit w.cboUNegocio()->activated(0);
    EXPECT_EQ(Items(w.cboCaja()), (QStringList{"   1 Caja recepcion", "   2 Caja central"}));
    w.cboCaja()->setCurrentIndex(1);
    w.HabilitaCuenta(true);
    w.CmdSiguiente_Click();
    EXPECT_EQ(startup::ctx().gUNegocio, "   1");
    EXPECT_EQ(startup::ctx().gIdCaja, "   2");
    EXPECT_TRUE(w.windowTitle().endsWith("(UNeg: 1 Hotel del Lago  - Caja: 2 Caja central)")) << w.windowTitle().toStdString();
    // Another unit stays the central administrators'.
    w.cboUNegocio()->addItem("   2 Restaurante");
    w.cboUNegocio()->setCurrentIndex(1);
    w.cboCaja()->clear();
    w.cboCaja()->addItem("   3 Caja resto");
    w.CmdSiguiente_Click();
    EXPECT_EQ(startup::ctx().gUNegocio, "   1");
    EXPECT_EQ(startup::ctx().gIdCaja, "   2");
}

// --- exit ------------------------------------------------------------------------------------------

class Salida : public ControlFixture {};

// Every way out saves the window's values, releases the totals engine, puts
// the exit time on this run's access-log row and ends the program.
TEST_P(Salida, GuardaValoresYRegistraEgreso)
{
    const char* formas[] = {"mnu_Salir", "cmdSalir", "close"};
    for (const char* forma : formas) {
        SCOPED_TRACE(forma);
        // A way out closes the connection, so it is opened again here if the previous pass left it
        // closed.
        if (!gDB().gOpenFlag) {
            gDB().OpenServerADODB(false, 3, texto, false, false);
            ASSERT_TRUE(gDB().gOpenFlag);
        }
        // Each pass writes its own access-log row and keeps its id, so the exit time found later
        // cannot come from an earlier way out.
        ModGlobal::RegistraIngresoControlAcceso();
        const long id = startup::ctx().gIdAcceso;
        ASSERT_GT(id, 0);
        llamadas.clear();
        FrmCrtolHotel& w = Abre();
        // Changed from its unchecked state, to give the next loading a saved value that can be
        // recognised.
        w.findChild<QCheckBox*>("ChkImprimirFiscal")->setChecked(true);
        if (QString(forma) == "mnu_Salir")
            w.Menu("mnu_Salir")->trigger();
        else if (QString(forma) == "cmdSalir")
            w.Control<QPushButton>("cmdSalir")->click();
        else
            w.close();
        EXPECT_TRUE(w.Descargada());
        // Exactly one call: the menu and the button may not end the program once themselves and
        // again through the closing of the window.
        EXPECT_EQ(llamadas.filter("FinPrograma").size(), 1);
        EXPECT_TRUE(QFileInfo::exists(ModGlobal::ArchivoParametrosFormulario(&w, QString())));
        EXPECT_FALSE(gDB().gOpenFlag);

        // The exit closed the connection, so reading the row needs a new one.
        gDB().OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
        EXPECT_NE(Valor("SELECT EGRESO FROM Control_Acceso WHERE Id = " + QString::number(id)), "<null>");
        // The next loading restores what it does not set itself.
        FrmCrtolHotel& otra = Abre();
        EXPECT_TRUE(otra.findChild<QCheckBox*>("ChkImprimirFiscal")->isChecked());
        // Unchecked again so that the value does not carry over, then the window is destroyed with
        // FinPrograma cleared, so that dropping it cannot end the program.
        otra.findChild<QCheckBox*>("ChkImprimirFiscal")->setChecked(false);
        ventana->FinPrograma = nullptr;
        ventana.reset();
    }
}

// GoogleTest runs the cases of a TEST_P suite only through an instantiation, so a new fixture
// class in this file needs a line of its own here.
INSTANTIATE_TEST_SUITE_P(Motores, Carga, ::testing::ValuesIn(testsupport::Engines()));
INSTANTIATE_TEST_SUITE_P(Motores, Reinicia, ::testing::ValuesIn(testsupport::Engines()));
INSTANTIATE_TEST_SUITE_P(Motores, Teclas, ::testing::ValuesIn(testsupport::Engines()));
INSTANTIATE_TEST_SUITE_P(Motores, Derechos, ::testing::ValuesIn(testsupport::Engines()));
INSTANTIATE_TEST_SUITE_P(Motores, UNegocio, ::testing::ValuesIn(testsupport::Engines()));
INSTANTIATE_TEST_SUITE_P(Motores, Salida, ::testing::ValuesIn(testsupport::Engines()));
