// The demo station's printer files: a fiscal printer and the kitchen
// printers "COCINA" and "BAR" that the demo's voucher types print on; or,
// for a station without a fiscal printer, the kitchen printers alone.
#pragma once

#include <QString>

namespace stationfiles {

// The demo's ports. The fiscal printer's port "COM1" is mapped by the
// station's setting (CN000pr.INI, [ImpresoraFiscal] COM1=MODELO:fiscal-COM1.txt)
// to the fiscal printer device model, which prints into that journal in the
// data folder. The kitchen printers are serial ESC/POS printers; the demo
// maps their ports (CN000pr.INI, [Comanderas] COM2=comanda-COCINA.txt,
// COM3=comanda-BAR.txt) to plain files of the data folder, where the
// orders can be read.
inline constexpr const char* ModeloFiscalDemo = "HASAR SMH/P-615F";
inline constexpr const char* PuertoFiscalDemo = "COM1";
inline constexpr const char* PuertoCocinaDemo = "COM2";
inline constexpr const char* PuertoBarDemo = "COM3";

// Writes, into `carpeta`, Printers.Fis with the fiscal printer of `estacion`,
// the ports' settings in CN000pr.INI and Comanderas.cfg with its
// printers "COCINA" and "BAR". A file that already holds anything (and a
// port already set) is left as it is (an empty one, as the readers
// leave behind, is written). `puntoVenta` (1 to 9999) sets the fiscal
// printer's point of sale ([ImpresoraFiscal] PuntoVentaCOM1); 0 leaves the
// setting as it is (without one the model's point of sale is 2). Each
// station that shares a database needs a point of sale of its own: the
// fiscal printers number their tickets by point of sale. False with a
// reason when a file cannot be written.
bool EscribeArchivosDemo(const QString& carpeta, const QString& estacion, QString* error = nullptr,
                         int puntoVenta = 0);

// Writes, into `carpeta`, the files of a station `estacion` without a fiscal
// printer: the kitchen printers as EscribeArchivosDemo writes them, and in
// Printers.Fis, when it holds nothing, the station's record naming no model
// (a record without a model gives no printer, and a file that holds one is
// kept by a later EscribeArchivosDemo, so the station stays without one). A
// Printers.Fis whose record for the station names a model is refused, and
// nothing is written: that folder gives the station a fiscal printer.
bool EscribeArchivosSinFiscal(const QString& carpeta, const QString& estacion, QString* error = nullptr);

}  // namespace stationfiles
