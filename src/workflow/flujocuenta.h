// The room account's commands on the account tab of the control window:
// the toolbar dispatcher (new, save, silent save, close, charge, report,
// lookup, back to the board, abandon), the validation of the whole account,
// the loading of a stored account into the tab with its lines and its
// lodging line, the buttons close-and-charge (F8), close without charge,
// charge (F9), pre-invoice (F7), "Nuevo" and "Salir", the automatic save
// after an edit and the self-restart after the configured number of closes.
//
//   workflow::InstalaFlujo(ventana, tabCuenta, generation::Generacion(ventana));
//   auto* f = workflow::FlujoDe(ventana);
//   f->AsignarDatos("", "1");                        // the account of reservation 1
//   f->CmdCerrarMesa_Click();                        // close it (and charge it when ticked)
//
// The commands work on the account tab's model (account::ModeloCuenta): its
// header fields, voucher type and options, its lines. They reach the window
// only through its contract (controlwindow::Anfitrion) and write nothing
// themselves: every save goes through voucher generation
// (Anfitrion::ActualizarDatos), which saves the same model.
#pragma once

#include "platform/lib/importe.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace controlwindow {
class Anfitrion;
enum class Opcion : int;
}  // namespace controlwindow
namespace account {
class CuentaHabitacion;
class ModeloCuenta;
struct TabCuenta;
}  // namespace account
namespace generation { class GeneracionComprobante; }
namespace vouchers { class clsTotales; }

namespace workflow {

using platform::lib::Importe;

class FlujoCuenta : public QObject {
public:
    FlujoCuenta(controlwindow::Anfitrion& ventana, account::TabCuenta& cuenta,
                generation::GeneracionComprobante& generacion);
    ~FlujoCuenta() override;

    // --- toolbar dispatcher ---------------------------------------------------
    void UtilBel1_Click(const QString& Key);
    // True when the account may be saved; shows the reason otherwise.
    bool DatosValidos();

    // --- loading an account -----------------------------------------------------
    // By internal number, else by room and reservation, else by reservation;
    // both empty (or no row found): a new account with its lodging line.
    void AsignarDatos(const QString& NroComanda, const QString& idReserva);

    // Adds the covers line (the configured covers article, as many as the
    // table's covers) unless the account has it or the article is missing.
    void AgregarCubiertos();

    // --- buttons of the tab -------------------------------------------------------
    void CmdCerrarMesa_Click();
    void CmdCerrarMesaSinCobrar_Click();
    void CmdCobrar_Click();
    void cmdImprimir_Click();
    void CmdNuevo_Click();
    void cmdExit_Click();

    // --- automatic save, close-and-charge option, self-restart ---------------------
    void GrabarModificacion();
    void ChkCerraryCobrar_Click();
    // Starts a new copy of the program; false (the operator told) when it
    // could not be started.
    bool Autollamada();

    // --- internal number -------------------------------------------------------------
    // The next internal account number, handed out once.
    qint64 UltimaComanda();
    // The date of the latest pending voucher (the server's date when none).
    QDate UltimaFecha();
    // The room field confirmed on a new account: loads the room's account.
    void ReservaDeHabitacion(const QString& valor);

    // --- state --------------------------------------------------------------------
    bool Procesando = false;
    qint16 CantidadCierres = 0;
    bool CierreRealizado = false;
    // The last close was refused because a lot held less than a line took,
    // and the operator picked that line's lots again.
    bool LotesElegidosDeNuevo = false;
    bool FacturaContado = false;
    bool ValidandoCampos = false;
    Importe ImporteACobrar;
    // The charge follows the close of a conversion.
    bool CobroDeConversion = false;
    // What receipts paid already of the voucher being charged, and its amount.
    Importe CobradoAntes, ImporteCobrable;
    QString TCGenerado, IdComprobanteGenerado;
    // The waiter's name of the loaded account.
    QString NombreMozo;
    // Minutes since the account was opened, as shown.
    QString Tiempo;

