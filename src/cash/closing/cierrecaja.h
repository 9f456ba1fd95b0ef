// The close of one operating date of the working cash register: the
// banknote count, the card coupons and the expenses of the day, the fiscal
// Z and X reports, the change left for the next shift, and the confirmation
// that closes the date and writes the closing records.
//
// cash::CierreCaja holds the state of the window "Cierres de Caja y Turnos"
// and every rule; the window FrmCierreCaja shows its grids and boxes and
// hands it the operator's keys, so a test drives a whole close without a
// window:
//
//   cash::CierreCaja c;                 // main database object, working context
//   c.Fecha = "12/12/2026";
//   c.Form_Load();                      // closing number, grids, lists, change
//   c.MSFlexGrid1.SetTextMatrix(1, 2, "3");
//   if (c.Confirma()) ...               // closed: the program ends
//
// The confirmation closes the date and writes the closing records in one
// transaction, with the closing's number settled inside it.
#pragma once

#include "platform/lib/importe.h"
#include "platform/ui/grilla.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class DB_Dll;

namespace cash {

// The day totals of a closing, as the closing row stores them.
struct TotalesDia {
    platform::lib::Importe Venta, VentaProf, Cob, CobProf, Gastos, Tarjetas, Efectivo, DifCaja, TotalEfectivoInformado,
        TotalOtros, CambioInicio, CambioFin, TotalOtrosIngresos;
};

class CierreCaja {
public:
    static constexpr int kCajasCambio = 12;
    // The voucher types of the transfer entries a closing posts: the
    // balances (kind T) and the pro-forma balances (kind P).
    static constexpr char kTransferencia[] = "TR";
    static constexpr char kTransferenciaProforma[] = "PGFP";

    CierreCaja();  // main database object, the program's current receipt book
    CierreCaja(DB_Dll& db, int& talonario);

    // --- window state ---------------------------------------------------------
    QString Fecha;                 // the operating date being closed, dd/mm/yyyy
    long lNroCierre = 0;           // the closing of the register and date, 0 when none
    bool bHayError = false;
    QString CuentaEfectivo;        // the cash account
    bool CierrePendiente = false;  // no closing row, or not confirmed yet
    bool CierreDiarioOk = false;
    bool Terminado = false;        // the confirmation succeeded: the program ends
    // The register, business unit and user of the closing (the working
    // context's), and the expense account (read at loading).
    QString IdCaja, UNegocio, Usuario, CuentaEgreso;

    // Grids: banknote count, card collections, card summary, expenses.
    platform::ui::Grilla MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, MSFlexGrid4;
    QString TxtMensaje, TxtMensajeGs;  // messages to the administrator (cards, expenses)
    QString TxtAviso;                  // the cashier's notice
    QString LblEfectivo = QStringLiteral("EFECTIVO");
    std::array<QString, kCajasCambio> TxtBilletes, TxtCantidad;  // change left for the next shift
    QString TxtTotal = QStringLiteral("0.00");

    // Opens the entry correction of a collection (type, branch, number,
    // letter): the entry correction window, modally.
    std::function<void(const QString&, const QString&, const QString&, const QString&)> AbreCorreccion;
    // Opens the manual cash movement window on a date.
    std::function<void(const QString& fecha)> AbreSalidaCaja;

    // --- the day closed -----------------------------------------------------------
    // The day the register's closing works on: the day of the register's own
    // sheet still open (the oldest, should it have several), else
    // `propuesta`. The opener sets Fecha with it.
    QString DiaDeLaCaja(const QString& propuesta);
    // Whether Fecha is a day this closing may close: one inside the window
    // of operating dates (FECHAOPERDESDE to FECHAOPERHASTA) that the
    // register opened (it has its sheet). Otherwise `motivo` says why (also
    // when it could not be read).
    bool DiaCerrable(QString& motivo);

    // --- loading ---------------------------------------------------------------
    void Form_Load();
    void ObtieneNroCierre();
    void CargaDatos();
    void InicializaGrid();
    void CargarArqueo();
    QString ObtieneCantidad(platform::lib::Importe Denominacion, const QString& Cuenta);
    void cargarTarjetas();
    void CargarResumenTarjetas();
    void CargaGastos();
    void CargarCierreCaja();

    // --- banknote count ----------------------------------------------------------
    // The check of a count: a negative count is refused (message, bHayError).
    bool CampoValida(const QString& texto);
    platform::lib::Importe ObtieneCambioEfectivo() const;
    platform::lib::Importe ObtieneCambio3(platform::lib::Importe Denominacion) const;
    double SumaFilas(long MenosCual) const;

    // --- change left for the next shift ----------------------------------------
    void Totaliza();
    QString ObtieneCambio(platform::lib::Importe Denominacion, const QString& Cuenta);
    QString ObtieneInicial(platform::lib::Importe Denominacion);
    QString ObtieneCambio2(platform::lib::Importe Denominacion) const;
    platform::lib::Importe ObtieneCambioFin() const;
    bool CambioCorrecto() const { return true; }

