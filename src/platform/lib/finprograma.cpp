/*
 * Keeps a process-wide list of release callbacks and runs it newest first, either as the
 * application object goes or just before an immediate exit.
 */
#include "platform/lib/finprograma.h"

#include <QCoreApplication>
#include <cstdlib>
#include <vector>

namespace platform::lib {

namespace {

std::vector<std::function<void()>>& Liberaciones()
{
    static std::vector<std::function<void()>> lista;
    return lista;
}

}  // namespace

void AlTerminar(std::function<void()> libera)
{
    auto& lista = Liberaciones();
    // The list never shrinks, so the hook is installed once, with the first registration.
    if (lista.empty())
        qAddPostRoutine(&LiberaRecursos);  // runs as the application object goes
    lista.push_back(std::move(libera));
}

void LiberaRecursos()
{
    const auto& lista = Liberaciones();
    for (auto it = lista.rbegin(); it != lista.rend(); ++it)
        (*it)();
}

void TerminaPrograma(int codigo)
{
    LiberaRecursos();
    std::exit(codigo);
}

}  // namespace platform::lib
