// Small helpers shared by the close's steps: a code as its stored key and
// a test of a voucher type against a list.
#pragma once

#include "platform/lib/funcionesgenerales.h"

#include <QString>
#include <initializer_list>

namespace generation {

inline QString Clave(const QString& valor, int ancho)
{
    return platform::lib::FuncionesGenerales::FormateaClave(valor.trimmed(), ancho);
}

inline bool EsTipo(const QString& tc, std::initializer_list<const char*> tipos)
{
    for (const char* t : tipos)
        if (tc.trimmed().compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace generation
