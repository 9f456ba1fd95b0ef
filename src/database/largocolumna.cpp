#include "database/largocolumna.h"

#include "platform/ui/campos.h"
#include "schema/esquema.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace database {

void LimitaCaja(QLineEdit* caja, const QString& tabla, const QString& columna)
{
    const int largo = schema::LargoDeclarado(tabla, columna);
    if (caja && largo > 0 && caja->maxLength() > largo)
        caja->setMaxLength(largo);
}

void LimitaAlEsquema(platform::ui::ConjuntoCampos& campos, const QString& tabla)
{
    for (int i : campos.Indices())
        if (QLineEdit* caja = campos[i])
            LimitaCaja(caja, tabla, platform::ui::DataField(caja));
}

QString ExcedeSuColumna(const QString& tabla, const std::vector<std::pair<QString, QString>>& valores)
{
    for (const auto& [columna, valor] : valores) {
        const int largo = schema::LargoDeclarado(tabla, columna);
        qsizetype usado = valor.size();
        while (usado > 0 && valor.at(usado - 1) == QLatin1Char(' '))
            --usado;
        if (largo > 0 && usado > largo)
            return QStringLiteral("El campo %1 tiene %2 caracteres y admite hasta %3: no se grabó nada.\r\n"
                                  "Acórtelo y vuelva a grabar.")
                .arg(columna)
                .arg(usado)
                .arg(largo);
    }
    return {};
}

namespace {

// The parts of `texto` between top-level commas, quotes and parentheses kept.
QStringList PartesPorComa(const QString& texto)
{
    QStringList partes{QString()};
    int nivel = 0;
    bool comilla = false;
    for (const QChar c : texto) {
        if (c == QLatin1Char('\''))
            comilla = !comilla;
        else if (!comilla && c == QLatin1Char('('))
            ++nivel;
        else if (!comilla && c == QLatin1Char(')'))
            --nivel;
        else if (!comilla && nivel == 0 && c == QLatin1Char(',')) {
            partes << QString();
            continue;
        }
        partes.last() += c;
    }
    return partes;
}

// The text a literal stores ('a''b' is a'b, N'..' alike); nothing for
// anything else.
std::optional<QString> TextoDelLiteral(QString valor)
{
    valor = valor.trimmed();
    if (valor.startsWith(QLatin1Char('N'), Qt::CaseInsensitive) && valor.size() > 1 && valor.at(1) == QLatin1Char('\''))
        valor.remove(0, 1);
    if (valor.size() < 2 || !valor.startsWith(QLatin1Char('\'')) || !valor.endsWith(QLatin1Char('\'')))
        return std::nullopt;
    return valor.mid(1, valor.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// The closing parenthesis of the one opening at `desde`, quotes kept.
qsizetype Cierre(const QString& texto, qsizetype desde)
{
    int nivel = 0;
    bool comilla = false;
    for (qsizetype i = desde; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\''))
            comilla = !comilla;
        else if (!comilla && c == QLatin1Char('('))
            ++nivel;
        else if (!comilla && c == QLatin1Char(')') && --nivel == 0)
            return i;
    }
    return -1;
}

QString SinCorchetes(QString nombre)
{
    nombre = nombre.trimmed();
    nombre.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
    return nombre.mid(nombre.lastIndexOf(QLatin1Char('.')) + 1);
}

}  // namespace

QString CampoQueNoCabe(const QString& sentencia)
{
    static const QRegularExpression alta(QStringLiteral("^\\s*INSERT\\s+(?:INTO\\s+)?([\\w\\.\\[\\]\"]+)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cambio(QStringLiteral("^\\s*UPDATE\\s+([\\w\\.\\[\\]\"]+)\\s+SET\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression valores(QStringLiteral("\\s*VALUES\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression donde(QStringLiteral("\\sWHERE\\s"), QRegularExpression::CaseInsensitiveOption);
    std::vector<std::pair<QString, QString>> pares;
    QString tabla;
    if (const auto m = alta.match(sentencia); m.hasMatch()) {
        tabla = SinCorchetes(m.captured(1));
        const qsizetype abre = m.capturedEnd(0) - 1;
        const qsizetype cierra = Cierre(sentencia, abre);
        if (cierra < 0)
            return {};
        const auto v = valores.match(sentencia, cierra + 1, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption);
        if (!v.hasMatch())
            return {};
        const qsizetype fin = Cierre(sentencia, v.capturedEnd(0) - 1);
        if (fin < 0)
            return {};
        const QStringList columnas = PartesPorComa(sentencia.mid(abre + 1, cierra - abre - 1));
        const QStringList datos = PartesPorComa(sentencia.mid(v.capturedEnd(0), fin - v.capturedEnd(0)));
        for (qsizetype i = 0; i < columnas.size() && i < datos.size(); ++i)
            if (const auto texto = TextoDelLiteral(datos.at(i)))
                pares.emplace_back(SinCorchetes(columnas.at(i)), *texto);
    } else if (const auto u = cambio.match(sentencia); u.hasMatch()) {
        tabla = SinCorchetes(u.captured(1));
        QString asignaciones = sentencia.mid(u.capturedEnd(0));
        // The WHERE that ends the list is the first one outside quotes.
        bool comilla = false;
        for (qsizetype i = 0; i < asignaciones.size(); ++i) {
            if (asignaciones.at(i) == QLatin1Char('\''))
                comilla = !comilla;
            else if (!comilla && donde.match(asignaciones, i, QRegularExpression::NormalMatch,
                                             QRegularExpression::AnchorAtOffsetMatchOption).hasMatch()) {
                asignaciones.truncate(i);
                break;
            }
        }
        for (const QString& a : PartesPorComa(asignaciones)) {
            const qsizetype igual = a.indexOf(QLatin1Char('='));
            if (igual < 0)
                continue;
            if (const auto texto = TextoDelLiteral(a.mid(igual + 1)))
                pares.emplace_back(SinCorchetes(a.left(igual)), *texto);
        }
    }
    return tabla.isEmpty() ? QString() : ExcedeSuColumna(tabla, pares);
}

}  // namespace database
