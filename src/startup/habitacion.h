// A room as people read it: the number on its door (the room's name), while
// its code stays inside the program.
//
//   ModGlobal::NumeroHabitacion("   5");          // "105"
//   ModGlobal::NumeroMostrado("   5", "105");     // "105"; ("  77", "") gives "77"
//   ModGlobal::CodigoHabitacion("105");          // "5"
//   ModGlobal::OrdenPorNumero({"10", "9", "B"});   // {2, 1, 0}
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class DB_Dll;

namespace ModGlobal {

// The room's name when it has one, else its code, trimmed.
QString NumeroMostrado(const QString& codigo, const QString& nombre);

// The same for the room with code `codigo`, its name read from the rooms
// table (the code itself when the room has no row or no name).
QString NumeroHabitacion(const QString& codigo);
// The same, read through `db`: a station other than the program's own (a
// close run on another connection, another thread) names rooms through its
// own connection.
QString NumeroHabitacion(DB_Dll& db, const QString& codigo);

// What a save about the room with code `codigo` was, for the message of
// the saves a later server lacks (database::DetalleDeHecho): `que`
// followed by the room's number, read when it is told ("la ocupación de la
// habitación" gives "la ocupación de la habitación 104"), then `despues`.
std::function<QString(DB_Dll&)> HechoDeHabitacion(const QString& que, const QString& codigo,
                                                  const QString& despues = {});

// The code of the room people know by `numero` (the number its name gives,
// or its code when it has no name); "" when no room is known by it.
QString CodigoHabitacion(const QString& numero);

// Whether a room's number or code is a whole number (digits only: not "A1",
// "1.5" or "$"), and which.
bool NumeroEntero(const QString& texto, qint64& numero);

// The order in which people look for rooms by their numbers: rooms shown by
// something that is not a whole number first, in text order, then the whole
// numbers in numeric order ("A", "2", "10", "101"). Returns the positions of
// `numeros` in that order; equal numbers keep their places.
std::vector<qsizetype> OrdenPorNumero(const QStringList& numeros);

}  // namespace ModGlobal
