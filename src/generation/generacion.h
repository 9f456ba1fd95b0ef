// Voucher generation: the one routine that writes a room account to the
// database. A save (GRABAR), the automatic save after an edit (GRABAR_MODI),
// a close into a sales voucher (CERRARMESA) and a charge (COBRAR) each build
// every statement into one list and run the list as one batch inside one
// transaction.
//
//   account::ModeloCuenta cuenta;                   // header, customer, lines
//   cuenta.SetCampo(account::campo::Cuenta, "112010001");
//   cuenta.TipoComprobante = "TK";
//   generation::GeneracionComprobante gen(cuenta);  // on gDB()
//   gen.Totales = &totales;                         // the account's totals engine
//   gen.Ejecuta("CERRARMESA");                      // flags, save, renumbering retries
//   if (!gen.ErrorGrabacion) ... gen.mSucursal + gen.mNumero + gen.mLetra
//
// Numbers are taken inside the save's own transaction, as late as it
// allows: a close builds every statement first, with stand-ins for its
// voucher number and its entry number, and a charge with stand-ins for its
// receipt number and its entry number; each takes the numbers (locking their
// series) only in its last step, right before the batch; the series stay
// locked until the batch is committed or rolled back. A failed batch is
// always rolled back with the same text statement that began it, so no
// later step can commit it.
//
// The phases that the close and the charge add later (fiscal destination and
// number, stock rows, sales entry, receipt, printing after the commit) are
// the virtual steps of FasesGeneracion; the defaults add nothing.
#pragma once

#include "account/modelocuenta.h"
#include "platform/lib/importe.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DB_Dll;
namespace account { class ModeloCuenta; }
namespace vouchers { class clsTotales; }

namespace generation {

using platform::lib::Importe;

// The operating date the account posts onto.
QDate FechaOperativaDe(const account::ModeloCuenta& cuenta);

// The stored room row of an account (read under lock by each save).
using CuentaGuardada = account::CuentaGuardada;

class GeneracionComprobante;

// The steps of a close and a charge that other parts of the program add to
// the save. Each one appends to the statement list; returning false refuses
// the save (after its own message), which then writes nothing.
class FasesGeneracion {
public:
    virtual ~FasesGeneracion() = default;
    // Where the voucher is issued: sets DestinoFiscal and, for the fiscal
    // printer, mSucursal, mNumero and mLetra; enforces the ticket limit.
    virtual bool DestinoYNumeroFiscal(GeneracionComprobante&) { return true; }
    // Whether this station prints the account's voucher on its fiscal
    // printer (else through the reports), asked before its totals are
    // worked out; the printer itself is not asked.
    virtual bool ImprimeEnFiscal(const GeneracionComprobante&) { return false; }
    // Whether the voucher goes to the station's fiscal printer; `letra`
    // (in: the letter the numbering would give it) takes the letter that
    // printer issues it with, set up for the hotel's VAT condition.
    virtual bool LetraFiscal(const GeneracionComprobante&, QString& /*letra*/) { return false; }
    // What the station's fiscal printer refuses by its own setting for the
    // voucher proposed with `letra`: a printer set up for another VAT
    // responsibility than the hotel's issues it with another letter than
    // the one its totals are worked out for. Empty when the voucher does
    // not go to the printer, when it issues the hotel's letter, or when it
    // cannot be asked (the close asks it again).
    virtual QString RechazoDeLaImpresora(const GeneracionComprobante&, const QString& /*letra*/) { return {}; }
    // What a close asks the fiscal printer and the operator, before its
    // transaction begins (no question waits inside it). False refuses the
    // close (after its own message).
    virtual bool AntesDeLaTransaccion(GeneracionComprobante&) { return true; }
    // A voucher of the same key already stored (annulment question).
    virtual bool ComprobanteExistente(GeneracionComprobante&, const QString& /*TC*/, const QString& /*Id*/)
    {
        return true;
    }
    // Stock movements of the issued voucher's lines (after its lines): the
    // stock ledger rows, the input discharge and the stock entry. False when
    // the writer refused (the voucher is then not saved).
    virtual bool AgregaStock(GeneracionComprobante& gen, QStringList& Sentencias, const QString& TC,
                             const QString& Id);
    // The stored voucher (TC, Id) whose stock rows the same batch gives back
    // (a converted pro-forma, removed or put out of force by the close that
    // replaces it): the stock step takes the lots with what it returns.
    // Default: none.
    virtual std::pair<QString, QString> StockDevuelto(const GeneracionComprobante&) { return {}; }
    // The sales accounting entry (after the stock rows).
    virtual bool AgregaAsientoVentas(GeneracionComprobante&, QStringList& /*Sentencias*/, const QString& /*TC*/,
                                     const QString& /*Id*/)
    {
        return true;
    }
    // The receipt of a charge with its entry and payment applications. Texts
    // that must not reach the error row in the clear (card numbers) go into
    // Reservados.
    virtual bool AgregaRecibo(GeneracionComprobante&, QStringList& /*Sentencias*/, const QString& /*TC*/,
                              const QString& /*Id*/, QStringList& /*Reservados*/)
    {
        return true;
    }
    // After the commit: the fiscal document, the printed copy or the order.
    virtual void DespuesDelCommit(GeneracionComprobante&, const QString& /*TC*/, const QString& /*Id*/) {}
};

class GeneracionComprobante {
public:
    // On an account of its own, on the main database object or on another
    // connection (a second station).
    GeneracionComprobante();
    explicit GeneracionComprobante(DB_Dll& db);
    // On an account that lives elsewhere (the account tab's).
    explicit GeneracionComprobante(account::ModeloCuenta& cuenta);
    GeneracionComprobante(account::ModeloCuenta& cuenta, DB_Dll& db);
    ~GeneracionComprobante();
    GeneracionComprobante(const GeneracionComprobante&) = delete;
    GeneracionComprobante& operator=(const GeneracionComprobante&) = delete;

