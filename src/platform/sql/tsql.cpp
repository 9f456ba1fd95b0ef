#include "platform/sql/tsql.h"

#include <QSet>

#include <algorithm>
#include <charconv>

namespace tsql {

// Rewritings by statement shape: the statement's tokens with the text of
// its bound literals left out. A statement of a known shape takes the
// shape's rewriting and binds its own literals, found at the same places.
struct ShapeCache {
    struct Shape {
        Statement proto;            // without params
        std::vector<int> literals;  // token of each bound value, from the statement's start
    };
    std::mutex mutex;
    QHash<QString, std::shared_ptr<const Shape>> shapes;
};

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'#';
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$';
}

}  // namespace

namespace {

// borrow: the tokens' texts are slices of text (no copy), valid only while
// text is; the translation copies whatever it keeps.
bool tokenize(const QString& text, std::vector<Token>& out, QString* error, bool borrow)
{
    out.clear();
    out.reserve(static_cast<size_t>(text.size() / 4 + 4));
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool space = false;
    auto push = [&](Token::Kind k, QString t) {
        out.push_back(Token{k, space, std::move(t)});
        space = false;
    };
    auto slice = [&](qsizetype start, qsizetype len) {
        return borrow ? QString::fromRawData(s + start, len) : text.mid(start, len);
    };
    auto fail = [&](const QString& msg) {
        if (error)
            *error = msg;
        return false;
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            space = true;
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            space = true;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (s[i] == u'*' && i + 1 < n && s[i + 1] == u'/') {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            if (depth > 0)
                return fail(QStringLiteral("Missing end comment mark '*/'."));
            space = true;
            continue;
        }
        const bool nPrefix = (c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'';
        if (c == u'\'' || nPrefix || c == u'[' || c == u'"') {
            // A literal or a quoted name; the closing mark is doubled inside.
            const QChar close = c == u'[' ? u']' : (c == u'"' ? u'"' : u'\'');
            i += nPrefix ? 2 : 1;
            const qsizetype start = i;
            QString value;
            bool closed = false;
            bool doubled = false;
            qsizetype from = i;  // start of the run not yet copied
            while (i < n) {
                if (s[i] == close) {
                    if (i + 1 < n && s[i + 1] == close) {
                        value += QStringView(s + from, i + 1 - from);
                        doubled = true;
                        i += 2;
                        from = i;
                        continue;
                    }
                    if (doubled || !borrow)
                        value += QStringView(s + from, i - from);
                    else
                        value = slice(from, i - from);
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed)
                return fail(QStringLiteral("Unclosed quotation mark after the character string '%1'.")
                                .arg(text.mid(start, 40)));
            push(close == u'\'' ? Token::String : Token::Name, value);
            continue;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            const qsizetype start = i;
            while (i < n && (s[i].isDigit() || s[i] == u'.'))
                ++i;
            if (i < n && (s[i] == u'e' || s[i] == u'E') && i + 1 < n
                && (s[i + 1].isDigit() || ((s[i + 1] == u'+' || s[i + 1] == u'-') && i + 2 < n && s[i + 2].isDigit()))) {
                i += 2;
                while (i < n && s[i].isDigit())
                    ++i;
            }
            push(Token::Number, slice(start, i - start));
            continue;
        }
        if (c == u'@') {
            const qsizetype start = i;
            ++i;
            if (i < n && s[i] == u'@')
                ++i;
            while (i < n && isIdentPart(s[i]))
                ++i;
            push(Token::Variable, slice(start, i - start));
            continue;
        }
        if (isIdentStart(c)) {
            const qsizetype start = i;
            ++i;
            while (i < n && isIdentPart(s[i]))
                ++i;
            push(Token::Word, slice(start, i - start));
            continue;
        }
        switch (c.unicode()) {
        case '(': push(Token::LParen, QStringLiteral("(")); ++i; continue;
        case ')': push(Token::RParen, QStringLiteral(")")); ++i; continue;
        case ',': push(Token::Comma, QStringLiteral(",")); ++i; continue;
        case '.': push(Token::Dot, QStringLiteral(".")); ++i; continue;
        case ';': push(Token::Semicolon, QStringLiteral(";")); ++i; continue;
        default: break;
        }
        // Operators: two-character forms first.
        if (i + 1 < n) {
            const QStringView two(s + i, 2);
            if (two == u"<>" || two == u"!=" || two == u"<=" || two == u">=" || two == u"!<" || two == u"!>"
                || two == u"||") {
                push(Token::Op, two.toString());
                i += 2;
                continue;
            }
        }
        if (QStringView(u"=<>+-*/%&|^~!").contains(c)) {
            push(Token::Op, QString(c));
            ++i;
            continue;
        }
        return fail(QStringLiteral("Incorrect syntax near '%1'.").arg(c));
    }
    return true;
}


// SQLite looks a numbered parameter (?NNN) up by a walk of the statement's
// whole parameter list each time it codes one, so a statement with
// thousands of them (a long IN list) takes quadratic time to prepare, while
// an unnumbered one (?) just takes the next number. The rewriting numbers
// the values as it meets the literals, which is not always the order they
// stand in in the result (CHARINDEX swaps its arguments, TOP's count moves
// to the end): the parameters are written unnumbered and the values put in
// the order they stand, a value used twice bound twice. `literals` (the
// token of each value, for the shape cache) follows the same order.
// Example: "instr(?2, ?1) ... ?3" with (a, b, c) -> "instr(?, ?) ... ?" with
// (b, a, c).
void unnumberParams(QString& sql, QVariantList& params, std::vector<int>* literals)
{
    if (params.isEmpty())
        return;
    QString out;
    out.reserve(sql.size());
    std::vector<qsizetype> order;
    order.reserve(static_cast<size_t>(params.size()));
    QChar quote;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?' && i + 1 < n && sql.at(i + 1).isDigit()) {
            qsizetype k = i + 1;
            qsizetype number = 0;
            while (k < n && sql.at(k).isDigit() && number <= params.size())
                number = number * 10 + sql.at(k++).digitValue();
            if (number < 1 || number > params.size())
                return;  // not one of ours: left numbered
            order.push_back(number - 1);
            out += u'?';
            i = k - 1;
            continue;
        }
        out += c;
    }
    bool same = order.size() == static_cast<size_t>(params.size());
    for (size_t k = 0; same && k < order.size(); ++k)
        same = order[k] == static_cast<qsizetype>(k);
    if (!same) {
        QVariantList values;
        values.reserve(static_cast<qsizetype>(order.size()));
        std::vector<int> tokens;
        for (qsizetype k : order) {
            values.push_back(params.at(k));
            if (literals && static_cast<size_t>(k) < literals->size())
                tokens.push_back((*literals)[static_cast<size_t>(k)]);
        }
        params = std::move(values);
        if (literals)
            *literals = std::move(tokens);
    }
    sql = std::move(out);
}

}  // namespace

bool Tokenize(const QString& text, std::vector<Token>& out, QString* error)
{
    return tokenize(text, out, error, false);
}

namespace {

QChar lower(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    return c.toLower();
}

// word is lower case ASCII.
bool eq(const Token& t, const char* word)
{
    if (t.kind != Token::Word)
        return false;
    const QChar* c = t.text.constData();
    const qsizetype n = t.text.size();
    qsizetype k = 0;
    for (; k < n && word[k]; ++k)
        if (lower(c[k]).unicode() != static_cast<unsigned char>(word[k]))
            return false;
    return k == n && !word[k];
}

bool eqAny(const Token& t, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (eq(t, w))
            return true;
    return false;
}

const QSet<QString>& keywords()
{
    static const QSet<QString> set = [] {
        QSet<QString> k;
        for (const char* w : {"select", "from", "where", "and", "or", "not", "as", "on", "join", "inner", "left",
                              "right", "outer", "cross", "full", "group", "by", "order", "having", "union", "all",
                              "distinct", "top", "in", "is", "null", "like", "between", "case", "when", "then",
                              "else", "end", "exists", "insert", "into", "values", "update", "set", "delete", "asc",
                              "desc", "with", "collate", "percent", "any", "some", "except", "intersect", "escape",
                              "create", "table", "view", "index", "drop", "alter", "add", "column", "constraint",
                              "primary", "key", "unique", "default", "identity", "references", "foreign", "check"})
            k.insert(QString::fromLatin1(w));
        return k;
    }();
    return set;
}

bool isKeyword(const Token& t)
{
    if (t.kind != Token::Word || t.text.size() > 10 || t.text.size() < 2)
        return false;
    thread_local QString key;  // reused: no allocation per word
    key.resize(t.text.size());
    for (qsizetype i = 0; i < t.text.size(); ++i)
        key[i] = lower(t.text[i]);
    return keywords().contains(key);
}

// Names that T-SQL lets stand unquoted but the target engines reserve.
bool needsQuoting(const QString& word)
{
    static const QSet<QString> set = [] {
        QSet<QString> k;
        for (const char* w : {"limit", "offset", "analyse", "analyze", "array", "asymmetric", "both", "deferrable",
                              "do", "ilike", "initially", "lateral", "leading", "localtime", "localtimestamp",
                              "notnull", "only", "placing", "returning", "similar", "symmetric", "trailing",
                              "variadic", "verbose", "window", "glob", "regexp", "abort", "autoincrement"})
            k.insert(QString::fromLatin1(w));
        return k;
    }();
    if (word.size() > 16)
        return false;
    thread_local QString key;  // reused: no allocation per word
    key.resize(word.size());
    for (qsizetype i = 0; i < word.size(); ++i)
        key[i] = lower(word[i]);
    return set.contains(key);
}

bool isTableHint(const Token& t)
{
    return eqAny(t, {"nolock", "readuncommitted", "readcommitted", "rowlock", "updlock", "holdlock", "readpast",
                     "tablock", "tablockx", "xlock", "paglock", "nowait", "serializable", "repeatableread",
                     "noexpand", "forceseek", "readcommittedlock"});
}

bool isTextType(const QString& upperType)
{
    return upperType == u"CHAR" || upperType == u"VARCHAR" || upperType == u"NCHAR" || upperType == u"NVARCHAR"
        || upperType == u"TEXT" || upperType == u"NTEXT" || upperType == u"SYSNAME";
}

// Deepest nesting of parentheses, BEGIN ... END blocks or IF statements a
// text may have; deeper texts are a syntax error.
constexpr int kMaxNesting = 128;

QString nestedTooDeeply()
{
    return QStringLiteral("Incorrect syntax: the text is nested too deeply.");
}

// A text of its own, not a slice of the translated text.
QString owned(const QString& t)
{
    return QString(t.constData(), t.size());
}

// A bound number keeps its kind: whole numbers as integers.
QVariant numberValue(const QString& text)
{
    // Numbers are plain ASCII digits, '.', 'e' and signs.
    char buf[64];
    const qsizetype n = text.size();
    if (n > 0 && n < static_cast<qsizetype>(sizeof buf)) {
        bool fraction = false;
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t c = text[k].unicode();
            buf[k] = static_cast<char>(c < 128 ? c : '?');
            fraction = fraction || c == u'.' || c == u'e' || c == u'E';
        }
        if (!fraction) {
            qlonglong v = 0;
            const auto r = std::from_chars(buf, buf + n, v);
            if (r.ec == std::errc() && r.ptr == buf + n)
                return QVariant(v);
        }
        double d = 0;
        const auto r = std::from_chars(buf, buf + n, d);
        if (r.ec == std::errc() && r.ptr == buf + n)
            return QVariant(d);
    }
    bool whole = false;
    const qlonglong v = text.toLongLong(&whole);
    return whole ? QVariant(v) : QVariant(text.toDouble());
}

