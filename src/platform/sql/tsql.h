// Translation of the suite's T-SQL into the dialects of SQLite and
// PostgreSQL.
//
// A text is cut into tokens (literals, bracketed and quoted names, comments,
// parentheses, operators), split into statements (a text may hold several,
// separated by semicolons, line breaks or blanks), and each statement is
// rewritten token by token. Nothing is ever replaced blindly in the text, so
// a literal or a name that happens to read like a construct stays as it is.
//
// The constructs rewritten: with(nolock) and other table hints, TOP n,
// getDate(), ISNULL, LEN, SUBSTRING, CHARINDEX, LEFT, RIGHT, CONVERT and CAST
// (NVARCHAR/INT..., style 103), + on texts, [bracketed names], dbo., N'..',
// DELETE t WHERE, @@IDENTITY, @@TRANCOUNT, IF [NOT] EXISTS (...) statement,
// COLLATE ..._CI_AI, transaction statements, SET options, and the DDL of the
// suite's schema (CREATE TABLE / INDEX / VIEW, ALTER TABLE, DROP).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tsql {

enum class Dialect { SQLite, PostgreSQL };

// The form in which a trigger is written for the engines that do not read
// T-SQL, raised whenever that form changes: the schema's digest covers it,
// so that every database writes its triggers again in the form of the
// program that opens it.
inline constexpr int kFormaDeDisparadores = 2;

struct Token {
    enum Kind : unsigned char { Word, Name, String, Number, Variable, Op, LParen, RParen, Comma, Dot, Semicolon };
    Kind kind = Word;
    bool space = false;  // blank or comment before the token
    QString text;        // Name: the bare name; String: the value; others: as written
};

// Cuts text into tokens; blanks and comments only set Token::space. On an
// unterminated literal, name or comment returns false and sets *error.
bool Tokenize(const QString& text, std::vector<Token>& tokens, QString* error);

// Whether text is exactly one SELECT (its subqueries and UNIONs included):
// no second statement, however it is started (a semicolon or any keyword
// that begins one, as the server reads it), and no SELECT ... INTO. Texts
// that must be one query and come from outside the program are checked with
// it before they run.
bool IsSingleSelect(const QString& text, QString* error = nullptr);

struct Statement {
    enum Kind { Sql, Begin, Commit, Rollback, Skip, If };
    Kind kind = Sql;
    QString sql;              // Sql: the statement; If: a query answering 1 or 0
    bool returnsRows = false;
    bool changesSchema = false;
    QString table;            // the table a CREATE/ALTER TABLE defined (SQLite fix-ups)
    bool usesTrancount = false;  // sql holds TrancountMark where @@TRANCOUNT stood
    // SQLite: the statement's literals as values for ?1, ?2... in sql, so
    // that statements of one shape share a prepared statement.
    QVariantList params;
    std::vector<Statement> thenPart, elsePart;  // If
};

constexpr QChar TrancountMark = QChar(0x01);

struct Translation {
    QString error;            // empty on success
    long nativeError = 0;     // SQL Server's number for the error
    std::vector<Statement> statements;
    bool ok() const { return error.isEmpty(); }
};

struct ShapeCache;
struct RowForm;

class Translator {
public:
    // Answers whether a column is text-typed, given the tables the statement
    // names (SQLite needs it to recognise + on texts).
    using TextColumnProbe = std::function<bool(const QString& column, const QStringList& tables)>;
    // Names a table's identity column that the engine fills in by an update
    // right after the insert (SQLite's non-key identities); empty: none.
    using IdentityProbe = std::function<QString(const QString& table)>;

    explicit Translator(Dialect dialect, TextColumnProbe probe = {}, IdentityProbe identity = {});
    ~Translator();
    Dialect dialect() const { return dialect_; }

    // Cached by text; the same text gives the same shared result (texts
    // longer than 32K characters, one-off batches, are not kept). Each
    // statement's rewriting is also kept by its shape, so statements that
    // differ only in their bound literals (a batch of INSERTs) are rewritten
    // once and share one prepared statement.
    std::shared_ptr<const Translation> Translate(const QString& text);
    // Without either cache.
    Translation TranslateUncached(const QString& text) const;
    void ClearCache();

    // Quotes a name for the dialect (PostgreSQL folds it to lower case, as
    // the DDL does).
    static QString QuoteName(Dialect dialect, const QString& name);

private:
    Translation translate(const QString& text, ShapeCache* shapes) const;
    // A batch whose rows of literals are read without the tokenizer
    // (tsqlfilas.cpp); nothing when it has none, or cannot be read so.
    std::optional<Translation> translateRows(const QString& text);
    // The statement of a row's form (its text without its literals), found
    // or made from `linea`, its first row; null when the form is not read so.
    std::shared_ptr<const RowForm> rowForm(const QString& forma, QStringView linea, size_t literales);

    Dialect dialect_;
    TextColumnProbe probe_;
    IdentityProbe identity_;
    std::mutex mutex_;
    QHash<QString, std::shared_ptr<const Translation>> cache_;
    std::unique_ptr<ShapeCache> shapes_;
    QHash<QString, std::shared_ptr<const RowForm>> rows_;  // by row form (under mutex_)
};

}  // namespace tsql
