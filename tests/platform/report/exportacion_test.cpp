#include "platform/lib/importe.h"
#include "platform/report/exportacion.h"

#include "platform/lib/estacion.h"
#include "platform/report/dll_print.h"
#include "platform/ui/operadorguionado.h"
#include "support/libroleido.h"
#include "support/textopdf.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::report;

namespace {

using Filas = QList<QStringList>;

QByteArray Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of a piece of RTF: control words dropped, escapes decoded.
QString TextoDeRtf(const QByteArray& rtf)
{
    QString r;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{' || c == '}' || c == '\n' || c == '\r')
            continue;
        if (c != '\\') {
            r += QLatin1Char(c);
            continue;
        }
        const char s = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
        if (s == '\\' || s == '{' || s == '}') {
            r += QLatin1Char(s);
            ++i;
            continue;
        }
        if (s == '~') {
            r += QChar::Nbsp;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
            ++j;
        const QByteArray palabra = rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < rtf.size() && rtf[k] == '-')
            ++k;
        while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
            ++k;
        const int numero = rtf.mid(j, k - j).toInt();
        if (k < rtf.size() && rtf[k] == ' ')
            ++k;
        if (palabra == "u") {
            r += QChar(char16_t(numero));
            if (k < rtf.size() && rtf[k] == '?')
                ++k;
        } else if (palabra == "line") {
            r += QLatin1Char('\n');
        } else if (palabra == "tab") {
            r += QLatin1Char('\t');
        }
        i = k - 1;
    }
    return r;
}

// The rows of the RTF's tables, each as its cells' texts.
Filas FilasRtf(const QByteArray& rtf)
{
    Filas filas;
    static const QRegularExpression fila(QStringLiteral(R"(\\trowd(.*?)\\row\b)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression finDeCelda(QStringLiteral(R"(\\cell(?![a-z]))"));
    for (auto it = fila.globalMatch(QString::fromLatin1(rtf)); it.hasNext();) {
        // The cells' definitions take the row's first line.
        const QString contenido = it.next().captured(1).section(QLatin1Char('\n'), 1);
        QStringList celdas = contenido.split(finDeCelda);
        celdas.removeLast();
        for (QString& c : celdas)
            c = TextoDeRtf(c.toLatin1()).trimmed();
        filas << celdas;
    }
    return filas;
}

class ExportacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciaMotorReportes();
        Registra("Factura \xC3\x91" "and\xC3\xBA");
        platform::lib::Estacion::EstableceCarpetaTemporal(dir.path() + "/tmp");
        QFile f(dir.path() + "/FACTURA.rpt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Diseno=Factura\nTitulo=Factura de prueba\n");
    }
    void TearDown() override
    {
        platform::lib::Estacion::EstableceCarpetaTemporal(QString());
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
    // A voucher's page: a bold heading, a table of lines with its amounts
    // on the right and a total spanning two columns, a closing line.
    static void Registra(const QString& encabezado)
    {
        RegistraDiseno("Factura", [encabezado](const Pedido&, Documento& d, QString&) {
            d.Html = "<p><b>" + encabezado.toHtmlEscaped() + "</b></p>"
                     "<table border=\"1\"><tr><th>Art\xC3\xAD" "culo</th><th>Cant.</th><th>Importe</th></tr>"
                     "<tr><td>Caf\xC3\xA9 {doble} &amp; \\leche</td><td align=\"right\">2</td><td align=\"right\">1.234,50</td></tr>"
                     "<tr><td colspan=\"2\">Total</td><td align=\"right\">2.469,00</td></tr></table>"
                     "<p align=\"right\"><i>Son pesos dos mil</i></p>";
            return true;
        });
    }
    // Prints the report to `ruta` with the file type given.
    bool Imprime(const QString& ruta, int tipo, const QString& reporte = QString())
    {
        auto& m = MotorReportes();
        m.Destino = m.DestinoArchivo();
        m.ArchivoDestino = ruta;
        m.TipoArchivo = tipo;
        return m.ImprimeReporte(reporte.isEmpty() ? dir.path() + "/FACTURA.rpt" : reporte, {""}, QString(), QString());
    }
    QTemporaryDir dir;
    platform::ui::OperadorGuionado op;
    platform::ui::OperadorInstalado instalado{op};
};

const Filas kLineas = {
    {QString::fromUtf8("Art\xC3\xAD" "culo"), "Cant.", "Importe"},
    {QString::fromUtf8("Caf\xC3\xA9 {doble} & \\leche"), "2", "1.234,50"},
    {"Total", "2.469,00"},
};

// The RTF of a page: its table row by row with the amounts on the right,
// the heading in bold, the characters outside ASCII escaped, the paper and
// margins of the document.
TEST_F(ExportacionTest, RtfDeLaPagina)
{
    const QString rtf = dir.path() + "/cuenta1.RTF";
    ASSERT_TRUE(Imprime(rtf, kTipoRtf));
    EXPECT_EQ(MotorReportes().UltimoArchivo(), rtf);
    const QByteArray t = Lee(rtf);
    ASSERT_TRUE(t.startsWith("{\\rtf1\\ansi")) << t.left(40).toStdString();
    EXPECT_TRUE(t.trimmed().endsWith('}'));
    EXPECT_EQ(t.count('{') - t.count("\\{"), t.count('}') - t.count("\\}"));
    for (const char c : t)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80);
    EXPECT_EQ(FilasRtf(t), kLineas);
    EXPECT_TRUE(t.contains("\\paperw11906\\paperh16838\\margl680")) << t.toStdString();
    EXPECT_TRUE(t.contains("{\\b Factura \\u209?and\\u250?}")) << t.toStdString();
    EXPECT_TRUE(t.contains("\\qr 1.234,50\\cell")) << t.toStdString();
    EXPECT_TRUE(t.contains("\\qr {\\i Son pesos dos mil}\\par")) << t.toStdString();
    // The total spans the first two of three columns.
    EXPECT_TRUE(t.contains("\\cellx7030\\clbrdrt")) << t.toStdString();
}

