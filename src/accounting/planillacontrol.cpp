// The control sheet "Planilla Control de Comprobantes": the entry grid as an
// HTML table that a spreadsheet program reads, written in the station's
// single-byte code page into the private temporary folder.
#include "accounting/modificaasientos.h"

#include "platform/lib/cp1252.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operador.h"

#include <QFile>

namespace accounting {

namespace {

// The dots that widen a heading: the book column, then the VAT-book columns.
int Puntos(int columna) { return columna <= 5 ? 0 : columna == 6 ? 24 : 8; }

}  // namespace

// The sheet is built in memory first, then encoded and written in one go. Titulo is set before
// anything can fail, so the caller has it even when the result is false. False means the operator
// has already been shown the reason.
bool ModificaAsientos::GeneraHTML(const QString& Archivo, QString& Titulo)
{
    Titulo = QStringLiteral("Planilla Control de Comprobantes");
    const auto& g = MSFlexGrid1;
    // Looks at heading row 0, ignoring case and outer blanks, so " Clave " counts as the key
    // column.
    auto esClave = [&g](int c) { return g.TextMatrix(0, c).trimmed().compare(QLatin1String("CLAVE"), Qt::CaseInsensitive) == 0; };
    const QString q = QStringLiteral("\"");
    QStringList l;
    l << QStringLiteral("<html>") << QString() << QStringLiteral("</head>") << QString()
      << QStringLiteral("<body background=") + q
            + (platform::lib::Estacion::CarpetaPrograma() + QStringLiteral("/stone.jpg")).toHtmlEscaped() + q
            + QStringLiteral(" text=") + q + QStringLiteral("navy") + q + QStringLiteral(">")
      << QStringLiteral("<br>") << QStringLiteral("<H2 ALIGN = LEFT>") + Titulo.toHtmlEscaped() + QStringLiteral("</H2>")
      << QStringLiteral("<HR>") << QStringLiteral("<br>") << QStringLiteral("<br>")
      << QStringLiteral("<TABLE Border=2 ALIGN = LEFT>")
      << QStringLiteral("<font size= ") + q + QStringLiteral("1") + q + QStringLiteral(">") << QStringLiteral("<TR>");
    // A grid with no columns gives -1 here, and both column loops then write no cells.
    const int ultima = g.Cols() - 1;
    for (int c = 0; c <= ultima; ++c) {
        QString titulo;
        if (!esClave(c)) {
            // The dots go on both sides: column 3 gets none, column 6 gets 24 left and 24 right,
            // column 7 gets 8 and 8.
            const QString puntos(Puntos(c), QLatin1Char('.'));
            titulo = puntos + g.TextMatrix(0, c).trimmed().toHtmlEscaped() + puntos;
        }
        l << QStringLiteral("<TH bgcolor = ") + q + QStringLiteral("yellow") + q + QStringLiteral(">") + titulo;
    }
    // Row 0 holds the headings already written, so the data starts at row 1.
    for (int f = 1; f < g.Rows(); ++f) {
        QString fila = QStringLiteral("<TR> ");
        for (int c = 0; c <= ultima; ++c) {
            // A blank cell and the key column still get a filled cell; dropping it would shift the
            // later columns away from their headings.
            const QString t = g.TextMatrix(f, c).trimmed();
            // Every text of the grid is escaped: a description holding "<"
            // or "&" shows as written.
            fila += QStringLiteral("<TD>") + (t.isEmpty() || esClave(c) ? QStringLiteral("&nbsp") : t.toHtmlEscaped());
        }
        l << fila;
    }
    l << QStringLiteral("</FONT>") << QStringLiteral("</TABLE>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");

    QFile f(Archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        platform::ui::MsgBox(QStringLiteral("No se puede escribir la planilla ") + Archivo + QStringLiteral(": ") + f.errorString(),
                             platform::ui::vbCritical + platform::ui::vbOKOnly, QStringLiteral("GeneraHTML"));
        return false;
    }
    QString texto;
    for (const QString& linea : l)
        texto += linea + QStringLiteral("\r\n");
    // Encoded before writing because the check below compares byte counts, not characters.
    const QByteArray bytes = platform::lib::cp1252::Codifica(texto);
    // QFile buffers its output, so a full disk may show only at the flush; without it the failure
    // would pass unnoticed.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        platform::ui::MsgBox(QStringLiteral("No se puede escribir la planilla ") + Archivo + QStringLiteral(": ") + f.errorString(),
                             platform::ui::vbCritical + platform::ui::vbOKOnly, QStringLiteral("GeneraHTML"));
        return false;
    }
    return true;
}

}  // namespace accounting
