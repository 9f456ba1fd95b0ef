// The report file (a ".rpt" form) of each printed document and of each of
// its copies.
//
//   std::array<QString, 4> copias;
//   QString archivo = printing::NombreReporte("FC-A", QString(), &copias, "000100000012A");
//
// The report table TA_REPORTES names the files by report name: a row under
// "computer|user|name" serves that station before the general row "name".
// A file not configured falls back to the report's default form
// (name + ".rpt"), then to the form of the voucher type (type + ".RPT", for
// every letter), then, for a purchase type, to "CpteCompras.RPT". An
// electronic voucher prints with "e" + name + ".RPT" from the electronic
// forms folder (the business unit's, else the configured one).
//
// Files are looked up only inside the report folders: the program folder
// and, for an electronic voucher, its forms folder. A file name is matched
// without regard to case; a configured path that leaves those folders, or a
// name with "..", counts as missing. A configured file that cannot be found
// is reported to the operator and replaced by the default form.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace printing {

// The folder of the report forms shipped with the program (no trailing
// separator).
QString CarpetaReportes();

// The report file of copy 1 of the report `Nombre`; with `Archivos`, the
// files of copies 1 to 4. A non-blank `Estacion` skips the per-station row.
QString NombreReporte(const QString& Nombre, const QString& Estacion, std::array<QString, 4>* Archivos,
                      const QString& IdComprobante);

// The file to print for the configured file `Archivo` of the report
// `Nombre`; `carpetas` are further report folders besides the program's,
// searched (as the program folder) without regard to letter case. A
// configured file elsewhere is used when it can be opened.
QString ValidaArchivoReporte(const QString& Archivo, const QString& Nombre, const QStringList& carpetas = {});

// The existing file `ruta` names inside one of `carpetas` (file and folder
// names matched without regard to case), or an empty text.
QString ArchivoEnCarpetas(const QString& ruta, const QStringList& carpetas);

}  // namespace printing
