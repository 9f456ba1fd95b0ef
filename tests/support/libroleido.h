// A spreadsheet file (.xlsx) read back with unzip: the rows of its first
// sheet, each as its cells' texts from column A on (an empty cell between
// two filled ones as ""); numbers as the file writes them. No rows when the
// file is no workbook or the tool cannot run.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

QList<QStringList> FilasDelLibro(const QString& archivo);

}  // namespace testsupport
