/*
 * Answers questions about hotel rooms from the main database and changes reservations and room
 * states there. Callers' texts are first turned into checked forms (reservation number, room key,
 * day bounds), and the queries and updates are built from those. One shared condition decides what
 * an active reservation is, so the lookup by room, the room's state and the cancellation agree on
 * it. Cancelling sends its own statements, while the check-out statements can also be taken as
 * text by a caller that sends them itself. The table of states supplies default captions and the
 * values first written to the configuration.
 */
#include "rooms/modhotel.h"

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/execoptions.h"
#include "platform/ui/operador.h"
#include "startup/habitacion.h"
#include "startup/modglobal.h"

#include <QDateTime>
#include <QStringList>

namespace modHotel {

namespace {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

// Separates the statements of the check-out script, which travels as one text.
const QString kCrLf = QStringLiteral("\r\n");

QString Lit(const QString& texto) { return database::Literal(texto); }

// Whether some other room of the reservation is still open.
bool HayOtrasHabitacionesAbiertas(const QString& numero, const QString& clave, bool& error)
{
    // A failed read also returns false, so the caller must look at error before trusting the
    // answer.
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT IdHabitacion FROM H_RESERVAS_DET WHERE IDRESERVA=") + numero
                             + QStringLiteral(" AND IdHabitacion<>") + Lit(clave) + QStringLiteral(" AND FINALIZADA=0"),
                         rs, &gDB().gCnn);
    error = rs.State() != adodb::adStateOpen;
    const bool hay = !error && !rs.EOF();
    gDB().CierraRecordset(rs);
    return hay;
}

void MuestraAviso(const QString& descripcion)
{
    ui::MsgBox(descripcion, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso"));
}

}  // namespace

const QList<EstadoHabitacion>& EstadosHabitacion()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid while
    // the program runs.
    static const QList<EstadoHabitacion> estados = {
        {QStringLiteral("L"), QStringLiteral("HESTADO_L"), QStringLiteral("Libre"), QStringLiteral("&H0000FF00&")},
        {QStringLiteral("LPL"), QStringLiteral("HESTADO_LPL"), QStringLiteral("Libre Pendiente de Limpieza"),
         QStringLiteral("&H0080FFFF&")},
        {QStringLiteral("OPLI"), QStringLiteral("HESTADO_OPLI"), QStringLiteral("Ocupado por Liberar"),
         QStringLiteral("&H000080FF&")},
        {QStringLiteral("SD"), QStringLiteral("HESTADO_SD"), QStringLiteral("Sale en el Dia"), QStringLiteral("&H00FF00FF&")},
        {QStringLiteral("OPLM"), QStringLiteral("HESTADO_OPLm"), QStringLiteral("Ocupado (pendiente de limpieza)"),
         QStringLiteral("&H00FF8080&")},
        {QStringLiteral("EL"), QStringLiteral("HESTADO_EL"), QStringLiteral("En Limpieza"), QStringLiteral("&H0000FFFF&")},
        {QStringLiteral("R"), QStringLiteral("HESTADO_R"), QStringLiteral("Reservada"), QStringLiteral("&H008080FF&")},
        {QStringLiteral("MR"), QStringLiteral("HESTADO_MR"), QStringLiteral("Mantenimiento / Reparacion"),
         QStringLiteral("&H00004080&")},
        {QStringLiteral("B"), QStringLiteral("HESTADO_B"), QStringLiteral("Bloqueada"), QStringLiteral("&H000000FF&")},
        {QStringLiteral("RP"), QStringLiteral("HESTADO_RP"), QStringLiteral("Reserva Provisoria"), QStringLiteral("&H00404080&")},
        {QStringLiteral("OC"), QStringLiteral("HESTADO_OC"), QStringLiteral("Ocupado"), QStringLiteral("&H00FF0000&")},
    };
    return estados;
}

QString ClaveEstado(const QString& codigo) { return QStringLiteral("HESTADO_") + codigo.trimmed().toUpper(); }

QString CaptionEstado(const QString& codigo)
{
    // The configured caption wins over the table. With nothing configured, "lpl" gives "Libre
    // Pendiente de Limpieza" whatever its case, and an unknown "XX" comes back as "XX".
    const QString configurado = ModGlobal::Cfg(ClaveEstado(codigo)).trimmed();
    if (!configurado.isEmpty())
        return configurado;
    for (const EstadoHabitacion& e : EstadosHabitacion())
        if (e.Codigo.compare(codigo.trimmed(), Qt::CaseInsensitive) == 0)
            return e.Caption;
    return codigo.trimmed();
}

