// The header fields of the room account and their validation cases: the
// room (opens a new account or the account of the room's active
// reservation), the waiter (and its password), the account number, the
// sales reason, the price class, the header deposit, and the line cells of
// the price list and the deposit. Each case plugs into the account's
// CampoValida; none needs a window.
//
//   account::CamposCuenta campos(cuenta, cajas, estado, editor);
//   campos.Enlaces().Inicializa = [&] { ...clear the account tab... };
//   cajas.SetTexto("Mesa", "8");
//   cuenta.CampoValida(cajas.Caja("Mesa"));     // a free room: a new account with its lodging line
//
// `editor` is the control through which the program enters lines as the
// operator would (the grid's cell editor in the window).
#pragma once

#include <QString>
#include <optional>
#include <functional>

class QObject;
class QDateTime;

namespace adodb { class Recordset; }
namespace platform::ui { class ConjuntoCampos; }
namespace controlwindow { class ControlHotel; }

namespace account {

class CuentaHabitacion;
struct ClienteCuenta;

// What the window shows or runs for the header fields.
struct EnlacesCampos {
    // Clears the account tab for a new account (the room number stays).
    std::function<void()> Inicializa;
    // Line entry on or off.
    std::function<void(bool on)> DetalleOn;
    // The waiter's name (LblMozo).
    std::function<void(const QString& nombre)> MuestraMozo;
    // The room box takes the focus (when it is enabled).
    std::function<void()> FocoMesa;
    // The sales-reason box takes the focus.
    std::function<void()> FocoMotivo;
    // One of the room buttons on or off ("CmdUnificarMesa", "CmdReservar",
    // "CmdCancelarReserva", "CmdCambiarMesa").
    std::function<void(const QString& boton, bool on)> HabilitaBoton;
    // The pre-invoice and kitchen-ticket buttons back to the button face.
    std::function<void()> ColoresBase;
    // The kitchen-ticket flag of the open account is set (highlight of
    // "CmdComandaInsumos"); the pre-invoice button keeps its colour.
    std::function<void(bool marcada)> MarcaComanda;
    // The customer's name (the label of data field "NOMBRE").
    std::function<void(const QString& nombre)> MuestraCliente;
    // The voucher type chosen for the account ("TKFC" ...), and the choice
    // of the plain ticket "TK".
    std::function<QString()> TipoComprobante;
    std::function<void()> EligeTicket;
    // Chooses the voucher type with code `codigo` in the list (none: no change).
    std::function<void(const QString& codigo)> EligeTipo;
    // Confirms a header box as Enter does (validation, then the focus
    // moves on), and the cell editor (validation, stored, cursor moves).
    std::function<void(QObject* caja)> ConfirmaCaja;
    std::function<void()> ConfirmaEditor;
    // The tool tip of a validated control (the description of its code).
    std::function<void(QObject* control, const QString& texto)> AyudaControl;
};

// The waiter window: shown with a waiter code; the operator keeps it or
// chooses another and proves it with the waiter's password. Returns the
// waiter whose password was proved (empty when cancelled).
struct DatosMozo {
    QString mozo;
};

// The neighbours' services the header fields use.
struct ServiciosCampos {
    // The waiter window. The default asks the password of the given waiter
    // through a masked input box and accepts the waiter only when it matches.
    std::function<DatosMozo(const QString& mozo)> VentanaMozo;
    // Loads a room account into the tab, by account number or by the
    // reservation; with neither (or no stored account) it starts the account
    // with the lodging line of the room type. The default starts the
    // account with that line.
    std::function<void(const QString& comanda, const QString& reserva)> AsignarDatos;
    // The next internal number of the pending vouchers.
    std::function<qint64()> UltimaComanda;
    // The table state of a room (empty text when there is none).
    std::function<QString(const QString& mesa)> EstadoMesa;
    // The occasional-customer command in customer mode, proposing the typed
    // document number; it may fill the account box and the stored customer
    // data. The default does nothing.
    std::function<void(const QString& documento)> ClienteEventual;
    // The pick-lists of the field lookups; each returns the chosen key, ""
    // after a cancel. Defaults: the lookup module's windows.
    std::function<QString(const QString& sql, const QString& campoDevuelto, bool conCampos,
                          const QString& valoresDefault)>
        ConsultaSearch;
    std::function<QString(const QString& tabla, const QString& texto, bool porCodigo, const QString& condicion)>
        SubConsultaLike;
    std::function<QString(const QString& tabla)> QConsulta;
    // Adds the covers line.
    std::function<void()> AgregarCubiertos;