QString quoteString(const QString& v)
{
    QString r;
    r.reserve(v.size() + 2);
    r += u'\'';
    for (QChar c : v) {
        if (c == u'\'')
            r += u'\'';
        r += c;
    }
    r += u'\'';
    return r;
}

class Worker {
public:
    Worker(Dialect d, const Translator::TextColumnProbe& probe, const std::vector<Token>& t)
        : d_(d), probe_(probe), tk_(t), n_(static_cast<int>(t.size()))
    {
        // Each parenthesis's partner and each token's innermost open
        // parenthesis, found once, so that no question about them scans.
        partner_.assign(t.size(), -1);
        enclosing_.assign(t.size(), -1);
        std::vector<int> open;
        for (int i = 0; i < n_; ++i) {
            enclosing_[static_cast<size_t>(i)] = open.empty() ? -1 : open.back();
            if (t[static_cast<size_t>(i)].kind == Token::LParen) {
                open.push_back(i);
                maxDepth_ = std::max(maxDepth_, static_cast<int>(open.size()));
            } else if (t[static_cast<size_t>(i)].kind == Token::RParen && !open.empty()) {
                partner_[static_cast<size_t>(i)] = open.back();
                partner_[static_cast<size_t>(open.back())] = i;
                open.pop_back();
            }
        }
    }

    // Deeper texts are refused whole: the rewriting recurses once per level.
    bool tooDeep() const { return maxDepth_ > kMaxNesting; }

    void parseList(int& i, int end, std::vector<Statement>& out, bool untilEnd);

    QString error;
    long native = 0;
    // Statements of one shape (the same tokens but for their bound
    // literals) share one rewriting; null: every statement is rewritten.
    ShapeCache* shapes = nullptr;

private:
    bool pg() const { return d_ == Dialect::PostgreSQL; }
    const Token& at(int i) const
    {
        static const Token none{Token::Semicolon, false, QString()};
        return (i >= 0 && i < n_) ? tk_[static_cast<size_t>(i)] : none;
    }
    void setError(const QString& msg, long nat = 102)
    {
        if (error.isEmpty()) {
            error = msg;
            native = nat;
        }
    }
    int matching(int lp, int end) const;
    std::vector<std::pair<int, int>> splitArgs(int lp, int rp) const;
    int statementEnd(int s, int end) const;
    bool startsStatement(int j, int s) const;
    bool isTranWord(int i) const { return eqAny(at(i), {"tran", "trans", "transaction", "work"}); }
    void parseOne(int& i, int end, std::vector<Statement>& out);
    void parseIf(int& i, int end, std::vector<Statement>& out);
    void translateStatement(int s, int e, std::vector<Statement>& out);
    QString render(int b, int e, Statement* st);
    bool renderFunction(int i, int e, QString& out, int& next, Statement* st);
    QString name(const Token& t) const;
    QString collation(const QString& tsqlName) const;
    // + on texts (SQLite).
    bool comparedLiteral(int i) const;
    bool leftIsText(int j) const;
    bool rightIsText(int j) const;
    bool functionIsText(int word, int lp) const;
    bool columnIsText(const Token& t) const;
    QStringList tables_;
    bool bindLiterals_ = false;
    void literal(QString& out, bool space, QVariant value, Statement* st, int token)
    {
        if (literalTokens_)
            literalTokens_->push_back(token);
        const bool text = value.typeId() == QMetaType::QString;
        if (st->params.isEmpty())
            st->params.reserve(8);
        if (value.typeId() == QMetaType::QString)
            value = owned(value.toString());  // the token may be a slice of the text
        st->params.push_back(std::move(value));
        if (space && !out.isEmpty())
            out += u' ';
        out += u'?';
        out += QString::number(st->params.size());
        if (text)
            out += QStringLiteral(" COLLATE TSQL");
    }
    // DDL
    void createTable(int s, int e, std::vector<Statement>& out);
    void createIndex(int s, int e, std::vector<Statement>& out);
    void alterTable(int s, int e, std::vector<Statement>& out);
    void dropIndex(int s, int e, std::vector<Statement>& out);
    struct Column {
        QString sql;
        bool identity = false;
        bool pk = false;
    };
    bool columnDef(int a, int z, const QString& table, const QString& singlePk, Column& col);
    QString typeFor(const QString& upperType, const QString& args, bool identity, bool pk, int* width,
                    bool* fixed) const;
    QString columnList(int lp, int rp);
    int qualifiedName(int i, int end, QString& bare) const;

    Dialect d_;
    const Translator::TextColumnProbe& probe_;
    const std::vector<Token>& tk_;
    int n_;
    std::vector<int> partner_, enclosing_;
    int maxDepth_ = 0;
    int nesting_ = 0;      // BEGIN ... END blocks and IF statements open
    std::vector<int>* literalTokens_ = nullptr;  // where each bound literal came from
    bool shapeKey(int s, int e, QString& key) const;
    QString key_;  // reused for every statement's shape
};

int Worker::matching(int lp, int end) const
{
    if (lp < 0 || lp >= n_ || at(lp).kind != Token::LParen)
        return -1;
    const int rp = partner_[static_cast<size_t>(lp)];
    return rp >= 0 && rp < end ? rp : -1;
}

std::vector<std::pair<int, int>> Worker::splitArgs(int lp, int rp) const
{
    std::vector<std::pair<int, int>> args;
    int depth = 0;
    int start = lp + 1;
    for (int j = lp + 1; j < rp; ++j) {
        const auto k = at(j).kind;
        if (k == Token::LParen)
            ++depth;
        else if (k == Token::RParen)
            --depth;
        else if (k == Token::Comma && depth == 0) {
            args.emplace_back(start, j);
            start = j + 1;
        }
    }
    if (start < rp || !args.empty())
        args.emplace_back(start, rp);
    return args;
}

bool Worker::startsStatement(int j, int s) const
{
    const Token& t = at(j);
    if (t.kind != Token::Word || t.text.size() < 2 || t.text.size() > 8)
        return false;
    switch (lower(t.text[0]).unicode()) {
    case u'a': case u'b': case u'c': case u'd': case u'e': case u'g': case u'i': case u'p': case u'r': case u's':
    case u't': case u'u': case u'w':
        break;
    default:
        return false;
    }
    const Token& prev = at(j - 1);
    const Token& first = at(s);
    if (eq(t, "select")) {
        if (eqAny(prev, {"union", "all", "except", "intersect", "as"}) || prev.kind == Token::LParen)
            return false;
        if (eq(first, "insert")) {
            for (int k = s; k < j; ++k)
                if (eqAny(at(k), {"values", "select"}))
                    return true;
            return false;
        }
        return true;
    }
    if (eqAny(t, {"insert", "update", "delete"})) {
        // ON DELETE / ON UPDATE of a reference belong to its definition.
        if (eqAny(first, {"create", "alter"}) && (eqAny(prev, {"on", "instead", "of", "for", "after"}) || prev.kind == Token::Comma))
            return false;
        return true;
    }
    if (eq(t, "set")) {
        if (eqAny(prev, {"delete", "update"}) || eq(first, "alter"))
            return false;
        if (eq(first, "update")) {
            for (int k = s + 1; k < j; ++k)
                if (eq(at(k), "set"))
                    return true;
            return false;
        }
        return true;
    }
    if (eqAny(t, {"drop", "add"}))
        return !eq(first, "alter") && eq(t, "drop");
    return eqAny(t, {"create", "alter", "truncate", "declare", "exec", "execute", "print", "use", "go", "begin",
                     "commit", "rollback", "save", "if", "while", "return", "grant", "revoke", "deny"});
}

