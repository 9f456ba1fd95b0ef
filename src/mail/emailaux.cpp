/*
 * Gives the mail window its helpers for reports, style sheets, colours, page text and image names.
 * The functions share no state and can be called in any order. GeneraHojaEstilo relies on
 * ColorHTML for each classification's colour, and GetFileNameFromURL relies on GetStringFile to
 * decode what it cuts out of the address. Failures come back as false, an empty optional or an
 * empty text; only ExportarArchivo speaks to the operator itself.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "mail/emailaux.h"

#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/report/dll_print.h"
#include "platform/report/exportacion.h"
#include "platform/ui/operador.h"
#include "platform/sql/adodb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace eMailAux {

using platform::lib::FuncionesGenerales;

bool ExportarArchivo(const QString& ArchivoOrigen, const QString& ArchivoDestino, int TipoExportacion)
{
    namespace ui = platform::ui;
    namespace report = platform::report;
    // Checked once, before the retry loop: a missing source is told and ends the call, with no
    // offer to try again.
    if (!QFileInfo(ArchivoOrigen).isFile()) {
        ui::MsgBox(QStringLiteral("No se encontró el Reporte: \r\n") + ArchivoOrigen, ui::vbInformation,
                   QStringLiteral("Aviso al Operador!!!"));
        return false;
    }
    for (;;) {
        // Every retry starts with a fresh error text, document and request, so nothing of a failed
        // round reaches the next one.
        QString error;
        // The engine's stored document, or a page it wrote.
        report::Documento d;
        report::Pedido pedido;
        bool leido = false;
        // A stored document also fills the report and design of `pedido`. A page brings only its
        // title (the file name without its last extension, "informe.2.html" giving "informe.2")
        // and its HTML, read as UTF-8.
        if (report::EsDocumentoGuardado(ArchivoOrigen)) {
            leido = report::LeeDocumentoGuardado(ArchivoOrigen, d, error, &pedido.Reporte, &pedido.Diseno);
        } else {
            QFile origen(ArchivoOrigen);
            leido = origen.open(QIODevice::ReadOnly);
            if (leido) {
                d.Titulo = QFileInfo(ArchivoOrigen).completeBaseName();
                d.Html = QString::fromUtf8(origen.readAll());
            } else {
                error = origen.errorString();
            }
        }
        // When reading failed, Exporta is not called, so `error` still holds the reason for the
        // reading and the question below shows that one.
        if (leido && report::Exporta(d, ArchivoDestino, TipoExportacion, error, &pedido))
            return true;
        const int r = ui::MsgBox(QStringLiteral("Ha ocurrido el siguiente error al intentar exportar el Archivo 0 ") + error,
                                 ui::vbQuestion + ui::vbAbortRetryIgnore, QStringLiteral("ExportarArchivo"));
        // Abort and Ignore end alike, with false; only Retry reads the source again from the
        // start.
        if (r != ui::vbRetry)
            return false;
    }
}

// The sheet is built whole in memory, as the fixed rules of kInicio, one rule per row of
// ta_clasificaciones and the fixed rules of kFin. The file is touched only after that, so a failed
// read or a bad colour leaves an earlier sheet as it was.
bool GeneraHojaEstilo(const QString& Carpeta, QString* error)
{
    static const char* const kInicio[] = {
        "/* Qelv: hoja de estilo de las páginas de correo */",
        "/* Define colores, fuentes y atributos de estilo  */",
        "/* Background de página */",
        "body { background-color: #FFFFFF }",
        "/* Colores de los enlaces */",
        "A:active { COLOR: red; text-decoration: none}",
        "A:link { COLOR: black; text-decoration: none }",
        "A:visited { COLOR: black; text-decoration: none }",
        "A {COLOR: black; text-decoration: none }",
        "/* Colores generales */",
        ".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}",
        ".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}",
        "/* Colores de tabla */",
        ".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }",
        ".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}",
        ".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}",
        ".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}",
        ".TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    };
    static const char* const kFin[] = {
        ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRowColor { background: #FFFFFF; }",
        ".RowHeader { background: #EEEEFF;}",
        ".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
        ".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}",
        ".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
        ".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
        ".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
        "/* Barra de navegación */",
        ".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}",
        ".BotonDisabled {background-color:#CCCCFF; color:#000000;}",
    };
    const auto falla = [&](const QString& e) {
        if (error) *error = e;
        return false;
    };
    QString hoja;
    for (const char* l : kInicio) hoja += QString::fromUtf8(l) + QStringLiteral("\r\n");
    adodb::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("select * from ta_clasificaciones"), rs, nullptr, adodb::adOpenForwardOnly,
                         adodb::adLockReadOnly, adodb::adOptionUnspecified, true);
    if (rs.State() != adodb::adStateOpen) return falla(QStringLiteral("No se pueden leer las clasificaciones."));
    for (; !rs.EOF(); rs.MoveNext()) {
        const QString codigo = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Codigo"))).trimmed();
        const auto color = ColorHTML(FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Color"))).trimmed());
        // One colour that is no whole number, a blank one included, stops the whole sheet. The
        // recordset is closed here because this return skips the close after the loop.
        if (!color) {
            gDB().CierraRecordset(rs);
            return falla(QStringLiteral("El color de la clasificación ") + codigo + QStringLiteral(" no es un número."));
        }
        // A class name takes no characters that would end the rule.
        QString clase = codigo;
        // A code "A/1" gives the class TableRowClasificacionA1, so a page that names the class
        // must strip the code the same way.
        clase.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
        hoja += QStringLiteral(".TableRowClasificacion") + clase + QStringLiteral("{ background: ") + *color
            + QStringLiteral("; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}\r\n");
    }
    gDB().CierraRecordset(rs);
    for (const char* l : kFin) hoja += QString::fromUtf8(l) + QStringLiteral("\r\n");

    // QSaveFile writes to a temporary file and puts it in place on commit. A failed write makes
    // commit fail too, so testing commit covers both.
    QSaveFile f(QDir(Carpeta).filePath(QStringLiteral("Style_Qelv.css")));
    if (!f.open(QIODevice::WriteOnly)) return falla(f.errorString());
    f.write(hoja.toUtf8());
    if (!f.commit()) return falla(f.errorString());
    return true;
}

