/*
 * Converts between field texts and fixed-length records, and reads and writes those records by
 * position. FormatoRegistro handles the layout alone, while ArchivoRegistros knows just a path and
 * a length; the two meet through Largo(). The file is opened anew for each operation and the count
 * is taken from its current size, so growth by another program is seen. Record writes pass through
 * Ajusta, which gives each one the exact length, and a failed write leaves its reason in error_.
 */
#include "platform/lib/archivoregistros.h"

#include "platform/lib/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace platform::lib {

// ---------------------------------------------------------------- layout

FormatoRegistro::FormatoRegistro(std::initializer_list<int> anchos, bool terminaEnCrLf)
    : FormatoRegistro(std::vector<int>(anchos), terminaEnCrLf)
{
}

FormatoRegistro::FormatoRegistro(std::vector<int> anchos, bool terminaEnCrLf)
    : anchos_(std::move(anchos)), crlf_(terminaEnCrLf)
{
    // A negative width counts as 0, so offsets never run backwards: {3, -1, 5} with CR LF gives a
    // length of 3 + 0 + 5 + 2 = 10.
    for (int& a : anchos_) {
        if (a < 0)
            a = 0;
        largo_ += a;
    }
    if (crlf_)
        largo_ += 2;
}

// Sums the widths before the field: with {100, 100, 500, 500}, field 2 starts at 200. An index
// past the last field gives the end of the fields, 1200, without the CR LF.
int FormatoRegistro::Inicio(int campo) const
{
    int inicio = 0;
    for (int i = 0; i < campo && i < CantidadCampos(); ++i)
        inicio += anchos_[static_cast<size_t>(i)];
    return inicio;
}

QByteArray FormatoRegistro::Arma(const QStringList& campos) const
{
    QByteArray b;
    b.reserve(largo_);
    // Texts beyond the number of fields are ignored, so the record keeps its length.
    for (int i = 0; i < CantidadCampos(); ++i)
        b += CampoFijo(i < campos.size() ? campos[i] : QString(), anchos_[static_cast<size_t>(i)]);
    if (crlf_)
        b += "\r\n";
    return b;
}

QStringList FormatoRegistro::Separa(const QByteArray& registro) const
{
    QStringList campos;
    int inicio = 0;
    for (int ancho : anchos_) {
        // A record that ends inside a field gives the part it has: widths {3, 5} on 5 bytes yield
        // 3 and 2 characters. The CR LF lies past the last width and is not returned.
        campos.append(inicio < registro.size() ? cp1252::Decodifica(registro.mid(inicio, ancho)) : QString());
        inicio += ancho;
    }
    return campos;
}

QByteArray CampoFijo(const QString& texto, int ancho)
{
    // The cut comes after encoding, so ancho counts bytes; with one byte per character no
    // character is split.
    QByteArray b = cp1252::Codifica(texto).left(ancho);
    if (b.size() < ancho)
        b.append(ancho - b.size(), ' ');
    return b;
}

QString TextoCampoFijo(const QString& campo)
{
    auto relleno = [](QChar c) { return c == u' ' || c == QChar(0); };
    qsizetype a = 0;
    qsizetype z = campo.size();
    // In a field of nothing but fill, a reaches z and the result is empty. Blanks between words
    // stay.
    while (a < z && relleno(campo[a]))
        ++a;
    while (z > a && relleno(campo[z - 1]))
        --z;
    return campo.mid(a, z - a);
}

// ---------------------------------------------------------------- file

ArchivoRegistros::ArchivoRegistros(const QString& ruta, int largoRegistro)
    : ruta_(ruta), largo_(largoRegistro > 0 ? largoRegistro : 1)
{
}

bool ArchivoRegistros::Existe() const
{
    return QFileInfo(ruta_).isFile();
}

long ArchivoRegistros::CantidadRegistros() const
{
    const QFileInfo fi(ruta_);
    // The division drops a trailing piece: 2500 bytes at 1202 per record count as 2, with 96 left
    // over.
    return fi.isFile() ? static_cast<long>(fi.size() / largo_) : 0;
}