int Worker::statementEnd(int s, int end) const
{
    int depth = 0;
    int cases = 0;
    for (int j = s + 1; j < end; ++j) {
        const Token& t = at(j);
        if (t.kind == Token::LParen) {
            ++depth;
            continue;
        }
        if (t.kind == Token::RParen) {
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (t.kind == Token::Semicolon)
            return j;
        if (t.kind != Token::Word)
            continue;
        if (eq(t, "case")) {
            ++cases;
            continue;
        }
        if (eq(t, "end")) {
            if (cases > 0) {
                --cases;
                continue;
            }
            return j;
        }
        if (cases == 0 && eq(t, "else"))
            return j;
        // Words that follow a transaction keyword are its own.
        if (j == s + 1 && eqAny(at(s), {"begin", "commit", "rollback", "save"}))
            continue;
        if (startsStatement(j, s)) {
            // "COMMIT TRANSACTION name": the name is not a statement.
            return j;
        }
    }
    return end;
}

void Worker::parseList(int& i, int end, std::vector<Statement>& out, bool untilEnd)
{
    while (i < end && error.isEmpty()) {
        if (at(i).kind == Token::Semicolon) {
            ++i;
            continue;
        }
        if (eq(at(i), "end")) {
            if (untilEnd) {
                ++i;
                return;
            }
            setError(QStringLiteral("Incorrect syntax near the keyword 'END'."), 156);
            return;
        }
        if (eq(at(i), "go")) {
            ++i;
            continue;
        }
        parseOne(i, end, out);
    }
    if (untilEnd)
        setError(QStringLiteral("Incorrect syntax: BEGIN without END."), 102);
}

void Worker::parseOne(int& i, int end, std::vector<Statement>& out)
{
    if (eq(at(i), "if")) {
        parseIf(i, end, out);
        return;
    }
    if (eq(at(i), "begin") && !isTranWord(i + 1)) {
        if (++nesting_ > kMaxNesting) {
            setError(nestedTooDeeply(), 102);
            i = end;
            return;
        }
        ++i;
        parseList(i, end, out, true);
        --nesting_;
        return;
    }
    if (eq(at(i), "else")) {
        setError(QStringLiteral("Incorrect syntax near the keyword 'ELSE'."), 156);
        i = end;
        return;
    }
    const int s = i;
    const int e = statementEnd(s, end);
    i = e;
    translateStatement(s, e, out);
}

void Worker::parseIf(int& i, int end, std::vector<Statement>& out)
{
    if (++nesting_ > kMaxNesting) {
        setError(nestedTooDeeply(), 102);
        i = end;
        return;
    }
    struct Leave {
        int& n;
        ~Leave() { --n; }
    } leave{nesting_};
    const int c = i + 1;
    int j = c;
    int depth = 0;
    for (; j < end; ++j) {
        const Token& t = at(j);
        if (t.kind == Token::LParen)
            ++depth;
        else if (t.kind == Token::RParen)
            --depth;
        else if (depth == 0 && t.kind == Token::Word && !eq(t, "select") && (startsStatement(j, c) || eq(t, "begin")))
            break;
        else if (depth == 0 && eq(t, "select") && at(j - 1).kind == Token::RParen)
            break;
    }
    if (j == c || j >= end) {
        setError(QStringLiteral("Incorrect syntax near the keyword 'IF'."), 156);
        i = end;
        return;
    }
    Statement st;
    st.kind = Statement::If;
    bindLiterals_ = !pg();
    const QString cond = render(c, j, &st);
    bindLiterals_ = false;
    st.sql = QStringLiteral("SELECT CASE WHEN ") + cond + QStringLiteral(" THEN 1 ELSE 0 END");
    unnumberParams(st.sql, st.params, nullptr);
    i = j;
    parseOne(i, end, st.thenPart);
    while (i < end && at(i).kind == Token::Semicolon)
        ++i;
    if (i < end && eq(at(i), "else")) {
        ++i;
        parseOne(i, end, st.elsePart);
    }
    out.push_back(std::move(st));
}

QString Worker::name(const Token& t) const
{
    return Translator::QuoteName(d_, t.text);
}

QString Worker::collation(const QString& tsqlName) const
{
    const bool ai = tsqlName.contains(QLatin1String("_AI"), Qt::CaseInsensitive);
    if (pg())
        return ai ? QStringLiteral("tsql_ci_ai") : QStringLiteral("tsql_ci");
    return ai ? QStringLiteral("TSQL_AI") : QStringLiteral("TSQL");
}

int Worker::qualifiedName(int i, int end, QString& bare) const
{
    // [db.][dbo.]name -> bare name; returns the index after it.
    int j = i;
    bare.clear();
    while (j < end && (at(j).kind == Token::Word || at(j).kind == Token::Name)) {
        bare = owned(at(j).text);
        if (at(j + 1).kind == Token::Dot && j + 2 < end) {
            j += 2;
            continue;
        }
        return j + 1;
    }
    return j;
}

void Worker::translateStatement(int s, int e, std::vector<Statement>& out)
{
    const Token& f = at(s);
    Statement st;
    if (eq(f, "begin") && isTranWord(s + 1)) {
        st.kind = Statement::Begin;
        out.push_back(st);
        return;
    }
    if (eq(f, "commit")) {
        st.kind = Statement::Commit;
        out.push_back(st);
        return;
    }
    if (eq(f, "rollback")) {
        st.kind = Statement::Rollback;
        out.push_back(st);
        return;
    }
    if (eq(f, "set") || eq(f, "print") || eq(f, "use")) {
        if (eq(f, "set") && at(s + 1).kind == Token::Variable) {
            setError(QStringLiteral("Variables are not supported here: '%1'.").arg(at(s + 1).text), 137);
            return;
        }
        st.kind = Statement::Skip;
        out.push_back(st);
        return;
    }
    if (eq(f, "create")) {
        int k = s + 1;
        if (eq(at(k), "table")) {
            createTable(s, e, out);
            return;
        }
        while (eqAny(at(k), {"unique", "clustered", "nonclustered"}))
            ++k;
        if (eq(at(k), "index")) {
            createIndex(s, e, out);
            return;
        }
        if (!eq(at(k), "view")) {
            setError(QStringLiteral("CREATE %1 is not supported on this engine.").arg(at(k).text.toUpper()), 156);
            return;
        }
        st.changesSchema = true;
    } else if (eq(f, "alter")) {
        if (!eq(at(s + 1), "table")) {
            setError(QStringLiteral("ALTER %1 is not supported on this engine.").arg(at(s + 1).text.toUpper()), 156);
            return;
        }
        alterTable(s, e, out);
        return;
    } else if (eq(f, "drop")) {
        if (eq(at(s + 1), "index")) {
            dropIndex(s, e, out);
            return;
        }
        if (!eqAny(at(s + 1), {"table", "view"})) {
            setError(QStringLiteral("DROP %1 is not supported on this engine.").arg(at(s + 1).text.toUpper()), 156);
            return;
        }
        st.changesSchema = true;
    } else if (eq(f, "truncate")) {
        if (!eq(at(s + 1), "table")) {
            setError(QStringLiteral("Incorrect syntax near 'TRUNCATE'."), 102);
            return;
        }
        QString bare;
        qualifiedName(s + 2, e, bare);
        st.sql = QStringLiteral("DELETE FROM ") + Translator::QuoteName(d_, bare);
        out.push_back(st);
        return;
    } else if (!eqAny(f, {"select", "insert", "update", "delete"})) {
        // A statement of the server's language that this engine lacks is a
        // missing feature; any other first word is a syntax error, as the
        // server would call it.
        if (eqAny(f, {"exec", "execute", "declare", "merge", "with", "grant", "deny", "revoke", "dbcc", "backup",
                      "restore", "while", "goto", "return", "break", "continue", "open", "fetch", "close",
                      "deallocate", "raiserror", "throw", "waitfor", "checkpoint", "kill", "save", "bulk",
                      "readtext", "writetext", "updatetext", "reconfigure", "shutdown", "setuser", "revert",
                      "enable", "disable"}))
            setError(QStringLiteral("Statement '%1' is not supported on this engine.").arg(f.text), 2812);
        else
            setError(QStringLiteral("Incorrect syntax near '%1'.").arg(f.text), 102);
        return;
    }
    // A statement of a known shape: its rewriting with this one's literals.
    std::vector<int> literals;
    QString& key = key_;
    if (shapes && !pg() && !st.changesSchema && shapeKey(s, e, key)) {
        std::shared_ptr<const ShapeCache::Shape> known;
        {
            std::lock_guard<std::mutex> lock(shapes->mutex);
            known = shapes->shapes.value(key);
        }
        if (known) {
            Statement same = known->proto;
            same.params.reserve(static_cast<qsizetype>(known->literals.size()));
            for (int k : known->literals) {
                const Token& t = at(s + k);
                same.params.push_back(t.kind == Token::String ? QVariant(owned(t.text)) : numberValue(t.text));
            }
            out.push_back(std::move(same));
            return;
        }
    } else {
        key.truncate(0);
    }
    // Tables the statement names, for the text-column probe.
    tables_.clear();
    for (int k = s; k < e; ++k) {
        if (eqAny(at(k), {"from", "join", "update", "into"}) || (eq(at(k), "delete") && !eq(at(k + 1), "from"))) {
            QString bare;
            qualifiedName(k + 1, e, bare);
            if (!bare.isEmpty())
                tables_ << bare;
        }
    }
    st.returnsRows = eq(f, "select");
    if (st.returnsRows) {
        for (int k = s; k < e; ++k)
            if (eq(at(k), "into")) {
                setError(QStringLiteral("SELECT ... INTO is not supported on this engine."), 156);
                return;
            }
    }
    bindLiterals_ = !pg() && !st.changesSchema;
    if (!key.isEmpty())
        literalTokens_ = &literals;
    st.sql = render(s, e, &st);
    bindLiterals_ = false;
    literalTokens_ = nullptr;
    unnumberParams(st.sql, st.params, key.isEmpty() ? nullptr : &literals);
    if (!key.isEmpty() && error.isEmpty() && static_cast<qsizetype>(literals.size()) == st.params.size()) {
        auto shape = std::make_shared<ShapeCache::Shape>();
        shape->proto = st;
        shape->proto.params.clear();
        shape->literals.reserve(literals.size());
        for (int k : literals)
            shape->literals.push_back(k - s);
        std::lock_guard<std::mutex> lock(shapes->mutex);
        if (shapes->shapes.size() > 4000)
            shapes->shapes.clear();
        shapes->shapes.insert(QString(key.constData(), key.size()), std::move(shape));
    }
    out.push_back(std::move(st));
}

// The statement's shape: every token's kind and spacing, and its text
// unless it is a literal the rewriting binds (a literal that changes the
// rewriting, such as TOP's count, CONVERT's style, an ORDER BY position or
// a column alias, keeps its text). The token after the statement is part of
// it, since the rewriting may look at it. Statements whose parentheses do not
// balance have no shape.
bool Worker::shapeKey(int s, int e, QString& key) const
{
    key.truncate(0);
    key.reserve((e - s) * 8);
    int depth = 0;
    for (int i = s; i <= e; ++i) {
        const Token& t = at(i);
        if (t.text.size() > 0xFFFF)
            return false;
        bool keep = true;
        if (i < e) {
            if (t.kind == Token::LParen)
                ++depth;
            else if (t.kind == Token::RParen && --depth < 0)
                return false;
            else if (t.kind == Token::String)
                keep = eq(at(i - 1), "as") || (at(i - 1).kind == Token::LParen && eq(at(i - 2), "convert"));
            else if (t.kind == Token::Number)
                keep = !comparedLiteral(i);
        }
        key += QChar(static_cast<char16_t>(u'A' + 2 * t.kind + (t.space ? 1 : 0)));
        if (keep) {
            key += QChar(static_cast<char16_t>(t.text.size()));
            key += t.text;
        }
    }
    return depth == 0;
}

// ---- + on texts (SQLite) -----------------------------------------------

bool Worker::columnIsText(const Token& t) const
{
    if (!probe_)
        return false;
    return probe_(t.text, tables_);
}

bool Worker::functionIsText(int word, int lp) const
{
    // Nesting is bounded by the parenthesis depth checked before rewriting.
    const Token& f = at(word);
    if (eqAny(f, {"ltrim", "rtrim", "trim", "substring", "substr", "upper", "lower", "left", "right", "replace",
                  "space", "replicate", "str", "char", "nchar", "getdate", "quotename", "reverse", "stuff"}))
        return true;
    if (eqAny(f, {"convert"}))
        return eqAny(at(lp + 1), {"varchar", "nvarchar", "char", "nchar", "text", "ntext"});
    if (eq(f, "cast")) {
        const int rp = matching(lp, n_);
        for (int k = lp + 1; k < rp; ++k)
            if (eq(at(k), "as"))
                return eqAny(at(k + 1), {"varchar", "nvarchar", "char", "nchar", "text", "ntext"});
        return false;
    }
    if (eqAny(f, {"isnull", "coalesce", "max", "min"})) {
        const int rp = matching(lp, n_);
        const auto args = splitArgs(lp, rp);
        for (const auto& a : args)
            if (a.first < a.second && leftIsText(a.second - 1))
                return true;
    }
    return false;
}

bool Worker::leftIsText(int j) const
{
    for (;;) {
        const Token& t = at(j);
        switch (t.kind) {
        case Token::String:
            return true;
        case Token::Word:
        case Token::Name:
            if (t.kind == Token::Word && isKeyword(t))
                return false;
            return columnIsText(t);
        case Token::RParen: {
            const int lp = j >= 0 && j < n_ ? partner_[static_cast<size_t>(j)] : -1;
            if (lp < 0)
                return false;
            if (at(lp - 1).kind == Token::Word && !isKeyword(at(lp - 1)))
                return functionIsText(lp - 1, lp);
            if (eq(at(lp + 1), "select"))
                return false;
            --j;  // the last item inside a parenthesis
            continue;
        }
        default:
            return false;
        }
    }
}

bool Worker::rightIsText(int j) const
{
    const Token& t = at(j);
    switch (t.kind) {
    case Token::String:
        return true;
    case Token::Word:
    case Token::Name: {
        int k = j;
        while (at(k + 1).kind == Token::Dot && (at(k + 2).kind == Token::Word || at(k + 2).kind == Token::Name))
            k += 2;
        if (at(k + 1).kind == Token::LParen && at(k).kind == Token::Word)
            return functionIsText(k, k + 1);
        if (at(k).kind == Token::Word && isKeyword(at(k)))
            return false;
        return columnIsText(at(k));
    }
    case Token::LParen:
        while (at(j).kind == Token::LParen)
            ++j;
        return rightIsText(j);
    default:
        return false;
    }
}

// ---- statement text -----------------------------------------------------

// PostgreSQL compares varchar with its trailing blanks; SQL Server does not.
// A literal that is compared, listed in IN (...) or stored by VALUES (...)
// loses its trailing blanks there (a fixed-width column pads it again).
bool Worker::comparedLiteral(int i) const
{
    auto isCmp = [](const Token& t) {
        return t.kind == Token::Op
            && (t.text == u"=" || t.text == u"<>" || t.text == u"!=" || t.text == u"<" || t.text == u">"
                || t.text == u"<=" || t.text == u">=");
    };
    const Token& prev = at(i - 1);
    const Token& next = at(i + 1);
    if ((prev.kind == Token::Op && prev.text == u"+") || (next.kind == Token::Op && next.text == u"+"))
        return false;
    if (isCmp(prev) || isCmp(next))
        return true;
    if ((prev.kind == Token::LParen || prev.kind == Token::Comma)
        && (next.kind == Token::RParen || next.kind == Token::Comma) && i >= 0 && i < n_) {
        const int k = enclosing_[static_cast<size_t>(i)];
        return k >= 0 && eqAny(at(k - 1), {"in", "values"});
    }
    return false;
}

bool Worker::renderFunction(int i, int e, QString& out, int& next, Statement* st)
{
    const Token& f = at(i);
    if (!eqAny(f, {"getdate", "isnull", "len", "substring", "left", "right", "charindex", "convert", "cast", "space",
                   "replicate", "year", "month", "day"})
        && !(pg() && eq(f, "replace")))
        return false;
    const int lp = i + 1;
    const int rp = matching(lp, e);
    if (rp < 0) {
        setError(QStringLiteral("Incorrect syntax near '%1'.").arg(f.text), 102);
        next = e;
        return true;
    }
    const auto args = splitArgs(lp, rp);
    auto arg = [&](size_t k) { return k < args.size() ? render(args[k].first, args[k].second, st) : QString(); };
    auto need = [&](size_t lo, size_t hi) {
        if (args.size() < lo || args.size() > hi) {
            setError(QStringLiteral("The %1 function requires %2 argument(s).").arg(f.text.toUpper()).arg(lo), 174);
            return false;
        }
        return true;
    };
    const QString sp = (f.space && !out.isEmpty()) ? QStringLiteral(" ") : QString();
    QString r;
    if (eq(f, "getdate")) {
        r = pg() ? QStringLiteral("LOCALTIMESTAMP(0)")
                 : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')");
    } else if (eq(f, "isnull")) {
        if (!need(2, 2))
            return true;
        r = QStringLiteral("COALESCE(%1, %2)").arg(arg(0), arg(1));
    } else if (eq(f, "len")) {
        if (!need(1, 1))
            return true;
        r = pg() ? QStringLiteral("length(rtrim(CAST(%1 AS text)))").arg(arg(0))
                 : QStringLiteral("length(rtrim(%1, ' '))").arg(arg(0));
    } else if (eq(f, "substring")) {
        if (!need(3, 3))
            return true;
        r = pg() ? QStringLiteral("substr(concat(%1), %2, %3)").arg(arg(0), arg(1), arg(2))
                 : QStringLiteral("substr(%1, %2, %3)").arg(arg(0), arg(1), arg(2));
    } else if (eq(f, "left")) {
        if (!need(2, 2))
            return true;
        r = pg() ? QStringLiteral("left(concat(%1), %2)").arg(arg(0), arg(1))
                 : QStringLiteral("substr(%1, 1, %2)").arg(arg(0), arg(1));
    } else if (eq(f, "right")) {
        if (!need(2, 2))
            return true;
        r = pg() ? QStringLiteral("right(concat(%1), %2)").arg(arg(0), arg(1))
                 : QStringLiteral("substr(%1, -(%2))").arg(arg(0), arg(1));
    } else if (eq(f, "charindex")) {
        if (!need(2, 3))
            return true;
        // Each argument appears once in the rewriting, so nested calls grow
        // the text only by their own size.
        const QString needle = arg(0), hay = arg(1);
        if (pg()) {
            const QString h = QStringLiteral("lower(CAST(%1 AS text)) COLLATE \"C\"");
            const QString nd = QStringLiteral("lower(CAST(%1 AS text)) COLLATE \"C\"").arg(needle);
            if (args.size() == 3) {
                // "***=": the rest of the pattern is a plain text.
                r = QStringLiteral("regexp_instr(%1, '***=' || %2, greatest(%3, 1))").arg(h.arg(hay), nd, arg(2));
            } else {
                r = QStringLiteral("strpos(%1, %2)").arg(h.arg(hay), nd);
            }
        } else if (args.size() == 3) {
            r = QStringLiteral("tsql_charindex(%1, %2, %3)").arg(needle, hay, arg(2));
        } else {
            r = QStringLiteral("instr(lower(%1), lower(%2))").arg(hay, needle);
        }
    } else if (eq(f, "convert") || eq(f, "cast")) {
        QString type;
        QString typeArgs;
        QString value;
        QString style;
        if (eq(f, "convert")) {
            if (!need(2, 3))
                return true;
            const auto& ta = args[0];
            type = at(ta.first).text.toUpper();
            if (ta.second - ta.first > 1)
                typeArgs = render(ta.first + 1, ta.second, st);
            value = arg(1);
            if (args.size() == 3)
                style = arg(2).trimmed();
        } else {
            int as = -1;
            int depth = 0;
            for (int k = lp + 1; k < rp; ++k) {
                if (at(k).kind == Token::LParen)
                    ++depth;
                else if (at(k).kind == Token::RParen)
                    --depth;
                else if (depth == 0 && eq(at(k), "as"))
                    as = k;
            }
            if (as < 0) {
                setError(QStringLiteral("Incorrect syntax near 'CAST'."), 102);
                return true;
            }
            value = render(lp + 1, as, st);
            type = at(as + 1).text.toUpper();
            if (rp - as > 2)
                typeArgs = render(as + 2, rp, st);
        }
        const bool text = isTextType(type);
        if (text && style == u"103") {
            r = pg() ? QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(value)
                     : QStringLiteral("strftime('%d/%m/%Y', %1)").arg(value);
        } else if (text) {
            r = pg() ? QStringLiteral("CAST(%1 AS text)").arg(value)
                     : QStringLiteral("CAST(%1 AS TEXT)").arg(value);
        } else if (type == u"INT" || type == u"INTEGER" || type == u"SMALLINT" || type == u"TINYINT"
                   || type == u"BIGINT" || type == u"BIT") {
            r = pg() ? QStringLiteral("CAST(%1 AS %2)").arg(value, type == u"BIGINT" ? QStringLiteral("bigint")
                                                                                     : QStringLiteral("integer"))
                     : QStringLiteral("CAST(%1 AS INTEGER)").arg(value);
        } else if (type == u"DECIMAL" || type == u"NUMERIC" || type == u"MONEY" || type == u"SMALLMONEY") {
            r = pg() ? QStringLiteral("CAST(%1 AS numeric%2)").arg(value, typeArgs)
                     : QStringLiteral("CAST(%1 AS NUMERIC)").arg(value);
        } else if (type == u"FLOAT" || type == u"REAL") {
            r = pg() ? QStringLiteral("CAST(%1 AS double precision)").arg(value)
                     : QStringLiteral("CAST(%1 AS REAL)").arg(value);
        } else if (type == u"DATETIME" || type == u"SMALLDATETIME" || type == u"DATE") {
            if (pg())
                r = QStringLiteral("CAST(%1 AS %2)").arg(value, type == u"DATE" ? QStringLiteral("date")
                                                                                 : QStringLiteral("timestamp"));
            else
                r = type == u"DATE" ? QStringLiteral("strftime('%Y-%m-%d 00:00:00', %1)").arg(value)
                                    : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', %1)").arg(value);
        } else {
            setError(QStringLiteral("Conversion to %1 is not supported on this engine.").arg(type), 243);
            return true;
        }
    } else if (eq(f, "space")) {
        if (!need(1, 1))
            return true;
        r = pg() ? QStringLiteral("repeat(' ', %1)").arg(arg(0))
                 : QStringLiteral("substr('%1', 1, %2)").arg(QString(255, u' '), arg(0));
    } else if (eq(f, "replicate")) {
        if (!need(2, 2))
            return true;
        r = pg() ? QStringLiteral("repeat(CAST(%1 AS text), %2)").arg(arg(0), arg(1))
                 : QStringLiteral("replace(printf('%.*c', %2, 'x'), 'x', %1)").arg(arg(0), arg(1));
    } else if (eq(f, "year") || eq(f, "month") || eq(f, "day")) {
        if (!need(1, 1))
            return true;
        const QString part = f.text.toLower();
        r = pg() ? QStringLiteral("CAST(extract(%1 from %2) AS integer)").arg(part, arg(0))
                 : QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)")
                       .arg(part == u"year" ? QStringLiteral("%Y") : part == u"month" ? QStringLiteral("%m")
                                                                                         : QStringLiteral("%d"),
                            arg(0));
    } else if (eq(f, "replace") && pg()) {
        if (!need(3, 3))
            return true;
        r = QStringLiteral("replace(CAST(%1 AS text) COLLATE \"C\", CAST(%2 AS text) COLLATE \"C\", %3)")
                .arg(arg(0), arg(1), arg(2));
    } else {
        return false;
    }
    out += sp, out += r;
    next = rp + 1;
    return true;
}