    // --- the account -------------------------------------------------------
    // What is saved: header fields, voucher type, options, customer, lines
    // and the pending voucher's state. The save writes back what it
    // completes (the internal number, the opening and closing times, the
    // voucher type, the stored row it leaves).
    account::ModeloCuenta& Cuenta;
    vouchers::clsTotales* Totales = nullptr;  // totalled before the save

    // --- flags set by the caller (one save key) ------------------------------
    bool CerrandoMesa = false;
    bool Cobrando = false;
    bool GrabandoModificacion = false;
    bool mVentaCtaCte = false;      // set by ConfirmaCondicionVenta
    bool ConvirtiendoCpte = false;  // a pending voucher converted from the control page
    bool DestinoFiscal = false;

    // --- results -------------------------------------------------------------
    bool ErrorGrabacion = false;
    bool Grabado = false;
    bool NumeroDuplicado = false;
    bool CuadroDesactualizado = false;
    // The save was refused because the stored account is no longer the one
    // the tab loaded: the tab must load it again.
    bool CuentaDesactualizada = false;
    // The close was refused because a lot holds less than the account takes
    // from it: the first line (grid row) that takes from such a lot, whose
    // lots the operator picks again; 0 otherwise.
    int LineaLoteSinStock = 0;
    // The station's lines show their own deposit (column "Dep."); set by
    // the window before each run. Otherwise every line takes the account's.
    bool LineasConDeposito = true;
    // The close was refused because a recipe's input has no stock in the
    // account's deposit, and the operator agreed to move the account to
    // this deposit, which holds it; empty otherwise.
    QString DepositoConInsumos;

    // What the last charge collected, payment by payment, as its operator
    // knows it ("Efectivo 30.000,00"): written by the receipt's phase, and
    // told if a later server lacks the charge.
    QStringList Cobrado;

    // The voucher being issued, and the condition of sale chosen.
    QString mSucursal, mNumero, mLetra;
    QString mIdCondCpraVta;
    // The id of the last header built.
    QString mSucNroLetra;
    // The batch text of the last run (for the error row and tests).
    QString TextoLote;
    // The statements of the last batch stored, as they went to the database
    // (benchmarks write the same rows from them).
    QStringList SentenciasLote;

