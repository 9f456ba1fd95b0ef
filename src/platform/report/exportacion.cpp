/*
 * Turns a report document's HTML page into a web page, RTF, spreadsheet rows or a stored document,
 * and writes the result to a file. For RTF and the spreadsheet, LeePagina lets QTextDocument parse
 * the HTML and flattens it into a list of paragraphs and tables, which TextoRtf and FilasDeHoja
 * then walk; the web page and the stored document carry the HTML as it is. Exporta picks the
 * writer by type or by extension. LeeDocumentoGuardado reads back what DocumentoGuardado writes,
 * so the two must agree on the marker lines and the keys.
 */
#include "platform/report/exportacion.h"

#include "platform/lib/importe.h"
#include "platform/report/dll_print.h"
#include "platform/xlsx/libroxlsx.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>
#include <variant>

namespace platform::report {

namespace {

// --- the page as paragraphs and tables -----------------------------------------------------

struct Tramo {
    QString texto;
    bool negrita = false, cursiva = false, subrayado = false;
    qreal puntos = 0;  // 0: the document's size
};

// One text block of the page, or a whole table row flattened by LineaDeFila, as runs that each
// have one format.
struct Parrafo {
    QList<Tramo> tramos;
    Qt::Alignment alineacion = Qt::AlignLeft;
    bool Vacio() const
    {
        // Hard blanks count as space for trimmed(), so a paragraph holding only a non-breaking
        // space is empty too.
        for (const Tramo& t : tramos)
            if (!t.texto.trimmed().isEmpty())
                return false;
        return true;
    }
};

// One cell as met in one row. A cell spanning three rows appears three times, the second and third
// time as cubierta and without paragraphs.
struct Celda {
    QList<Parrafo> parrafos;
    // Both are at least 1; LeeTabla raises anything lower.
    int columnas = 1, filas = 1;
    bool cubierta = false;  // under a cell of an earlier row that spans rows
};

struct Tabla {
    QList<QList<Celda>> filas;  // each row: its cells from the left, a spanning cell once
    // The table's column count, which the spans of each row's cells add up to.
    int columnas = 0;
    bool bordes = false;
};

using Bloque = std::variant<Parrafo, Tabla>;

Parrafo LeeParrafo(const QTextBlock& b)
{
    Parrafo p;
    const Qt::Alignment a = b.blockFormat().alignment();
    // Reduced to exactly one value, since the Qt flags can be combined and AlineacionRtf compares
    // with ==.
    p.alineacion = a.testFlag(Qt::AlignRight) ? Qt::AlignRight
        : a.testFlag(Qt::AlignHCenter)        ? Qt::AlignHCenter
        : a.testFlag(Qt::AlignJustify)        ? Qt::AlignJustify
                                              : Qt::AlignLeft;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid())
            continue;
        const QTextCharFormat c = f.charFormat();
        Tramo t;
        t.texto = f.text();
        // An image stands in the text as this character; a fragment with nothing else is dropped
        // below.
        t.texto.remove(QChar::ObjectReplacementCharacter);
        if (t.texto.isEmpty())
            continue;
        // The output knows only bold or not bold, so semi-bold and heavier weights count as bold.
        t.negrita = c.fontWeight() >= QFont::DemiBold;
        t.cursiva = c.fontItalic();
        t.subrayado = c.fontUnderline();
        // Gives 0 when the format sets no point size, which is what Tramo takes as the document's
        // size.
        t.puntos = c.fontPointSize();
        p.tramos << t;
    }
    return p;
}

// The text of a frame's content as lines: a table's row gives one line, its
// cells separated by tabs.
void LineasDe(QTextFrame::iterator it, QList<Parrafo>& lineas);

