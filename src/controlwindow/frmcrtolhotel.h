// The program's main window "Control de Habitaciones": eight tabs, the menu
// bar, the function keys by tab, the loading, the business unit and cash
// register, and the exit that ends the program.
//
// The window is a shell. Each tab's rules live in the subsystem that owns
// the tab; the subsystem plugs in before the window loads, through the
// contract in contrato.h (the window is the Anfitrion there):
//
//   auto* w = controlwindow::CreaVentanaControl([](controlwindow::FrmCrtolHotel& w) {
//       rooms::InstalaCuadro(w);       // board, salon (tab contributions, commands)
//       account::InstalaCuenta(w);     // the room account: its tab's panel
//   });                                // loads: configuration, lists, the tabs' Carga
//   w->show();
//
// A subsystem includes contrato.h, never this header: its tab is a
// ContribucionPestana, its commands are actions registered under Comando,
// TeclaBarra, a tab's TeclaFuncion or a Suceso; the buttons and option
// boxes of its panel that show the window's commands and options are
// associated with them (Asocia).
// Tests may find controls by name (Control<T>, Menu); subsystems do not.
#pragma once

#include "controlwindow/contrato.h"
#include "controlwindow/controlhotel.h"
#include "platform/ui/campos.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QVBoxLayout;

namespace platform::ui {
class BarraEstado;
class BarraHerramientas;
class Grilla;
class VistaGrilla;
}  // namespace platform::ui

namespace controlwindow {

// The executable names of the suite's maintenance programs started from
// the tab "Configuracion".
inline constexpr char kEditorHabitaciones[] = "ABMHABITACIONES";
inline constexpr char kEditorArticulos[] = "ABMARTICULOS";
inline constexpr char kEditorHuespedes[] = "ABMHUESPEDES";
inline constexpr char kEditorTemporadas[] = "ABMTEMPORADAS";

class FrmCrtolHotel : public QMainWindow, public Anfitrion {
    Q_OBJECT
public:
    explicit FrmCrtolHotel(QWidget* parent = nullptr);
    ~FrmCrtolHotel() override;

signals:
    // The window is being taken down: its boxes will lose the focus while
    // it is no longer whole, so filters on them stop here.
    void Cerrando();

public:

    ControlHotel& Estado() override { return estado_; }

    // What the window does outside itself, replaceable for its tests:
    // starting one of the suite's programs (default: the start-up module's
    // launcher) and leaving the program after the exit (default: leaves the
    // event loop).
    std::function<void(const QString& exe, const QString& parametro)> MenuExes;
    std::function<void()> FinPrograma;
    // The register chosen on "Conf. Caja" (unit and register codes) takes
    // the run's operating date as the cash opening takes it; false (its
    // message shown) keeps the run's register. The program sets it
    // (cash::TomaCaja); empty, the choice is taken as it stands.
    std::function<bool(const QString& unidad, const QString& caja)> TomaCaja;

    // --- the contract (contrato.h) ----------------------------------------------
    void Agrega(std::unique_ptr<ContribucionPestana> pestana) override;
    void Registra(Comando comando, std::function<void()> accion) override;
    void Registra(TeclaBarra tecla, std::function<void()> accion) override;
    void Registra(Pestana pestana, TeclaFuncion tecla, std::function<void()> accion) override;
    void Registra(Suceso suceso, std::function<void()> accion) override;
    void Registra(Opcion opcion, std::function<void()> accion) override;
    void EstableceImpresoraFiscal(ImpresoraFiscalEstacion impresora) override;
    void EstableceValidacion(std::function<bool(QLineEdit* caja)> validacion) override;
    void EstableceGrabacion(std::function<void(const QString& key)> grabacion) override;
    void Asocia(Comando comando, QAbstractButton* boton) override;
    void Asocia(Opcion opcion, QCheckBox* caja) override;
    bool ValidaCampo(const QString& dataField) override;
    platform::ui::Grilla& GrillaCfg(GrillaConfiguracion grilla) override;
    void Informa(const QString& texto) override;
    void Avisa(const QString& texto) override;
    bool Ejecuta(Comando comando) override;
    void Habilita(Comando comando, bool habilitado) override;
    bool Habilitado(Comando comando) const override;
    void Habilita(TeclaBarra tecla, bool habilitada) override;
    bool Habilitada(TeclaBarra tecla) const override;
    QWidget* Ventana() override { return this; }
    platform::ui::ConjuntoCampos& Campos() override { return txtfields_; }
    int PestanaActual() const override;
    bool Marcada(Opcion opcion) const override;
    void Marca(Opcion opcion, bool marcada) override;
    void Lanza(const QString& exe, const QString& parametro) override;
    void Termina() override;

