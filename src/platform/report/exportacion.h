// The formats a report's document is written in besides PDF: a web page, a
// rich-text document (RTF), a spreadsheet (XLS) and the engine's own stored
// document (RPT), which the engine opens again to print or export it.
//
//   QString error;
//   platform::report::Exporta(documento, "/tmp/x/cuenta1.RTF", platform::report::kTipoRtf, error);
//   platform::report::Documento leido;
//   platform::report::LeeDocumentoGuardado("/tmp/x/cuenta1.RPT", leido, error);
//
// The RTF and the spreadsheet are made from the page as it is laid out: its
// paragraphs (bold, italic, underlined, their size and alignment) and its
// tables, row by row with their cells (a cell spanning columns keeps its
// span; a table inside a cell gives one line per row, its cells separated by
// tabs), so that the amounts keep their columns and alignment.
//
// The spreadsheet is a workbook of one sheet, written by the program's
// workbook writer (platform/xlsx) whatever the file's name: a paragraph of
// the page is a row of one cell, a table's row a row of its cells, each in
// its table column (a cell spanning columns is followed by empty ones).
//
// The stored document is a text file in UTF-8: the line
// "#RECEPCION-DOCUMENTO 1", "Clave=valor" lines (Reporte, Diseno, Titulo,
// Papel "ancho x alto" in millimetres, Margen, Rollo), the line "#PAGINA"
// and the page's HTML to the end of the file.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::report {

struct Documento;
struct Pedido;

// The file types of the file destination (DLL_Print::TipoArchivo) and of an
// export. Any other value writes by the file's extension: ".htm" or ".html"
// a web page, ".rtf" RTF, ".xls" a spreadsheet, ".rpt" the stored document,
// anything else a PDF.
constexpr int kTipoPorExtension = 0;
constexpr int kTipoRpt = 7;
constexpr int kTipoRtf = 15;
constexpr int kTipoHtml = 22;
constexpr int kTipoXls = 25;
constexpr int kTipoPdf = 31;

// Whether the type is one of the above (kTipoPorExtension among them).
bool TipoConocido(int tipo);

// The document as an RTF text (ASCII: other characters as \uN escapes).
QByteArray TextoRtf(const Documento& documento);
// The document's rows as the spreadsheet holds them, each as its cells' texts
// (an amount in the station's regional form as a plain number).
QList<QStringList> FilasDeHoja(const Documento& documento);
// The document as a web page in UTF-8 (declared in its head).
QByteArray PaginaWeb(const Documento& documento);
// The stored document of a report; `pedido` names its report and layout.
QByteArray DocumentoGuardado(const Pedido& pedido, const Documento& documento);

// Whether the file is a stored document.
bool EsDocumentoGuardado(const QString& ruta);
// Reads a stored document back; `reporte` and `diseno`, when given, get the
// names it was made for. False with the reason when the file cannot be read
// or is no stored document.
bool LeeDocumentoGuardado(const QString& ruta, Documento& documento, QString& error, QString* reporte = nullptr,
                          QString* diseno = nullptr);

// Writes the document at `ruta` in the type given (kTipoPorExtension: by the
// file's extension), replacing the file; false with the reason. `pedido`
// names the report in a stored document (may be null).
bool Exporta(const Documento& documento, const QString& ruta, int tipo, QString& error, const Pedido* pedido = nullptr);

}  // namespace platform::report
