// The room board: its loading for the operating date, its items, the counts
// by room type, the state history of a room, and what the operator does with
// a room (open or occupy it, change its state, edit the guests of its
// reservation, print the reservation).
//
// The class holds the board's state and every rule; the board widget
// (VistaCuadroHabitaciones) only shows it and forwards the operator's
// actions. A test drives it without a window:
//
//   rooms::CuadroHabitaciones cuadro;               // main database object
//   cuadro.FechaOperativa = "13/12/2026";
//   if (cuadro.CmdSearch_Click()) ...               // date checks, then the load
//   for (const auto& it : cuadro.Items) ...         // "   5" (named 105) -> Texto "105 - OC"
//   cuadro.LvwDB_DblClick(cuadro.Indice("M1"));     // occupies a free room, opens its account
//   cuadro.EjecutaMenu(i, "CambiarEstado");         // the state dialog, question, write
//
// The window that embeds the board wires the seams below: opening a room's
// account (the "Mesa" field of the account tab, its validation and the tab
// change), printing a reservation, the reservation window, and what follows
// a load that passed its date checks.
//
// The load reads the rooms, the active reservations of the day, the charged
// accounts, the room types and the state captions once each, whatever the
// number of rooms.
#pragma once

#include "rooms/sectorsalon.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DB_Dll;
namespace platform::ui { class Grilla; }

namespace rooms {

// One room of the board.
struct ItemCuadro {
    QString Clave;         // "M" followed by the trimmed room code
    QString Habitacion;    // the trimmed room code
    QString Nombre;        // the trimmed room name
    QString Estado;        // the effective state code shown
    QString Texto;         // the room's number shown (NumeroMostrado), " - " and the state
    int Imagen = 8;        // the state's picture, 1 to 19
    QString ToolTip;       // icon view: a blank and the state's caption
    QStringList SubItems;  // detail view: Estado, Tipo Hab., Fecha Reserva, Ingreso, Egreso, Observaciones, Cobrado
    qint64 Color = -1;     // the state's configured colour, 0x00BBGGRR; -1 when none is configured
};

// The reservation window as the board opens it.
class VentanaReservas {
public:
    virtual ~VentanaReservas() = default;
    // Occupy mode: the room from the operating date on. True when the save
    // ran (the window's pAceptar), with the number of the reservation it
    // stored in `idReserva` (empty when unknown).
    virtual bool Ocupar(const QString& habitacion, const QString& fechaOperativa, QString& idReserva) = 0;
    // Guests-only mode on the reservation.
    virtual void ModificarPasajeros(const QString& idReserva) = 0;
};

// Occupation without the reservation window: a reservation of the room from
// now to 10:00 of the next day, with the room set "OC", in one transaction.
// A room that another station occupied meanwhile is refused. The guests of
// a reservation cannot be edited without the window: it says so.
class OcupacionDirecta final : public VentanaReservas {
public:
    bool Ocupar(const QString& habitacion, const QString& fechaOperativa, QString& idReserva) override;
    void ModificarPasajeros(const QString& idReserva) override;
    // The occupation itself on a database object, without messages: false
    // with the reason in `motivo` when it was refused or failed; the stored
    // reservation's number in `idReserva` when given.
    static bool OcupaHabitacion(DB_Dll& db, const QString& habitacion, const QString& fechaOperativa,
                                QString& motivo, QString* idReserva = nullptr);
};

class CuadroHabitaciones {
public:
    CuadroHabitaciones();
    ~CuadroHabitaciones();
    CuadroHabitaciones(const CuadroHabitaciones&) = delete;
    CuadroHabitaciones& operator=(const CuadroHabitaciones&) = delete;

    // --- what the board reads -------------------------------------------------
    QString FechaOperativa;          // the operating date as its box shows it ("dd/mm/yyyy")
    bool VistaDetalle = false;       // "Vista Detalle"; the icon view otherwise
    QString mSectorActual;           // the salon sector chosen last ("" or "DEFAULT": every room)
    bool mRestaurandoSalon = false;  // the salon layout is rebuilding its default layout
    QList<SectorSalon> Sectores;     // the salon sectors (read from configuration by each board command)
    bool VerTodas = false;           // "Incluir Movimientos Cobrados": the icons keep the automatic places

    // --- window state shared with the shell ------------------------------------
    bool mHayError = false;          // a refused operating date; never cleared by the board
    bool mRecargarCuadro = false;    // the board is stale; cleared by a load that passes its checks
    bool CuentaHabilitada = false;   // the account tab and the menu "Habitaciones" are enabled

