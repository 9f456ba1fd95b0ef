/*
 * Turns values into the station's regional text and back, shapes keys and fixed-width columns,
 * writes SQL date literals, masks text reversibly and shows the error dialog. Number reading is
 * layered: the whole-number form rounds what TextoADoble returns, and that one tries a quick
 * amount reading before the general parser. The FechaSQL forms all end in the QDateTime one, which
 * writes either the literal or NULL. Unreadable input gives a neutral result (empty, zero, NULL or
 * the text itself) instead of an error. Nothing is remembered between calls except constant
 * patterns, while number formats follow the regional settings asked for at each call.
 */
#include "platform/lib/funcionesgenerales.h"

#include "platform/lib/lecturanumero.h"
#include "platform/sql/adodb.h"
#include "platform/ui/campos.h"
#include "platform/ui/operador.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QVariant>
#include <cmath>
#include <limits>

namespace platform::lib {

namespace {

// Fifteen significant digits drop binary noise, so 0.1 + 0.2 prints as 0.3 with the regional
// decimal sign. Very large or very small values come out in exponent form.
QString NumeroRegional(double d)
{
    QLocale l = Regional::Locale();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(d, 'g', 15);
}

// "dd/MM/yyyy", with " HH:mm:ss" when a time is given; written by hand, as
// every date of every grid passes here.
QString TextoFecha(const QDate& fecha, const QTime* hora)
{
    // The hand-written path has four cells for the year, so invalid dates and years outside 1 to
    // 9999 are left to Qt.
    if (!fecha.isValid() || fecha.year() < 1 || fecha.year() > 9999)
        return hora ? QDateTime(fecha, *hora).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                    : fecha.toString(QStringLiteral("dd/MM/yyyy"));
    // Room for the full date and time, 19 characters; a date alone uses the first 10.
    QChar b[19];
    // Fills k cells from position i, last digit first, so a short number gets its leading zeros: 7
    // in two cells gives "07".
    auto pon = [&b](int i, int v, int k) {
        for (int j = i + k - 1; j >= i; --j, v /= 10)
            b[j] = QChar(u'0' + v % 10);
    };
    pon(0, fecha.day(), 2);
    b[2] = u'/';
    pon(3, fecha.month(), 2);
    b[5] = u'/';
    pon(6, fecha.year(), 4);
    if (!hora)
        return QString(b, 10);
    b[10] = u' ';
    pon(11, hora->hour(), 2);
    b[13] = u':';
    pon(14, hora->minute(), 2);
    b[16] = u':';
    pon(17, hora->second(), 2);
    return QString(b, 19);
}

}  // namespace

QString FuncionesGenerales::ValorTexto(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return QString();
    switch (valor.typeId()) {
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case QMetaType::Double:
    case QMetaType::Float:
        return NumeroRegional(valor.toDouble());
    case QMetaType::QDate:
        return TextoFecha(valor.toDate(), nullptr);
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        const QTime hora = dt.time();
        // Midnight counts as no time given: 5 March 2024 at 00:00:00 prints as "05/03/2024", at
        // 00:00:01 with its time.
        return TextoFecha(dt.date(), hora == QTime(0, 0) ? nullptr : &hora);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(valor.toByteArray());
    default:
        return valor.toString();
    }
}

Importe FuncionesGenerales::TextoAImporte(const QString& texto)
{
    return Importe::Lee(texto).value_or(Importe());
}

QString FuncionesGenerales::FormatoImporte(const QString& texto, int decimales, bool agrupaMiles)
{
    const auto importe = Importe::Lee(texto);
    if (!importe)
        return texto;
    return importe->Texto(decimales < 0 ? Regional::DigitosMoneda() : decimales, agrupaMiles);
}

// The quick path stops at 2^53 because up to there the scaled integer converts to double exactly,
// leaving the division as the only rounding: "12" is held as 120000 and divided by 10000. Zero
// goes the long way so that its sign survives.
double FuncionesGenerales::TextoADoble(const QString& texto)
{
    // A plain figure is its exact amount over 10,000, which division rounds
    // as reading the text would (a negative zero reads as the text says).
    if (const auto llano = Importe::LeeLlano(texto);
        llano && !llano->EsCero() && llano->Crudo() > -(std::int64_t{1} << 53) && llano->Crudo() < (std::int64_t{1} << 53))
        return static_cast<double>(llano->Crudo()) / static_cast<double>(Importe::kEscala);
    const auto n = LeeNumero(texto, Regional::Locale());
    if (!n)
        return 0.0;
    bool ok = false;
    const double d = n->TextoC().toDouble(&ok);
    // A figure too large for a double also ends as 0, so callers always get a finite number.
    return ok && std::isfinite(d) ? d : 0.0;
}

qint64 FuncionesGenerales::TextoALargo(const QString& texto)
{
    const double d = TextoADoble(texto);
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(d);  // the default rounding mode: half to even
    // The upper bound is exclusive because 2^63 itself does not fit in a qint64, and converting it
    // would be undefined.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return 0;
    return static_cast<qint64>(r);
}

bool FuncionesGenerales::EsNumerico(const QString& texto)
{
    return LeeNumero(texto, Regional::Locale()).has_value();
}

// Signs and separators count as letters here, so "-5" and "1,5" give true. An empty or blank text
// gives false, which is why FormateaClave tests for empty separately.
bool FuncionesGenerales::ContieneLetras(const QString& texto)
{
    for (QChar c : QStringView(texto).trimmed())
        if (c < u'0' || c > u'9')
            return true;
    return false;
}

QString FuncionesGenerales::ReemplazaTexto(const QString& texto, const QString& buscar, const QString& reemplazo)
{
    if (buscar.isEmpty())
        return texto;
    QString r = texto;
    return r.replace(buscar, reemplazo);
}

QString FuncionesGenerales::QuitaCaracteres(const QString& texto, const QString& c1, const QString& c2,
                                            const QString& c3)
{
    const QString quitar = c1 + c2 + c3;
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (!quitar.contains(c))
            r.append(c);
    return r;
}

QString FuncionesGenerales::LimpiaTexto(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // Tabs and line breaks are dropped, not replaced by a blank, so words they separated run
        // together.
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == u'\'' || u == u'"')
            continue;
        r.append(c);
    }
    return r;
}

