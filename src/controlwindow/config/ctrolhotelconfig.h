// The rules of the room-control configuration window: which keys it edits,
// their validation, the save of all keys at once, the creation of the
// missing rooms and the reopening of a closed operating date.
#pragma once

#include "rooms/sectorsalon.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace controlwindow {

// One configuration box: the key it edits and the table of its lookup.
struct CampoConfig {
    const char* Clave;
    const char* Etiqueta;
    const char* Tag;
    int MaxLength;  // 0 = no limit
    int Ancho;      // width on the window, in twips
};

// One row of the top-sales grid.
struct ArticuloTop {
    QString Codigo;
    QString Descripcion;
    QString Imagen;
};

class CtrolHotelConfig {
public:
    // The eighteen boxes, in the order they are validated and written.
    // The caption of a setting's box followed by ": " (empty for another key).
    static QString Etiqueta(const QString& clave);
    static const std::vector<CampoConfig>& Campos();

    // The check boxes written on click, and those written by the save.
    static QStringList ClavesAlInstante();
    static QString ClaveTouch();  // TRUF_USATOUCH_ + this computer's name

    struct Valores {
        QMap<QString, QString> cajas;   // key (upper case) -> text
        bool RubroDesc = false, UsaTouch = false, RequiereMozo = false;
        bool ComandasAFiscal = false, PideDatosMesas = false, ComandasAImpresora = false;
        std::vector<ArticuloTop> topVentas;
        std::vector<rooms::SectorSalon> sectores;
    };

    // Reads every key; writes the season defaults and the "NO" of the
    // unticked at-once check boxes whose key is not "SI".
    static Valores Carga();

    // Validates one box or grid editor by its data field. `articulo` is
    // filled for an accepted top-sales code.
    static bool CampoValida(const QString& campo, const QString& texto, QString& mensaje,
                            ArticuloTop* articulo = nullptr);

    // Writes one at-once check box.
    static void GrabaCheck(const QString& clave, bool marcado);

    // Validates every box and the sectors, then writes every key in one
    // transaction and creates the missing rooms. Nothing is written when a
    // box or the sectors are refused or when a write fails; `mensaje` says why.
    // With `cargados` (the values the window opened with), only the keys
    // whose value differs from it are written.
    static bool Graba(const Valores& v, QString& mensaje, const Valores* cargados = nullptr);

    // The grids' own "Aplicar Cambios": the sector list (after its range
    // check) with the sector colours, or the top-sales list with the
    // buttons' size; each in one transaction.
    static bool AplicaSectores(const Valores& v, QString& mensaje);
    static bool AplicaTopVentas(const Valores& v, QString& mensaje);

    // Adds the rooms missing up to HOTEL_CANTHAB; returns the error texts of
    // the rooms that could not be added.
    static QStringList creaHabitaciones();

    // Opens the operating date again (the date's row and the current cash
    // register's closing of that date) in one transaction.
    static bool AbrirCierre(const QString& fecha, QString& mensaje);
    // The latest closed operating date opened again once the operator
    // confirms it; its register closings stay as they are. The operator is
    // told the outcome (titled "Atencion"). Returns whether a date opened.
    static bool AbrirUltimaFechaCerrada();

    static inline const char* kTitulo = "Configuración del control de habitaciones";
};

}  // namespace controlwindow
