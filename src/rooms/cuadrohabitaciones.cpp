/*
 * Loads the board of hotel rooms and carries out what the operator does on it. CmdSearch_Click
 * checks the operating date and calls CargarComandas, which rebuilds Items, the counts by room
 * type and both grids from the database. The actions take an index into Items, so an index holds
 * until the next load and no longer. A double click occupies a free room, through the plugged
 * reservation window or else OcupacionDirecta, and then opens its account. Writes carry a mark
 * inside the save, by which a commit whose answer was lost can be looked up afterwards.
 */
#include "rooms/cuadrohabitaciones.h"

#include "rooms/salon.h"

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "cash/desk/aperturacaja.h"
#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "rooms/frmcambiarestadohotel.h"
#include "rooms/modhotel.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/habitacion.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace rooms {

namespace {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

QString Lit(const QString& texto) { return database::Literal(texto); }
QString Txt(const adodb::Recordset& rs, const char* campo)
{
    return FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(campo))).trimmed();
}
QString Txt(const adodb::Recordset& rs, long columna)
{
    return FuncionesGenerales::ValorTexto(rs.Value(columna)).trimmed();
}
// A stored key as the database compares it: trailing blanks and case aside.
QString Comparable(const QString& clave) { return clave.trimmed().toUpper(); }

bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A room code that is a whole number, for the sectors' ranges.
bool NumeroHabitacion(const QString& codigo, qint64& numero) { return ModGlobal::NumeroEntero(codigo, numero); }

}  // namespace

// ---------------------------------------------------------------------------
// Occupation without the reservation window

bool OcupacionDirecta::Ocupar(const QString& habitacion, const QString& fechaOperativa, QString& idReserva)
{
    // Wraps OcupaHabitacion for the operator: the reason for a failure is shown here, so a caller
    // that gets false has nothing more to announce.
    QString motivo;
    if (OcupaHabitacion(gDB(), habitacion, fechaOperativa, motivo, &idReserva))
        return true;
    ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso"));
    return false;
}

