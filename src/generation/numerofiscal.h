// The fiscal printer's next number, as a close and the settlement of an
// unprinted voucher take it: read from the printer, then checked against
// the vouchers its point of sale already holds.
//
//   QString letra = "X", suc, num;
//   switch (generation::SiguienteNumeroFiscal(db, "TK", letra, suc, num)) {
//   case NumeroFiscal::Leido: ...          // suc, num (and letra) filled
//   case NumeroFiscal::SinRespuesta: ...   // the printer could not be asked
//   case NumeroFiscal::Detenido: ...       // told: nothing fiscal goes on
//   }
//
// A printer's counter only grows. A next number at or below the highest
// number its point of sale holds for the same counter (in force and
// printed), or below a voucher still waiting for its print, means the
// printer lost its memory (or its point of sale is another printer's): the
// operator is told with the numbers, the error table records it, and the
// caller numbers, prints and annuls nothing from it.
#pragma once

#include <QString>

class DB_Dll;

namespace generation {

enum class NumeroFiscal { Leido, SinRespuesta, Detenido };

NumeroFiscal SiguienteNumeroFiscal(DB_Dll& db, const QString& TC, QString& Letra, QString& Sucursal, QString& Numero);

}  // namespace generation