QString Worker::render(int b, int e, Statement* st)
{
    QString out;
    out.reserve((e - b) * 8);
    std::vector<QString> limits(1);
    bool plusChain = false;
    // SQLite: ORDER BY / GROUP BY items and literals get the suite's text
    // collation, so that expressions order, group and compare as columns do.
    const bool collate = !pg() && bindLiterals_;
    int collateDepth = -1;
    bool itemOpen = false;
    auto closeItem = [&] {
        if (collateDepth >= 0 && itemOpen) {
            out += QStringLiteral(" COLLATE TSQL");
            itemOpen = false;
        }
    };
    for (int i = b; i < e && error.isEmpty(); ++i) {
        const Token& t = tk_[static_cast<size_t>(i)];
        const int depth = static_cast<int>(limits.size());
        if (collate && collateDepth == depth) {
            if (t.kind == Token::Comma || eqAny(t, {"asc", "desc"})) {
                closeItem();
            } else if (eqAny(t, {"having", "union", "order", "for", "option", "except", "intersect"})) {
                closeItem();
                collateDepth = -1;
            } else if (t.kind != Token::RParen) {
                itemOpen = true;
            }
        }
        if (collate && eq(t, "by") && eqAny(at(i - 1), {"order", "group"})) {
            out += (t.space ? QStringLiteral(" ") : QString()) + t.text;
            collateDepth = depth;
            itemOpen = false;
            continue;
        }
        const QString sp = (t.space && !out.isEmpty()) ? QStringLiteral(" ") : QString();
        switch (t.kind) {
        case Token::Word: {
            if ((eq(t, "dbo")) && at(i + 1).kind == Token::Dot) {
                ++i;
                if (i + 1 < e && t.space && !out.isEmpty())
                    out += u' ';
                continue;
            }
            if (at(i + 1).kind == Token::LParen && i + 1 < e) {
                int next = i;
                if (renderFunction(i, e, out, next, st)) {
                    i = next - 1;
                    continue;
                }
            }
            if (eq(t, "top") && eqAny(at(i - 1), {"select", "distinct", "all"})) {
                int k = i + 1;
                QString count;
                if (at(k).kind == Token::LParen) {
                    const int rp = matching(k, e);
                    if (rp < 0) {
                        setError(QStringLiteral("Incorrect syntax near 'TOP'."), 102);
                        continue;
                    }
                    count = render(k + 1, rp, st);
                    k = rp + 1;
                } else if (at(k).kind == Token::Number) {
                    count = at(k).text;
                    ++k;
                } else {
                    setError(QStringLiteral("Incorrect syntax near 'TOP'."), 102);
                    continue;
                }
                if (eq(at(k), "percent")) {
                    if (count.trimmed() != u"100")
                        setError(QStringLiteral("TOP ... PERCENT is not supported on this engine."), 102);
                    ++k;
                } else {
                    limits.back() = count;
                }
                if (eq(at(k), "with") && eq(at(k + 1), "ties"))
                    k += 2;
                i = k - 1;
                continue;
            }
            if (eq(t, "with") && at(i + 1).kind == Token::LParen) {
                const int rp = matching(i + 1, e);
                bool hints = rp > i + 2;
                for (int k = i + 2; hints && k < rp; ++k)
                    hints = isTableHint(at(k)) || at(k).kind == Token::Comma;
                if (hints) {
                    i = rp;
                    continue;
                }
            }
            // IN takes the collation of its left side only.
            if (collate && (eq(t, "in") || (eq(t, "not") && eq(at(i + 1), "in")))
                && (at(i - 1).kind == Token::RParen || at(i - 1).kind == Token::Name
                    || (at(i - 1).kind == Token::Word && !isKeyword(at(i - 1)))))
                out += QStringLiteral(" COLLATE TSQL");
            if (pg() && eq(t, "not") && eq(at(i + 1), "like")) {
                out += sp, out += QStringLiteral("#!~~");
                ++i;
                continue;
            }
            if (pg() && eq(t, "like")) {
                out += sp, out += QStringLiteral("#~~");
                continue;
            }
            if (eq(t, "collate") && (at(i + 1).kind == Token::Word || at(i + 1).kind == Token::Name)) {
                out += sp, out += QStringLiteral("COLLATE ") + collation(at(i + 1).text);
                ++i;
                continue;
            }
            if (eq(t, "as") && at(i + 1).kind == Token::String) {
                out += sp, out += QStringLiteral("AS ") + Translator::QuoteName(d_, at(i + 1).text);
                ++i;
                continue;
            }
            if (eq(t, "delete") && i == b && !eq(at(i + 1), "from")) {
                out += sp, out += QStringLiteral("DELETE FROM");
                continue;
            }
            if (isKeyword(t)) {
                if (!eqAny(t, {"null", "is", "not"}))
                    plusChain = false;
                out += sp, out += t.text;
            } else if (needsQuoting(t.text)) {
                out += sp, out += Translator::QuoteName(d_, t.text);
            } else {
                out += sp, out += t.text;
            }
            break;
        }
        case Token::Name:
            if (t.text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 && at(i + 1).kind == Token::Dot) {
                ++i;
                if (t.space && !out.isEmpty())
                    out += u' ';
                continue;
            }
            out += sp, out += name(t);
            break;
        case Token::String:
            if (bindLiterals_ && st) {
                literal(out, t.space, t.text, st, i);
            } else if (pg() && comparedLiteral(i) && !t.text.trimmed().isEmpty()) {
                // (An all-blank literal stays: it is compared with blanks
                // cut from a fixed-width text, e.g. a SUBSTRING of a key.)
                QString v = t.text;
                while (v.endsWith(u' '))
                    v.chop(1);
                out += sp, out += quoteString(v);
            } else {
                out += sp, out += quoteString(t.text);
            }
            break;
        case Token::Number:
            if (bindLiterals_ && st && comparedLiteral(i)) {
                literal(out, t.space, numberValue(t.text), st, i);
            } else {
                out += sp, out += t.text;
            }
            break;
        case Token::Variable:
            if (t.text.compare(QLatin1String("@@identity"), Qt::CaseInsensitive) == 0
                || t.text.compare(QLatin1String("@@scope_identity"), Qt::CaseInsensitive) == 0) {
                out += sp, out += (pg() ? QStringLiteral("tsql_identity()") : QStringLiteral("last_insert_rowid()"));
            } else if (t.text.compare(QLatin1String("@@trancount"), Qt::CaseInsensitive) == 0) {
                out += sp, out += TrancountMark;
                if (st)
                    st->usesTrancount = true;
            } else {
                setError(QStringLiteral("Must declare the scalar variable \"%1\".").arg(t.text), 137);
            }
            break;
        case Token::Op:
            if (t.text == u"+") {
                bool text = false;
                if (!pg())
                    text = plusChain || leftIsText(i - 1) || rightIsText(i + 1);
                plusChain = text;
                out += sp, out += (text ? QStringLiteral("||") : t.text);
            } else {
                plusChain = false;
                if (t.text == u"!<")
                    out += sp, out += QStringLiteral(">=");
                else if (t.text == u"!>")
                    out += sp, out += QStringLiteral("<=");
                else
                    out += sp, out += t.text;
            }
            break;
        case Token::LParen: {
            // A bare (NOLOCK) hint after a table name.
            const int rp = matching(i, e);
            if (rp > i + 1 && (at(i - 1).kind == Token::Word || at(i - 1).kind == Token::Name)
                && !isKeyword(at(i - 1))) {
                bool hints = true;
                for (int k = i + 1; hints && k < rp; ++k)
                    hints = isTableHint(at(k)) || at(k).kind == Token::Comma;
                if (hints) {
                    i = rp;
                    continue;
                }
            }
            out += sp, out += u'(';
            limits.emplace_back();
            plusChain = false;
            break;
        }
        case Token::RParen:
            if (collateDepth == depth) {
                closeItem();
                collateDepth = -1;
            }
            if (limits.size() > 1) {
                if (!limits.back().isEmpty())
                    out += QStringLiteral(" LIMIT ") + limits.back();
                limits.pop_back();
            }
            out += u')';
            break;
        case Token::Comma:
            plusChain = false;
            out += u',';
            break;
        case Token::Dot:
            out += u'.';
            break;
        case Token::Semicolon:
            break;
        }
    }
    if (collateDepth == 1)
        closeItem();
    if (!limits.front().isEmpty())
        out += QStringLiteral(" LIMIT ") + limits.front();
    return out;
}

