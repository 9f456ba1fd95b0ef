// Salon sectors and the bar-delimited lists of the configuration store.
//
// A list is stored as a bar followed by every item and a bar after each
// ("|a|b|c|"; an empty list is "|"). The sector list holds four fields per
// sector with no separator between sectors. Both the configuration window
// and the salon read and write them through this class.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace platform::ui { class Grilla; }

namespace rooms {

// Reads and writes the bar-delimited list format.
struct ListaBarras {
    // The items of a stored list; a text that does not close its last item
    // with a bar yields that last item as it stands.
    static QStringList Lee(const QString& texto);
    // The stored text of the items, each trimmed.
    static QString Escribe(const QStringList& items);
};

// One salon sector: a row of the sector grids.
struct SectorSalon {
    QString Codigo;
    QString Descripcion;
    QString MesaDesde;
    QString MesaHasta;

    // The sectors of a stored list (four fields each; a trailing incomplete
    // group is dropped).
    static std::vector<SectorSalon> LeeLista(const QString& texto);
    // The stored list of the sectors whose trimmed code is not empty.
    static QString EscribeLista(const std::vector<SectorSalon>& sectores);

    // The leading decimal number of a typed room number (0 for blank or
    // non-numeric text).
    static double Numero(const QString& texto);

    // The colour key of a sector's label.
    static QString ClaveColor(const QString& descripcion);

    // Checks the rows against a count (the rooms, or the salon's tables)
    // and against each other: both ends of a range must not lie below the
    // count. Refuses a field holding a bar, a reversed range and
    // overlapping ranges. Returns true when the rows pass; otherwise
    // `mensaje` holds the refusal.
    static bool ValidaRangos(const std::vector<SectorSalon>& filas, double cantidad, QString& mensaje);

    // The rows 1 to Rows - 1 of a sector grid (columns: code, description,
    // first and last number), the trailing empty row included.
    static std::vector<SectorSalon> DeGrilla(const platform::ui::Grilla& grilla);

    // The main window's check of its sector grid: the ranges against the
    // salon's table count (TRUF_MESAS, 0 when missing) and each other. A
    // refusal is shown to the operator; returns whether the rows pass.
    static bool ValidaRangosSectores(const platform::ui::Grilla& grilla);

    // Whether a number lies within the range of some row.
    static bool EntraEnAlgunSector(const std::vector<SectorSalon>& filas, double numero);

    // Whether room `mesa` lies within a range of the sector grid's rows whose
    // description is `NombreSector` (both ends non-zero).
    static bool EntraEnRango(const platform::ui::Grilla& grilla, const QString& NombreSector, long mesa);
    // The same for a typed room number; outside every such range, whether it
    // is still within the salon's table count (TRUF_MESAS).
    static bool EntraMezaEnFh(const platform::ui::Grilla& grilla, const QString& Mesa, const QString& NombreSector);

    // A random label colour: red + 256 * green + 65536 * blue.
    static long RandomRGBColor();

    // The back colour of a sector's label: its colour key when that reads
    // as a non-zero number, else the template colour. 0x00BBGGRR.
    static qint64 ColorSector(const QString& descripcion);
    static constexpr qint64 kColorPlantilla = 0x0080C0FF;

    // One label of a sector strip: the grid row it belongs to, its caption
    // (the description as typed) and its back colour.
    struct Etiqueta {
        int Fila = 0;
        QString Caption;
        qint64 Color = kColorPlantilla;
    };
    // The labels of a strip, in grid order: rows with a blank description
    // get none, and the next label follows the last one shown.
    static std::vector<Etiqueta> Etiquetas(const std::vector<SectorSalon>& filas);

    static inline const char* kMsgSuperponen = "Los rangos ingresados se superponen!!!";
    static inline const char* kMsgNumeracion =
        "La numeración de las mesas deben ser superiores a las informadas en el Salón!!!";
    static inline const char* kMsgInvertido = "El rango del sector está invertido (Mesa Desde mayor que Mesa Hasta)!!!";
    static inline const char* kMsgBarra = "Los datos del sector no pueden contener el carácter \"|\"!!!";
};

}  // namespace rooms
