// The suite's schema: its definition, its application to a new database and
// the upgrade of an older one.
//
// The definition is T-SQL text in files, embedded under :/schema:
//   tables/<TABLE>.sql   one CREATE TABLE with its indexes, statements ending in ";"
//   views/<VIEW>.sql     one CREATE VIEW
//   triggers/<NAME>.sql  one CREATE OR ALTER TRIGGER (the whole file, its own
//                        statements ending in ";" or not): derived data the
//                        database keeps itself (the stock balances)
//   steps/NNNN_*.sql     ordered upgrade steps; the highest NNNN is the version
//   demo/*.sql           the demo hotel's rows, run in name order
// The text runs through the database platform, which translates it for
// the engines that do not read T-SQL.
#pragma once

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "platform/sql/adodb.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace schema {

// One definition file split into statements.
struct Archivo {
    QString nombre;               // file name without folder and extension
    QStringList sentencias;
};

// A column as the definition declares it.
struct Columna {
    QString nombre;               // upper case, without brackets
    QString declarado;            // as written ("[NUMERO ASIENTO]")
    QString definicion;           // the column's text after the name
};

class Definicion {
public:
    // The definition built into the program.
    static const Definicion& Incorporada();
    // The definition of a folder laid out as schema/ (tables, views, steps, demo).
    static Definicion DeCarpeta(const QString& carpeta);

    int Version() const;          // highest step number, at least 1
    QString Huella() const;       // digest of the tables, views and triggers as declared
    const std::vector<Archivo>& Tablas() const { return tablas_; }
    const std::vector<Archivo>& Vistas() const { return vistas_; }   // in dependency order
    const std::vector<Archivo>& Disparadores() const { return disparadores_; }
    const std::vector<Archivo>& Pasos() const { return pasos_; }
    const std::vector<Archivo>& Demo() const { return demo_; }
    static int NumeroDePaso(const QString& nombre);   // "0003_x" -> 3

private:
    std::vector<Archivo> tablas_, vistas_, disparadores_, pasos_, demo_;
};

// Splits a definition text into statements: comments removed, ";" outside
// quotes ends a statement.
QStringList SepararSentencias(const QString& texto);

// Name and columns of a CREATE TABLE statement (empty name when it is not one).
QString NombreTablaCreada(const QString& sentencia);
std::vector<Columna> ColumnasDeclaradas(const QString& sentencia);
// The width a text column of the suite's table is declared with (the n of
// VARCHAR(n), CHAR(n), NVARCHAR(n) ...) in the definition built into the
// program: what every engine stores of it. 0 for a column of another type,
// one without a width (MAX, TEXT) or one not declared.
int LargoDeclarado(const QString& tabla, const QString& columna);

// The version the database carries (0 when it has no version table or row).
int VersionDe(adodb::Connection& cn);
// The digest of the definition the database was last brought to (empty when none).
QString HuellaDe(adodb::Connection& cn);

// A table, or a column of a table, of the definition that the database lacks.
struct Faltante {
    QString tabla;
    QString columna;              // empty: the whole table
};
// Looks for the first table or column of the definition's tables that the
// database lacks: `faltante` is left empty when it holds them all. False
// when the database's catalogue could not be read (nothing is then known).
bool BuscarFaltante(adodb::Connection& cn, const Definicion& def, std::optional<Faltante>& faltante);
// Applies the whole definition (tables, views, then triggers) to an empty
// database and records its version.
adodb::Status Crear(adodb::Connection& cn, const Definicion& def = Definicion::Incorporada());

// Brings the database to the definition's version without losing rows: an
// empty database is created; an older one gets the missing tables, then the
// steps above its version in order, then the missing columns and indexes,
// and its views and triggers again (a trigger replaces its older form). A database already at the version and digest is left
// alone; a changed table or view file with no new step is applied the same
// way (missing tables, columns, indexes and the views).
adodb::Status Actualizar(adodb::Connection& cn, const Definicion& def = Definicion::Incorporada());

// The statistics database holds only the configuration table: creates it
// there, from the same definition, when it is missing.
adodb::Status CrearConfiguracionEstadisticas(adodb::Connection& cn, const Definicion& def = Definicion::Incorporada());

// The day the demo's rows are written on (12/12/2026): the demo hotel's
// operating date, the day its stay in progress began and its cash desk
// worked. Its other rows keep their distance to it: the stay ends four days
// later, reservation 2 begins eight days later, reservation 3 twenty-four.
QDate DiaDeLaDemo();

// Today on the database's clock (the server's; a database file's is this
// machine's): the day a new demo is dated on. Invalid when it cannot be read.
QDate HoyEnLaBase(adodb::Connection& cn);

// Runs the demo hotel's rows in order, in one transaction, as they are
// written (dated on DiaDeLaDemo()).
adodb::Status CargarDemo(adodb::Connection& cn, const Definicion& def = Definicion::Incorporada());
// The same rows dated on `dia`: every date of the rows moves by the days
// from DiaDeLaDemo() to `dia` (stays, reservations, the room history,
// guests, the open account, the cash desk's movements with their month and
// period, the lots' expiry), and the years the hotel works in run from the
// year before `dia`'s to three years after it: one fiscal year each, the
// operating-date range (FECHAOPERDESDE to FECHAOPERHASTA), the exchange
// rate from their first day, and the season calendar, each year with the
// seasons the rows give the demo's own year (29 February those of the
// 28th); the current period (PERIODO) is `dia`'s year.
adodb::Status CargarDemo(adodb::Connection& cn, const QDate& dia, const Definicion& def = Definicion::Incorporada());

// Moves a demo's years forward to `dia` once they no longer take it: when
// the operating-date range ends before `dia`, the years after its end up to
// three years after `dia`'s get their fiscal year and their season calendar
// (the seasons of the range's last year with a calendar), and the range
// ends on the last of them. Its first day, and with it the exchange rate
// from that day, stays; every row the database holds stays as it is. A
// range that takes `dia`, or whose end is not a date, is left alone.
// `fin` gets the range's new last day (invalid when the years stayed).
adodb::Status AdelantarAniosDemo(adodb::Connection& cn, const QDate& dia, QDate* fin = nullptr);

}  // namespace schema
