// Texts of the print rows: the lot text of a voucher line and the apostrophe
// test of observation texts.
//
//   QString lotes = "|L1|L2|L3|";
//   printing::Cuenta_Series_Lotes(lotes, "|2|0|5|") == "L1 L3 "
#pragma once

#include <QString>
#include <QStringList>

namespace printing {

// Splits a "|"-separated list (|A|B|, A|B, |  A  |B|) into its trimmed
// elements, always followed by one empty element: |A|B| gives A, B, "";
// an empty list gives one empty element; inner empty elements stay.
void DescomponeSerieLote(const QString& lista, QStringList& elementos);

// The lots of a line whose serial count at the same position reads above
// zero, each followed by a blank. The caller's lot list loses its
// characters 255.
QString Cuenta_Series_Lotes(QString& lotes, const QString& series);

// Whether the text holds an apostrophe.
bool TieneComilla(const QString& texto);

}  // namespace printing
