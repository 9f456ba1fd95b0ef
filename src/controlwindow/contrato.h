// How a subsystem plugs into the control window "Control de Habitaciones".
//
// The window is a shell of eight tabs, a menu bar, the account toolbar and
// the function keys. It knows no subsystem: each subsystem brings what it
// owns through this header, and only through it.
//
// - A tab: a class derived from ContribucionPestana gives the tab's panel and
//   the routines the window runs on it (its loading, the tab being shown, a
//   function key while it is current, the reset, a resize, the unload).
// - An action: a routine registered under a typed id, run when the operator
//   uses the command the window shows for it:
//     Comando       a menu entry or one of the window's buttons;
//     TeclaBarra    a key of the account toolbar ("NUEVO", "GRABAR" ...);
//     TeclaFuncion  a function key on one tab (registered with the tab).
//   Several routines may be registered under one id; they run in the order
//   they were registered. A key registered on a tab is the tab's before
//   anything the window itself does with that key.
//
// The plugging in happens in one place, src/app/subsistemas.cpp, before the
// window loads:
//
//   class PestanaCaja final : public controlwindow::ContribucionPestana {
//   public:
//       controlwindow::Pestana Lugar() const override { return controlwindow::TabConfCaja; }
//       QWidget* Panel() override { return new VistaCaja; }        // the window takes it
//       void Carga() override { /* read what the tab shows */ }
//   };
//
//   void InstalaCaja(controlwindow::Anfitrion& w)
//   {
//       w.Agrega(std::make_unique<PestanaCaja>());
//       w.Registra(controlwindow::Comando::MovimientosCaja, [&w] { AbreMovimientos(w.Ventana()); });
//       w.Registra(controlwindow::TabControl, controlwindow::TeclaFuncion::F5, [] { Consulta(); });
//   }
//
// This header pulls in no Widgets header.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QWidget;

namespace platform::ui {
class ConjuntoCampos;
class Grilla;
}  // namespace platform::ui