// ---- DDL ----------------------------------------------------------------

QString Worker::typeFor(const QString& type, const QString& args, bool identity, bool pk, int* width,
                        bool* fixed) const
{
    *width = 0;
    *fixed = false;
    const bool isMax = args.compare(QLatin1String("max"), Qt::CaseInsensitive) == 0;
    if (isTextType(type) && type != u"TEXT" && type != u"NTEXT") {
        *fixed = type == u"CHAR" || type == u"NCHAR";
        *width = isMax ? 0 : (args.isEmpty() ? (type == u"SYSNAME" ? 128 : 1) : args.toInt());
    }
    if (!pg()) {
        if (identity)
            return pk ? QStringLiteral("INTEGER") : type + QStringLiteral(" IDENTITY");
        if (isMax)
            return type;
        return args.isEmpty() ? type : type + u'(' + args + u')';
    }
    QString base;
    if (type == u"CHAR" || type == u"NCHAR")
        base = QStringLiteral("char(%1)").arg(*width);
    else if (type == u"VARCHAR" || type == u"NVARCHAR" || type == u"SYSNAME")
        base = isMax ? QStringLiteral("text") : QStringLiteral("varchar(%1)").arg(*width);
    else if (type == u"TEXT" || type == u"NTEXT")
        base = QStringLiteral("text");
    else if (type == u"INT" || type == u"INTEGER")
        base = QStringLiteral("integer");
    else if (type == u"SMALLINT" || type == u"TINYINT" || type == u"BIT")
        base = QStringLiteral("smallint");
    else if (type == u"BIGINT")
        base = QStringLiteral("bigint");
    else if (type == u"MONEY")
        base = QStringLiteral("numeric(19,4)");
    else if (type == u"SMALLMONEY")
        base = QStringLiteral("numeric(10,4)");
    else if (type == u"DECIMAL" || type == u"NUMERIC")
        base = args.isEmpty() ? QStringLiteral("numeric(18,0)") : QStringLiteral("numeric(%1)").arg(args);
    else if (type == u"FLOAT" || type == u"DOUBLE")
        base = QStringLiteral("double precision");
    else if (type == u"REAL")
        base = QStringLiteral("real");
    else if (type == u"DATETIME")
        base = QStringLiteral("timestamp(3)");
    else if (type == u"SMALLDATETIME")
        base = QStringLiteral("timestamp(0)");
    else if (type == u"DATE")
        base = QStringLiteral("date");
    else if (type == u"IMAGE" || type == u"VARBINARY" || type == u"BINARY")
        base = QStringLiteral("bytea");
    else if (type == u"UNIQUEIDENTIFIER")
        base = QStringLiteral("uuid");
    else
        return QString();
    if (identity)
        base += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
    else if (isTextType(type))
        base += QStringLiteral(" COLLATE tsql_ci");
    return base;
}

