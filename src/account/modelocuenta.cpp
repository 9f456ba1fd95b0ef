/*
 * Keeps the header fields of a room account and compares two readings of its stored row, to tell
 * the operator what another station did in between. Fields live in a map under trimmed,
 * upper-cased keys, and a write that changes one calls the listener. For the stored row, Consulta
 * builds the query, DeFila turns its answer into a CuentaGuardada, and Lee does both in one go.
 * Cambio then sets a later reading against an earlier one and asks Donde for the room a vanished
 * account went to.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "account/modelocuenta.h"

#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "startup/habitacion.h"
#include "vouchers/grillas.h"

namespace account {

using platform::lib::FuncionesGenerales;

// lineas_ can point into propias_ because the header declares propias_ first; members are
// initialised in declaration order.
ModeloCuenta::ModeloCuenta()
    : propias_(std::make_unique<vouchers::GrillaArticulos>()), lineas_(propias_.get())
{
}

// propias_ stays null here: the grid belongs to the caller and must outlive the model.
ModeloCuenta::ModeloCuenta(vouchers::GrillaArticulos& lineas) : lineas_(&lineas) {}

// Defined here because unique_ptr needs the complete GrillaArticulos to delete it, and the header
// only forward-declares it.
ModeloCuenta::~ModeloCuenta() = default;

void ModeloCuenta::SetCampo(const QString& campo, const QString& valor, bool avisa)
{
    const QString clave = campo.trimmed().toUpper();
    if (clave.isEmpty())
        return;
    // A field not yet in the map is stored and announced even when its value is empty.
    auto it = campos_.find(clave);
    if (it != campos_.end() && *it == valor)
        return;
    // Stored before the call, so a listener that reads the field gets the new value, and one that
    // writes the same value back stops at the comparison above.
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

namespace {

QString ClaveDe(const QString& habitacion)
{
    return FuncionesGenerales::FormateaClave(habitacion.trimmed(), 4);
}

QString ReservaDe(const QString& reserva)
{
    // The cast drops any decimals, and the result goes into the SQL as a bare number, without
    // quotes.
    return QString::number(static_cast<qint64>(FuncionesGenerales::TextoAImporte(reserva).ADouble()));
}

}  // namespace

QString CuentaGuardada::Consulta(DB_Dll& db, const QString& habitacion, const QString& reserva, bool bloquea)
{
    // DeFila reads these columns by position, 0 to 3, so both must change together. The descending
    // ID puts the newest row first, the only one DeFila looks at.
    return QStringLiteral("SELECT ESTADO, TCG, IDCOMPROBANTEG, ISNULL(VERSION, 0) FROM H_MV_HABITACION")
        + (bloquea ? QStringLiteral(" WITH (UPDLOCK)") : QString()) + QStringLiteral(" WHERE IDHABITACION = ")
        + db.SQLValue(ClaveDe(habitacion), QStringLiteral("'")) + QStringLiteral(" AND IDRESERVA = ")
        + ReservaDe(reserva) + QStringLiteral(" ORDER BY ID DESC");
}

CuentaGuardada CuentaGuardada::DeFila(const QString& habitacion, const QString& reserva, bool leida,
                                      adodb::Recordset& rs)
{
    CuentaGuardada g;
    g.Habitacion = ClaveDe(habitacion);
    g.Reserva = ReservaDe(reserva);
    // Existe is false both for a failed read and for a missing row; Fallo tells them apart.
    g.Fallo = !leida;
    if (!g.Fallo && rs.State() == adodb::adStateOpen && !rs.EOF()) {
        g.Existe = true;
        g.Cerrada = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive)
            == 0;
        g.TCG = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
        g.IdComprobanteG = FuncionesGenerales::ValorTexto(rs.Value(2L)).trimmed();
        g.Version = rs.Value(3L).toLongLong();
    }
    return g;
}

CuentaGuardada CuentaGuardada::Lee(DB_Dll& db, const QString& habitacion, const QString& reserva)
{
    adodb::Recordset rs;
    const bool leida = rs.Open(Consulta(db, habitacion, reserva), &db.gCnn).ok();
    return DeFila(habitacion, reserva, leida, rs);
}

QString CuentaGuardada::Donde(DB_Dll& db) const
{
    // Without a positive reservation number nothing is asked of the database.
    if (ReservaDe(Reserva).toLongLong() <= 0)
        return QString();
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT IDHABITACION FROM H_MV_HABITACION WHERE IDRESERVA = ") + ReservaDe(Reserva)
                     + QStringLiteral(" AND IDHABITACION <> ") + db.SQLValue(ClaveDe(Habitacion), QStringLiteral("'"))
                     + QStringLiteral(" ORDER BY ID DESC"),
                 &db.gCnn)
             .ok()
        || rs.EOF())
        return QString();
    return FuncionesGenerales::ValorTexto(rs.Value(0L));
}

// The first difference found wins, from existence through closing and voucher to version. A row
// that goes from open at version 3 to closed at version 4 is reported as closed, not as modified.
QString CuentaGuardada::Cambio(const CuentaGuardada& antes, DB_Dll* db) const
{
    const auto numero = [db](const QString& codigo) {
        return db ? ModGlobal::NumeroHabitacion(*db, codigo) : ModGlobal::NumeroHabitacion(codigo);
    };
    // The room's number is read only when there is something to tell.
    const auto hab = [&] { return QStringLiteral(" de la habitación ") + numero(Habitacion); };
    const QString comprobante = TCG.isEmpty() ? QString() : QStringLiteral(" (comprobante ") + TCG + QLatin1Char(' ')
            + IdComprobanteG + QLatin1Char(')');
    if (antes.Existe && !Existe) {
        const QString destino = db ? Donde(*db) : QString();
        if (!destino.trimmed().isEmpty())
            return QStringLiteral("Otra terminal cambió la cuenta") + hab() + QStringLiteral(" a la habitación ")
                + numero(destino) + QLatin1Char('.');
        return QStringLiteral("La cuenta") + hab()
            + QStringLiteral(" ya no está guardada en esa habitación: otra terminal la cambió de habitación o la cerró.");
    }
    if (!antes.Existe && Existe)
        return QStringLiteral("Otra terminal abrió la cuenta") + hab() + QStringLiteral(" mientras esta la cargaba.");
    // Missing in both readings means no change; below this line both rows exist.
    if (!Existe)
        return QString();
    if (Cerrada && !antes.Cerrada)
        return QStringLiteral("Otra terminal cerró la cuenta") + hab() + comprobante + QLatin1Char('.');
    if (!Cerrada && antes.Cerrada)
        return QStringLiteral("Otra terminal volvió a abrir la cuenta") + hab() + QLatin1Char('.');
    if (TCG.compare(antes.TCG, Qt::CaseInsensitive) != 0 || IdComprobanteG.compare(antes.IdComprobanteG, Qt::CaseInsensitive) != 0)
        return QStringLiteral("Otra terminal generó otro comprobante para la cuenta") + hab() + comprobante + QLatin1Char('.');
    if (Version != antes.Version)
        return QStringLiteral("Otra terminal modificó la cuenta") + hab() + QStringLiteral(" después de que esta la cargó.");
    return QString();
}

}  // namespace account