// Flattens a row of a table nested in a cell, calling LineasDe for each cell's content, which may
// hold tables again. Cells "Pan", "2" and "3,00" give one paragraph "Pan", tab, "2", tab, "3,00",
// with each run's format kept.
Parrafo LineaDeFila(QTextTable* t, int fila)
{
    Parrafo linea;
    for (int c = 0; c < t->columns();) {
        const QTextTableCell celda = t->cellAt(fila, c);
        QList<Parrafo> dentro;
        // cellAt returns the same cell for every position it covers, and row() is its first row,
        // so the text of a cell spanning rows appears once and leaves only its tab in later rows.
        if (celda.row() == fila)
            LineasDe(celda.begin(), dentro);
        if (c > 0)
            linea.tramos << Tramo{QStringLiteral("\t")};
        for (qsizetype i = 0; i < dentro.size(); ++i) {
            // Paragraphs inside the cell are joined by a blank, because the row must stay a single
            // line.
            if (i > 0)
                linea.tramos << Tramo{QStringLiteral(" ")};
            linea.tramos << dentro[i].tramos;
        }
        // Steps over all columns of a spanning cell, which therefore gets one tab; the minimum of
        // 1 keeps the loop moving.
        c += std::max(1, celda.columnSpan());
    }
    return linea;
}

// Walks the direct children of a frame or cell, each being either a child frame or a text block.
// Plain frames are entered in place, so lines come out in reading order.
void LineasDe(QTextFrame::iterator it, QList<Parrafo>& lineas)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* marco = it.currentFrame()) {
            if (auto* t = qobject_cast<QTextTable*>(marco)) {
                for (int f = 0; f < t->rows(); ++f)
                    lineas << LineaDeFila(t, f);
            } else {
                LineasDe(marco->begin(), lineas);
            }
        } else {
            lineas << LeeParrafo(it.currentBlock());
        }
    }
}

// Reads a top-level table with its structure kept, unlike a nested one, which LineasDe turns into
// lines of its cell.
Tabla LeeTabla(QTextTable* t)
{
    Tabla tabla;
    tabla.columnas = t->columns();
    tabla.bordes = t->format().border() > 0;
    for (int f = 0; f < t->rows(); ++f) {
        QList<Celda> fila;
        for (int c = 0; c < t->columns();) {
            const QTextTableCell celda = t->cellAt(f, c);
            Celda x;
            x.columnas = std::max(1, celda.columnSpan());
            x.filas = std::max(1, celda.rowSpan());
            x.cubierta = celda.row() != f;
            // The text belongs to the row where the cell starts; reading it here again would
            // repeat it in each row it covers.
            if (!x.cubierta)
                LineasDe(celda.begin(), x.parrafos);
            // A covered cell is still added: the RTF needs it to continue the vertical merge, and
            // the sheet to keep later cells in their columns.
            fila << x;
            c += x.columnas;
        }
        tabla.filas << fila;
    }
    return tabla;
}

// Frames that are not tables leave no trace of their own; their content joins the same list in
// document order.
void LeeMarco(QTextFrame* marco, QList<Bloque>& bloques)
{
    for (auto it = marco->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* hijo = it.currentFrame()) {
            if (auto* t = qobject_cast<QTextTable*>(hijo))
                bloques << LeeTabla(t);
            else
                LeeMarco(hijo, bloques);
        } else {
            bloques << LeeParrafo(it.currentBlock());
        }
    }
}

// The blocks hold their own copies of text and format, so they outlive the QTextDocument, which
// ends with this call.
QList<Bloque> LeePagina(const Documento& d)
{
    QTextDocument doc;
    doc.setHtml(d.Html);
    QList<Bloque> bloques;
    LeeMarco(doc.rootFrame(), bloques);
    return bloques;
}

// --- RTF -------------------------------------------------------------------------------------

int Twips(qreal mm) { return int(std::lround(mm * 1440.0 / 25.4)); }