// Only character 13 becomes a break; a line feed stays as it is. Markup in the text is not
// escaped, so a caller with plain text escapes it first, as EnvioMail::Cuerpo does.
QString TextoAHTML(QString& Texto)
{
    Texto.replace(QChar(13), QStringLiteral("<BR>"));
    return QStringLiteral("<HTML><BODY>") + Texto + QStringLiteral("</BODY></HTML>");
}

std::optional<QString> ColorHTML(const QString& Color)
{
    bool ok = false;
    const qint64 n = Color.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    // The mask keeps 24 bits, so -1 gives FFFFFF. Five zeros are enough padding because the number
    // has at least one digit: 255 gives "00000FF", cut to "0000FF", and swapping the pairs gives
    // "#FF0000".
    const QString hex = (QStringLiteral("00000") + QString::number(n & 0xFFFFFF, 16).toUpper()).right(6);  // BBGGRR
    return QLatin1Char('#') + hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

// Works on a copy and assigns Value only at the end, so a text that cannot be decoded leaves Value
// unchanged.
std::optional<QString> GetStringFile(QString& Value, bool Force)
{
    QString v = Value;
    if (Force) v.replace(QLatin1Char('+'), QLatin1Char(' '));
    // An encoded percent sign is parked as character 0 until the loop ends. Otherwise "100%2541"
    // would turn into "100%41" and then be decoded again to "100A"; the right result is "100%41".
    v.replace(QStringLiteral("%25"), QString(QChar(0)), Qt::CaseInsensitive);
    for (qsizetype i = v.indexOf(QLatin1Char('%')); i >= 0; i = v.indexOf(QLatin1Char('%'))) {
        bool ok = false;
        const QString par = v.mid(i + 1, 2);
        const int codigo = par.size() == 2 ? par.toInt(&ok, 16) : 0;
        // toInt would accept a sign, reading "+5" as 5, so signs are refused apart. A "%" with
        // fewer than two characters after it fails as well.
        if (!ok || par.startsWith(QLatin1Char('-')) || par.startsWith(QLatin1Char('+'))) return std::nullopt;
        // Replaces every occurrence of the pair at once. No pair can yield a new "%", since "%25"
        // is already gone, so each round leaves fewer of them and the loop ends.
        v.replace(QLatin1Char('%') + par, QString(QChar(codigo)), Qt::CaseInsensitive);
    }
    v.replace(QChar(0), QLatin1Char('%'));
    v.replace(QLatin1Char('/'), QLatin1Char('\\'));
    Value = v;
    return QString(v).replace(QLatin1Char(' '), QLatin1Char('_'));
}

// The name is cut before decoding, so an encoded slash does not count as a separator. An address
// that ends in "/" gives an empty name.
QString GetFileNameFromURL(const QString& URL)
{
    const qsizetype barra = URL.lastIndexOf(QLatin1Char('/'));
    if (barra < 0) return QString();
    QString nombre = URL.mid(barra + 1);
    return GetStringFile(nombre, true).value_or(QString());
}

QList<ImagenPagina> ImagenesLocales(const QString& html)
{
    // The source may stand in double quotes, in single quotes or bare. Only one of the three
    // groups captures, so joining them below yields the address whichever form was used.
    static const QRegularExpression img(QStringLiteral(R"re(<img\b[^>]*?\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
                                        QRegularExpression::CaseInsensitiveOption);
    QList<ImagenPagina> r;
    int indice = 0;
    // The index advances in the loop header, so skipped images count too: with a web image between
    // two local ones, the local ones get 0 and 2.
    for (auto it = img.globalMatch(html); it.hasNext(); ++indice) {
        const auto m = it.next();
        const QString fuente = m.captured(1) + m.captured(2) + m.captured(3);
        if (!fuente.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive)) continue;
        r << ImagenPagina{indice, fuente, QUrl(fuente).toLocalFile()};
    }
    return r;
}

}  // namespace eMailAux