QString FuncionesGenerales::AgregaBarra(const QString& ruta)
{
    if (ruta.isEmpty())
        return ruta;
    qsizetype fin = ruta.size();
    // Strips the whole run of trailing separators before one is added: "a\\/" becomes "a/", and a
    // lone "/" shrinks to nothing and comes back as "/".
    while (fin > 0 && (ruta[fin - 1] == u'/' || ruta[fin - 1] == u'\\'))
        --fin;
    return ruta.left(fin) + QLatin1Char('/');
}

QString FuncionesGenerales::AlineaIzquierda(const QString& texto, int ancho)
{
    if (ancho <= 0)
        return QString();
    return texto.left(ancho).leftJustified(ancho, QLatin1Char(' '));
}

QString FuncionesGenerales::AlineaDerecha(const QString& texto, int ancho)
{
    return texto.rightJustified(std::max(ancho, 0), QLatin1Char(' '), false);
}

QString FuncionesGenerales::Ceros(const QString& valor, int ancho)
{
    bool ok = false;
    // The text is read as a number and written anew, so existing zeros are not kept: "0042" at 3
    // gives "042". A number longer than the width keeps its digits.
    const qlonglong n = valor.trimmed().toLongLong(&ok);
    if (!ok || n < 0)
        return valor;
    return QStringLiteral("%1").arg(n, ancho, 10, QLatin1Char('0'));
}

QString FuncionesGenerales::FormateaClave(const QString& valor, int ancho)
{
    const QString t = valor.trimmed();
    // The tests look at the trimmed key, but a refusal returns the original with its blanks: "12 "
    // at 4 becomes "  12", while "1234 " at 4 keeps its trailing blank.
    if (ancho <= 0 || t.isEmpty() || t.size() >= ancho || ContieneLetras(t))
        return valor;
    return t.rightJustified(ancho, QLatin1Char(' '));
}

int FuncionesGenerales::CantidadPalabras(const QString& texto)
{
    // Skipping empty parts keeps leading and trailing blanks from counting as words: "  a  b "
    // gives 2.
    return static_cast<int>(texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size());
}

// ---------------------------------------------------------------- dates

