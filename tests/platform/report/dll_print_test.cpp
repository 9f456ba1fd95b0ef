/*
 * Follows a report from its request to the paper: a layout turns the request into HTML, the engine
 * sends that to a file, a preview, a printer or the mail, and the tests mostly check the text of
 * the resulting PDF. The engine is reached through MotorReportes() and keeps its settings between
 * calls, so the fixture resets it and registers the layouts again before each test. Messages meant
 * for the operator are scripted with op.Responde before the call that raises them, and TearDown
 * fails on one that nobody expected.
 */
#include "platform/report/dll_print.h"

#include "platform/lib/estacion.h"
#include "platform/ui/operadorguionado.h"
#include "support/textopdf.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::report;
using platform::ui::OperadorGuionado;
using platform::ui::OperadorInstalado;

namespace {

// A layout that prints what it was handed, so the tests read it back from
// the paper.
void RegistraPrueba()
{
    // Values are escaped because they are pasted into HTML: without it the "<Lago>" in the
    // company's name would be read as a tag and be missing from the PDF's text.
    RegistraDiseno("Prueba", [](const Pedido& p, Documento& d, QString&) {
        QString h = "<p>Reporte " + p.Reporte.toHtmlEscaped() + "</p><p>Empresa " + p.Formulas.Valor("NombreEmpresa").toHtmlEscaped()
            + "</p><p>Titulo " + p.Opciones.value("TITULO").toHtmlEscaped() + "</p>";
        for (const auto& c : p.Seleccion.Condiciones) h += "<p>Filtro " + c.Campo.toHtmlEscaped() + " " + c.Valor.toHtmlEscaped() + "</p>";
        for (const auto& s : p.SubReportes) h += "<p>Sub " + s.toHtmlEscaped() + "</p>";
        d.Html = h;
        return true;
    });
    // Its text differs from the other layout's and it has no .rpt file here, so it can only be
    // reached through a report's name.
    RegistraDiseno("FC", [](const Pedido&, Documento& d, QString&) {
        d.Html = "<p>Factura por tipo</p>";
        return true;
    });
}

class MotorReportesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Destination, file name and count outlive a test; a count left by another one would break
        // the checks on Impresos().
        ReiniciaMotorReportes();
        RegistraPrueba();
        platform::lib::Estacion::EstableceCarpetaTemporal(dir.path() + "/tmp");
        QFile f(dir.path() + "/VALE.rpt");
        // The file is closed when f goes out of scope at the end of SetUp, so its text is on disk
        // before a test prints it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; un vale\nDiseno=Prueba\nTitulo=VALE DE CONSUMO\n");
    }
    void TearDown() override
    {
        // The folder is a global setting and dir is deleted after this, so it must not keep
        // pointing there.
        platform::lib::Estacion::EstableceCarpetaTemporal(QString());
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
    QTemporaryDir dir;
    OperadorGuionado op;
    // Declared after op because it is built from it; members are destroyed in reverse order, so it
    // goes first.
    OperadorInstalado instalado{op};
};

