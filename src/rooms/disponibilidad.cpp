/*
 * Fills a grid of rooms by days and runs the commands that act on the cells picked in it.
 * cmdBuscar_Click reads rooms, stays and captions, works out a state key per cell and writes
 * captions into the grid. The commands keep no room or date of their own: LeeSeleccion takes them
 * back from the row and column captions, so the form of those texts is a contract between the
 * search and the commands. The captions map is shared too, as cancel and print recognise a
 * reservation by the text shown. A search must therefore come first, and a successful confirmation
 * or cancellation runs it again.
 */
#include "rooms/disponibilidad.h"

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "rooms/modhotel.h"
#include "rooms/reservas.h"
#include "rooms/serviciosreservas.h"
#include "startup/habitacion.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace rooms {

namespace {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

// The number of the room picked on the grid, whose row caption reads
// "code - number".
QString NumeroSeleccionado(const ui::Grilla& g, const QString& codigo)
{
    // Takes the same row as LeeSeleccion, the lower end of the selection, so the question names
    // the room the command acts on. From "8 - 108" the text after the first " - " is "108"; a name
    // that holds " - " itself is kept whole.
    const QString caption = g.TextMatrix(std::max(g.Row(), g.RowSel()), 0);
    return ModGlobal::NumeroMostrado(codigo, caption.section(QStringLiteral(" - "), 1).trimmed());
}

QString LitDisponibilidad(const QString& texto) { return database::Literal(texto); }
QString TxtDisponibilidad(const adodb::Recordset& rs, const char* campo)
{
    return FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(campo))).trimmed();
}
// The same by the column's place in the SELECT; a text column's value is
// taken as it is.
QString TxtDisponibilidad(const adodb::Recordset& rs, long columna)
{
    const QVariant v = rs.Value(columna);
    return (v.typeId() == QMetaType::QString ? v.value<QString>() : FuncionesGenerales::ValorTexto(v)).trimmed();
}
bool IgualDisponibilidad(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A colour literal as the cells paint it: "&H..&" hexadecimal or a leading
// decimal number; 0 when there is none or it is a system colour (the high
// range of 32-bit values).
qint64 ColorCelda(const QString& literal)
{
    // "&H00FF00&" loses its prefix and its closing "&" and reads as hexadecimal 00FF00, which is
    // 65280. "255 x" stops at the blank and gives 255.
    QString t = literal.trimmed();
    qint64 v = 0;
    bool ok = false;
    if (t.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive)) {
        t = t.mid(2);
        const int fin = t.indexOf(u'&');
        if (fin >= 0)
            t = t.left(fin);
        v = t.toLongLong(&ok, 16);
    } else {
        // The minus sign is taken along so that "-5" reads as a negative number and gives 0 below,
        // instead of failing as text; both end in no colour.
        int n = 0;
        while (n < t.size() && (t[n].isDigit() || (n == 0 && t[n] == u'-')))
            ++n;
        v = t.left(n).toLongLong(&ok, 10);
    }
    // Since 0 stands for no colour, a literal for black such as "&H0&" paints nothing.
    // "&H8000000F&" exceeds 0x7FFFFFFF and gives 0 as well.
    if (!ok || v <= 0 || v > 0x7FFFFFFF)
        return 0;
    return v;
}

// A moment as a plain number (milliseconds from the Julian day 0), so that
// cells compare stays without any time-zone work.
qint64 Momento(const QDate& d, const QTime& t) { return d.toJulianDay() * 86400000LL + t.msecsSinceStartOfDay(); }
qint64 Momento(const QDateTime& dt) { return Momento(dt.date(), dt.time()); }

// A stay as the cells read it: the reservation's state and its period.
struct Estancia {
    QString Estado;
    // Both ends count: a stay touches a day when Hasta is not before the day's start and Desde is
    // not after its end.
    qint64 Desde, Hasta;
};

// A cell as the grid is written: its text and its colour (invalid: none).
struct Pintura {
    QString Texto;
    QColor Fondo;
};

// The weekday names the day captions use: the station's language when it is
// Spanish, else Spanish (the front desk reads Spanish whatever the system's
// setting); [1] is Monday.
std::array<QString, 8> NombresDias()
{
    QLocale idioma = platform::lib::Regional::Locale();
    if (idioma.language() != QLocale::Spanish)
        idioma = QLocale(QLocale::Spanish);
    std::array<QString, 8> nombres;
    // QLocale and QDate::dayOfWeek both number the days 1 to 7, so [0] stays empty. A "_" inside a
    // name is removed because that character separates the name from the date in the caption.
    for (int d = 1; d <= 7; ++d)
        nombres[static_cast<size_t>(d)] = idioma.dayName(d, QLocale::ShortFormat).remove(u'_');
    return nombres;
}