    // --- plugging in -----------------------------------------------------------
    // Puts a subsystem's panel into a tab's slot (the window takes it).
    void SetPanel(int tab, QWidget* panel);
    QWidget* Panel(int tab) const;
    template <class T>
    T* Control(const char* nombre) const { return findChild<T*>(QString::fromLatin1(nombre)); }
    QAction* Menu(const char* nombre) const;
    // The routines registered under a command, and the command a menu entry
    // runs (Comando::Cantidad for an entry the window acts on by itself).
    std::size_t Rutinas(Comando comando) const;
    Comando ComandoDe(const QAction* entrada) const;

    // --- controls ------------------------------------------------------------
    QTabWidget* SSTab1() const { return ssTab1_; }
    platform::ui::ConjuntoCampos& txtfields() { return txtfields_; }
    QComboBox* cboUNegocio() const { return cboUNegocio_; }
    QComboBox* cboCaja() const { return cboCaja_; }
    platform::ui::Grilla& MSFlexGrid11() const { return *msFlexGrid11_; }
    platform::ui::Grilla& MSFlexGrid33() const { return *msFlexGrid33_; }
    platform::ui::BarraHerramientas* UtilBel1() const { return utilBel1_; }
    platform::ui::BarraEstado* sbStatusBar() const { return sbStatusBar_; }
    // The legends' labels (slots 0 to 10).
    QLabel* labelEstadoHab(int i) const { return labelEstadoHab_.at(static_cast<size_t>(i)); }
    QLabel* labelColor(int i) const { return labelColor_.at(static_cast<size_t>(i)); }

    // --- routines --------------------------------------------------------------
    // The loading: run once, after the subsystems have plugged in.
    void Form_Load();
    // The exit: saves the field values, releases the totals engine, puts
    // the exit time on the access-log row and ends the program. Runs once.
    void Form_Unload();
    bool Descargada() const { return descargada_; }
    // The operator's exit ("Salir", the close box): the exit once every tab
    // lets the program end; false when one kept it running.
    bool Salir();

    // Writes the room account for a save key through voucher generation.
    void ActualizarDatos(const QString& key) override;
    // Clears the working state for a new account (the tabs' Reinicia run).
    void Inicializa() override;
    // Line entry on (an account is open) or off: the account toolbar's keys
    // and the tabs' Detalle.
    void DetalleOn(bool on) override;
    // Browse state of the account toolbar.
    void DetalleOnGral(bool on);
    // The voucher defaults from configuration.
    void AsignarConfig();

    // Selects a tab, as the operator would; false when the tab is disabled
    // or not allowed to the working user.
    bool SeleccionaPestana(int tab) override;
    // The board tab with the salon's sectors (the menu "Cuadro de Habitaciones").
    void MostrarCuadroHabitaciones();
    // The account tab and the menu "Habitaciones" on or off (the board load
    // turns them on).
    void HabilitaCuenta(bool on) override;
    // A function key as the window sees it first (the suite's key code, by
    // reference); true when the key was used.
    bool Form_KeyDown(int& keyCode);

    // Business unit and cash register.
    void ActualizarTitulo();
    void CargarUNegocioCaja(bool soloActual = false);
    void CargarUnidadesNegocio(bool todas);
    void CargarCajas(bool todas);
    void CmdSiguiente_Click();
    void mnu_Unegocio_Click();

    // The room-control configuration ("Ir a Configuracion General").
    void CmdConfig_Click();

