/*
 * Sums and products widen raw amounts to 128 bits and floating-point quantities go through double;
 * either way the range is checked before a new Importe is made. Reading tries a quick route for
 * plain figures and falls back to one driven by the locale, where LeeNumero settles the role of
 * each separator and Lee builds and rounds the value. Writing rounds first and then lays out
 * digits, while the plain forms skip the locale. Calls without a locale take it from Regional,
 * whose functions share one mutex-guarded state.
 */
#include "platform/lib/importe.h"

#include "platform/lib/archivoini.h"
#include "platform/lib/lecturanumero.h"
#include "platform/ui/separadordecimal.h"

#include <QFile>
#include <QLocale>
#include <QMutex>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <sys/stat.h>

namespace platform::lib {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

[[noreturn]] void Desborde()
{
    throw std::overflow_error("Importe fuera de rango");
}

// Both limits are valid amounts; one step past either of them throws instead of wrapping.
std::int64_t Acotado(__int128 v)
{
    if (v > kMax || v < kMin)
        Desborde();
    return static_cast<std::int64_t>(v);
}

// n / d with the quotient rounded half to even (d > 0).
__int128 DivideParEven(__int128 n, __int128 d)
{
    // Integer division truncates toward zero, so the remainder is made positive and the correction
    // moves away from zero. With d = 10, 25 stays at 2 (a tie on an even quotient) and -35 goes
    // from -3 to -4.
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0)
        r = -r;
    // The direction comes from n because a zero q has no sign: -7 / 10 gives q = 0 and r = 7, and
    // must become -1.
    if (r * 2 > d || (r * 2 == d && (q % 2 != 0)))
        q += (n < 0) ? -1 : 1;
    return q;
}

// Indexed by the number of decimals to drop: rounding to 2 places uses a unit of 100.
const std::int64_t kPotencias[] = {1, 10, 100, 1000, 10000};

}  // namespace

Importe Importe::DeUnidades(std::int64_t unidades)
{
    return DeCrudo(Acotado(static_cast<__int128>(unidades) * kEscala));
}

Importe Importe::DeDouble(double valor)
{
    // Tested before any arithmetic: comparisons with NaN are false, so it would slip past the
    // range test below.
    if (!std::isfinite(valor))
        Desborde();
    const double y = valor * static_cast<double>(kEscala);
    // floor keeps resto between 0 and 1 for negatives too: -312.5 gives piso -313 and resto 0.5,
    // and the odd piso moves up to -312, the even neighbour.
    const double piso = std::floor(y);
    const double resto = y - piso;
    double r = piso;
    if (resto > 0.5 || (resto == 0.5 && std::fmod(piso, 2.0) != 0.0))
        r = piso + 1.0;
    // 2^63 is exactly representable; anything at or beyond it is out of range.
    if (r >= 9223372036854775808.0 || r < -9223372036854775808.0)
        Desborde();
    return DeCrudo(static_cast<std::int64_t>(r));
}

double Importe::ADouble() const
{
    // A double has 53 significant bits, so raw values beyond 2^53 (about 900 thousand million
    // units) may lose their last decimals.
    return static_cast<double>(v_) / static_cast<double>(kEscala);
}

Importe Importe::Redondeado(int decimales) const
{
    if (decimales >= 4)
        return *this;
    if (decimales < 0)
        decimales = 0;
    // Rounding the quotient and multiplying back leaves zeros in the dropped places: 12345678 to 2
    // places becomes 123457 and then 12345700. Near the limits this can step out of range, hence
    // the check.
    const std::int64_t unidad = kPotencias[4 - decimales];
    return DeCrudo(Acotado(DivideParEven(v_, unidad) * unidad));
}

Importe Importe::operator-() const
{
    // Widened before negating: the smallest int64 has no positive counterpart.
    return DeCrudo(Acotado(-static_cast<__int128>(v_)));
}

