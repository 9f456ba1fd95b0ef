// The end of the run. Objects of the run that hold Qt resources (database
// connections, windows) must be released while the application object still
// stands: released later, during the process's static teardown, they reach
// Qt's own globals after those are gone and the program crashes on its way
// out.
//
//   platform::lib::AlTerminar(LiberaDB);     // once, where the object is made
//   ...
//   platform::lib::TerminaPrograma(0);       // an immediate end: releases, then exits
//
// Every release registered here also runs when the application object is
// destroyed (the normal return from main), so returning from main is safe
// on every path.
#pragma once

#include <functional>

namespace platform::lib {

// Registers a release; releases run in reverse order of registration. A
// release must be safe to run more than once (a later run finds nothing).
void AlTerminar(std::function<void()> libera);

// Runs every registered release now (they stay registered).
void LiberaRecursos();

// Releases everything and ends the process at once with `codigo`.
[[noreturn]] void TerminaPrograma(int codigo);

}  // namespace platform::lib
