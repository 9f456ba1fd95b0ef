// A fiscal voucher stored by a close and not yet printed by the fiscal
// printer. The close writes its header with PENDIENTEFISCAL = 1, in its own
// transaction; the print clears the mark (with the rewrite to the printer's
// figures, or with the annulment when the printer did not complete the
// document). A mark still set afterwards means the station stopped between
// the close's COMMIT and the end of its print: the books hold a voucher the
// printer may never have issued.
//
//   generation::ResuelvePendientesFiscales(gDB());               // at start, before a fiscal close
//   if (!generation::ResuelvePendientesFiscales(gDB(), "TK", id)) // before charging one voucher
//       ...                                                        // still unprinted: not charged
//
// Each marked voucher of this station's printer (its point of sale) is
// settled against the printer's own numbers: one the printer already
// issued (its next number is past the voucher's) keeps its figures and
// loses the mark; one the printer has not issued is printed now when the
// printer's next number is the voucher's, and annulled with its trail
// otherwise or when that print fails (the room account opens again). The
// operator is told of each, and the error table records it.
#pragma once

#include <QString>

class DB_Dll;

namespace generation {

// The header's mark of a fiscal voucher the printer has not printed yet.
inline constexpr const char* kColumnaPendienteFiscal = "PENDIENTEFISCAL";

// Settles the marked vouchers of the station's fiscal point of sale (or the
// one voucher TC and Id, whatever its point of sale). True when none is left
// unprinted (for the one voucher: it is printed and in force).
bool ResuelvePendientesFiscales(DB_Dll& db, const QString& TC = {}, const QString& Id = {});
// The same as the station starts: a voucher the station's printer could not
// be asked about (it does not answer) is told to the operator too.
bool ResuelvePendientesFiscalesAlIniciar(DB_Dll& db);

// The statement that clears the mark of one voucher.
QString SentenciaImpresoFiscal(DB_Dll& db, const QString& TC, const QString& Id);

}  // namespace generation
