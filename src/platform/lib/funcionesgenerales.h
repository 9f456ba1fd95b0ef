// General services of the maker's library: conversions, key forms, text
// helpers, SQL date literals, the cipher pair and the error dialog.
//
// All members are static; the program may still keep an object of the class
// and call them through it.
//
// The cipher pair (Encripta / Desencripta) only keeps a text from being read
// at a glance in a settings file or a table, as the suite's files expect. It
// is NOT protection: anyone with this program's source reads the text back.
// Secrets the system controls itself are kept out of files or stored as a
// salted key derivation (not here).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/lib/importe.h"

class QVariant;
class QObject;
class QDate;
class QDateTime;

namespace platform::lib {

class FuncionesGenerales {
public:
    // A value or a field's value as text; Null gives "". Numbers in the
    // station's regional form without thousands separators (what
    // TextoAImporte reads back), dates "dd/mm/yyyy", times "hh:mm:ss", a
    // date with a time both, truth values "Verdadero" and "Falso".
    static QString ValorTexto(const QVariant& valor);

    // Text to amount in the regional format; "" and a text that states no
    // amount (letters, misplaced separators) give 0.
    static Importe TextoAImporte(const QString& texto);
    // The display text of an amount given as text: the station's currency
    // digits (or `decimales` when 0 or more) and thousands separators. A text
    // that states no amount comes back unchanged.
    static QString FormatoImporte(const QString& texto, int decimales = -1, bool agrupaMiles = true);
    // Text to number; 0 when the text states no number.
    static double TextoADoble(const QString& texto);
    // Text to whole number, rounded half to even; 0 when the text states no
    // number or one outside the range.
    static qint64 TextoALargo(const QString& texto);
    // Whether the text (trimmed) states a number.
    static bool EsNumerico(const QString& texto);
    // Whether the trimmed text holds anything but digits.
    static bool ContieneLetras(const QString& texto);

    // Every occurrence replaced (an empty `buscar` changes nothing).
    static QString ReemplazaTexto(const QString& texto, const QString& buscar, const QString& reemplazo);
    static QString ReemplazaCadena(const QString& texto, const QString& viejo, const QString& nuevo)
    {
        return ReemplazaTexto(texto, viejo, nuevo);
    }
    // The text without any character of c1, c2 and c3.
    static QString QuitaCaracteres(const QString& texto, const QString& c1, const QString& c2 = QString(),
                                   const QString& c3 = QString());
    // A cleaned copy: control characters, apostrophes and double quotes
    // removed (it may come out shorter; it is not trimmed).
    static QString LimpiaTexto(const QString& texto);

    // The folder ending in exactly one "/" (trailing "/" or "\" folded into
    // one "/"); an empty text stays empty.
    static QString AgregaBarra(const QString& ruta);

    // Left-aligned: cut or padded with blanks to `ancho`.
    static QString AlineaIzquierda(const QString& texto, int ancho);
    // Right-aligned: padded in front with blanks to `ancho`; a longer text
    // is returned whole (an amount never loses digits).
    static QString AlineaDerecha(const QString& texto, int ancho);
    // A numeric text with leading zeros to `ancho` digits ("42" at 8 gives
    // "00000042"); any other text unchanged.
    static QString Ceros(const QString& valor, int ancho);

    // The stored fixed-width form of a key. A numeric key (digits only,
    // blanks around ignored) is right-aligned and padded with blanks to
    // `ancho` ("1" at 4 gives "   1"). Any other key (a quoted literal, the
    // word NULL), a numeric key as long as the width or longer, and any call
    // without a width (ancho <= 0) give the value unchanged.
    static QString FormateaClave(const QString& valor, int ancho = 0);

    // The number of blank-separated words.
    static int CantidadPalabras(const QString& texto);

    // A complete SQL date literal in the ISO form every engine reads:
    // 'YYYY-MM-DD HH:MM:SS'. A text is read as "dd/mm/yyyy" (with an optional
    // "hh:mm" or "hh:mm:ss"), or as "yyyy-mm-dd"; a text that is no date,
    // and an invalid date, give NULL.
    static QString FechaSQL(const QString& fecha);
    static QString FechaSQL(const QDate& fecha);
    static QString FechaSQL(const QDateTime& fecha);
    // Reads a date (and time) text as FechaSQL does; invalid when no date.
    static QDateTime LeeFecha(const QString& fecha);

    // Whether `valor` equals one of the elements.
    static bool EstaEnLista(const QString& valor, const QStringList& lista);

    // The reversible cipher text of a text, and the plain text back. A text
    // that is not a cipher text deciphers to "".
    static QString Encripta(const QString& texto);
    static QString Desencripta(const QString& cifrado);
    // The text of a cipher, or nothing when the value is not one (not
    // hexadecimal, or not a text once deciphered). A password compared with
    // a stored value must use this: an undecipherable value matches nothing.
    static std::optional<QString> DesencriptaValido(const QString& cifrado);

    // Whether the control belongs to a control array: it carries its index
    // in the array (the property "Index" of the data-field boxes).
    static bool EsArregloControles(const QObject* control);

    // The error dialog, through the operator: the number, the description
    // and the routine, with the buttons given (default Abort, Retry, Ignore)
    // and the critical icon. Returns the reply: 4 retry, 5 ignore, any
    // other leave.
    static int TrataError(long numero, const QString& descripcion, int botones = -1,
                          const QString& contexto = QString());
};

}  // namespace platform::lib