Importe& Importe::operator+=(Importe o)
{
    // The check throws before v_ is assigned, so a failed sum leaves the amount as it was.
    v_ = Acotado(static_cast<__int128>(v_) + o.v_);
    return *this;
}

Importe& Importe::operator-=(Importe o)
{
    v_ = Acotado(static_cast<__int128>(v_) - o.v_);
    return *this;
}

Importe operator*(Importe a, Importe b)
{
    // The raw product carries the scale twice, so it is divided out once: 1.5 * 2.25 is 15000 *
    // 22500 = 337500000, giving 33750, that is 3.3750.
    return Importe::DeCrudo(Acotado(DivideParEven(static_cast<__int128>(a.v_) * b.v_, Importe::kEscala)));
}

Importe operator*(Importe a, std::int64_t n)
{
    return Importe::DeCrudo(Acotado(static_cast<__int128>(a.v_) * n));
}

Importe Importe::Por(double cantidad) const
{
    return DeDouble(ADouble() * cantidad);
}

Importe Importe::Entre(double cantidad) const
{
    if (cantidad == 0.0)
        Desborde();
    return DeDouble(ADouble() / cantidad);
}

// ---------------------------------------------------------------- reading

namespace {

// ASCII digits alone pass, because the readers get a digit's value by subtracting u'0'.
bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }

bool EsBlanco(QChar c) { return c.isSpace(); }

// Whether `entero` (digits and `g`) has `g` every three digits from the
// right, with a first group of one to three digits.
bool AgrupacionValida(const QString& entero, QChar g)
{
    // Splitting turns a misplaced separator into a group of the wrong size: "1.234.567" gives 1,
    // 234 and 567, while "1..234" leaves an empty group.
    const QStringList grupos = entero.split(g);
    if (grupos.size() < 2)
        return true;
    // A first group of one to three digits, not starting with zero ("0.125"
    // is a decimal number, never thousands).
    if (grupos.first().isEmpty() || grupos.first().size() > 3 || grupos.first().front() == u'0')
        return false;
    for (qsizetype i = 1; i < grupos.size(); ++i)
        if (grupos[i].size() != 3)
            return false;
    return true;
}

}  // namespace

