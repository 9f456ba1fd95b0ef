// The statement splitter: a text of several statements cut where the next
// one starts, as SQL Server reads it (semicolons, line breaks and blanks
// are all alike), with BEGIN ... END blocks, IF [NOT] EXISTS (...) statement
// [ELSE statement] and the transaction statements told apart.
//   "BEGIN TRAN INSERT INTO A VALUES (1) UPDATE A SET X = 2 COMMIT"  ->
//   Begin, Sql, Sql, Commit
//   "SET NOCOUNT ON UPDATE A SET X = 1"  ->  Skip, Sql
// Refuses (the whole text, SQL Server's number) a statement of the server's
// language this platform lacks (EXEC, DECLARE, WHILE ...: 2812), an IF
// without its statement, and nesting deeper than 128 levels.
#include "platform/sql/tsqlworker.h"

namespace tsql::detail {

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
    case u'a': case u'b': case u'c': case u'd': case u'e': case u'g': case u'i': case u'm': case u'p': case u'r':
    case u's': case u't': case u'u': case u'w':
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
                     "commit", "rollback", "save", "if", "while", "return", "grant", "revoke", "deny", "merge"});
}

int Worker::statementEnd(int s, int end) const
{
    int depth = 0;
    int cases = 0;
    for (int j = s + 1; j < end; ++j) {
        const Token& t = at(j);
        if (t.kind == Token::LParen) {
            // A balanced parenthesis at the top level is passed whole: no
            // token inside it ends the statement.
            const int cierre = depth == 0 && j < n_ ? partner_[static_cast<size_t>(j)] : -1;
            if (cierre > j && cierre < end)
                j = cierre;
            else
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
    if (eq(at(i), "create")
        && (eq(at(i + 1), "trigger") || (eq(at(i + 1), "or") && eq(at(i + 2), "alter") && eq(at(i + 3), "trigger")))) {
        createTrigger(i, end, out);
        return;
    }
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
    bindLiterals_ = bindsLiterals();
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

}  // namespace tsql::detail
