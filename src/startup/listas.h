// Small shared helpers: grid rows, the totals engine's group list, list
// membership, files, the accounting period of a date, SQL conditions built
// from a list of values. Texts compare without regard to case.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DB_Dll;
namespace platform::ui { class Grilla; }

namespace ModGlobal {

// Blanks the cells of row `fila` from column `desdeColumna` to the last.
void LimpiaFilaGrilla(platform::ui::Grilla& grilla, int fila, int desdeColumna);
// Whether any of the grids present (services, articles, other concepts)
// holds a row below the heading whose first cell is not blank.
bool HayDetalleEnGrillas(const platform::ui::Grilla* grillaServicios, const platform::ui::Grilla* grillaArticulos,
                         const platform::ui::Grilla* grillaOtrosConceptos);

// One entry of the totals engine's group list: the group key and its
// running total as text. Entry 0 is the empty entry the engine starts with.
struct EntradaTotal {
    QString Clave;
    QString Total;
};
QList<EntradaTotal>& gListaTotales();

// Index of the entry whose key (without the filler characters 0 and 255,
// trimmed) equals the trimmed text, or -1.
int BuscaEnListaGlobal(const QString& texto);

// Whether `valor` is among `valores`; when the first of them is itself a
// list, that list is searched. No values at all gives false.
bool ExisteEnArreglo(const QVariant& valor, const QVariantList& valores);
template <class... T>
bool ExisteEnArregloDe(const QVariant& valor, const T&... valores)
{
    return ExisteEnArreglo(valor, QVariantList{QVariant::fromValue(valores)...});
}

// Index of the first element equal to `valor` from `desde` on, or -1.
int BuscaEnArreglo(const QStringList& arreglo, const QString& valor, int desde = 0);

// Whether the file can be opened for reading (a folder cannot).
bool ExisteArchivo(const QString& ruta);

// The accounting period (MV_EJERCICIOS) that holds the date, 0 when none.
int ObtienePeriodoEjercicio(const QDate& fecha);
int ObtienePeriodoEjercicio(DB_Dll& db, const QDate& fecha);

// The condition campo+operador+delimitador+value+delimitador for each value,
// joined by `conector` (blanks are the caller's), values after the first
// skipped when blank and omitirVacios is set, and "conector campo is null "
// appended with conNulos. With the apostrophe as delimiter, apostrophes in
// a value are doubled. An empty list is an error: it is reported and the
// condition selects nothing ("1=0").
QString ArmaCondicion(const QString& campo, const QString& operador, const QStringList& valores,
                      const QString& conector, const QString& delimitador, bool conNulos, bool omitirVacios);
// The condition that selects nothing, returned on an error.
QString CondicionVacia();

}  // namespace ModGlobal