// Strips sign and currency, reduces the rest to digits and separators, then decides which
// separator is decimal and which marks thousands. Either digit string of the result may be empty,
// but not both. Their length is not limited, so the caller must check the range.
std::optional<NumeroLeido> LeeNumero(const QString& texto, const QLocale& locale)
{
    QString s = texto.trimmed();
    bool negativo = false;
    bool conSigno = false;
    bool conMoneda = false;
    // Sign and currency sign, in either order, with blanks between.
    for (;;) {
        if (s.isEmpty())
            break;
        const QChar c = s.front();
        const QString menos = locale.negativeSign();
        // The flags let each kind of sign be taken once, so "$ -12" and "-$12" both pass. A second
        // sign ends the loop and is refused below as a foreign character.
        if (!conSigno && (c == u'-' || c == u'+')) {
            negativo = (c == u'-');
            conSigno = true;
            s.remove(0, 1);
        } else if (!conSigno && !menos.isEmpty() && s.startsWith(menos)) {
            negativo = true;
            conSigno = true;
            s.remove(0, menos.size());
        } else if (!conMoneda && c == u'$') {
            conMoneda = true;
            s.remove(0, 1);
        } else {
            break;
        }
        while (!s.isEmpty() && EsBlanco(s.front()))
            s.remove(0, 1);
    }
    if (s.isEmpty())
        return std::nullopt;

    const QChar dec = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().front();
    const QString grpTexto = locale.groupSeparator();
    const QChar grp = grpTexto.isEmpty() ? QChar(u',') : grpTexto.front();
    // Blanks as thousands separators (French and others) also take a plain blank.
    const bool grupoBlanco = grp.isSpace() || grp == QChar(0x202F) || grp == QChar(0x00A0);

    // The separators that occur, in order.
    QString normal;
    normal.reserve(s.size());
    QString separadores;
    for (QChar c : s) {
        if (EsDigito(c)) {
            normal.append(c);
            continue;
        }
        QChar sep;
        // Point and comma are accepted in every locale; what they mean is decided once all
        // separators are known. Variants of a blank group mark are folded into grp so that they
        // count as one kind.
        if (c == u'.' || c == u',' || c == dec)
            sep = c;
        else if (c == grp || (grupoBlanco && (c.isSpace() || c == QChar(0x202F))))
            sep = grp;
        else
            return std::nullopt;  // letters and any other character
        normal.append(sep);
        if (!separadores.contains(sep))
            separadores.append(sep);
    }

    QChar d;  // decimal separator in use (null: none)
    QChar g;  // thousands separator in use (null: none)
    if (separadores.size() > 2) {
        return std::nullopt;
    } else if (separadores.size() == 2) {
        // With two kinds, the rightmost is the decimal mark whatever the locale says: "1.234,56"
        // and "1,234.56" both read as 1234.56.
        for (qsizetype i = normal.size() - 1; i >= 0 && d.isNull(); --i)
            if (!EsDigito(normal[i]))
                d = normal[i];
        g = (separadores[0] == d) ? separadores[1] : separadores[0];
        if (normal.count(d) != 1 || normal.indexOf(g) > normal.indexOf(d))
            return std::nullopt;
    } else if (separadores.size() == 1) {
        const QChar c = separadores[0];
        const qsizetype veces = normal.count(c);
        const QString antes = normal.left(normal.indexOf(c));
        const QString despues = normal.mid(normal.lastIndexOf(c) + 1);
        const bool puedeSerMiles = (c == grp || (c != dec && (c == u'.' || c == u',')))
            && AgrupacionValida(normal, c) && !antes.isEmpty();
        // A repeated mark cannot be decimal, so its groups must be right: "1.234.567" passes and
        // "1.2.3" does not.
        if (veces > 1) {
            if (!puedeSerMiles)
                return std::nullopt;
            g = c;
        } else if (c == dec) {
            // The locale's decimal mark is tested before grouping, so "1.234" is 1.234 where the
            // point is decimal and 1234 where it separates thousands. In the second locale "12.5"
            // forms no group and falls through to the last case, as a decimal.
            d = c;
        } else if (c == grp && puedeSerMiles && despues.size() == 3) {
            g = c;
        } else if (c == grp && grupoBlanco) {
            return std::nullopt;  // a blank never stands for the decimal point
        } else {
            d = c;
        }
    }

    QString entero = normal;
    QString fraccion;
    if (!d.isNull()) {
        const qsizetype p = normal.indexOf(d);
        entero = normal.left(p);
        fraccion = normal.mid(p + 1);
    }
    // With two kinds of separator the groups are first checked here, on the integer part alone:
    // "12.34,5" fails.
    if (!g.isNull()) {
        if (!AgrupacionValida(entero, g))
            return std::nullopt;
        entero.remove(g);
    }
    // A lone separator leaves both parts empty; ".5" and "5." each keep one.
    if (entero.isEmpty() && fraccion.isEmpty())
        return std::nullopt;
    return NumeroLeido{negativo, entero, fraccion};
}

