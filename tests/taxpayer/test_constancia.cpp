// The registration-certificate window: the certificate's text read as a
// table of cases, and the window against a page served on loopback.
#include "taxpayer/frmtomadatosinscripcionafip.h"

#include "platform/ui/barraherramientas.h"
#include "platform/ui/operadorguionado.h"
#include "support/servidorhttp.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

// The web engine frees some of its objects through a base of another size;
// that is the engine's own affair, not this program's.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

using taxpayer::Constancia;
using taxpayer::DatosInscripcion;
namespace ui = platform::ui;

namespace {

// One row: the certificate's text, the outcome expected from reading it and the seven fields
// expected in `datos`. The bars must follow the order in which Junta joins the fields, because the
// two strings are compared whole.
struct Caso {
    const char* nombre;
    const char* texto;
    Constancia resultado;
    const char* datos;  // cuit|razón social|dirección|localidad|cp|provincia|iva
};

// An empty field still leaves its bar, so a result with nothing filled gives six bars, "||||||",
// and a value that lands in the wrong field shows up as a mismatch.
QString Junta(const DatosInscripcion& d)
{
    return QStringList{d.Cuit, d.RazonSocial, d.Direccion, d.Localidad, d.CodigoPostal, d.Provincia, d.CondicionIVA}
        .join('|');
}

// The blank after the tax id and the CRLF line ends belong to the case: the first row expects
// "20-12345678-6" with neither of them attached.
const char kInscripcion[] = "CONSTANCIA DE INSCRIPCION\r\nCUIT: 20-12345678-6 \r\nPEREZ JUAN\r\n"
                            "DOMICILIO FISCAL: SAN MARTIN 100\r\nGODOY CRUZ\r\n5501-MENDOZA\r\nIMPUESTOS\r\n";

}  // namespace

TEST(Constancia, ElTextoDeLaConstancia)
{
    // Rows that are not Tomada expect all fields empty, even where the lines before the fault
    // could be read: with "1000 D" the tax id 2 must not come back either. The postal line splits
    // at its hyphen, so 5501-MENDOZA gives 5501 and MENDOZA. When that line stands where the
    // locality should, as 4400-SALTA does, SALTA serves as both locality and province and the next
    // line, OTRA, is left out.
    const Caso casos[] = {
        {"inscripción", kInscripcion, Constancia::Tomada,
         "20-12345678-6|PEREZ JUAN|SAN MARTIN 100|GODOY CRUZ|5501|MENDOZA|1"},
        {"sin blanco antes del fin de línea el cuit queda entero",
         "Constancia de Inscripcion\nCUIT: 20-12345678-6\nPEREZ JUAN\nDomicilio Fiscal: MITRE 1\nCORDOBA\n5000-CORDOBA",
         Constancia::Tomada, "20-12345678-6|PEREZ JUAN|MITRE 1|CORDOBA|5000|CORDOBA|1"},
        {"iva exento", "CONSTANCIA DE INSCRIPCION\nCUIT: 30-1\nCLUB\nDOMICILIO FISCAL: A 1\nX\n1000-CABA\nIVA EXENTO",
         Constancia::Tomada, "30-1|CLUB|A 1|X|1000|CABA|4"},
        {"opción: la dirección es la línea siguiente",
         "CONSTANCIA DE OPCION\nCUIT: 27-2\nGOMEZ ANA\nBELGRANO 5\nSALTA\n4400-SALTA", Constancia::Tomada,
         "27-2|GOMEZ ANA|BELGRANO 5|SALTA|4400|SALTA|5"},
        {"localidad con guion es la línea postal",
         "CONSTANCIA DE OPCION\nCUIT: 27-2\nGOMEZ ANA\nBELGRANO 5\n4400-SALTA\nOTRA", Constancia::Tomada,
         "27-2|GOMEZ ANA|BELGRANO 5|SALTA|4400|SALTA|5"},
        {"ni inscripción ni opción", "OTRA PAGINA\nCUIT: 1\nA\nB\nC\n1-D", Constancia::Ninguna, "||||||"},
        {"sin la etiqueta del cuit", "CONSTANCIA DE OPCION\nCUIL 27-2\nGOMEZ\nB\nS\n1-S", Constancia::Incompleta,
         "||||||"},
        {"sin domicilio fiscal", "CONSTANCIA DE INSCRIPCION\nCUIT: 2\nA\nB\nC\n1-D", Constancia::Incompleta, "||||||"},
        {"línea postal sin guion", "CONSTANCIA DE OPCION\nCUIT: 2\nA\nB\nC\n1000 D", Constancia::Incompleta,
         "||||||"},
    };
    for (const auto& c : casos) {
        DatosInscripcion d;
        const QString texto = QString::fromUtf8(c.texto);
        // The same text goes in for both text arguments, so no row covers the two being different.
        // The casts to int make a mismatch print as plain numbers.
        EXPECT_EQ(int(taxpayer::LeeConstancia(texto, texto, d)), int(c.resultado)) << c.nombre;
        EXPECT_EQ(Junta(d).toStdString(), c.datos) << c.nombre;
    }
}

