/*
 * Cuts a T-SQL text into tokens in one pass from left to right, and answers questions about the
 * words it finds. Each turn of the main loop either skips a blank or comment, which only sets the
 * flag that the next token carries away, or takes one token whole. Reserved words come out as
 * plain words; isKeyword and needsQuoting tell them apart afterwards, folding case through a
 * buffer kept per thread. The first thing that cannot be read ends the pass with false and a
 * message.
 */
#include "platform/sql/tsqltokens.h"

#include <QSet>

#include <array>
#include <charconv>

namespace tsql {

namespace detail {

namespace {

// ASCII, nearly every character of a text, is told by a table.
constexpr auto kParteAscii = [] {
    std::array<bool, 128> t{};
    // Capitals sit 32 below their small letters, so one loop fills both: 'a' is 97 and sets 65,
    // 'A'.
    for (char16_t c = u'a'; c <= u'z'; ++c)
        t[c] = t[c - 32] = true;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        t[c] = true;
    t[u'_'] = t[u'#'] = t[u'$'] = true;
    return t;
}();

// Narrower than isIdentPart: a digit or '$' may continue a word but not begin one.
inline bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'#';
}

inline bool isIdentPart(QChar c)
{
    const char16_t u = c.unicode();
    // This test also keeps the index inside the 128 entries of the table.
    if (u < 128)
        return kParteAscii[u];
    return c.isLetterOrNumber();
}

}  // namespace

qsizetype BlockCommentEnd(const QChar* s, qsizetype n, qsizetype i)
{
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
    return depth > 0 ? -1 : i;
}

// On failure `out` keeps the tokens read before the fault, so the result must be checked before
// they are used. `error` may be null, and is left untouched on success.
bool TokenizeText(const QString& text, std::vector<Token>& out, QString* error, bool borrow)
{
    out.clear();
    // A guess of one token per four characters, to spare regrowth; a denser text only makes the
    // vector grow.
    out.reserve(static_cast<size_t>(text.size() / 4 + 4));
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool space = false;
    auto push = [&](Token::Kind k, QString t) {
        out.emplace_back(k, space, std::move(t));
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
        // Must come before the operators, which would read "--" as two minus signs. The line end
        // is left for the blank test above.
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            space = true;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            i = BlockCommentEnd(s, n, i);
            if (i < 0)
                return fail(QStringLiteral("Missing end comment mark '*/'."));
            space = true;
            continue;
        }
        // Tested before words, or the N of N'abc' would become a word of its own. The quote must
        // follow at once.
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
                    // A doubled mark copies the run up to and including its first mark, then skips
                    // the second. For 'it''s' the first run gives "it'", the last adds "s", and
                    // the value is "it's".
                    if (i + 1 < n && s[i + 1] == close) {
                        value += QStringView(s + from, i + 1 - from);
                        doubled = true;
                        i += 2;
                        from = i;
                        continue;
                    }
                    // Only a value without doubled marks stands in the text exactly as it reads,
                    // so only that one can be borrowed as a slice.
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
            // Double quotes give a name, like brackets; only apostrophes give a string.
            push(close == u'\'' ? Token::String : Token::Name, value);
            continue;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            const qsizetype start = i;
            while (i < n && (s[i].isDigit() || s[i] == u'.'))
                ++i;
            // The 'e' belongs to the number only when digits follow, with or without a sign. "1e5"
            // is one token, while "12else" is the number 12 and the word "else".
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
            // The second '@' is taken here because isIdentPart refuses it; @@ROWCOUNT is thus one
            // token.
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
        // A dot directly before a digit never gets here: the number branch has taken it, as in
        // ".5".
        case '.': push(Token::Dot, QStringLiteral(".")); ++i; continue;
        case ';': push(Token::Semicolon, QStringLiteral(";")); ++i; continue;
        default: break;
        }
        // Operators: two-character forms first.
        if (i + 1 < n) {
            // Tried before single characters, or "<=" would come out as '<' and '='.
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

// Built at the first call and shared afterwards. Entries must be lower case, since isKeyword folds
// the word before looking it up.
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
    // The shortest keywords have 2 letters and the longest, "constraint" and "references", have
    // 10. A longer one added to the set needs this bound raised. A bracketed [order] is a Name,
    // hence no keyword.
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
    // The longest entry, "localtimestamp", has 14 letters, so longer words are turned away before
    // any folding.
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

// Compares exactly: the caller passes the bare type in capitals, without its width. "VARCHAR(20)"
// would not match.
bool isTextType(const QString& upperType)
{
    return upperType == u"CHAR" || upperType == u"VARCHAR" || upperType == u"NCHAR" || upperType == u"NVARCHAR"
        || upperType == u"TEXT" || upperType == u"NTEXT" || upperType == u"SYSNAME";
}

QString nestedTooDeeply()
{
    return QStringLiteral("Incorrect syntax: the text is nested too deeply.");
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
            // A character beyond ASCII becomes '?', which stops the parse early; the end check
            // then fails and the text goes to Qt's conversion below.
            buf[k] = static_cast<char>(c < 128 ? c : '?');
            fraction = fraction || c == u'.' || c == u'e' || c == u'E';
        }
        if (!fraction) {
            qlonglong v = 0;
            const auto r = std::from_chars(buf, buf + n, v);
            // Both checks matter: the whole text must be used and the value must fit.
            // 9223372036854775808 is one too many for 64 bits and goes on to be read as a double.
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

// Adds the outer apostrophes and doubles those inside: it's becomes 'it''s'. An empty text gives
// ''.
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

}  // namespace detail

bool Tokenize(const QString& text, std::vector<Token>& out, QString* error)
{
    // Without borrowing, each token owns its text and may outlive the source.
    return detail::TokenizeText(text, out, error, false);
}

}  // namespace tsql
