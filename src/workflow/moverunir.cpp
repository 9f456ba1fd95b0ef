// Moving a room account to another room, and the restaurant commands that
// merge and split table accounts.
#include "workflow/comandoscuenta.h"
#include "workflow/comun.h"

#include "account/cuentahabitacion.h"
#include "account/modelocuenta.h"
#include "controlwindow/contrato.h"
#include "platform/ui/campos.h"
#include "database/db_dll.h"
#include "lookup/clscons3.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "rooms/modhotel.h"
#include "startup/habitacion.h"
#include "startup/modglobal.h"

#include <QLineEdit>

namespace workflow {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;
using comun::Lit;
using comun::Numero;

namespace {

QString Hab(const QString& habitacion) { return FuncionesGenerales::FormateaClave(habitacion.trimmed(), 4); }

// A pick list over `sql`; the chosen row's `campo`, empty when cancelled.
QString Elige(const QString& sql, const QString& campo)
{
    auto& c = lookup::gCons3();
    c.CampoDevuelto = campo;
    QString busca, where;
    c.ConsultaSearch(sql, nullptr, QString(), busca, where, QString(), false, QStringLiteral("@10"));
    return c.ValorDevuelto;
}

}  // namespace

// The rooms offered as destination: those without an active reservation on
// the operating date.
QString CambiarMesasPorDefecto(const QString& fecha)
{
    QDate dia = FuncionesGenerales::LeeFecha(fecha).date();
    if (!dia.isValid())
        dia = QDate::currentDate();
    const QString desde = adodb::IsoDateLiteral(QDateTime(dia, QTime(0, 0, 1)));
    const QString hasta = adodb::IsoDateLiteral(QDateTime(dia, QTime(23, 59, 59)));
    return Elige(QStringLiteral("SELECT IdHabitacion, Nombre, IdTipo, Capacidad FROM H_MA_HABITACIONES h WHERE NOT EXISTS "
                                "(SELECT 1 FROM VT_RESERVAS r WHERE r.IdHabitacion = h.IdHabitacion AND "
                                "r.FechaHoraHasta >= ")
                     + desde + QStringLiteral(" AND r.FechaHoraDesde <= ") + hasta
                     + QStringLiteral(" AND r.Estado <> 'CA' AND r.Estado <> 'CE' AND r.Finalizada = 0) ORDER BY "
                                      "h.IdHabitacion"),
                 QStringLiteral("IdHabitacion"))
        .trimmed();
}

QString UnificarMesasPorDefecto(const QString& mesa, const QString& fecha)
{
    return Elige(QStringLiteral("select mesa, mozo, comanda, fhoperativa from V_MV_COMANDA WHERE FHOPERATIVA = ")
                     + FuncionesGenerales::FechaSQL(fecha)
                     + QStringLiteral("  AND ESTADO = 'A' and total<>0 and mesa<>") + Lit(mesa),
                 QStringLiteral("mesa"))
        .trimmed();
}

void ComandosCuenta::CmdCambiarMesa_Click()
{
    auto& db = gDB();
    const QString actual = Campo("Mesa").trimmed();
    const QString fecha = Campo("FHOPERATIVA");
    const qint64 mesas = Numero(ModGlobal::Cfg(QStringLiteral("TRUF_MESAS")));

    // The account's reservation, its guests and nights, and its pending
    // voucher: the statements carry them whatever the destination.
    QString reserva;
    const bool activa = modHotel::ReservaActivaHabitacion(actual, fecha, reserva);
    if (!activa)
        reserva = QString::number(Numero(Campo("IdReserva")));
    QString cantidad, idPendiente;
    QDateTime desde, hasta;
    {
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT cantidad,fechahoradesde,fechahorahasta FROM VT_RESERVAS where idreserva=")
                              + QString::number(Numero(reserva)) + QStringLiteral(" AND idhabitacion=") + Lit(Hab(actual)),
                          rs);
        if (rs.State() == adodb::adStateOpen) {
            if (!rs.EOF() && activa) {
                cantidad = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
                desde = rs.Value(1L).toDateTime();
                hasta = rs.Value(2L).toDateTime();
            }
            db.CierraRecordset(rs);
        }
        idPendiente = db.DatosTabla(QStringLiteral("H_MV_HABITACION"), Hab(actual), QStringLiteral("IdComprobante"),
                                    QStringLiteral("IDHABITACION"), 8,
                                    QStringLiteral(" IDRESERVA=") + QString::number(Numero(reserva)), true)
                          .trimmed();
        if (idPendiente.isEmpty())
            idPendiente = IdPendiente();
    }

