// What the operator decided of a fiscal voucher stored and not printed that
// no running station holds (its printer gone for good, of another point of
// sale, or numbered by another device): from that printer's journal
// (cinta testigo) or daily report the operator confirms either that it was
// not printed (it is annulled, AnulaNoImpresoDecidido) or that it was
// printed with its number and total (it stands as printed, with its stored
// figures). Each decision is written with its outcome, in the outcome's
// transaction, as the voucher's audit row of a change (V_MV_CPTEACCIONES,
// TIPO_ACCION 'M'): the logged user, this computer, the server's time and
// what the operator confirmed. A station that meets the voucher settled
// (the other of two stations answering at once, the station that held it
// and comes back to it) reads the decision back and tells its operator who
// settled it, and how.
//
//   QString error;
//   switch (generation::ConfirmaImpresoDecidido(db, "TK", id, decision, error)) ...
//   const generation::DecisionFiscal d = generation::LeeDecisionFiscal(db, "TK", id);
//   if (d.Hay()) ... generation::RelatoDecision(d) ...
#pragma once

#include <QDateTime>
#include <QString>

class DB_Dll;

namespace generation {

// How each decision's recorded text starts: what the operator decided.
inline constexpr const char* kDecisionNoImpreso = "Anulado sin imprimir por decision del operador";
inline constexpr const char* kDecisionImpreso = "Dado por impreso por decision del operador";

// The last decision recorded on a voucher.
struct DecisionFiscal {
    bool Fallo = false;    // the audit could not be read: nothing is known
    bool Anulado = false;  // not printed, annulled; else given as printed
    QString Usuario, Equipo, Texto;
    QDateTime FechaHora;   // the server's time it was recorded at
    bool Hay() const { return !Texto.isEmpty(); }
};
DecisionFiscal LeeDecisionFiscal(DB_Dll& db, const QString& TC, const QString& Id);
// The decision as the operator of another station is told it, in lower
// case for "...: <relato>": who (computer and user), what and when, and
// what the operator confirmed.
QString RelatoDecision(const DecisionFiscal& d);

// The "printed" decision on the marked voucher TC Id: claimed for this
// station first (ReclamaNoImpreso), then confirmed as the print of a
// station confirms it (ConfirmaImpresoFiscal: its mark cleared, the
// pro-forma it was converted from removed) with `Decision` recorded in the
// same transaction. NoCorresponde: another running station holds it, or it
// is no longer marked and in force (printed, annulled): nothing was
// changed. Error holds the operator's message when it was not confirmed.
enum class ImpresoDecidido { Confirmado, NoCorresponde, Fallo };
ImpresoDecidido ConfirmaImpresoDecidido(DB_Dll& db, const QString& TC, const QString& Id, const QString& Decision,
                                        QString& Error);

}  // namespace generation
