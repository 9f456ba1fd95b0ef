#include "database/textosql.h"

#include <QStringList>
#include <cmath>

namespace database {

bool Contiene(const QString& texto, const QString& buscado)
{
    return texto.contains(buscado, Qt::CaseInsensitive);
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
    QString t = texto;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString QuitaPrefijoAdmin(const QString& texto)
{
    if (!texto.contains(QLatin1StringView("@Admin_"), Qt::CaseInsensitive))
        return texto;
    return Reemplaza(texto, QStringLiteral("@Admin_"), QString());
}

}  // namespace database