QByteArray EscapaRtf(const QString& texto)
{
    QByteArray r;
    r.reserve(texto.size());
    for (const QChar ch : texto) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            r += '\\';
            r += char(u);
        } else if (u == '\n' || u == QChar::LineSeparator || u == QChar::ParagraphSeparator) {
            // A line break inside the paragraph, as QTextDocument keeps a br element, not a new
            // paragraph.
            r += "\\line ";
        } else if (u == '\t') {
            r += "\\tab ";
        } else if (u == QChar::Nbsp) {
            r += "\\~";
        } else if (u >= 0x20 && u < 0x7f) {
            r += char(u);
        } else if (u >= 0x80) {
            // A UTF-16 unit as a signed number, with "?" for readers without
            // Unicode.
            r += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
        }
    }
    return r;
}

// Expects a single alignment value as LeeParrafo leaves it; anything else falls to left.
QByteArray AlineacionRtf(Qt::Alignment a)
{
    return a == Qt::AlignRight ? "\\qr" : a == Qt::AlignHCenter ? "\\qc" : a == Qt::AlignJustify ? "\\qj" : "\\ql";
}

// A run with marks goes in its own braces, so its bold or size ends with it; one without marks is
// written bare and takes the base format set before the paragraph. RTF sizes are in half-points:
// 7.5 points give \fs15.
QByteArray TramosRtf(const Parrafo& p)
{
    QByteArray r;
    for (const Tramo& t : p.tramos) {
        QByteArray marcas;
        if (t.negrita)
            marcas += "\\b";
        if (t.cursiva)
            marcas += "\\i";
        if (t.subrayado)
            marcas += "\\ul";
        if (t.puntos > 0)
            marcas += "\\fs" + QByteArray::number(int(std::lround(t.puntos * 2)));
        r += marcas.isEmpty() ? EscapaRtf(t.texto) : '{' + marcas + ' ' + EscapaRtf(t.texto) + '}';
    }
    return r;
}

// Each row is written in two passes: first the definitions of its cells, then their contents. Both
// passes must go over the same cells, since RTF pairs each \cellx with a \cell by order.
QByteArray TablaRtf(const Tabla& t, int anchoTwips, const QByteArray& base)
{
    QByteArray r;
    const int columnas = std::max(1, t.columnas);
    const QByteArray borde = t.bordes ? "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                                        "\\clbrdrr\\brdrs\\brdrw10"
                                      : QByteArray();
    for (const QList<Celda>& fila : t.filas) {
        r += "\\trowd\\trgaph70\\trleft0";
        int columna = 0;
        for (const Celda& c : fila) {
            columna += c.columnas;
            // \clvmgf opens a vertical merge and \clvmrg continues it in the rows below.
            if (c.cubierta)
                r += "\\clvmrg";
            else if (c.filas > 1)
                r += "\\clvmgf";
            // \cellx is the cell's right edge from the left of the row, not its width. With 9000
            // twips and 3 columns, a cell spanning two ends at 6000 and the next at 9000. The min
            // keeps an edge inside the table.
            r += borde + "\\cellx" + QByteArray::number(anchoTwips * std::min(columna, columnas) / columnas);
        }
        r += '\n';
        for (const Celda& c : fila) {
            if (c.parrafos.isEmpty()) {
                // A covered cell still needs its \cell, or the contents after it would move one
                // column left.
                r += "\\pard\\intbl" + base + "\\cell\n";
                continue;
            }
            for (qsizetype i = 0; i < c.parrafos.size(); ++i) {
                const Parrafo& p = c.parrafos[i];
                // \par separates the paragraphs within a cell; the last one is ended by \cell
                // instead, as a \par there would add an empty line.
                r += "\\pard\\intbl" + base + AlineacionRtf(p.alineacion) + ' ' + TramosRtf(p)
                    + (i + 1 < c.parrafos.size() ? "\\par\n" : "\\cell\n");
            }
        }
        r += "\\row\n";
    }
    return r;
}

// --- the spreadsheet ---------------------------------------------------------------------------

// A paragraph's text as a cell holds it: its line breaks kept, hard blanks
// and tabs as blanks.
QString TextoPlano(const Parrafo& p)
{
    QString r;
    for (const Tramo& t : p.tramos)
        r += t.texto;
    r.replace(QChar::LineSeparator, QLatin1Char('\n'));
    r.replace(QChar::Nbsp, QLatin1Char(' '));
    r.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Trimmed after the replacements, so hard blanks and tabs used as padding go as well.
    return r.trimmed();
}

