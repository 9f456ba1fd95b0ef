// Access-log rows (Control_Acceso) of the run and of the windows that open
// their own: each row is written with its entry time and later closed by
// its own Id, so one window's exit never stamps the run's row or another
// window's.
//
//   long id = 0;
//   ModGlobal::ConectarSistema(false, QString(), cs, cursor, id);   // a
//   window's load
//   ...
//   ModGlobal::EgresoControlAcceso(id);                             // its
//   unload
#pragma once

#include <QString>

class QDateTime;

namespace ModGlobal {

// A date and time as the suite's programs write and read it in the text
// columns they share (the access log's entry and exit, the error rows'
// Fecha): "dd/mm/yy hh:mm".
QString FechaHoraSuite(const QDateTime& momento);

// Writes an access-log row for the program (or NombrePrograma) and returns
// its Id; 0 when the row could not be written. The working context's
// gIdAcceso is left alone.
long IngresoControlAcceso(const QString& NombrePrograma = QString());
// Stamps the exit time of the row with that Id while it has none; an Id of
// 0 or less stamps nothing.
void EgresoControlAcceso(long IdAcceso);

// The connection step of a window that keeps its own access-log row: the
// same step as the four-argument ConectarSistema, with the row's Id in
// IdAcceso (0 when none was written) and the run's own row untouched. A
// window row still open when the run ends gets its exit with the run's.
bool ConectarSistema(bool PideSiVacio, const QString& LineaComando, QString& ConnString, long& lCursor, long& IdAcceso);

}  // namespace ModGlobal
