// A room as people read it: the number on its door (the room's name), while
// its code stays inside the program.
//
//   ModGlobal::NumeroHabitacion("   5");          // "105"
//   ModGlobal::NumeroMostrado("   5", "105");     // "105"; ("  77", "") gives "77"
#pragma once

#include <QString>

namespace ModGlobal {

// The room's name when it has one, else its code, trimmed.
QString NumeroMostrado(const QString& codigo, const QString& nombre);

// The same for the room with code `codigo`, its name read from the rooms
// table (the code itself when the room has no row or no name).
QString NumeroHabitacion(const QString& codigo);

}  // namespace ModGlobal