bool Worker::columnDef(int a, int z, const QString& table, const QString& singlePk, Column& col)
{
    Q_UNUSED(table);
    const Token& nameTok = at(a);
    if (nameTok.kind != Token::Word && nameTok.kind != Token::Name) {
        setError(QStringLiteral("Incorrect syntax near '%1'.").arg(nameTok.text), 102);
        return false;
    }
    int k = a + 1;
    if (at(k).kind != Token::Word && at(k).kind != Token::Name) {
        setError(QStringLiteral("Column '%1' has no type.").arg(nameTok.text), 102);
        return false;
    }
    const QString type = at(k).text.toUpper();
    ++k;
    QString args;
    if (at(k).kind == Token::LParen && k < z) {
        const int rp = matching(k, z);
        if (rp < 0) {
            setError(QStringLiteral("Incorrect syntax near '%1'.").arg(type), 102);
            return false;
        }
        for (int m = k + 1; m < rp; ++m)
            args += at(m).text;
        k = rp + 1;
    }
    bool identity = false, notNull = false, inlinePk = false, unique = false;
    QString def, check, refs, coll;
    while (k < z && error.isEmpty()) {
        const Token& t = at(k);
        if (eq(t, "identity")) {
            identity = true;
            ++k;
            if (at(k).kind == Token::LParen)
                k = matching(k, z) + 1;
        } else if (eq(t, "not") && eq(at(k + 1), "null")) {
            notNull = true;
            k += 2;
        } else if (eq(t, "not") && eq(at(k + 1), "for") && eq(at(k + 2), "replication")) {
            k += 3;
        } else if (eq(t, "null")) {
            ++k;
        } else if (eq(t, "constraint")) {
            k += 2;
        } else if (eq(t, "default")) {
            ++k;
            int s = k;
            if (at(k).kind == Token::LParen) {
                k = matching(k, z) + 1;
            } else if (at(k).kind == Token::Op && (at(k).text == u"-" || at(k).text == u"+")) {
                k += 2;
            } else if (at(k).kind == Token::Word && at(k + 1).kind == Token::LParen) {
                k = matching(k + 1, z) + 1;
            } else {
                ++k;
            }
            if (k <= s) {
                setError(QStringLiteral("Incorrect syntax near 'DEFAULT'."), 102);
                return false;
            }
            def = render(s, k, nullptr);
        } else if (eq(t, "primary") && eq(at(k + 1), "key")) {
            inlinePk = true;
            k += 2;
            while (eqAny(at(k), {"clustered", "nonclustered", "asc", "desc"}))
                ++k;
        } else if (eq(t, "unique")) {
            unique = true;
            ++k;
            while (eqAny(at(k), {"clustered", "nonclustered"}))
                ++k;
        } else if (eq(t, "collate")) {
            coll = at(k + 1).text;
            k += 2;
        } else if (eq(t, "check") && at(k + 1).kind == Token::LParen) {
            const int rp = matching(k + 1, z);
            check = QStringLiteral("CHECK ") + render(k + 1, rp + 1, nullptr);
            k = rp + 1;
        } else if (eq(t, "references")) {
            int s = k;
            ++k;
            QString bare;
            k = qualifiedName(k, z, bare);
            refs = QStringLiteral("REFERENCES ") + Translator::QuoteName(d_, bare);
            if (at(k).kind == Token::LParen) {
                const int rp = matching(k, z);
                refs += QStringLiteral(" ") + columnList(k, rp);
                k = rp + 1;
            }
            while (eq(at(k), "on") && eqAny(at(k + 1), {"delete", "update"})) {
                int m = k + 2;
                QString action;
                while (m < z && eqAny(at(m), {"cascade", "no", "action", "set", "null", "default"}))
                    action += u' ' + at(m++).text;
                refs += u' ' + at(k).text + u' ' + at(k + 1).text + action;
                k = m;
            }
            Q_UNUSED(s);
        } else if (eqAny(t, {"rowguidcol", "sparse"})) {
            ++k;
        } else {
            setError(QStringLiteral("Incorrect syntax near '%1' in the definition of column '%2'.")
                         .arg(t.text, nameTok.text),
                     102);
            return false;
        }
    }
    const bool keyCol = inlinePk || (!singlePk.isEmpty() && singlePk.compare(nameTok.text, Qt::CaseInsensitive) == 0);
    // On SQLite an identity column that is the whole key becomes the rowid.
    const bool rowid = !pg() && identity && keyCol;
    const bool pk = inlinePk || rowid;
    int width = 0;
    bool fixed = false;
    const QString sqlType = typeFor(type, args, identity, rowid, &width, &fixed);
    if (sqlType.isEmpty()) {
        setError(QStringLiteral("Column, parameter, or variable #1: Cannot find data type %1.").arg(type), 2715);
        return false;
    }
    const QString colName = Translator::QuoteName(d_, nameTok.text);
    QString sql = colName + u' ' + sqlType;
    if (pg() && !coll.isEmpty() && isTextType(type))
        sql.replace(QLatin1String("COLLATE tsql_ci"), QStringLiteral("COLLATE ") + collation(coll));
    if (!pg() && isTextType(type))
        sql += QStringLiteral(" COLLATE ") + collation(coll);
    if (pk) {
        sql += QStringLiteral(" PRIMARY KEY");
        if (rowid)
            sql += QStringLiteral(" AUTOINCREMENT");
    }
    // On SQLite a non-key identity is filled in after the insert.
    if ((notNull || pk) && !(!pg() && identity && !rowid))
        sql += QStringLiteral(" NOT NULL");
    if (!def.isEmpty()) {
        // SQLite wants expressions in parentheses.
        if (!pg() && !def.startsWith(u'('))
            def = u'(' + def + u')';
        sql += QStringLiteral(" DEFAULT ") + def;
    }
    if (unique)
        sql += QStringLiteral(" UNIQUE");
    if (!check.isEmpty())
        sql += u' ' + check;
    if (!pg() && width > 0)
        sql += QStringLiteral(" CONSTRAINT tsql_width CHECK (length(rtrim(%1, ' ')) <= %2)").arg(colName).arg(width);
    if (!refs.isEmpty())
        sql += u' ' + refs;
    col.sql = sql;
    col.identity = identity;
    col.pk = rowid;
    return true;
}