QDateTime FuncionesGenerales::LeeFecha(const QString& fecha)
{
    // Both patterns cover the whole text, so trailing words make it no date. They cannot both
    // match, since this one needs one or two digits before the first separator and the next needs
    // four.
    static const QRegularExpression dmy(QStringLiteral(
        "^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    static const QRegularExpression ymd(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    int d = 0, m = 0, y = 0;
    QRegularExpressionMatch k = dmy.match(fecha);
    if (k.hasMatch()) {
        d = k.captured(1).toInt();
        m = k.captured(2).toInt();
        y = k.captured(3).toInt();
    } else if ((k = ymd.match(fecha)).hasMatch()) {
        y = k.captured(1).toInt();
        m = k.captured(2).toInt();
        d = k.captured(3).toInt();
    } else {
        return QDateTime();
    }
    const QDate fechaLeida(y, m, d);
    // Parts of the time that are absent are captured as empty and read as 0: "05/03/2024 14:30"
    // gives 14:30:00.
    const QTime hora(k.captured(4).isEmpty() ? 0 : k.captured(4).toInt(), k.captured(5).toInt(),
                     k.captured(6).toInt());
    // The patterns check only the shape; 31/02/2024 or 25:00 passes them and is refused here.
    if (!fechaLeida.isValid() || !hora.isValid())
        return QDateTime();
    return QDateTime(fechaLeida, hora);
}

QString FuncionesGenerales::FechaSQL(const QDateTime& fecha)
{
    if (!fecha.isValid())
        return QStringLiteral("NULL");
    return adodb::IsoDateLiteral(fecha);
}

QString FuncionesGenerales::FechaSQL(const QDate& fecha)
{
    return FechaSQL(fecha.isValid() ? QDateTime(fecha, QTime(0, 0)) : QDateTime());
}

QString FuncionesGenerales::FechaSQL(const QString& fecha)
{
    return FechaSQL(LeeFecha(fecha));
}

bool FuncionesGenerales::EstaEnLista(const QString& valor, const QStringList& lista)
{
    return lista.contains(valor);
}

// ---------------------------------------------------------------- cipher

namespace {

// Obfuscation only (see the header): a fixed byte stream mixed into the
// UTF-8 bytes, written as hexadecimal so that it survives INI files and text
// columns.
unsigned char Flujo(qsizetype i)
{
    // The byte depends only on its position, so the same stream both masks and unmasks. Changing
    // the seed or the arithmetic would make values already stored unreadable. The minus one leaves
    // the closing zero of the literal out of the cycle.
    static const char kSemilla[] = "Recepcion-hotelera";
    const auto s = static_cast<unsigned char>(kSemilla[i % (sizeof(kSemilla) - 1)]);
    return static_cast<unsigned char>(s ^ ((i * 73 + 41) & 0xFF));
}

}  // namespace

QString FuncionesGenerales::Encripta(const QString& texto)
{
    // Works on UTF-8 bytes, not characters: each byte becomes two hexadecimal digits, so "ñ" takes
    // four.
    const QByteArray b = texto.toUtf8();
    QByteArray c(b.size(), '\0');
    for (qsizetype i = 0; i < b.size(); ++i)
        c[i] = static_cast<char>(static_cast<unsigned char>(b[i]) ^ Flujo(i));
    return QString::fromLatin1(c.toHex().toUpper());
}

QString FuncionesGenerales::Desencripta(const QString& cifrado)
{
    // An invalid value and a masked empty text both come back as "" here; DesencriptaValido tells
    // them apart.
    return DesencriptaValido(cifrado).value_or(QString());
}

std::optional<QString> FuncionesGenerales::DesencriptaValido(const QString& cifrado)
{
    const QString t = cifrado.trimmed();
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    // Checked beforehand because fromHex skips characters it does not know instead of failing. An
    // odd number of digits is refused, while an empty value passes and gives an empty text.
    if (!hex.match(t).hasMatch())
        return std::nullopt;
    QByteArray b = QByteArray::fromHex(t.toLatin1());
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = static_cast<char>(static_cast<unsigned char>(b[i]) ^ Flujo(i));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString r = utf8.decode(b);
    // Valid hexadecimal alone proves little; bytes that do not form UTF-8 after unmasking cannot
    // have come from Encripta.
    if (utf8.hasError())
        return std::nullopt;
    return r;
}

// ---------------------------------------------------------------- controls, errors

bool FuncionesGenerales::EsArregloControles(const QObject* control)
{
    return platform::ui::IndiceControl(control) >= 0;
}

int FuncionesGenerales::TrataError(long numero, const QString& descripcion, int botones, const QString& contexto)
{
    using namespace platform::ui;
    if (botones < 0)
        botones = vbAbortRetryIgnore;
    // Buttons and icon share one number, so the critical icon is added only when the caller chose
    // none; a second icon would distort the sum.
    if (IconoBotones(botones) == 0)
        botones += vbCritical;
    // The number is filled in first, so a "%1" inside the description is shown as it is and not
    // replaced.
    QString texto = QStringLiteral("Error %1: %2").arg(numero).arg(descripcion.trimmed());
    if (!contexto.trimmed().isEmpty())
        texto += QStringLiteral("\nRutina: ") + contexto.trimmed();
    return MsgBox(texto, botones, QStringLiteral("Aviso al Operador"));
}

}  // namespace platform::lib
