// The query of a lookup: the caller's own statement with its filter, a query
// built from the table's saved definition, or one built from the table's
// own columns.
//
//   lookup::Composicion c = lookup::ComponeConsulta(sql, campoBusqueda, where, opcional, ajustes);
//   if (c.detenida) return;            // "Debe configurar..." was shown
//   ventana.SQL = c.texto;
#pragma once

#include <QString>
#include <QStringList>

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
// Reads the leading number of a text as VB's Val does (0 without one).
double ValTexto(const QString& texto);

// Normalises `where` and sets `CampoBusqueda` as the caller's variables
// receive them.
Composicion ComponeConsulta(const QString& SQL, QString& CampoBusqueda, QString& where,
                            const QString& SentenciaOpcional, const AjustesComposicion& ajustes);

// Whether a lookup's statement is exactly one SELECT (its text may come
// from the definitions file); otherwise tells the operator the lookup must
// be configured and answers false, and the statement does not run.
bool ConsultaUnica(const QString& sql);

// SQL literal pieces for outside text.
// The text with its apostrophes doubled (to stand between two apostrophes).
QString TextoLiteral(const QString& texto);
// The text as the inside of a LIKE pattern: its own %, _ and [ match
// themselves, and apostrophes are doubled. Wildcards the caller adds go
// around or between such pieces.
QString PatronLike(const QString& texto);

}  // namespace lookup

namespace lookup {

// The query of a lookup window while the operator narrows it (F5): the query
// the window was given, cut once at its top-level WHERE and GROUP BY / ORDER
// BY (outside literals, names, comments and parentheses), and the condition
// of each search typed since. The statement is composed from these parts
// each time; the text is never searched again, so a typed value only ever
// lives inside the literal its own condition made.
//
//   busqueda.Toma(SQL);
//   SQL = busqueda.Agrega(CondicionBusqueda(busqueda.Base(), columna, texto, usaLike));
class ConsultaBusqueda {
public:
    // Goes on from `sql` when it is the statement composed last; any other
    // text becomes the query to narrow, without searches.
    void Toma(const QString& sql);
    // The query taken, before any search.
    const QString& Base() const { return base_; }
    // Adds one search's condition (built from literals) and returns the
    // statement: the query's own condition and every search joined by AND,
    // before the query's grouping and order.
    QString Agrega(const QString& condicion);

private:
    QString base_;
    QString cabeza_;      // up to the top-level WHERE (or the grouping/order)
    QString condicion_;   // the query's own WHERE condition
    QString cola_;        // GROUP BY / ORDER BY and what follows
    QStringList busquedas_;
    QString compuesta_;
};

// The condition of one search box (F5): "column like 'text%'" (with
// `usaLike`, "like '%w1%w2%'" from the words). `texto` comes back as the box
// shows it ("*" turned into "%" without `usaLike`). The typed text enters the
// pattern escaped: its own %, _, [ and apostrophes match themselves; "*"
// (without `usaLike`) and the blanks between words (with it) are the only
// wildcards. The column takes the article table's prefix when `base` names
// its columns that way.
QString CondicionBusqueda(const QString& base, const QString& columna, QString& texto, bool usaLike);

}  // namespace lookup
