// The query of a lookup: the caller's own statement with its filter, a query
// built from the table's saved definition, or one built from the table's
// own columns.
//
//   lookup::Composicion c = lookup::ComponeConsulta(sql, campoBusqueda, where, opcional, ajustes);
//   if (c.detenida) return;            // "Debe configurar..." was shown
//   ventana.SQL = c.texto;
#pragma once

#include <QString>

namespace lookup {

struct AjustesComposicion {
    bool usarMascaras = false;   // gUsarMascarasConsultas
    QString rutaMascaras;        // gRutaMascaraConsultas
};

struct Composicion {
    QString texto;               // the statement the window runs
    bool detenida = false;       // the lookup ends without a window
};

// The row limit of the built queries: "TopConsArt" read as a number, 1000
// when it is 0 or states no number.
int LimiteFilas();
// Reads the leading number of a text (0 without one).
double ValTexto(const QString& texto);

// Normalises `where` and sets `CampoBusqueda` as the caller's variables
// receive them.
Composicion ComponeConsulta(const QString& SQL, QString& CampoBusqueda, QString& where,
                            const QString& SentenciaOpcional, const AjustesComposicion& ajustes);

// SQL literal pieces for outside text.
// The text with its apostrophes doubled (to stand between two apostrophes).
QString TextoLiteral(const QString& texto);
// The text as the inside of a LIKE pattern: its own %, _ and [ match
// themselves, and apostrophes are doubled. Wildcards the caller adds go
// around or between such pieces.
QString PatronLike(const QString& texto);

}  // namespace lookup

namespace lookup {

// The narrowing of the lookup window's query by one search box (F5): the
// condition "column like 'text%'" (with `usaLike`, "like '%w1%w2%'" from the
// words) joined before the query's order by / group by part. `texto` comes
// back as the box shows it ("*" turned into "%" without `usaLike`). The typed
// text enters the pattern escaped: its own %, _, [ and apostrophes match
// themselves; "*" (without `usaLike`) and the blanks between words (with it)
// are the only wildcards.
void AgregaFiltroBusqueda(QString& SQL, QString& SQLSinOrden, QString& SQLOrden, const QString& columna,
                          QString& texto, bool usaLike);

}  // namespace lookup