qint64 ColorDeLiteral(const QString& literal)
{
    QString t = literal.trimmed();
    bool ok = false;
    if (t.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive)) {
        // Drops the "&H" and the closing "&", if there is one, and reads the rest as hexadecimal:
        // "&H0080FFFF&" becomes 0080FFFF, that is 8454143. The mask keeps the three colour bytes
        // and clears anything above them.
        t = t.mid(2);
        if (t.endsWith(u'&'))
            t.chop(1);
        const qint64 v = t.toLongLong(&ok, 16);
        return ok ? (v & 0xFFFFFF) : -1;
    }
    const qint64 v = t.toLongLong(&ok, 10);
    // A negative decimal is refused, so -1 can only mean that no colour was read.
    return ok && v >= 0 ? (v & 0xFFFFFF) : -1;
}

QString NumeroReserva(const QString& idReserva)
{
    const QString t = idReserva.trimmed();
    // Ten digits at most always fit in the 64-bit conversion below. A sign, a decimal point or an
    // inner space fails the digit test, so none of them reaches the SQL text.
    if (t.isEmpty() || t.size() > 10)
        return QString();
    for (const QChar c : t)
        if (!c.isDigit())
            return QString();
    // Going through a number drops leading zeros: "0012" gives "12".
    return QString::number(t.toLongLong());
}

QString ClaveHabitacion(const QString& idHabitacion)
{
    // Trimming first makes "5" and an already padded "   5" give the same key.
    return FuncionesGenerales::FormateaClave(idHabitacion.trimmed(), 4);
}

bool LimitesDia(const QString& Fecha, QString& desde, QString& hasta)
{
    const QString d = Fecha.trimmed();
    const QDateTime leida = FuncionesGenerales::LeeFecha(d);
    if (!leida.isValid())
        return false;
    // The length tells the two cases apart: "13/12/2026" has 10 characters and becomes a whole
    // day, while a longer text with a time becomes a single instant. Starting at second 1 leaves
    // out a stay that ended exactly at midnight as the day began.
    if (d.size() == 10) {
        desde = adodb::IsoDateLiteral(QDateTime(leida.date(), QTime(0, 0, 1)));
        hasta = adodb::IsoDateLiteral(QDateTime(leida.date(), QTime(23, 59, 59)));
    } else {
        desde = hasta = adodb::IsoDateLiteral(leida);
    }
    return true;
}

QString CondicionReservaActiva(const QString& desde, const QString& hasta)
{
    // Two periods overlap when each one starts before the other ends. A stay from 10/12 14:00 to
    // 13/12 10:00 is active on 13/12, because it ends after 00:00:01 and starts before 23:59:59.
    // The parentheses let callers join further conditions with AND.
    return QStringLiteral("(FechaHorahasta>=") + desde + QStringLiteral(" and fechahoradesde<=") + hasta
        + QStringLiteral(") AND (ESTADO<>'CA' AND ESTADO<>'CE') AND FINALIZADA=0");
}

QString QuitarDiaSemana(QString& Fecha)
{
    const int p = Fecha.indexOf(u'_');
    // The caller's text is changed too, not just the returned copy: with "lun_05/03/2024" the mark
    // is at 3 and the text from position 4 on is kept.
    if (p >= 0) {
        Fecha = Fecha.mid(p + 1);
        return Fecha;
    }
    static const QStringList dias = {
        QStringLiteral("vie"), QStringLiteral("sáb"), QStringLiteral("sab"), QStringLiteral("dom"),
        QStringLiteral("lun"), QStringLiteral("mar"), QStringLiteral("mie"), QStringLiteral("mié"),
        QStringLiteral("jue"), QStringLiteral("vi."), QStringLiteral("sa."), QStringLiteral("sá."),
        QStringLiteral("do."), QStringLiteral("lu."), QStringLiteral("ma."), QStringLiteral("mi."),
        QStringLiteral("ju."),
    };
    // Without the mark, every abbreviation is removed wherever it appears and in any case; spaces
    // around it stay.
    for (const QString& d : dias)
        Fecha.remove(d, Qt::CaseInsensitive);
    return Fecha;
}