// The spreadsheet: a workbook (whatever its name) of one sheet, the
// heading and the closing line a row each, the page's table row by row, a
// total spanning two columns followed by an empty cell so that its amount
// stays in the amounts' column.
TEST_F(ExportacionTest, HojaDeLaPagina)
{
    const QString xls = dir.path() + "/cuenta1.XLS";
    ASSERT_TRUE(Imprime(xls, kTipoXls));
    EXPECT_TRUE(Lee(xls).startsWith("PK"));
    Filas esperadas = kLineas;
    esperadas[2] = {"Total", "", "2.469,00"};
    esperadas.prepend({QString::fromUtf8("Factura \xC3\x91" "and\xC3\xBA")});
    esperadas.append({"Son pesos dos mil"});
    EXPECT_EQ(testsupport::FilasDelLibro(xls), esperadas);
}

// The sheet of a station whose amounts read "1.234,50" (a comma for the
// decimals) keeps them as numbers, and a title that begins and ends with an
// apostrophe, which a sheet's name cannot, names the sheet without them.
TEST_F(ExportacionTest, HojaConImportesComoNumerosYTituloEntreApostrofes)
{
    const QLocale antes = platform::lib::Regional::Locale();
    platform::lib::Regional::EstableceLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    QFile f(dir.path() + "/CUENTA.rpt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Diseno=Factura\nTitulo='Cuenta 101'\n");
    f.close();
    const QString xls = dir.path() + "/cuenta1.XLS";
    const bool impreso = Imprime(xls, kTipoXls, dir.path() + "/CUENTA.rpt");
    platform::lib::Regional::EstableceLocale(antes);
    ASSERT_TRUE(impreso);
    Filas esperadas = kLineas;
    esperadas[1][2] = "1234.5";
    esperadas[2] = {"Total", "", "2469"};
    esperadas.prepend({QString::fromUtf8("Factura \xC3\x91" "and\xC3\xBA")});
    esperadas.append({"Son pesos dos mil"});
    EXPECT_EQ(testsupport::FilasDelLibro(xls), esperadas);
    QProcess unzip;
    unzip.start("unzip", {"-p", xls, "xl/workbook.xml"});
    ASSERT_TRUE(unzip.waitForFinished(-1));
    const QString libro = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(libro.contains("name=\"Cuenta 101\"")) << libro.toStdString();
}

