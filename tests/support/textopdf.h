// The text of a PDF file as pdftotext reads it (poppler-utils), with runs of
// blanks folded to one; "<sin pdftotext>" when the tool cannot run.
#pragma once

#include <QString>

namespace testsupport {

QString TextoPdf(const QString& archivo);

}  // namespace testsupport