QString CaptionDeDia(const std::array<QString, 8>& nombres, const QDate& dia)
{
    const QString& nombre = nombres[static_cast<size_t>(dia.dayOfWeek())];
    QString caption;
    // The 11 are the "_" and the ten characters of the date.
    caption.reserve(nombre.size() + 11);
    caption.append(nombre).append(u'_').append(FuncionesGenerales::ValorTexto(QVariant(dia)));  // dd/mm/yyyy
    return caption;
}

}  // namespace

struct Caption {
    QString Texto;
    qint64 Color = 0;
};

struct DisponibilidadReservas::Impl {
    ui::Grilla grilla{2, 2};
    // Rebuilt by the search and read again by EstadoConReserva. Before the first search it is
    // empty, and no cell text counts as a reservation.
    QHash<QString, Caption> captions;  // state code (upper case) -> caption and colour
};

DisponibilidadReservas::DisponibilidadReservas() : d(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
DisponibilidadReservas::~DisponibilidadReservas() = default;

ui::Grilla& DisponibilidadReservas::MSFlexGrid3() const { return d->grilla; }

QString DisponibilidadReservas::CaptionDia(const QDate& dia)
{
    return CaptionDeDia(NombresDias(), dia);
}

// Crosses the stay of the day with the room's own state. Provisional "PR" on a room in "L" gives
// "R"; "CO" on a room in "OC" stays "OC"; no stay on a room in "OC" gives "L", since occupation
// belongs to the days of the stay. Any other room state passes through on days without a stay.
QString DisponibilidadReservas::ClaveCelda(bool reservaActiva, const QString& estadoReserva,
                                           const QString& estadoHabitacion, bool& esCaption)
{
    esCaption = false;
    const QString hab = estadoHabitacion.trimmed().toUpper();
    if (reservaActiva) {
        const QString res = estadoReserva.trimmed().toUpper();
        // These three reservation states share the key "R", so the grid does not tell them apart.
        // A reservation in another state shows its own text, which is not looked up in the
        // captions.
        if (res == u"PR" || res == u"RP" || res == u"CO")
            return hab == u"L" || hab == u"RP" ? QStringLiteral("R") : hab;
        esCaption = true;
        return estadoReserva.trimmed();
    }
    if (hab.isEmpty() || hab == u"OC" || hab == u"R" || hab == u"RP")
        return QStringLiteral("L");
    return hab;
}

// Also returns false for a date that cannot be read. The failing exits come before the captions
// and the grid are cleared, so the previous search stays on view after an error.
bool DisponibilidadReservas::cmdBuscar_Click()
{
    ui::CursorEspera espera;
    DB_Dll& db = gDB();
    auto falla = [&](const QString& que) {
        ui::MsgBox(QStringLiteral("ERROR AL BUSCAR RESERVAS ") + que, ui::vbCritical, QStringLiteral("Aviso"));
        return false;
    };
    // 1. The period.
    QDate primero = Fh_Desde.trimmed().isEmpty() ? QDate::currentDate()
                                                 : FuncionesGenerales::LeeFecha(Fh_Desde.trimmed()).date();
    if (!primero.isValid())
        return falla(QStringLiteral("La fecha desde no es válida: ") + Fh_Desde.trimmed());
    // Thirty days after the first makes 31 columns: 13/12/2026 runs to 12/01/2027, both included.
    QDate ultimo = Fh_Hasta.trimmed().isEmpty() ? primero.addDays(30)
                                                : FuncionesGenerales::LeeFecha(Fh_Hasta.trimmed()).date();
    if (!ultimo.isValid())
        return falla(QStringLiteral("La fecha hasta no es válida: ") + Fh_Hasta.trimmed());
    // One day gives 0 + 1 = 1 column. When the last day comes before the first, the difference is
    // raised to -1 and gives 0 columns: the grid then lists the rooms alone and the stays are not
    // queried.
    const int dias = std::max<qint64>(-1, primero.daysTo(ultimo)) + 1;  // day columns

    // 2. The room filter.
    QString filtro;
    // The code lies in the last ten characters of the list's text, so the blanks before it must
    // keep the description out of them. "Todas" is shorter than ten and comes out whole.
    const QString tipo = TipoHabitacion.right(10).trimmed();
    if (!tipo.isEmpty() && !IgualDisponibilidad(tipo, QStringLiteral("Todas")))
        filtro = QStringLiteral(" WHERE idtipo=") + LitDisponibilidad(FuncionesGenerales::FormateaClave(tipo, 4));
    // Tests the room's own state, not its stays: a room in "L" with a stay in the period is still
    // listed.
    if (SoloDisponibles)
        filtro += filtro.isEmpty() ? QStringLiteral(" WHERE IDESTADO='L' ") : QStringLiteral(" AND IDESTADO='L'");

    // 3. The rooms, the stays of the period and the state captions, once each.
    struct Habitacion {
        QString Codigo, Nombre, Estado;
        QList<Estancia> Estancias;
    };
    QList<Habitacion> habitaciones;
    QHash<QString, int> porClave;
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT IdHabitacion, Nombre, IDESTADO FROM H_MA_HABITACIONES") + filtro
                          + QStringLiteral(" ORDER BY IdHabitacion"),
                      rs, &db.gCnn);
    if (rs.State() != adodb::adStateOpen)
        return falla(QStringLiteral("6"));
    habitaciones.reserve(rs.RecordCount());
    for (; !rs.EOF(); rs.MoveNext()) {
        Habitacion h{TxtDisponibilidad(rs, 0L), TxtDisponibilidad(rs, 1L), TxtDisponibilidad(rs, 2L), {}};
        // The value is the room's place in the list, one less than its grid row. Trimmed,
        // upper-case codes let a stay find its room whatever the padding or case of its own code.
        porClave.insert(h.Codigo.toUpper(), static_cast<int>(habitaciones.size()));
        habitaciones << std::move(h);
    }
    db.CierraRecordset(rs);

    if (dias > 0 && !habitaciones.isEmpty()) {
        // The limits match those of the columns below. As a day starts one second after midnight,
        // a stay that ends on 15/12 at 00:00:00 does not take 15/12.
        const QString desde = adodb::IsoDateLiteral(QDateTime(primero, QTime(0, 0, 1)));
        const QString hasta = adodb::IsoDateLiteral(QDateTime(ultimo, QTime(23, 59, 59)));
        // A day shows the first of its stays in the order the reservations were made.
        db.AbrirRecordset(QStringLiteral("SELECT IdHabitacion, Estado, FechaHoraDesde, FechaHoraHasta FROM "
                                         "VT_RESERVAS WHERE (ESTADO<>'CA' AND ESTADO<>'CE') AND (FINALIZADA=0 OR "
                                         "FINALIZADA IS NULL) AND FechaHorahasta>=")
                              + desde + QStringLiteral(" AND fechahoradesde<=") + hasta
                              + QStringLiteral(" ORDER BY IdReserva"),
                          rs, &db.gCnn);
        if (rs.State() != adodb::adStateOpen)
            return falla(QStringLiteral("9"));
        for (; !rs.EOF(); rs.MoveNext()) {
            const int i = porClave.value(TxtDisponibilidad(rs, 0L).toUpper(), -1);
            // Stays are read for the whole hotel, so those of rooms left out by the filter are
            // dropped here.
            if (i < 0)
                continue;
            const QDateTime desdeEstancia = rs.Value(2L).toDateTime();
            const QDateTime hastaEstancia = rs.Value(3L).toDateTime();
            if (!desdeEstancia.isValid() || !hastaEstancia.isValid())
                continue;
            habitaciones[i].Estancias << Estancia{TxtDisponibilidad(rs, 1L), Momento(desdeEstancia), Momento(hastaEstancia)};
        }
        db.CierraRecordset(rs);
    }
    d->captions.clear();
    db.AbrirRecordset(QStringLiteral("SELECT Clave, Valor, ValorAux FROM TA_CONFIGURACION WHERE Clave LIKE 'HESTADO%'"), rs,
                      &db.gCnn);
    // A captions query that does not open is no error: the states then have no text or colour, and
    // their cells stay blank.
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        const QString clave = TxtDisponibilidad(rs, 0L).toUpper();
        // Cuts the eight characters of "HESTADO_", so "HESTADO_OC" is kept under "OC", the form
        // ClaveCelda returns.
        d->captions.insert(clave.mid(8), Caption{TxtDisponibilidad(rs, 1L), ColorCelda(TxtDisponibilidad(rs, 2L))});
    }
    db.CierraRecordset(rs);

    // 4. The grid.
    ui::Grilla& g = d->grilla;
    g.Clear();
    g.SetCols(dias + 1);
    // The header row, one row per room and a blank one at the end; with no rooms there are still
    // two rows.
    g.SetRows(static_cast<int>(habitaciones.size()) + 2);
    g.SetColWidth(0, 1500);
    std::vector<std::pair<qint64, qint64>> columnas;  // 00:00:01 and 23:59:59 of each day
    columnas.reserve(static_cast<size_t>(std::max(dias, 0)));
    const std::array<QString, 8> nombresDias = NombresDias();
    for (int c = 1; c <= dias; ++c) {
        const QDate dia = primero.addDays(c - 1);
        columnas.emplace_back(Momento(dia, QTime(0, 0, 1)), Momento(dia, QTime(23, 59, 59)));
        g.SetTextMatrix(0, c, CaptionDeDia(nombresDias, dia));
        g.SetColWidth(c, 1400);
    }
    for (int r = 0; r < habitaciones.size(); ++r) {
        const Habitacion& h = habitaciones[r];
        QString caption;
        caption.reserve(h.Codigo.size() + 3 + h.Nombre.size());
        caption.append(h.Codigo).append(u" - ").append(h.Nombre);
        g.SetTextMatrix(r + 1, 0, caption);
        // A room's days repeat a few cells: one per stay and one for the days
        // without a stay, each worked out the first time it is shown.
        const int sinEstancia = static_cast<int>(h.Estancias.size());
        std::vector<std::optional<Pintura>> celdas(static_cast<size_t>(sinEstancia) + 1);
        for (int c = 1; c <= dias; ++c) {
            const auto [inicio, fin] = columnas[static_cast<size_t>(c - 1)];
            // Starts at the slot for no stay and takes the first overlap. If one guest leaves on
            // 15/12 at 10:00 and another arrives at 14:00, both touch that day and the lower
            // IdReserva is shown.
            int k = sinEstancia;
            for (int j = 0; j < sinEstancia; ++j)
                if (h.Estancias[j].Hasta >= inicio && h.Estancias[j].Desde <= fin) {
                    k = j;
                    break;
                }
            std::optional<Pintura>& celda = celdas[static_cast<size_t>(k)];
            if (!celda) {
                const Estancia* activa = k < sinEstancia ? &h.Estancias[k] : nullptr;
                bool esCaption = false;
                const QString clave =
                    ClaveCelda(activa != nullptr, activa ? activa->Estado : QString(), h.Estado, esCaption);
                // A reservation state shown as text has no colour. A key missing from the captions
                // gives an empty Caption, and the cell is skipped below.
                const Caption cap = esCaption ? Caption{clave, 0} : d->captions.value(clave.toUpper());
                celda = Pintura{cap.Texto, cap.Color > 0 ? ui::ColorVB(cap.Color) : QColor()};
            }
            const Pintura& p = *celda;
            if (p.Texto.isEmpty() && !p.Fondo.isValid())
                continue;
            g.SetTextMatrix(r + 1, c, p.Texto);
            if (p.Fondo.isValid())
                g.SetCellBackColor(r + 1, c, p.Fondo);
        }
    }
    // The grid shows the searched days from their first one: the first
    // room's first day is the current cell.
    if (!habitaciones.isEmpty() && dias > 0)
        g.MueveA(1, 1);
    return true;
}