// Stores the stay in one transaction: the room's state, the check for another active stay, the
// reservation, its room line and the save's mark. idReserva is filled on success alone, and motivo
// holds text on failure alone.
bool OcupacionDirecta::OcupaHabitacion(DB_Dll& db, const QString& habitacion, const QString& fechaOperativa,
                                       QString& motivo, QString* idReserva)
{
    motivo.clear();
    if (idReserva)
        idReserva->clear();
    QString limiteDesde, limiteHasta;
    const QDateTime leida = FuncionesGenerales::LeeFecha(fechaOperativa.trimmed());
    // The date gives the hours of the stay and the limits give the search for a clash, so both
    // must be readable before anything is written.
    if (!leida.isValid() || !modHotel::LimitesDia(fechaOperativa, limiteDesde, limiteHasta)) {
        motivo = QStringLiteral("La fecha operativa no es válida: ") + fechaOperativa.trimmed();
        return false;
    }
    const QString clave = Lit(modHotel::ClaveHabitacion(habitacion));
    const QDateTime ahora = ModGlobal::FechaServidor(db);
    // From now (or 10:01 of an operating date other than today) to the
    // usual check-out time of the next day.
    const QDateTime desde(leida.date(), ahora.date() == leida.date()
                                            ? QTime(ahora.time().hour(), ahora.time().minute())
                                            : QTime(10, 1));
    // At 15:42:30 on the 10th, occupying for the 10th stores 15:42 to 10:00 on the 11th, without
    // the seconds. Occupying for the 12th stores 10:01 to 10:00 on the 13th.
    const QDateTime hasta(leida.date().addDays(1), QTime(10, 0));

    adodb::Connection& cn = db.gCnn;
    adodb::Status st = cn.BeginTrans();
    if (!st.ok()) {
        motivo = st.Description;
        return false;
    }
    // Failures between BeginTrans and the commit leave through here, so the transaction does not
    // stay open and the room gets its former state back.
    auto falla = [&](const QString& texto) {
        cn.RollbackTrans();
        motivo = texto;
        return false;
    };
    // The room row first: a second station occupying the same room waits
    // here and then finds this reservation.
    st = cn.Execute(QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO='OC' WHERE IDHABITACION=") + clave);
    if (!st.ok())
        return falla(st.Description);
    {
        // Read on the connection that holds the transaction, after the room row was updated. The
        // block closes the recordset before the next statement runs.
        adodb::Recordset rs;
        st = rs.Open(QStringLiteral("SELECT idReserva FROM VT_RESERVAS WHERE idhabitacion=") + clave
                         + QStringLiteral(" AND ") + modHotel::CondicionReservaActiva(limiteDesde, limiteHasta),
                     &cn);
        if (!st.ok())
            return falla(st.Description);
        if (!rs.EOF())
            return falla(QStringLiteral("La habitacion ") + ModGlobal::NumeroHabitacion(db, habitacion)
                         + QStringLiteral(" ya tiene una reserva activa en la fecha operativa."));
    }
    // The header goes in first because the room line needs its number, which the database assigns.
    st = cn.Execute(QStringLiteral("INSERT INTO H_RESERVAS (NroDocumento, observaciones, FechaHoraDesde, FechaHoraHasta, "
                                   "Estado, FechaHsReserva) VALUES ('', '', ")
                    + adodb::IsoDateLiteral(desde) + QStringLiteral(", ") + adodb::IsoDateLiteral(hasta)
                    + QStringLiteral(", 'PR', ") + adodb::IsoDateLiteral(ahora) + QStringLiteral(")"));
    if (!st.ok())
        return falla(st.Description);
    QString id;
    {
        adodb::Recordset rs;
        // @@IDENTITY gives the last identity value generated in the session, so it is read on the
        // same connection and before the next insert.
        st = rs.Open(QStringLiteral("SELECT @@IDENTITY"), &cn);
        if (st.ok() && !rs.EOF())
            id = modHotel::NumeroReserva(FuncionesGenerales::ValorTexto(rs.Value(0L)));
    }
    // Covers both a query that failed and one that gave no usable number; st tells which message
    // applies. The id goes unquoted into the next statement, so it must not be empty.
    if (id.isEmpty())
        return falla(st.ok() ? QStringLiteral("No se pudo grabar la reserva") : st.Description);
    st = cn.Execute(QStringLiteral("INSERT INTO H_RESERVAS_DET (IdReserva, IdHabitacion, Cantidad, Finalizada) VALUES (")
                    + id + QStringLiteral(", ") + clave + QStringLiteral(", 1, 0)"));
    if (!st.ok())
        return falla(st.Description);
    // A COMMIT whose answer was lost with the connection: the save's mark,
    // read on a fresh session, tells whether the room was occupied.
    const QString que = QStringLiteral("la ocupación de la habitación");
    const database::MarcaDeGrabacion marca(que, ModGlobal::HechoDeHabitacion(que, modHotel::ClaveHabitacion(habitacion)));
    // The mark is written inside the transaction, so it is there afterwards only if the commit
    // took effect.
    st = cn.Execute(marca.Sentencia());
    if (!st.ok())
        return falla(st.Description);
    const database::Confirmacion c = database::ConfirmaGrabacion(db, marca);
    if (c == database::Confirmacion::Rechazada) {
        // The error text is copied before the list is cleared, and the list is cleared before
        // falla sends the rollback.
        const QString error = cn.errors().Count() > 0 ? cn.errors().Item(0).Description : QStringLiteral("COMMIT TRANSACTION");
        cn.errors().Clear();
        return falla(error);
    }
    // The commit was neither confirmed nor refused. No rollback is sent, and the operator gets a
    // message that fits the doubt instead of a plain failure.
    if (c != database::Confirmacion::Grabada) {
        motivo = database::MensajeTrasPerdida(c, marca.Que());
        return false;
    }
    if (idReserva)
        *idReserva = id;
    return true;
}

void OcupacionDirecta::ModificarPasajeros(const QString&)
{
    ui::MsgBox(QStringLiteral("La ventana de reservas no está disponible."), ui::vbInformation, QStringLiteral("Aviso"));
}

// ---------------------------------------------------------------------------

struct CuadroHabitaciones::Impl {
    ui::Grilla tipos;
    ui::Grilla historial;
    // Used by VentanaDeReservas as long as no reservation window is set in Reservas.
    OcupacionDirecta ocupacion;
};

CuadroHabitaciones::CuadroHabitaciones() : d(std::make_unique<Impl>())
{
    // Both grids get their headings at once, so they can be shown before the first load.
    inicializaGridTipos();
    inicializaGridHistorial();
}

// Defined here because unique_ptr can delete Impl only where the type is complete.
CuadroHabitaciones::~CuadroHabitaciones() = default;

ui::Grilla& CuadroHabitaciones::GrillaTipos() const { return d->tipos; }
ui::Grilla& CuadroHabitaciones::GrillaHistorial() const { return d->historial; }

VentanaReservas& CuadroHabitaciones::VentanaDeReservas() { return Reservas ? *Reservas : d->ocupacion; }

// ---------------------------------------------------------------------------
// Rules

QString CuadroHabitaciones::EstadoEfectivo(const QString& guardado, bool activa, bool conCuenta)
{
    // Combines the stored state with what is known of the day. The states R, RP and OC need an
    // active reservation to be believed; without one they are leftovers and the room is free.
    const QString s = guardado.trimmed().toUpper();
    const bool reservado = s == u"R" || s == u"RP" || s == u"OC";
    // An active reservation overrides the states that do not speak of a stay: a stored "L" or
    // "LPL" shows as "R". OPLM and OPLI are kept, since they describe a room still in use.
    if (activa && !reservado && s != u"OPLM" && s != u"OPLI")
        return QStringLiteral("R");
    const QString efectivo = !activa && reservado ? QStringLiteral("L") : s;
    // A room that would show as free but holds an unpaid account shows occupied: stored "OC", no
    // reservation and an account gives "L" and then "OC". The test goes through
    // PresentacionEstado, so a code missing from its table counts as free here too.
    if (conCuenta && PresentacionEstado(efectivo).Codigo == u"L")
        return QStringLiteral("OC");
    return efectivo;
}

const CuadroHabitaciones::Presentacion& CuadroHabitaciones::PresentacionEstado(const QString& efectivo)
{
    // Built once, at the first call. The references returned point into this table or to the
    // static default, so they stay valid and callers may keep them.
    static const QHash<QString, Presentacion> tabla = [] {
        const struct {
            int imagen;
            const char* codigo;
            const char* caption;
        } filas[] = {
            {11, "L", "Libre"},
            {16, "RP", "Reserva Provisoria"},
            {15, "LPL", "Libre Pendiente de Limpieza"},
            {13, "OPLI", "Ocupado por Liberar"},
            {18, "SD", "Sale en el Dia"},
            {14, "OPLM", "Ocupada (Pendiente de limpieza)"},
            {10, "EL", "En Limpieza"},
            {16, "R", "Reservado"},
            {12, "MR", "Mantenimiento / Reparación"},
            {9, "B", "Bloqueada"},
            {19, "OC", "OC"},
        };
        QHash<QString, Presentacion> t;
        for (const auto& f : filas) {
            // The captions hold accented letters, so they are read as UTF-8; the codes are plain
            // letters.
            const QString caption = QString::fromUtf8(f.caption);
            t.insert(QString::fromLatin1(f.codigo), {f.imagen, QString::fromLatin1(f.codigo), caption, u' ' + caption});
        }
        return t;
    }();
    // An unknown code is presented as free and differs from a true "L" by its icon alone, 8
    // instead of 11.
    static const Presentacion otro{8, QStringLiteral("L"), QStringLiteral("Libre"), QStringLiteral(" Libre")};
    // The code is looked up as it comes first; trimming and upper case are tried when that fails.
    const auto it = tabla.constFind(efectivo);
    if (it != tabla.cend())
        return *it;
    const auto mayusculas = tabla.constFind(efectivo.trimmed().toUpper());
    return mayusculas != tabla.cend() ? *mayusculas : otro;
}

QString CuadroHabitaciones::NumeroMostrado(const QString& habitacion, const QString& nombre)
{
    return ModGlobal::NumeroMostrado(habitacion, nombre);
}

QString CuadroHabitaciones::CaptionEstado(const QString& codigo)
{
    return ModGlobal::Cfg(modHotel::ClaveEstado(codigo)).trimmed();
}

QString CuadroHabitaciones::EstadoMesa(QString&, QString&) { return QString(); }

// ---------------------------------------------------------------------------
// Grids

void CuadroHabitaciones::inicializaGridTipos()
{
    ui::Grilla& g = d->tipos;
    g.Clear();
    // One heading row and one empty row. The load writes on the last row and then adds another, so
    // a filled grid ends in an empty row.
    g.SetRows(2);
    g.SetCols(6);
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    static const char* captions[] = {"", "Tipo Hab.", "Libres", "Ocupadas", "Reservadas", "Bloqueadas"};
    static const int anchos[] = {10, 2000, 1000, 1000, 1000, 1000};
    for (int c = 0; c < 6; ++c) {
        g.SetTextMatrix(0, c, QString::fromLatin1(captions[c]));
        g.SetColWidth(c, anchos[c]);
    }
}

void CuadroHabitaciones::inicializaGridHistorial()
{
    ui::Grilla& g = d->historial;
    g.Clear();
    // Same pattern as the grid of types: LvwDB_ItemClick fills the last row and then appends one.
    g.SetRows(2);
    g.SetCols(3);
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    static const char* captions[] = {"", "Fecha", "Estado"};
    static const int anchos[] = {10, 1800, 2000};
    for (int c = 0; c < 3; ++c) {
        g.SetTextMatrix(0, c, QString::fromLatin1(captions[c]));
        g.SetColWidth(c, anchos[c]);
    }
}

void CuadroHabitaciones::CargaSectores()
{
    Sectores.clear();
    QString lista;
    // The list comes back through the second argument; the value the call returns is not used.
    ModGlobal::Cfg(QStringLiteral("TRUF_SECTORES"), &lista);
    for (const SectorSalon& s : SectorSalon::LeeLista(lista))
        Sectores << SectorSalon{s.Codigo.trimmed(), s.Descripcion.trimmed(), s.MesaDesde.trimmed(), s.MesaHasta.trimmed()};
}

// ---------------------------------------------------------------------------
// Loading

bool CuadroHabitaciones::CmdSearch_Click()
{
    // Stays false when the date is refused, and turns true once the board has been loaded.
    CuentaHabilitada = false;
    const QString texto = FechaOperativa.trimmed();
    const QDateTime fecha = FuncionesGenerales::LeeFecha(texto);
    // Empties the board, so that no action can fall on rooms loaded for an earlier date.
    auto rechaza = [&] {
        Items.clear();
        mHayError = true;
        return false;
    };
    if (fecha.isValid()) {
        cash::AperturaCaja reglas(gDB(), cash::DatosCaja::DelContexto());
        if (!reglas.ValidaFhOperativa(fecha.date()))
            return rechaza();
    } else {
        // A text that is no date cannot be compared with the sales closing.
        const QString cierre = ModGlobal::Cfg(QStringLiteral("CIERREVENTAS"));
        // Without a readable closing date there is nothing to hold the text against, and the board
        // loads even though the operating date cannot be read.
        if (FuncionesGenerales::LeeFecha(cierre.trimmed()).isValid()) {
            ui::MsgBox(QStringLiteral("La fecha operativa ingresada debe ser mayor al cierre de ventas: ") + cierre,
                       ui::vbInformation, QStringLiteral("Aviso al Usuario"));
            return rechaza();
        }
    }

    // Goes before the load, which looks the sector's name up in this list.
    CargaSectores();
    // The argument is passed by reference: on the first load of the icon view a blank
    // mSectorActual comes back as "DEFAULT".
    CargarComandas(mSectorActual);
    CuentaHabilitada = true;
    mRecargarCuadro = false;
    if (AlCargar)
        AlCargar();

    // The default sector: the one whose code is "1".
    for (const SectorSalon& s : Sectores) {
        // Loads the board a second time, after AlCargar has run on the first load. The name is
        // copied because CargarComandas may write to its argument; Sectores and mSectorActual keep
        // their values.
        if (s.Codigo == u"1" && !s.Descripcion.isEmpty()) {
            QString nombre = s.Descripcion;
            CargarComandas(nombre);
            break;
        }
    }
    return true;
}

// Rebuilds the whole board. Reservations, types, charges, captions and accounts are read first
// into tables in memory, and then the rooms in one pass, so there is no query per room. The sector
// filters the icon view; the detail view lists the rooms of the whole hotel.
void CuadroHabitaciones::CargarComandas(QString& NombreSector)
{
    DB_Dll& db = gDB();
    LblTotal = QStringLiteral("Total en salón:       0,00");
    Items.clear();
    if (ReabreEstadisticas)
        ReabreEstadisticas();

    // The active reservations of the day, the first (lowest number) per room.
    struct Reserva {
        QString id, fechaReserva, desde, hasta, observaciones;
    };
    QHash<QString, Reserva> reservas;
    QString desde, hasta;
    // When the day cannot be read, no reservation is loaded, and rooms stored as R, RP or OC show
    // as free unless they hold an account.
    const bool hayDia = modHotel::LimitesDia(FechaOperativa, desde, hasta);
    const QString activas = hayDia ? modHotel::CondicionReservaActiva(desde, hasta) : QString();
    if (hayDia) {
        adodb::Recordset rs;
        // The icon view needs only which reservation; the detail view shows its dates.
        db.AbrirRecordset(QStringLiteral("SELECT IDHABITACION, IDRESERVA")
                              + (VistaDetalle ? QStringLiteral(", fechahsreserva, fechahoradesde, fechahoraHasta, Observaciones")
                                              : QString())
                              + QStringLiteral(" FROM VT_RESERVAS WHERE ") + activas + QStringLiteral(" ORDER BY IDRESERVA"),
                          rs, &db.gCnn);
        for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
            const QString k = Comparable(FuncionesGenerales::ValorTexto(rs.Value(0L)));
            if (reservas.contains(k))
                continue;
            Reserva r{FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed(), {}, {}, {}, {}};
            // These four columns are in the query of the detail view only. The new value is built
            // whole before it is assigned, so r.id can be read inside it.
            if (VistaDetalle)
                r = {r.id, Txt(rs, 2), Txt(rs, 3), Txt(rs, 4), Txt(rs, 5)};
            reservas.insert(k, r);
        }
        db.CierraRecordset(rs);
    }

    // Room types.
    struct Tipo {
        QString id, descripcion;
    };
    QList<Tipo> tipos;
    {
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT idTipo, Descripcion FROM H_TA_TIPOHABITACION ORDER BY idTipo"), rs,
                          &db.gCnn);
        for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext())
            tipos << Tipo{FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("idTipo"))), Txt(rs, "Descripcion")};
        db.CierraRecordset(rs);
    }
    // The list keeps the order for the grid; this table answers for one room's type.
    QHash<QString, QString> descripcionTipo;
    for (const Tipo& t : tipos)
        descripcionTipo.insert(Comparable(t.id), t.descripcion);

    // Whether each reservation's room account was charged (detail view).
    QHash<QString, bool> cobrado;
    if (VistaDetalle && hayDia && !reservas.isEmpty()) {
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT IdReserva, idhabitacion, Cobrado FROM H_MV_HABITACION WHERE IdReserva IN "
                                         "(SELECT IDRESERVA FROM VT_RESERVAS WHERE ")
                              + activas + QStringLiteral(") ORDER BY ID"),
                          rs, &db.gCnn);
        for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
            // The key joins reservation and room, as in "152|101", because one reservation may
            // hold several rooms. Rows come by ID, and the first for a key is the one kept.
            const QString k = Txt(rs, "IdReserva") + u'|' + Comparable(Txt(rs, "idhabitacion"));
            if (!cobrado.contains(k))
                cobrado.insert(k, ModGlobal::EsVerdadero(FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Cobrado"))),
                                                         false));
        }
        db.CierraRecordset(rs);
    }

    // The named sector of the icon view: its range of rooms.
    const bool todas = NombreSector.trimmed().isEmpty() || Igual(NombreSector.trimmed(), QStringLiteral("DEFAULT"));
    bool haySector = false;
    // The starting range, 0 to -1, contains no room.
    qint64 sectorDesde = 0, sectorHasta = -1;
    AvisoSector.clear();
    if (!todas) {
        for (const SectorSalon& s : Sectores) {
            if (Igual(s.Descripcion, NombreSector.trimmed())) {
                // Both ends must be whole numbers. With one that is not, the sector counts as
                // having no range, and the icon view shows none of its rooms.
                haySector = NumeroHabitacion(s.MesaDesde, sectorDesde) && NumeroHabitacion(s.MesaHasta, sectorHasta);
                break;
            }
        }
        if (!VistaDetalle)
            AvisoSector = QStringLiteral("Sector ") + NombreSector.trimmed()
                + (haySector ? QStringLiteral(" (mesas %1 a %2)").arg(sectorDesde).arg(sectorHasta)
                             : QStringLiteral(" (sin un rango de mesas)"));
    }

    // The rooms, with the counts by room type.
    struct Cuenta {
        int libres = 0, ocupadas = 0, reservadas = 0, bloqueadas = 0;
    };
    // Keyed by the type's code, trimmed and in upper case, the form in which the grid asks for it
    // below.
    QHash<QString, Cuenta> cuentas;
    // The configured caption and colour of every state, in one reading.
    QHash<QString, QString> captions;  // state code -> configured caption
    QHash<QString, qint64> colores;    // state code -> configured colour
    {
        // The settings table may bear another name in the running context; a blank one means the
        // usual table.
        const QString tabla = startup::ctx().gTablaConfiguracion.trimmed().isEmpty()
            ? QStringLiteral("TA_CONFIGURACION")
            : startup::ctx().gTablaConfiguracion.trimmed();
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT Clave, Valor, ValorAux FROM ") + tabla
                              + QStringLiteral(" WHERE Clave LIKE 'HESTADO%'"),
                          rs, &db.gCnn);
        const int largo = QStringLiteral("HESTADO_").size();
        for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
            const QString clave = rs.Value(0L).toString().trimmed().toUpper();
            // The LIKE also brings keys without an underscore in eighth place or with no code
            // after it; those are skipped. "HESTADO_OC" passes and gives "OC".
            if (clave.size() <= largo || clave.at(largo - 1) != u'_')
                continue;
            const QString codigo = clave.mid(largo);
            captions.insert(codigo, rs.Value(1L).toString());
            colores.insert(codigo, modHotel::ColorDeLiteral(rs.Value(2L).toString()));
        }
        db.CierraRecordset(rs);
    }
    // The rooms holding an account not yet charged (typed on the account
    // tab without a reservation, or left over from an ended stay).
    const QSet<QString> conCuenta = modHotel::HabitacionesConCuenta().value_or(QSet<QString>());
    // The keys already on the board; 512 is just the initial capacity, not a limit.
    QSet<QString> claves;
    claves.reserve(512);
    int total = 0;
    {
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT IDHABITACION, NOMBRE, IDESTADO, IDTIPO FROM H_MA_HABITACIONES ORDER BY "
                                         "IDHABITACION"),
                          rs, &db.gCnn);
        for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
            // Counted before the sector filter and the check for duplicates, so the total is that
            // of the hotel whatever sector is shown.
            ++total;
            const QString codigo = rs.Value(0L).toString().trimmed();
            const QString guardado = rs.Value(2L).toString().trimmed().toUpper();
            const QString tipo = rs.Value(3L).toString().trimmed();
            // Stored keys differ from the trimmed codes only by the padding.
            const QString codigoComparable = codigo.toUpper();
            const auto r = reservas.constFind(codigoComparable);
            const bool activa = r != reservas.cend();
            const QString efectivo = EstadoEfectivo(guardado, activa, conCuenta.contains(codigoComparable));

            // Counts by room type follow the stored state and the reservation
            // alone: a free room holding an account shows occupied on the
            // board, and is counted free.
            Cuenta& c = cuentas[tipo.toUpper()];
            if (activa) {
                if (guardado == u"R" || guardado == u"RP")
                    ++c.reservadas;
                else if (guardado == u"OC" || guardado == u"OPLI" || guardado == u"OPLM" || guardado == u"SD")
                    ++c.ocupadas;
            } else if (guardado == u"B" || guardado == u"MR") {
                // A blocked room counts here when it has no active reservation; with one, the
                // branch above decides.
                ++c.bloqueadas;
            } else {
                // Takes the remaining states, among them R, RP and OC left behind by a stay that
                // is no longer active.
                ++c.libres;
            }

            qint64 numero = 0;
            // Comes after the counting, so the counts by type cover the hotel and not just the
            // sector. A room whose code is not a whole number cannot lie in a range and is left
            // out of a named sector.
            if (!VistaDetalle && !todas
                && (!haySector || !NumeroHabitacion(codigo, numero) || numero < sectorDesde || numero > sectorHasta))
                continue;
            // Two rooms with the same trimmed code: the second is left out.
            QString clave = u'M' + codigo;
            if (claves.contains(clave))
                continue;
            // A copy goes into the set, which leaves clave free to be moved into the item below.
            claves.insert(clave);

            const Presentacion& p = PresentacionEstado(efectivo);
            ItemCuadro& it = Items.emplaceBack();
            it.Clave = std::move(clave);
            it.Habitacion = codigo;
            it.Nombre = rs.Value(1L).toString().trimmed();
            it.Estado = p.Codigo;
            it.Texto = NumeroMostrado(codigo, it.Nombre) + QStringLiteral(" - ") + p.Codigo;
            it.Imagen = p.Imagen;
            // -1 stands for a state with no colour configured.
            it.Color = colores.value(p.Codigo, -1);
            if (VistaDetalle) {
                // A missing key reads as a single blank.
                it.SubItems << captions.value(p.Codigo, QStringLiteral(" "))
                            << (tipo.isEmpty() ? QString()
                                               : descripcionTipo.value(tipo.toUpper()));
                if (activa) {
                    // Both branches add five texts after the two above, so the columns of the
                    // detail view line up. A reservation with no row among the charges reads "NO".
                    it.SubItems << r->fechaReserva << r->desde << r->hasta << r->observaciones
                                << (cobrado.value(r->id + u'|' + codigoComparable)
                                        ? QStringLiteral("SI")
                                        : QStringLiteral("NO"));
                } else {
                    it.SubItems << QString() << QString() << QString() << QString() << QString();
                }
            } else {
                it.ToolTip = p.ToolTip;
            }
        }
        db.CierraRecordset(rs);
    }

    // Both views in the numeric order of the numbers shown; rooms shown by
    // something that is not a whole number first, in text order.
    {
        // Parallel to Items: position i holds the number shown for item i, and the order comes
        // back as positions.
        QStringList numeros;
        numeros.reserve(Items.size());
        for (const ItemCuadro& it : Items)
            numeros << NumeroMostrado(it.Habitacion, it.Nombre);
        QList<ItemCuadro> ordenados;
        ordenados.reserve(Items.size());
        // The items are moved, not copied, so a position must come up only once in the order. An
        // index taken before this point no longer names the same room.
        for (const qsizetype fila : ModGlobal::OrdenPorNumero(numeros))
            ordenados.append(std::move(Items[fila]));
        Items = std::move(ordenados);
    }

    // Left until now because the ending depends on whether any room passed the filter. The text is
    // empty for the whole board and in the detail view.
    if (!AvisoSector.isEmpty())
        AvisoSector += Items.isEmpty() ? QStringLiteral(": ninguna habitación del cuadro está en este sector; "
                                                        "sus mesas se ubican en «Conf.Lugar».")
                                       : QStringLiteral(".");

    // A count of rooms, without decimals.
    LblTotal = QStringLiteral("Total en Hotel:") + FuncionesGenerales::AlineaDerecha(QString::number(total), 15);

    // The history shown belonged to a room picked on the former board, so it is emptied with the
    // rest.
    inicializaGridHistorial();
    inicializaGridTipos();
    ui::Grilla& g = d->tipos;
    for (const Tipo& t : tipos) {
        // A type without rooms is not in the table and reads as four zeros.
        const Cuenta c = cuentas.value(Comparable(t.id));
        const int r = g.Rows() - 1;
        g.SetTextMatrix(r, 1, t.descripcion);
        g.SetTextMatrix(r, 2, QString::number(c.libres));
        g.SetTextMatrix(r, 3, QString::number(c.ocupadas));
        g.SetTextMatrix(r, 4, QString::number(c.reservadas));
        g.SetTextMatrix(r, 5, QString::number(c.bloqueadas));
        g.SetRows(g.Rows() + 1);
    }
    LblMesas.clear();

    // The icon view places its icons where the salon layout of the sector
    // stored them; its first load names the whole board "DEFAULT".
    Posiciones.clear();
    if (!VistaDetalle && !mRestaurandoSalon) {
        // Written into the caller's variable, so the caller's later loads also carry this name; it
        // still means the whole board.
        if (NombreSector.trimmed().isEmpty())
            NombreSector = QStringLiteral("DEFAULT");
        // With VerTodas set the list of positions stays empty.
        if (!VerTodas)
            Posiciones = Salon::Posiciones(NombreSector);
    }
}