namespace controlwindow {

class ControlHotel;

// The tabs of the window, by number.
enum Pestana : int {
    TabCuadro = 0,         // "Cuadro de Habitaciones"
    TabHabitacion = 1,     // "Habitacion"
    TabInformes = 2,       // "Informes"
    TabConfiguracion = 3,  // "Configuracion"
    TabConfLugar = 4,      // "Conf.Lugar"
    TabConfCaja = 5,       // "Conf. Caja"
    TabControl = 6,        // "Control"
    TabReservas = 7,       // "Reservas"
    CantidadPestanas = 8
};

// The commands the window shows: its menu entries and its buttons.
enum class Comando : int {
    // Menu "Operaciones [Alt]".
    Ticket,             // "Comprobante Ticket"
    TicketFactura,      // "Comprobante Ticket - Factura"
    FacturaProforma,    // "Comprobante Factura Proforma"
    BuscarCliente,      // "Buscar Cliente"
    AltaClientes,       // "Alta de Clientes" (and the button "Actualización Clientes")
    ClienteEventual,    // "Cliente Eventual"
    MovimientosCaja,    // "Movimientos de Caja (Egresos/Ingresos)"
    SaldosCaja,         // "Consulta de Saldos de Caja"
    AbrirCajon,         // "Abrir Cajon"
    CierresCaja,        // "Cierres de Caja y Turnos"
    // Menu "Configuracion" (the window selects the tab first).
    Cuadro,             // "Cuadro de Habitaciones"
    ConfiguracionSalon, // "Configuración del Salón"
    // Menu bar.
    Salir,              // "Salir": the window's exit (the window's own action)
    // The board's load ("Cargar  >>"), which the other tabs ask for.
    CargarCuadro,
    // Buttons of the board tab.
    CierreTurno,        // "Cierre de Turno"
    IngresoEgreso,      // "Egresos / Ingresos"
    Reserva,            // "Reservas"
    // Buttons of the account tab.
    NuevaCuenta,        // "Nuevo"
    ConsultarCuenta,    // "Consultar"
    PreFactura,         // "Pre-Factura [F7]"
    CerrarYCobrar,      // "Cerrar y cobrar [F8]"
    CerrarYFacturar,    // "Cerrar y Facturar"
    Cobrar,             // "&Cobrar [F9]"
    SalirCuenta,        // "Salir"
    // Button of the reports tab.
    CargarInformes,     // "&Cargar"
    // Button of the configuration tab: the configuration window, shown
    // modally; the window reads the configuration again after it.
    ConfiguracionGeneral,  // "Ir a Configuracion General"
    // Buttons of the control tab.
    ConsultarControl,   // "[F5] Consultar"
    CargarControl,      // "[F9] Cargar"
    Cantidad
};

// The keys of the account toolbar.
enum class TeclaBarra : int { Nuevo, Borrar, Reporte, Consultar, Planilla, Cancelar, Grabar, Cerrar, Cantidad };

// A function key, by the suite's key code.
enum class TeclaFuncion : int { F1 = 112, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12 };

// The window's option boxes, read by the subsystems that act on them.
enum class Opcion : int {
    CerrarYCobrar,      // "Ce&rrar y Cobrar" (account tab)
    Comanda,            // "&Imprimir Comanda" (account tab)
    SinDetallarVenta,   // "&Sin detallar venta" (account tab)
    ImprimirFiscal,     // "&Imprimir en Controlador Fiscal" (reports tab)
    Encolumnar,         // "&Mostrar Aplicación" (control tab)
    Detalle,            // "Con &Detalles" (control tab)
    VerTodasUNegocio,   // "Ver todas las U.Negocios" (control tab)
    Cantidad
};

// The read-only grids of the tab "Configuracion".
enum class GrillaConfiguracion : int {
    Pantalla,   // "Pantalla Grafica (solo consulta)": the touch panel's top-sales articles
    Sectores,   // "Sectores habilitados (solo consulta)": the salon sectors and their table ranges
};

// Moments of the window's life that are not a tab's.
enum class Suceso : int {
    Inicio,         // the loading starts: before the configuration, the lists and the rights are read
    Configuracion,  // the configuration was read (at the loading, after the lists) or changed
                    // ("Ir a Configuracion General")
    Fin,      // the program ends (after the exit, or when another process takes over)
    Cantidad
};

// The station's fiscal printer, as the loading starts it.
struct ImpresoraFiscalEstacion {
    // Reads this station's record of the fiscal-printer file; true when it has one.
    std::function<bool()> LeeImpresoraFiscal;
    // Starts the printer; true when the start failed.
    std::function<bool()> AsignarCom;
    // Switches the printer's test mode on or off (the loading switches it
    // off, so documents reach the printer).
    std::function<void(bool)> ModoPrueba;
};

// The toolbar key's text ("NUEVO" ...), and the key of a text (false when
// the text names none).
QString TextoTecla(TeclaBarra tecla);
bool TeclaDeTexto(const QString& texto, TeclaBarra& tecla);

// A tab's subsystem. The window takes the contribution and keeps it as long
// as it lives. Several subsystems may contribute to one tab: their panels
// stack in the order they plugged in, each gets every routine, and a
// function key goes to them in that order until one uses it.
class ContribucionPestana {
public:
    virtual ~ContribucionPestana();
    // The tab it fills.
    virtual Pestana Lugar() const = 0;
    // Its panel, asked once when it plugs in; the window takes it (none:
    // the tab's own controls are enough).
    virtual QWidget* Panel() = 0;
    // The window's loading, after the configuration, the lists and the
    // rights are in place.
    virtual void Carga() {}
    // The operator brought the tab to the front.
    virtual void Muestra() {}
    // After every contribution of the tab was shown: the one that wants the
    // keyboard takes it.
    virtual void Enfoca() {}
    // A function key while the tab is current and no registered action took
    // it; true when the tab used it.
    virtual bool Tecla(TeclaFuncion) { return false; }
    // The window clears its working state (at the loading, and for each new
    // room account): the tab drops what it showed of the previous one.
    virtual void Reinicia() {}
    // Line entry on the account tab turned on (an account is open) or off.
    virtual void Detalle(bool /*on*/) {}
    // The window changed its size.
    virtual void Redimensiona() {}
    // The window is unloading: release what the tab holds.
    virtual void Descarga() {}
    // The operator asked to end the program ("Salir", the window's close
    // box): false keeps it running (the tab has told the operator why).
    virtual bool PermiteSalir() { return true; }
};

// The window as its subsystems see it.
class Anfitrion {
public:
    virtual ~Anfitrion();