// The selection can be dragged in either direction, so its corners are ordered first. With rows 3
// to 5 selected, the room is that of row 5 and the shown state that of row 3.
DisponibilidadReservas::Seleccion DisponibilidadReservas::LeeSeleccion() const
{
    const ui::Grilla& g = d->grilla;
    Seleccion s;
    const int filaMax = std::max(g.Row(), g.RowSel());
    const int filaMin = std::min(g.Row(), g.RowSel());
    const int colMin = std::min(g.Col(), g.ColSel());
    const int colMax = std::max(g.Col(), g.ColSel());
    const QString caption = g.TextMatrix(filaMax, 0);
    // "8 - 108" gives "8". The cut is at the first "-", so a room code must not contain one.
    s.Habitacion = caption.section(u'-', 0, 0).trimmed();
    // Column 0 holds room captions, not days. A selection that reaches it leaves both dates empty,
    // and ReservaDeSeleccion then finds nothing.
    if (colMin >= 1) {
        QString a = g.TextMatrix(0, colMin), b = g.TextMatrix(0, colMax);
        s.PrimerDia = modHotel::QuitarDiaSemana(a).trimmed();
        s.UltimoDia = modHotel::QuitarDiaSemana(b).trimmed();
    }
    s.EstadoMostrado = g.TextMatrix(filaMin, colMin).trimmed();
    return s;
}