// ---------------------------------------------------------------------------
// Actions

int CuadroHabitaciones::Indice(const QString& clave) const
{
    // A search from the start; -1 tells that the key is not on the board, and the actions ignore
    // such an index.
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i].Clave == clave)
            return i;
    return -1;
}

bool CuadroHabitaciones::OcupaProvisoria(const QString& habitacion, const QString& idReserva)
{
    // The number goes unquoted into the statement below, so a text that gives none is refused
    // here.
    const QString numero = modHotel::NumeroReserva(idReserva);
    if (numero.isEmpty())
        return false;
    const QString clave = Lit(modHotel::ClaveHabitacion(habitacion));
    // The room and its reservation go as one script under one mark, because a room shown as
    // occupied must match its reservation.
    const QStringList sentencias = {
        QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO='OC' WHERE IDHABITACION=") + clave,
        QStringLiteral("UPDATE H_RESERVAS SET ESTADO='RP' WHERE IDRESERVA=") + numero,
    };
    // A COMMIT lost with the connection: the save's mark tells.
    const QString que = QStringLiteral("la ocupación de la habitación");
    const database::MarcaDeGrabacion marca(que, ModGlobal::HechoDeHabitacion(que, modHotel::ClaveHabitacion(habitacion)));
    bool hayError = false;
    long numeroError = 0;
    QString texto, descripcion;
    ModGlobal::GActualizarDatoScript(sentencias, hayError, numeroError, false, false, texto, descripcion, true, marca);
    return !hayError;
}

