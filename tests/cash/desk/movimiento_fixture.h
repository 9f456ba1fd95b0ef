// A manual cash withdrawal of register 1 ready to post, as two stations of
// the tests post it.
#pragma once

#include "cash/desk/salidacaja.h"

namespace cashtest {

inline cash::MovimientoCaja Egreso(const QString& fecha, const QString& importe, const QString& usuario = QStringLiteral("admin"))
{
    cash::MovimientoCaja m;
    m.TC = QStringLiteral("EC");
    m.Cuenta = QStringLiteral("111010001");
    m.CuentaContra = QStringLiteral("521010001");
    m.Fecha = fecha;
    m.Importe = importe;
    m.Tipo = QStringLiteral("Egresos");
    m.Detalle = usuario;
    m.UNegocio = QStringLiteral("   1");
    m.IdCaja = QStringLiteral("1");
    m.Usuario = usuario;
    return m;
}

}  // namespace cashtest
