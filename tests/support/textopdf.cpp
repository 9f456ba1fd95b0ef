/*
 * Reads PDFs back for tests by running the poppler tools and parsing what they print. TextoPdf
 * gives the whole text as one line; LeePdf runs three commands and gathers text lines, page count,
 * paper size and the horizontal extent of the words. A command that fails yields empty output, so
 * the fields that depend on it are simply not filled in.
 */
#include "support/textopdf.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace testsupport {

namespace {

// The standard output of a poppler tool; empty when it cannot run.
QString Salida(const QString& programa, const QStringList& argumentos, bool* ok = nullptr)
{
    QProcess p;
    p.start(programa, argumentos);
    // Allows ten seconds to start and sixty to finish; a nonzero exit code counts as failure too.
    const bool bien = p.waitForStarted(10000) && p.waitForFinished(60000) && p.exitCode() == 0;
    if (ok) *ok = bien;
    return bien ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

}  // namespace

QString TextoPdf(const QString& archivo)
{
    bool ok = false;
    const QString t = Salida(QStringLiteral("pdftotext"),
                             {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), archivo, QStringLiteral("-")}, &ok);
    return ok ? t.simplified() : QStringLiteral("<sin pdftotext>");
}

PdfLeido LeePdf(const QString& archivo)
{
    PdfLeido r;
    const QString texto = Salida(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                               QStringLiteral("UTF-8"), archivo, QStringLiteral("-")});
    // pdftotext ends each page with a form feed, so that splits lines as well.
    for (const QString& linea : texto.split(QRegularExpression(QStringLiteral("[\\n\\f]")))) {
        const QString l = linea.simplified();
        if (!l.isEmpty()) r.Lineas << l;
    }
    const QString info = Salida(QStringLiteral("pdfinfo"), {archivo});
    const auto paginas = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    if (paginas.hasMatch()) r.Paginas = paginas.captured(1).toInt();
    const auto papel = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    if (papel.hasMatch())
        r.PapelMm = QSizeF(papel.captured(1).toDouble() * 25.4 / 72, papel.captured(2).toDouble() * 25.4 / 72);
    const QString cajas = Salida(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), archivo, QStringLiteral("-")});
    static const QRegularExpression palabra(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\""));
    bool primera = true;
    for (auto it = palabra.globalMatch(cajas); it.hasNext();) {
        const auto m = it.next();
        const double izquierda = m.captured(1).toDouble() * 25.4 / 72;
        const double derecha = m.captured(2).toDouble() * 25.4 / 72;
        // The first word sets both edges outright, so the fields' starting values never enter the
        // comparison. Words spanning 72 to 144 and 36 to 100 points give 12.7 and 50.8 mm.
        r.IzquierdaMm = primera ? izquierda : std::min(r.IzquierdaMm, izquierda);
        r.DerechaMm = primera ? derecha : std::max(r.DerechaMm, derecha);
        primera = false;
    }
    return r;
}

}  // namespace testsupport
