/*
 * Loads the tax agency's certificate page in a web view, puts the tax id in its form and turns the
 * certificate the operator obtains into plain fields. Carga comes first and waits for the page and
 * its script in nested event loops; the toolbar then leads to TomaDatos, which fetches the page's
 * text through Texto and hands it to LeeConstancia. That parser needs no window and relies on
 * labels and line order. The caller reads the result from the window's public fields once pOK is
 * true. The host override and the load timeout are globals, shared between windows.
 */
#include "taxpayer/frmtomadatosinscripcionafip.h"

#include "json/json.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <QEventLoop>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace taxpayer {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

QString gServidorInscripcion;
int gEsperaMs = 25000;

// The page's script answers within this time or not at all.
constexpr int kEsperaScriptMs = 10000;

// These keys both create the toolbar buttons and select the action in TbarUtil_ButtonClick, so the
// two uses must stay the same.
const QString kTomarDatos = QStringLiteral("TOMARDATOS");
const QString kImprimir = QStringLiteral("IMPRIMIR");

// Gives -1 when the text is absent. Case is ignored but accents are not, so the labels match only
// in their unaccented spelling.
int Busca(const QString& texto, const QString& que, int desde = 0)
{
    return int(texto.indexOf(que, desde, Qt::CaseInsensitive));
}

// The lines of a text, each without its line end.
class Lineas {
public:
    // Keeps a reference, not a copy: the text must be a variable that outlives this object.
    explicit Lineas(const QString& texto) : mTexto(texto) {}
    // The line that holds position p.
    int LineaDe(int p) const
    {
        // The result is the offset of the line's end, not its start; a last line without a line
        // feed ends at the text's size.
        int fin = int(mTexto.indexOf(QLatin1Char('\n'), p));
        return fin < 0 ? int(mTexto.size()) : fin;
    }
    // The line after the one that ends at `fin` (its end is left in fin).
    QString Siguiente(int& fin) const
    {
        // With "A\nBC", LineaDe(0) gives 1; the first call returns "BC" and leaves fin at 4, the
        // text's size, so the next call returns a null string.
        if (fin >= mTexto.size())
            return QString();
        const int inicio = fin + 1;
        fin = LineaDe(inicio);
        return mTexto.mid(inicio, fin - inicio);
    }

private:
    const QString& mTexto;
};

}  // namespace

QString ServidorConstancia()
{
    // The override wins over the configuration key, and a key that is missing or blank falls back
    // to the default host.
    if (!gServidorInscripcion.isEmpty())
        return gServidorInscripcion;
    const QString configurado = ModGlobal::Cfg(QStringLiteral("INSCRIPCIONAFIP_SERVIDOR")).trimmed();
    return configurado.isEmpty() ? QString::fromLatin1(ServidorConstanciaPredeterminado) : configurado;
}

// An empty `servidor` removes the override.
void EstableceServidorConstancia(const QString& servidor) { gServidorInscripcion = servidor; }
void EstableceEsperaConstanciaMs(int ms) { gEsperaMs = ms; }