    // --- plugging in -----------------------------------------------------------
    virtual void Agrega(std::unique_ptr<ContribucionPestana> pestana) = 0;
    virtual void Registra(Comando comando, std::function<void()> accion) = 0;
    virtual void Registra(TeclaBarra tecla, std::function<void()> accion) = 0;
    virtual void Registra(Pestana pestana, TeclaFuncion tecla, std::function<void()> accion) = 0;
    virtual void Registra(Suceso suceso, std::function<void()> accion) = 0;
    // When an option box changes (by the operator or by Marca).
    virtual void Registra(Opcion opcion, std::function<void()> accion) = 0;
    // The station's fiscal printer (default: the station has none).
    virtual void EstableceImpresoraFiscal(ImpresoraFiscalEstacion impresora) = 0;
    // The validation of the window's data-field boxes (order entry's): it
    // leaves Estado().mHayError set on a refusal.
    virtual void EstableceValidacion(std::function<bool(QLineEdit* caja)> validacion) = 0;
    // The save of the room account under a save key ("GRABAR",
    // "GRABAR_MODI", "CERRARMESA", "COBRAR"), voucher generation's: it leaves
    // Estado().mHayError set when the save failed.
    virtual void EstableceGrabacion(std::function<void(const QString& key)> grabacion) = 0;
    // A button of a tab's panel that shows a command: a click runs the
    // command's actions, and Ejecuta, Habilita and Habilitado work it as one
    // of the window's own buttons.
    virtual void Asocia(Comando comando, QAbstractButton* boton) = 0;
    // An option box of a tab's panel: Marcada, Marca and Registra(Opcion)
    // work it as one of the window's own.
    virtual void Asocia(Opcion opcion, QCheckBox* caja) = 0;

    // --- commands ----------------------------------------------------------------
    // Uses a command as the operator would: runs its actions when it is
    // enabled; false when it is not (a button on a tab that is off is off).
    virtual bool Ejecuta(Comando comando) = 0;
    virtual void Habilita(Comando comando, bool habilitado) = 0;
    virtual bool Habilitado(Comando comando) const = 0;
    virtual void Habilita(TeclaBarra tecla, bool habilitada) = 0;
    virtual bool Habilitada(TeclaBarra tecla) const = 0;

    // --- the window ----------------------------------------------------------------
    // The parent of the dialogs a subsystem opens and the context of its
    // connections.
    virtual QWidget* Ventana() = 0;
    // Rights, configuration and the state the tabs share.
    virtual ControlHotel& Estado() = 0;
    // The window's data-field boxes (operating date, filters ...).
    virtual platform::ui::ConjuntoCampos& Campos() = 0;
    // Validates a box as the operator's Enter would; false when refused or
    // when no validation plugged in.
    virtual bool ValidaCampo(const QString& dataField) = 0;
    // A read-only grid of the tab "Configuracion".
    virtual platform::ui::Grilla& GrillaCfg(GrillaConfiguracion grilla) = 0;
    // The information line under the board.
    virtual void Informa(const QString& texto) = 0;
    // A short notice in the status bar, seen on every tab: what a command
    // did, or why it did nothing.
    virtual void Avisa(const QString& texto) = 0;
    // Selects a tab as the operator would; false when it is disabled or not
    // allowed to the working user.
    virtual bool SeleccionaPestana(int pestana) = 0;
    virtual int PestanaActual() const = 0;
    // The account tab and its menu entry on or off.
    virtual void HabilitaCuenta(bool habilitada) = 0;
    // An option box as the operator left it.
    virtual bool Marcada(Opcion opcion) const = 0;
    virtual void Marca(Opcion opcion, bool marcada) = 0;

    // --- the room account ----------------------------------------------------------
    // Clears the account tab for a new account (the tabs' Reinicia run).
    virtual void Inicializa() = 0;
    // Line entry on the account tab on (an account is open) or off.
    virtual void DetalleOn(bool on) = 0;
    // Writes the room account for a save key ("GRABAR", "GRABAR_MODI",
    // "CERRARMESA", "COBRAR") through voucher generation; Estado().mHayError
    // is left set when the save failed.
    virtual void ActualizarDatos(const QString& key) = 0;

    // --- the program -------------------------------------------------------------
    // Starts one of the suite's programs (launch text "SHELL:NAME", the
    // additional parameter).
    virtual void Lanza(const QString& exe, const QString& parametro) = 0;
    // Ends the program without the window's exit (another process takes
    // over): the tabs let go of what they hold, the window hides and the
    // routines of Suceso::Fin run before the program leaves.
    virtual void Termina() = 0;
};

}  // namespace controlwindow