namespace {

// Each test gets its own loopback server and its own scripted operator. GoogleTest builds the
// members before SetUp and destroys them after TearDown, so both functions can use them.
class VentanaConstancia : public ::testing::Test {
protected:
    void SetUp() override
    {
        taxpayer::EstableceServidorConstancia(servidor.Base());
        taxpayer::EstableceEsperaConstanciaMs(20000);
    }
    void TearDown() override
    {
        // The address and the wait are set through free functions and outlive the fixture, so they
        // are put back here for the tests that run later in the same process.
        taxpayer::EstableceServidorConstancia(QString());
        taxpayer::EstableceEsperaConstanciaMs(25000);
        // The script is checked both ways: a question nobody foresaw fails the test, and so does a
        // prepared answer that was never asked for.
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
    }
    // runJavaScript returns at once and hands its value to the callback later, so a nested event
    // loop runs until the callback quits it. If ten seconds pass first, the result is an empty
    // string and the caller's comparison fails instead of the test hanging.
    static QString Js(QWebEngineView* v, const QString& script)
    {
        QEventLoop espera;
        QString r;
        v->page()->runJavaScript(script, [&](const QVariant& x) {
            r = x.toString();
            espera.quit();
        });
        QTimer::singleShot(10000, &espera, &QEventLoop::quit);
        espera.exec();
        return r;
    }
    testsupport::ServidorHttpPrueba servidor;
    ui::OperadorGuionado op;
    // Declared after `op` because it holds a reference to it: members are destroyed in reverse
    // order, so this one goes first.
    ui::OperadorInstalado instalado{op};
};

TEST_F(VentanaConstancia, LlenaElFormularioYTomaLosDatos)
{
    // A single page serves both steps: the form is there to be filled in and the certificate's
    // lines are there to be read. Each div starts a new line in the page's text, which is what
    // separates the fields.
    const QByteArray pagina =
        "<html><body><form name='constancia'><input name='Cuit'><input name='captchaField'></form>"
        "<div>CONSTANCIA DE INSCRIPCION</div><div>CUIT: 20-12345678-6</div><div>PEREZ JUAN</div>"
        "<div>DOMICILIO FISCAL: SAN MARTIN 100</div><div>GODOY CRUZ</div><div>5501-MENDOZA</div></body></html>";
    servidor.Responde(QString::fromLatin1(taxpayer::RutaConstancia), {200, pagina, false, "text/html; charset=utf-8"});
    taxpayer::FrmTomaDatosInscripcionAfip w;
    // A quote, a closing script tag and a backslash could each end or alter a script literal built
    // by pasting the value in, so reading back the identical string shows that it was passed on
    // intact.
    w.pCuit = QStringLiteral("20\"+'</script>\\12345678-6");
    // The certificate carries no floor, so this value must still be there after the data are
    // taken.
    w.pPiso = QStringLiteral("3");
    w.show();
    QApplication::setActiveWindow(&w);
    // The form is read straight after this call, so Carga has to return only once the page is
    // loaded and filled in.
    w.Carga();
    // The tax id goes into the form as it is: no quote of it reaches the script.
    EXPECT_EQ(Js(w.WebBrowser1(), "document.forms['constancia'].elements['Cuit'].value"), w.pCuit);
    EXPECT_EQ(Js(w.WebBrowser1(), "document.activeElement ? document.activeElement.name : ''"), "captchaField");
    // Filling the form does not count as taking the data: pOK stays false until the toolbar button
    // is pressed.
    EXPECT_FALSE(w.pOK);

    w.TbarUtil()->Presiona(QStringLiteral("TOMARDATOS"));
    EXPECT_TRUE(w.pOK);
    EXPECT_TRUE(w.isHidden());
    // The tax id read from the certificate replaces the one the caller had set.
    EXPECT_EQ(w.pCuit, "20-12345678-6");
    EXPECT_EQ(w.pRazonSocial, "PEREZ JUAN");
    EXPECT_EQ(w.pDireccion, "SAN MARTIN 100");
    EXPECT_EQ(w.pLocalidad, "GODOY CRUZ");
    EXPECT_EQ(w.pCodigoPostal, "5501");
    EXPECT_EQ(w.pProvincia, "MENDOZA");
    EXPECT_EQ(w.pCondicionIVA, "1");
    EXPECT_EQ(w.pPiso, "3");
}

TEST_F(VentanaConstancia, UnaPaginaSinConstanciaNoDaDatos)
{
    servidor.Responde(QString::fromLatin1(taxpayer::RutaConstancia),
                      {200, "<html><body><p>Mantenimiento</p></body></html>", false, "text/html"});
    taxpayer::FrmTomaDatosInscripcionAfip w;
    w.pCuit = QStringLiteral("20123456786");
    w.show();
    // The page lacks the form: the error dialog, answered with "Ignorar".
    op.Responde(ui::vbIgnore, QStringLiteral("constancia"));
    // A single answer is prepared for both this call and the button press below, so a second
    // dialog would be reported in TearDown.
    w.Carga();
    // The page's text is no certificate, so pressing the button leaves pOK false and the caller's
    // tax id as it was.
    w.TbarUtil_ButtonClick(QStringLiteral("tomardatos"));
    EXPECT_FALSE(w.pOK);
    EXPECT_EQ(w.pCuit, "20123456786");
}

TEST_F(VentanaConstancia, SinRespuestaAvisaAlOperador)
{
    servidor.Responde(QString::fromLatin1(taxpayer::RutaConstancia), {.Callar = true});
    // Replaces the fixture's 20 seconds, so that the silent server is given up after 1.5. It must
    // be set before Carga, which does the waiting.
    taxpayer::EstableceEsperaConstanciaMs(1500);
    taxpayer::FrmTomaDatosInscripcionAfip w;
    w.show();
    // The answer is queued beforehand because the dialog opens while Carga is still running.
    op.Responde(ui::vbOK, QStringLiteral("No se puede conectar con la pagina de Afip"));
    w.Carga();
    EXPECT_FALSE(w.pOK);
    ASSERT_FALSE(op.Preguntas().isEmpty());
    EXPECT_EQ(op.Preguntas().back().titulo, "Aviso al operdor!!!");
}

}  // namespace
