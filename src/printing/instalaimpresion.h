// Plugs printing into the program: registers the report layouts and
// installs the report engine where reservations and accounting entries
// print.
#pragma once

namespace printing {

void InstalaImpresion();

}  // namespace printing
