/*
 * Compares texts with the width schema::LargoDeclarado gives for their column, where zero or less
 * counts as no limit. Line edits are capped beforehand; values are measured one by one, and a
 * refusal comes back as a message while an empty string means no objection. For SQL text, the
 * statements are cut apart, the quoted literals of each INSERT or UPDATE are paired with their
 * columns, and those pairs go through the same measurement as plain values. The scanners share one
 * convention: a quote toggles the quoted state, so a doubled quote toggles twice and leaves it as
 * it was.
 */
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
    // A null box is tolerated, and the limit is only ever lowered: a box set to 10 on a column of
    // 30 stays at 10.
    const int largo = schema::LargoDeclarado(tabla, columna);
    if (caja && largo > 0 && caja->maxLength() > largo)
        caja->setMaxLength(largo);
}

void LimitaAlEsquema(platform::ui::ConjuntoCampos& campos, const QString& tabla)
{
    // An index whose entry is null is skipped, since its data field is read next.
    for (int i : campos.Indices())
        if (QLineEdit* caja = campos[i])
            LimitaCaja(caja, tabla, platform::ui::DataField(caja));
}

QString NoCabeEnSuCampo(const QString& tabla, const QString& columna, const QString& rotulo, const QString& valor)
{
    const int largo = schema::LargoDeclarado(tabla, columna);
    // Measured without trailing blanks: "ABC  " counts 3, so it fits a column of 3. Leading blanks
    // count.
    qsizetype usado = valor.size();
    while (usado > 0 && valor.at(usado - 1) == QLatin1Char(' '))
        --usado;
    if (largo <= 0 || usado <= largo)
        return {};
    return QStringLiteral("El campo %1 tiene %2 caracteres y admite hasta %3: no se grabó nada.\r\n"
                          "Acórtelo y vuelva a grabar.")
        .arg(rotulo)
        .arg(usado)
        .arg(largo);
}

QString ExcedeSuColumna(const QString& tabla, const std::vector<std::pair<QString, QString>>& valores)
{
    // The order of the pairs decides which field is named when several are too long. The column's
    // own name serves as the caption.
    for (const auto& [columna, valor] : valores)
        if (const QString no = NoCabeEnSuCampo(tabla, columna, columna, valor); !no.isEmpty())
            return no;
    return {};
}

