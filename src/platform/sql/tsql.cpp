/*
 * Turns a T-SQL text into statements for SQLite or PostgreSQL, or into an error with SQL Server's
 * number. Translate picks the route by length: a short text is looked up in the cache, a long one
 * is tried as rows of literals and otherwise translated without being kept. The private translate
 * cuts the tokens, then lets the dialect's Worker parse them into statements, reusing shapes
 * shared between texts.
 */
#include "platform/sql/tsqlworker.h"

namespace tsql {

using detail::Worker;

QString Translator::QuoteName(Dialect dialect, const QString& name)
{
    return dialect == Dialect::PostgreSQL ? detail::PostgresName(name) : detail::SqliteName(name);
}

Translator::Translator(Dialect dialect, TextColumnProbe probe, IdentityProbe identity)
    : dialect_(dialect), probe_(std::move(probe)), identity_(std::move(identity)), shapes_(std::make_unique<ShapeCache>())
{
}

// Defined here because the header only declares ShapeCache, and unique_ptr needs the full type to
// delete it.
Translator::~Translator() = default;

Translation Translator::TranslateUncached(const QString& text) const
{
    return translate(text, nullptr);
}

namespace {

// The tokens of a text, in the buffer the last translation on this thread
// left.
struct Fichas {
    std::vector<Token> tokens;
    Fichas() { detail::TakeBuffer<Token, 0>(tokens); }
    ~Fichas() { detail::GiveBackBuffer<Token, 0>(tokens); }
    Fichas(const Fichas&) = delete;
    Fichas& operator=(const Fichas&) = delete;
};

}  // namespace

Translation Translator::translate(const QString& text, ShapeCache* shapes) const
{
    Translation r;
    // Declared before the rewriter, so the buffer is given back after the rewriter built on it is
    // gone.
    Fichas fichas;
    std::vector<Token>& tokens = fichas.tokens;
    QString err;
    if (!detail::TokenizeText(text, tokens, &err, true)) {
        r.error = err;
        r.nativeError = 105;
        return r;
    }
    const std::unique_ptr<Worker> rewriter = dialect_ == Dialect::PostgreSQL ? detail::PostgresRewriter(probe_, tokens)
                                                                              : detail::SqliteRewriter(probe_, tokens);
    Worker& w = *rewriter;
    if (w.tooDeep()) {
        r.error = detail::nestedTooDeeply();
        r.nativeError = 102;
        return r;
    }
    w.shapes = shapes;
    w.identityProbe = &identity_;
    r.statements.reserve(tokens.size() / 12 + 1);
    int i = 0;
    w.parseList(i, static_cast<int>(tokens.size()), r.statements, false);
    if (!w.error.isEmpty()) {
        r.error = w.error;
        r.nativeError = w.native;
        // A text translates whole or not at all: statements parsed before the error are dropped.
        r.statements.clear();
    }
    return r;
}

std::shared_ptr<const Translation> Translator::Translate(const QString& text)
{
    // Long texts (a save's batch) are one-offs: neither looked up nor kept,
    // their statements go through the shapes alone.
    if (text.size() > 4 * 1024) {
        if (auto filas = translateRows(text))
            return std::make_shared<const Translation>(std::move(*filas));
        return std::make_shared<const Translation>(translate(text, shapes_.get()));
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = cache_.constFind(text);
        if (it != cache_.constEnd())
            return it.value();
    }
    // Runs without the lock, so two threads may translate the same text at once; the later insert
    // replaces the earlier, and both results stay valid.
    auto t = std::make_shared<const Translation>(translate(text, shapes_.get()));
    std::lock_guard<std::mutex> lock(mutex_);
    // Callers that still hold a translation keep it alive through their shared pointer.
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
        rows_.clear();
    }
    // The two mutexes are taken one after the other, never together.
    std::lock_guard<std::mutex> lock(shapes_->mutex);
    shapes_->shapes.clear();
}

}  // namespace tsql
