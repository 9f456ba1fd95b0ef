// Voucher numbering: the next number of a voucher type from its receipt
// book (V_TA_CPTE), the check against the numbers already used, the
// statements that record a used number, the book validation, the voucher
// letter, the numbering type and the window of operating dates.
//
// How a voucher writer numbers a voucher so that no number reaches two
// stations:
//
//   DB_Dll& db = gDB();
//   db.gCnn.Execute("BEGIN TRANSACTION");          // the writer's transaction
//   ast::Numeracion num;                           // on gDB(), module state gTalonario
//   num.Obtener_Nro_Comprobante(tc, suc, nro, letra, modifica, true, "", unegocio);
//   ... build the voucher's statements with suc + nro + letra ...
//   QString sql;
//   num.ActualizaUltimoNroComprobante(tc, sistema, suc, nroMasUno, letra, true, sql, false);
//   sentencias << sql;
//   ModGlobal::GActualizarDatoScript(sentencias, ...);   // nested batch
//   db.gCnn.Execute("COMMIT TRANSACTION");         // ends the lock too
//
// Called inside a transaction, Obtener_Nro_Comprobante first locks the
// numbering type's series (AUX_BLOQUEOS_NUMERACION): a second station asking
// for the same type waits there until the first commits or rolls back, and
// then reads the book already advanced. The lock and the proposal's
// clean-up of a stale control row belong to the caller's transaction; called
// outside one, the procedure only proposes a number and changes nothing.
// The recorded counter never moves back, even when two writers commit out
// of order. A batch that fails rolls the whole transaction back, lock
// included; the writer then numbers again in a new transaction.
#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

class DB_Dll;
namespace adodb {
class Recordset;
}

namespace ast {

// The current receipt-book number of the program (0 at start): set by the
// book choice and by the book validation, read by the recording.
int& gTalonario();

class Numeracion {
public:
    // On the main database object and the program's gTalonario.
    Numeracion();
    // On another database object with its own current book (a second
    // station, tests).
    Numeracion(DB_Dll& db, int& talonario);

    // Proposes branch, number and letter of the next voucher of TC (every
    // argument by reference as the callers keep them). An empty TC changes
    // nothing. Fecha is not read: the book choice never skips an expired
    // book here.
    void Obtener_Nro_Comprobante(QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                 bool& ModificaNumeracion, bool VerificaUsados, const QString& Fecha,
                                 const QString& UNegocio);

    // The next number of a voucher of TC in the writer's transaction, in
    // the fewest round trips: when TC's numbers come from a single receipt
    // book, of the branch and letter given, the series is locked and the
    // book's counter is read together with the highest numbers already used
    // (the branch and letter's vouchers and entries). When none has reached
    // the book's proposal it stands: Numero, the book (gTalonario) and the
    // statement that records the number for the writer's batch (as
    // ActualizaUltimoNroComprobante writes it) are set; Tomado. Completo:
    // anything else (several books, an exhausted or changed book, a number
    // already used, a series without its lock row yet), left to the full
    // procedure (Obtener_Nro_Comprobante; the series may be locked already).
    // Fallo: the lock or the read failed (the connection's errors say why).
    // `adjunta`, when given, rides in the same message: its statements run
    // right after the series' lock (another series' lock, taken after this
    // one as always) and its columns are read with the book's counter;
    // their values come back in `valores`, set only when Tomado.
    struct LecturaAdjunta {
        QString sentencias;
        QStringList columnas;
        QVariantList valores;
    };
    // `comprobacion`, when given open, holds the rows of the read that
    // checks the book before the lock (LecturaComprobacionDirecta), read
    // earlier in the writer's transaction; else that read runs here.
    enum class Toma { Tomado, Completo, Fallo };
    Toma TomaNumeroDirecto(const QString& TC, const QString& Sucursal, const QString& Letra, QString& Numero,
                           QString& SentenciaSQL, LecturaAdjunta* adjunta = nullptr,
                           adodb::Recordset* comprobacion = nullptr);
    // TomaNumeroDirecto's number taken by the server itself, where the
    // engine can: the series' lock (`bloqueo`, then `adjuntas`' own locks),
    // and `lectura`, one row read under it (the book's counter and range,
    // the highest numbers used, then `columnas`' reads, as C0, C1...), from
    // which `numero` (an expression over that row, named L) gives the
    // number, NULL where TomaNumeroDirecto would leave it to the full
    // procedure. Nothing when the book is not one TomaNumeroDirecto takes
    // from (Completo) or its check could not be read (`fallo`). The
    // writer's statements carry the number as the server's value, so that
    // the lock, the number and every statement that uses it go to the server
    // together and the series is held only while it runs them.
    struct NumeroEnServidor {
        QString bloqueo;
        QString lectura;
        QString numero;
        int talonario = 0;
        // The book's record of the number used, `siguiente` the expression
        // of the number after it.
        QString Avance(const QString& siguiente) const;
        QString libro, letra;
        // Where each of `columnas` is read (its C number): a read the
        // book's own reads already make is not made twice.
        QList<qsizetype> posiciones;
    };
    std::optional<NumeroEnServidor> NumeroDirectoEnServidor(const QString& TC, const QString& Sucursal,
                                                            const QString& Letra, const QString& adjuntas,
                                                            const QStringList& columnas,
                                                            adodb::Recordset* comprobacion, bool* fallo);
    // The read that TomaNumeroDirecto makes before the series' lock to
    // check that the book is TC's only one, of the branch and letter given,
    // numbered here, and that the series has its lock row; empty where
    // TC's numbers are never taken that way. It reads no row the writer
    // writes, so the writer may read it with its other reads.
    QString LecturaComprobacionDirecta(const QString& TC, const QString& Sucursal, const QString& Letra);

