// FrmTomaDatosInscripcionAfip ("Toma Datos Formulario Inscripcion AFIP"):
// the tax agency's registration-certificate page in a web view. The window
// puts the tax id into the page's form and leaves the cursor in the page's
// verification-code field; once the operator has the certificate on screen,
// "Tomar Datos y Cerrar" reads the taxpayer's data out of the page's text.
//
//   taxpayer::FrmTomaDatosInscripcionAfip w;
//   w.pCuit = "20123456786";
//   w.Carga();                      // navigates and fills the form
//   w.exec();
//   if (w.pOK) ... w.pRazonSocial, w.pDireccion, w.pCondicionIVA ...
//
// The certificate host is the configuration key INSCRIPCIONAFIP_SERVIDOR
// (default ServidorConstanciaPredeterminado); EstableceServidorConstancia
// overrides it.
#pragma once

#include <QDialog>
#include <QString>

class QWebEngineView;

namespace platform::ui { class BarraHerramientas; }

namespace taxpayer {

inline constexpr const char* ServidorConstanciaPredeterminado = "https://seti.afip.gob.ar";
inline constexpr const char* RutaConstancia = "/padron-puc-constancia-internet/jsp/Constancia.jsp";

QString ServidorConstancia();
void EstableceServidorConstancia(const QString& servidor);
// How long the window waits for the page, in milliseconds (25 seconds by default).
void EstableceEsperaConstanciaMs(int ms);

// The taxpayer's data as a certificate shows them.
struct DatosInscripcion {
    QString Cuit, RazonSocial, Direccion, Localidad, CodigoPostal, CondicionIVA, Provincia;
};
enum class Constancia { Ninguna, Tomada, Incompleta };
// Reads a certificate's text: `exterior` tells its kind ("CONSTANCIA DE
// INSCRIPCION" or "CONSTANCIA DE OPCION"), `texto` holds its lines (line
// ends "\r\n" or "\n"). Ninguna: not a certificate; Incompleta: a label or a
// separator it needs is missing (`falta` tells which); Tomada: `d` filled.
Constancia LeeConstancia(const QString& exterior, const QString& texto, DatosInscripcion& d, QString* falta = nullptr);

class FrmTomaDatosInscripcionAfip : public QDialog {
    Q_OBJECT
public:
    explicit FrmTomaDatosInscripcionAfip(QWidget* padre = nullptr);
    ~FrmTomaDatosInscripcionAfip() override;

    QString pCuit, pRazonSocial, pDireccion, pLocalidad, pCodigoPostal, pCondicionIVA, pProvincia;
    QString pPiso, pDpto, pNroCalle;  // never written here
    bool pOK = false;

    // Navigates to the certificate page, waits for it (the operator may
    // work meanwhile) and fills its form with pCuit.
    void Carga();
    // "TOMARDATOS" takes the data and hides the window; "IMPRIMIR" prints
    // the page.
    void TbarUtil_ButtonClick(const QString& clave);
    void Redimensiona();

    QWebEngineView* WebBrowser1() const { return web_; }
    platform::ui::BarraHerramientas* TbarUtil() const { return barra_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    QString Texto(const char* propiedad);
    void TomaDatos();

    platform::ui::BarraHerramientas* barra_ = nullptr;
    QWebEngineView* web_ = nullptr;
};

}  // namespace taxpayer
