/*
 * Reads and edits INI files by loading the whole file as a list of lines on each call; nothing is
 * kept between calls. Reading, listing and writing share RecorreSeccion, so the key that
 * EscribeIni replaces is the one LeeIni would have found. Saving puts out UTF-8 with CR LF breaks,
 * whatever the encoding and breaks of the file read.
 */
#include "platform/lib/archivoini.h"

#include "platform/lib/cp1252.h"
#include "platform/lib/estacion.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace platform::lib {

namespace {

// A text that ends in a line break yields one last empty line: "a=1\r\n" gives "a=1" and "". A
// file that cannot be opened gives an empty list and sets *existe to false.
QStringList LeeLineas(const QString& ruta, bool* existe = nullptr)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        if (existe)
            *existe = false;
        return {};
    }
    if (existe)
        *existe = true;
    QByteArray datos = f.readAll();
    QString texto;
    if (datos.startsWith("\xEF\xBB\xBF")) {
        texto = QString::fromUtf8(datos.mid(3));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        texto = utf8.decode(datos);
        // Accented text in the code page is seldom valid UTF-8 (a lone 0xE9 before a plain letter
        // is not), so one decoding error sends the whole file through cp1252.
        if (utf8.hasError())
            texto = cp1252::Decodifica(datos);
    }
    // CR LF has to go first: replacing single CRs before it would turn each break into two and add
    // blank lines.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto.split(QLatin1Char('\n'));
}

// The section name of a line, or a null text when the line is not a section.
QString Seccion(const QString& linea)
{
    const QString t = linea.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype fin = t.indexOf(QLatin1Char(']'));
    if (fin < 0)
        return QString();
    // Text after the "]" is ignored: " [ Red ] x" gives "Red".
    return t.mid(1, fin - 1).trimmed();
}

bool EsSeccionRota(const QString& linea)
{
    const QString t = linea.trimmed();
    return t.startsWith(QLatin1Char('[')) && !t.contains(QLatin1Char(']'));
}

bool EsComentario(const QString& linea)
{
    const QString t = linea.trimmed();
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// Splits "clave = valor"; false when the line holds no key.
bool ClaveValor(const QString& linea, QString& clave, QString& valor)
{
    const qsizetype igual = linea.indexOf(QLatin1Char('='));
    // Covers both a line without "=" (-1) and one that begins with it (0).
    if (igual <= 0)
        return false;
    clave = linea.left(igual).trimmed();
    if (clave.isEmpty())
        return false;
    valor = linea.mid(igual + 1).trimmed();
    // The size check keeps a lone quote from counting as both ends. Blanks inside the quotes stay.
    if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"')))
        valor = valor.mid(1, valor.size() - 2);
    return true;
}

bool Igual(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Walks the keys of one section: f(index of line, key, value) returns true to stop.
template <class F>
void RecorreSeccion(const QStringList& lineas, const QString& seccion, F f)
{
    bool dentro = false;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const QString& linea = lineas[i];
        const QString s = Seccion(linea);
        if (!s.isNull()) {
            // A later header with the same name enters the section again, so a section split in
            // two is walked as one.
            dentro = Igual(s, seccion);
            continue;
        }
        if (EsSeccionRota(linea)) {
            dentro = false;
            continue;
        }
        // Without the comment check, ";a=1" would be handed over as a key named ";a".
        if (!dentro || EsComentario(linea))
            continue;
        QString clave, valor;
        if (ClaveValor(linea, clave, valor) && f(i, clave, valor))
            return;
    }
}

}  // namespace

QString ArchivoIni::Ruta(const QString& archivo)
{
    if (QDir::isAbsolutePath(archivo))
        return QDir::cleanPath(archivo);
    // This path goes through CarpetaDatos, which tries to make a missing data folder, so even a
    // read with a relative name may create it.
    return Estacion::ArchivoDatos(archivo);
}

QString ArchivoIni::RutaParaLeer(const QString& archivo)
{
    if (QDir::isAbsolutePath(archivo))
        return QDir::cleanPath(archivo);
    return Estacion::ArchivoDatosParaLeer(archivo);
}

QString ArchivoIni::LeeIni(const QString& archivo, const QString& seccion, const QString& clave,
                           const QString& porDefecto)
{
    const QStringList lineas = LeeLineas(Ruta(archivo));
    QString resultado = porDefecto;
    RecorreSeccion(lineas, seccion, [&](qsizetype, const QString& k, const QString& v) {
        if (!Igual(k, clave))
            return false;
        // A key that is there with nothing after the "=" gives an empty text, not porDefecto.
        resultado = v;
        return true;
    });
    return resultado;
}

QStringList ArchivoIni::Claves(const QString& archivo, const QString& seccion)
{
    QStringList claves;
    RecorreSeccion(LeeLineas(Ruta(archivo)), seccion, [&](qsizetype, const QString& k, const QString&) {
        // A repeated key is listed once, in its first spelling.
        if (!claves.contains(k, Qt::CaseInsensitive))
            claves.append(k);
        return false;
    });
    return claves;
}

bool ArchivoIni::EscribeIni(const QString& archivo, const QString& seccion, const QString& clave,
                            const QString& valor)
{
    const QString ruta = Ruta(archivo);
    bool existe = false;
    QStringList lineas = LeeLineas(ruta, &existe);
    // Drops the empty piece after the final break, which the save adds again; otherwise every
    // write would lengthen the file by a blank line.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    const QString nueva = clave.trimmed() + QLatin1Char('=') + valor;

    qsizetype existente = -1;
    RecorreSeccion(lineas, seccion, [&](qsizetype i, const QString& k, const QString&) {
        if (!Igual(k, clave))
            return false;
        existente = i;
        return true;
    });
    if (existente >= 0) {
        // The whole line gives way, including the old spelling of the key and any quotes around
        // the value.
        lineas[existente] = nueva;
    } else {
        // After the last line of the (first) section, or a new section at the end.
        qsizetype inicio = -1;
        for (qsizetype i = 0; i < lineas.size() && inicio < 0; ++i)
            if (const QString s = Seccion(lineas[i]); !s.isNull() && Igual(s, seccion))
                inicio = i;
        if (inicio < 0) {
            if (!lineas.isEmpty() && !lineas.last().trimmed().isEmpty())
                lineas.append(QString());
            lineas.append(QLatin1Char('[') + seccion.trimmed() + QLatin1Char(']'));
            lineas.append(nueva);
        } else {
            qsizetype fin = inicio + 1;
            while (fin < lineas.size() && Seccion(lineas[fin]).isNull() && !EsSeccionRota(lineas[fin]))
                ++fin;
            // Steps back over blank lines so that the gap before the next section stays below the
            // new key. With "[A]", "x=1", "", "[B]", fin stops at 3, goes back to 2, and the key
            // lands right after "x=1".
            while (fin > inicio + 1 && lineas[fin - 1].trimmed().isEmpty())
                --fin;
            lineas.insert(fin, nueva);
        }
    }

    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (!existe)  // it may hold enciphered logins: the user's alone
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write((lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    // QSaveFile remembers a failed write and refuses to commit, so the result of write() needs no
    // check of its own.
    return f.commit();
}

}  // namespace platform::lib