// A cell's text as the sheet keeps it: an amount as the page shows it, in
// the station's regional form ("1.234,50", "-2.469,00" with a comma for
// decimals), as the plain number that the sheet writes as a number
// ("1234.50"); any other text as it is. A number already written with a
// plain point ("1.125", a quantity) keeps its value, also where the point
// groups thousands: only a text that is not such a number is read in the
// regional form, whose groups never start with a zero.
QString TextoDeCelda(const QString& t)
{
    static const QRegularExpression plano(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (plano.match(t).hasMatch())
        return t;
    const QLocale l = platform::lib::Regional::Locale();
    const QString decimal = l.decimalPoint(), miles = l.groupSeparator();
    // Without two different separators, groups and decimals cannot be told apart, so the text
    // stays as it is.
    if (decimal.isEmpty() || miles.isEmpty() || decimal == miles)
        return t;
    // Either a first group of one to three digits followed by groups of exactly three, or digits
    // without groups, then optional decimals. With a point for groups, "1.234.567" fails the plain
    // test above, matches here and becomes "1234567".
    const QRegularExpression importe(QStringLiteral("^-?([1-9]\\d{0,2}(") + QRegularExpression::escape(miles)
                                     + QStringLiteral("\\d{3})+|\\d+)(") + QRegularExpression::escape(decimal)
                                     + QStringLiteral("\\d+)?$"));
    if (!importe.match(t).hasMatch())
        return t;
    QString r = t;
    // Groups must go before the decimal sign changes: the other way round "1.234,50" would become
    // "1.234.50" and then lose both points, giving "123450".
    r.remove(miles);
    r.replace(decimal, QStringLiteral("."));
    return r;
}

// --- the stored document --------------------------------------------------------------------

const QByteArray kMarcaGuardado = "#RECEPCION-DOCUMENTO 1";
// Ends the key lines. A value cannot be taken for it, since each value follows its key and "=" on
// the same line.
const QByteArray kMarcaPagina = "#PAGINA";

// Only the part after the last point, in lower case, so "cuenta.1.RTF" gives "rtf".
QString Extension(const QString& ruta) { return QFileInfo(ruta).suffix().toLower(); }

// Never returns kTipoPorExtension, so the switch in Exporta always gets a concrete format.
int TipoDeExtension(const QString& ruta)
{
    const QString e = Extension(ruta);
    if (e == QLatin1String("htm") || e == QLatin1String("html"))
        return kTipoHtml;
    if (e == QLatin1String("rtf"))
        return kTipoRtf;
    if (e == QLatin1String("xls"))
        return kTipoXls;
    if (e == QLatin1String("rpt"))
        return kTipoRpt;
    return kTipoPdf;
}

// QSaveFile writes to a temporary file and puts it in place only at commit(), so a failed or short
// write leaves an earlier file at that path untouched.
bool Escribe(const QString& ruta, const QByteArray& bytes, QString& error)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = QStringLiteral("No se pudo escribir el archivo ") + ruta;
        return false;
    }
    return true;
}

}  // namespace

// Goes together with the switch in Exporta: a type missing here is refused, and one listed here
// without a case there is written as PDF.
bool TipoConocido(int tipo)
{
    return tipo == kTipoPorExtension || tipo == kTipoRpt || tipo == kTipoRtf || tipo == kTipoHtml || tipo == kTipoXls
        || tipo == kTipoPdf;
}