    // --- hooks ---------------------------------------------------------------
    // The pick list of the condition of sale; default: the lookup's menu.
    std::function<QString(const QString& titulo, const QStringList& opciones)> MenuOpciones;
    // Check-out of the room inside the open transaction: the statements
    // that finish the reservation's line and leave the room "OPLI", which
    // the close sends with its lock and read of the reservation (empty:
    // nothing to finish). Nothing when the check-out is refused (the
    // operator was told; the save then rolls back). Default: the room
    // rules' check-out statements.
    std::function<std::optional<QString>(const QString& idReserva, const QString& habitacion)>
        FinalizarReservaHabitacion;
    // What the last close's check-out found before it finished the
    // reservation's line and left the room "OPLI": an annulment of that
    // voucher (after a fiscal failure) opens the account again and puts
    // these back, so the account is never open in a room shown as vacated.
    struct EstadoPrevioCheckOut {
        bool Hecho = false;
        QString Habitacion, Reserva;
        QString EstadoHabitacion, EstadoReserva;
        QVariant Finalizada;
    };
    EstadoPrevioCheckOut CheckOut;
    // Work that a refused run must still do once its transaction has been
    // rolled back (an error row, a clean-up the operator accepted). A phase
    // adds to it; the run empties it at its start and runs it after the
    // rollback of a refusal.
    std::vector<std::function<void()>> TrasDeshacer;
    // A question to the operator that a phase met inside the run: the run
    // ends (nothing of it stays, its numbers given back) and the question
    // is asked once it has, outside the protected save and any transaction,
    // where the station's connection is kept like at any other box. It
    // returns true when its answer cleared the way (what stood in it was
    // settled in its own transaction): the run is then made again from the
    // start, with no new command from the operator.
    std::function<bool()> FueraDeLaCorrida;
    // The steps added by the close and the charge.
    void EstableceFases(std::shared_ptr<FasesGeneracion> fases);

    // --- numbers taken last ------------------------------------------------
    // While a close or a charge builds its statements (DifiereNumeros()), a
    // close's voucher number is a stand-in in mNumero (NumeroPendiente()),
    // and a step that needs a number from a locked series (the receipt's,
    // an entry's) asks NumeroAlFinal for a stand-in: the statements carry
    // it, and `toma` gives the number in the save's last step, after the
    // voucher's own number, in the order asked (false refuses the save,
    // after its own message). Out of that build, `toma` runs at once and its
    // number is returned (empty when it failed).
    bool DifiereNumeros() const { return difiriendo_; }
    bool NumeroPendiente() const { return !marcaNumero_.isEmpty() && mNumero == marcaNumero_; }
    QString NumeroAlFinal(std::function<bool(QString& numero)> toma);
    // A number whose series' lock and reads can go in the message that
    // locks a close's voucher series, after that lock: `sentencias` (its
    // series' lock) and `columnas` (its reads) join that message, and
    // `tomaLeida` gives the number from the values read (`tomado`), leaves
    // it to `toma` when they do not settle it, and returns false when it
    // refuses the save (after its own message). When the voucher's number
    // is taken another way, `toma` alone gives it.
    struct LecturaConElNumero {
        QString sentencias;
        QStringList columnas;
        std::function<bool(const QVariantList& valores, QString& numero, bool& tomado)> tomaLeida;
        // Where the server takes the numbers itself: the expression of the
        // number over `columnas` as the server names them, given the
        // voucher number's expression; NULL where `tomaLeida` would leave it
        // to `toma`. Without it, the number is taken the other way.
        std::function<QString(const QStringList& columnas, const QString& numeroCpte)> enServidor;
        // The number the server took that way, once the save is stored.
        std::function<void(const QString& numero)> tomadoEnServidor;
    };
    QString NumeroAlFinal(std::function<bool(QString& numero)> toma, LecturaConElNumero lectura);
    // Said by a `toma` whose receipt book moved on to another branch or
    // letter than the one the statements were built on: the save is rolled
    // back and built again (a few times at most).
    void NumeracionCambiada() { repetir_ = true; }
    FasesGeneracion& Fases() { return *fases_; }
    DB_Dll& db() { return db_; }