// Opens the room's account, occupying the room first when needed. An active reservation leads
// straight to the account, or through a question when it is provisional. Without one, an unpaid
// account is opened as it stands, and only a free room is occupied anew.
bool CuadroHabitaciones::LvwDB_DblClick(int indice)
{
    lblInfo = QStringLiteral("...");
    // Set to true further down only if this very click occupied the room.
    mOcupoHabitacion = false;
    if (indice < 0 || indice >= Items.size())
        return false;
    // Room and date are copied, not referenced: a dialog or a callback below may reload the board
    // and replace Items.
    const QString habitacion = Items[indice].Habitacion;
    const QString fecha = FechaOperativa;
    QString idReserva;
    if (!modHotel::ReservaActivaHabitacion(habitacion, fecha, idReserva)) {
        // A room that holds an account without a stay today opens it: the
        // room is not occupied again under a second account.
        const std::optional<QString> cuenta = modHotel::CuentaDeHabitacion(habitacion);
        // An empty optional means that the account could not be read, which is not the same as
        // having none. Going on could open a second account for the room.
        if (!cuenta) {
            ui::MsgBox(QStringLiteral("No se pudo leer la cuenta de la habitación: vuelva a intentarlo."),
                       ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
            return false;
        }
        if (!cuenta->isEmpty())
            return AbreCuenta && AbreCuenta(habitacion);
        QString estado = modHotel::ObtieneEstadoHabitacion(habitacion).trimmed().toUpper();
        // The same rule as in EstadoEfectivo: without an active reservation these states are
        // leftovers, and the room can be occupied.
        if (estado == u"R" || estado == u"RP" || estado == u"OC")
            estado = QStringLiteral("L");
        // Blocked, under repair, awaiting cleaning and the like: the click does nothing and shows
        // no message.
        if (!estado.isEmpty() && estado != u"L")
            return false;
        QString grabada;
        if (!VentanaDeReservas().Ocupar(habitacion, fecha, grabada))
            return false;
        // Read again because a reservation window may store a stay for other dates than the
        // operating one.
        if (!modHotel::ReservaActivaHabitacion(habitacion, fecha, idReserva)) {
            // A stored stay that does not cover the operating date has no
            // account to open today: the operator is told what was stored.
            ui::MsgBox(grabada.isEmpty() ? QStringLiteral("No se pudo grabar la reserva")
                                         : QStringLiteral("Se grabó la reserva ") + grabada
                               + QStringLiteral(", pero no está activa en la fecha operativa ") + fecha.trimmed()
                               + QStringLiteral(": la cuenta de la habitación no se abre."),
                       grabada.isEmpty() ? ui::vbCritical : ui::vbInformation, QStringLiteral("Aviso"));
            return false;
        }
        mOcupoHabitacion = true;
    } else {
        const QString estado = modHotel::ObtieneEstadoHabitacion(habitacion).trimmed();
        // Only a provisional reservation asks first; answering no leaves the room as it was and
        // the account closed.
        if (Igual(estado, QStringLiteral("RP"))) {
            if (ui::MsgBox(QStringLiteral("¿Desea ocupar la habitacion?"), ui::vbYesNo + ui::vbInformation,
                           QStringLiteral("Aviso"))
                != ui::vbYes)
                return false;
            if (!OcupaProvisoria(habitacion, idReserva))
                return false;
            mOcupoHabitacion = true;
        }
    }
    // Without a callback to open accounts the result is false, even if the room has just been
    // occupied; mOcupoHabitacion tells that apart.
    return AbreCuenta && AbreCuenta(habitacion);
}

void CuadroHabitaciones::LvwDB_ItemClick(int indice)
{
    if (indice < 0 || indice >= Items.size())
        return;
    // Emptied before the query, so a room without history does not show that of the one picked
    // before.
    inicializaGridHistorial();
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT TOP 10 FECHAHS, IDESTADO FROM H_HISTORIAL_ESTADOS WHERE IDHABITACION=")
                          + Lit(modHotel::ClaveHabitacion(Items[indice].Habitacion))
                          + QStringLiteral(" ORDER BY FECHAHS DESC"),
                      rs, &db.gCnn);
    // Each caption is a setting to be read, so a state that repeats among the ten rows is looked
    // up once.
    QHash<QString, QString> captions;
    ui::Grilla& g = d->historial;
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        const QString estado = Txt(rs, "IDESTADO").toUpper();
        if (!captions.contains(estado))
            captions.insert(estado, CaptionEstado(estado));
        const int r = g.Rows() - 1;
        const QVariant momento = rs.Value(QStringLiteral("FECHAHS"));
        const QDateTime dt = momento.toDateTime();
        // A moment that does not convert to a date is shown as the text stored.
        g.SetTextMatrix(r, 1, dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                           : FuncionesGenerales::ValorTexto(momento).trimmed());
        g.SetTextMatrix(r, 2, captions.value(estado));
        g.SetRows(g.Rows() + 1);
    }
    db.CierraRecordset(rs);
}