QByteArray TextoRtf(const Documento& documento)
{
    // A twip is 1/1440 inch: 210 mm gives 11906.
    const int anchoPapel = Twips(documento.PapelMm.width());
    // A document without a height still needs a page length in RTF, so it gets 297 mm.
    const int altoPapel = Twips(documento.PapelMm.height() > 0 ? documento.PapelMm.height() : 297);
    const int margen = Twips(documento.MargenMm);
    const int tamano = documento.Rollo ? 15 : 18;  // half-points: the engine's 7.5 and 9 points
    const QByteArray base = "\\plain\\f0\\fs" + QByteArray::number(tamano);
    QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset0 DejaVu Sans;}}\n";
    r += "{\\info{\\title " + EscapaRtf(documento.Titulo) + "}}\n";
    r += "\\paperw" + QByteArray::number(anchoPapel) + "\\paperh" + QByteArray::number(altoPapel) + "\\margl"
        + QByteArray::number(margen) + "\\margr" + QByteArray::number(margen) + "\\margt" + QByteArray::number(margen)
        + "\\margb" + QByteArray::number(margen) + '\n';
    // The width between the margins, which tables fill; kept at 1 or more for margins wider than
    // the paper. With 210 mm and margins of 10 mm it is 11906 - 2 * 567 = 10772.
    const int ancho = std::max(1, anchoPapel - 2 * margen);
    for (const Bloque& b : LeePagina(documento)) {
        if (const auto* p = std::get_if<Parrafo>(&b))
            r += "\\pard" + base + AlineacionRtf(p->alineacion) + ' ' + TramosRtf(*p) + "\\par\n";
        else
            r += TablaRtf(std::get<Tabla>(b), ancho, base);
    }
    r += "}\n";
    return r;
}

QList<QStringList> FilasDeHoja(const Documento& documento)
{
    QList<QStringList> filas;
    for (const Bloque& b : LeePagina(documento)) {
        if (const auto* p = std::get_if<Parrafo>(&b)) {
            // Blank paragraphs give no row, while a table's rows are all kept, even blank ones.
            if (!p->Vacio())
                filas << QStringList{TextoDeCelda(TextoPlano(*p))};
            continue;
        }
        for (const QList<Celda>& fila : std::get<Tabla>(b).filas) {
            // Each cell keeps its table column: one spanning columns is
            // followed by as many empty cells, one under a cell that spans
            // rows is empty.
            QStringList celdas;
            for (const Celda& c : fila) {
                QStringList lineas;
                if (!c.cubierta)
                    for (const Parrafo& p : c.parrafos)
                        lineas << TextoPlano(p);
                // The conversion sees the whole cell, so an amount that shares its cell with other
                // text stays text.
                celdas << TextoDeCelda(lineas.join(QLatin1Char('\n')));
                for (int i = 1; i < c.columnas; ++i)
                    celdas << QString();
            }
            filas << celdas;
        }
    }
    return filas;
}

// Only the title is escaped; the page's HTML goes in as markup.
QByteArray PaginaWeb(const Documento& documento)
{
    return (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + documento.Titulo.toHtmlEscaped()
            + QStringLiteral("</title></head><body>\n") + documento.Html + QStringLiteral("\n</body></html>\n"))
        .toUtf8();
}

QByteArray DocumentoGuardado(const Pedido& pedido, const Documento& documento)
{
    // A value stays on its line.
    const auto linea = [](const char* clave, QString valor) {
        // A line break in a title would otherwise end the value early and leave its rest as a
        // stray line for the reader.
        valor.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return QByteArray(clave) + '=' + valor.toUtf8() + '\n';
    };
    QByteArray r = kMarcaGuardado + '\n';
    r += linea("Reporte", pedido.Reporte);
    r += linea("Diseno", pedido.Diseno);
    r += linea("Titulo", documento.Titulo);
    r += linea("Papel", QString::number(documento.PapelMm.width()) + QLatin1Char('x') + QString::number(documento.PapelMm.height()));
    r += linea("Margen", QString::number(documento.MargenMm));
    r += linea("Rollo", documento.Rollo ? QStringLiteral("1") : QStringLiteral("0"));
    r += kMarcaPagina + '\n';
    // Written last and without escaping, since the reader takes everything after the page marker
    // as HTML, line breaks included.
    r += documento.Html.toUtf8();
    return r;
}

