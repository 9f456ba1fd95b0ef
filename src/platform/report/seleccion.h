// The selection, sort and formulas of a report, read into structured form.
//
// Callers describe which rows a report prints with a selection formula such
// as "{V_MV_CPTE.TC} = 'FC  ' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000012A'".
// The engine never runs that text: it reads it into a list of conditions
// (table, field, comparison, value) joined by AND, and the layouts bind the
// values into their own queries. A text that is not such a list is refused.
//
//   QString error;
//   auto s = platform::report::Seleccion::Lee(texto, &error);
//   if (!s) ... error
//   for (const auto& c : s->De("V_MV_CPTE")) ... c.Campo, c.Operador, c.Valor
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::report {

struct Condicion {
    QString Tabla;          // as written, without braces
    QString Campo;          // may hold blanks ("NUMERO ASIENTO")
    QString Operador;       // "=", "<>", "<", "<=", ">", ">=", "LIKE"
    QString Valor;          // the value; for LIKE, '*' and '?' are the wildcards
    bool EsTexto = true;    // the value was written between apostrophes
};

class Seleccion {
public:
    // Reads a selection formula; an empty or blank text selects everything.
    // Conditions joined by AND (any case), each optionally within
    // parentheses; a value is a text between apostrophes (doubled
    // apostrophes inside), a number, true/false, or texts joined by "+".
    static std::optional<Seleccion> Lee(const QString& formula, QString* error = nullptr);

    QList<Condicion> Condiciones;
    // The conditions on one table (name compared without regard to case).
    QList<Condicion> De(const QString& tabla) const;
    // The value of the first "=" condition on a table's field, if any.
    std::optional<QString> Valor(const QString& tabla, const QString& campo) const;
    // The selection as formula text that Lee reads back to the same
    // conditions: "{T.C} op 'valor'" joined by " AND ", apostrophes doubled;
    // empty when it selects everything.
    QString Formula() const;
};

// One row of a report's filter: the bounds as the operator typed them, the
// report field "{Tabla.Campo}" and its data type (7 a date, 129 a text).
struct FilaFiltroReporte {
    QString ValorDesde, ValorHasta, CampoFormula;
    int TipoCampo = 129;
};
// The selection the filter rows describe: a lower bound gives ">=", an
// upper bound "<=" (for a date, "<" the next day, so the whole last day
// counts); a blank bound restricts nothing. Dates ("dd/mm/yyyy") are written
// in the ISO form every engine compares. False, with the reason, for a field
// that is not "{Tabla.Campo}" with plain names or a date that is no date.
bool ArmaFormulaFiltro(const QList<FilaFiltroReporte>& filas, Seleccion& seleccion, QString* error = nullptr);

// A sort field: "+{Tabla.Campo}" ascending, "-{Tabla.Campo}" descending.
struct CampoOrden {
    QString Tabla, Campo;
    bool Ascendente = true;
};
// The sort fields of a report; empty and malformed entries are skipped.
QList<CampoOrden> LeeOrden(const QStringList& orden);

// Formula assignments ("Nombre = 'valor'"): the names compared without
// regard to case.
class Formulas {
public:
    // Reads one assignment; false when it is not one (an empty entry).
    bool Agrega(const QString& asignacion);
    void Limpia() { valores_.clear(); }
    QString Valor(const QString& nombre) const;
    bool Tiene(const QString& nombre) const;
    int Cantidad() const { return int(valores_.size()); }

private:
    QMap<QString, QString> valores_;  // upper-cased name -> value
};

// Whether a field name is a plain name that can go into a query unchanged:
// letters, digits, "_" and inner blanks, starting with a letter or "_".
bool NombreValido(const QString& nombre);

// Whether `texto` matches a LIKE value of a selection ('*' any run, '?' one
// character), without regard to case.
bool CoincidePatron(const QString& texto, const QString& patron);

}  // namespace platform::report