CuadroHabitaciones::EntradasMenu CuadroHabitaciones::PreparaMenu(int indice) const
{
    EntradasMenu m;
    if (indice < 0 || indice >= Items.size())
        return m;
    const QString estado = Items[indice].Estado.toUpper();
    static const QStringList conReserva = {QStringLiteral("R"), QStringLiteral("RP"), QStringLiteral("PR"),
                                           QStringLiteral("OC"), QStringLiteral("OPLM")};
    // Both entries need a reservation to work on, so they follow the state shown on the board, not
    // the stored one.
    m.Pasajeros = m.ImprimirReserva = conReserva.contains(estado);
    return m;
}

void CuadroHabitaciones::EjecutaMenu(int indice, const QString& clave)
{
    if (indice < 0 || indice >= Items.size())
        return;
    const QString habitacion = Items[indice].Habitacion;
    if (Igual(clave, QStringLiteral("AbrirHabitacion"))) {
        LvwDB_DblClick(indice);
    } else if (Igual(clave, QStringLiteral("ImprimirReserva"))) {
        QString id;
        // The reservation is looked up at the moment of the choice, since Items may be older than
        // a change made at another station.
        if (modHotel::ReservaActivaHabitacion(habitacion, FechaOperativa, id) && ImprimirReserva)
            ImprimirReserva(id);
    } else if (Igual(clave, QStringLiteral("CambiarEstado"))) {
        CambiarEstado(indice);
    } else if (Igual(clave, QStringLiteral("ModificarPasajeros"))) {
        QString id;
        if (modHotel::ReservaActivaHabitacion(habitacion, FechaOperativa, id))
            VentanaDeReservas().ModificarPasajeros(id);
    }
}

