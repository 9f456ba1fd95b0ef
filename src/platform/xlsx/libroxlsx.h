// A spreadsheet file (.xlsx) written in one go: sheets of rows of cells.
//
//   platform::xlsx::Hoja h{"Reserva", {{"Habitacion", "Personas"}, {" 101", "2"}}};
//   QString error;
//   if (!platform::xlsx::EscribeLibro(archivo, {h}, &error)) ...
//
// Each sheet's first row is its caption row (bold). A cell whose text is a
// plain decimal number ("12", "-3.5") is written as a number; any other
// text, keys with leading blanks or zeros among them, as text.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::xlsx {

struct Hoja {
    QString nombre;           // the sheet's tab (at most 31 characters are kept)
    QList<QStringList> filas; // row 0 is the caption row
};

// Writes the sheets into `archivo`, replacing it. False when the file cannot
// be written; `error` then says why.
bool EscribeLibro(const QString& archivo, const QList<Hoja>& hojas, QString* error = nullptr);

}  // namespace platform::xlsx
