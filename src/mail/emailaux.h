// Helpers of the mail pages: the style sheet of the pages (one class per
// message classification), a plain text as a page, a stored document
// exported to another format, colours as HTML, and the file names of a
// page's images.
//
//   eMailAux::GeneraHojaEstilo(carpeta);                 // carpeta/Style_Qelv.css
//   QString t = "Hola\r\nChau";  eMailAux::TextoAHTML(t); // "<HTML><BODY>Hola<BR>\nChau</BODY></HTML>"
//   eMailAux::ColorHTML("255") == "#FF0000"
//   eMailAux::GetFileNameFromURL("file:///C:/Fotos/logo%201.gif") == "logo_1.gif"
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace eMailAux {

// Writes Style_Qelv.css into the folder (replacing it); false with the
// reason when it cannot be written or the classifications cannot be read.
bool GeneraHojaEstilo(const QString& Carpeta, QString* error = nullptr);

// Every carriage return of Texto becomes "<BR>" (Texto keeps the result);
// returns it between "<HTML><BODY>" and "</BODY></HTML>".
QString TextoAHTML(QString& Texto);

// Writes a document the report engine stored (ArchivoOrigen: its stored
// document, or a web page it wrote) as another file in the format
// TipoExportacion: 31 a PDF, 22 a web page, 15 RTF, 25 a spreadsheet, 7 the
// stored document again. A missing source is told ("No se encontró el
// Reporte: "); a failure (a format the engine cannot write among them) goes
// to the operator, who may try again, go on or stop. True when the file was
// written.
bool ExportarArchivo(const QString& ArchivoOrigen, const QString& ArchivoDestino, int TipoExportacion);

// A colour number (red in the low byte, then green, then blue) as "#RRGGBB";
// nothing when the text is not a whole number.
std::optional<QString> ColorHTML(const QString& Color);

// Decodes a percent-encoded file name: Value keeps the decoded text ("/" as
// "\"), the result has its blanks as "_". Force also turns "+" into blanks.
// Nothing when a "%" is not followed by two hexadecimal digits.
std::optional<QString> GetStringFile(QString& Value, bool Force);

// The decoded file name after the last "/" of an image address; empty when
// there is none (or it cannot be decoded).
QString GetFileNameFromURL(const QString& URL);

// The local files of a page's images: the source addresses that begin with
// "file:///" (any case), in the page's order, with their local paths.
struct ImagenPagina {
    int Indice = 0;   // its place among all the page's images, from 0
    QString Fuente;   // the address as the page writes it
    QString Ruta;     // the local file
};
QList<ImagenPagina> ImagenesLocales(const QString& html);

}  // namespace eMailAux