QString Worker::columnList(int lp, int rp)
{
    QStringList cols;
    for (const auto& a : splitArgs(lp, rp)) {
        if (a.first >= a.second)
            continue;
        QString c = Translator::QuoteName(d_, at(a.first).text);
        if (!pg() && eqAny(at(a.first + 1), {"asc", "desc"}))
            c += u' ' + at(a.first + 1).text.toUpper();
        else if (pg() && eq(at(a.first + 1), "desc"))
            c += QStringLiteral(" DESC");
        cols << c;
    }
    return u'(' + cols.join(QStringLiteral(", ")) + u')';
}

void Worker::createTable(int s, int e, std::vector<Statement>& out)
{
    QString table;
    int k = qualifiedName(s + 2, e, table);
    if (table.isEmpty() || at(k).kind != Token::LParen) {
        setError(QStringLiteral("Incorrect syntax near 'TABLE'."), 102);
        return;
    }
    const int rp = matching(k, e);
    if (rp < 0) {
        setError(QStringLiteral("Incorrect syntax near '%1'.").arg(table), 102);
        return;
    }
    const auto elems = splitArgs(k, rp);
    // A one-column primary key named among the table constraints: on SQLite
    // an identity column that is the key becomes the rowid.
    QString singlePk;
    for (const auto& el : elems) {
        int a = el.first;
        if (eq(at(a), "constraint"))
            a += 2;
        if (eq(at(a), "primary") && eq(at(a + 1), "key")) {
            int lp = a + 2;
            while (eqAny(at(lp), {"clustered", "nonclustered"}))
                ++lp;
            const int r = matching(lp, el.second);
            const auto cols = splitArgs(lp, r);
            if (cols.size() == 1)
                singlePk = at(cols[0].first).text;
        }
    }
    QStringList parts;
    bool identityPk = false;
    for (const auto& el : elems) {
        int a = el.first;
        if (a >= el.second)
            continue;
        QString constraintName;
        int c = a;
        if (eq(at(c), "constraint")) {
            constraintName = at(c + 1).text;
            c += 2;
        }
        if (eqAny(at(c), {"primary", "unique", "foreign", "check"})) {
            const bool isPk = eq(at(c), "primary");
            if (isPk && identityPk)
                continue;  // already the rowid
            QString sql = constraintName.isEmpty() ? QString()
                                                   : QStringLiteral("CONSTRAINT ") + Translator::QuoteName(d_, constraintName) + u' ';
            int m = c;
            if (isPk || eq(at(c), "unique")) {
                sql += isPk ? QStringLiteral("PRIMARY KEY ") : QStringLiteral("UNIQUE ");
                m += isPk ? 2 : 1;
                while (eqAny(at(m), {"clustered", "nonclustered"}))
                    ++m;
                const int r = matching(m, el.second);
                if (r < 0) {
                    setError(QStringLiteral("Incorrect syntax near '%1'.").arg(at(c).text), 102);
                    return;
                }
                sql += columnList(m, r);
            } else if (eq(at(c), "foreign")) {
                m += 2;
                const int r = matching(m, el.second);
                if (r < 0) {
                    setError(QStringLiteral("Incorrect syntax near 'FOREIGN'."), 102);
                    return;
                }
                sql += QStringLiteral("FOREIGN KEY ") + columnList(m, r);
                m = r + 1;
                if (eq(at(m), "references")) {
                    QString ref;
                    m = qualifiedName(m + 1, el.second, ref);
                    sql += QStringLiteral(" REFERENCES ") + Translator::QuoteName(d_, ref);
                    if (at(m).kind == Token::LParen) {
                        const int r2 = matching(m, el.second);
                        sql += u' ' + columnList(m, r2);
                        m = r2 + 1;
                    }
                    while (eq(at(m), "on") && eqAny(at(m + 1), {"delete", "update"})) {
                        sql += u' ' + at(m).text + u' ' + at(m + 1).text;
                        m += 2;
                        while (m < el.second && eqAny(at(m), {"cascade", "no", "action", "set", "null", "default"}))
                            sql += u' ' + at(m++).text;
                    }
                }
            } else {
                const int r = matching(c + 1, el.second);
                sql += QStringLiteral("CHECK ") + render(c + 1, r + 1, nullptr);
            }
            parts << sql;
            continue;
        }
        Column col;
        if (!columnDef(a, el.second, table, singlePk, col))
            return;
        if (col.pk)
            identityPk = true;
        parts << col.sql;
    }
    Statement st;
    st.changesSchema = true;
    st.table = table;
    st.sql = QStringLiteral("CREATE TABLE ") + Translator::QuoteName(d_, table) + QStringLiteral(" (")
        + parts.join(QStringLiteral(", ")) + u')';
    out.push_back(std::move(st));
}