TEST_F(MotorReportesTest, ArchivoPdfConLoQueRecibeElDiseno)
{
    auto& m = MotorReportes();
    // The blank entries are skipped over, and the doubled apostrophe inside the quotes reaches the
    // paper as a single one.
    m.CargaFormulas({"", "NombreEmpresa = 'Hotel <Lago> O''Higgins'", ""}, 1);
    m.Destino = m.DestinoArchivo();
    m.ArchivoDestino = dir.path() + "/vale.pdf";
    ASSERT_TRUE(m.ImprimeReporte(dir.path() + "/VALE.rpt", {""}, "{T.IDCOMPROBANTE} = '000100000012B'", "DSN=x",
                                 QString(), QString(), QString(), QString(), QString(), "RP_CpteObs"));
    EXPECT_EQ(m.UltimoArchivo(), dir.path() + "/vale.pdf");
    const QString texto = testsupport::TextoPdf(m.UltimoArchivo());
    for (const char* esperado : {"Reporte VALE", "Empresa Hotel <Lago> O'Higgins", "Titulo VALE DE CONSUMO",
                                 "Filtro IDCOMPROBANTE 000100000012B", "Sub RP_CpteObs"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << " in: " << texto.toStdString();
    EXPECT_EQ(m.Impresos(), 1);

    // Without a file named, a new one goes to the private temporary folder.
    m.ArchivoDestino.clear();
    ASSERT_TRUE(m.ImprimeReporte(dir.path() + "/VALE.rpt", {""}, QString(), QString()));
    EXPECT_TRUE(m.UltimoArchivo().startsWith(dir.path() + "/tmp/VALE-"));
    EXPECT_TRUE(QFile::exists(m.UltimoArchivo()));
}

TEST_F(MotorReportesTest, EleccionDelDiseno)
{
    auto& m = MotorReportes();
    Pedido p;
    Documento d;
    QString error;
    // Named in the file; by the report's name; by the type before "-".
    EXPECT_TRUE(m.Arma(dir.path() + "/VALE.rpt", {}, QString(), {}, {}, p, d, error));
    EXPECT_EQ(p.Diseno.toStdString(), "Prueba");
    EXPECT_TRUE(m.Arma(dir.path() + "/Prueba.rpt", {}, QString(), {}, {}, p, d, error));
    EXPECT_EQ(p.Diseno.toStdString(), "Prueba");
    // Neither FC-B.rpt nor a layout "FC-B" exists, so the part before the dash, "FC", decides.
    // NADA has no file, no layout and no dash, and is refused.
    EXPECT_TRUE(m.Arma(dir.path() + "/FC-B.rpt", {}, QString(), {}, {}, p, d, error));
    EXPECT_EQ(p.Diseno.toStdString(), "FC");
    EXPECT_FALSE(m.Arma(dir.path() + "/NADA.rpt", {}, QString(), {}, {}, p, d, error));
    EXPECT_TRUE(error.contains("no tiene un diseño"));

    // A report that cannot be made is told to the operator and not counted.
    op.Responde(platform::ui::vbOK, "Fórmula de selección no válida");
    m.Destino = m.DestinoArchivo();
    // The OR makes the selection unreadable, which stops the whole report instead of printing it
    // with half its filter. The count is still 0 because the Arma calls above only prepare a
    // request.
    EXPECT_FALSE(m.ImprimeReporte(dir.path() + "/VALE.rpt", {""}, "{T.C} = 'x' OR 1=1", QString()));
    EXPECT_EQ(m.Impresos(), 0);
}

TEST_F(MotorReportesTest, PantallaEsUnaVistaPrevia)
{
    auto& m = MotorReportes();
    m.Destino = m.DestinoPantalla();
    // Stays at -1 if the window never opens or holds no preview widget, which fails the last
    // check.
    int paginas = -1;
    op.Ventana([&](QObject* w) {
        auto* vista = qobject_cast<QPrintPreviewDialog*>(w);
        EXPECT_NE(vista, nullptr);
        // EXPECT_NE does not stop the lambda, and ASSERT cannot be used in one that returns a
        // value, so a null pointer needs its own way out.
        if (!vista) return 0;
        auto* widget = vista->findChild<QPrintPreviewWidget*>();
        EXPECT_NE(widget, nullptr);
        if (!widget) return 0;
        // Draws the pages at once, so the count does not depend on the dialog having been painted.
        widget->updatePreview();
        paginas = widget->pageCount();
        return 1;
    }, "VistaPrevia");
    ASSERT_TRUE(m.ImprimeReporte(dir.path() + "/VALE.rpt", {""}, QString(), QString()));
    EXPECT_GE(paginas, 1);
}

TEST_F(MotorReportesTest, ImpresoraDelSistema)
{
    auto& m = MotorReportes();
    m.Destino = m.DestinoImpresora();
    m.NombreImpresora = "NO_EXISTE_ESTA_COLA";
    op.Responde(platform::ui::vbOK, "no se encuentra la impresora NO_EXISTE_ESTA_COLA");
    EXPECT_FALSE(m.ImprimeReporte(dir.path() + "/VALE.rpt", {""}, QString(), QString()));

    // A CUPS queue that writes PDF files, where the station has one.
    QString cola;
    // With several matching queues the last one listed is used.
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        if (n.contains("PDF", Qt::CaseInsensitive)) cola = n;
    if (cola.isEmpty()) GTEST_SKIP() << "no CUPS PDF printer on this station";
    m.NombreImpresora = cola;
    EXPECT_TRUE(m.ImprimeReporte(dir.path() + "/VALE.rpt", {""}, QString(), QString())) << m.UltimoError().toStdString();
}

TEST_F(MotorReportesTest, CorreoSinEnvioInstalado)
{
    auto& m = MotorReportes();
    m.Destino = m.DestinoCorreo();
    op.Responde(platform::ui::vbOK, "el envío por correo no está disponible");
    EXPECT_FALSE(m.ImprimeReporte(dir.path() + "/VALE.rpt", {""}, QString(), QString()));

    QString enviado;
    QString reporte;
    // Captures the local strings by reference, so this sender must not stay installed after the
    // test; it is removed right after printing.
    EstableceEnvioCorreo([&](const QString& pdf, const Pedido& p, QString&) {
        enviado = pdf;
        reporte = p.Reporte;
        return true;
    });
    EXPECT_TRUE(m.ImprimeReporte(dir.path() + "/VALE.rpt", {""}, QString(), QString()));
    EstableceEnvioCorreo({});
    EXPECT_EQ(reporte, "VALE");
    EXPECT_TRUE(testsupport::TextoPdf(enviado).contains("Reporte VALE"));
}

// A roll is cut as long as its content, however long, on one page without
// a page number; a sheet breaks into pages, each numbered in its bottom
// margin, its text within the layout's margins only.
TEST_F(MotorReportesTest, PapelDeRolloYDeHoja)
{
    // A roll has height 0 because its length comes out of the content; a sheet gives both sides.
    const struct {
        bool rollo;
        int renglones;
        int paginas;
        double ancho, alto, margen;
    } casos[] = {
        {true, 3, 1, 80, 0, 4},      // a short ticket: far shorter than a sheet
        {true, 150, 1, 80, 0, 4},    // a long ticket: longer than a sheet, still one page
        {false, 3, 1, 210, 297, 12},
        {false, 150, 4, 210, 297, 12},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.renglones) + (c.rollo ? " en rollo" : " en hoja"));
        Documento d;
        d.Rollo = c.rollo;
        d.PapelMm = QSizeF(c.ancho, c.alto);
        d.MargenMm = c.margen;
        for (int i = 1; i <= c.renglones; ++i) d.Html += QString("<p>Renglon %1</p>").arg(i);
        const QString pdf = dir.path() + "/papel.pdf";
        QString error;
        ASSERT_TRUE(DLL_Print::EscribePdf(d, pdf, error)) << error.toStdString();
        const auto leido = testsupport::LeePdf(pdf);
        EXPECT_EQ(leido.Paginas, c.paginas);
        EXPECT_NEAR(leido.PapelMm.width(), c.ancho, 0.5);
        EXPECT_NEAR(leido.IzquierdaMm, c.margen, 1);
        if (c.rollo) {
            // Only the long roll has a real lower bound: 150 lines at 2 mm give over 300 mm, more
            // than a 297 mm sheet. The upper bound is 12 mm a line plus both margins, so 3 lines
            // must stay under 3 * 12 + 2 * 4 = 44 mm.
            const double porRenglon = c.renglones > 100 ? 2 : 0;
            EXPECT_GT(leido.PapelMm.height(), porRenglon * c.renglones) << leido.PapelMm.height();
            EXPECT_LT(leido.PapelMm.height(), c.renglones * 12 + 2 * c.margen) << leido.PapelMm.height();
            EXPECT_EQ(leido.Lineas.last().toStdString(), QString("Renglon %1").arg(c.renglones).toStdString());
        } else {
            EXPECT_NEAR(leido.PapelMm.height(), c.alto, 0.5);
            // On a sheet the last line read is the page number, "4" for the long case; on a roll
            // it is the last line of content.
            EXPECT_EQ(leido.Lineas.last().toStdString(), std::to_string(c.paginas));
        }
        // Nothing lost or doubled at a page break.
        for (int i = 1; i <= c.renglones; ++i) EXPECT_EQ(leido.Lineas.count(QString("Renglon %1").arg(i)), 1) << i;
    }
}

