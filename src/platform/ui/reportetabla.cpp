/*
 * Turns a table of texts into an HTML page, a printout, a PDF file or a window. SetDatos fills the
 * columns and rows, Html renders them, Imprime lays that page out on a paged device, and
 * ExportaPdf runs Imprime on a PDF writer. The window of MuestraReporte shows the same texts in a
 * grid, and its buttons go back to Imprime and ExportaPdf. Those handlers hold a pointer to the
 * report, which therefore has to outlive the window.
 */
#include "platform/ui/reportetabla.h"

#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistagrilla.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace platform::ui {

void ReporteTabla::SetDatos(const QStringList& columnas, const QList<QStringList>& filas)
{
    columnas_ = columnas;
    filas_ = filas;
}

// Takes a snapshot: later changes in the model do not reach the report until it is handed over
// again.
void ReporteTabla::SetDatos(const QAbstractItemModel& m)
{
    columnas_.clear();
    filas_.clear();
    for (int c = 0; c < m.columnCount(); ++c)
        columnas_ << m.headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList fila;
        for (int c = 0; c < m.columnCount(); ++c)
            fila << m.data(m.index(r, c)).toString();
        filas_ << fila;
    }
}

QString ReporteTabla::Html() const
{
    QString h;
    h += QStringLiteral("<html><head><meta charset=\"utf-8\"><title>") + titulo_.toHtmlEscaped()
        + QStringLiteral("</title></head><body><h3>") + titulo_.toHtmlEscaped() + QStringLiteral("</h3>");
    // The captions go in a thead, which QTextDocument repeats on each page a long table runs to.
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><thead><tr>");
    for (const QString& c : columnas_)
        h += QStringLiteral("<th bgcolor=\"#e0e0e0\">") + c.toHtmlEscaped() + QStringLiteral("</th>");
    h += QStringLiteral("</tr></thead><tbody>");
    for (const QStringList& f : filas_) {
        h += QStringLiteral("<tr>");
        // The captions set the number of cells: with 3 columns, a row of 2 texts gets an empty
        // third cell, and a fourth text would be left out.
        for (int c = 0; c < columnas_.size(); ++c)
            h += QStringLiteral("<td>") + f.value(c).toHtmlEscaped() + QStringLiteral("</td>");
        h += QStringLiteral("</tr>");
    }
    h += QStringLiteral("</tbody></table></body></html>");
    return h;
}

void ReporteTabla::Imprime(QPagedPaintDevice& dispositivo) const
{
    // Seven columns or more turn the page sideways; up to six keep the orientation the device came
    // with. This has to precede print, which fits the text to the page as it then is.
    if (columnas_.size() > 6)
        dispositivo.setPageOrientation(QPageLayout::Landscape);
    QTextDocument doc;
    QFont f = doc.defaultFont();
    f.setPointSize(8);
    doc.setDefaultFont(f);
    doc.setHtml(Html());
    doc.print(&dispositivo);
}

bool ReporteTabla::ExportaPdf(const QString& ruta) const
{
    QFileInfo fi(ruta);
    if (ruta.isEmpty() || !fi.absoluteDir().exists())
        return false;
    if (fi.exists() && !QFile::remove(ruta))
        return false;  // an old file left there would pass for the new one
    {
        // The writer lives only in this block, so it is gone and its file closed before the size
        // is looked at.
        QPdfWriter pdf(ruta);
        pdf.setTitle(titulo_);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        Imprime(pdf);
    }
    // QFileInfo remembers what it read before the writing; without the refresh a new file would
    // still count as missing.
    fi.refresh();
    return fi.exists() && fi.size() > 0;
}

int ReporteTabla::MuestraReporte(const QString& titulo)
{
    // A given title stays in the report, so later printouts and PDFs carry it too; an empty one
    // keeps the title already set.
    if (!titulo.isEmpty())
        titulo_ = titulo;
    FabricaVentana f;
    f.nombre = QStringLiteral("ReporteTabla");
    f.crear = [this](QWidget* padre) -> QObject* {
        auto* d = new QDialog(padre);
        d->setObjectName(QStringLiteral("ReporteTabla"));
        d->setWindowTitle(titulo_);
        d->resize(900, 600);
        // One row more than the data, because row 0 holds the captions: data row r goes to grid
        // row r + 1.
        auto* grilla = new Grilla(static_cast<int>(filas_.size()) + 1, static_cast<int>(columnas_.size()), d);
        grilla->SetFixedCols(0);
        grilla->SetFixedRows(1);
        for (int c = 0; c < columnas_.size(); ++c)
            grilla->SetTextMatrix(0, c, columnas_[c]);
        for (int r = 0; r < filas_.size(); ++r)
            for (int c = 0; c < columnas_.size(); ++c)
                grilla->SetTextMatrix(r + 1, c, filas_[r].value(c));
        auto* vista = new VistaGrilla(grilla, d);
        vista->setObjectName(QStringLiteral("Grilla"));
        vista->resizeColumnsToContents();
        auto* botones = new QDialogButtonBox(d);
        auto* imprimir = botones->addButton(QStringLiteral("Imprimir"), QDialogButtonBox::ActionRole);
        auto* pdf = botones->addButton(QStringLiteral("Guardar PDF"), QDialogButtonBox::ActionRole);
        auto* cerrar = botones->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
        imprimir->setObjectName(QStringLiteral("Imprimir"));
        pdf->setObjectName(QStringLiteral("GuardarPdf"));
        cerrar->setObjectName(QStringLiteral("Cerrar"));
        QObject::connect(cerrar, &QPushButton::clicked, d, &QDialog::reject);
        QObject::connect(imprimir, &QPushButton::clicked, d, [this, d] {
            QPrinter printer;
            QPrintDialog dlg(&printer, d);
            if (dlg.exec() == QDialog::Accepted)
                Imprime(printer);
        });
        QObject::connect(pdf, &QPushButton::clicked, d, [this] {
            const QString ruta = operador().ArchivoGuardar(QStringLiteral("Guardar PDF"), QStringLiteral("PDF|*.pdf"),
                                                           titulo_ + QStringLiteral(".pdf"));
            // An empty path means the operator cancelled, which needs no message.
            if (!ruta.isEmpty() && !ExportaPdf(ruta))
                operador().MsgBox(QStringLiteral("No se pudo grabar el archivo ") + ruta, vbExclamation, QStringLiteral("Aviso al Operador"));
        });
        auto* lay = new QVBoxLayout(d);
        lay->addWidget(vista);
        lay->addWidget(botones);
        return d;
    };
    return operador().Ventana(f);
}

}  // namespace platform::ui