// Asks for the new state, confirms it, stores it with its history row and reloads the board.
// Cancelling the choice or the question writes nothing.
void CuadroHabitaciones::CambiarEstado(int indice)
{
    if (indice < 0 || indice >= Items.size())
        return;
    const QString habitacion = Items[indice].Habitacion;
    QString nuevo;
    if (!EligeEstadoHabitacion(habitacion, FechaOperativa, nuevo))
        return;
    nuevo = nuevo.trimmed().toUpper();
    const QString numero = NumeroMostrado(habitacion, Items[indice].Nombre);
    // The state named as the present one is the one on the board, which may differ from the stored
    // one: a leftover "OC" is named by the caption of "L".
    if (ui::MsgBox(QStringLiteral("¿Desea cambiar el estado de la habitacion ") + numero + QStringLiteral(", de ")
                       + CaptionEstado(Items[indice].Estado) + QStringLiteral(" a ") + CaptionEstado(nuevo)
                       + u'?',
                   ui::vbYesNo + ui::vbInformation, QStringLiteral("Aviso"))
        != ui::vbYes)
        return;
    // The new state and its history row, together; a COMMIT lost with the
    // connection is found out by the save's mark.
    const QString clave = Lit(modHotel::ClaveHabitacion(habitacion));
    const QString momento = adodb::IsoDateLiteral(ModGlobal::FechaServidor());
    // Cut to 50 characters before quoting, so the cut cannot fall inside the quoted text.
    const QString usuario = Lit(gDB().gUsuario.left(50));
    const QStringList sentencias = {
        QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO=") + Lit(nuevo) + QStringLiteral(" WHERE IDHABITACION=")
            + clave,
        QStringLiteral("INSERT INTO H_HISTORIAL_ESTADOS (IDHABITACION, FECHAHS, IDESTADO, Usuario) VALUES (") + clave
            + QStringLiteral(", ") + momento + QStringLiteral(", ") + Lit(nuevo) + QStringLiteral(", ") + usuario + u')',
    };
    const QString que = QStringLiteral("el cambio de estado de la habitación");
    // The text of the mark names the target state too, so two changes on the same room can be told
    // apart.
    const database::MarcaDeGrabacion marca(
        que, ModGlobal::HechoDeHabitacion(que, modHotel::ClaveHabitacion(habitacion),
                                          QStringLiteral(" a ") + CaptionEstado(nuevo)));
    bool hayError = false;
    long numeroError = 0;
    QString texto, descripcion;
    ModGlobal::GActualizarDatoScript(sentencias, hayError, numeroError, false, false, texto, descripcion, false, marca);
    if (hayError) {
        ui::MsgBox(descripcion, ui::vbCritical, QStringLiteral("Errir al cambiar estado"));
        return;
    }
    ui::MsgBox(QStringLiteral("Estado cambiado correctamente!"), ui::vbInformation, QStringLiteral("Aviso"));
    // Rebuilds Items, so the index received is not valid after this call.
    CmdSearch_Click();
}

