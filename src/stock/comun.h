// Small helpers shared by the stock routines (not part of their interface).
#pragma once

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "platform/sql/adodb.h"

#include <QString>

class DB_Dll;
namespace platform::ui { class Grilla; }

namespace stock::detalle {

// A text literal: apostrophes doubled, between apostrophes.
QString Lit(const QString& valor);
// The literal of a code in its stored key form of `ancho`, trimmed first
// when `recorta`.
QString LitClave(const QString& codigo, int ancho, bool recorta = true);
// Opens a forward-only read; false when it could not be opened (the
// database object has already told the operator).
bool Abre(DB_Dll& db, const QString& sql, adodb::Recordset& rs);
// Whether an open read stands on a row.
bool HayFila(const adodb::Recordset& rs);
// A configuration value on that database object (" " for a missing key).
QString Cfg(DB_Dll& db, const QString& clave);
// The value of a column read as text, trimmed (NULL reads as "").
QString Texto(const adodb::Recordset& rs, const QString& columna);

// --- shared by the two pick dialogs ---------------------------------------------

// The text with the first letter of each word in upper case.
QString Capitalizado(const QString& texto);
// The sum of a column's quantities over rows 1 on, leaving out one row (-1 none).
double SumaColumna(const platform::ui::Grilla& grilla, int columna, int menosFila);
// Each column as wide as its longest text in "X"s (twips per "X").
void AjustaColumnas(platform::ui::Grilla& grilla, int twipsPorX);
// Whether two quantities are the same (sums of typed decimals).
bool MismaCantidad(double a, double b);
// The confirmation of a total that differs from the quantity asked: a sum
// above it, or below it on a shown dialog, asks whether to adjust the
// quantity (Yes makes the total the quantity); a sum below it on a dialog
// not shown says `avisoMenor`. False when the dialog must stay.
// A return (`devolucion`: the quantity asked and the rows are given back,
// negative) compares the amounts given back, without their sign, and always
// asks: what is in stock has no part in it.
bool AjustaCantidadPedida(double total, double& pedida, bool mostrado, const QString& avisoMenor,
                          bool devolucion = false);

}  // namespace stock::detalle