std::optional<Importe> Importe::Lee(const QString& texto, const QLocale& locale)
{
    const auto leido = LeeNumero(texto, locale);
    if (!leido)
        return std::nullopt;
    const QString& entero = leido->entero;
    const QString& fraccion = leido->fraccion;
    const bool negativo = leido->negativo;

    __int128 v = 0;
    // Stopping once the magnitude passes 2^63 keeps v far from the 128-bit limit however long the
    // text is, even after scaling. The exact range test waits until the sign is applied.
    for (QChar c : entero) {
        v = v * 10 + (c.unicode() - u'0');
        if (v > static_cast<__int128>(kMax) + 1)
            return std::nullopt;
    }
    v *= kEscala;
    __int128 f = 0;
    for (qsizetype i = 0; i < 4; ++i)
        f = f * 10 + (i < fraccion.size() ? fraccion[i].unicode() - u'0' : 0);
    v += f;
    if (fraccion.size() > 4) {
        // Rounding looks at the decimal digits, with no binary fraction involved. "0.00015" is a
        // tie on an odd 1 and becomes 2, "0.00025" stays at 2, and "0.000251" goes to 3 because a
        // later digit breaks the tie.
        const int quinto = fraccion[4].unicode() - u'0';
        bool restoNoCero = false;
        for (qsizetype i = 5; i < fraccion.size(); ++i)
            restoNoCero = restoNoCero || fraccion[i] != u'0';
        if (quinto > 5 || (quinto == 5 && (restoNoCero || (v % 2 != 0))))
            v += 1;
    }
    // Applied after rounding, so both signs round alike.
    if (negativo)
        v = -v;
    if (v > kMax || v < kMin)
        return std::nullopt;
    return DeCrudo(static_cast<std::int64_t>(v));
}

std::optional<Importe> Importe::LeeLlano(QStringView texto)
{
    const QStringView t = texto.trimmed();
    const qsizetype signo = !t.isEmpty() && (t.front() == u'-' || t.front() == u'+') ? 1 : 0;
    qsizetype i = signo;
    std::int64_t entero = 0;
    // Fourteen digits times kEscala stay under 10^18, so int64 cannot overflow here. A fifteenth
    // digit is left unread and fails the separator test below, which leaves the text to the
    // locale's reader.
    for (; i < t.size() && i - signo < 14 && EsDigito(t[i]); ++i)
        entero = entero * 10 + (t[i].unicode() - u'0');
    const qsizetype digitos = i - signo;
    if (digitos == 0)
        return std::nullopt;
    std::int64_t fraccion = 0;
    if (i < t.size()) {
        if (t[i] != u'.' && t[i] != u',')
            return std::nullopt;
        const qsizetype desde = ++i;
        for (; i < t.size() && i - desde < 4 && EsDigito(t[i]); ++i)
            fraccion = fraccion * 10 + (t[i].unicode() - u'0');
        // The doubtful case is exactly three decimals after one to three digits without a leading
        // zero; "0.125" and "1234.567" are accepted. A fifth decimal is refused too, as it would
        // need rounding.
        const qsizetype decimales = i - desde;
        // "1.234" may be a thousand and more in some locale.
        if (i < t.size() || decimales == 0
            || (decimales == 3 && digitos <= 3 && t[signo] != u'0'))
            return std::nullopt;
        for (qsizetype k = decimales; k < 4; ++k)
            fraccion *= 10;
    }
    const std::int64_t v = entero * kEscala + fraccion;
    return DeCrudo(t.front() == u'-' ? -v : v);
}

std::optional<Importe> Importe::Lee(const QString& texto)
{
    // An empty text, or a plain figure of a few digits, signed or not, reads
    // the same in every locale: no need to ask the station's settings (most
    // cells of a grid).
    const QStringView t = QStringView(texto).trimmed();
    if (t.isEmpty())
        return std::nullopt;  // an empty cell
    // No value here does not mean a bad text, just one that the locale has to settle.
    if (const auto llano = LeeLlano(t))
        return llano;
    return Lee(texto, Regional::Locale());
}

// ---------------------------------------------------------------- writing