    // The command line holds the self-restart marker.
    static bool EsReinicio();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // The visible, enabled menu entry whose key is `tecla`; nullptr when none.
    QAction* TeclaDeMenu(const QKeySequence& tecla) const;

private:
    void ArmaMenus();
    void ArmaPestanas();
    QWidget* ArmaCuadro();
    QWidget* ArmaHabitacion();
    QWidget* ArmaInformes();
    QWidget* ArmaConfiguracion();
    QWidget* ArmaConfLugar();
    QWidget* ArmaConfCaja();
    QWidget* ArmaControl();
    QWidget* ArmaReservas();
    QLineEdit* Caja(QWidget* padre, const QString& dataField, const QString& tag = QString());
    QPushButton* BotonComando(QWidget* padre, const char* nombre, const QString& texto, Comando comando);
    // Runs the actions registered under a command, a toolbar key or a
    // function key of the current tab (false when none is).
    void Despacha(Comando comando);
    bool DespachaBarra(const QString& key);
    bool DespachaTecla(int keyCode);
    void DespachaSuceso(Suceso suceso);
    QCheckBox* CajaOpcion(Opcion opcion) const;
    void DespachaOpcion(Opcion opcion);
    void Carga();
    void SSTab1_Click(int tab);
    void InicializaGral();
    void DatosUsuario();
    void LlenaLeyendas();
    void InicializaGridCfg();
    void AplicaDerechos();
    void LanzaEditor(const char* exe, const QString& parametro);

    ControlHotel estado_;
    ImpresoraFiscalEstacion impresoraFiscal_;
    std::function<bool(QLineEdit*)> validacion_;
    std::function<void(const QString& key)> grabacion_;
    // The tabs' contributions, in the order they plugged in.
    std::vector<std::unique_ptr<ContribucionPestana>> contribuciones_;
    std::array<std::vector<std::function<void()>>, static_cast<size_t>(Suceso::Cantidad)> accionesSuceso_;
    static constexpr size_t kComandos = static_cast<size_t>(Comando::Cantidad);
    static constexpr size_t kTeclasBarra = static_cast<size_t>(TeclaBarra::Cantidad);
    std::array<QAction*, kComandos> menus_{};
    std::array<QAbstractButton*, kComandos> botones_{};
    std::array<std::vector<std::function<void()>>, kComandos> acciones_;
    std::array<std::vector<std::function<void()>>, kTeclasBarra> accionesBarra_;
    struct AccionTecla {
        int pestana;
        int tecla;
        std::function<void()> accion;
    };
    std::vector<AccionTecla> accionesTecla_;
    platform::ui::ConjuntoCampos txtfields_;

    QTabWidget* ssTab1_ = nullptr;
    std::array<QVBoxLayout*, CantidadPestanas> slots_{};
    std::array<QWidget*, CantidadPestanas> paneles_{};
    std::array<QWidget*, CantidadPestanas> vacios_{};
    QComboBox* cboUNegocio_ = nullptr;
    QComboBox* cboCaja_ = nullptr;
    QLabel* lblInfo_ = nullptr;
    QPushButton* cmdCargarInformes_ = nullptr;
    QCheckBox* chkImprimirFiscal_ = nullptr;
    QCheckBox* chkVerTodas_ = nullptr;
    QCheckBox* chkEncolumnar_ = nullptr;
    QCheckBox* chkDetalle_ = nullptr;
    // The option boxes, the window's own and those of the tabs' panels, and
    // the routines registered under each.
    static constexpr size_t kOpciones = static_cast<size_t>(Opcion::Cantidad);
    std::array<QCheckBox*, kOpciones> opciones_{};
    std::array<std::vector<std::function<void()>>, kOpciones> accionesOpcion_;
    QToolBar* tbarImp_ = nullptr;
    platform::ui::Grilla* msFlexGrid11_ = nullptr;
    platform::ui::Grilla* msFlexGrid33_ = nullptr;
    platform::ui::VistaGrilla* vistaGrilla11_ = nullptr;
    platform::ui::BarraHerramientas* utilBel1_ = nullptr;
    platform::ui::BarraEstado* sbStatusBar_ = nullptr;
    std::array<QLabel*, kSlotsLeyenda> labelEstadoHab_{};
    std::array<QLabel*, kSlotsLeyenda> labelColor_{};
    bool cargada_ = false;
    bool descargada_ = false;
};

// Builds the control window, lets `instala` plug the subsystems in, then
// loads it. The entry shows it.
FrmCrtolHotel* CreaVentanaControl(const std::function<void(FrmCrtolHotel&)>& instala = {});

}  // namespace controlwindow