TEST_F(MotorReportesTest, ElEjecutorDeReportesUsaLaCarpetaLosTitulosYLosSubreportes)
{
    auto& m = MotorReportes();
    m.Destino = m.DestinoArchivo();
    // Without the reports folder nothing is printed.
    op.Responde(platform::ui::vbOK, "pPathSistema");
    PedidoReporte p;
    p.NombreRep = "VALE";
    EXPECT_FALSE(Reporte("  ", p));
    EXPECT_EQ(m.Impresos(), 0);

    p.Orden = {QString()};
    p.Formula = "{VT_RESERVAS.IdReserva} = 12";
    // Titles keep their position: the first has no number in its name, the blank second one leaves
    // TituloParametro1 unset, and the third is still TituloParametro2.
    p.Titulos = {"Reserva", "", "O'Hara"};
    // Blank names are dropped. What follows the bar is the sub-report's own selection: it is cut
    // from the name and not added to the parent's, which keeps its single condition.
    p.SubReportes = {"", "Huespedes", "", "Detalle|{X.Y} = 1"};
    ASSERT_TRUE(Reporte(dir.path(), p));
    const Pedido& hecho = m.UltimoPedido();
    EXPECT_EQ(hecho.Archivo, dir.path() + "/VALE.rpt");
    EXPECT_EQ(hecho.Formulas.Valor("TituloParametro"), "Reserva");
    EXPECT_FALSE(hecho.Formulas.Tiene("TituloParametro1"));
    EXPECT_EQ(hecho.Formulas.Valor("TituloParametro2"), "O'Hara");
    EXPECT_EQ(hecho.SubReportes, (QStringList{"Huespedes", "Detalle"}));
    ASSERT_EQ(hecho.Seleccion.Condiciones.size(), 1);

    // A path is used as it stands; a name without a file is its layout.
    p.NombreRep = dir.path() + "/VALE.rpt";
    ASSERT_TRUE(Reporte(dir.path(), p));
    EXPECT_EQ(m.UltimoPedido().Archivo, dir.path() + "/VALE.rpt");
    // There is no Prueba.rpt in the folder, so the name itself picks the layout.
    p.NombreRep = "Prueba";
    ASSERT_TRUE(Reporte(dir.path(), p));
    EXPECT_EQ(m.UltimoPedido().Diseno, "Prueba");
}

}  // namespace