    // --- routines --------------------------------------------------------------
    // Runs one save key: clears the flags, sets the key's flag and saves.
    // A close is tried again under a new number while the save reports a
    // duplicate number, at most five times.
    void Ejecuta(const QString& key);
    // The save itself, on the flags already set.
    void ActualizarDatos();
    // Asks cash or current account for the sale types that have a choice.
    void ConfirmaCondicionVenta();
    // Letter, branch and number of the voucher being issued. `Pregunta`
    // false: a number already taken is passed over without asking (a plain
    // save only proposes the number; the close takes it under its lock).
    void AsignarNumeroComprobante(bool Reasignar, bool Pregunta = true);
    // The letter the account's voucher is issued with as it stands
    // (customer and voucher type): the fiscal printer's, or the one its
    // receipt book must hold; without taking a number.
    QString LetraComprobante();
    // What the close refuses for the station's configuration, by the
    // close's own checks, without taking a number: a voucher numbered by
    // its receipt book whose book does not hold the letter it is issued
    // with, or a fiscal printer set up for another VAT responsibility than
    // the hotel's. The account asks it before the totals window opens; empty
    // when the close can go on.
    QString RechazoDeConfiguracion();
    // The VAT condition the voucher is issued for: the account's own
    // customer data (an occasional customer's "Cond. de IVA" when one was
    // given), else the customer row's as last read. The letter, the type,
    // the totals window, the stored voucher and its print all take this one.
    QString CondicionIvaCliente() const;
    // Whether the engine's discount, net and total agree.
    bool TotalesValidos();
    // Appends the voucher header row to the list.
    void ActualizaDetalleComprobante(QStringList& Lista, const QString& TC, const QString& SucNroLetra,
                                     Importe Cotiza, const QString& Adicional, const QString& MotVenta,
                                     bool DetalleCobranza, const QString& Comanda);
    // Appends one row per line of the article grid; each line as its
    // operator knows it (corrida::LineaParaElOperador) into `escritas`
    // when given.
    void AgregaLineas(QStringList& Lista, const QString& TC, const QString& Id, QStringList* escritas = nullptr);
    // The receipt type of a charge of a voucher of type Tcg.
    QString codificaTC(const QString& Tcg);
    // 1 + the highest internal account number stored.
    qint64 UltimaComanda();
    // Hands out the next internal account number once: no two stations get
    // the same one, even before either has saved its account.
    qint64 ReservaComanda();