// Fills a local record and copies it to `d` only at the end, so `d` keeps its earlier contents
// unless the result is Tomada.
Constancia LeeConstancia(const QString& exterior, const QString& textoPagina, DatosInscripcion& d, QString* falta)
{
    const auto incompleta = [falta](const char* que) {
        if (falta)
            *falta = QString::fromUtf8(que);
        return Constancia::Incompleta;
    };
    // The kind decides where the address is looked for and which VAT code is given; if both titles
    // appear, the registration certificate wins.
    bool inscripcion = Busca(exterior, QStringLiteral("CONSTANCIA DE INSCRIPCION")) >= 0;
    if (!inscripcion && Busca(exterior, QStringLiteral("CONSTANCIA DE OPCION")) < 0)
        return Constancia::Ninguna;
    // Lines end in "\n" (a carriage return before it is dropped).
    QString texto = textoPagina;
    texto.remove(QLatin1Char('\r'));
    const Lineas lineas(texto);

    const QString etiquetaCuit = QStringLiteral("CUIT: ");
    const int pCuit = Busca(texto, etiquetaCuit);
    if (pCuit < 0)
        return incompleta("CUIT: ");
    // From here `fin` is the reading cursor: each Siguiente moves it one line on, so the order of
    // these reads must follow the order of the lines in the certificate.
    int fin = lineas.LineaDe(pCuit);
    DatosInscripcion r;
    r.Cuit = texto.mid(pCuit + etiquetaCuit.size(), fin - pCuit - int(etiquetaCuit.size())).trimmed();
    r.RazonSocial = lineas.Siguiente(fin).trimmed();
    // A registration certificate has its address on the labelled line, so the cursor jumps there;
    // the other kind has it on the line right after the name.
    if (inscripcion) {
        const QString etiqueta = QStringLiteral("DOMICILIO FISCAL");
        const int p = Busca(texto, etiqueta);
        if (p < 0)
            return incompleta("DOMICILIO FISCAL");
        fin = lineas.LineaDe(p);
        // One separator after the label.
        r.Direccion = texto.mid(p + etiqueta.size() + 1, fin - p - int(etiqueta.size()) - 1).trimmed();
    } else {
        r.Direccion = lineas.Siguiente(fin).trimmed();
    }
    QString localidad = lineas.Siguiente(fin).trimmed();
    QString postal;
    // Two layouts: "LA PLATA" followed by "1900-BUENOS AIRES" gives the locality, then code and
    // province from the second line; a single "1000-CAPITAL" gives code "1000" and uses "CAPITAL"
    // as both locality and province.
    if (const int guion = int(localidad.indexOf(QLatin1Char('-'))); guion >= 0) {
        postal = localidad;
        localidad = localidad.mid(guion + 1);
    } else {
        postal = lineas.Siguiente(fin).trimmed();
    }
    const int guion = int(postal.indexOf(QLatin1Char('-')));
    if (guion < 0)
        return incompleta("código postal - provincia");
    r.Localidad = localidad;
    r.CodigoPostal = postal.left(guion);
    r.Provincia = postal.mid(guion + 1);
    if (inscripcion)
        r.CondicionIVA = Busca(texto, QStringLiteral("IVA EXENTO")) >= 0 ? QStringLiteral("4") : QStringLiteral("1");
    else
        r.CondicionIVA = QStringLiteral("5");
    d = r;
    return Constancia::Tomada;
}

FrmTomaDatosInscripcionAfip::FrmTomaDatosInscripcionAfip(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FrmTomaDatosInscripcionAfip"));
    setWindowTitle(QStringLiteral("Toma Datos Formulario Inscripcion AFIP"));
    // The size the window was designed in, 12120 x 8955 twips.
    resize(808, 597);
    // The web engine's sandbox refuses to start under the administrator
    // account; there it runs without it (the page is the agency's).
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    barra_ = new ui::BarraHerramientas({kTomarDatos, kImprimir}, this);
    barra_->setObjectName(QStringLiteral("TbarUtil"));
    if (auto* b = barra_->Boton(kTomarDatos))
        b->setText(QStringLiteral("Tomar Datos y Cerrar"));
    if (auto* b = barra_->Boton(kImprimir))
        b->setText(QStringLiteral("Imprimir"));
    // Created after the sandbox variable is set, because the engine reads it when it starts.
    web_ = new QWebEngineView(this);
    web_->setObjectName(QStringLiteral("WebBrowser1"));
    // Silent: the page's script errors are not shown.
    web_->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(barra_, &ui::BarraHerramientas::clicked, this, &FrmTomaDatosInscripcionAfip::TbarUtil_ButtonClick);
    ui::FuncionesFormulario::AplicaEstilo(this, false);
}

// The toolbar and the view are children of the dialog, so Qt deletes them with it.
FrmTomaDatosInscripcionAfip::~FrmTomaDatosInscripcionAfip() = default;

