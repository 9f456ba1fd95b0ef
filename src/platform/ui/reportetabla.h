// A generic report of a query: its rows in a grid window that can print
// them or save them as PDF. The caller reads the query and hands over its
// columns and rows as texts (or a model).
//
//   ReporteTabla rep;
//   rep.SetDatos({"Codigo", "Descripcion"}, {{"1", "SIMPLE"}, {"2", "DOBLE"}});
//   rep.MuestraReporte("Reporte Habitaciones");   // modal window through the operator seam
//   rep.ExportaPdf("/tmp/x/reporte.pdf");          // false when it cannot be written
//
// Texts are escaped before they reach the page.
// This header pulls in no Widgets header.
#pragma once

#include <QList>
#include <QStringList>

class QAbstractItemModel;
class QPagedPaintDevice;

namespace platform::ui {

class ReporteTabla {
public:
    QString Titulo() const { return titulo_; }
    void SetTitulo(const QString& t) { titulo_ = t; }
    void SetDatos(const QStringList& columnas, const QList<QStringList>& filas);
    // Copies the display texts and horizontal headers of a model.
    void SetDatos(const QAbstractItemModel& modelo);
    const QStringList& Columnas() const { return columnas_; }
    const QList<QStringList>& Filas() const { return filas_; }

    // Shows the report window modally (through the operator seam); returns its result.
    int MuestraReporte(const QString& titulo = QString());
    // Writes the report as a PDF file.
    bool ExportaPdf(const QString& ruta) const;
    // The report as an HTML page (escaped texts).
    QString Html() const;
    // Prints on a printer or any paged device.
    void Imprime(QPagedPaintDevice& dispositivo) const;

private:
    QString titulo_;
    QStringList columnas_;
    QList<QStringList> filas_;
};

}  // namespace platform::ui