    // --- buttons -----------------------------------------------------------------
    void CmdCierreZ_Click();
    void CmdCierreX_Click();
    // Leaving the fiscal page: the Z question when no Z was printed yet.
    void SaleDePaginaCierre();
    void CmdPlanilla_Click();
    void CmdSalida_Click();
    void CmdModificar_Click(int fila);
    // "@DESDECOMANDA" with the unit, register and date, for the suite's cash programs.
    QString ParametroProgramas() const;

    // --- the close ---------------------------------------------------------------
    // Whether a room order of the date is open or unpaid.
    bool MesasAbiertas(const QString& QueFecha, bool ValidaMayoraCero);
    // Whether the date holds a fiscal voucher stored and not printed yet
    // (or they could not be read): `motivo` names them, the running station
    // that holds any, and what to do; `claves` gets each one's "TC|Id".
    bool PendientesDeImpresion(QString& motivo, QStringList* claves = nullptr);
    // The daily close's refusal and questions; true when the cashier
    // confirmed. A day the closing may not close (DiaCerrable) is refused
    // first. A fiscal voucher of the date not printed that no running
    // station holds is offered first, to be settled from its printer's
    // journal: annulled (not printed) or given as printed (its number and
    // total shown there). A voucher another station settled meanwhile is
    // told, with who settled it and how.
    bool PreguntasCierreDiario();
    TotalesDia TotalesDiarios();
    // "CONFIRMAR CIERRE Y TERMINAR": the questions, then the daily close and
    // the closing records in one transaction. True when the date is closed
    // (Terminado), after the closing sheet was printed when the cashier
    // asked for it: the caller ends the program.
    bool Confirma();
    // The daily close and the closing records in one transaction, on the
    // register's sheet of the day (the number its opening took), with the
    // transfer of its balances to the transfer register (TPV_CAJADESTINO):
    // the entries of kind T ("TR") and P ("PGFP") that
    // ActualizarTransferencia posts, replacing those of an earlier
    // confirmation. The day (DiaCerrable) and the day totals (Totales) are
    // read inside it, once the date is locked against postings. False with
    // the refusal or the database's error.
    bool GrabaCierre(QString& error);
    TotalesDia Totales;  // the day totals the last write stored

    // --- entries of a closing ---------------------------------------------------
    // The cash difference (counted minus expected) as an entry replacing the
    // closing's earlier one. False when it was not written.
    bool AsientoAjusteDif(platform::lib::Importe Importe);
    // The balances to transfer to the destination register (kind P for
    // "PGFP", else T), or an opening balance brought in.
    bool ActualizarTransferencia(const QString& TC, bool EsSaldoInicial, platform::lib::Importe ImporteCambio);

private:
    QDate Dia() const;
    QString Dia(const QString& columna) const;  // the day-bound condition on a column
    QString Caja() const;                       // the register's stored key
    QString Lit(const QString& s) const;
    // A figure of this closing's banknote row (denomination, account) read by
    // `lee` from the open row; "0" when the row is missing.
    QString FiguraBillete(platform::lib::Importe Denominacion, const QString& Cuenta,
                          const std::function<QString(const std::function<QVariant(const char*)>&)>& lee);
    platform::lib::Importe Suma(const QString& sql);
    // Runs the statements after "BEGIN TRANSACTION", then commits; false
    // (rolled back, error kept) on the first failure. A COMMIT whose answer
    // was lost with the connection is found out by the write's own mark;
    // `que` names the write in the operator's message.
    bool EnTransaccion(const std::function<bool(QStringList&)>& sentencias, const QString& que, QString& error,
                       long& nativo);
    // The same in phases: each phase's statements run before the next
    // phase is built, so a phase reads what the earlier ones wrote.
    bool EnTransaccion(const std::vector<std::function<bool(QStringList&)>>& fases, const QString& que, QString& error,
                       long& nativo);
    // The register's sheet of the day: its number, 0 when none, -1 when it
    // could not be read.
    long HojaDelDia();
    // The DELETE of the transfer entry of kind P or T recorded in closing
    // `hoja`'s row (nothing when none). False when the row could not be read.
    bool BorraTransferencia(long hoja, bool kindP, QStringList& s);
    // The statements of a transfer entry (ActualizarTransferencia), built
    // inside the caller's transaction; nothing when there is nothing to
    // move. False with `error` when it cannot be posted.
    bool ArmaTransferencia(const QString& TC, bool EsSaldoInicial, platform::lib::Importe ImporteCambio, QStringList& s,
                           QString& error);
    // `cerrada` gets the closing time the closing row is written with.
    bool EscribeCierre(QStringList& s, const TotalesDia& t, QString& cerrada);
    DB_Dll& db_;
    int& talonario_;
};

}  // namespace cash