bool VerificaCapacidad(const QString& idHabitacion, const QString& Cantidad)
{
    if (idHabitacion.trimmed().isEmpty() || Cantidad.trimmed().isEmpty())
        return false;
    // Stays 0 when the room is not found or the read fails, so a single person is already too
    // many.
    qint64 capacidad = 0;
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT CAPACIDAD FROM H_MA_HABITACIONES WHERE Idhabitacion=")
                             + Lit(ClaveHabitacion(idHabitacion)),
                         rs, &gDB().gCnn);
    // The stored amount is scaled by kEscala; the integer division drops any fraction of the
    // capacity, leaving whole persons.
    if (rs.State() == adodb::adStateOpen && !rs.EOF())
        capacidad = FuncionesGenerales::TextoAImporte(FuncionesGenerales::ValorTexto(rs.Value(0L))).Crudo()
            / platform::lib::Importe::kEscala;
    gDB().CierraRecordset(rs);
    const qint64 personas = FuncionesGenerales::TextoAImporte(Cantidad.trimmed()).Crudo();
    // Both sides are compared in scaled units, so no fraction of the count is lost: 4 persons in a
    // room for 4 compare 4 x kEscala with itself and fit.
    return personas <= capacidad * platform::lib::Importe::kEscala;
}

bool ReservaActivaHabitacion(const QString& idHabitacion, const QString& Fecha, QString& idReserva)
{
    // Cleared before any test, so a false result never leaves the number of an earlier call
    // behind.
    idReserva.clear();
    QString desde, hasta;
    if (idHabitacion.trimmed().isEmpty() || Fecha.trimmed().isEmpty() || !LimitesDia(Fecha, desde, hasta))
        return false;
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT idReserva FROM VT_RESERVAS WHERE idhabitacion=")
                             + Lit(ClaveHabitacion(idHabitacion)) + QStringLiteral(" AND ")
                             + CondicionReservaActiva(desde, hasta) + QStringLiteral(" ORDER BY idReserva"),
                         rs, &gDB().gCnn);
    // Only the first row is read; the ascending order makes it the lowest reservation number.
    const bool activa = rs.State() == adodb::adStateOpen && !rs.EOF();
    if (activa)
        idReserva = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
    gDB().CierraRecordset(rs);
    return activa;
}

bool ReservaActivaHabitacion(const QString& idHabitacion, const QString& Fecha)
{
    QString id;
    return ReservaActivaHabitacion(idHabitacion, Fecha, id);
}

namespace {
// The room rows of accounts not yet charged (a charge deletes its row).
const char kCuentasSinCobrar[] = "ESTADO IN ('A', 'H', 'C')";
}  // namespace

std::optional<QString> CuentaDeHabitacion(const QString& idHabitacion)
{
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    // The recordset is opened directly so that its status can be tested: a failed read gives no
    // value, while a room without an account gives an empty text. Callers must keep the two apart.
    db.gCnn.errors().Clear();
    if (!rs.Open(QStringLiteral("SELECT COMANDA FROM H_MV_HABITACION WHERE IDHABITACION = ")
                     + Lit(ClaveHabitacion(idHabitacion)) + QStringLiteral(" AND ") + QLatin1String(kCuentasSinCobrar)
                     + QStringLiteral(" ORDER BY ID DESC"),
                 &db.gCnn)
             .ok())
        return std::nullopt;
    // The descending order puts the row with the highest ID first, and only that row is read.
    const QString comanda = rs.EOF() ? QString() : FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed();
    db.CierraRecordset(rs);
    return comanda;
}

std::optional<QSet<QString>> HabitacionesConCuenta()
{
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.gCnn.errors().Clear();
    if (!rs.Open(QStringLiteral("SELECT DISTINCT IDHABITACION FROM H_MV_HABITACION WHERE ")
                     + QLatin1String(kCuentasSinCobrar),
                 &db.gCnn)
             .ok())
        return std::nullopt;
    QSet<QString> habitaciones;
    // The codes lose their padding here, so look a room up as "5" and not by its 4-wide key "
    // 5".
    for (; !rs.EOF(); rs.MoveNext())
        habitaciones.insert(FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed().toUpper());
    db.CierraRecordset(rs);
    return habitaciones;
}

