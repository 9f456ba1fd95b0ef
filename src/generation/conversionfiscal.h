// A pro-forma converted into a fiscal voucher that the printer has not
// printed yet. The close of the conversion leaves the pro-forma as it
// stands (lines, header, entry, the receipts applied to it) and names it on
// the new voucher's header (TCCONVERTIDO, IDCOMPROBANTECONVERTIDO); only its
// stock rows stop counting, since the new voucher's rows, stored by the same
// close, are the goods that left. While the new voucher waits for its print
// the pro-forma is being converted: it is not converted again. The print's
// confirmation removes it then, from its rows as they stand, in the
// transaction that clears the new voucher's mark: lines, header, stock rows
// and entry, and its receipts pay the new voucher up to its total (the rest
// stays on the customer's account). An annulled new voucher leaves it as it
// is, its stock rows counting again.
//
//   // in the close's batch (the conversion's step):
//   s << generation::SentenciaStockDelConvertido("FP", fp, false);
//   s << generation::SentenciaRegistraConversion(db, "TK", tk, "FP", fp);
//   // before converting:
//   const generation::ConversionEnCurso c = generation::EnConversion(db, "FP", fp);
//   if (c.Fallo || c.Hay()) ...      // not read, or being converted: not again
//   // once the printer printed the new voucher:
//   generation::ConfirmaImpresoFiscal(db, "TK", tk, &error);
#pragma once

#include "platform/lib/importe.h"

#include <QString>
#include <QStringList>
#include <optional>

class DB_Dll;

namespace generation {

// The columns of the new voucher's header that name the converted one.
inline constexpr const char* kColumnaTCConvertido = "TCCONVERTIDO";
inline constexpr const char* kColumnaIdConvertido = "IDCOMPROBANTECONVERTIDO";

struct ConversionFiscal {
    // The header could not be read: nothing is known of the conversion.
    bool Fallo = false;
    // The converted voucher; empty when the voucher holds no conversion.
    QString TCOrigen, IdOrigen;
    // The new voucher's stored total.
    platform::lib::Importe Total;
    bool Hay() const { return !IdOrigen.isEmpty(); }
};

// The conversion the fiscal voucher TC Id holds, on `db`'s connection.
ConversionFiscal LeeConversionFiscal(DB_Dll& db, const QString& TC, const QString& Id);

// The statement of the close's batch that names TCOrigen IdOrigen on the
// new voucher TC Id.
QString SentenciaRegistraConversion(DB_Dll& db, const QString& TC, const QString& Id, const QString& TCOrigen,
                                    const QString& IdOrigen);

// The statement that makes the stock rows of the converted voucher
// TCOrigen IdOrigen stop counting in the balances (`EnVigor` false: the
// close that stores the new voucher's rows) or count again (true: the new
// voucher's annulment, after its header is annulled or removed). A stock
// row counts while it is not annulled, and the database's balances follow
// that mark; rows put back stay out while another voucher in force still
// waits for its print with the same conversion.
QString SentenciaStockDelConvertido(const QString& TCOrigen, const QString& IdOrigen, bool EnVigor);

// The statements that make the room account's row closed into the
// annulled voucher TC Id name the voucher it was converted from again, or
// remove it when that voucher's receipts pay it whole (it was charged, and
// its account was done).
QStringList SentenciasCuentaAlConvertido(const ConversionFiscal& c, const QString& TC, const QString& Id);

// The voucher not yet printed that TCOrigen IdOrigen is being converted
// into ("TC id"; empty when none).
struct ConversionEnCurso {
    bool Fallo = false;
    QString Destino;
    bool Hay() const { return !Destino.isEmpty(); }
};
ConversionEnCurso EnConversion(DB_Dll& db, const QString& TCOrigen, const QString& IdOrigen);

// "TCO_ORIGEN = tc AND (IDCOMPROBANTE_ORIGEN = id OR its branch, number and
// letter)": the applications made to the voucher.
QString CondicionAplicadasA(const QString& tc, const QString& id);

// The statements that remove a converted voucher: its lines, header, stock
// rows, accounting entry (under its type and its accounting type) and its
// own application rows. The receipts that paid it stay and pay the voucher
// it became (`tcDestino`, `idDestino`), up to `aplicarHasta` (the new
// voucher's total) in the order they were applied: what is over stays on
// the customer's account; without a cap, all of them. With no id, their
// applications to it are removed and they stay as receipts on account.
// `Fallo` is set when its receipts could not be read: nothing may run then.
// With `UnaFila`, each receipt moves only as it was read and one more
// statement stops the removal when anything else still pays the voucher;
// those statements, added to `UnaFila`, must change one row each.
QStringList SentenciasBajaConvertido(DB_Dll& db, const QString& tc, const QString& id, const QString& tcDestino,
                                     const QString& idDestino, std::optional<platform::lib::Importe> aplicarHasta,
                                     bool& Fallo, QStringList* UnaFila = nullptr);

// What the print's confirmation of the fiscal voucher TC Id runs, in one
// transaction: the statement that clears its mark (first: it must change
// its one row) and, when it holds a conversion, the removal of the
// converted voucher with its receipts paying up to `total`. False (and
// Error) when the conversion could not be read, or when the station does
// not hold the lock its claims are judged by (RetieneEstacionFiscal).
// `UnaFila` gets the
// statements that must change one row each (the first, and the receipts'
// moves made as they were read).
bool SentenciasImpresoFiscal(DB_Dll& db, const QString& TC, const QString& Id, platform::lib::Importe total,
                             QStringList& Sentencias, QString& Error, QStringList* UnaFila = nullptr);

// What the operator is told when the voucher TC Id is no longer marked and
// claimed by this station: nothing was changed, and what happened to it as
// the database holds it now (MotivoNoAnulado: who settled it, and how).
QString MensajeNoPendiente(DB_Dll& db, const QString& TC, const QString& Id);
// What the operator is told when the confirmation's transaction (Sentencias,
// with the statements of UnaFila) was refused with Error: the voucher no
// longer this station's, or the converted voucher's receipts changed since
// they were read; any other failure as the database told it.
QString MensajeConfirmacionRechazada(DB_Dll& db, const QString& TC, const QString& Id, const QStringList& Sentencias,
                                     const QStringList& UnaFila, const QString& Error);

// Clears the mark of the printed fiscal voucher TC Id and, when it holds a
// conversion, removes the converted voucher in the same transaction. A
// failure (the voucher no longer this station's to confirm, or a conversion
// that could not be read) leaves everything as it was; `Error` says why,
// and `NoCorresponde` is set when the voucher was no longer this station's.
// A `Decision` of the operator (decisionfiscal.h) is recorded in the same
// transaction as the voucher's audit row of a change, with the logged
// user, this computer and the server's time.
bool ConfirmaImpresoFiscal(DB_Dll& db, const QString& TC, const QString& Id, QString* Error = nullptr,
                           const QString& Decision = {}, bool* NoCorresponde = nullptr);

}  // namespace generation