bool ArchivoRegistros::TieneRegistroIncompleto() const
{
    const QFileInfo fi(ruta_);
    return fi.isFile() && fi.size() % largo_ != 0;
}

std::optional<QByteArray> ArchivoRegistros::LeeBytes(long n) const
{
    if (n < 1 || n > CantidadRegistros())
        return std::nullopt;
    QFile f(ruta_);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(static_cast<qint64>(n - 1) * largo_))
        return std::nullopt;
    QByteArray b = f.read(largo_);
    // The file can shrink between the count and this read; a partial record is then reported as no
    // value.
    if (b.size() != largo_)
        return std::nullopt;
    return b;
}

std::vector<QByteArray> ArchivoRegistros::LeeTodos() const
{
    std::vector<QByteArray> registros;
    QFile f(ruta_);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return registros;
    QByteArray todo(f.size(), Qt::Uninitialized);
    // A failed read returns -1 and becomes size 0; a short one trims the buffer, so uninitialized
    // bytes never pass for records.
    todo.resize(std::max<qint64>(f.read(todo.data(), todo.size()), 0));
    registros.reserve(static_cast<size_t>(todo.size() / largo_));
    for (qsizetype desde = 0; desde + largo_ <= todo.size(); desde += largo_)
        registros.push_back(todo.mid(desde, largo_));
    return registros;
}

std::optional<QString> ArchivoRegistros::Lee(long n) const
{
    auto b = LeeBytes(n);
    if (!b)
        return std::nullopt;
    return cp1252::Decodifica(*b);
}

QByteArray ArchivoRegistros::Ajusta(const QByteArray& b) const
{
    QByteArray r = b.left(largo_);
    if (r.size() < largo_)
        r.append(largo_ - r.size(), ' ');
    return r;
}

bool ArchivoRegistros::Escribe(long n, const QString& registro)
{
    return EscribeBytes(n, cp1252::Codifica(registro));
}

bool ArchivoRegistros::EscribeBytes(long n, const QByteArray& registro)
{
    error_.clear();
    const long cantidad = CantidadRegistros();
    if (n < 1 || n > cantidad + 1) {
        error_ = QStringLiteral("Número de registro fuera del archivo: %1 (el archivo tiene %2)").arg(n).arg(cantidad);
        return false;
    }
    QFile f(ruta_);
    // ReadWrite creates a missing file but does not empty an existing one, as WriteOnly alone
    // would.
    if (!f.open(QIODevice::ReadWrite)) {
        error_ = f.errorString();
        return false;
    }
    const qint64 pos = static_cast<qint64>(n - 1) * largo_;
    const QByteArray datos = Ajusta(registro);
    if (!f.seek(pos) || f.write(datos) != datos.size()) {
        error_ = f.errorString();
        return false;
    }
    // Pushes the buffered bytes out now, while a failure can still be reported; on closing it
    // would go unnoticed.
    if (!f.flush()) {
        error_ = f.errorString();
        return false;
    }
    return true;
}

bool ArchivoRegistros::Reescribe(const QList<QByteArray>& registros)
{
    error_.clear();
    QSaveFile f(ruta_);
    if (!f.open(QIODevice::WriteOnly)) {
        error_ = f.errorString();
        return false;
    }
    for (const QByteArray& r : registros) {
        const QByteArray datos = Ajusta(r);
        if (f.write(datos) != datos.size()) {
            error_ = f.errorString();
            f.cancelWriting();
            return false;
        }
    }
    if (!f.commit()) {
        error_ = f.errorString();
        return false;
    }
    return true;
}

bool ArchivoRegistros::Crea()
{
    error_.clear();
    // Opening with WriteOnly empties a file, so one that exists must not get that far.
    if (Existe())
        return true;
    QFile f(ruta_);
    if (!f.open(QIODevice::WriteOnly)) {
        error_ = f.errorString();
        return false;
    }
    return true;
}

}  // namespace platform::lib
