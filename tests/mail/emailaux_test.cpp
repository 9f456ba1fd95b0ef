/*
 * Checks mail helpers at three levels: plain conversions of colours, texts, file names and image
 * tags; a style sheet built from database rows; and documents exported to disk. The conversions
 * need no database, while the rest runs once per engine on the fixture's temporary folder. Dialogs
 * are answered through `op`, whose replies are queued before the call that asks. Exported files
 * are opened and read back, since a true result alone would not prove their content.
 */
#include "startup/startup_fixture.h"

#include "mail/emailaux.h"
#include "platform/report/dll_print.h"
#include "platform/report/exportacion.h"
#include "support/libroleido.h"
#include "support/textopdf.h"

#include <QFile>

namespace {

TEST(EMailAux, ColoresTextosYNombresDeImagen)
{
    struct Caso {
        const char* color;
        const char* html;
    };
    // The low byte of the number is red and the third is blue, the reverse of HTML order: 255 is
    // 0x0000FF and gives #FF0000. Bits above the third byte are dropped, so 268435455 (0x0FFFFFFF)
    // is still white.
    for (const Caso& c : {Caso{"255", "#FF0000"}, Caso{"65280", "#00FF00"}, Caso{"16711680", "#0000FF"}, Caso{"0", "#000000"},
                          Caso{"16777215", "#FFFFFF"}, Caso{"268435455", "#FFFFFF"}})
        EXPECT_EQ(eMailAux::ColorHTML(c.color).value_or("?").toStdString(), c.html) << c.color;
    EXPECT_FALSE(eMailAux::ColorHTML("rojo"));

    // The argument is changed too: it keeps the converted line breaks, while the HTML and BODY
    // tags are just in the returned text.
    QString t = "Hola\r\nChau";
    EXPECT_EQ(eMailAux::TextoAHTML(t), "<HTML><BODY>Hola<BR>\nChau</BODY></HTML>");
    EXPECT_EQ(t, "Hola<BR>\nChau");

    // Two results come from one call: the argument is left decoded, with its spaces, and the
    // returned name has underscores in their place. The flag decides whether '+' counts as a
    // space.
    QString v = "Mi%20Foto+1.jpg";
    EXPECT_EQ(eMailAux::GetStringFile(v, true).value_or("?"), "Mi_Foto_1.jpg");
    EXPECT_EQ(v, "Mi Foto 1.jpg");
    v = "Mi%20Foto+1.jpg";
    EXPECT_EQ(eMailAux::GetStringFile(v, false).value_or("?"), "Mi_Foto+1.jpg");
    // Decoding is done once: %25 becomes '%', and the %41 this forms is not decoded again into
    // 'A'.
    v = "%2541";
    EXPECT_EQ(eMailAux::GetStringFile(v, false).value_or("?"), "%41");
    v = "a/b";
    EXPECT_EQ(eMailAux::GetStringFile(v, false).value_or("?"), "a\\b");
    // An escape that is not hexadecimal gives no value at all, not a half-decoded name.
    v = "x%zz";
    EXPECT_FALSE(eMailAux::GetStringFile(v, false));

    EXPECT_EQ(eMailAux::GetFileNameFromURL("logo.gif"), "");
    EXPECT_EQ(eMailAux::GetFileNameFromURL("file:///C:/Fotos/logo%201.gif"), "logo_1.gif");

    // The remote image is left out. Tag, attribute and scheme match in any case, with either quote
    // or none, and a file used twice gives two entries.
    const auto imgs = eMailAux::ImagenesLocales(
        "<p><img src='http://x/a.gif'><IMG alt=\"\" SRC=\"file:///tmp/x.gif\"> <img src=FILE:///tmp/x.gif></p>");
    ASSERT_EQ(imgs.size(), 2);
    EXPECT_EQ(imgs[0].Indice, 1);
    EXPECT_EQ(imgs[0].Ruta, "/tmp/x.gif");
    EXPECT_EQ(imgs[1].Indice, 2);
}

class HojaEstilo : public startuptest::BaseConFixture {};

TEST_P(HojaEstilo, UnaClasePorClasificacion)
{
    // The code 'B   ' is padded on purpose: its spaces must not reach the class name, where they
    // would break the selector.
    Ejecuta("INSERT INTO TA_CLASIFICACIONES (CODIGO, DESCRIPCION, COLOR) VALUES ('A', 'Alta', '255'), ('B   ', 'Baja', '16711680')");
    ASSERT_TRUE(eMailAux::GeneraHojaEstilo(temporal.path()));
    QFile f(temporal.path() + "/Style_Qelv.css");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromUtf8(f.readAll()).split("\r\n");
    ASSERT_EQ(lineas.size(), 36);  // 33 fixed lines, 2 classes, and the end of the last line
    EXPECT_EQ(lineas[21], ".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(lineas[22], ".TableRowClasificacionA{ background: #FF0000; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(lineas[23], ".TableRowClasificacionB{ background: #0000FF; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(lineas[24], ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(lineas[34], ".BotonDisabled {background-color:#CCCCFF; color:#000000;}");
}

// A document the report engine stored as a web page, exported as a PDF and
// as a page; a missing source is told; a format the engine cannot write is
// refused, and Retry asks again.
TEST_P(HojaEstilo, ExportarUnDocumentoGuardado)
{
    using namespace platform::ui;
    const QString origen = temporal.path() + "/cliente1.htm";
    QFile f(origen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("<html><head><meta charset=\"utf-8\"></head><body><b>Factura Ñandú 1234</b></body></html>").toUtf8());
    f.close();

    ASSERT_TRUE(eMailAux::ExportarArchivo(origen, temporal.path() + "/cliente1.PDF", 31));
    // Reading the text back also proves that the accented letters survive the conversion.
    EXPECT_TRUE(testsupport::TextoPdf(temporal.path() + "/cliente1.PDF").contains("Factura Ñandú 1234"));
    ASSERT_TRUE(eMailAux::ExportarArchivo(origen, temporal.path() + "/copia.html", 22));
    QFile copia(temporal.path() + "/copia.html");
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(copia.readAll()).contains("Factura Ñandú 1234"));
    EXPECT_TRUE(QFile::exists(origen));  // the source stays

    op.Responde(vbOK, "No se encontró el Reporte: \r\n" + temporal.path() + "/falta.htm");
    EXPECT_FALSE(eMailAux::ExportarArchivo(temporal.path() + "/falta.htm", temporal.path() + "/falta.PDF", 31));
    EXPECT_FALSE(QFile::exists(temporal.path() + "/falta.PDF"));

    // Retry runs the export again, which fails again and asks a second time; Abort then ends it
    // with false.
    op.Responde(vbRetry, "Ha ocurrido el siguiente error al intentar exportar el Archivo").Responde(vbAbort, "el formato 14 no se puede generar");
    EXPECT_FALSE(eMailAux::ExportarArchivo(origen, temporal.path() + "/cliente1.XLS", 14));
    // One question for the missing source and two for the refused format.
    EXPECT_EQ(op.Preguntas().size(), 3);
    EXPECT_EQ(op.Preguntas().last().titulo, "ExportarArchivo");
}

// The engine's stored document exported in each format the mail takes; the
// stored document stays.
TEST_P(HojaEstilo, ExportarElDocumentoGuardadoDelMotor)
{
    platform::report::Documento d;
    d.Titulo = "Factura";
    d.Html = "<table><tr><td>Caf\xC3\xA9</td><td align=\"right\">1.234,50</td></tr></table>";
    platform::report::Pedido p;
    // The report name travels in the request, not in the document; the last case below looks for
    // it in the stored file's header.
    p.Reporte = "FC-A";
    const QString origen = temporal.path() + "/cliente1.RPT";
    QString error;
    ASSERT_TRUE(platform::report::Exporta(d, origen, platform::report::kTipoRpt, error, &p)) << error.toStdString();
    // "%PDF" and "PK" prove just the kind of file, the second being the ZIP signature of a
    // workbook. The amounts in those two are checked after the loop with readers that unpack them.
    const struct {
        int tipo;
        const char* archivo;
        const char* contiene;
    } casos[] = {
        {31, "cliente1.PDF", "%PDF"},
        {22, "cliente1.htm", "<td align=\"right\">1.234,50</td>"},
        {15, "cliente1.rtf", "\\pard\\intbl\\plain\\f0\\fs18\\qr 1.234,50\\cell"},
        {25, "cliente1.xls", "PK"},
        {7, "copia.rpt", "#RECEPCION-DOCUMENTO 1\nReporte=FC-A\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        // A failed ASSERT leaves the whole test, not just this round; the trace names the file it
        // stopped at.
        ASSERT_TRUE(eMailAux::ExportarArchivo(origen, temporal.path() + "/" + c.archivo, c.tipo));
        QFile f(temporal.path() + "/" + c.archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.contains(c.contiene)) << bytes.toStdString();
    }
    EXPECT_TRUE(testsupport::TextoPdf(temporal.path() + "/cliente1.PDF").contains("1.234,50"));
    const QList<QStringList> hoja = {{QString::fromUtf8("Caf\xC3\xA9"), "1.234,50"}};
    EXPECT_EQ(testsupport::FilasDelLibro(temporal.path() + "/cliente1.xls"), hoja);
    EXPECT_TRUE(platform::report::EsDocumentoGuardado(origen));
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, HojaEstilo, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
