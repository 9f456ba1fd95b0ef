// The rules of the cash opening: the proposed operating date, its checks,
// the required cash settings with their defaults, the change counts and the
// opening record of the cash register for the accepted date.
//
// The window FrmAperturaCaja holds the controls; this class holds every
// rule and the values the window shows, so that a test drives it without
// a window:
//
//   cash::AperturaCaja apertura;              // main database object, values of the run
//   if (!apertura.Carga()) return false;      // required settings missing: the program ends
//   apertura.Acepta("05/03/2026");            // checks, records the opening, Aceptar
//   if (apertura.Aceptar) ...
//
// Questions and messages go through the operator seam. Nothing here ends
// the process: a fatal check or a cancel comes back to the caller.
#pragma once

#include "platform/lib/importe.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

class DB_Dll;
class QDateTime;

namespace cash {

// The values of the run the opening works with.
struct DatosCaja {
    QString IdCaja;          // cash register of the run
    QString UNegocio;        // business unit, stored form
    QString UsuarioLogeado;  // working user: recorded as who opened, judged for the administrator override
    // Taken from the working context.
    static DatosCaja DelContexto();
};

class AperturaCaja {
public:
    static constexpr int kCajas = 12;  // count boxes of the change frame

    // Works on the main database object with the run's values.
    AperturaCaja();
    AperturaCaja(DB_Dll& db, DatosCaja datos);

    // --- state the window shows and the entry reads -------------------------
    bool Aceptar = false;        // true once the operator accepted
    bool ErrorCampo = false;     // the last date check refused the date
    bool FueraDeRango = false;   // ...because it lies outside the window of operating dates
    long lNroCierre = 0;         // number of the opening record (sheet)
    QString CuentaEfectivo;      // code of the cash account
    QString FechaPropuesta;      // proposed operating date, short text (dd/mm/yyyy)
    QString FechaHoraServidor;   // server's date and time at loading, as text
    QString TextoCuenta;         // the cash account: code, blank, description
    std::array<QString, kCajas> Denominaciones;
    std::array<QString, kCajas> Cantidades;
    std::array<bool, kCajas> CantidadHabilitada{};
    QString TextoTotal = QStringLiteral("0.00");
    // The open sheet's date that refused the last opening of another date
    // (invalid when none did).
    QDate FechaAbierta;
    // The last opening found its date closed under the date's lock, and who
    // closed it and when.
    bool CerradaAlGrabar = false;
    QString CerradaPor, CerradaEl;

    // --- loading -------------------------------------------------------------
    // Proposed date, server time, required settings, counts and their total.
    // False when a required setting is missing (its message was shown): the
    // program must not go on. With no date to propose, SinPropuesta is shown
    // and the date box left empty for the operator to type one.
    bool Carga();

    // --- operating date --------------------------------------------------------
    // The proposed operating date, one the date rules take: the register's
    // own sheet still open (the earliest, when it has several), since it
    // opens no other date until that sheet's closing; else, from the date of
    // the latest ticket, ticket-invoice, pro-forma invoice or invoice (the
    // server's date when none) brought inside the window of operating
    // dates, the first day not closed for the register up to the window's
    // end. Invalid when there is none: SinPropuesta then says why and what
    // to do.
    QDate UltimaFecha();
    // Why the last UltimaFecha proposed no date (empty when it proposed one).
    QString SinPropuesta;
    // The same without stepping past closed dates.
    QDate UltimaFechaConMov();
    // Whether the date is closed for the register: its state row closed,
    // and no sheet of the register's own still open on it.
    bool FechaCerrada(const QDate& fecha);
    // The check of the date box on Enter: a text that is no date, else the
    // date rules. Sets ErrorCampo; true when the date passes.
    bool CampoValida(const QString& texto);
    // The date rules (closing of sales, the window of operating dates
    // FECHAOPERDESDE to FECHAOPERHASTA, closed date, the 24-hour warning).
    // Sets ErrorCampo; true when the date passes. Without `avisa` nothing is
    // shown: neither a refusal nor the warning.
    bool ValidaFhOperativa(const QDate& fecha, bool avisa = true);

