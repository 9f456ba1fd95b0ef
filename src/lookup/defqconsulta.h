// The pick-list of a field that knows only its table: the key, description
// and display columns by table name, then the lookup through the driver
// (with the table's saved definition when consultas.qvx is there, else a
// plain two-column SELECT). The chosen key comes back in CampoDevuelto.
#pragma once

#include <QString>
#include <QStringList>

namespace lookup {

namespace Def_QConsulta {

// The column rules alone (no lookup): may change Tabla, sets
// CampoDescripcion, CampoDevuelto (the key column) and CampoDisplay.
void ReglasColumnas(QString& Tabla, QString& CampoDescripcion, QString& CampoDevuelto, QString& CampoDisplay);

// Programs of the suite that do not use the definitions file (the running
// program never is one of them).
QStringList& ProgramasSinMascaras();

void QConsulta(QString& Tabla, QString& CampoDescripcion, QString& CampoDevuelto, QString& CampoDisplay, bool Mostrar,
               QString& Where);

}  // namespace Def_QConsulta

}  // namespace lookup
