// A save's batch: its rows of literals read without the tokenizer.
//
// A save writes most of its rows as one statement each, on a line of its
// own, of the form
//   INSERT INTO T (A,B,C) VALUES ('x',12.5,NULL)
// and the rows of one table differ only in their literals. Such a line is
// read by one pass over its characters: its text with each literal left out
// (the row's form) finds the statement its first row of that form was
// translated into, and the line's literals are bound to it in order. The
// rest of the batch (and any line not exactly of that form) is translated
// as ever, in the runs between those rows.
//
// A form is kept only when the full translation of its first row gives one
// statement that binds every literal of the line in the order it stands:
// the row is translated a second time with a distinct value in each literal,
// and the statement and the values bound must show exactly that. A form that
// does not (a literal kept in the statement's text, a sign taken into the
// value) is kept as not to be read this way.
//
// Where the dialect writes literals into the statement (PostgreSQL), the
// form keeps the statement its first row translates to and where each
// literal stands in it, as the shape cache finds them; a row of the form
// is that text with its own literals written at those places. The form is
// kept only when that writing gives exactly the full translation of its
// first row and of the row with a distinct value in each literal (texts
// with a trailing blank, which a compared literal loses).
//
// A run between rows is translated on its own; a run that cannot be (an IF
// or a BEGIN whose statement is the next row) sends the whole batch through
// the full translation, which then reads it as one text.
#include "platform/sql/tsqlworker.h"

#include <algorithm>
#include <array>

