// The shape cache: statements that differ only in their bound literals
// (a batch of INSERTs) share one rewriting and one prepared statement.
//   INSERT INTO A (X) VALUES ('a')  and  INSERT INTO A (X) VALUES ('it''s')
//   -> one shape, bound with "a" and "it's"
// Literals that change the rewriting (TOP's count, CONVERT's style, ORDER BY
// positions, column aliases) keep their text in the shape; statements whose
// parentheses do not balance, and DDL, have none and are rewritten each time.
#include "platform/sql/tsqlworker.h"

#include <algorithm>

namespace tsql::detail {

// The statement's shape: every token's kind and spacing, and its text
// unless it is a literal the rewriting binds (a literal that changes the
// rewriting, such as TOP's count, CONVERT's style, an ORDER BY position or
// a column alias, keeps its text). The token after the statement is part of
// it, since the rewriting may look at it. Statements whose parentheses do not
// balance have no shape.
bool Worker::shapeKey(int s, int e, QString& key) const
{
    // Written straight into the key's storage (kept between statements):
    // a batch of wide INSERTs makes keys of thousands of characters.
    qsizetype largo = 0;
    for (int i = s; i <= e; ++i) {
        const qsizetype n = at(i).text.size();
        if (n > 0xFFFF)
            return false;
        largo += 2 + n;
    }
    key.resize(largo);
    QChar* const inicio = key.data();
    QChar* p = inicio;
    int depth = 0;
    for (int i = s; i <= e; ++i) {
        const Token& t = at(i);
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
        *p++ = QChar(static_cast<char16_t>(u'A' + 2 * t.kind + (t.space ? 1 : 0)));
        if (keep) {
            const qsizetype n = t.text.size();
            *p++ = QChar(static_cast<char16_t>(n));
            std::copy_n(t.text.constData(), n, p);
            p += n;
        }
    }
    key.resize(p - inicio);
    return depth == 0;
}

std::vector<int> Worker::shapeLiterals(int s, int e) const
{
    std::vector<int> fuera;
    for (int i = s; i < e; ++i) {
        const Token& t = at(i);
        if (t.kind == Token::String) {
            if (!(eq(at(i - 1), "as") || (at(i - 1).kind == Token::LParen && eq(at(i - 2), "convert"))))
                fuera.push_back(i);
        } else if (t.kind == Token::Number && comparedLiteral(i)) {
            fuera.push_back(i);
        }
    }
    return fuera;
}

}  // namespace tsql::detail