namespace {

// The parts of `texto` between top-level commas, quotes and parentheses kept.
QStringList PartesPorComa(const QString& texto)
{
    // Starts with one empty part so that last() is valid from the first character; an empty text
    // therefore gives one empty part, not none. For example, 1, 'a,b', F(x, y) gives three parts,
    // blanks around them kept.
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
    // The size test keeps a lone quote from passing as both the opening and the closing one.
    if (valor.size() < 2 || !valor.startsWith(QLatin1Char('\'')) || !valor.endsWith(QLatin1Char('\'')))
        return std::nullopt;
    return valor.mid(1, valor.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// The closing parenthesis of the one opening at `desde`, quotes kept.
qsizetype Cierre(const QString& texto, qsizetype desde)
{
    // `desde` must be the opening parenthesis itself, which takes the level to 1; the one that
    // brings it back to 0 is the answer. In (a, (b), ')') that is position 12, as the quoted one
    // at 10 is not counted. Gives -1 when it never closes.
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
    // Keeps what follows the last dot: [dbo].[CLIENTES] gives CLIENTES. Without a dot, lastIndexOf
    // gives -1 and the whole name stays.
    return nombre.mid(nombre.lastIndexOf(QLatin1Char('.')) + 1);
}

// The refusal of one INSERT or UPDATE statement (see CampoQueNoCabe).
QString CampoQueNoCabeEnSentencia(const QString& sentencia)
{
    // The pattern ends on the parenthesis of the column list, so an INSERT without that list does
    // not match: there would be no names to pair its values with.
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
        // Anchored right after the column list, so a VALUES further on is not taken for this one.
        // An INSERT fed by a SELECT ends here with no refusal.
        const auto v = valores.match(sentencia, cierra + 1, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption);
        if (!v.hasMatch())
            return {};
        const qsizetype fin = Cierre(sentencia, v.capturedEnd(0) - 1);
        if (fin < 0)
            return {};
        const QStringList columnas = PartesPorComa(sentencia.mid(abre + 1, cierra - abre - 1));
        const QStringList datos = PartesPorComa(sentencia.mid(v.capturedEnd(0), fin - v.capturedEnd(0)));
        // Pairs by position, up to the shorter list. Numbers, NULL and expressions that are not a
        // quoted literal add no pair, because the text does not show what length they would store.
        for (qsizetype i = 0; i < columnas.size() && i < datos.size(); ++i)
            if (const auto texto = TextoDelLiteral(datos.at(i)))
                pares.emplace_back(SinCorchetes(columnas.at(i)), *texto);
    } else if (const auto u = cambio.match(sentencia); u.hasMatch()) {
        tabla = SinCorchetes(u.captured(1));
        QString asignaciones = sentencia.mid(u.capturedEnd(0));
        // The WHERE that ends the list is the first one outside quotes.
        bool comilla = false;
        // Without this cut the last assignment would carry the condition along, as in 'x' WHERE ID
        // = 1, and no longer read as a literal.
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
            // The first equals sign separates column from value, so NOTA = 'a=b' still gives a=b
            // as its text.
            const qsizetype igual = a.indexOf(QLatin1Char('='));
            if (igual < 0)
                continue;
            if (const auto texto = TextoDelLiteral(a.mid(igual + 1)))
                pares.emplace_back(SinCorchetes(a.left(igual)), *texto);
        }
    }
    // No table means the statement was neither form, hence nothing to refuse.
    return tabla.isEmpty() ? QString() : ExcedeSuColumna(tabla, pares);
}


// The statements of a text that may hold several: each starts at a
// statement's first word outside quotes and parentheses.
QStringList SentenciasDe(const QString& texto)
{
    static const QRegularExpression inicio(
        QStringLiteral("\\b(INSERT|UPDATE|DELETE|SELECT|IF|BEGIN|COMMIT|ROLLBACK|DECLARE|EXEC|EXECUTE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Position 0 is always a cut, so the search below skips it to avoid an empty first piece.
    // UPDATE A SET X='1' INSERT INTO B (C) VALUES ('2') is cut at 0 and 19.
    std::vector<qsizetype> cortes{0};
    int nivel = 0;
    bool comilla = false, corchete = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A quote inside brackets belongs to a name and a bracket inside quotes to a value, so
        // each state hides the other's marks.
        if (c == QLatin1Char('\'') && !corchete)
            comilla = !comilla;
        else if (comilla)
            continue;
        else if (c == QLatin1Char('[') || c == QLatin1Char(']'))
            corchete = c == QLatin1Char('[');
        else if (corchete)
            continue;
        else if (c == QLatin1Char('('))
            ++nivel;
        else if (c == QLatin1Char(')'))
            --nivel;
        else if (nivel == 0 && c.isLetter() && (i == 0 || !(texto.at(i - 1).isLetterOrNumber() || texto.at(i - 1) == QLatin1Char('_')
                                                             || texto.at(i - 1) == QLatin1Char('@')
                                                             || texto.at(i - 1) == QLatin1Char('[')))) {
            // Words such as COMMIT or IF matter only as ends: they keep what follows from sticking
            // to the previous statement's last value.
            if (i > 0 && inicio.match(texto, i, QRegularExpression::NormalMatch,
                                      QRegularExpression::AnchorAtOffsetMatchOption).hasMatch())
                cortes.push_back(i);
        }
    }
    QStringList sentencias;
    for (size_t k = 0; k < cortes.size(); ++k) {
        const qsizetype desde = cortes[k], hasta = k + 1 < cortes.size() ? cortes[k + 1] : texto.size();
        sentencias << texto.mid(desde, hasta - desde);
    }
    return sentencias;
}

}  // namespace

QString CampoQueNoCabe(const QString& sentencia)
{
    // Stops at the first statement with a refusal; later ones are not examined.
    for (const QString& una : SentenciasDe(sentencia))
        if (const QString campo = CampoQueNoCabeEnSentencia(una); !campo.isEmpty())
            return campo;
    return {};
}

QString TruncamientoEnPalabrasDelOperador(const QString& texto)
{
    // The general wording is the fallback for when the literals in the text reveal no field that
    // is too long.
    if (const QString campo = CampoQueNoCabe(texto); !campo.isEmpty())
        return campo;
    return QStringLiteral("Un texto es más largo de lo que admite su campo en la base de datos: no se grabó nada.\r\n"
                          "Acórtelo y vuelva a grabar.");
}

}  // namespace database
