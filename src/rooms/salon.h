// The salon layout: room icons placed freely on a surface, for the whole
// hotel (the layout "DEFAULT") or for one salon sector at a time. Each
// layout is stored in TA_CONFIG_FORM, two rows (LEFT, TOP) per icon, under
// the window's name followed by the sector's name; the room board places
// its icons at the same stored positions.
//
//   QString nombre = "Bar";
//   auto iconos = rooms::Salon::Iconos(nombre, sectores);    // "131 - L" ... key "M31"
//   auto pos = rooms::Salon::Posiciones(nombre);             // key -> (left, top) in twips
//   rooms::Salon salon;
//   salon.GrabarPosicionesSalon(nombre, [&] { return posicionesEnPantalla; });
#pragma once

#include "rooms/sectorsalon.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace rooms {

// One icon of a layout.
struct IconoSalon {
    QString Clave;   // "M" followed by the room's code
    QString Habitacion;  // the room's code
    QString Numero;  // the room as people read it: its name (the number on its door), else its code
    QString Texto;   // default layout: the number; a sector: the number and " - L"
    int Imagen = 11; // 11 for the default layout, 2 for a sector
    QString ToolTip;
};

// One icon's stored place, in twips.
struct PosicionIconoSalon {
    QString Clave;
    double Left = 0;
    double Top = 0;
};

class Salon {
public:
    static inline const char* kVentana = "FrmCrtolHotel";
    static inline const char* kDefault = "DEFAULT";

    // The FORMULARIO of a layout; an empty name becomes "DEFAULT" in the
    // caller's variable.
    static QString Formulario(QString& NombreSector);

    // The icons of a layout, in the order of the rooms' numbers: every room
    // code from 1 to the room count for "DEFAULT" (one icon when the count
    // cannot be read or is 0); for a sector, the codes within every row of
    // `sectores` whose description is the name. Each icon shows the room's
    // name when the room has one. An empty name becomes "DEFAULT".
    static QList<IconoSalon> Iconos(QString& NombreSector, const std::vector<SectorSalon>& sectores);

    // The stored positions of a layout, by icon key. An empty name becomes
    // "DEFAULT".
    static QHash<QString, QPointF> Posiciones(QString& NombreSector);

    // The statements that replace a layout whole.
    static QStringList SentenciasGrabacion(const QString& formulario, const QList<PosicionIconoSalon>& iconos);
    // A coordinate as a plain SQL number with at most four decimals.
    static QString LiteralCoordenada(double valor);
    // A stored coordinate read back ("1234.5" or "1234,5").
    static bool LeeCoordenada(const QString& texto, double& valor);

    // Saves the positions that `posiciones` gives as the layout `NombreSector`
    // (empty: "DEFAULT"), in one transaction. A failure is rolled back and
    // shown; the result tells whether the layout was stored. A save asked
    // for while one is running is not run inside it: it runs once more when
    // the running save ends, with the positions as they are then.
    bool GrabarPosicionesSalon(QString& NombreSector, const std::function<QList<PosicionIconoSalon>()>& posiciones);
    bool Grabando() const { return grabando_; }

private:
    bool Graba(QString& NombreSector, const QList<PosicionIconoSalon>& iconos);
    bool grabando_ = false;
    bool pendiente_ = false;
    QString nombrePendiente_;
    std::function<QList<PosicionIconoSalon>()> posicionesPendientes_;
};

}  // namespace rooms
