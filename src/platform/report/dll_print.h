// The report engine: one object for the run.
//
// A report is a report file that names one of the program's layouts, the
// selection of the rows it prints, sort fields, formula assignments (the
// company heading and the like) and sub-reports. The engine reads the
// selection into conditions (it never runs the text), asks the layout for
// the document and sends it to the destination set:
//   - DestinoPantalla(): a print preview, from which the operator may print;
//   - DestinoImpresora(): the printer named in NombreImpresora (a CUPS
//     queue), else the default printer;
//   - DestinoArchivo(): a file (ArchivoDestino, or a new file in the
//     private temporary folder) of the type TipoArchivo: a PDF, a web page
//     in UTF-8, an RTF document, a spreadsheet or the engine's stored
//     document (exportacion.h); type 0 goes by the file's extension (".htm"
//     or ".html", ".rtf", ".xls", ".rpt"; a PDF otherwise);
//   - DestinoCorreo(): a PDF in the temporary folder handed to the mail
//     sender installed with EstableceEnvioCorreo.
// The layouts read the rows on the program's own database connection; no
// connection text with a password is needed or kept.
//
//   auto& m = platform::report::MotorReportes();
//   m.CargaFormulas({"NombreEmpresa = 'Hotel'", ""}, 0);
//   m.Destino = m.DestinoArchivo();  m.ArchivoDestino = "/tmp/x.pdf";
//   m.ImprimeReporte(carpeta + "FC-B.rpt", {""}, "{V_MV_CPTE.TC} = 'FC  '", QString());
//
// A stored document (exportacion.h) given as the report file is printed or
// exported as it was stored: no layout runs and no rows are read again.
//
// A report file is a small text file of ours: a line "Diseno=<layout>" and
// optional "Clave=valor" lines that the layout reads (Titulo=...). A file
// without a "Diseno" line, or a name without a file, takes the layout named
// like the file ("COMANDA_BAR.rpt"), else the one named like the voucher
// type before its "-" ("FC-A.rpt" -> "FC").
//
// Sub-reports. The caller names the sub-reports a report carries; each is
// a report file of its own in the parent's folder ("<name>.rpt") or a
// layout registered under its name. Its file says where its rows come from
// and how it hangs from its parent:
//   Tabla=V_MV_CIERRECAJA01                 its own data source
//   Campos=TIPOMENSAJE,MENSAJE              the columns drawn (default: all)
//   Encabezados=Tipo,Mensaje                their headings (default: names)
//   Vinculos={V_MV_CIERRECAJA.IDCIERRE}={V_MV_CIERRECAJA01.IDCIERRE}
//                                           parent field = own field, ";" between
//   Seccion=Detalle                         under each parent row; default:
//                                           at the end of the report
//   Orden=+{V_MV_CIERRECAJA01.ID}           its sort fields, "," between
//   Seleccion={V_MV_CIERRECAJA01.TIPOMENSAJE} = 'AVISO'   its own selection
//   Titulo=Mensajes                         a caption above its rows
//   Diseno=<layout>                         a layout draws it instead
// A caller may give a sub-report's selection with its name: "name|formula".
// A link takes the parent's value from the parent row the layout hands
// over (section Detalle), else from the parent's selection ("=" condition
// on that field); a link without a value draws nothing, and so does a
// sub-report without rows. The rows are read through the data source the
// program installs (EstableceFuenteDatos); the column headings of a long
// sub-report repeat on every page it runs over.
#pragma once

#include "platform/report/seleccion.h"

#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform::report {

// A row handed to the sub-reports: values by upper-cased field name
// ("CAMPO", or "TABLA.CAMPO" where two tables share a name).
using Registro = QMap<QString, QVariant>;

// One link between a parent field and a field of the sub-report.
struct Vinculo {
    QString TablaPadre, CampoPadre;  // {TablaPadre.CampoPadre}
    QString Tabla, Campo;            // {Tabla.Campo} of the sub-report
};

// A sub-report as its file (or its layout) describes it.
struct SubReporte {
    QString Nombre;
    QString Archivo;                  // its file; empty when only a layout draws it
    QString Diseno;                   // a layout that draws it; empty: the engine's table
    QMap<QString, QString> Opciones;  // the lines of its file, keys upper-cased
    QString Tabla;
    QStringList Campos, Encabezados;
    QString Titulo;
    QList<Vinculo> Vinculos;
    QList<CampoOrden> Orden;
    report::Seleccion Seleccion;      // its own selection, before the links
    bool EnDetalle = false;           // under each parent row, else at the report's end
};

// What a layout gets for one print.
struct Pedido {
    QString Archivo;                 // the report file as given
    QString Reporte;                 // its name: the file name without folder and extension
    QString Diseno;                  // the layout
    QMap<QString, QString> Opciones; // "Clave=valor" lines of the file, keys upper-cased
    report::Seleccion Seleccion;
    QList<CampoOrden> Orden;
    report::Formulas Formulas;
    QStringList SubReportes;         // non-empty names only
    QList<SubReporte> Subs;          // those of them that have a file or a layout

    // Kept by the engine while the layout draws: the sub-reports a layout
    // placed under its rows, and the first failure of one.
    mutable QStringList SubReportesDibujados;
    mutable QString ErrorSubReporte;
};

// The rows of a sub-report, as text ready to be drawn.
struct FilasSubReporte {
    QStringList Columnas;          // the source's columns, in order
    QList<QStringList> Valores;    // one list per row, in the order of Columnas
};
// Reads a sub-report's rows from its table, with the selection made of its
// own and its links, in its sort order, each value written as the
// program shows it (the sub-report's options may say more, such as which
// columns are amounts); false with the reason.
using FuenteDatos = std::function<bool(const SubReporte& sub, const Seleccion& seleccion, FilasSubReporte& filas,
                                       QString& error)>;