    // Appends a statement in the list's last, empty slot and a new empty slot.
    static void Agrega(QStringList& lista, const QString& sentencia);
    // The error row's copy of a batch: the given texts and any run of 13 to
    // 19 digits (card numbers) masked.
    static QString TextoSeguro(const QString& texto, const QStringList& reservados);

private:
    GeneracionComprobante(std::unique_ptr<account::ModeloCuenta> propia, account::ModeloCuenta* cuenta, DB_Dll& db);
    struct Corrida;
    bool Valida(Corrida& c);
    void PreparaPendiente(Corrida& c);
    void AgregaFilaHabitacion(Corrida& c);
    bool CuentaVigente(Corrida& c);
    // What the run's save was, as the operator is told of it if a later
    // server lacks it.
    std::function<QString(DB_Dll&)> DetalleDeLaCorrida(const Corrida& c) const;
    bool Cierre(Corrida& c);
    bool TomaNumeros(Corrida& c);
    bool RegistraEnTalonario(Corrida& c, QString tcNum, const QString& sucursal, qint64 numero, QString letra);
    // TomaNumeros' numbers left to the server (NumerosEnElServidor): false
    // when they cannot be (the other way is taken), else `ok` tells whether
    // the close goes on.
    bool NumerosEnServidor(Corrida& c, const QString& tcNumeracion, bool& ok);
    // The numbers the server took, once the close is stored: the voucher's
    // and every deferred one, in their order.
    void PonNumerosTomados(Corrida& c, const QStringList& numeros);
    bool FechaAbierta();
    void UnaCorrida();
    bool Cobro(Corrida& c);
    bool ImportesDelCobrado(const Corrida& c);
    bool CobrableSinPendienteFiscal();
    void EjecutaLote(Corrida& c);
    bool RecogeAdelantadas(Corrida& c);
    void FallaLote(Corrida& c);
    void Deshace(Corrida& c);
    bool CheckOutDeLaReserva(Corrida& c);
    bool RecogeCheckOut(Corrida& c);
    void LeeComprobacionNumeracion(Corrida& c);
    // After a COMMIT lost with the connection that the run's mark found
    // stored: a save of the account reads the row it leaves to the tab.
    // False when that read failed.
    bool CuentaTrasLaPerdida(Corrida& c);
    void Rechazo(const QString& mensaje, const QString& titulo, int icono);
    // A failed read or lock of the run: the operator hears `aviso` and the
    // connection's error once the run has been rolled back. False.
    bool FallaTrasDeshacer(const QString& aviso);
    QString Cfg(const QString& clave);
    QString Lit(const QString& texto);
    QString Num(Importe valor);
    bool LeeCliente();
    QString TipoSegunCliente(const QString& tipo) const;

public:
    // A ticket for a customer of VAT condition `condicionIva` 1 or 5
    // (registered taxpayers) is a ticket-invoice; any other type, or
    // customer, keeps `tipo`.
    static QString TipoParaCondicion(const QString& tipo, const QString& condicionIva);

private:
    QString LetraDeTipo(const QString& tipoNumeracion);
    // The letter the voucher of type `tipoCuenta` asks its receipt book for
    // ("X" for an internally numbered one); `tipo` takes its numbering type.
    QString LetraPedida(const QString& tipoCuenta, QString& tipo);
    // The branch and letter the receipt book gives the account's voucher
    // (`sucursal` in: the branch asked for, as AsignarNumeroComprobante
    // takes it), without taking a number or locking its series; `pedida`
    // takes the letter asked for, which a book that does not hold it
    // replaces by its own.
    void SucursalYLetra(const QString& tipoCuenta, QString& sucursal, QString& letra, QString* pedida = nullptr);
    // The refusal of a voucher numbered by its receipt book that asks for
    // letter `pedida` where the book gives `dada`; empty when they agree.
    QString RechazoDelTalonario(const QString& pedida, const QString& dada);
    QDateTime FechaServidor();

    std::unique_ptr<account::ModeloCuenta> propia_;
    DB_Dll& db_;
    int talonario_ = 0;
    std::shared_ptr<FasesGeneracion> fases_;
    QString telefonoCliente_, condVtaCliente_, ivaCliente_, docTipoCliente_;
    bool clienteLeido_ = false;
    bool clienteNoLeido_ = false;  // the last LeeCliente's read failed (no "no customer")
    bool enCorrida_ = false;
    // A charge's net without VAT of the voucher it charges, as stored
    // (ImportesDelCobrado): the pending voucher it writes again keeps it.
    std::optional<Importe> sinIvaDelCobrado_;
    // Numbers taken in the close's last step: the stand-ins, and whether a
    // close is building its statements.
    struct NumeroDiferido {
        QString marca;
        std::function<bool(QString&)> toma;
        LecturaConElNumero lectura;
    };
    std::vector<NumeroDiferido> diferidos_;
    bool difiriendo_ = false;
    QString marcaNumero_;
    // The branch and letter the close built on, before it took its number;
    // when the locked numbering gives others, the close is built again.
    QString sucursalEntrada_, sucursalPropuesta_, letraPropuesta_;
    bool repetir_ = false;
    // The server could not settle a close's numbers itself: the close is
    // built again and takes them the other way.
    bool sinNumerosEnServidor_ = false;
    bool abrioTransaccion_ = false;
    QString monedaCpte_ = QStringLiteral("   1");
};

}  // namespace generation
