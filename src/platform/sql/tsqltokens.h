// The T-SQL tokenizer: a text cut into tokens, and the questions the
// other parts ask of a token.
//
// Accepts the suite's T-SQL as SQL Server reads it: words, [bracketed] and
// "quoted" names, 'literals' ('' for an apostrophe, N'...' alike), numbers,
// @variables and @@functions, operators, parentheses, commas, dots and
// semicolons; blanks and comments (-- to the line end, nested /* */) only
// mark the next token as spaced.
//   SELECT [Fecha Desde] FROM dbo.V WHERE X = N'it''s'  ->
//   Word SELECT, Name "Fecha Desde", Word FROM, Word dbo, Dot, Word V,
//   Word WHERE, Word X, Op =, String "it's"
// Refuses (false and the error, SQL Server's number 105 for the caller) an
// unterminated literal, name or comment: "SELECT 'abc" fails whole.
#pragma once

#include "platform/sql/tsql.h"

#include <QVariant>

namespace tsql::detail {

// borrow: the tokens' texts are slices of text (no copy), valid only while
// text is; the translation copies whatever it keeps.
bool TokenizeText(const QString& text, std::vector<Token>& out, QString* error, bool borrow);

// Where a /* comment */ that starts at i ends (its comments nested in it
// included): the position after it, or -1 when it is not closed.
qsizetype BlockCommentEnd(const QChar* s, qsizetype n, qsizetype i);

inline QChar lower(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    return c.toLower();
}

// word is lower case ASCII.
inline bool eq(const Token& t, const char* word)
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

inline bool eqAny(const Token& t, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (eq(t, w))
            return true;
    return false;
}

// Reserved words of the suite's dialect (lower case), and the names the
// target engines reserve that T-SQL lets stand unquoted.
bool isKeyword(const Token& t);
bool needsQuoting(const QString& word);
bool isTableHint(const Token& t);
bool isTextType(const QString& upperType);

// Deepest nesting of parentheses, BEGIN ... END blocks or IF statements a
// text may have; deeper texts are a syntax error.
constexpr int kMaxNesting = 128;
QString nestedTooDeeply();

// A vector kept on its thread from one text to the next: a long batch needs
// buffers of megabytes, and fresh ones cost a page fault for every page they
// fill. Taken at the start of a translation, given back at its end; a text
// translated inside another (a probe that asks the database) finds none kept
// and takes its own. `Pool` tells the kept vectors of one type apart.
template <class T, int Pool>
std::vector<T>& KeptBuffer()
{
    thread_local std::vector<T> kept;
    return kept;
}
template <class T, int Pool>
void TakeBuffer(std::vector<T>& v)
{
    v.swap(KeptBuffer<T, Pool>());
    v.clear();
}
template <class T, int Pool>
void GiveBackBuffer(std::vector<T>& v)
{
    v.clear();
    std::vector<T>& kept = KeptBuffer<T, Pool>();
    if (v.capacity() > kept.capacity())
        v.swap(kept);
}

// A text of its own, not a slice of the translated text.
inline QString owned(const QString& t)
{
    return QString(t.constData(), t.size());
}

// A bound number keeps its kind: whole numbers as integers.
QVariant numberValue(const QString& text);
QString quoteString(const QString& v);
// A text literal's value written at p as the dialects that write literals
// into the statement write it ('' for an apostrophe), without its trailing
// blanks when `trim` (see Worker::trimsComparedLiterals); p has room for
// 2 + 2 * v.size() characters. Returns the end of what was written.
QChar* WriteText(QChar* p, QStringView v, bool trim);

}  // namespace tsql::detail