QString ObtieneEstadoHabitacion(const QString& idHabitacion, const QString& Fecha)
{
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("Select IDESTADO from H_MA_HABITACIONES WHERE IdHabitacion=")
                             + Lit(ClaveHabitacion(idHabitacion)),
                         rs, &gDB().gCnn);
    // A room that is missing and a read that failed both give an empty text, which is different
    // from the "L" of a room with a blank state.
    if (rs.State() != adodb::adStateOpen || rs.EOF()) {
        gDB().CierraRecordset(rs);
        return QString();
    }
    const QString s = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed().toUpper();
    gDB().CierraRecordset(rs);
    if (s.isEmpty())
        return QStringLiteral("L");
    // The date can only turn OC, RP or R into "L". States such as MR or EL come back as stored,
    // and a stored "L" stays "L" even with an active reservation that day.
    if (!Fecha.trimmed().isEmpty()) {
        const bool activa = ReservaActivaHabitacion(idHabitacion, Fecha);
        if (!activa && (s == u"OC" || s == u"RP" || s == u"R"))
            return QStringLiteral("L");
    }
    return s;
}

QString ObtieneTemporada(int Dia, int Mes, int Anio)
{
    QString temporada;
    const QDate dia(Anio, Mes, Dia);
    // An impossible day such as 31/02 skips the query and ends as "BA", like a day missing from
    // the calendar or a failed read.
    if (dia.isValid()) {
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("select Temporada from ma_calendario where fecha = ")
                                 + adodb::IsoDateLiteral(dia),
                             rs, &gDB().gCnn);
        if (rs.State() == adodb::adStateOpen && !rs.EOF())
            temporada = FuncionesGenerales::ValorTexto(rs.Value(0L));
        gDB().CierraRecordset(rs);
    }
    return temporada.isEmpty() ? QStringLiteral("BA") : temporada;
}

QString ObtieneTemporada(const QString& Dia, const QString& Mes, const QString& Anio)
{
    // A text that is not a number converts to 0, which makes no valid date, so the result is "BA".
    return ObtieneTemporada(Dia.trimmed().toInt(), Mes.trimmed().toInt(), Anio.trimmed().toInt());
}

bool CancelarReservaHabitacion(const QString& idReserva, const QString& idHabitacion)
{
    const QString numero = NumeroReserva(idReserva);
    if (numero.isEmpty()) {
        MuestraAviso(QStringLiteral("El número de reserva no es válido: ") + idReserva.trimmed());
        return false;
    }
    // The reservation itself is kept, marked cancelled, so that it stays on
    // record; a room that leaves a reservation whose other rooms stay open
    // loses only its line.
    const QString cancela = QStringLiteral("UPDATE H_RESERVAS SET ESTADO='CA' WHERE IDRESERVA=") + numero;
    QStringList sentencias;
    if (!idHabitacion.trimmed().isEmpty()) {
        const QString clave = ClaveHabitacion(idHabitacion);
        bool error = false;
        const bool otras = HayOtrasHabitacionesAbiertas(numero, clave, error);
        // Stops before any statement is prepared: reading the failure as "no other rooms" would
        // cancel the whole reservation.
        if (error)
            return false;
        // With rooms 5 and 7 open, cancelling 5 deletes its line only; cancelling 7 later finds no
        // other open room and marks the reservation "CA".
        if (otras) {
            sentencias << QStringLiteral("DELETE FROM H_RESERVAS_DET WHERE IDRESERVA=") + numero
                    + QStringLiteral(" AND IDHABITACION=") + Lit(clave);
        } else {
            sentencias << cancela;
        }
        // The room is free again unless another stay holds it today or its
        // state is not one a reservation gave it.
        QString desde, hasta;
        // Today is the server's date, not this computer's.
        const QString hoy = ModGlobal::FechaServidor().toString(QStringLiteral("dd/MM/yyyy"));
        bool otraHoy = false;
        if (LimitesDia(hoy, desde, hasta)) {
            adodb::Recordset rs;
            // The reservation being cancelled is excluded by number, because nothing has been sent
            // yet and it would still count as active.
            gDB().AbrirRecordset(QStringLiteral("SELECT idReserva FROM VT_RESERVAS WHERE idhabitacion=") + Lit(clave)
                                     + QStringLiteral(" AND IdReserva<>") + numero + QStringLiteral(" AND ")
                                     + CondicionReservaActiva(desde, hasta),
                                 rs, &gDB().gCnn);
            otraHoy = rs.State() == adodb::adStateOpen && !rs.EOF();
            gDB().CierraRecordset(rs);
        }
        // The state filter leaves a room in cleaning or repair as it is, even when its reservation
        // goes.
        if (!otraHoy)
            sentencias << QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO='L' WHERE IDHABITACION=") + Lit(clave)
                    + QStringLiteral(" AND IDESTADO IN ('R','RP','OC','CA')");
    } else {
        sentencias << cancela;
    }
    // A COMMIT lost with the connection is found out by the save's mark.
    const QString que = QStringLiteral("la cancelación de la reserva");
    const QString cual = que + QLatin1Char(' ') + numero;
    const database::MarcaDeGrabacion marca(
        que, idHabitacion.trimmed().isEmpty()
                 ? database::DetalleDeHecho([cual](DB_Dll&) { return cual; })
                 : ModGlobal::HechoDeHabitacion(cual + QStringLiteral(" en la habitación"), ClaveHabitacion(idHabitacion)));
    // The statements are sent together in one call, and hayError decides both the error box and
    // the result.
    bool hayError = false;
    long numeroError = 0;
    QString texto, descripcion;
    ModGlobal::GActualizarDatoScript(sentencias, hayError, numeroError, false, false, texto, descripcion, false, marca);
    if (hayError)
        MuestraAviso(descripcion);
    return !hayError;
}