    // The ">>" key: checks the typed date and, when it passes (or an
    // administrator overrides a refusal other than a date outside the
    // window of operating dates), sets Aceptar and the run's
    // operating date; a passed date records the opening first, and a failed
    // write leaves Aceptar false. Returns Aceptar.
    bool Acepta(const QString& texto);
    // The self-restarted copy takes up the day without the window:
    // `heredada`, the day the copy before it worked on (empty: the day the
    // opening proposes, UltimaFecha), taken when it passes the date rules,
    // and recorded as the opening records it (a sheet the register already
    // has for the day is kept). True with the run's operating date set;
    // false when the day is refused or not recorded (a failed write was
    // told): the caller then shows the opening.
    bool Reanuda(const QString& heredada);
    // A register chosen while the program runs ("Conf. Caja") takes the
    // run's day as the opening takes it: never the transfer register, the
    // date rules for this register (their messages shown), and the sheet
    // recorded as the opening records it (one the register has for the day
    // is kept). True with the run's operating date set; false, with its
    // message shown, when the register may not work the day.
    bool TomaOtraCaja(const QDate& fecha);
    // "[ESC] Cancelar".
    void Cancela() { Aceptar = false; }

    // --- required settings --------------------------------------------------
    // Writes the defaults and checks the settings; false when the program
    // cannot go on.
    bool DatosObligatorios();
    // Whether the register is the destination of the transfers
    // (TPV_CAJADESTINO as stored), on which no station works.
    bool EsCajaDestino();
    // The eleven default denominations of a cash account that has none; the
    // check and the rows in one transaction. False when the write failed.
    bool GrabaDenominacionesPorDefecto(const QString& cuenta);

    // --- change counts and the opening record ---------------------------------
    void CargarCierreCaja();
    // Sum of count times denomination over the boxes; sets TextoTotal.
    platform::lib::Importe Totaliza();
    // The recorded opening count of one denomination of the sheet lNroCierre;
    // "0" when there is none.
    QString ObtieneCambio(platform::lib::Importe denominacion, const QString& cuenta);
    // Records the opening for `fecha`: its date-state row, the sheet's header
    // and its banknote rows, in one transaction. Nothing is written when the
    // register already has a sheet for the date, and nothing when the
    // register still has an open sheet of another date (FechaAbierta, told
    // to the operator). The date's lock is taken as a posting takes it and
    // the date read again under it: a date another register closed since
    // the date box's check is refused (CerradaPor, told to the operator
    // once the transaction is rolled back). A failure is shown and rolled
    // back; returns false then.
    bool GrabaCambio(const QDate& fecha);

    // The short date text the window shows.
    static QString TextoFecha(const QDate& fecha);

private:
    QDateTime Servidor();
    // The closing of sales (CIERREVENTAS): an operating date must be later.
    // Invalid when the key holds no date; `texto` gets the key's value.
    QDateTime CierreVentas(QString* texto = nullptr);
    // The date of the register's earliest sheet still open other than on
    // `salvo` (none: nullopt; a sheet without a date: an invalid date).
    // False when it could not be read.
    bool HojaAbierta(const QDate& salvo, std::optional<QDate>& fecha);
    // The date the counts are loaded for (Carga's proposal, Reanuda's day).
    std::optional<QDate> propuesta_;
    // The condition (with its WHERE) that finds the date's state row closed
    // for the register.
    QString CondicionCerrada(const QDate& fecha) const;
    QString Cfg(const QString& clave);
    void GrabaCfg(const QString& clave, const QString& valor);
    // IdCierre of the register's sheet for the date, 0 when none.
    long Hoja(const QDate& fecha);
    // Fills the boxes from the rows of a sheet, taking the count from
    // `columna`; returns the total.
    platform::lib::Importe CargaHoja(long idCierre, const QString& columna);
    // Runs one statement of a transaction; false (errors kept) on failure.
    bool Ejecuta(const QString& sql);
    // Ends a failed transaction: rollback and whether the error is one that
    // a new attempt may clear (another station wrote first).
    bool FallaTransaccion(QString& descripcion);
    bool EscribeApertura(const QDate& fecha);
    // A date that passed the rules becomes the run's: the opening recorded
    // (GrabaCambio), then Aceptar and the run's operating date. False when
    // the record failed.
    bool TomaFecha(const QDate& fecha);
    // A day taken without the window: the counts the window would have
    // shown for it go into the sheet it records, then TomaFecha.
    bool TomaFechaSinVentana(const QDate& fecha);

    DB_Dll& db_;
    DatosCaja datos_;
};

// The condition that picks the rows of a date column on one calendar day.
QString CondicionDia(const QString& columna, const QDate& fecha);

}  // namespace cash