    static ServiciosCampos PorDefecto();
};

class CamposCuenta {
public:
    CamposCuenta(CuentaHabitacion& cuenta, platform::ui::ConjuntoCampos& cajas, controlwindow::ControlHotel& estado,
                 QObject* editor);
    CamposCuenta(const CamposCuenta&) = delete;
    CamposCuenta& operator=(const CamposCuenta&) = delete;

    EnlacesCampos& Enlaces() { return enlaces_; }
    ServiciosCampos& Servicios() { return servicios_; }

    // The lodging line of the room's type, entered as a new last line
    // through the editor; false (the operator told) when the room has no
    // type or the type no article.
    bool EntraAlojamiento(const QString& mesa);
    // Loads a stored room account (by number, else by the room and the
    // reservation): its header, waiter and lines; an account without the
    // lodging line gets it. Without a stored account it starts one with the
    // lodging line.
    bool AsignarDatos(const QString& comanda, const QString& reserva);
    // A line entered as the operator would: a new last line whose article
    // cell receives `codigo` and is validated.
    bool EntraLinea(const QString& codigo);
    // An article's line entered from a button (the touch panel): as
    // EntraLinea, and a lot or serial article's quantity then goes through
    // the quantity cell, which asks for its lots. A cancelled or refused lot
    // window takes the new line away again, so no line holds a quantity
    // without its lots. True when the line stays.
    bool EntraLineaConLotes(const QString& codigo);

    // The lookup of the current field, chosen by its Tag: the chosen key is
    // written into the field and confirmed as if Enter had been pressed.
    void cmdConsultar(QObject* campo);

    // The waiter who has proved the password for the account (LblPassMozo):
    // a waiter code, never a password.
    QString mPassMozo;
    QString mListaAnterior;
    QString mDepositoAnterior;
    // The description of the last code found by the code check.
    QString mDescripcion;
    // From the account's customer: the price list the lines are priced
    // from and the discount (percent).
    QString mListaPrecios;
    double mDescuentoCliente = 0;

    // The customer of the account's voucher from its row of the customers'
    // view (BuscaCuentaSucursal).
    static ClienteCuenta DatosCliente(adodb::Recordset& rs);
    // The next internal number of the pending vouchers (1 when there is none).
    static qint64 UltimaComandaGuardada();
    // The sales reason a new room account starts with: the room control's
    // configured reason, else the company's default reason (empty: none).
    static QString MotivoPorDefecto();
    // A new account's empty sales-reason box takes that default.
    static void CompletaMotivo(platform::ui::ConjuntoCampos& cajas);
    // A new account's own times: opened now, not closed; nothing of the
    // account shown before it.
    static void TiemposCuentaNueva(platform::ui::ConjuntoCampos& cajas, const QDateTime& ahora);
    // A date and time as the tab shows it and the save stores it: the one
    // form the date reader reads back ("15/12/2026 14:00").
    static QString TextoFechaHora(const QDateTime& momento);
    // The internal number of the account room `habitacion` (its code)
    // holds: open, pre-invoiced or closed and waiting for its charge; empty
    // when it holds none; no value when it could not be read.
    static std::optional<QString> CuentaAbierta(const QString& habitacion);
    // Why the room with door number `numero` takes no account on `fecha`
    // (it does not exist, or its state takes none); empty when it takes
    // one. `codigo` gets the room's code.
    static QString RechazoHabitacion(const QString& numero, const QString& fecha, QString* codigo = nullptr);

private:
    // The cell editor put on (fila, col) with `texto` (and `dataField`, when
    // given) and validated as if the operator had typed it; the accepted
    // text goes into the cell.
    bool EntraCelda(int fila, int col, const QString& dataField, const QString& texto);
    void CasoMozo(const QString& valor, QObject* texto);
    void CasoMesa(const QString& valor, QObject* texto);
    void CasoComanda(const QString& valor, QObject* texto);
    void CasoMotivo(const QString& valor, QObject* texto);
    void CasoClase(const QString& valor, QObject* texto);
    void CasoLista(const QString& valor, QObject* texto);
    void CasoDepositoArt(const QString& valor, QObject* texto);
    void CasoDeposito(const QString& valor, QObject* texto);
    void CasoCliente(const QString& valor, QObject* texto);
    bool ControlaCodigo(const QString& valor, const QString& campo, const QString& tabla, QObject* texto);
    bool BuscaMozo(const QString& codigo);
    void Botones(bool unificar, bool reservar, bool cancelar, bool cambiar);

    CuentaHabitacion& cuenta_;
    platform::ui::ConjuntoCampos& cajas_;
    controlwindow::ControlHotel& estado_;
    QObject* editor_;
    EnlacesCampos enlaces_;
    ServiciosCampos servicios_;
};

}  // namespace account