std::optional<QString> SentenciasFinalizarReserva(const QString& idReserva, const QString& idHabitacion)
{
    const QString numero = NumeroReserva(idReserva);
    if (numero.isEmpty()) {
        MuestraAviso(QStringLiteral("El número de reserva no es válido: ") + idReserva.trimmed());
        return std::nullopt;
    }
    // Without a room, every line is finished and the reservation closed; no room state is changed
    // by these two statements.
    if (idHabitacion.trimmed().isEmpty())
        return QStringLiteral("UPDATE H_RESERVAS_DET SET FINALIZADA=1 WHERE IDRESERVA=") + numero + kCrLf
            + QStringLiteral("UPDATE H_RESERVAS SET ESTADO='CE' WHERE IDRESERVA=") + numero;
    // The NOT EXISTS test leaves out the room being checked out, so it looks only at the others.
    // With rooms 5 and 7, checking out 5 while 7 is open keeps the reservation open; checking out
    // 7 afterwards sets "CE".
    const QString clave = ClaveHabitacion(idHabitacion);
    // The reservation is closed with the last of its rooms still open.
    return QStringLiteral("UPDATE H_RESERVAS_DET SET FINALIZADA=1 WHERE IDRESERVA=") + numero
        + QStringLiteral(" AND IDHABITACION=") + Lit(clave) + kCrLf
        + QStringLiteral("UPDATE H_RESERVAS SET ESTADO='CE' WHERE IDRESERVA=") + numero
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM H_RESERVAS_DET WHERE IDRESERVA=") + numero
        + QStringLiteral(" AND IdHabitacion<>") + Lit(clave) + QStringLiteral(" AND FINALIZADA=0)") + kCrLf
        + QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO='OPLI' WHERE IDHABITACION=") + Lit(clave);
}

bool FinalizarReservaHabitacion(const QString& idReserva, const QString& idHabitacion)
{
    const std::optional<QString> sentencias = SentenciasFinalizarReserva(idReserva, idHabitacion);
    // The error box was already shown while the statements were being prepared.
    if (!sentencias)
        return false;
    const QString& script = *sentencias;
    adodb::Connection& cn = gDB().gCnn;
    // Success is judged below by the error count, so an error left from an earlier operation would
    // look like a failure of this one.
    cn.errors().Clear();
    if (cn.TransactionLevel() > 0) {
        // Inside a writer's transaction, which a failure here rolls back
        // whole: the statements go in one message.
        const adodb::Status st = cn.Execute(script, nullptr, adodb::adExecuteAllOrNothing);
        if (!st.ok()) {
            database::VerificaConexion(gDB());
            // The status description is added only when the connection recorded no error itself,
            // so the common test below sees the failure and has a text to show.
            if (cn.errors().Count() == 0)
                cn.errors().Append(adodb::Error{0, st.Description, {}, {}, 0});
        }
    } else {
        gDB().EjecutaConsultaSQL(script);
    }
    if (cn.errors().Count() > 0) {
        // Only the first error is shown. No rollback happens here; the false result tells the
        // caller to do it.
        MuestraAviso(cn.errors().Item(0).Description);
        return false;
    }
    return true;
}

void CrearEstadosHabitacion()
{
    for (const EstadoHabitacion& e : EstadosHabitacion()) {
        // A key that already has a caption is skipped whole, so its colour is not rewritten
        // either. This is what makes repeated calls harmless to the operator's settings.
        if (!ModGlobal::Cfg(e.Clave).trimmed().isEmpty())
            continue;
        ModGlobal::GrabaCfg(e.Clave, e.Caption, e.Color, false, QStringLiteral("DATOS"), true);
    }
}

}  // namespace modHotel
