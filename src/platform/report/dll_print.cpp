/*
 * Turns a report request into a laid-out document and delivers it to a printer, a file, the mail
 * sender or a preview window. Reporte works out the file name, title formulas and sub-report texts
 * and hands them to the engine. There ImprimeReporte has Arma fill the Pedido and the Documento,
 * and calls Envia if that succeeded. Layouts, mail sender and engine are kept in function-local
 * statics, so a layout has to be registered before a report names it. Direct printing, PDF mail
 * and the preview share one path: PreparaImpresora sets the paper, then Pinta draws on it.
 */
#include "platform/report/dll_print.h"
#include "platform/report/exportacion.h"
#include "platform/report/subreportes.h"

#include "platform/lib/funcionesgenerales.h"

#include "platform/lib/estacion.h"
#include "platform/ui/operador.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QAbstractTextDocumentLayout>
#include <QMarginsF>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextDocument>

#include <cmath>

namespace platform::report {

namespace {

// Built on first use, so a layout may be registered even during static initialization. Keys are
// trimmed and upper-cased; a new access must do the same or it will not find the entry.
QMap<QString, Diseno>& Disenos()
{
    static QMap<QString, Diseno> d;
    return d;
}

// Empty until EstableceEnvioCorreo fills it. Calling an empty std::function throws, so Envia tests
// it first.
EnvioCorreo& Correo()
{
    static EnvioCorreo e;
    return e;
}

// Held by pointer so that ReiniciaMotorReportes can swap the engine. A reference taken from
// MotorReportes before that call is dangling after it.
std::unique_ptr<DLL_Print>& Motor()
{
    static std::unique_ptr<DLL_Print> m = std::make_unique<DLL_Print>();
    return m;
}

}  // namespace

// Reads the "Clave=valor" lines of a report file (comments start with ";").
QMap<QString, QString> LeeOpciones(const QString& archivo)
{
    QMap<QString, QString> r;
    QFile f(archivo);
    // A file that cannot be opened gives an empty map, the same as a file without options, and
    // Arma then looks for a layout by the report's name.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return r;
    // At most 65,536 bytes are read, so a huge file is never loaded whole.
    const QByteArray contenido = f.read(64 * 1024);
    for (const QString& linea : QString::fromUtf8(contenido).split(QLatin1Char('\n'))) {
        const QString l = linea.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char(';')) || l.startsWith(QLatin1Char('#'))) continue;
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines with nothing before it. The split is at the first "=",
        // so "Vinculos={A.X}={B.Y}" gives the key VINCULOS and the value "{A.X}={B.Y}".
        if (igual <= 0) continue;
        // A key given twice keeps its last value.
        r.insert(l.left(igual).trimmed().toUpper(), l.mid(igual + 1).trimmed());
    }
    return r;
}