void Worker::createIndex(int s, int e, std::vector<Statement>& out)
{
    int k = s + 1;
    bool unique = false;
    while (eqAny(at(k), {"unique", "clustered", "nonclustered"})) {
        unique = unique || eq(at(k), "unique");
        ++k;
    }
    ++k;  // INDEX
    const QString index = at(k).text;
    ++k;
    if (!eq(at(k), "on")) {
        setError(QStringLiteral("Incorrect syntax near '%1'.").arg(index), 102);
        return;
    }
    QString table;
    k = qualifiedName(k + 1, e, table);
    if (at(k).kind != Token::LParen) {
        setError(QStringLiteral("Incorrect syntax near '%1'.").arg(table), 102);
        return;
    }
    const int rp = matching(k, e);
    Statement st;
    st.changesSchema = true;
    st.sql = QStringLiteral("CREATE %1INDEX %2 ON %3 %4")
                 .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                      Translator::QuoteName(d_, table + QStringLiteral("__") + index),
                      Translator::QuoteName(d_, table), columnList(k, rp));
    out.push_back(std::move(st));
}

void Worker::dropIndex(int s, int e, std::vector<Statement>& out)
{
    // DROP INDEX table.index | DROP INDEX index ON table
    int k = s + 2;
    QString first, second;
    first = at(k).text;
    if (at(k + 1).kind == Token::Dot) {
        second = at(k + 2).text;
    } else if (eq(at(k + 1), "on")) {
        second = first;
        qualifiedName(k + 2, e, first);
    } else {
        setError(QStringLiteral("Incorrect syntax near 'INDEX'."), 102);
        return;
    }
    Statement st;
    st.changesSchema = true;
    st.sql = QStringLiteral("DROP INDEX ") + Translator::QuoteName(d_, first + QStringLiteral("__") + second);
    out.push_back(std::move(st));
}

void Worker::alterTable(int s, int e, std::vector<Statement>& out)
{
    QString table;
    int k = qualifiedName(s + 2, e, table);
    const QString qt = Translator::QuoteName(d_, table);
    auto push = [&](const QString& sql) {
        Statement st;
        st.changesSchema = true;
        st.table = table;
        st.sql = sql;
        out.push_back(std::move(st));
    };
    if (eq(at(k), "add")) {
        // ADD coldef[, coldef] | ADD CONSTRAINT name PRIMARY KEY/UNIQUE (...)
        int start = k + 1;
        QStringList pgParts;
        std::vector<std::pair<int, int>> items;
        int depth = 0;
        for (int m = start; m <= e; ++m) {
            if (m == e || (at(m).kind == Token::Comma && depth == 0)) {
                items.emplace_back(start, m);
                start = m + 1;
                continue;
            }
            if (at(m).kind == Token::LParen)
                ++depth;
            else if (at(m).kind == Token::RParen)
                --depth;
        }
        for (const auto& it : items) {
            int c = it.first;
            QString cname;
            if (eq(at(c), "constraint")) {
                cname = at(c + 1).text;
                c += 2;
            }
            if (eqAny(at(c), {"primary", "unique", "foreign", "check"})) {
                const bool keyLike = eqAny(at(c), {"primary", "unique"});
                if (pg()) {
                    int m = c + (eq(at(c), "primary") || eq(at(c), "foreign") ? 2 : 1);
                    while (eqAny(at(m), {"clustered", "nonclustered"}))
                        ++m;
                    QString sql = cname.isEmpty() ? QStringLiteral("ADD ")
                                                  : QStringLiteral("ADD CONSTRAINT ") + Translator::QuoteName(d_, cname) + u' ';
                    if (keyLike) {
                        const int r = matching(m, it.second);
                        sql += (eq(at(c), "primary") ? QStringLiteral("PRIMARY KEY ") : QStringLiteral("UNIQUE "))
                            + columnList(m, r);
                    } else if (eq(at(c), "foreign")) {
                        const int r = matching(m, it.second);
                        sql += QStringLiteral("FOREIGN KEY ") + columnList(m, r);
                        int q = r + 1;
                        if (eq(at(q), "references")) {
                            QString ref;
                            q = qualifiedName(q + 1, it.second, ref);
                            sql += QStringLiteral(" REFERENCES ") + Translator::QuoteName(d_, ref);
                            if (at(q).kind == Token::LParen)
                                sql += u' ' + columnList(q, matching(q, it.second));
                        }
                    } else {
                        const int r = matching(c + 1, it.second);
                        sql += QStringLiteral("CHECK ") + render(c + 1, r + 1, nullptr);
                    }
                    pgParts << sql;
                } else if (keyLike) {
                    int m = c + (eq(at(c), "primary") ? 2 : 1);
                    while (eqAny(at(m), {"clustered", "nonclustered"}))
                        ++m;
                    const int r = matching(m, it.second);
                    push(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 %3")
                             .arg(Translator::QuoteName(d_, table + QStringLiteral("__") + (cname.isEmpty() ? QStringLiteral("key") : cname)),
                                  qt, columnList(m, r)));
                }
                // SQLite cannot add a reference or check to a table: skipped.
                continue;
            }
            if (eq(at(c), "column"))
                ++c;
            Column col;
            if (!columnDef(c, it.second, table, QString(), col))
                return;
            if (pg())
                pgParts << QStringLiteral("ADD COLUMN ") + col.sql;
            else
                push(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(qt, col.sql));
        }
        if (pg() && !pgParts.isEmpty())
            push(QStringLiteral("ALTER TABLE %1 %2").arg(qt, pgParts.join(QStringLiteral(", "))));
        return;
    }
    if (eq(at(k), "drop")) {
        ++k;
        if (eq(at(k), "column")) {
            push(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(qt, Translator::QuoteName(d_, at(k + 1).text)));
            return;
        }
        if (eq(at(k), "constraint")) {
            const QString cname = at(k + 1).text;
            if (pg())
                push(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(qt, Translator::QuoteName(d_, cname)));
            else
                push(QStringLiteral("DROP INDEX IF EXISTS %1")
                         .arg(Translator::QuoteName(d_, table + QStringLiteral("__") + cname)));
            return;
        }
        push(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(qt, Translator::QuoteName(d_, at(k).text)));
        return;
    }
    if (eq(at(k), "alter") && eq(at(k + 1), "column")) {
        if (!pg()) {
            setError(QStringLiteral("ALTER COLUMN is not supported on this engine."), 156);
            return;
        }
        const QString cname = Translator::QuoteName(d_, at(k + 2).text);
        const QString type = at(k + 3).text.toUpper();
        int m = k + 4;
        QString args;
        if (at(m).kind == Token::LParen) {
            const int r = matching(m, e);
            for (int q = m + 1; q < r; ++q)
                args += at(q).text;
            m = r + 1;
        }
        int width = 0;
        bool fixed = false;
        const QString t = typeFor(type, args, false, false, &width, &fixed);
        if (t.isEmpty()) {
            setError(QStringLiteral("Cannot find data type %1.").arg(type), 2715);
            return;
        }
        QString sql = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(qt, cname, t);
        if (eq(at(m), "not") && eq(at(m + 1), "null"))
            sql += QStringLiteral(", ALTER COLUMN %1 SET NOT NULL").arg(cname);
        else if (eq(at(m), "null"))
            sql += QStringLiteral(", ALTER COLUMN %1 DROP NOT NULL").arg(cname);
        push(sql);
        return;
    }
    setError(QStringLiteral("Incorrect syntax near '%1'.").arg(at(k).text), 102);
}

}  // namespace

QString Translator::QuoteName(Dialect dialect, const QString& name)
{
    QString n = dialect == Dialect::PostgreSQL ? name.toLower() : name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

Translator::Translator(Dialect dialect, TextColumnProbe probe)
    : dialect_(dialect), probe_(std::move(probe)), shapes_(std::make_unique<ShapeCache>())
{
}

Translator::~Translator() = default;

Translation Translator::TranslateUncached(const QString& text) const
{
    return translate(text, nullptr);
}

Translation Translator::translate(const QString& text, ShapeCache* shapes) const
{
    Translation r;
    std::vector<Token> tokens;
    QString err;
    if (!tokenize(text, tokens, &err, true)) {
        r.error = err;
        r.nativeError = 105;
        return r;
    }
    Worker w(dialect_, probe_, tokens);
    if (w.tooDeep()) {
        r.error = nestedTooDeeply();
        r.nativeError = 102;
        return r;
    }
    w.shapes = shapes;
    r.statements.reserve(tokens.size() / 12 + 1);
    int i = 0;
    w.parseList(i, static_cast<int>(tokens.size()), r.statements, false);
    if (!w.error.isEmpty()) {
        r.error = w.error;
        r.nativeError = w.native;
        r.statements.clear();
    }
    return r;
}

std::shared_ptr<const Translation> Translator::Translate(const QString& text)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = cache_.constFind(text);
        if (it != cache_.constEnd())
            return it.value();
    }
    auto t = std::make_shared<const Translation>(translate(text, shapes_.get()));
    // Long batch texts are one-offs: not worth the memory.
    if (text.size() > 32 * 1024)
        return t;
    std::lock_guard<std::mutex> lock(mutex_);
    if (cache_.size() > 4000)
        cache_.clear();
    cache_.insert(text, t);
    return t;
}

void Translator::ClearCache()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cache_.clear();
    }
    std::lock_guard<std::mutex> lock(shapes_->mutex);
    shapes_->shapes.clear();
}

}  // namespace tsql