// Tells whether the day has an order that is open, or neither closed nor charged. ValidaMayoraCero
// leaves out uncharged orders whose total is not above zero.
bool CuadroHabitaciones::MesasAbiertas(const QString& QueFecha, bool ValidaMayoraCero)
{
    const QString dia = FuncionesGenerales::FechaSQL(QueFecha.trimmed());
    // A text that is no date gives "NULL", and in SQL a comparison with NULL matches no row, so
    // the query is spared.
    if (dia == u"NULL")
        return false;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    // State A counts whatever its total, under both settings. An order in another state except L,
    // not charged and with total 0, counts only when ValidaMayoraCero is false.
    db.AbrirRecordset(QStringLiteral("Select FhOperativa from v_mv_comanda where FhOperativa = ") + dia
                          + (ValidaMayoraCero ? QStringLiteral(" and (Estado = 'A' or (Estado <> 'L' AND ((cobrado=0 or "
                                                               "cobrado is null) and total > 0)))")
                                              : QStringLiteral(" and (Estado = 'A' or (Estado <> 'L' AND (cobrado=0 or "
                                                               "cobrado is null)))")),
                      rs, &db.gCnn);
    const bool hay = rs.State() == adodb::adStateOpen && !rs.EOF();
    db.CierraRecordset(rs);
    return hay;
}

// The strict question of MesasAbiertas, with the date found handed back for a message.
bool CuadroHabitaciones::MesasAbiertas2(const QString& fecha, QString& QueFecha)
{
    const QString dia = FuncionesGenerales::FechaSQL(fecha.trimmed());
    // Emptied before the first return, so a former date does not survive a negative answer.
    QueFecha.clear();
    if (dia == u"NULL")
        return false;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("Select FhOperativa from v_mv_comanda where FhOperativa = ") + dia
                          + QStringLiteral(" and (Estado = 'A' or (Estado <> 'L' AND ((cobrado=0 or cobrado is null) and "
                                           "total > 0)))"),
                      rs, &db.gCnn);
    if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
        const QDateTime f = rs.Value(0L).toDateTime();
        QueFecha = f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : FuncionesGenerales::ValorTexto(rs.Value(0L));
    }
    db.CierraRecordset(rs);
    // The answer rests on the text: a row that was found filled it, and otherwise it is still
    // empty.
    return !QueFecha.isEmpty();
}

}  // namespace rooms