// Looks the reservation up by room and first selected day; the later days play no part. Callers
// treat an empty id as nothing to do.
QString DisponibilidadReservas::ReservaDeSeleccion(const Seleccion& s) const
{
    QString id;
    if (s.Habitacion.isEmpty() || s.PrimerDia.isEmpty())
        return id;
    modHotel::ReservaActivaHabitacion(s.Habitacion, s.PrimerDia, id);
    return id;
}

// Compares by caption, not by code, since the grid keeps just the text. The captions must be those
// of the search that wrote the cell.
bool DisponibilidadReservas::EstadoConReserva(const QString& mostrado) const
{
    if (mostrado.isEmpty())
        return false;
    for (const char* codigo : {"R", "RP", "OC"})
        if (IgualDisponibilidad(d->captions.value(QString::fromLatin1(codigo)).Texto, mostrado))
            return true;
    return false;
}

// Passes the selection on unchecked: the callback gets empty dates when the room column is
// selected, and must cope with occupied cells.
void DisponibilidadReservas::cmdReservarHab_Click()
{
    const Seleccion s = LeeSeleccion();
    if (AbreReserva)
        AbreReserva(s.Habitacion, s.PrimerDia, s.UltimoDia);
}

void DisponibilidadReservas::cmdConfirmaReserva_Click()
{
    const Seleccion s = LeeSeleccion();
    if (s.EstadoMostrado.isEmpty())
        return;
    // A reservation qualifies while it is provisional, whatever caption its
    // cell shows.
    const QString id = ReservaDeSeleccion(s);
    if (id.isEmpty())
        return;
    // The state comes from the table because a provisional and a confirmed reservation can show
    // the same "R" caption. The recordset is closed before the operator is asked, so it is not
    // held open while the question waits.
    QString estado;
    {
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT ESTADO FROM H_RESERVAS WHERE IDRESERVA=") + modHotel::NumeroReserva(id),
                             rs, &gDB().gCnn);
        if (rs.State() == adodb::adStateOpen && !rs.EOF())
            estado = TxtDisponibilidad(rs, "ESTADO").toUpper();
        gDB().CierraRecordset(rs);
    }
    if (estado != u"PR")
        return;
    if (ui::MsgBox(QStringLiteral("¿Desea confirmar la reserva de la habitación ") + NumeroSeleccionado(d->grilla, s.Habitacion) + QStringLiteral(" del ")
                       + s.PrimerDia + u'?',
                   ui::vbYesNo + ui::vbInformation, QStringLiteral("Confirmar Reserva"))
        != ui::vbYes)
        return;
    QString motivo;
    if (!Reservas::ConfirmaReserva(gDB(), id, s.Habitacion, motivo)) {
        ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Error al confirmar reserva"));
        return;
    }
    ui::MsgBox(QStringLiteral("Reserva confirmada correctamente!"), ui::vbInformation, QStringLiteral("Aviso"));
    // Searches with the present values of the public fields, so a period changed since the last
    // search takes effect now. The current cell goes back to the first room and day.
    cmdBuscar_Click();
}

