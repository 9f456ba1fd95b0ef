// INI files, read as the suite's programs read their settings files.
//
// Sections and keys are compared without regard to case and surrounding
// blanks; a value is the text after the first "=", trimmed, without one
// pair of surrounding double quotes. The first of repeated keys wins. Lines
// that are neither a section, nor a key with "=", nor a comment (";" or "#")
// are skipped, and so is a section line without its closing "]" (its keys
// then belong to no section). A file may be UTF-8 (with or without BOM) or
// the Windows code page.
//
// A relative file name is taken from the station's data folder; the
// station's own file is CN000pr.INI there.
#pragma once

#include <QString>
#include <QStringList>

namespace platform::lib {

class ArchivoIni {
public:
    // The station's INI file name.
    static QString ArchivoEstacion() { return QStringLiteral("CN000pr.INI"); }
    // The full path of `archivo` (relative names: in the data folder).
    static QString Ruta(const QString& archivo);
    // The same path for a reader that takes a missing file as none: the data
    // folder is neither looked at nor made.
    static QString RutaParaLeer(const QString& archivo);

    // The key's value as text, or `porDefecto` when the file, the section or
    // the key is missing.
    static QString LeeIni(const QString& archivo, const QString& seccion, const QString& clave,
                          const QString& porDefecto = QString());
    // The keys of a section, in file order (empty when missing).
    static QStringList Claves(const QString& archivo, const QString& seccion);

    // Writes a key (adding the section or key when missing), keeping every
    // other line as it stands. The file is rewritten safely (a temporary file
    // renamed over it). False when it cannot be written.
    static bool EscribeIni(const QString& archivo, const QString& seccion, const QString& clave,
                           const QString& valor);
};

}  // namespace platform::lib
