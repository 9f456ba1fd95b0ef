// The saved query definitions of the lookups: consultas.qvx.
//
// A plain sequence of 1202-byte records (title 100, table 100, columns 500,
// condition 500, CR LF). The definition of a table is the first record whose
// key, cleaned of characters 0 and 255 and of surrounding blanks, equals the
// requested name ignoring case.
//
//   auto m = BuscaMascaraConsulta(ruta, "V_TA_VENDEDORES");
//   if (m) { m->Tabla; m->Columnas(); m->PrimeraColumna(); m->Condicion; }
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lookup {

struct MascaraConsulta {
    QString TituloConsulta;     // raw fields, with their padding
    QString TablaConsulta;
    QString CamposConsulta;
    QString CondicionConsulta;

    // The cleaned key (the table as the query names it).
    QString Tabla() const;
    // The column list joined by ","; "*" when it is empty.
    QString Columnas() const;
    // The text before the first "," of the column list; empty when the list
    // has no ",".
    QString PrimeraColumna() const;
    // The extra filter, cleaned; empty when blank.
    QString Condicion() const;
};

inline constexpr int kLargoMascaraConsulta = 1202;

// The record of `tabla`; no value when the file is missing or holds none.
// With `segura`, also whether the record can go into a statement
// (MascaraEsSegura), worked out once for each content the file has had.
std::optional<MascaraConsulta> BuscaMascaraConsulta(const QString& ruta, const QString& tabla, bool* segura = nullptr);
// The first record (in file order) whose key equals any of the names.
std::optional<MascaraConsulta> BuscaMascaraConsulta(const QString& ruta, const QStringList& tablas,
                                                    bool* segura = nullptr);

// Whether a definition can go into a statement as it stands: the table is a
// plain name, the columns hold no literal, comment or statement separator,
// and the condition is one expression (literals closed, no comment, no
// separator, parentheses balanced). The file is written outside this
// program, so its pieces are checked before they reach the database.
bool MascaraEsSegura(const MascaraConsulta& m);

}  // namespace lookup
