#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "account/modelocuenta.h"

#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "vouchers/grillas.h"

namespace account {

using platform::lib::FuncionesGenerales;

ModeloCuenta::ModeloCuenta()
    : propias_(std::make_unique<vouchers::GrillaArticulos>()), lineas_(propias_.get())
{
}

ModeloCuenta::ModeloCuenta(vouchers::GrillaArticulos& lineas) : lineas_(&lineas) {}

ModeloCuenta::~ModeloCuenta() = default;

void ModeloCuenta::SetCampo(const QString& campo, const QString& valor, bool avisa)
{
    const QString clave = campo.trimmed().toUpper();
    if (clave.isEmpty())
        return;
    auto it = campos_.find(clave);
    if (it != campos_.end() && *it == valor)
        return;
    campos_.insert(clave, valor);
    if (avisa && CampoCambiado)
        CampoCambiado(clave, valor);
}

QString ModeloCuenta::ClaveHabitacion() const
{
    return FuncionesGenerales::FormateaClave(Mesa().trimmed(), 4);
}

// ---------------------------------------------------------------------------
// The stored account

CuentaGuardada CuentaGuardada::Lee(DB_Dll& db, const QString& habitacion, const QString& reserva)
{
    CuentaGuardada g;
    g.Habitacion = FuncionesGenerales::FormateaClave(habitacion.trimmed(), 4);
    g.Reserva = QString::number(static_cast<qint64>(FuncionesGenerales::TextoAImporte(reserva).ADouble()));
    adodb::Recordset rs;
    g.Fallo = !rs.Open(QStringLiteral("SELECT ESTADO, TCG, IDCOMPROBANTEG, ISNULL(VERSION, 0) FROM H_MV_HABITACION WHERE "
                                      "IDHABITACION = ")
                           + db.SQLValue(g.Habitacion, QStringLiteral("'")) + QStringLiteral(" AND IDRESERVA = ")
                           + g.Reserva + QStringLiteral(" ORDER BY ID DESC"),
                       &db.gCnn)
                   .ok();
    if (!g.Fallo && !rs.EOF()) {
        g.Existe = true;
        g.Cerrada = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive)
            == 0;
        g.TCG = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
        g.IdComprobanteG = FuncionesGenerales::ValorTexto(rs.Value(2L)).trimmed();
        g.Version = rs.Value(3L).toLongLong();
    }
    return g;
}

QString CuentaGuardada::Cambio(const CuentaGuardada& antes) const
{
    const QString hab = QStringLiteral(" de la habitación ") + Habitacion.trimmed();
    const QString comprobante = TCG.isEmpty() ? QString() : QStringLiteral(" (comprobante ") + TCG + QLatin1Char(' ')
            + IdComprobanteG + QLatin1Char(')');
    if (antes.Existe && !Existe)
        return QStringLiteral("La cuenta") + hab
            + QStringLiteral(" ya no está guardada en esa habitación: otra terminal la cambió de habitación o la cerró.");
    if (!antes.Existe && Existe)
        return QStringLiteral("Otra terminal abrió la cuenta") + hab + QStringLiteral(" mientras esta la cargaba.");
    if (!Existe)
        return QString();
    if (Cerrada && !antes.Cerrada)
        return QStringLiteral("Otra terminal cerró la cuenta") + hab + comprobante + QLatin1Char('.');
    if (!Cerrada && antes.Cerrada)
        return QStringLiteral("Otra terminal volvió a abrir la cuenta") + hab + QLatin1Char('.');
    if (TCG.compare(antes.TCG, Qt::CaseInsensitive) != 0 || IdComprobanteG.compare(antes.IdComprobanteG, Qt::CaseInsensitive) != 0)
        return QStringLiteral("Otra terminal generó otro comprobante para la cuenta") + hab + comprobante + QLatin1Char('.');
    if (Version != antes.Version)
        return QStringLiteral("Otra terminal modificó la cuenta") + hab + QStringLiteral(" después de que esta la cargó.");
    return QString();
}

}  // namespace account
