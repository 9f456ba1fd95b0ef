// What is picked on an article line whose article asks for lots or serial
// numbers, kept whole through the line's save and every load of it.
//
// On such a line (column 19 or 20 holds "-1") column 21 holds the lot list
// and column 22 the quantities per lot (or the serial numbers); the stock
// writer reads both when the voucher is closed. The row of the line keeps
// them in NRO_LOTE and NRO_SERIE. Any other line of a room account keeps
// in column 21 the moment it was entered; Sustituto_de keeps column 21 of
// every line.
//
// The flags themselves are the article's (UsaSerie, UsaLote): a load reads
// them once for all its lines.
//
//   for each stored row:  RestauraLotes(g, fila, NRO_LOTE, NRO_SERIE, Sustituto_de);
//   after the rows:       if (!MarcaArticulosConLotes(db, g, 1, g.Rows() - 1)) ... could not read
#pragma once

#include <QString>

class DB_Dll;

namespace platform::ui { class Grilla; }

namespace vouchers {

// Whether the line's article asks for lots or serial numbers.
bool LineaConLotes(const platform::ui::Grilla& g, int fila);

// The values the line's row stores: the two lists of a line with lots
// (empty otherwise), and column 21 as it stands (the entry date, or the
// lots of a line with lots), cut to the width of Sustituto_de.
struct LotesDeLinea {
    QString lotes;      // NRO_LOTE
    QString series;     // NRO_SERIE
    QString sustituto;  // Sustituto_de
};
LotesDeLinea LotesParaGuardar(const platform::ui::Grilla& g, int fila);

// The widest list of lots or of their quantities (serial numbers) a line's
// row stores (NRO_LOTE, NRO_SERIE).
constexpr int kAnchoListaLotes = 1000;

// Empty when a pick's lists fit the line's row; otherwise the message that
// refuses the pick (the operator splits the quantity over several lines).
QString LotesQueNoCaben(const QString& lotes, const QString& series);

// Puts a stored line's lists back into columns 21 and 22; a line stored
// without lists gets its entry date back in column 21.
void RestauraLotes(platform::ui::Grilla& g, int fila, const QString& nroLote, const QString& nroSerie,
                   const QString& sustituto);

// Columns 19 and 20 of the lines from `desde` to `hasta` from their
// articles, in one read. False when the articles could not be read (the
// flags are then left as they were).
bool MarcaArticulosConLotes(DB_Dll& db, platform::ui::Grilla& g, int desde, int hasta);

}  // namespace vouchers