void EstableceFuenteDatos(FuenteDatos fuente);

// The sub-reports of section Detalle drawn for one parent row, as HTML to
// put right after that row (close an open table first). A layout that
// draws rows calls it for each of them; those it never places the engine
// draws at the report's end.
QString DibujaSubReportesDetalle(const Pedido& pedido, const Registro& fila);

// What a layout makes: a page of HTML (every value escaped by the layout)
// and the paper it goes on. The margin is the only one: the text runs from
// the paper's edge plus the margin. Sheets carry their page number in the
// bottom margin; a roll is cut as long as its content and has none.
struct Documento {
    QString Titulo;
    QString Html;
    QSizeF PapelMm = QSizeF(210, 297);  // A4; on a roll only the width counts
    qreal MargenMm = 12;
    bool Rollo = false;
};

// A layout: fills the document for the request; false with the reason when
// it cannot (no rows is not a failure: the layout says so on the page).
using Diseno = std::function<bool(const Pedido& pedido, Documento& documento, QString& error)>;
// Registers a layout under a name (compared without regard to case);
// registering the name again replaces it.
void RegistraDiseno(const QString& nombre, Diseno diseno);
bool ExisteDiseno(const QString& nombre);
// Runs a registered layout (false with a reason when there is none).
bool EjecutaDiseno(const QString& nombre, const Pedido& pedido, Documento& documento, QString& error);

// Sends a PDF by mail; gets the request the PDF was made for (its report
// name and the selection that names the voucher); false with the reason
// when it could not.
using EnvioCorreo = std::function<bool(const QString& archivoPdf, const Pedido& pedido, QString& error)>;
void EstableceEnvioCorreo(EnvioCorreo envio);

class DLL_Print {
public:
    int DestinoPantalla() const { return 0; }
    int DestinoImpresora() const { return 1; }
    int DestinoArchivo() const { return 2; }
    int DestinoCorreo() const { return 3; }

    int Destino = 0;
    QString NombreImpresora;
    QString ControladorImpresora;
    QString PuertoImpresora;
    QString ArchivoDestino;   // file destination; empty: a new file in the temporary folder
    int TipoArchivo = 0;      // the file destination's type (kTipo... of exportacion.h; 0: by extension)
    int AccionReporte = 0;

    // Loads the formula assignments from index `desde` on; empty entries are
    // skipped. They stay for the next reports until loaded again.
    void CargaFormulas(const QStringList& formulas, int desde = 0);

    // Prints one report on the destination set. The connection text is not
    // used (the layouts read on the program's connection). The five
    // assignments, when given, are added to the loaded formulas for this
    // report only. Returns false, after telling the operator, when the report
    // could not be made or sent.
    bool ImprimeReporte(const QString& archivo, const QStringList& orden, const QString& seleccion,
                        const QString& conexion, const QString& formula1 = QString(),
                        const QString& formula2 = QString(), const QString& formula3 = QString(),
                        const QString& formula4 = QString(), const QString& formula5 = QString(),
                        const QString& subReporte1 = QString(), const QString& subReporte2 = QString(),
                        const QString& subReporte3 = QString());

    // The same with the report's own formula assignments and any number of
    // sub-reports.
    bool ImprimeReporte(const QString& archivo, const QStringList& orden, const QString& seleccion,
                        const QStringList& formulasDelReporte, const QStringList& subReportes);
    // After a report: what was asked and made (tests and the mail window read
    // these).
    const Pedido& UltimoPedido() const { return ultimoPedido_; }
    const Documento& UltimoDocumento() const { return ultimoDocumento_; }
    QString UltimoArchivo() const { return ultimoArchivo_; }  // the file of the file and mail destinations
    QString UltimoError() const { return ultimoError_; }
    int Impresos() const { return impresos_; }                 // reports sent since the start

    // Makes the document of a report without sending it anywhere.
    bool Arma(const QString& archivo, const QStringList& orden, const QString& seleccion,
              const QStringList& formulasDelReporte, const QStringList& subReportes, Pedido& pedido,
              Documento& documento, QString& error) const;

    // Writes a document as PDF; false with the reason.
    static bool EscribePdf(const Documento& documento, const QString& ruta, QString& error);

private:
    bool Envia(const Pedido& pedido, const Documento& documento, QString& error);

    report::Formulas formulas_;
    Pedido ultimoPedido_;
    Documento ultimoDocumento_;
    QString ultimoArchivo_;
    QString ultimoError_;
    int impresos_ = 0;
};

// The report runner: one report of the reports folder (or a full path) with
// its selection, sort fields, up to five title texts and up to four
// sub-reports, on the engine's destination. No connection text: the layouts
// read on the program's connection.
struct PedidoReporte {
    QString NombreRep;        // a name of the folder (".rpt" added), or a path with a separator
    QStringList Orden;        // sort fields "+{Tabla.Campo}"
    QString Formula;          // selection of the main report
    QStringList Titulos;      // entries 0 to 4 ("TituloParametro", "TituloParametro1" ...); empty: not given
    QStringList SubReportes;  // up to four names; the fourth may carry "name|selection"
};
// False, after telling the operator, without a reports folder or when the
// report could not be made. The fourth sub-report's "|formula" becomes that
// sub-report's own selection.
bool Reporte(const QString& carpetaReportes, const PedidoReporte& pedido);

// The engine of the run.
DLL_Print& MotorReportes();
// Back to a fresh engine (tests).
void ReiniciaMotorReportes();

}  // namespace platform::report
