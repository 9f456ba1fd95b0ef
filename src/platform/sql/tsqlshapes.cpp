// The shape cache: statements that differ only in their bound literals
// (a batch of INSERTs) share one rewriting and one prepared statement.
//   INSERT INTO A (X) VALUES ('a')  and  INSERT INTO A (X) VALUES ('it''s')
//   -> one shape, bound with "a" and "it's"
// Literals that change the rewriting (TOP's count, CONVERT's style, ORDER BY
// positions, column aliases) keep their text in the shape; statements whose
// parentheses do not balance, and DDL, have none and are rewritten each time.
#include "platform/sql/tsqlworker.h"

namespace tsql::detail {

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

}  // namespace tsql::detail
