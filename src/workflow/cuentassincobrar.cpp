/*
 * Reads the closed, uncharged room accounts from the database and builds from them the question
 * asked before the program ends. The confirmation runs the query for its date; the list it gets
 * back decides whether to ask at all and supplies the lines of the message. No state is kept
 * between calls, so each one reads the accounts anew.
 */
#include "workflow/cuentassincobrar.h"

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/formatos.h"
#include "startup/habitacion.h"

#include <QStringList>
#include <algorithm>

namespace workflow {

namespace ui = platform::ui;
using platform::lib::FuncionesGenerales;

QList<CuentaSinCobrar> CuentasSinCobrar(const QString& fecha)
{
    QList<CuentaSinCobrar> cuentas;
    auto& db = gDB();
    adodb::Recordset rs;
    // The outer join keeps an account whose room has no row in H_MA_HABITACIONES; an inner join
    // would drop it. A blank date adds no condition.
    db.AbrirRecordset(QStringLiteral("SELECT h.IDHABITACION, m.NOMBRE, h.COMANDA, h.TOTAL FROM H_MV_HABITACION h "
                                     "LEFT OUTER JOIN H_MA_HABITACIONES m ON m.IDHABITACION = h.IDHABITACION "
                                     "WHERE h.ESTADO = 'C' AND (h.COBRADO = 0) AND h.TOTAL > 0")
                          + (fecha.trimmed().isEmpty()
                                 ? QString()
                                 : QStringLiteral(" AND h.FHOPERATIVA = ") + FuncionesGenerales::FechaSQL(fecha)),
                      rs);
    // Values are read by position, so they must follow the SELECT's column order. A recordset that
    // did not open leaves the list empty.
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext())
        cuentas.push_back({ModGlobal::NumeroMostrado(rs.Value(0L).toString(), rs.Value(1L).toString()),
                           rs.Value(2L).toString().trimmed(),
                           ModGlobal::FmtMoneda(rs.Value(3L).toString(), ModGlobal::DecimalesConfigurados, false)});
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    // Numbers in numeric order, any other name after them.
    std::stable_sort(cuentas.begin(), cuentas.end(), [](const CuentaSinCobrar& a, const CuentaSinCobrar& b) {
        bool na = false, nb = false;
        const qlonglong x = a.Habitacion.toLongLong(&na), y = b.Habitacion.toLongLong(&nb);
        // Just one of the two is a number, and it goes first: "9", "105", "Suite", where plain
        // text order would put "105" before "9".
        if (na != nb)
            return na;
        return na ? x < y : a.Habitacion < b.Habitacion;
    });
    return cuentas;
}

bool ConfirmaSalidaSinCobrar(const QString& fecha)
{
    const QList<CuentaSinCobrar> cuentas = CuentasSinCobrar(fecha);
    if (cuentas.isEmpty())
        return true;
    QStringList lineas;
    for (const CuentaSinCobrar& c : cuentas)
        lineas << QStringLiteral("  Habitación ") + c.Habitacion + QStringLiteral(": ") + c.Total;
    const QString texto = (cuentas.size() == 1 ? QStringLiteral("Queda una cuenta cerrada sin cobrar:")
                                               : QStringLiteral("Quedan cuentas cerradas sin cobrar:"))
        + QStringLiteral("\r\n") + lineas.join(QStringLiteral("\r\n"))
        + QStringLiteral("\r\n\r\nSe cobran con \"Cobrar [F9]\". ¿Desea salir igual?");
    // The second button, No, is the default, so a stray Enter keeps the program open.
    return ui::MsgBox(texto, ui::vbQuestion + ui::vbYesNo + ui::vbDefaultButton2, QStringLiteral("Aviso al Operador"))
        == ui::vbYes;
}

}  // namespace workflow
