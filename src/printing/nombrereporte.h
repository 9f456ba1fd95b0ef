// The report file of a report name and the company heading of a print.
#pragma once

#include <QString>
#include <QStringList>

namespace printing {

// The report file of copy 1 of the report `Nombre`; with `Archivos`, the
// files of copies 1 to 4 (indexes 0 to 3). A blank `Estacion` looks for the
// station's own row first.
QString NombreReporte(const QString& Nombre, const QString& Estacion, QStringList* Archivos,
                      const QString& IdComprobante);

// The company's name and tax id for a business unit (empty: none): the
// unit's when it has a tax id, else the configured ones.
void ObtieneDatosEmpresa(const QString& UNegocio, QString& RazonSocial, QString& CuitEmpresa);

}  // namespace printing
