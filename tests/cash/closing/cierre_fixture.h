// A cash closing of the demo's date with nothing counted, ready for its
// questions and its write, for the tests that close a date.
#pragma once

#include "cash/closing/cierrecaja.h"
#include "cash/desk/aperturacaja.h"
#include "database/db_dll.h"

#include <QDate>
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

// Register `caja`'s opening of 12/12/2026 recorded as the cash opening
// records it (a register closes only a day it opened); nothing is written
// when the register has its sheet of the day. False when it was refused.
inline bool AbreElDia(const QString& caja)
{
    cash::AperturaCaja apertura(gDB(), cash::DatosCaja{caja, QStringLiteral("   1"), QStringLiteral("admin")});
    apertura.CargarCierreCaja();
    return apertura.GrabaCambio(QDate(2026, 12, 12));
}

}  // namespace cashtest