namespace tsql {

// A form of row: the statement its rows translate to and, where the dialect
// writes the literals into it, where each literal stands in its text and
// whether it loses its trailing blanks there.
struct RowForm {
    Statement proto;  // without params
    std::vector<std::pair<qsizetype, qsizetype>> places;
    std::vector<char> compared;
};

namespace {

using detail::numberValue;

// A literal of a row: where it stands in the text, whether it is a text.
struct Literal {
    qsizetype desde = 0, hasta = 0;  // the literal as written (quotes and N included)
    bool texto = false;
    bool doble = false;  // a text with a doubled quote in it
};

constexpr auto kNombre = [] {
    std::array<bool, 128> t{};
    for (char16_t c = u'a'; c <= u'z'; ++c)
        t[c] = t[c - 32] = true;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        t[c] = true;
    t[u'_'] = true;
    return t;
}();

inline bool Nombre(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 && kNombre[u];
}

bool Blanco(QChar c) { return c == u' ' || c == u'\t'; }
bool FinDeLinea(QChar c) { return c == u'\r' || c == u'\n'; }

qsizetype LeeValores(const QString& texto, qsizetype i, QString& forma, std::vector<Literal>& literales);
qsizetype LeeValores(const QString& texto, qsizetype i, qsizetype& cierre, std::vector<Literal>& literales);

// After an item of a parenthesized list, at `i` (blanks passed over): a
// comma (1, another item follows) or the closing parenthesis (0), passed
// over; anything else -1.
int Separador(const QChar* s, qsizetype n, qsizetype& i)
{
    while (i < n && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    if (i < n && (s[i] == u',' || s[i] == u')'))
        return s[i++] == u',' ? 1 : 0;
    return -1;
}

// Reads at `i` a row `INSERT INTO T (cols) VALUES (literals)` that ends the
// line (or the text). Gives where it ends, or -1; `forma` gets the line with
// each literal replaced by a mark of its kind, `literales` the literals.
qsizetype LeeFila(const QString& texto, qsizetype i, QString& forma, std::vector<Literal>& literales,
                  QString* cabecera = nullptr)
{
    const QChar* s = texto.constData();
    const qsizetype n = texto.size();
    static const QString kInicio = QStringLiteral("INSERT INTO ");
    static const QString kValores = QStringLiteral("VALUES");
    literales.clear();
    forma.truncate(0);  // its room is kept for the next row
    if (QStringView(s + i, std::min(n - i, kInicio.size())) != kInicio)
        return -1;
    const qsizetype inicio = i;
    // The rows of a table follow each other with the same columns: a row
    // that starts as the last one did (up to its first value) is read from
    // there.
    if (cabecera && !cabecera->isEmpty() && QStringView(s + i, std::min(n - i, cabecera->size())) == *cabecera) {
        i += cabecera->size();
        forma += *cabecera;
        return LeeValores(texto, i, forma, literales);
    }
    i += kInicio.size();
    const auto blancos = [&] {
        while (i < n && Blanco(s[i]))
            ++i;
    };
    const auto nombre = [&] {
        const qsizetype desde = i;
        while (i < n && Nombre(s[i]))
            ++i;
        return i > desde;
    };
    if (!nombre())
        return -1;
    blancos();
    if (i >= n || s[i] != u'(')
        return -1;
    ++i;
    for (;;) {
        blancos();
        if (!nombre())
            return -1;
        const int sigue = Separador(s, n, i);
        if (sigue <= 0) {
            if (sigue < 0)
                return -1;
            break;
        }
    }
    blancos();
    if (QStringView(s + i, std::min(n - i, kValores.size())) != kValores)
        return -1;
    i += kValores.size();
    blancos();
    if (i >= n || s[i] != u'(')
        return -1;
    ++i;
    if (cabecera)
        *cabecera = texto.sliced(inicio, i - inicio);
    if (forma.capacity() < 2 * (i - inicio))
        forma.reserve(2 * (i - inicio) + 256);
    forma += QStringView(s + inicio, i - inicio);
    return LeeValores(texto, i, forma, literales);
}

// The values of a row from `i` (after "VALUES ("), its form so far in
// `forma`. Once the row is read, the form is written straight into its
// storage, with room for the row's values (a literal's mark is never longer
// than the literal): its room is kept from row to row.
qsizetype LeeValores(const QString& texto, qsizetype i, QString& forma, std::vector<Literal>& literales)
{
    const size_t primero = literales.size();
    qsizetype cierre = i;
    const qsizetype fin = LeeValores(texto, i, cierre, literales);
    if (fin < 0)
        return fin;
    const qsizetype hecho = forma.size();
    forma.resize(hecho + cierre - i);
    QChar* const base = forma.data();
    QChar* f = base + hecho;
    const QChar* s = texto.constData();
    qsizetype copiado = i;  // the text up to here is in the form
    for (size_t k = primero; k < literales.size(); ++k) {
        f = std::copy(s + copiado, s + literales[k].desde, f);
        *f++ = QChar(literales[k].texto ? u'\x01' : u'\x02');
        copiado = literales[k].hasta;
    }
    f = std::copy(s + copiado, s + cierre, f);
    forma.truncate(f - base);
    return fin;
}

// Reads the values; `cierre` gets where the row's closing parenthesis ends.
qsizetype LeeValores(const QString& texto, qsizetype i, qsizetype& cierre, std::vector<Literal>& literales)
{
    const QChar* s = texto.constData();
    const qsizetype n = texto.size();
    const auto blancos = [&] {
        while (i < n && Blanco(s[i]))
            ++i;
    };
    for (;;) {
        blancos();
        if (i >= n)
            return -1;
        const qsizetype desde = i;
        if (s[i] == u'-' && i + 1 < n && ((s[i + 1] >= u'0' && s[i + 1] <= u'9') || s[i + 1] == u'.')) {
            // A number with a sign is written into the statement as it
            // stands: it stays in the form, whole.
            for (++i; i < n && ((s[i] >= u'0' && s[i] <= u'9') || s[i] == u'.');)
                ++i;
            if (i < n && Nombre(s[i]))
                return -1;
        } else if (s[i] == u'\'' || ((s[i] == u'N' || s[i] == u'n') && i + 1 < n && s[i + 1] == u'\'')) {
            i += s[i] == u'\'' ? 1 : 2;
            bool doble = false;
            for (;;) {
                i = texto.indexOf(u'\'', i);
                if (i < 0)
                    return -1;
                if (i + 1 < n && s[i + 1] == u'\'') {
                    i += 2;
                    doble = true;
                    continue;
                }
                ++i;
                break;
            }
            literales.push_back({desde, i, true, doble});
        } else if ((s[i] >= u'0' && s[i] <= u'9') || (s[i] == u'.' && i + 1 < n && s[i + 1] >= u'0' && s[i + 1] <= u'9')) {
            while (i < n && ((s[i] >= u'0' && s[i] <= u'9') || s[i] == u'.'))
                ++i;
            if (i < n && Nombre(s[i]))
                return -1;  // an exponent, or a number run into a word
            literales.push_back({desde, i, false});
        } else if (Nombre(s[i])) {
            while (i < n && Nombre(s[i]))
                ++i;
            if (QStringView(s + desde, i - desde).compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
                return -1;
        } else {
            return -1;
        }
        const int sigue = Separador(s, n, i);
        if (sigue <= 0) {
            if (sigue < 0)
                return -1;
            break;
        }
    }
    cierre = i;
    blancos();
    if (i < n && !FinDeLinea(s[i]))
        return -1;
    return i;
}

// The value a literal is bound with, as the full translation binds it.
QVariant Valor(const QString& texto, const Literal& l)
{
    if (!l.texto) {
        // Most numbers of a row are short, whole or with a few decimals:
        // read here, digit by digit, to the value the full translation
        // reads. A decimal of at most 15 digits is its digits as a whole
        // number divided by a power of ten, both exact in a double, and
        // the division rounds once, as reading the text does. Any other
        // number is read as the full translation reads it.
        static constexpr double kPotencias[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const QChar* s = texto.constData() + l.desde;
        const qsizetype n = l.hasta - l.desde;
        if (n > 0 && n <= 18) {
            qlonglong v = 0;
            qsizetype k = 0;
            for (; k < n && s[k] >= u'0' && s[k] <= u'9'; ++k)
                v = v * 10 + (s[k].unicode() - u'0');
            if (k == n)
                return QVariant(v);
            const qsizetype punto = k;
            if (punto > 0 && s[k] == u'.' && n - 1 <= 15) {
                for (++k; k < n && s[k] >= u'0' && s[k] <= u'9'; ++k)
                    v = v * 10 + (s[k].unicode() - u'0');
                if (k == n && n - punto - 1 > 0)
                    return QVariant(static_cast<double>(v) / kPotencias[n - punto - 1]);
            }
        }
        return numberValue(QString::fromRawData(s, n));
    }
    const qsizetype a = l.desde + (texto[l.desde] == u'\'' ? 1 : 2);
    QString v(texto.constData() + a, l.hasta - 1 - a);
    if (l.doble)
        v.replace(QStringLiteral("''"), QStringLiteral("'"));  // a doubled quote is one
    return v;
}

// The statement of a row of `forma` (which writes its literals into the
// text): the form's text with the row's literals written at their places.
QString Escribe(const RowForm& forma, const QString& texto, const std::vector<Literal>& literales)
{
    const QString& molde = forma.proto.sql;
    qsizetype largo = molde.size();
    for (const Literal& l : literales)
        largo += 2 + 2 * (l.hasta - l.desde);
    QString sql(largo, Qt::Uninitialized);
    QChar* const inicio = sql.data();
    QChar* p = inicio;
    qsizetype desde = 0;
    for (size_t k = 0; k < literales.size(); ++k) {
        const Literal& l = literales[k];
        p = std::copy_n(molde.constData() + desde, forma.places[k].first - desde, p);
        if (!l.texto) {
            p = std::copy_n(texto.constData() + l.desde, l.hasta - l.desde, p);
        } else {
            const qsizetype a = l.desde + (texto[l.desde] == u'\'' ? 1 : 2);
            const QStringView v(texto.constData() + a, l.hasta - 1 - a);
            if (l.doble) {
                QString llano = v.toString();
                llano.replace(QStringLiteral("''"), QStringLiteral("'"));  // a doubled quote is one
                p = detail::WriteText(p, llano, forma.compared[k] != 0);
            } else {
                p = detail::WriteText(p, v, forma.compared[k] != 0);
            }
        }
        desde = forma.places[k].second;
    }
    p = std::copy_n(molde.constData() + desde, molde.size() - desde, p);
    sql.truncate(p - inicio);
    return sql;
}

// Where the next line that may be a row starts, from `i` (outside any
// literal, name or comment), or the text's end. A text left open (a
// literal, a name or a comment) gives -1.
qsizetype SiguienteLinea(const QString& texto, qsizetype i)
{
    const QChar* s = texto.constData();
    const qsizetype n = texto.size();
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar cierre = c == u'[' ? QChar(u']') : c;
            for (++i; i < n && s[i] != cierre; ++i) {
            }
            if (i >= n)
                return -1;
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            i = detail::BlockCommentEnd(s, n, i);
            if (i < 0)
                return -1;
            continue;
        }
        ++i;
        if (FinDeLinea(c)) {
            while (i < n && (FinDeLinea(s[i]) || Blanco(s[i])))
                ++i;
            if (i < n && s[i] == u'I')
                return i;
        }
    }
    return n;
}

bool SoloBlancos(QStringView t)
{
    for (const QChar c : t)
        if (!c.isSpace())
            return false;
    return true;
}

}  // namespace

std::optional<Translation> Translator::translateRows(const QString& text)
{
    Translation r;
    QString forma, cabecera;
    // The form of the last row read by its form, and that form: the rows
    // of a table follow each other.
    QString formaPrevia;
    std::shared_ptr<const RowForm> ultima;
    std::vector<Literal> literales;
    qsizetype corrida = 0;  // where the run not yet translated starts
    // The first line too may be a row.
    qsizetype i = 0;
    while (i < text.size() && (FinDeLinea(text[i]) || Blanco(text[i])))
        ++i;
    const auto traduceCorrida = [&](qsizetype hasta) {
        if (hasta <= corrida || SoloBlancos(QStringView(text).sliced(corrida, hasta - corrida)))
            return true;
        Translation t = translate(text.sliced(corrida, hasta - corrida), shapes_.get());
        if (!t.ok())
            return false;
        for (Statement& st : t.statements)
            r.statements.push_back(std::move(st));
        return true;
    };
    bool alguna = false;
    // The last row bound and its values: a row of the same form that
    // writes a literal as that row did (the voucher's key, its date, a
    // unit) shares the value read there.
    std::shared_ptr<const RowForm> moldePrevio;
    std::vector<Literal> previos;
    QVariantList valoresPrevios;
    while (i < text.size()) {
        const qsizetype fin = text[i] == u'I' ? LeeFila(text, i, forma, literales, &cabecera) : -1;
        std::shared_ptr<const RowForm> molde;
        if (fin > 0)
            molde = ultima && forma == formaPrevia ? ultima
                                                   : rowForm(forma, QStringView(text).sliced(i, fin - i), literales.size());
        if (molde && molde != ultima) {
            ultima = molde;
            std::swap(forma, formaPrevia);  // each keeps its room
        }
        if (!molde) {
            i = SiguienteLinea(text, i);
            if (i < 0)
                return std::nullopt;
            continue;
        }
        if (!traduceCorrida(i))
            return std::nullopt;
        Statement st = molde->proto;
        if (!molde->places.empty()) {
            st.sql = Escribe(*molde, text, literales);
        } else {
            st.params.reserve(static_cast<qsizetype>(literales.size()));
            const bool comoLaPrevia = molde == moldePrevio && previos.size() == literales.size();
            for (size_t k = 0; k < literales.size(); ++k) {
                const Literal& l = literales[k];
                if (comoLaPrevia) {
                    const Literal& p = previos[k];
                    const qsizetype largo = l.hasta - l.desde;
                    if (p.hasta - p.desde == largo
                        && QStringView(text).sliced(p.desde, largo) == QStringView(text).sliced(l.desde, largo)) {
                        st.params.push_back(valoresPrevios.at(static_cast<qsizetype>(k)));
                        continue;
                    }
                }
                st.params.push_back(Valor(text, l));
            }
            moldePrevio = molde;
            std::swap(previos, literales);
            valoresPrevios = st.params;
        }
        r.statements.push_back(std::move(st));
        alguna = true;
        corrida = fin;
        i = SiguienteLinea(text, fin);
        if (i < 0)
            return std::nullopt;
    }
    if (!alguna || !traduceCorrida(text.size()))
        return std::nullopt;
    return r;
}

std::shared_ptr<const RowForm> Translator::rowForm(const QString& forma, QStringView linea, size_t literales)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = rows_.constFind(forma);
        if (it != rows_.constEnd())
            return it.value();
    }
    const QString fila = linea.toString();
    // The first row of this form: translated in full, and again with a
    // distinct value in each literal, which must come back bound in order.
    std::shared_ptr<const RowForm> molde;
    const bool escritos = dialect_ == Dialect::PostgreSQL;  // the dialect writes literals into the text
    QString otra;
    std::vector<Literal> suyos;
    QString formaFila;
    LeeFila(fila, 0, formaFila, suyos);
    QVariantList esperados, distintos;
    qsizetype copiado = 0;
    for (size_t k = 0; k < suyos.size(); ++k) {
        const Literal& l = suyos[k];
        otra += QStringView(fila).sliced(copiado, l.desde - copiado);
        esperados.push_back(Valor(fila, l));
        if (l.texto) {
            const QString v = escritos ? QStringLiteral("v%1 ").arg(k) : QStringLiteral("v%1").arg(k);
            otra += QLatin1Char('\'') + v + QLatin1Char('\'');
            distintos.push_back(v);
        } else {
            const qlonglong v = 700000001 + static_cast<qlonglong>(k);
            otra += QString::number(v);
            distintos.push_back(v);
        }
        copiado = l.hasta;
    }
    otra += QStringView(fila).sliced(copiado);
    const auto sola = [](const Translation& t) {
        return t.ok() && t.statements.size() == 1 && t.statements[0].kind == Statement::Sql
            && t.statements[0].thenPart.empty() && t.statements[0].elsePart.empty();
    };
    if (escritos) {
        // Where the literals stand: the shape the translation of the row
        // makes, alone in a cache of its own.
        ShapeCache propia;
        const Translation una = translate(fila, &propia);
        const Translation dos = translate(otra, nullptr);
        std::vector<Literal> otros;
        QString formaOtra;
        LeeFila(otra, 0, formaOtra, otros);
        if (suyos.size() == literales && otros.size() == literales && sola(una) && sola(dos)
            && una.statements[0].params.isEmpty() && dos.statements[0].params.isEmpty()
            && propia.shapes.size() == 1) {
            const ShapeCache::Shape& shape = *propia.shapes.cbegin().value();
            if (shape.places.size() == literales && shape.compared.size() == literales) {
                auto f = std::make_shared<RowForm>();
                f->proto = una.statements[0];
                f->places = shape.places;
                f->compared = shape.compared;
                const Statement& a = una.statements[0];
                const Statement& b = dos.statements[0];
                if (Escribe(*f, fila, suyos) == a.sql && Escribe(*f, otra, otros) == b.sql
                    && a.returnsRows == b.returnsRows && a.changesSchema == b.changesSchema && a.table == b.table
                    && a.usesTrancount == b.usesTrancount)
                    molde = std::move(f);
            }
        }
    } else {
        const Translation una = translate(fila, nullptr);
        const Translation dos = translate(otra, nullptr);
        if (suyos.size() == literales && sola(una) && sola(dos) && una.statements[0].sql == dos.statements[0].sql
            && una.statements[0].params == esperados && dos.statements[0].params == distintos) {
            auto f = std::make_shared<RowForm>();
            f->proto = una.statements[0];
            f->proto.params.clear();
            molde = std::move(f);
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (rows_.size() > 4000)
        rows_.clear();
    rows_.insert(forma, molde);
    return molde;
}

}  // namespace tsql