    // Why `destino` cannot take the account (its capacity, or an active
    // reservation on one of the nights); empty when it can.
    const auto impedimento = [&](const QString& destino) -> QString {
        // Only a free room takes the account: one occupied, waiting for its
        // charge, being cleaned, repaired or blocked keeps its own state.
        const QString estado = modHotel::ObtieneEstadoHabitacion(destino, fecha);
        if (estado.isEmpty())
            return QStringLiteral("La habitación ") + ModGlobal::NumeroHabitacion(destino) + QStringLiteral(" no existe");
        if (estado.compare(QLatin1String("L"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("La habitación ") + ModGlobal::NumeroHabitacion(destino)
                + QStringLiteral(" se encuentra en estado ") + modHotel::CaptionEstado(estado)
                + QStringLiteral(" y no puede recibir la cuenta");
        if (mesas < Numero(destino))
            return QString();
        if (!modHotel::VerificaCapacidad(destino, cantidad))
            return QStringLiteral("La capacidad de la habitación ") + ModGlobal::NumeroHabitacion(destino)
                + QStringLiteral(" es menor a la cantidad de huespedes (") + cantidad + QStringLiteral(")");
        // Every night of the reservation, at the hour it starts.
        const qint64 noches = desde.isValid() && hasta.isValid() ? desde.date().daysTo(hasta.date()) : 0;
        for (qint64 i = 0; i < noches; ++i) {
            const QString momento = desde.addDays(i).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            if (modHotel::ReservaActivaHabitacion(destino, momento))
                return QStringLiteral("La habitación ") + ModGlobal::NumeroHabitacion(destino)
                    + QStringLiteral(" tiene reservas activas (") + momento
                    + QStringLiteral(") en las fechas de la reserva actual. Debe cancelar la reserva para poder "
                                     "seleccionarla");
        }
        return QString();
    };

    QString destino;
    for (;;) {
        destino = CambiarMesas ? CambiarMesas(fecha).trimmed() : QString();
        if (destino.isEmpty())
            return;
        const QString motivo = impedimento(destino);
        if (motivo.isEmpty())
            break;
        ui::MsgBox(motivo, ui::vbInformation, QStringLiteral("Aviso al usuario"));
    }

    if (ui::MsgBox(QStringLiteral("Esta seguro que desea cambiar el conenido de la Habitación ")
                       + ModGlobal::NumeroHabitacion(actual) + QStringLiteral(" en la Habitación ")
                       + ModGlobal::NumeroHabitacion(destino) + QStringLiteral(" como asi tambien su reserva?"),
                   ui::vbYesNo + ui::vbDefaultButton2 + ui::vbQuestion, QStringLiteral("Atencion!"))
        != ui::vbYes)
        return;

    // One transaction: either the whole move is stored or nothing. Both
    // rooms' rows are taken first, in key order (as a reservation takes
    // them), and the destination is checked again under that lock: a guest
    // checked in there by another station while the operator answered is
    // found now.
    const QString nro = QString::number(Numero(reserva));
    const QStringList lote{
        QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO='L' WHERE IDHABITACION=") + Lit(Hab(actual)),
        QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO='OC' WHERE IDHABITACION=") + Lit(Hab(destino)),
        QStringLiteral(" UPDATE H_RESERVAS_DET SET IDHABITACION=") + Lit(Hab(destino)) + QStringLiteral(" WHERE IDRESERVA=")
            + nro + QStringLiteral(" AND IDHABITACION=") + Lit(Hab(actual)),
        QStringLiteral(" UPDATE H_MV_HABITACION SET IDHABITACION=") + Lit(Hab(destino)) + QStringLiteral(" WHERE IDRESERVA=")
            + nro + QStringLiteral(" AND IDHABITACION=") + Lit(Hab(actual)),
        // The lodging lines of the old room's type ("HAB_" taken literally).
        QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS WHERE TC='PE' AND IDCOMPROBANTE=") + Lit(idPendiente)
            + QStringLiteral(" AND SUBSTRING(LTRIM(IDARTICULO),1,4)='HAB_'"),
    };
    adodb::Connection& cn = db.gCnn;
    const auto rechaza = [&](const QString& motivo, int icono, const QString& titulo = QString()) {
        cn.RollbackTrans();
        cn.errors().Clear();
        ui::MsgBox(motivo, icono, titulo);
        Proceso(QStringLiteral("No se pudo cambiar."));
    };
    const auto error = [&](const adodb::Status& st) {
        return st.Description.isEmpty() && cn.errors().Count() ? cn.errors().Item(0).Description : st.Description;
    };
    cn.errors().Clear();
    if (const adodb::Status st = cn.BeginTrans(); !st.ok()) {
        ui::MsgBox(error(st), ui::vbOKOnly, QString());
        Proceso(QStringLiteral("No se pudo cambiar."));
        return;
    }
    QStringList bloqueo{Hab(actual), Hab(destino)};
    bloqueo.sort();
    for (const QString& h : bloqueo)
        if (const adodb::Status st = cn.Execute(QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO=IDESTADO WHERE "
                                                               "IDHABITACION=")
                                                + Lit(h));
            !st.ok())
            return rechaza(error(st), ui::vbOKOnly);
    if (const QString motivo = impedimento(destino); !motivo.isEmpty())
        return rechaza(motivo, ui::vbInformation, QStringLiteral("Aviso al usuario"));
    for (const QString& sql : lote)
        if (const adodb::Status st = cn.Execute(sql); !st.ok())
            return rechaza(error(st), ui::vbOKOnly);
    if (const adodb::Status st = cn.CommitTrans(); !st.ok())
        return rechaza(error(st), ui::vbOKOnly);
    // The tab's account is stored in the destination room now, moved by
    // this station: loaded there, it is the same account, not one that
    // another station took away.
    if (Cuenta()) {
        if (auto& cargada = Cuenta()->Modelo().Cargada; cargada && cargada->Habitacion == Hab(actual))
            cargada->Habitacion = Hab(destino);
    }
    SetCampo("Mesa", destino);
    if (QLineEdit* mesa = w_.Campos().Caja(QStringLiteral("Mesa")); mesa && Cuenta())
        Cuenta()->CampoValida(mesa);
    // Said of the moved account, once it is on the tab again.
    Proceso(QStringLiteral("Cambiada con exito!."));
}

void ComandosCuenta::CmdUnificarMesa_Click()
{
    Proceso(QStringLiteral("Unificando. Espere Porfavor."));
    const QString mesa = Campo("Mesa").trimmed();
    const QString elegida = UnificarMesas ? UnificarMesas(mesa, Campo("FHOPERATIVA")).trimmed() : QString();
    if (elegida.isEmpty())
        return;
    if (ui::MsgBox(QStringLiteral("Esta seguro que desea unificar el conenido de la Mesa ")
                       + ModGlobal::NumeroHabitacion(mesa) + QStringLiteral(" en la mesa ")
                       + ModGlobal::NumeroHabitacion(elegida) + QStringLiteral("\r\n"),
                   ui::vbYesNo + ui::vbDefaultButton2 + ui::vbQuestion, QStringLiteral("Atencion!"))
        != ui::vbYes)
        return;
    // Only open table orders are merged; a room account has no table state,
    // so the merge stops here and nothing changes.
    const auto abierta = [this](const QString& m) {
        return EstadoMesa && EstadoMesa(m).compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
    };
    if (!abierta(mesa) || !abierta(elegida))
        return;
}

void ComandosCuenta::CmdSepararMesa_Click()
{
    if (!CargaCpteAPasar)
        return;
    // The split moves stored lines to other accounts: the account on the tab
    // is loaded again from its room, as stored.
    const QString comanda = Campo("COMANDA");
    CargaCpteAPasar(QStringLiteral("PE"), IdPendiente(), Campo("Mesa").trimmed(), [this, comanda] {
        QLineEdit* mesa = w_.Campos().Caja(QStringLiteral("Mesa"));
        if (!mesa || !Cuenta() || Campo("COMANDA") != comanda)
            return;
        Cuenta()->CampoValida(mesa);
    });
}

}  // namespace workflow