namespace {

// The document's text laid out on the printer's own resolution, in a
// column as wide as the paper less both margins.
class Maqueta {
public:
    Maqueta(const Documento& documento, QPaintDevice* dispositivo, qreal puntosPorMm)
    {
        QFont letra(QStringLiteral("DejaVu Sans"));
        letra.setPointSizeF(documento.Rollo ? 7.5 : 9);
        doc_.setDefaultFont(letra);
        // Qt gives a document a margin of its own by default; left in place, it would add to
        // MargenMm.
        doc_.setDocumentMargin(0);
        // Fonts given in points are measured for this device. Without it the text would be laid
        // out at screen resolution and come out at the wrong size on the printer.
        doc_.documentLayout()->setPaintDevice(dispositivo);
        doc_.setHtml(documento.Html);
        // A4 with 12 mm margins leaves 210 - 24 = 186 mm; at 1200 dpi (47.24 dots per mm) the
        // column is about 8,787 dots wide.
        doc_.setTextWidth((documento.PapelMm.width() - 2 * documento.MargenMm) * puntosPorMm);
    }
    QTextDocument& doc() { return doc_; }
    // The height of the whole text, in device points.
    qreal Alto() { return doc_.documentLayout()->documentSize().height(); }

private:
    QTextDocument doc_;
};

// Resolution is in dots per inch, and an inch is 25.4 mm.
qreal PuntosPorMm(const QPrinter& impresora) { return impresora.resolution() / 25.4; }

// The paper of the document: a sheet as given; a roll as wide as given and
// as long as its text plus both margins.
QSizeF PapelDe(const Documento& documento, QPrinter& impresora)
{
    if (!documento.Rollo) return documento.PapelMm;
    // Measured with the same class, font and column width that Pinta uses, so the length found
    // here holds the text on a single page.
    Maqueta m(documento, &impresora, PuntosPorMm(impresora));
    // For example, 2,000 dots at 47.24 per mm are 42.33 mm; with 3 mm margins that makes 42.33 + 6
    // + 1 = 49.33, rounded up to a 50 mm roll.
    const qreal largo = m.Alto() / PuntosPorMm(impresora) + 2 * documento.MargenMm + 1;  // 1 mm for rounding
    return QSizeF(documento.PapelMm.width(), std::ceil(largo));
}

// The printer takes the whole paper: the layout keeps its own margins, so
// no default margin of the printer adds to them.
void PreparaImpresora(QPrinter& impresora, const Documento& documento)
{
    // Full page mode goes before the margins: in the standard mode Qt refuses margins below the
    // printer's own minimum, and zero usually is.
    impresora.setFullPage(true);
    impresora.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    impresora.setPageOrientation(QPageLayout::Portrait);
    // ExactMatch keeps the size as computed; the default matching could replace it with a standard
    // size that is close to it.
    impresora.setPageSize(QPageSize(PapelDe(documento, impresora), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    impresora.setDocName(documento.Titulo);
}

// Expects a printer already set by PreparaImpresora. The text is laid out as one tall column cut
// into pages of the body's height, and each pass of the loop shifts that column to show its own
// slice.
void Pinta(const Documento& documento, QPrinter& impresora)
{
    const qreal ppm = PuntosPorMm(impresora);
    Maqueta m(documento, &impresora, ppm);
    // Taken from the printer and not from PapelMm, because a roll's height exists only there, and
    // the preview hands over its own printer with the page it has at that moment.
    const QSizeF papel = impresora.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const qreal margen = documento.MargenMm * ppm;
    const QSizeF cuerpo((papel.width() - 2 * documento.MargenMm) * ppm, (papel.height() - 2 * documento.MargenMm) * ppm);
    m.doc().setPageSize(cuerpo);
    const int paginas = std::max(1, m.doc().pageCount());
    QPainter pintor(&impresora);
    for (int i = 0; i < paginas; ++i) {
        if (i > 0) impresora.newPage();
        pintor.save();
        // Page i starts i body heights down the column. With a body of 12,900 dots, the third page
        // (i = 2) starts at 25,800, and the shift brings that point to the top margin.
        pintor.translate(margen, margen - i * cuerpo.height());
        // The layout moves a line that does not fit to the next page, where
        // it may start right on the page's edge: the page's rectangle stops
        // a point short of its edges so that such a line is drawn on its own
        // page only.
        m.doc().drawContents(&pintor, QRectF(0, i * cuerpo.height() + 1, cuerpo.width(), cuerpo.height() - 2));
        // Undoes the shift before the page number, which is placed in paper coordinates.
        pintor.restore();
        if (!documento.Rollo) {
            // The page number, right-aligned in the bottom margin.
            pintor.setFont(m.doc().defaultFont());
            // The strip between body and paper edge: on A4 with a 12 mm margin the body ends at 12
            // + 273 = 285 mm and the strip runs to 297.
            const QRectF pie(margen, margen + cuerpo.height(), cuerpo.width(), margen);
            pintor.drawText(pie, Qt::AlignRight | Qt::AlignVCenter, QString::number(i + 1));
        }
    }
}

// A new file's name in the temporary folder, its extension by its type.
QString NombreArchivo(const QString& reporte, int tipo)
{
    QString base = reporte;
    // Replacing everything else, separators included, keeps the file inside its folder: "FC-B 1/2"
    // becomes "FC-B_1_2".
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    if (base.isEmpty()) base = QStringLiteral("reporte");
    // A type not listed here gets ".pdf". That includes type 0, which goes by the extension and so
    // ends up as a PDF.
    const char* extension = tipo == kTipoHtml ? ".htm"
        : tipo == kTipoRtf                    ? ".rtf"
        : tipo == kTipoXls                    ? ".xls"
        : tipo == kTipoRpt                    ? ".rpt"
                                              : ".pdf";
    return base + QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"))
        + QLatin1String(extension);
}

}  // namespace

void RegistraDiseno(const QString& nombre, Diseno diseno) { Disenos().insert(nombre.trimmed().toUpper(), std::move(diseno)); }
bool ExisteDiseno(const QString& nombre) { return Disenos().contains(nombre.trimmed().toUpper()); }
bool EjecutaDiseno(const QString& nombre, const Pedido& pedido, Documento& documento, QString& error)
{
    // An unknown name yields an empty function, tested below. The value is a copy, so a layout
    // that registers its own name again while running does not destroy itself.
    const auto d = Disenos().value(nombre.trimmed().toUpper());
    if (!d) {
        error = QStringLiteral("no existe el diseño de reporte ") + nombre;
        return false;
    }
    return d(pedido, documento, error);
}
void EstableceEnvioCorreo(EnvioCorreo envio) { Correo() = std::move(envio); }

DLL_Print& MotorReportes() { return *Motor(); }
// The fresh engine starts without loaded formulas, with the screen as destination and the count of
// reports at zero.
void ReiniciaMotorReportes() { Motor() = std::make_unique<DLL_Print>(); }

// Replaces what was loaded before. A negative `desde` counts as 0, and one past the end just
// leaves the list empty.
void DLL_Print::CargaFormulas(const QStringList& formulas, int desde)
{
    formulas_.Limpia();
    for (qsizetype i = std::max(0, desde); i < formulas.size(); ++i) formulas_.Agrega(formulas[i]);
}

// Fills `pedido` step by step, so after a failure it holds what was worked out up to then, and
// ImprimeReporte keeps that as the last request.
bool DLL_Print::Arma(const QString& archivo, const QStringList& orden, const QString& seleccion,
                     const QStringList& formulasDelReporte, const QStringList& subReportes, Pedido& pedido,
                     Documento& documento, QString& error) const
{
    pedido = Pedido{};
    pedido.Archivo = archivo;
    pedido.Reporte = QFileInfo(archivo.trimmed()).completeBaseName();
    // Only an "rpt" extension is dropped: "FC-B.rpt" is the report "FC-B", while "CIERRE.01" keeps
    // its whole name.
    if (QFileInfo(archivo.trimmed()).suffix().compare(QLatin1String("rpt"), Qt::CaseInsensitive) != 0)
        pedido.Reporte = QFileInfo(archivo.trimmed()).fileName();
    // A stored document is its own page.
    if (EsDocumentoGuardado(archivo.trimmed())) {
        documento = Documento{};
        if (!LeeDocumentoGuardado(archivo.trimmed(), documento, error, &pedido.Reporte, &pedido.Diseno))
            return false;
        // The selection does not filter a stored document. It is read so that the request still
        // carries it, for instance to the mail sender, and one that cannot be read fails the
        // report.
        auto s = Seleccion::Lee(seleccion, &error);
        if (!s) return false;
        pedido.Seleccion = *s;
        return true;
    }
    pedido.Opciones = LeeOpciones(archivo.trimmed());

    // The layout: named in the file, else by the report's name, else by
    // the voucher type before its "-".
    QString diseno = pedido.Opciones.value(QStringLiteral("DISENO"));
    // The full name wins over its part before the "-", so one voucher type can have a layout for a
    // single variant. A layout named in the file gets no such fallback: if it is not registered,
    // the report fails.
    if (diseno.isEmpty()) {
        diseno = pedido.Reporte;
        if (!ExisteDiseno(diseno) && diseno.contains(QLatin1Char('-'))) diseno = diseno.section(QLatin1Char('-'), 0, 0);
    }
    if (!ExisteDiseno(diseno)) {
        error = QStringLiteral("El formulario ") + archivo.trimmed() + QStringLiteral(" no tiene un diseño de reporte.");
        return false;
    }
    pedido.Diseno = diseno;

    auto s = Seleccion::Lee(seleccion, &error);
    if (!s) return false;
    pedido.Seleccion = *s;
    pedido.Orden = LeeOrden(orden);
    // A copy: the report's own assignments are added to it, and the loaded ones stay as they were
    // for the next report.
    pedido.Formulas = formulas_;
    for (const QString& f : formulasDelReporte)
        if (!f.trimmed().isEmpty()) pedido.Formulas.Agrega(f);
    for (const QString& sub : subReportes) {
        if (sub.trimmed().isEmpty()) continue;
        // Only the name is listed: "MENSAJES|{T.C} = 1" adds "MENSAJES" here, while LeeSubReporte
        // below gets the whole text with its selection.
        pedido.SubReportes.append(sub.section(QLatin1Char('|'), 0, 0).trimmed());
        std::optional<SubReporte> s;
        if (!LeeSubReporte(archivo, sub, s, error)) return false;
        if (s) pedido.Subs.append(*s);
    }

    documento = Documento{};
    // Set before the layout runs, so the layout can replace it. A "Titulo=" line with nothing
    // after it gives an empty title, not the report's name.
    documento.Titulo = pedido.Opciones.value(QStringLiteral("TITULO"), pedido.Reporte);
    // The layout must run first: while drawing it records which sub-reports it placed under its
    // rows, and the remaining ones are drawn afterwards at the end.
    return EjecutaDiseno(diseno, pedido, documento, error) && CompletaSubReportes(pedido, documento, error);
}

bool DLL_Print::EscribePdf(const Documento& documento, const QString& ruta, QString& error)
{
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(ruta);
    impresora.setCreator(QStringLiteral("Recepción"));
    PreparaImpresora(impresora, documento);
    Pinta(documento, impresora);
    // Pinta returns no result, so the file itself is checked. Its painter has ended by now, which
    // finishes the PDF.
    if (!QFileInfo(ruta).isFile() || QFileInfo(ruta).size() == 0) {
        error = QStringLiteral("No se pudo escribir el archivo ") + ruta;
        return false;
    }
    return true;
}

bool DLL_Print::ImprimeReporte(const QString& archivo, const QStringList& orden, const QString& seleccion,
                               const QString& /*conexion*/, const QString& formula1, const QString& formula2,
                               const QString& formula3, const QString& formula4, const QString& formula5,
                               const QString& subReporte1, const QString& subReporte2, const QString& subReporte3)
{
    // Arguments left out arrive as empty texts, which Arma skips.
    return ImprimeReporte(archivo, orden, seleccion, {formula1, formula2, formula3, formula4, formula5},
                          {subReporte1, subReporte2, subReporte3});
}

bool DLL_Print::ImprimeReporte(const QString& archivo, const QStringList& orden, const QString& seleccion,
                               const QStringList& formulasDelReporte, const QStringList& subReportes)
{
    ultimoError_.clear();
    ultimoArchivo_.clear();
    QString error;
    Pedido pedido;
    Documento documento;
    const bool ok = Arma(archivo, orden, seleccion, formulasDelReporte, subReportes, pedido, documento, error)
        && Envia(pedido, documento, error);
    // Kept on failure too, so the caller can see what was asked and how far it got.
    ultimoPedido_ = pedido;
    ultimoDocumento_ = documento;
    if (!ok) {
        ultimoError_ = error;
        ui::MsgBox(QStringLiteral("No se pudo imprimir el reporte: ") + error, ui::vbExclamation | ui::vbOKOnly,
                   QStringLiteral("Aviso al Operador"));
        return false;
    }
    // Counts what Envia accepted; a preview counts once its window is requested, whether or not
    // the operator prints from it.
    ++impresos_;
    return true;
}

bool Reporte(const QString& carpetaReportes, const PedidoReporte& pedido)
{
    if (carpetaReportes.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Se debe informar la Variable pPathSistema$ del Control DLL_Print"),
                   ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        return false;
    }
    // With a separator the name is used as a path, untouched. Otherwise "CIERRE" becomes
    // "CIERRE.rpt" in the folder if that file exists, and stays "CIERRE" if not.
    QString archivo = pedido.NombreRep;
    if (!archivo.contains(QLatin1Char('/')) && !archivo.contains(QLatin1Char('\\'))) {
        const QString enCarpeta = lib::FuncionesGenerales::AgregaBarra(carpetaReportes) + archivo + QStringLiteral(".rpt");
        // Without its file the report is its layout of the same name.
        if (QFileInfo::exists(enCarpeta))
            archivo = enCarpeta;
    }
    QStringList formulas;
    for (qsizetype k = 0; k < pedido.Titulos.size() && k < 5; ++k) {
        if (pedido.Titulos[k].isEmpty())
            continue;
        QString valor = pedido.Titulos[k];
        // Doubles the quotes so that one inside the title does not end the text early: Bar d'Or is
        // written 'Bar d''Or'.
        valor.replace(QLatin1Char('\''), QStringLiteral("''"));
        // The number comes from the position, so an empty title leaves a gap: "Hotel", "" and
        // "Mayo" give TituloParametro and TituloParametro2.
        formulas << QStringLiteral("TituloParametro") + (k == 0 ? QString() : QString::number(k)) + QStringLiteral(" = '")
                + valor + QLatin1Char('\'');
    }
    QStringList subReportes;
    // "Fourth" is the position in the list as given; blank entries before it still count.
    for (qsizetype k = 0; k < pedido.SubReportes.size() && k < 4; ++k)
        if (!pedido.SubReportes[k].trimmed().isEmpty())
            // Only the fourth may give its sub-report's own selection.
            subReportes << (k == 3 ? pedido.SubReportes[k].trimmed()
                                   : pedido.SubReportes[k].section(QLatin1Char('|'), 0, 0).trimmed());
    return MotorReportes().ImprimeReporte(archivo, pedido.Orden, pedido.Formula, formulas, subReportes);
}

bool DLL_Print::Envia(const Pedido& pedido, const Documento& documento, QString& error)
{
    if (Destino == DestinoImpresora()) {
        QString nombre = NombreImpresora.trimmed();
        if (nombre.isEmpty()) nombre = QPrinterInfo::defaultPrinterName();
        if (nombre.isEmpty()) {
            error = QStringLiteral("no hay una impresora predeterminada en este equipo.");
            return false;
        }
        // The comparison is exact, case included. It also covers the default name found above.
        if (!QPrinterInfo::availablePrinterNames().contains(nombre)) {
            error = QStringLiteral("no se encuentra la impresora ") + nombre + QLatin1Char('.');
            return false;
        }
        QPrinter impresora(QPrinterInfo::printerInfo(nombre), QPrinter::HighResolution);
        PreparaImpresora(impresora, documento);
        Pinta(documento, impresora);
        if (impresora.printerState() == QPrinter::Error) {
            error = QStringLiteral("la impresora ") + nombre + QStringLiteral(" no aceptó el trabajo.");
            return false;
        }
        return true;
    }
    if (Destino == DestinoArchivo() || Destino == DestinoCorreo()) {
        // Mail ignores ArchivoDestino and always gets a new file, so it cannot overwrite the one
        // chosen for exports.
        QString ruta = Destino == DestinoArchivo() ? ArchivoDestino.trimmed() : QString();
        if (ruta.isEmpty()) {
            const QString carpeta = lib::Estacion::CarpetaTemporal();
            if (!lib::Estacion::AseguraCarpetaPrivada(carpeta, &error)) return false;
            ruta = carpeta + QLatin1Char('/') + NombreArchivo(pedido.Reporte, Destino == DestinoArchivo() ? TipoArchivo : kTipoPdf);
        }
        // The mail sender takes a PDF.
        if (!(Destino == DestinoArchivo() ? Exporta(documento, ruta, TipoArchivo, error, &pedido)
                                          : EscribePdf(documento, ruta, error)))
            return false;
        // Set before the mail is tried, so UltimoArchivo still names the PDF when sending fails.
        ultimoArchivo_ = ruta;
        if (Destino == DestinoCorreo()) {
            if (!Correo()) {
                error = QStringLiteral("el envío por correo no está disponible; el reporte quedó en ") + ruta;
                return false;
            }
            return Correo()(ruta, pedido, error);
        }
        return true;
    }
    // The screen: a print preview, from which the operator may print.
    ui::FabricaVentana f;
    f.nombre = QStringLiteral("VistaPrevia");
    // The document is captured by copy, here and in the paint handler, because the preview can ask
    // for painting after this call has returned.
    f.crear = [documento](QWidget* padre) -> QObject* {
        auto* impresora = new QPrinter(QPrinter::HighResolution);
        PreparaImpresora(*impresora, documento);
        auto* vista = new QPrintPreviewDialog(impresora, padre);
        vista->setObjectName(QStringLiteral("VistaPrevia"));
        vista->setWindowTitle(documento.Titulo);
        vista->resize(900, 700);
        // Runs again whenever the preview needs its pages, so Pinta must not change the document.
        QObject::connect(vista, &QPrintPreviewDialog::paintRequested, vista,
                         [documento](QPrinter* p) { Pinta(documento, *p); });
        // The dialog does not own a printer passed to it. The signal comes from the QObject base
        // destructor, after the dialog's own part is gone, so the printer outlives its last use.
        QObject::connect(vista, &QObject::destroyed, [impresora] { delete impresora; });
        return vista;
    };
    ui::operador().Ventana(f);
    return true;
}

}  // namespace platform::report