// Unlike the confirmation, this starts from the text shown: a cell whose caption is not that of R,
// RP or OC ends the command without a query or a message.
void DisponibilidadReservas::cmdCancelarReservaHab_Click()
{
    const Seleccion s = LeeSeleccion();
    if (!EstadoConReserva(s.EstadoMostrado))
        return;
    const QString id = ReservaDeSeleccion(s);
    if (id.isEmpty())
        return;
    if (ui::MsgBox(QStringLiteral("¿Desea cancelar la reserva de la habitacion ") + NumeroSeleccionado(d->grilla, s.Habitacion) + QStringLiteral(" del ")
                       + s.PrimerDia + u'?',
                   ui::vbYesNo + ui::vbInformation, QStringLiteral("Cancelar Reserva"))
        != ui::vbYes)
        return;
    // On failure nothing is announced here and the grid is left as it was.
    if (!modHotel::CancelarReservaHabitacion(id, s.Habitacion))
        return;
    ui::MsgBox(QStringLiteral("Reserva cancelada correctamente!"), ui::vbInformation, QStringLiteral("Aviso"));
    cmdBuscar_Click();
}

void DisponibilidadReservas::cmdImprReserva_Click()
{
    const Seleccion s = LeeSeleccion();
    if (!EstadoConReserva(s.EstadoMostrado))
        return;
    const QString id = ReservaDeSeleccion(s);
    if (id.isEmpty())
        return;
    // The names differ by one ending: ImprimirReserva is the replaceable callback, ImprimeReserva
    // the function used when none is set.
    if (ImprimirReserva)
        ImprimirReserva(id);
    else
        ImprimeReserva(id);
}

}  // namespace rooms