void FrmTomaDatosInscripcionAfip::Carga()
{
    // Cleared first so that a window used again does not report the data of an earlier
    // certificate.
    pOK = false;
    QEventLoop espera;
    bool cargada = false, termino = false;
    // Connected before load() so the signal cannot be missed; `termino` tells a load that ended,
    // well or badly, from a wait that ran out of time.
    const auto c = connect(web_, &QWebEngineView::loadFinished, &espera, [&](bool ok) {
        cargada = ok;
        termino = true;
        espera.quit();
    });
    QTimer::singleShot(gEsperaMs, &espera, &QEventLoop::quit);
    // The path begins with a slash, so the configured host is written without one at its end.
    web_->load(QUrl(ServidorConstancia() + QString::fromLatin1(RutaConstancia)));
    // The operator can work with the program while the page loads.
    espera.exec();
    // Later page loads, such as the operator sending the form, must no longer write to these local
    // flags.
    disconnect(c);
    if (!termino || !cargada) {
        ui::MsgBox(QStringLiteral("No se puede conectar con la pagina de Afip, o la misma a cambiado la forma de "
                                  "validar los datos consultelo con soporte y vuelva a intentarlo"),
                   ui::vbQuestion, QStringLiteral("Aviso al operdor!!!"));
        return;
    }
    // The tax id enters the page's script only as a quoted string.
    const QString script = QStringLiteral("(function(){var f=document.forms['constancia'];"
                                          "if(!f||!f.elements['Cuit']||!f.elements['captchaField'])return false;"
                                          "f.elements['Cuit'].value=\"%1\";f.elements['captchaField'].focus();"
                                          "return true;})()")
                               .arg(JSON::CodificarCadena(pCuit));
    // A missing form and a script that does not answer in time both leave a false result. Retry
    // runs the script again; another answer leaves the loop with the page open and the form not
    // filled in.
    for (;;) {
        QEventLoop js;
        QVariant resultado;
        web_->page()->runJavaScript(script, [&](const QVariant& r) {
            resultado = r;
            js.quit();
        });
        QTimer::singleShot(kEsperaScriptMs, &js, &QEventLoop::quit);
        js.exec();
        if (resultado.toBool())
            break;
        const int r = FuncionesGenerales::TrataError(
            0, QStringLiteral("La página no tiene el formulario de la constancia (\"constancia\", \"Cuit\", "
                              "\"captchaField\")"),
            -1, QStringLiteral("Form_Load()"));
        if (r != ui::vbRetry)
            break;
    }
    // The script focused the field inside the page; the view itself also needs the focus for the
    // operator's keys to reach it.
    web_->setFocus();
}

QString FrmTomaDatosInscripcionAfip::Texto(const char* propiedad)
{
    // runJavaScript answers through a callback, so a local loop turns it into a plain return
    // value. On a timeout the text stays empty, and an empty outerText makes LeeConstancia answer
    // Ninguna.
    QEventLoop js;
    QString texto;
    web_->page()->runJavaScript(QStringLiteral("document.body ? document.body.%1 : ''").arg(QLatin1String(propiedad)),
                                [&](const QVariant& r) {
                                    texto = r.toString();
                                    js.quit();
                                });
    QTimer::singleShot(kEsperaScriptMs, &js, &QEventLoop::quit);
    js.exec();
    return texto;
}

void FrmTomaDatosInscripcionAfip::TomaDatos()
{
    DatosInscripcion d;
    QString falta;
    // When the page is not yet a certificate the click does nothing and the window stays open; an
    // incomplete one is reported and also leaves it open, with the fields untouched.
    switch (LeeConstancia(Texto("outerText"), Texto("innerText"), d, &falta)) {
    case Constancia::Ninguna:
        return;
    case Constancia::Incompleta:
        FuncionesGenerales::TrataError(0, QStringLiteral("La constancia no tiene el dato \"%1\"").arg(falta),
                                       ui::vbOKOnly, QStringLiteral("TbarUtil_ButtonClick"));
        return;
    case Constancia::Tomada:
        break;
    }
    // From here pCuit holds the tax id as the certificate shows it, replacing the one the caller
    // set.
    pCuit = d.Cuit;
    pRazonSocial = d.RazonSocial;
    pDireccion = d.Direccion;
    pLocalidad = d.Localidad;
    pCodigoPostal = d.CodigoPostal;
    pProvincia = d.Provincia;
    pCondicionIVA = d.CondicionIVA;
    pOK = true;
    accept();  // hides: the caller reads the data
}

void FrmTomaDatosInscripcionAfip::TbarUtil_ButtonClick(const QString& clave)
{
    if (clave.compare(kTomarDatos, Qt::CaseInsensitive) == 0) {
        TomaDatos();
    } else if (clave.compare(kImprimir, Qt::CaseInsensitive) == 0) {
        QPrinter impresora;
        web_->print(&impresora);
    }
}

void FrmTomaDatosInscripcionAfip::Redimensiona()
{
    // The toolbar across the top; the page below it, 240 twips (16 pixels)
    // short of the window's width and height.
    const int alto = barra_->sizeHint().height();
    barra_->setGeometry(0, 0, width(), alto);
    // With a toolbar 30 pixels high, a window of 808 x 597 gives the page 792 x 551 at y = 32. The
    // lower bound of 0 avoids negative sizes in a very small window.
    web_->setGeometry(0, alto + 2, std::max(0, width() - 16), std::max(0, height() - 16 - alto));
}

void FrmTomaDatosInscripcionAfip::resizeEvent(QResizeEvent* evento)
{
    QDialog::resizeEvent(evento);
    Redimensiona();
}

}  // namespace taxpayer