// A cell's text becomes a number only from the station's regional form: an
// amount as the page shows it loses its thousands separators and takes a
// point for its decimals, while a number written with a plain point (a
// quantity, "1.125") keeps its value on a station whose thousands separator
// is the point. Any other text stays a text.
TEST_F(ExportacionTest, HojaConvierteSoloLaFormaRegional)
{
    const struct {
        const char* texto;
        const char* esAR;  // the sheet's cell on an es-AR station
        const char* c;     // on a C-locale station
    } casos[] = {
        {"1.125", "1.125", "1.125"},
        {"12.375", "12.375", "12.375"},
        {"0.333", "0.333", "0.333"},
        {"-0.5", "-0.5", "-0.5"},
        {"2", "2", "2"},
        {"1.234,50", "1234.5", "1.234,50"},
        {"-2.469,00", "-2469", "-2.469,00"},
        {"1.234.567", "1234567", "1.234.567"},
        {"0,333", "0.333", "0,333"},
        {"1,234.50", "1,234.50", "1234.5"},
        {"1,125", "1.125", "1125"},
        {"12/12/2026", "12/12/2026", "12/12/2026"},
    };
    RegistraDiseno("Factura", [&casos](const Pedido&, Documento& d, QString&) {
        d.Html = "<p>Cantidades</p><table>";
        for (const auto& c : casos)
            d.Html += QString("<tr><td>%1</td></tr>").arg(QLatin1String(c.texto));
        d.Html += "</table>";
        return true;
    });
    const QLocale antes = platform::lib::Regional::Locale();
    for (const bool esAR : {true, false}) {
        SCOPED_TRACE(esAR ? "es-AR" : "C");
        platform::lib::Regional::EstableceLocale(esAR ? QLocale(QLocale::Spanish, QLocale::Argentina) : QLocale::c());
        const QString xls = dir.path() + (esAR ? "/ar.XLS" : "/c.XLS");
        const bool impreso = Imprime(xls, kTipoXls);
        platform::lib::Regional::EstableceLocale(antes);
        ASSERT_TRUE(impreso);
        const Filas filas = testsupport::FilasDelLibro(xls);
        ASSERT_EQ(filas.size(), std::size(casos) + 1);
        for (size_t i = 0; i < std::size(casos); ++i)
            EXPECT_EQ(filas[int(i) + 1], QStringList{esAR ? casos[i].esAR : casos[i].c}) << casos[i].texto;
    }
}

// The stored document is opened again by the engine as it was stored (no
// layout runs): printed to a PDF, exported to RTF, read back with its
// paper.
TEST_F(ExportacionTest, DocumentoGuardadoSeAbreDeNuevo)
{
    const QString rpt = dir.path() + "/cuenta1.RPT";
    ASSERT_TRUE(Imprime(rpt, kTipoRpt));
    ASSERT_TRUE(EsDocumentoGuardado(rpt));
    EXPECT_FALSE(EsDocumentoGuardado(dir.path() + "/FACTURA.rpt"));
    Documento d;
    QString error, reporte, diseno;
    ASSERT_TRUE(LeeDocumentoGuardado(rpt, d, error, &reporte, &diseno)) << error.toStdString();
    EXPECT_EQ(reporte, "FACTURA");
    EXPECT_EQ(diseno, "Factura");
    EXPECT_EQ(d.Titulo, "Factura de prueba");
    EXPECT_EQ(d.Html, MotorReportes().UltimoDocumento().Html);
    EXPECT_EQ(d.PapelMm, QSizeF(210, 297));

    // The layout now draws another page: the stored one prints as it was.
    Registra("Otra");
    const QString pdf = dir.path() + "/cuenta1.PDF";
    ASSERT_TRUE(Imprime(pdf, kTipoPdf, rpt));
    EXPECT_EQ(MotorReportes().UltimoPedido().Reporte, "FACTURA");
    const QString texto = testsupport::TextoPdf(pdf);
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Factura \xC3\x91" "and\xC3\xBA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains("1.234,50")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Otra"));
    ASSERT_TRUE(Exporta(d, dir.path() + "/copia.rtf", kTipoPorExtension, error)) << error.toStdString();
    EXPECT_EQ(FilasRtf(Lee(dir.path() + "/copia.rtf")), kLineas);

    // Anything else is no stored document.
    QFile otro(dir.path() + "/otro.RPT");
    ASSERT_TRUE(otro.open(QIODevice::WriteOnly));
    otro.write("Diseno=Factura\n#PAGINA\n<p>x</p>");
    otro.close();
    EXPECT_FALSE(LeeDocumentoGuardado(dir.path() + "/otro.RPT", d, error));
    EXPECT_TRUE(error.contains("no es un documento de reporte guardado")) << error.toStdString();
}

// The file type 0 writes by the extension; a type the engine does not know
// is refused.
TEST_F(ExportacionTest, TipoPorExtensionYTipoDesconocido)
{
    const struct {
        const char* archivo;
        const char* comienzo;
    } casos[] = {
        {"a.htm", "<!DOCTYPE html>"}, {"a.HTML", "<!DOCTYPE html>"}, {"a.rtf", "{\\rtf1"},
        {"a.xls", "PK"},  {"a.rpt", "#RECEPCION-DOCUMENTO 1"}, {"a.DOC", "%PDF"},
        {"a.pdf", "%PDF"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        ASSERT_TRUE(Imprime(dir.path() + "/" + c.archivo, kTipoPorExtension));
        EXPECT_TRUE(Lee(dir.path() + "/" + c.archivo).startsWith(c.comienzo));
    }
    QString error;
    EXPECT_FALSE(Exporta(MotorReportes().UltimoDocumento(), dir.path() + "/b.pdf", 14, error));
    EXPECT_EQ(error, "el formato 14 no se puede generar");
    EXPECT_FALSE(QFile::exists(dir.path() + "/b.pdf"));
}

}  // namespace
