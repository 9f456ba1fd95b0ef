/*
 * Reads selection formulas such as {Tabla.Campo} = 'x' AND ... into a flat list of conditions,
 * writes such a list back as text and builds one from the from/to rows of a filter. Lector is a
 * recursive-descent reader that moves one position through the text and keeps the first error;
 * Seleccion::Lee runs it and then requires that no text is left. Names taken from formulas, filter
 * rows and sort orders are kept only if NombreValido accepts them. The remaining code reads sort
 * fields, keeps named formula values and matches texts against wildcard patterns.
 */
#include "platform/report/seleccion.h"

#include <QDate>

#include <QRegularExpression>

namespace platform::report {

namespace {

// A small reader over the formula text.
class Lector {
public:
    explicit Lector(const QString& t) : t_(t) {}

    bool Fin()
    {
        // Blanks are skipped first, so trailing ones do not count as leftover text.
        Blancos();
        return i_ >= t_.size();
    }
    void Blancos()
    {
        while (i_ < t_.size() && t_[i_].isSpace()) ++i_;
    }
    // Consumes the character only when it is there; on false at most blanks have been passed, so
    // the caller can try something else.
    bool Toma(QChar c)
    {
        Blancos();
        if (i_ < t_.size() && t_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // A word (AND, LIKE, true ...) not followed by a letter.
    bool TomaPalabra(const QString& palabra)
    {
        Blancos();
        if (t_.mid(i_, palabra.size()).compare(palabra, Qt::CaseInsensitive) != 0) return false;
        const qsizetype j = i_ + palabra.size();
        // Keeps a longer word from being cut: "ANDEN" is not AND followed by "EN".
        if (j < t_.size() && (t_[j].isLetterOrNumber() || t_[j] == QLatin1Char('_'))) return false;
        i_ = j;
        return true;
    }

    // Conditions joined by AND only. An OR is not consumed, so it ends the expression and Lee
    // reports it as leftover text.
    bool Expresion(QList<Condicion>& salida)
    {
        if (!Termino(salida)) return false;
        while (TomaPalabra(QStringLiteral("AND")))
            if (!Termino(salida)) return false;
        return true;
    }

    // Parentheses only group: as AND is the sole connective, the conditions inside go to the same
    // flat list. "({A.x} = 1 AND {A.y} = 2) AND {A.z} = 3" gives three conditions in that order.
    bool Termino(QList<Condicion>& salida)
    {
        if (Toma(QLatin1Char('('))) {
            if (!Expresion(salida)) return false;
            return Toma(QLatin1Char(')')) || Falla(QStringLiteral("falta ')'"));
        }
        Condicion c;
        if (!Campo(c.Tabla, c.Campo)) return false;
        if (!Operador(c.Operador)) return false;
        if (!Valor(c.Valor, c.EsTexto)) return false;
        salida.append(c);
        return true;
    }

    bool Campo(QString& tabla, QString& campo)
    {
        if (!Toma(QLatin1Char('{'))) return Falla(QStringLiteral("se esperaba un campo {Tabla.Campo}"));
        const qsizetype cierre = t_.indexOf(QLatin1Char('}'), i_);
        if (cierre < 0) return Falla(QStringLiteral("falta '}'"));
        const QString dentro = t_.mid(i_, cierre - i_);
        // Splits at the first point; a second one stays in the field's name, which NombreValido
        // then refuses.
        const qsizetype punto = dentro.indexOf(QLatin1Char('.'));
        if (punto < 0) return Falla(QStringLiteral("campo sin tabla"));
        tabla = dentro.left(punto).trimmed();
        campo = dentro.mid(punto + 1).trimmed();
        if (!NombreValido(tabla) || !NombreValido(campo)) return Falla(QStringLiteral("nombre de campo no válido"));
        i_ = cierre + 1;
        return true;
    }

    bool Operador(QString& op)
    {
        Blancos();
        // The two-character operators come first: with "<" ahead of "<=", the "=" would be left
        // over and fail as a value.
        static const char* const kOps[] = {"<>", "<=", ">=", "=", "<", ">"};
        for (const char* o : kOps) {
            const QString s = QLatin1String(o);
            if (t_.mid(i_, s.size()) == s) {
                i_ += s.size();
                op = s;
                return true;
            }
        }
        if (TomaPalabra(QStringLiteral("LIKE"))) {
            op = QStringLiteral("LIKE");
            return true;
        }
        return Falla(QStringLiteral("se esperaba una comparación"));
    }

    // Joins parts linked by "+" as text, never as a sum: 'AB' + '*' gives "AB*" and 1 + 2 gives
    // "12". One quoted part is enough to mark the whole value as text.
    bool Valor(QString& valor, bool& esTexto)
    {
        valor.clear();
        esTexto = false;
        do {
            QString parte;
            bool texto = false;
            if (!Atomo(parte, texto)) return false;
            valor += parte;
            esTexto = esTexto || texto;
        } while (Toma(QLatin1Char('+')));
        return true;
    }

    bool Atomo(QString& parte, bool& texto)
    {
        Blancos();
        if (i_ >= t_.size()) return Falla(QStringLiteral("falta el valor"));
        if (t_[i_] == QLatin1Char('\'')) {
            ++i_;
            for (;;) {
                if (i_ >= t_.size()) return Falla(QStringLiteral("texto sin cerrar"));
                if (t_[i_] == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one inside the text, so 'a''b' reads as a'b; a
                    // single one closes it.
                    if (i_ + 1 < t_.size() && t_[i_ + 1] == QLatin1Char('\'')) {
                        parte += QLatin1Char('\'');
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    texto = true;
                    return true;
                }
                parte += t_[i_++];
            }
        }
        // Truth values become "1" and "0" and, like numbers, are not marked as text.
        if (TomaPalabra(QStringLiteral("true"))) {
            parte = QStringLiteral("1");
            return true;
        }
        if (TomaPalabra(QStringLiteral("false"))) {
            parte = QStringLiteral("0");
            return true;
        }
        static const QRegularExpression numero(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?"));
        // Matching on a view that starts at the current position lets the pattern's ^ mean "here".
        const auto m = numero.match(QStringView(t_).mid(i_));
        if (!m.hasMatch()) return Falla(QStringLiteral("valor no válido"));
        parte = m.captured(0);
        i_ += m.capturedLength(0);
        return true;
    }

    // Always returns false, so callers can return it directly. Only the first failure is kept,
    // with its position counted from 1.
    bool Falla(const QString& motivo)
    {
        if (error_.isEmpty()) error_ = motivo + QStringLiteral(" (posición ") + QString::number(i_ + 1) + QLatin1Char(')');
        return false;
    }
    // Stays empty when the expression was read well but text follows it; Lee words that case
    // itself.
    QString error_;

private:
    // A reference, not a copy: the text must outlive the reader.
    const QString& t_;
    qsizetype i_ = 0;
};

}  // namespace

std::optional<Seleccion> Seleccion::Lee(const QString& formula, QString* error)
{
    Seleccion s;
    // An empty formula is no error: it gives a selection without conditions.
    if (formula.trimmed().isEmpty()) return s;
    Lector l(formula);
    if (!l.Expresion(s.Condiciones) || !l.Fin()) {
        if (error)
            *error = QStringLiteral("Fórmula de selección no válida: ")
                + (l.error_.isEmpty() ? QStringLiteral("texto sobrante") : l.error_);
        return std::nullopt;
    }
    return s;
}

// Writes text that Lee can read again. Every value is quoted, with its own quotes doubled, so a
// number such as 5 becomes '5' and reads back marked as text.
QString Seleccion::Formula() const
{
    QStringList partes;
    for (const Condicion& c : Condiciones) {
        QString valor = c.Valor;
        valor.replace(QLatin1Char('\''), QStringLiteral("''"));
        partes << QLatin1Char('{') + c.Tabla + QLatin1Char('.') + c.Campo + QStringLiteral("} ") + c.Operador
                + QStringLiteral(" '") + valor + QLatin1Char('\'');
    }
    return partes.join(QStringLiteral(" AND "));
}

// Gives up to two conditions per row, one for each limit that is filled in. `seleccion` is
// replaced only when all rows are good; on failure it keeps its earlier content.
bool ArmaFormulaFiltro(const QList<FilaFiltroReporte>& filas, Seleccion& seleccion, QString* error)
{
    auto falla = [&](const QString& e) {
        if (error)
            *error = e;
        return false;
    };
    Seleccion s;
    for (const FilaFiltroReporte& f : filas) {
        const QString desde = f.ValorDesde.trimmed(), hasta = f.ValorHasta.trimmed();
        // A row without limits does not filter, and its field is not even checked.
        if (desde.isEmpty() && hasta.isEmpty())
            continue;
        const QString campo = f.CampoFormula.trimmed();
        const qsizetype punto = campo.indexOf(QLatin1Char('.'));
        if (!campo.startsWith(QLatin1Char('{')) || !campo.endsWith(QLatin1Char('}')) || punto < 0)
            return falla(QStringLiteral("Campo de filtro no válido: ") + campo);
        Condicion base;
        base.Tabla = campo.mid(1, punto - 1);
        // The length leaves out everything up to the point and the closing brace: in
        // "{Venta.Fecha}", of 13 characters with the point at 6, it is 13 - 6 - 2 = 5, which gives
        // "Fecha".
        base.Campo = campo.mid(punto + 1, campo.size() - punto - 2);
        if (!NombreValido(base.Tabla) || !NombreValido(base.Campo))
            return falla(QStringLiteral("Campo de filtro no válido: ") + campo);
        // Turns a day/month/year text into midnight of that day moved by `dias`; false for a text
        // that is no real date, such as 31/02/2024.
        auto fecha = [&](const QString& texto, int dias, QString& iso) {
            const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid())
                return false;
            iso = d.addDays(dias).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
            return true;
        };
        if (!desde.isEmpty()) {
            Condicion c = base;
            c.Operador = QStringLiteral(">=");
            c.Valor = desde;
            if (f.TipoCampo == 7 && !fecha(desde, 0, c.Valor))
                return falla(QStringLiteral("La fecha ") + desde + QStringLiteral(" no es válida"));
            s.Condiciones << c;
        }
        if (!hasta.isEmpty()) {
            Condicion c = base;
            // For a date the upper limit is "before midnight of the next day", so the whole last
            // day counts whatever its time: up to 31/12/2023 becomes < '2024-01-01 00:00:00'.
            // Other types include the limit itself.
            c.Operador = f.TipoCampo == 7 ? QStringLiteral("<") : QStringLiteral("<=");
            c.Valor = hasta;
            if (f.TipoCampo == 7 && !fecha(hasta, 1, c.Valor))
                return falla(QStringLiteral("La fecha ") + hasta + QStringLiteral(" no es válida"));
            s.Condiciones << c;
        }
    }
    seleccion = s;
    return true;
}

QList<Condicion> Seleccion::De(const QString& tabla) const
{
    QList<Condicion> r;
    for (const Condicion& c : Condiciones)
        if (c.Tabla.compare(tabla, Qt::CaseInsensitive) == 0) r.append(c);
    return r;
}

// Looks only at equality conditions and returns the first match. No value means that the formula
// does not fix this field, which differs from fixing it to an empty text.
std::optional<QString> Seleccion::Valor(const QString& tabla, const QString& campo) const
{
    for (const Condicion& c : Condiciones)
        if (c.Operador == QLatin1String("=") && c.Tabla.compare(tabla, Qt::CaseInsensitive) == 0
            && c.Campo.compare(campo, Qt::CaseInsensitive) == 0)
            return c.Valor;
    return std::nullopt;
}

QList<CampoOrden> LeeOrden(const QStringList& orden)
{
    // An optional sign, then {Tabla.Campo} and nothing else. Only "-" makes the last member of
    // CampoOrden false; "+" and no sign count the same.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)\\s*\\{([^.{}]+)\\.([^{}]+)\\}\\s*$"));
    QList<CampoOrden> r;
    for (const QString& o : orden) {
        const auto m = re.match(o);
        // Entries that do not fit are skipped without notice, so the result can be shorter than
        // the input.
        if (!m.hasMatch()) continue;
        CampoOrden c{m.captured(2).trimmed(), m.captured(3).trimmed(), m.captured(1) != QLatin1String("-")};
        if (NombreValido(c.Tabla) && NombreValido(c.Campo)) r.append(c);
    }
    return r;
}

// Takes "name=value" split at the first "=", so the value may contain more of them. Names are
// stored in upper case, which lets Valor and Tiene find them in any case.
bool Formulas::Agrega(const QString& asignacion)
{
    const qsizetype igual = asignacion.indexOf(QLatin1Char('='));
    if (igual <= 0) return false;
    const QString nombre = asignacion.left(igual).trimmed();
    if (nombre.isEmpty()) return false;
    QString valor = asignacion.mid(igual + 1).trimmed();
    // The size check keeps a lone quote from counting as both the opening and the closing one. The
    // value 'a''b' is stored as a'b; an unquoted one stays as written.
    if (valor.size() >= 2 && valor.startsWith(QLatin1Char('\'')) && valor.endsWith(QLatin1Char('\'')))
        valor = valor.mid(1, valor.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    valores_.insert(nombre.toUpper(), valor);
    return true;
}

// An unknown name gives an empty text, just like one stored empty; Tiene tells the two apart.
QString Formulas::Valor(const QString& nombre) const { return valores_.value(nombre.trimmed().toUpper()); }
bool Formulas::Tiene(const QString& nombre) const { return valores_.contains(nombre.trimmed().toUpper()); }

// Accepts ASCII letters, digits and underscores, not starting with a digit, with single blanks
// between words: "Mi Tabla 2" passes, while "2Tabla", a doubled blank, a quote or a brace does
// not.
bool NombreValido(const QString& nombre)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*( [A-Za-z0-9_]+)*$"));
    return re.match(nombre).hasMatch();
}

// The pattern must cover the whole text, in any case: "*" stands for any run of characters, even
// none, and "?" for exactly one. Everything else is escaped and taken literally, so "1.5*" becomes
// ^1\.5.*$ and does not match "1x5".
bool CoincidePatron(const QString& texto, const QString& patron)
{
    QString re;
    for (const QChar c : patron) {
        if (c == QLatin1Char('*')) re += QStringLiteral(".*");
        else if (c == QLatin1Char('?')) re += QLatin1Char('.');
        else re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QLatin1Char('^') + re + QLatin1Char('$'),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
        .match(texto)
        .hasMatch();
}

}  // namespace platform::report
