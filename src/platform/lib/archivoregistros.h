// Random-access files of fixed-length records, as the suite's programs write them.
//
// Record n (counted from 1) starts at byte (n - 1) x length. Texts are one
// byte per character in the Windows code page (cp1252.h), left-aligned and
// padded with blanks to their width; a record whose layout ends in a line
// break ends in CR LF. A trailing piece shorter than a record is never read
// as a record; writing the record after the last whole one overwrites it.
//
//   FormatoRegistro mascara({100, 100, 500, 500}, true);    // 1202 bytes
//   ArchivoRegistros f(ruta, mascara.Largo());
//   for (long n = 1; n <= f.CantidadRegistros(); ++n) {
//       QStringList campos = mascara.Separa(*f.Lee(n));
//       ...
//   }
//   f.Escribe(f.CantidadRegistros() + 1, mascara.Arma({titulo, tabla, campos, extra}));
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <vector>

namespace platform::lib {

// The fields of a record: their widths in bytes, and whether the record
// ends in CR LF (two more bytes).
class FormatoRegistro {
public:
    FormatoRegistro(std::initializer_list<int> anchos, bool terminaEnCrLf);
    FormatoRegistro(std::vector<int> anchos, bool terminaEnCrLf);

    int Largo() const { return largo_; }
    int CantidadCampos() const { return static_cast<int>(anchos_.size()); }
    int Ancho(int campo) const { return anchos_.at(static_cast<size_t>(campo)); }
    int Inicio(int campo) const;  // byte offset of a field (0-based)

    // The record's bytes: each text encoded, cut or padded with blanks to its
    // field; missing fields are blank.
    QByteArray Arma(const QStringList& campos) const;
    // The texts of the fields, each with its padding (see TextoCampoFijo to
    // trim it). A short record gives the fields it holds, the rest empty.
    QStringList Separa(const QByteArray& registro) const;

private:
    std::vector<int> anchos_;
    bool crlf_ = false;
    int largo_ = 0;
};

// A text in a fixed-width field: encoded in the Windows code page, cut or
// padded with blanks to `ancho` bytes.
QByteArray CampoFijo(const QString& texto, int ancho);
// The text of a fixed-width field without its fill: blanks and zero bytes
// at either end removed.
QString TextoCampoFijo(const QString& campo);

class ArchivoRegistros {
public:
    ArchivoRegistros(const QString& ruta, int largoRegistro);

    const QString& Ruta() const { return ruta_; }
    int LargoRegistro() const { return largo_; }
    bool Existe() const;
    // Whole records in the file (a missing file has none).
    long CantidadRegistros() const;
    // Whether the file ends in a piece shorter than a record.
    bool TieneRegistroIncompleto() const;

    // Record n (from 1) as bytes or as text; no value when n is outside
    // 1..CantidadRegistros() or the file cannot be read.
    std::optional<QByteArray> LeeBytes(long n) const;
    std::optional<QString> Lee(long n) const;
    // Every whole record, in order, from one reading of the file (none when
    // it is missing or cannot be read).
    std::vector<QByteArray> LeeTodos() const;

    // Writes record n: n may be any existing record or the one after the
    // last whole record (an append). The text or bytes are cut or padded
    // with blanks to the record length. The file is created when missing.
    // False (see Error()) for any other n or a failed write.
    bool Escribe(long n, const QString& registro);
    bool EscribeBytes(long n, const QByteArray& registro);
    bool Agrega(const QString& registro) { return Escribe(CantidadRegistros() + 1, registro); }

    // Replaces the whole file with these records: written to a temporary
    // file beside it, then renamed over it, so a failure leaves the old file.
    bool Reescribe(const QList<QByteArray>& registros);

    // Creates the file empty when missing, as the suite's programs do.
    bool Crea();

    QString Error() const { return error_; }

private:
    QByteArray Ajusta(const QByteArray& b) const;
    QString ruta_;
    int largo_;
    QString error_;
};

}  // namespace platform::lib
