/*
 * Gives a SQL Server session its opening statements, and heads a text with SET XACT_ABORT only
 * when the tracked setting differs.
 */
#include "platform/sql/odbcsesion.h"

namespace adodb {

QString SesionSqlServer()
{
    return QStringLiteral("SET DATEFORMAT ymd\r\nSET XACT_ABORT OFF");
}

QString AbortoDeTransaccion::Texto(const QString& texto, bool todoONada)
{
    pedido_ = todoONada ? Estado::Encendido : Estado::Apagado;
    // An unknown setting equals neither request, so the SET goes.
    if (estado_ == pedido_)
        return texto;
    return (todoONada ? QStringLiteral("SET XACT_ABORT ON\r\n") : QStringLiteral("SET XACT_ABORT OFF\r\n")) + texto;
}

void AbortoDeTransaccion::Resultado(bool ok)
{
    estado_ = ok ? pedido_ : Estado::Desconocido;
}

}  // namespace adodb
