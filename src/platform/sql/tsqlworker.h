// The rewriting's state for one text: its tokens, the statement splitter
// (tsqlsplitter.cpp), the rewriter of SELECT, INSERT, UPDATE and DELETE for
// each target dialect (tsqlrewriter.cpp), the DDL translator (tsqlddl.cpp)
// and the shape cache (tsqlshapes.cpp). What each accepts and refuses is
// said at the top of its file.
#pragma once

#include "platform/sql/tsqltokens.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <mutex>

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

namespace detail {

// The values bound to unnumbered parameters, in the order they stand.
void unnumberParams(QString& sql, QVariantList& params, std::vector<int>* literals);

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

}  // namespace detail

}  // namespace tsql