    // The account of the charge chosen from the closed accounts not yet
    // charged (its internal number; empty: nothing chosen). Default: the lookup.
    std::function<QString(const QString& sql)> EligeCuentaACobrar;
    // Opens the cash drawer after a charge. Default: the window's command.
    std::function<void()> AbreCajon;
    // Ends this copy after a self-restart. Default: the window's exit.
    std::function<void()> TerminaPrograma;

private:
    // The self-restart once the memory limit's close has ended (Autollamada,
    // then TerminaPrograma), run from the main event loop.
    void ReiniciaAlTerminar();
    bool terminado_ = false;  // the program ended: no restart is started
    account::CuentaHabitacion* Cuenta() const;
    vouchers::clsTotales& Totales();
    QString Campo(const char* campo) const;
    void SetCampo(const char* campo, const QString& valor);
    QString ClaveHabitacion() const;
    account::ModeloCuenta& Modelo() const;
    bool Marcado(controlwindow::Opcion opcion) const;
    void Marca(controlwindow::Opcion opcion, bool on);
    void ActualizarDatos(const QString& key);
    // `aviso`, when given, is told once the tab shows the stored account;
    // `perdida`: the account is one the server the station reached after a
    // failover lacks, and the operator is told when it is not there at all.
    void RecargaCuenta(const QString& comanda, const QString& reserva, const QString& fecha, const QString& mesa,
                       const QString& aviso = QString(), bool perdida = false);
    // The accounts the server reached after a failover lacks saves of: the
    // one on the tab is shown again as that server has it.
    void CuentasPerdidas(const QList<qint64>& cuentas);
    // What the operator is told of the account of room `mesa` (its code)
    // that the server lacks.
    static QString AvisoCuentaPerdida(const QString& mesa);
    void LimpiaCuenta();
    bool HuboError() const;
    bool Grabado() const;
    void Ejecuta(const QString& key);
    void Grabar();
    // `descuentoAceptado`: the account's discount as the tab holds it (the
    // one accepted in a totals window) is stored, not the stored one.
    void GrabarModi(bool descuentoAceptado = false);
    void CerrarMesa();
    void Cobrar();
    // The operating date of the stored closed account on the tab (empty when
    // there is none); false when it could not be read.
    bool FechaDeVenta(QString& fecha);
    void ValoresGuardados(bool cobrando);
    void DescuentoDeLaCuenta(vouchers::clsTotales& t) const;
    void CuentaTomaDescuento(const vouchers::clsTotales& t);
    bool PercepcionesDelCliente(const QString& cuenta);
    bool LeeCobradoAntes();
    Importe ImporteAbierto() const;
    bool PasoTotales(bool cobrando, bool& salir);
    void Totaliza(vouchers::clsTotales& t, bool conVentana);
    void CargaLineas(const QString& idComprobante, const QString& condIva);
    void LineaAlojamiento(bool nueva, const QStringList& articulos);
    void EntraArticulo(const QString& codigo);
    // The account's total under its grid.
    void MuestraTotal();
    // The key of the account's pending voucher.
    QString IdPendiente();
    void Cerrar(bool cobrar);
    bool CambiaEstado(const QString& sql);
    // A close refused once the operator accepted its totals: the account is
    // stored with the discount accepted there (the next close reads the
    // stored one), as an automatic save stores it.
    void GuardaDescuentoAceptado();
    // The account's voucher type, kept for it when a refused close takes
    // it off the tab, taken again when it is loaded.
    void TomaTipoGuardado(qint64 comanda);

    controlwindow::Anfitrion& w_;
    account::TabCuenta& tab_;
    generation::GeneracionComprobante& gen_;
    int reintentos_ = 0;
    // The load turned from a new account to the one the room's stay holds.
    bool cargandoGuardada_ = false;
    // The last close was refused after the operator accepted in its totals
    // window another discount than the stored one.
    bool descuentoAceptado_ = false;
    // The account's discount as the totals window opened on it.
    double porcentajeAntes_ = 0;
    Importe tecleadoAntes_;
    bool conIvaAntes_ = false;
    // The voucher type chosen for each account (by internal number) whose
    // close was refused and which then left the tab.
    QHash<qint64, QString> tiposElegidos_;
    // The accounts (internal numbers) that a failover's notice named and
    // that the server lacks: nothing of them is saved from the tab.
    QList<qint64> perdidas_;
};

// Plugs the commands into the control window (buttons, function keys,
// toolbar, automatic save, the room field when nothing else validates it)
// on its account tab, saving through `generacion`; the smaller commands
// (InstalaComandos) too.
FlujoCuenta& InstalaFlujo(controlwindow::Anfitrion& ventana, account::TabCuenta& cuenta,
                          generation::GeneracionComprobante& generacion);
// The commands of a window they were plugged into; nullptr otherwise.
FlujoCuenta* FlujoDe(const controlwindow::Anfitrion& ventana);

}  // namespace workflow
