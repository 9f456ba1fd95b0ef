// The program's one temporary export file, opening a file with its program,
// and a progress bar drawn on a picture box.
#pragma once

#include <QString>
#include <QtGlobal>

class QLabel;

namespace ModGlobal {

enum AccionArchivoTemporal : int {
    CreaArchivoTemporal = 1,     // create (emptying a file of that name) and write the text
    EscribeArchivoTemporal = 2,  // write the text as one more line
    MuestraArchivoTemporal = 3,  // close it and open it with its program
    BorraArchivoTemporal = 4,    // close it and delete it
};

// Action 1 creates the export file at `ruta` when given, else in the
// temporary folder named after the time (hhmmss) and `extension` (a missing
// leading "." is added in the caller's variable). Lines end in CR CR LF,
// or CR LF when the file's name ends in "xls". On return `ruta` holds the
// export file's path (not when the call was left through an error).
void ArchivoTemporal(int Accion, const QString& Texto, QString& Extension, QString& Ruta);

// Opens the file with the program the desktop gives it; nothing is waited for.
void AbreArchivo(const QString& Ruta, bool MuestraVentana = true);

// The text a progress bar shows: the text, a blank, the percentage as a
// whole number (nothing for 0) and "%".
QString TextoBarraProgreso(const QString& Texto, double Porcentaje);
// Draws the bar on the picture box: the text centred, a bar of the colour
// (0x00BBGGRR) from the left edge to the percentage, the text inverted
// where the bar covers it.
void DibujaBarraProgreso(QLabel* Caja, double Porcentaje, quint32 Color, const QString& Texto);

}  // namespace ModGlobal
