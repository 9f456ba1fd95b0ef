// A cash closing of the demo's date with nothing counted, ready for its
// questions and its write, for the tests that close a date.
#pragma once

#include "cash/closing/cierrecaja.h"

#include <QString>

namespace cashtest {

// `c`: register `caja`'s closing of 12/12/2026 by `usuario`, on the demo's
// cash and expense accounts, its count grid empty.
inline void CierreSinContar(cash::CierreCaja& c, const QString& caja, const QString& usuario)
{
    c.IdCaja = caja;
    c.Usuario = usuario;
    c.Fecha = QStringLiteral("12/12/2026");
    c.CuentaEfectivo = QStringLiteral("111010001");
    c.CuentaEgreso = QStringLiteral("521010001");
    c.InicializaGrid();
}

}  // namespace cashtest
