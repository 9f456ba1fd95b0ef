// Print rows of sales vouchers: the per-user work table AUX_MV_CPTE, from
// which the report engine prints a voucher. After storing a voucher the
// generation writes its rows and then prints:
//
//   QString tc = "FC";
//   printing::GeneraAuxiliarComprobantes(tc, "0001", "00000012", "A", "0", 3, "", "", "", "", "", "", "", false);
//
// The rows of one voucher lie in ID order: head row, task section, article
// section with its lot summary, pending-order section (delivery notes of a
// retail business), other-concept section, foot row. Every section opens
// with a heading of `LineasSeparacion` rows (spacers around the title row)
// and writes nothing when it has no line. Every row of the voucher finally
// carries the amount in words (one leading blank) and the head observation
// ("." when the voucher has none).
//
// Row kinds (column TIPO): "" head and foot rows, "M" section title, "3"
// spacer, "TA" task or diary line, "IN" article line, "ZZ" lot summary,
// "OC" other concept.
//
// Rows belong to the station's user (UsuarioAux): a run without
// ConservaFilas first deletes that user's rows. Every row goes in whole in
// one statement, texts as literals with their apostrophes doubled. A row
// the database refuses (a text too long for its column, for one) is shown
// to the operator with the database's description and the run goes on.
#pragma once

#include <QString>

namespace printing {

// The owner of the print rows: the station key (computer name, "|" and
// user, upper-cased and cut to 50 characters), the one form under which the
// rows are written and selected for printing.
QString UsuarioAux();

// Writes the print rows of the vouchers of type TC (replaced by its stored
// four-character form) chosen by, in this order of preference: a comma list
// of quoted voucher ids, a comma list of header IDs, or the key range from
// the first key (branch, number, letter, lowest complement) to the last
// (only the first key: exactly that key). IdTarea limits the task section
// to one task (its diary entries when the voucher has no such task line) and
// leaves out the head, article, other-concept and foot rows.
void GeneraAuxiliarComprobantes(QString& TC, const QString& SucursalDesde, const QString& NumeroDesde,
                                const QString& LetraDesde, const QString& ComplementoDesde, int LineasSeparacion,
                                const QString& SucursalHasta, const QString& NumeroHasta, const QString& LetraHasta,
                                const QString& ComplementoHasta, const QString& ListaId,
                                const QString& ListaIdComprobante, const QString& IdTarea, bool ConservaFilas);

// The print rows of one stored voucher as voucher generation writes them
// before printing it: its key (13-character id), complement from 0, the
// heading rows of the setting "LineasSeparacionCapitulos" (3 when 0), the
// user's earlier rows replaced. TC gets its stored form.
void GeneraAuxiliarComprobante(QString& TC, const QString& IdComprobante);

// The lots of a line whose serial/quantity list reads above zero at the same
// place: the entries of `lotes` ("|"-separated) whose entry of `cantidades`
// is an amount above zero, each followed by one blank.
QString LotesConCantidad(const QString& lotes, const QString& cantidades);

}  // namespace printing
