// The engine's side of sub-reports (see dll_print.h): reading a
// sub-report's file and drawing what the layouts did not place.
#pragma once

#include "platform/report/dll_print.h"

#include <optional>

namespace platform::report {

// The "Clave=valor" lines of a report file, keys upper-cased.
QMap<QString, QString> LeeOpciones(const QString& archivo);

// A sub-report named by the caller ("name" or "name|formula"), looked up
// next to the parent's file, else among the layouts; no value when the
// report carries no such sub-report. False with the reason when its file
// is not valid.
bool LeeSubReporte(const QString& archivoPadre, const QString& texto, std::optional<SubReporte>& sub, QString& error);

// After the layout: draws at the document's end every sub-report it did
// not place under its rows; false with the first failure of a sub-report.
bool CompletaSubReportes(const Pedido& pedido, Documento& documento, QString& error);

}  // namespace platform::report
