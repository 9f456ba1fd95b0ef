#include "startup/condicioniva.h"

#include "startup/contexto.h"

namespace startup {

int CondicionIvaHotel() { return ctx().gCondIvaEmpresa; }

bool VentasSinIva(int condicionIva) { return condicionIva != 1; }

bool VentasSinIva() { return VentasSinIva(CondicionIvaHotel()); }

}  // namespace startup
