// The text of a PDF file as pdftotext reads it (poppler-utils), with runs of
// blanks folded to one; "<sin pdftotext>" when the tool cannot run.
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

namespace testsupport {

QString TextoPdf(const QString& archivo);

// A PDF read back: its lines as laid out on the page (blanks folded, empty
// lines left out), its page count, the size of its first page and where
// its words begin and end across the page (leftmost left edge, rightmost
// right edge), in millimetres. No lines and no pages when the tools cannot
// run.
struct PdfLeido {
    QStringList Lineas;
    int Paginas = 0;
    QSizeF PapelMm;
    double IzquierdaMm = 0;
    double DerechaMm = 0;
};
PdfLeido LeePdf(const QString& archivo);

}  // namespace testsupport
