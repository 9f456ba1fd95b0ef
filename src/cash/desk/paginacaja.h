// The cash page of the reports tab: the page view under " Saldos de Caja"
// that shows the cash report of the station's cash register for a period.
//
//   cash::PaginaCaja pagina;                   // the view, the writer
//   panel->layout()->addWidget(pagina.WbCaja());
//   pagina.PrepararHtmlCaja();                 // when the window loads
//   pagina.CargarGrafico(desde, hasta, operativa, fiscal);   // "&Cargar"
//
// The page and its style sheet go into the station's private temporary
// folder (mode 0700).
#pragma once

#include <QString>
#include <array>
#include <memory>

class QTextBrowser;
class QWidget;
class DB_Dll;

namespace cash {

class clsCtrlCajas;

class PaginaCaja {
public:
    explicit PaginaCaja(QWidget* padre = nullptr);
    ~PaginaCaja();

    // The page view (owned by its parent, or by this object without one).
    QTextBrowser* WbCaja() const { return vista_; }
    const QString& DirectorioPaginas() const { return directorio_; }
    const QString& ArchivoCaja() const { return archivo_; }
    clsCtrlCajas& Escritor();

    // The page folder and file, the style sheet, a blank view.
    void PrepararHtmlCaja();
    // Writes the report for the period (the boxes' texts as typed, the
    // operating date) and shows the page as written, read again at every
    // load. False when a report is still running (the view is left as it
    // is) or the page could not be written (the view says so).
    bool CargarGrafico(const QString& desde, const QString& hasta, const QString& fechaOperativa,
                       bool imprimirFiscal);
    // Shows a page file in the view.
    void MostrarHtmlCaja(const QString& ruta);

    // The six account titles from configuration (blanks when empty).
    void CargarTitulosCuentas();
    const std::array<QString, 6>& Titulos() const { return titulos_; }
    // Adds to `Texto` the condition on the code length of the accounts one
    // level below `Codigo`.
    void CondicionProximoNivel(const QString& Codigo, QString& Texto);

private:
    std::unique_ptr<QTextBrowser> propia_;
    QTextBrowser* vista_ = nullptr;
    std::unique_ptr<clsCtrlCajas> escritor_;
    QString directorio_;
    QString archivo_;
    std::array<QString, 6> titulos_;
};

}  // namespace cash
