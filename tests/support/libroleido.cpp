/*
 * Reads the first sheet of an .xlsx file straight from its XML parts, which unzip writes to
 * standard output. FilasDelLibro first loads the shared texts, because cells refer to them by
 * position, and then walks the sheet, placing each value by its row number and column letters.
 */
#include "support/libroleido.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace testsupport {

namespace {

// A tool that cannot start, or a part that is not there, gives empty bytes; the XML reader then
// ends at once and yields nothing.
QByteArray Parte(const QString& archivo, const QString& parte)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archivo, parte});
    if (!unzip.waitForFinished(-1) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// The column of a cell reference ("C12" is 2).
int Columna(const QString& referencia)
{
    // Letters are digits in base 26 counted from 1: "AA7" gives 1 * 26 + 1 = 27, and so index 26.
    int c = 0;
    for (const QChar ch : referencia) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
    }
    return c - 1;
}

}  // namespace

QList<QStringList> FilasDelLibro(const QString& archivo)
{
    QStringList compartidos;
    {
        QXmlStreamReader x(Parte(archivo, QStringLiteral("xl/sharedStrings.xml")));
        QString texto;
        while (!x.atEnd()) {
            x.readNext();
            // An entry may be split into several runs, so its text is complete only at the end of
            // "si".
            if (x.isStartElement() && x.name() == u"si")
                texto.clear();
            else if (x.isStartElement() && x.name() == u"t")
                texto += x.readElementText();
            else if (x.isEndElement() && x.name() == u"si")
                compartidos << texto;
        }
    }
    QList<QStringList> filas;
    QXmlStreamReader x(Parte(archivo, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString tipo;
    int columna = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == u"row") {
            const int numero = x.attributes().value(QStringLiteral("r")).toInt();
            // Rows left out of the sheet become empty lists, so row n sits at index n - 1.
            while (filas.size() < numero)
                filas << QStringList();
        } else if (x.name() == u"c") {
            tipo = x.attributes().value(QStringLiteral("t")).toString();
            columna = Columna(x.attributes().value(QStringLiteral("r")).toString());
        } else if ((x.name() == u"v" || x.name() == u"t") && !filas.isEmpty()) {
            const QString v = x.readElementText();
            QStringList& fila = filas.last();
            while (fila.size() <= columna)
                fila << QString();
            // Type "s" holds an index into the shared texts; other values are kept as written.
            fila[columna] = tipo == u"s" ? compartidos.value(v.toInt()) : v;
        }
    }
    return filas;
}

}  // namespace testsupport