    // Chooses the receipt book of the numbering type TC and gives its
    // branch, next number, letter, number-change flag and range end.
    void Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                          bool& ModificaNumeracion, const QString& FechaVence,
                                          const QString& UNegocio, QString& NroHasta);

    // Records a used number: Numero is the number after the one used. With
    // ComoSentencia the statements go to SentenciaSQL for the writer's batch
    // (the book's counter, moving only forward, and the control row of the
    // accounting system's types); without it the book row is written at
    // once. False when nothing could be recorded: no book or fallback row
    // for the current book, a branch that is not the book's branch for the
    // letter, or an unknown letter. An external type records nothing and
    // empties SentenciaSQL (true).
    bool ActualizaUltimoNroComprobante(QString& TC, const QString& Sistema, const QString& Sucursal,
                                       const QString& Numero, QString& Letra, bool ComoSentencia,
                                       QString& SentenciaSQL, bool ForzarControl, bool NoActualizaUltimo = false);

    // Whether Numero fits the receipt book of TC for the branch and letter
    // (and is not past its expiry at Fecha, when given); sets gTalonario to
    // the book that covers it. Mensaje says why not.
    bool ValidaTalonario(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                         QString& Mensaje, const QString& Fecha);

    // Whether the last Obtener_Nro_Comprobante (called inside a
    // transaction) could not lock its series, or the last
    // ActualizaUltimoNroComprobante could not read the book it records in:
    // its result must not be used (the database object told the operator,
    // or the connection's errors say why). "No book" is no failure.
    bool Fallo() const { return fallo_; }

    // Whether the last Obtener_Nro_Comprobante checked the entries of this
    // very number (TC, branch, number, letter) and read that it has none,
    // at the transaction level the connection is at now. The caller that
    // checks the number it was given again, with nothing written and no
    // lock taken or given up since, may take this answer instead.
    bool SinAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra) const;

    // The number from `Numero` on that no entry of TC, branch and letter
    // holds, in one read: `Numero` itself when none of its entries is
    // stored, else the one after the highest number with entries (noted for
    // SinAsiento either way). Empty when the read failed.
    QString NumeroSinAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra);

    // The type whose receipt books number TC (configuration "NUM_" + TC),
    // or TC itself.
    QString ObtieneTCNumeracion(const QString& TC);

    // The configured window of operating dates ("FECHAOPERDESDE" to
    // "FECHAOPERHASTA"): a bound that is missing or no date is told to the
    // operator and read as 30/12/1899, which lets no date in.
    struct RangoFechas {
        QDateTime desde, hasta;
        bool leido = false;  // both bounds are dates
    };
    RangoFechas FechasOperativasPosibles();
    // Whether the date lies in that window (times counting).
    bool ValidaFechaOperativa(const QDateTime& Fecha);

private:
    QString Cfg(const QString& clave);
    // TomaNumeroDirecto's check before the lock: the book's number, or
    // nothing (Completo, or Fallo with `fallo`).
    std::optional<QString> LibroDirecto(const QString& TC, const QString& Sucursal, const QString& Letra,
                                        adodb::Recordset* comprobacion, bool* fallo);
    // The columns of the read under the series' lock.
    QStringList LecturaBajoBloqueo(const QString& TC, const QString& Sucursal, const QString& Letra);
    DB_Dll& db_;
    int& talonario_;
    bool fallo_ = false;
    // SinAsiento's number and the transaction level it was read at.
    QString sinAsiento_;
    int nivelSinAsiento_ = -1;
};

// The letter of a sales voucher of a hotel in VAT condition `CondIvaEmpresa`
// to a customer in VAT condition `CondIvaCliente` (a code, read as a
// number): "C" when the hotel sells without VAT (startup::VentasSinIva);
// else "B" for a customer condition above 2, else "A".
QString ObtieneLetraComprobante(int CondIvaEmpresa, const QString& CondIvaCliente);

// The letter this hotel (startup::CondicionIvaHotel) issues a sale to a
// customer in VAT condition `CondIvaCliente` with, wherever the sale is
// worked out (the account, the totals window, the close, a conversion, a
// copy): ObtieneLetraComprobante's, except that a hotel whose sales carry
// VAT invoices a customer abroad (condition 7) an export, letter E.
QString LetraDeVenta(const QString& CondIvaCliente);

}  // namespace ast