bool EsDocumentoGuardado(const QString& ruta)
{
    QFile f(ruta);
    // Reads little more than the marker's length, with room for the line ending, so a large file
    // of another kind is not loaded. It checks the first line only: a file accepted here can still
    // fail in LeeDocumentoGuardado for lack of a page.
    return f.open(QIODevice::ReadOnly) && f.readLine(kMarcaGuardado.size() + 4).trimmed() == kMarcaGuardado;
}

// `documento` changes only on success, whereas `reporte` and `diseno` are set as soon as their
// lines are read, so they may hold values even when the result is false.
bool LeeDocumentoGuardado(const QString& ruta, Documento& documento, QString& error, QString* reporte, QString* diseno)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se pudo leer el archivo ") + ruta;
        return false;
    }
    const QByteArray todo = f.readAll();
    qsizetype pos = todo.indexOf('\n');
    if (pos < 0 || todo.left(pos).trimmed() != kMarcaGuardado) {
        error = QStringLiteral("El archivo ") + ruta + QStringLiteral(" no es un documento de reporte guardado");
        return false;
    }
    Documento d;
    for (++pos; pos < todo.size();) {
        qsizetype fin = todo.indexOf('\n', pos);
        // The last line may lack its line feed.
        if (fin < 0)
            fin = todo.size();
        const QString l = QString::fromUtf8(todo.mid(pos, fin - pos)).trimmed();
        pos = fin + 1;
        if (l.toUtf8() == kMarcaPagina) {
            // When the page marker ends the file without a line feed, pos is one past the end; the
            // min brings it back and the page is empty.
            d.Html = QString::fromUtf8(todo.mid(std::min(pos, todo.size())));
            documento = d;
            return true;
        }
        // Keys match in any case. Unknown keys are ignored, and a missing one leaves the default
        // of Documento.
        const QString clave = l.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
        // Takes everything after the first "=", so "Titulo=A=B" gives "A=B".
        const QString valor = l.section(QLatin1Char('='), 1);
        if (clave == QLatin1String("REPORTE") && reporte)
            *reporte = valor;
        else if (clave == QLatin1String("DISENO") && diseno)
            *diseno = valor;
        else if (clave == QLatin1String("TITULO"))
            d.Titulo = valor;
        else if (clave == QLatin1String("PAPEL"))
            d.PapelMm = QSizeF(valor.section(QLatin1Char('x'), 0, 0).toDouble(), valor.section(QLatin1Char('x'), 1).toDouble());
        else if (clave == QLatin1String("MARGEN"))
            d.MargenMm = valor.toDouble();
        else if (clave == QLatin1String("ROLLO"))
            d.Rollo = valor.trimmed() == QLatin1String("1");
    }
    error = QStringLiteral("El documento guardado ") + ruta + QStringLiteral(" no tiene su página");
    return false;
}

bool Exporta(const Documento& documento, const QString& ruta, int tipo, QString& error, const Pedido* pedido)
{
    // Checked before the switch, whose default would otherwise write an unknown type as PDF.
    if (!TipoConocido(tipo)) {
        error = QStringLiteral("el formato %1 no se puede generar").arg(tipo);
        return false;
    }
    switch (tipo == kTipoPorExtension ? TipoDeExtension(ruta) : tipo) {
    case kTipoHtml:
        return Escribe(ruta, PaginaWeb(documento), error);
    case kTipoRtf:
        return Escribe(ruta, TextoRtf(documento), error);
    case kTipoXls:
        return platform::xlsx::EscribeLibro(ruta, {platform::xlsx::Hoja{documento.Titulo, FilasDeHoja(documento)}},
                                            &error);
    case kTipoRpt:
        // Without a request the report and layout lines are still written, with the values of an
        // empty Pedido.
        return Escribe(ruta, DocumentoGuardado(pedido ? *pedido : Pedido{}, documento), error);
    default:
        // Only kTipoPdf gets here, given directly or found by TipoDeExtension.
        return DLL_Print::EscribePdf(documento, ruta, error);
    }
}

}  // namespace platform::report
