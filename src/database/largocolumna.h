// Text that fits its column on every engine: the boxes that store a
// table's text take the width its schema declares, and a value that would
// not fit is refused before the statement, naming its field, on every
// engine alike (the server's own refusal names none).
#pragma once

#include <QString>
#include <utility>
#include <vector>

class QLineEdit;

namespace platform::ui {
class ConjuntoCampos;
}

namespace database {

// Limits `caja` to the width of `columna` of `tabla` (a box already
// limited to less keeps its limit; a column without a width leaves it).
void LimitaCaja(QLineEdit* caja, const QString& tabla, const QString& columna);

// Limits each box of `campos` whose data field is a text column of `tabla`
// to that column's width (a box already limited to less keeps its limit).
void LimitaAlEsquema(platform::ui::ConjuntoCampos& campos, const QString& tabla);

// The refusal of the first value (column, value) longer than its column of
// `tabla` declares, trailing blanks aside as every engine takes them;
// empty when every value fits. It names the field and what it admits.
QString ExcedeSuColumna(const QString& tabla, const std::vector<std::pair<QString, QString>>& valores);

// The same for one value, naming the field by `rotulo`, the caption the
// operator sees on its box.
QString NoCabeEnSuCampo(const QString& tabla, const QString& columna, const QString& rotulo, const QString& valor);

// The refusal, naming its field, of the text an INSERT or UPDATE statement
// would store beyond its column's width; empty when no statement of the
// text (it may hold several) is of those kinds or every text they store
// fits.
QString CampoQueNoCabe(const QString& sentencia);

// A text the database refused as too long for a column, told in the
// operator's words: its field and width (CampoQueNoCabe), or, when the
// text does not show which field, that a text was too long for its field.
// Every connection tells its truncations so (adodb::DescribeTruncamientos).
QString TruncamientoEnPalabrasDelOperador(const QString& texto);

}  // namespace database
