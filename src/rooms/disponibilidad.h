// The reservations tab without a window: the availability grid (one row per
// room, one column per day of a period, each cell the caption and colour of
// the room's situation that day) and the commands that act on the cells the
// operator selects: reserve, confirm, cancel and print.
//
//   rooms::DisponibilidadReservas d;
//   d.Fh_Desde = "13/12/2026"; d.Fh_Hasta = "12/01/2027";
//   d.TipoHabitacion = "Todas"; d.SoloDisponibles = false;
//   d.cmdBuscar_Click();                         // fills d.MSFlexGrid3()
//   d.MSFlexGrid3().MueveA(8, 3);                // room of row 8, third day
//   d.cmdConfirmaReserva_Click();                // asks, confirms, searches again
//
// The search reads the rooms, the active reservations of the whole period
// and the state captions once each, whatever the number of cells.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace platform::ui { class Grilla; }

namespace rooms {

class DisponibilidadReservas {
public:
    DisponibilidadReservas();
    ~DisponibilidadReservas();
    DisponibilidadReservas(const DisponibilidadReservas&) = delete;
    DisponibilidadReservas& operator=(const DisponibilidadReservas&) = delete;

    // --- what the search reads (the tab's controls) --------------------------
    QString Fh_Desde;          // first day "dd/mm/yyyy"; blank: today
    QString Fh_Hasta;          // last day; blank: the first plus 30 days
    QString TipoHabitacion;    // the room-type list's text: "Todas" or a description, blanks and the code
    bool SoloDisponibles = false;

    // The grid: row 0 the day captions ("dom_13/12/2026"), column 0 the
    // room captions ("8 - 108").
    platform::ui::Grilla& MSFlexGrid3() const;

    // --- seams ------------------------------------------------------------------
    // Opens the reservation window for a room and a period (dates "dd/mm/yyyy").
    // Default: nothing.
    std::function<void(const QString& habitacion, const QString& desde, const QString& hasta)> AbreReserva;
    // Prints a reservation. Default: the report engine (serviciosreservas.h).
    std::function<void(const QString& idReserva)> ImprimirReserva;

    // --- commands -----------------------------------------------------------------
    // Fills the grid; false when a query failed (the error was shown).
    bool cmdBuscar_Click();
    void cmdReservarHab_Click();
    void cmdConfirmaReserva_Click();
    void cmdCancelarReservaHab_Click();
    void cmdImprReserva_Click();

    // --- the selection --------------------------------------------------------------
    struct Seleccion {
        QString Habitacion;      // room of the last selected row
        QString PrimerDia;       // date of the first selected column
        QString UltimoDia;       // date of the last selected column
        QString EstadoMostrado;  // text of the upper-left selected cell, trimmed
    };
    Seleccion LeeSeleccion() const;

    // --- rules --------------------------------------------------------------------------
    // The key (state code after "HESTADO_") whose caption a cell shows, or,
    // when `esCaption` comes back true, the caption itself.
    static QString ClaveCelda(bool reservaActiva, const QString& estadoReserva, const QString& estadoHabitacion,
                              bool& esCaption);
    // The caption of a day column: the weekday's short name, "_" and the date.
    static QString CaptionDia(const QDate& dia);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    // The reservation active on the selection's first day; "" when none.
    QString ReservaDeSeleccion(const Seleccion& s) const;
    bool EstadoConReserva(const QString& mostrado) const;
};

}  // namespace rooms