QString Importe::Texto(int decimales, bool agrupaMiles, const QLocale& locale) const
{
    if (decimales < 0)
        decimales = 0;
    if (decimales > 4)
        decimales = 4;
    // Rounding first lets a carry reach the integer part: 9.996 to 2 places is 10.00. The sign is
    // taken from r, so an amount that rounds to zero shows no minus.
    const std::int64_t r = Redondeado(decimales).v_;
    // Magnitude without overflow for the smallest value.
    const unsigned long long m = r < 0 ? 0ULL - static_cast<unsigned long long>(r) : static_cast<unsigned long long>(r);
    const QString digitos = QString::number(m / kEscala);
    QString entero;
    if (agrupaMiles) {
        const QString sep = locale.groupSeparator();
        for (qsizetype i = 0; i < digitos.size(); ++i) {
            // A separator goes where the digits still to write are a multiple of three: in
            // "1234567", before the 2 and the 5.
            if (i > 0 && (digitos.size() - i) % 3 == 0)
                entero.append(sep);
            entero.append(digitos[i]);
        }
    } else {
        entero = digitos;
    }
    QString s;
    if (r < 0)
        s = locale.negativeSign();
    s += entero;
    if (decimales > 0) {
        // Padded to four digits before cutting; otherwise 0.05, whose raw fraction is 500, would
        // lose its leading zero.
        const QString frac = QStringLiteral("%1").arg(m % kEscala, 4, 10, QChar(u'0'));
        s += locale.decimalPoint() + frac.left(decimales);
    }
    return s;
}

QString Importe::Texto(int decimales, bool agrupaMiles) const
{
    return Texto(decimales, agrupaMiles, Regional::Locale());
}

namespace {

// The raw figure `v` (four decimals) with the first `decimales` of its
// decimals (those left out are zeros), written by hand: every amount of
// every statement passes here.
QString Cifra(std::int64_t v, int decimales)
{
    const unsigned long long m = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    unsigned long long entero = m / Importe::kEscala;
    unsigned fraccion = static_cast<unsigned>(m % Importe::kEscala);
    for (int d = decimales; d < 4; ++d)
        fraccion /= 10;
    // Filled from the end, as digits come out lowest first. The longest figure takes 21
    // characters: sign, 15 integer digits, point and four decimals.
    char16_t b[32];
    int p = 32;
    for (int d = 0; d < decimales; ++d, fraccion /= 10)
        b[--p] = static_cast<char16_t>(u'0' + fraccion % 10);
    if (decimales > 0)
        b[--p] = u'.';
    do {
        b[--p] = static_cast<char16_t>(u'0' + entero % 10);
        entero /= 10;
    } while (entero > 0);
    if (v < 0)
        b[--p] = u'-';
    return QString(reinterpret_cast<const QChar*>(b + p), 32 - p);
}

}  // namespace

QString Importe::TextoPlano() const
{
    // The decimals' trailing zeros are left out.
    int decimales = 4;
    // The remainder keeps the sign of v_, which does not disturb the test: -1234.5 leaves -5000,
    // three zeros go and one decimal stays. Zero drops all four.
    for (std::int64_t fraccion = v_ % kEscala; decimales > 0 && fraccion % 10 == 0; fraccion /= 10)
        --decimales;
    return Cifra(v_, decimales);
}

QString Importe::TextoCuatroDecimales() const
{
    return Cifra(v_, 4);
}

std::ostream& operator<<(std::ostream& os, Importe importe)
{
    return os << importe.TextoPlano().toStdString();
}

// ---------------------------------------------------------------- regional

namespace {

struct EstadoRegional {
    // Guards the other fields. It is not recursive, so Regional functions that lock it must not be
    // called while it is held.
    QMutex mutex;
    std::optional<QLocale> locale;
    // Override for this run; -1 leaves the choice to the INI file and then the locale.
    int digitos = -1;
    // The setting as last read, kept while the INI file stays the same.
    QString rutaLeida;
    std::int64_t fechaLeida = -1;  // nanoseconds since the epoch; -1: no file
    qint64 largoLeido = -1;
    // -1: nothing read yet; -2: read, without a usable setting; 0 to 4: the setting.
    int digitosLeidos = -1;
    // The currency digits of the last locale asked.
    std::optional<std::pair<QLocale, int>> digitosDelLocale;
};

EstadoRegional& EstadoImporte()
{
    static EstadoRegional e;
    return e;
}

}  // namespace

QLocale Regional::Locale()
{
    auto& e = EstadoImporte();
    QMutexLocker l(&e.mutex);
    return e.locale ? *e.locale : QLocale();
}

