/*
 * Decides whether a text is one SELECT and nothing else, working on tokens and not on a full
 * parse. The text is tokenized, its closing semicolons are dropped, and a single pass then checks
 * parentheses, further SELECTs and refused words together. The first problem met ends the check
 * and gives the message.
 */
#include "platform/sql/tsql.h"

namespace tsql {

namespace {

bool wordIs(const Token& t, const char* word)
{
    // The kind is tested first, so a token of another kind never matches, even if its text spells
    // the word.
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool wordIsAny(const Token& t, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (wordIs(t, w))
            return true;
    return false;
}

}  // namespace

bool IsSingleSelect(const QString& text, QString* error)
{
    // A null error is allowed; on success the caller's string is left untouched.
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    std::vector<Token> tokens;
    QString tokenError;
    if (!Tokenize(text, tokens, &tokenError))
        return refuse(tokenError);
    // Trailing semicolons end the one statement; any other one starts a second.
    while (!tokens.empty() && tokens.back().kind == Token::Semicolon)
        tokens.pop_back();
    // The empty test must come first, as front() needs a token; a text of semicolons alone ends
    // here.
    if (tokens.empty() || !wordIs(tokens.front(), "select"))
        return refuse(QStringLiteral("The text is not a SELECT."));
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case Token::LParen:
            ++depth;
            continue;
        case Token::RParen:
            // Checked at each step, because ")(" would come back to zero by the end.
            if (--depth < 0)
                return refuse(QStringLiteral("Incorrect syntax near ')'."));
            continue;
        case Token::Semicolon:
            return refuse(QStringLiteral("The text holds more than one statement."));
        case Token::Word:
            break;
        default:
            continue;
        }
        if (wordIs(t, "select")) {
            // A SELECT continues the query only as a subquery or after a set
            // operator; anywhere else the server starts a new statement.
            if (i == 0)
                continue;
            // In "SELECT 1 SELECT 2" the second SELECT follows a number and is refused; in "UNION
            // ALL SELECT" it follows "all" and passes.
            const Token& prev = tokens[i - 1];
            if (prev.kind == Token::LParen || wordIsAny(prev, {"union", "all", "except", "intersect"}))
                continue;
            return refuse(QStringLiteral("The text holds more than one statement."));
        }
        // These words are refused at any depth and position, so "SELECT a INTO b FROM c" fails at
        // "into" despite its opening SELECT.
        if (wordIsAny(t, {"insert", "update", "delete", "merge", "set", "into", "create", "alter", "drop", "truncate",
                          "declare", "exec", "execute", "print", "use", "go", "begin", "commit", "rollback", "save",
                          "if", "while", "return", "grant", "revoke", "deny", "waitfor", "dbcc", "kill", "shutdown",
                          "backup", "restore", "bulk", "reconfigure", "checkpoint", "raiserror", "throw", "do",
                          "copy", "vacuum", "attach", "detach", "pragma", "reindex", "analyze", "call", "listen",
                          "notify", "lock", "prepare", "deallocate", "openrowset", "opendatasource", "openquery",
                          "openxml"}))
            return refuse(QStringLiteral("The text holds a statement other than one SELECT ('%1').").arg(t.text));
    }
    // Only unclosed parentheses can get here, since a negative depth has already returned.
    if (depth != 0)
        return refuse(QStringLiteral("Incorrect syntax: unbalanced parentheses."));
    return true;
}

}  // namespace tsql