    // --- what the board shows ---------------------------------------------------
    QList<ItemCuadro> Items;         // in the order shown
    // Icon view: the stored places of the icons of the sector shown, by item
    // key, in twips (empty in the detail view and while the salon rebuilds
    // its default layout).
    QHash<QString, QPointF> Posiciones;
    platform::ui::Grilla& GrillaTipos() const;      // counts by room type
    platform::ui::Grilla& GrillaHistorial() const;  // state history of the clicked room
    QString LblTotal;                // "Total en Hotel:" and the room count
    QString LblMesas;
    QString lblInfo;                 // the window's information line
    // Icon view of a named sector: which sector the board shows and, when
    // none of the board's rooms is in its range, that it holds none (the
    // board then offers the way back to every room). Empty otherwise.
    QString AvisoSector;

    // --- seams ------------------------------------------------------------------
    // Opens the room's account: writes the room into the "Mesa" field,
    // validates it and selects the account tab. False when the validation
    // refused the room or there is no account to open. Default: none.
    std::function<bool(const QString& habitacion)> AbreCuenta;
    // Prints the reservation's coupon. Default: nothing.
    std::function<void(const QString& idReserva)> ImprimirReserva;
    // After a load that passed its checks (the operating date goes to the
    // control tab's date boxes). Default: nothing.
    std::function<void()> AlCargar;
    // Before each load reads the rooms: the statistics database opened
    // again (it gives the command time-out). Default: nothing.
    std::function<void()> ReabreEstadisticas;
    // The reservation window; nullptr: OcupacionDirecta.
    VentanaReservas* Reservas = nullptr;

    // --- loading ------------------------------------------------------------------
    // The board command: the date checks (sales closing, closed date, age of
    // the last cash closing), then the load. False when the date is refused
    // (mHayError set, the board emptied, the account tab disabled).
    bool CmdSearch_Click();
    // Fills the board for the operating date. An empty sector, or "DEFAULT",
    // shows every room; in the icon view a named sector shows its rooms.
    void CargarComandas(QString& NombreSector);
    void inicializaGridTipos();
    void inicializaGridHistorial();
    // Reads the salon sectors from configuration (TRUF_SECTORES).
    void CargaSectores();

    // --- actions on a room (indices into Items; -1 is no selection) ---------------
    int Indice(const QString& clave) const;
    // Opens the room: occupies a free room, asks before occupying a
    // provisionally reserved one, then opens its account. True when the
    // account was opened; mOcupoHabitacion tells whether a room was occupied.
    bool LvwDB_DblClick(int indice);
    bool mOcupoHabitacion = false;
    // The state history of the room (ten newest rows).
    void LvwDB_ItemClick(int indice);
    // The context menu's entries as the room's state enables them.
    struct EntradasMenu {
        bool Abrir = true, CambiarEstado = true, Pasajeros = false, ImprimirReserva = false, Cancelar = true;
    };
    EntradasMenu PreparaMenu(int indice) const;
    // Runs the entry chosen in the context menu (its key: "AbrirHabitacion",
    // "CambiarEstado", "ModificarPasajeros", "ImprimirReserva"; "" nothing).
    void EjecutaMenu(int indice, const QString& clave);
    // The state change through the state dialog, confirmed by the operator.
    void CambiarEstado(int indice);

    // --- services for order entry -------------------------------------------------
    // Whether the operating date `fecha` has table orders still open, or not
    // free and not charged with a total above 0; QueFecha receives the first
    // one's operating date.
    bool MesasAbiertas2(const QString& fecha, QString& QueFecha);
    // Whether the operating date QueFecha has table orders open, or not free
    // and not charged (with ValidaMayoraCero: only those with a total above 0).
    bool MesasAbiertas(const QString& QueFecha, bool ValidaMayoraCero);
    // The state of a table: always empty text.
    static QString EstadoMesa(QString& a, QString& b);

    // --- rules ----------------------------------------------------------------------
    // The state shown for a stored state, whether a reservation is active
    // and whether the room holds an account not yet charged (a free room
    // that holds one is occupied).
    static QString EstadoEfectivo(const QString& guardado, bool activa, bool conCuenta = false);
    // The picture, the code written into the item and the icon-view caption
    // of an effective state.
    struct Presentacion {
        int Imagen;
        QString Codigo;
        QString Caption;
        QString ToolTip;  // a blank and the caption
    };
    static const Presentacion& PresentacionEstado(const QString& efectivo);
    // The room as the operator knows it: its name (the number on its door),
    // or its code when it has none. The code stays inside the program.
    static QString NumeroMostrado(const QString& habitacion, const QString& nombre);
    // The caption configured for a state ("HESTADO_" + code), trimmed.
    static QString CaptionEstado(const QString& codigo);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    // The occupation of a provisionally reserved room; false when it failed.
    bool OcupaProvisoria(const QString& habitacion, const QString& idReserva);
    VentanaReservas& VentanaDeReservas();
};

}  // namespace rooms