void Regional::EstableceLocale(const QLocale& locale)
{
    {
        // The inner block frees the lock before the call into the ui code.
        auto& e = EstadoImporte();
        QMutexLocker l(&e.mutex);
        e.locale = locale;
    }
    // The boxes' key filters write the same decimal mark the amounts are
    // read with.
    platform::ui::EstableceSeparadorDecimal(locale.decimalPoint());
}

int Regional::DigitosMonedaDe(const QLocale& locale)
{
    // The locale's own currency format of zero tells its digits.
    const QString t = locale.toCurrencyString(0.0, QStringLiteral("X"));
    // Counts the digits after the last decimal mark: "X0.00" gives 2 and "X0" gives 0. The
    // placeholder symbol keeps points in real currency signs out of the search.
    const QString punto = locale.decimalPoint();
    const qsizetype p = punto.isEmpty() ? -1 : t.lastIndexOf(punto);
    if (p < 0)
        return 0;
    int n = 0;
    for (qsizetype i = p + punto.size(); i < t.size() && t[i].isDigit(); ++i)
        ++n;
    return n;
}

int Regional::DigitosMoneda()
{
    {
        auto& e = EstadoImporte();
        QMutexLocker l(&e.mutex);
        if (e.digitos >= 0)
            return e.digitos;
    }
    // Amounts are formatted often: the setting is read again only when the
    // file changes (one look at the file tells: its time and size).
    const QString ruta = ArchivoIni::RutaParaLeer(ArchivoIni::ArchivoEstacion());
    struct stat st {};
    const bool existe = ::stat(QFile::encodeName(ruta).constData(), &st) == 0;
    // A missing file gets -1 for time and size, which the cache can match as well, so its absence
    // is remembered too.
    const std::int64_t fecha =
        existe ? static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : -1;
    const qint64 largo = existe ? static_cast<qint64>(st.st_size) : -1;
    int n = -1;
    {
        auto& e = EstadoImporte();
        QMutexLocker l(&e.mutex);
        if (e.rutaLeida == ruta && e.fechaLeida == fecha && e.largoLeido == largo)
            n = e.digitosLeidos;
    }
    // -2 in the cache: the file holds no usable setting.
    if (n == -1) {
        bool ok = false;
        const int leido = ArchivoIni::LeeIni(ruta, QStringLiteral("Regional"), QStringLiteral("DigitosMoneda"),
                                             QString()).trimmed().toInt(&ok);
        n = (ok && leido >= 0 && leido <= 4) ? leido : -2;
        auto& e = EstadoImporte();
        QMutexLocker l(&e.mutex);
        // These marks were taken before the read. If the file changes in between, the next call
        // finds different ones and reads again.
        e.rutaLeida = ruta;
        e.fechaLeida = fecha;
        e.largoLeido = largo;
        e.digitosLeidos = n;
    }
    if (n >= 0)
        return n;
    // The locale's digits, worked out once per locale.
    const QLocale locale = Locale();
    {
        auto& e = EstadoImporte();
        QMutexLocker l(&e.mutex);
        // Keyed by the locale, so EstableceLocale has no need to clear it.
        if (e.digitosDelLocale && e.digitosDelLocale->first == locale)
            return e.digitosDelLocale->second;
    }
    const int delLocale = DigitosMonedaDe(locale);
    auto& e = EstadoImporte();
    QMutexLocker l(&e.mutex);
    e.digitosDelLocale = std::make_pair(locale, delLocale);
    return delLocale;
}

void Regional::EstableceDigitosMoneda(int digitos)
{
    auto& e = EstadoImporte();
    QMutexLocker l(&e.mutex);
    // Any negative value lifts the override; larger figures are capped at the four decimals an
    // amount holds, so 7 becomes 4.
    e.digitos = digitos < 0 ? -1 : std::min(digitos, 4);
}

QString Regional::SeparadorDecimal()
{
    return Locale().decimalPoint() == QStringLiteral(",") ? QStringLiteral(",") : QStringLiteral(".");
}

}  // namespace platform::lib
