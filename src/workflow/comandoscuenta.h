// The smaller commands of the room account's tab: kitchen and bar tickets,
// the voucher type, the line buttons, the customer commands, moving the
// account to another room, merging and splitting, table bookings and the
// occasional customer.
//
//   workflow::InstalaFlujo(ventana, tabCuenta, generacion);   // installs these too
//   auto* c = workflow::ComandosDe(ventana);
//   c->CmdComandaInsumos_Click();               // kitchen and bar tickets of the changed lines
//   QString tc = c->FNTC();                     // "TK", "TKFC", "FC" ...
//   c->CmdCambiarMesa_Click();                  // asks the destination room and moves the account
//
// The dialogs of other parts of the program (the destination room, the
// table to merge, the table booking, the occasional customer, the waiter)
// and the ticket printing are reached through the std::function members,
// whose defaults use the running program's own windows; tests replace them.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QLabel;
class QPushButton;
namespace controlwindow { class Anfitrion; }
namespace account {
class CuentaHabitacion;
struct TabCuenta;
}  // namespace account
namespace generation { class GeneracionComprobante; }

namespace workflow {

// The customer data that the occasional-customer window shows and gives
// back (its boxes by data field).
struct DatosClienteEventual {
    QString Contacto, Calle, Localidad, IVA, DOCUMENTOTIPO, NUMERO_DOCUMENTO, CPOSTAL, PROVINCIA;
    bool EsCliente = true;    // in: the window works on a customer
    bool EsEventual = false;  // in and out: the caller's occasional-customer flag
    bool Aceptar = false;     // out: the window was accepted
    QString Codigo;           // out: the person's own account, found or created ("" with the final consumer)
};

// The voucher type of an entry of the voucher-type list (its last four
// characters, trimmed), and the two flags it implies; empty for an unknown
// code.
QString TipoDeEntrada(const QString& entrada, bool& FacturaContado, bool& NumeracionInterna);

class ComandosCuenta : public QObject {
public:
    ComandosCuenta(controlwindow::Anfitrion& ventana, account::TabCuenta& cuenta,
                   generation::GeneracionComprobante& generacion);
    ~ComandosCuenta() override;

    // --- kitchen and bar tickets ---------------------------------------------------
    void CmdComandaInsumos_Click();
    // The outcome of the tickets as the process line says it: which ticket
    // was sent, which one did not print.
    static QString ResultadoComanda(bool cocina, bool cocinaFallida, bool barra, bool barraFallida);

    // --- voucher type ----------------------------------------------------------------
    QString FNTC();
    void mnu_Ticket_Click();
    void mnu_TicketFactura_Click();
    void mnu_FacturaProforma_Click();
    bool FacturaContado = false;
    bool NumeracionInterna = false;

    // --- line buttons, customer commands, description labels ------------------------------
    void CmdRestar_Click();
    void CmdSumar_Click();
    void CmdEliminarLinea_Click();
    void CmdObs_Click();
    void CmdMozos_Click();
    void mnu_BuscarCliente_Click();
    void mnu_AltaCliente_Click();
    void CmdConsultarDatos_Click();
    // Refreshes the description labels; false when a code is unknown.
    bool VerRelacion();
    // Shows or hides the line buttons.
    void Botonera(bool visible);
    // The tab clears for another account: the process line drops what it
    // said of the previous one.
    void Reinicia();
    // What the process line says (the outcome of the last command).
    QString TextoProceso() const;

    // --- moving, merging, splitting ----------------------------------------------------
    void CmdCambiarMesa_Click();
    void CmdUnificarMesa_Click();
    void CmdSepararMesa_Click();

    // --- table bookings ----------------------------------------------------------------
    void CmdReservar_Click();
    void CmdCancelarReserva_Click();

    // --- occasional customer ---------------------------------------------------------------
    void Command2_Click();
    // The same, the window proposing `documento` as the person's document
    // number and nothing else (the customer field's offer to create the
    // account typed); an empty one proposes the account customer's data.
    void ClienteEventualCon(const QString& documento);
    bool ClienteEventual = false;

    // --- the neighbours' windows and the printing -------------------------------------------
    // Prints one kitchen ("PECO") or bar ("PEBA") ticket of the pending
    // voucher `id`; true only when it reached its destination.
    // Default: the destination configured for the type at this station.
    std::function<bool(const QString& tipo, const QString& id, const QString& seleccion)> ImprimirComanda;
    // The destination room of a move (empty: cancelled), offered among the
    // rooms without an active reservation on `fecha`.
    std::function<QString(const QString& fecha)> CambiarMesas;
    // The table whose account is merged into `mesa` (empty: cancelled).
    std::function<QString(const QString& mesa, const QString& fecha)> UnificarMesas;
    // The split dialog of an account; `aceptada` is told once a split is
    // written (the tab then shows the account as stored).
    std::function<void(const QString& tc, const QString& id, const QString& mesa, std::function<void()> aceptada)>
        CargaCpteAPasar;
    // The table-booking dialog: `mesa` in and out, the final-consumer
    // account proposed; true when a booking was accepted.
    std::function<bool(QString& mesa, const QString& cliente)> ReservaMesa;
    // The occasional-customer window (filled in, read back).
    std::function<void(DatosClienteEventual& datos)> VentanaClienteEventual;
    // The table-state query of the control window (empty: no state).
    std::function<QString(const QString& mesa)> EstadoMesa;

private:
    account::CuentaHabitacion* Cuenta() const;
    QString Campo(const char* campo) const;
    void SetCampo(const char* campo, const QString& valor);
    QString IdPendiente() const;
    void Proceso(const QString& texto);
    // The process line and the window's status bar.
    void Informa(const QString& texto);
    void CambiaCantidad(int delta);
    bool ValidaCelda(int fila, int col, const QString& dataField, const QString& texto);
    bool EligeTipo(const QString& codigo);
    bool MarcaEnviadas(const QStringList& fallidas);

    controlwindow::Anfitrion& w_;
    account::TabCuenta& tab_;
    generation::GeneracionComprobante& gen_;
    std::array<QPushButton*, 4> botonesLinea_{};
    // The buttons this class put on the tab, by name.
    QHash<QString, QPushButton*> botones_;
    QLabel* proceso_ = nullptr;
    friend ComandosCuenta& InstalaComandos(controlwindow::Anfitrion&, account::TabCuenta&,
                                           generation::GeneracionComprobante&);
};

// Plugs the commands into the control window's account tab: its buttons,
// the menu entries and the line buttons beside the grid.
ComandosCuenta& InstalaComandos(controlwindow::Anfitrion& ventana, account::TabCuenta& cuenta,
                                generation::GeneracionComprobante& generacion);
ComandosCuenta* ComandosDe(const controlwindow::Anfitrion& ventana);

}  // namespace workflow
