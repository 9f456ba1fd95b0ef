/*
 * Builds the one context at first use; a reset assigns over it.
 */
#include "startup/contexto.h"

namespace startup {

namespace {
Contexto& instancia()
{
    static Contexto c;
    return c;
}
}  // namespace

Contexto& ctx() { return instancia(); }

void ReiniciaContexto() { instancia() = Contexto{}; }

}  // namespace startup
