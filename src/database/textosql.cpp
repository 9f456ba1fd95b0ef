#include "database/textosql.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace database {

namespace {

// The case-folded form of a character that folds to an ASCII one, or 0.
// Besides the ASCII letters, two characters fold into them: the long s and
// the Kelvin sign.
char16_t PlegadoAscii(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    if (c == 0x017F)
        return u's';
    if (c == 0x212A)
        return u'k';
    return 0;
}

}  // namespace

qsizetype IndiceSinCaso(QStringView texto, QStringView buscado, qsizetype desde)
{
    // Texts searched for are names and keywords: plain ASCII is compared
    // here; anything else is left to the library's folding.
    for (const QChar c : buscado)
        if (c.unicode() >= 0x80)
            return texto.indexOf(buscado, desde, Qt::CaseInsensitive);
    const qsizetype n = buscado.size(), m = texto.size();
    if (desde < 0)
        desde = std::max<qsizetype>(0, m + desde);
    if (n == 0)
        return desde <= m ? desde : -1;
    // The places where the first character may match are found by the
    // library's search for each character that folds to it (a letter's two
    // cases; the long s and the Kelvin sign too), the rest compared there.
    const char16_t primero = PlegadoAscii(buscado[0].unicode());
    char16_t variantes[3] = {primero, 0, 0};
    int cuantas = 1;
    if (primero >= u'a' && primero <= u'z')
        variantes[cuantas++] = static_cast<char16_t>(primero - 32);
    if (primero == u's')
        variantes[cuantas++] = 0x017F;
    else if (primero == u'k')
        variantes[cuantas++] = 0x212A;
    qsizetype proxima[3];
    const auto busca = [&](int v, qsizetype desdeAca) {
        const qsizetype p = desdeAca + n <= m ? texto.indexOf(QChar(variantes[v]), desdeAca) : -1;
        proxima[v] = p < 0 || p + n > m ? m : p;
    };
    for (int v = 0; v < cuantas; ++v)
        busca(v, desde);
    for (;;) {
        qsizetype i = m;
        for (int v = 0; v < cuantas; ++v)
            i = std::min(i, proxima[v]);
        if (i >= m)
            return -1;
        qsizetype k = 1;
        while (k < n && PlegadoAscii(texto[i + k].unicode()) == PlegadoAscii(buscado[k].unicode()))
            ++k;
        if (k == n)
            return i;
        for (int v = 0; v < cuantas; ++v)
            if (proxima[v] == i)
                busca(v, i + 1);
    }
}

bool Contiene(const QString& texto, const QString& buscado)
{
    return IndiceSinCaso(texto, buscado) >= 0;
}

QString Reemplaza(QString texto, const QString& buscado, const QString& nuevo)
{
    if (buscado.isEmpty())
        return texto;
    return texto.replace(buscado, nuevo, Qt::CaseInsensitive);
}

QString RecortaBlancos(const QString& texto)
{
    qsizetype a = 0, b = texto.size();
    while (a < b && texto.at(a) == u' ')
        ++a;
    while (b > a && texto.at(b - 1) == u' ')
        --b;
    return texto.mid(a, b - a);
}

double Val(const QString& texto)
{
    qsizetype i = 0;
    const qsizetype n = texto.size();
    auto saltaBlancos = [&] {
        while (i < n && (texto.at(i) == u' ' || texto.at(i) == u'\t' || texto.at(i) == u'\n' || texto.at(i) == u'\r'))
            ++i;
    };
    saltaBlancos();
    QString numero;
    if (i < n && (texto.at(i) == u'-' || texto.at(i) == u'+')) {
        numero += texto.at(i);
        ++i;
        saltaBlancos();
    }
    bool punto = false, digitos = false;
    for (; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            numero += c;
            digitos = true;
        } else if (c == u'.' && !punto) {
            numero += c;
            punto = true;
        } else if (c == u' ' || c == u'\t') {
            continue;  // blanks inside the number are skipped
        } else {
            break;
        }
    }
    if (!digitos)
        return 0.0;
    bool ok = false;
    const double v = numero.toDouble(&ok);
    return ok ? v : 0.0;
}

QString TextoNumero(double valor)
{
    if (std::isfinite(valor) && valor == std::floor(valor) && std::fabs(valor) < 1e15)
        return QString::number(static_cast<long long>(valor));
    return QString::number(valor, 'g', 15);
}

int CantidadPalabras(const QString& texto)
{
    return static_cast<int>(texto.split(u' ', Qt::SkipEmptyParts).size());
}

QString Literal(const QString& texto)
{
    // Written in one piece, straight into its storage: nearly every text of
    // every saved row passes here.
    const qsizetype n = texto.size();
    const qsizetype comillas = texto.count(u'\'');
    QString r(n + comillas + 2, Qt::Uninitialized);
    QChar* p = r.data();
    *p++ = u'\'';
    if (comillas == 0) {
        p = std::copy_n(texto.constData(), n, p);
    } else {
        for (const QChar c : texto) {
            if (c == u'\'')
                *p++ = c;
            *p++ = c;
        }
    }
    *p = u'\'';
    return r;
}

QString QuitaPrefijoAdmin(const QString& texto)
{
    if (IndiceSinCaso(texto, u"@Admin_") < 0)
        return texto;
    return Reemplaza(texto, QStringLiteral("@Admin_"), QString());
}

}  // namespace database
