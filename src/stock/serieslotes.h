// Serial and lot lists: the "|" lists that a voucher line keeps in its
// serial and lot cells (article grid columns 21 "Nro. Lote" and 22
// "Nro. Serie"), and the lists the pick dialogs return.
//
// The written form is an opening "|" and every entry followed by "|":
// "|A|B|". The empty list is the empty text. Readers also take "A|B|" and
// "|A|B" alike, and a text without any "|" as a list of one entry. Blanks
// after the last "|" add no entry; "||A|" has an empty first entry.
//
//   Outgoing line (stock leaves): column 21 pick list, column 22 quantity
//     list ("-" for a blank quantity). A pick key is lot, the character 255
//     (U+00FF) and serial: SeriesLotes::ClaveSeleccion("L1", "") == "L1\u00FF".
//   Incoming line (stock enters): column 21 lot list, column 22 serial list.
//   Positions: "position*quantity" entries, parallel to a lot list.
//
//   using stock::SeriesLotes;
//   int n = SeriesLotes::Cuenta_Series_Lotes(col21, "", true);        // rows to write
//   for (int i = 1; i <= n; ++i) {
//       QString clave = SeriesLotes::ExtraeSerieLote(col21, i).trimmed();
//       QString lote = SeriesLotes::LoteDeClave(clave);
//       double q = stock::LeeCantidad(SeriesLotes::ExtraeSerieLote(col22, i));
//   }
//
// Split lists (DescomponeSerieLote ...) hold the entries at 0..n-1 and one
// closing empty element at n, so size() - 1 is the number of entries.
//
// These are the voucher class's list operations; the print rows have their
// own lot text routine with the same name, which is not this one.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace platform::ui { class Grilla; }

namespace stock {

class SeriesLotes {
public:
    // The character between lot and serial in a pick key.
    static constexpr QChar kSeparadorClave = QChar(0x00FF);

    // The distinct non-blank entries (trimmed, ignoring case), each preceded
    // by one blank; "" for a text without any "|".
    static QString StrSerieLote(const QString& Serie_Lote);
    // The entries trimmed, then one empty element.
    static void DescomponeSerieLote(const QString& Serie_Lote, QStringList& arreglo);
    // Positions and quantities of a position list (split at each entry's
    // first "*"), and the lot list, at common indexes, each array with its
    // closing empty element. A position text without any "|" gives no entry.
    static void DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                               QStringList& ArrPosiciones, QStringList& ArrCantidades,
                                               QStringList& ArrLote);
    // The stock rows of a line: with SinConsolidar the entries of the list
    // that counts (the series when PipeSeries is not empty, else the lots);
    // without it the distinct non-blank entries of that list.
    static int Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar);
    // Entry number QuePosicion (from 1) as written, blanks kept; "" beyond
    // the ends.
    static QString ExtraeSerieLote(const QString& Serie_Lote, int QuePosicion);
    // The number of entries; 0 for the empty text.
    static int Cantidad_Series_Lotes(const QString& Pipes);
    // "|" and the text from its second character on, with the character 255
    // put before every "|": "|A|B|" gives "|A\u00FF|B\u00FF|".
    static QString InsertaCHR255(const QString& iPipe);
    // The column-21 and column-22 lists of every line of the article
    // (column 0, ignoring case), joined in written form; the quantities of a
    // line sold in another unit than the article's (a box) in its base unit,
    // as the lots hold them.
    static void CuentaLotesEnGrilla(const platform::ui::Grilla& Grilla, const QString& Articulo,
                                    QString& LotesEnGrid, QString& CantidadesEnGrid);
    // The position (from 1) of the first entry equal to the value (trimmed,
    // ignoring case); the number of entries plus one when none is; 0 for a
    // text without any "|".
    static int Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote);

    // Pick keys.
    static QString ClaveSeleccion(const QString& lote, const QString& serie);
    static QString LoteDeClave(const QString& clave);
    static QString SerieDeClave(const QString& clave);
    // A line's pick list and its quantity list as the operator reads them:
    // each picked lot or serial with what it takes, "L2025-11 (2), L2026-01
    // (1)"; rows taking nothing are left out. A text that is not a pick
    // list comes back as it is.
    static QString TextoMostrado(const QString& lotes, const QString& cantidades);

    // A line's quantity list (column 22) in its article's base unit: each
    // quantity times vouchers::BasePorUnidad of the line; the list as written
    // when the line is in its base unit.
    static QString EnUnidadBase(const platform::ui::Grilla& Grilla, int fila);

    // The raw entries of a list by the reading rules above (not trimmed).
    static QStringList Entradas(const QString& lista);

    // A lot or serial typed by the operator goes into these lists: the
    // message that refuses it when it holds one of their separators ("|",
    // the pick key's character 255), naming the character; empty when the
    // code may be stored.
    static QString SeparadorEnCodigo(const QString& codigo);
};

}  // namespace stock
