/*
 * Locks an operating date, reads under that lock whether the date is closed for a register, and
 * builds the SQL pieces with which other scripts can do the same. When
 * SentenciasDeBloqueoCompartible returns statements, they are used; an empty text means falling
 * back to the date's series row through BloqueaSerie. BloqueaFechaOperativa and
 * FechaOperativaBloqueada must build their lock keys from the same two helpers, since different
 * keys would not make them wait for each other. Both need a transaction already open on the
 * connection, because the lock is to last until it ends.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "numbering/fechaoperativa.h"

#include "database/db_dll.h"
#include "numbering/comun.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/execoptions.h"
#include "startup/contexto.h"

namespace ast {

using platform::lib::FuncionesGenerales;

namespace {

// The date's lock where the engine has one that postings share: postings
// take it together, the closing alone. Elsewhere the date's series row,
// which every posting and the closing lock alone.
adodb::BloqueoCompartible BloqueoDeFecha(DB_Dll& db, const QDate& fecha)
{
    return adodb::SentenciasDeBloqueoCompartible(db.gCnn,
                                                  QStringLiteral("FECHA OPERATIVA|") + fecha.toString(Qt::ISODate));
}

QString SerieDeFecha(const QDate& fecha)
{
    return QStringLiteral("FECHA|") + fecha.toString(Qt::ISODate);
}

// The date's closing row, if it is closed for the register (by default the
// station's).
QString LecturaDeEstado(const QDate& fecha, const QString& idCaja = startup::ctx().gIdCaja)
{
    // The range runs from the date up to, but not including, the next day, so rows that carry a
    // time of day are found too: for the 10th, 10th 23:59 is in and 11th 00:00 is out.
    return QStringLiteral("SELECT USUARIO, FECHAHORA FROM V_MV_COMANDACAB WHERE FECHA >= ")
        + FuncionesGenerales::FechaSQL(fecha) + QStringLiteral(" AND FECHA < ")
        + FuncionesGenerales::FechaSQL(fecha.addDays(1)) + CondicionCerradaParaCaja(fecha, idCaja);
}

bool EnTransaccion(const adodb::Connection& cn)
{
    // The state is tested first, so the transaction level is asked of an open connection only.
    return cn.State() == adodb::adStateOpen && cn.TransactionLevel() > 0;
}

}  // namespace

QString CondicionCerradaParaCaja(const QDate& fecha, const QString& idCaja)
{
    // Apostrophes are doubled after the key is formatted, so that the doubling does not count
    // towards its width of 4.
    const QString caja = QLatin1Char('\'')
        + FuncionesGenerales::FormateaClave(idCaja.trimmed(), 4).replace(QLatin1Char('\''), QStringLiteral("''"))
        + QLatin1Char('\'');
    return QStringLiteral(" AND CERRADA = 1 AND NOT EXISTS (SELECT 1 FROM V_MV_CIERRECAJA WHERE IDCAJA = ") + caja
        + QStringLiteral(" AND FECHAOPERATIVA >= ") + FuncionesGenerales::FechaSQL(fecha)
        + QStringLiteral(" AND FECHAOPERATIVA < ") + FuncionesGenerales::FechaSQL(fecha.addDays(1))
        + QStringLiteral(" AND FECHACIERRE IS NULL)");
}

bool BloqueaFechaOperativa(DB_Dll& db, const QDate& fecha)
{
    if (!fecha.isValid() || !EnTransaccion(db.gCnn))
        return false;
    const QString solo = BloqueoDeFecha(db, fecha).exclusivo;
    // The fallback uses the same series key as the postings' fallback in FechaOperativaBloqueada;
    // changing one without the other would end the exclusion between them.
    if (solo.isEmpty())
        return detalle::BloqueaSerie(db, SerieDeFecha(fecha));
    return db.gCnn.Execute(solo).ok();
}

EstadoFecha FechaOperativaBloqueada(DB_Dll& db, const QDate& fecha)
{
    return FechaOperativaBloqueada(db, fecha, startup::ctx().gIdCaja);
}

EstadoFecha FechaOperativaBloqueada(DB_Dll& db, const QDate& fecha, const QString& idCaja)
{
    EstadoFecha e;
    adodb::Connection& cn = db.gCnn;
    // The connection's first error is preferred. The default text serves failures that leave no
    // error there, such as an invalid date or a missing transaction.
    auto falla = [&](const QString& porDefecto) {
        e.estado = EstadoFecha::Fallo;
        e.Descripcion = cn.errors().Count() ? cn.errors().Item(0).Description : porDefecto;
        return e;
    };
    const QString bloqueo = QStringLiteral("No se pudo bloquear la fecha operativa ")
        + fecha.toString(QStringLiteral("dd/MM/yyyy"));
    if (!fecha.isValid() || !EnTransaccion(cn))
        return falla(bloqueo);
    const QString lectura = LecturaDeEstado(fecha, idCaja);
    const QString compartido = BloqueoDeFecha(db, fecha).compartido;
    adodb::Recordset rs;
    if (compartido.isEmpty()) {
        // The read comes after the lock as a call of its own. Read first, the date could be closed
        // between the read and the lock and still be reported open.
        if (!detalle::BloqueaSerie(db, SerieDeFecha(fecha)))
            return falla(bloqueo);
        if (!rs.Open(lectura, &cn).ok() || rs.State() != adodb::adStateOpen)
            return falla(QStringLiteral("No se pudo leer el estado de la fecha operativa"));
    } else {
        // The shared lock and the read after it go in one message; the
        // read, a statement of its own, sees every closing committed before
        // the lock was granted.
        if (!cn.Execute(compartido + QStringLiteral("\r\n") + lectura, nullptr, adodb::adExecuteAllOrNothing, &rs).ok()
            || rs.State() != adodb::adStateOpen)
            return falla(QStringLiteral("No se pudo leer el estado de la fecha operativa"));
    }
    // The read returns closed rows only, so no row means open; a date without any V_MV_COMANDACAB
    // row counts as open as well.
    if (rs.EOF()) {
        e.estado = EstadoFecha::Abierta;
        return e;
    }
    e.estado = EstadoFecha::Cerrada;
    // Read by position: 0 is USUARIO and 1 is FECHAHORA in LecturaDeEstado. A change to that
    // column list has to be made here too.
    e.Usuario = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
    e.Momento = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
    return e;
}

FechaEnMensaje FechaOperativaEnMensaje(DB_Dll& db, const QDate& fecha)
{
    if (!fecha.isValid())
        return {};
    const QString compartido = BloqueoDeFecha(db, fecha).compartido;
    if (compartido.isEmpty())
        return {};
    return {compartido, LecturaDeEstado(fecha)};
}

QString CondicionFechaAbierta(const QDate& fecha)
{
    if (!fecha.isValid())
        return {};
    // Uses the register of the station's context. On a closed date the condition is false, so the
    // change touches no rows instead of raising an error; the caller has to look at the row count
    // or at the state read.
    return QStringLiteral(" AND NOT EXISTS (") + LecturaDeEstado(fecha) + QLatin1Char(')');
}

bool FechaLeidaAbierta(const adodb::Recordset& rs)
{
    return rs.State() == adodb::adStateOpen && rs.EOF();
}

QString MensajeFechaCerrada(const QDate& fecha, const EstadoFecha& e)
{
    const QString fin = QStringLiteral("\r\n");
    // Meant for a Cerrada state, the one in which Usuario and Momento are filled.
    return QStringLiteral("La fecha operativa ") + fecha.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(" se encuentra cerrada!!!") + fin + fin + QStringLiteral("Datos de Cierre:") + fin
        + QStringLiteral("Usuario: ") + e.Usuario + fin + QStringLiteral("Fecha: ") + e.Momento + fin + fin
        + QStringLiteral("No se grabó nada.");
}

}  // namespace ast
