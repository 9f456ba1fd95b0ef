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
//   - DestinoArchivo(): a PDF file (ArchivoDestino, or a new file in the
//     private temporary folder);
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
// A report file is a small text file of ours: a line "Diseno=<layout>" and
// optional "Clave=valor" lines that the layout reads (Titulo=...). A file
// without a "Diseno" line, or a name without a file, takes the layout named
// like the file ("COMANDA_BAR.rpt"), else the one named like the voucher
// type before its "-" ("FC-A.rpt" -> "FC").
#pragma once

#include "platform/report/seleccion.h"

#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform::report {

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
};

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
    QString UltimoArchivo() const { return ultimoArchivo_; }  // the PDF of the file and mail destinations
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
// report could not be made. A sub-report's own selection is not supported by
// the layouts: only its name reaches them.
bool Reporte(const QString& carpetaReportes, const PedidoReporte& pedido);

// The engine of the run.
DLL_Print& MotorReportes();
// Back to a fresh engine (tests).
void ReiniciaMotorReportes();

}  // namespace platform::report
