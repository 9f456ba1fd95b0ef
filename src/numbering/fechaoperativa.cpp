#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "numbering/fechaoperativa.h"

#include "database/db_dll.h"
#include "numbering/comun.h"
#include "platform/lib/funcionesgenerales.h"

namespace ast {

using platform::lib::FuncionesGenerales;

bool BloqueaFechaOperativa(DB_Dll& db, const QDate& fecha)
{
    return fecha.isValid() && detalle::BloqueaSerie(db, QStringLiteral("FECHA|") + fecha.toString(Qt::ISODate));
}

EstadoFecha FechaOperativaBloqueada(DB_Dll& db, const QDate& fecha)
{
    EstadoFecha e;
    adodb::Connection& cn = db.gCnn;
    auto falla = [&](const QString& porDefecto) {
        e.estado = EstadoFecha::Fallo;
        e.Descripcion = cn.errors().Count() ? cn.errors().Item(0).Description : porDefecto;
        return e;
    };
    if (!BloqueaFechaOperativa(db, fecha))
        return falla(QStringLiteral("No se pudo bloquear la fecha operativa ") + fecha.toString(QStringLiteral("dd/MM/yyyy")));
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT USUARIO, FECHAHORA FROM V_MV_COMANDACAB WHERE FECHA >= ")
                     + FuncionesGenerales::FechaSQL(fecha) + QStringLiteral(" AND FECHA < ")
                     + FuncionesGenerales::FechaSQL(fecha.addDays(1)) + QStringLiteral(" AND CERRADA = 1"),
                 &cn)
             .ok()
        || rs.State() != adodb::adStateOpen)
        return falla(QStringLiteral("No se pudo leer el estado de la fecha operativa"));
    if (rs.EOF()) {
        e.estado = EstadoFecha::Abierta;
        return e;
    }
    e.estado = EstadoFecha::Cerrada;
    e.Usuario = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
    e.Momento = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
    return e;
}

QString MensajeFechaCerrada(const QDate& fecha, const EstadoFecha& e)
{
    const QString fin = QStringLiteral("\r\n");
    return QStringLiteral("La fecha operativa ") + fecha.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(" se encuentra cerrada!!!") + fin + fin + QStringLiteral("Datos de Cierre:") + fin
        + QStringLiteral("Usuario: ") + e.Usuario + fin + QStringLiteral("Fecha: ") + e.Momento + fin + fin
        + QStringLiteral("No se grabó nada.");
}

}  // namespace ast
