// Helpers shared by the numbering and accounting files (not part of the
// module's interface): literals, numeric readings of texts and columns,
// fixed-width number texts and the series lock.
#pragma once

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>

class DB_Dll;
namespace adodb { class Recordset; }

namespace ast::detalle {

// A text as a quoted SQL literal (apostrophes doubled).
QString Lit(DB_Dll& db, const QString& texto);

// The whole number a text states ("00000042", " 42 "); nothing for a text
// that is no whole number.
std::optional<qint64> Entero(const QString& texto);
// The whole number a text states, 0 when it states none.
qint64 EnteroOCero(const QString& texto);
// A column's value as a whole number; nothing for Null or a non-number.
std::optional<qint64> EnteroDe(const QVariant& v);
// A bit or yes/no column: Null is false; a text is true unless it reads as
// a negative ("FALSE", "FALSO", "0", "NO", "N", or empty).
bool Verdadero(const QVariant& v);

// A flag read in the negative mode: only a negative ("FALSE", "FALSO",
// "0", "NO", "N", a false bit) is false; Null and an empty text are true.
bool VerdaderoSalvoNegado(const QVariant& v);

// n written with `ancho` digits, zero-padded ("00000042").
QString Ceros(qint64 n, int ancho);

// The voucher letters the receipt books know, as one text.
inline const char* kLetras = "A,B,C,E,R,X,M";
// The letter trimmed and upper-cased when it is one of the book letters,
// else an empty text. Column names of the books are built only from it.
QString LetraValida(const QString& letra);

// Opens a read on the database object's main connection (forward-only,
// read-only); false when it could not be opened (the database object has
// already told the operator).
bool Abre(DB_Dll& db, const QString& sql, adodb::Recordset& rs);
// Whether an open read stands on a row.
bool HayFila(const adodb::Recordset& rs);
// Whether the voucher type is one of the list, ignoring case.
bool EsUno(const QString& tc, std::initializer_list<const char*> lista);

// Locks the numbering series `clave` until the end of the transaction open
// on the database object's connection: the series row of
// AUX_BLOQUEOS_NUMERACION is updated (and created on first use). Outside a
// transaction nothing is locked and the result is false.
bool BloqueaSerie(DB_Dll& db, const QString& clave);
// The statement that locks the series row when it exists (BloqueaSerie's
// first step), for a writer that sends it with other statements.
QString SentenciaBloqueo(DB_Dll& db, const QString& clave);

}  // namespace ast::detalle
