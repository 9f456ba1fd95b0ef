// Small text services of the database object: case-insensitive search and
// replacement, the leading number of a text, word count, trimming of blanks only.
#pragma once

#include <QString>

namespace database {

bool Contiene(const QString& texto, const QString& buscado);
// Where `buscado` first stands in `texto` from `desde` on, ignoring case as
// Contiene does; -1 when it does not.
qsizetype IndiceSinCaso(QStringView texto, QStringView buscado, qsizetype desde = 0);
// Replaces every occurrence, ignoring case.
QString Reemplaza(QString texto, const QString& buscado, const QString& nuevo);
// Removes leading and trailing blanks (spaces only).
QString RecortaBlancos(const QString& texto);
// The number the text begins with ("." as decimal point); 0 when none.
double Val(const QString& texto);
// A number as a plain text: integers without decimals, "." as decimal point.
QString TextoNumero(double valor);
// Number of blank-separated words.
int CantidadPalabras(const QString& texto);
// An apostrophe-delimited SQL literal of a text, apostrophes doubled.
QString Literal(const QString& texto);
// The text with every "@Admin_" (any case) removed.
QString QuitaPrefijoAdmin(const QString& texto);

}  // namespace database
