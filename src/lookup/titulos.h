// What the operator reads in a pick list: a caption over each column and a
// caption of the window saying what to pick. The columns keep their names:
// callers read the chosen row by them (CampoDevuelto, CmpsDevueltos); only
// the headers the operator reads change.
//
//   lookup::TituloColumna("H_MA_HABITACIONES", "Nombre");   // "Número"
//   lookup::TituloColumna("V_MV_COMANDA", "FHOPERATIVA");   // "Fecha operativa"
//   lookup::TituloColumna("V_MV_COMANDA", "X_Y");           // "X_Y" (no caption known)
//   lookup::TituloVentana("dbo.[VT_CLIENTES]", "CODIGO");   // "Elija el cliente"
#pragma once

#include <QString>

namespace lookup {

// The caption of a column of a list over `tabla`: the table's own caption
// for that column, else the column's caption wherever it appears, else the
// column's name as it stands. Names compare without case, blanks, "dbo."
// or brackets.
QString TituloColumna(const QString& tabla, const QString& campo);

// What the operator picks in a list over `tabla` that returns the column
// `campoDevuelto` ("Elija la habitación"): the caption for that table and
// column, else the table's; "" when the table is none the program knows.
QString TituloVentana(const QString& tabla, const QString& campoDevuelto);

}  // namespace lookup
