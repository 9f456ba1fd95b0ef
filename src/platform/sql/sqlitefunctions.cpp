/*
 * Gives an SQLite connection SQL Server's text rules through callbacks that SQLite calls while it
 * runs statements. Register installs them on one connection, so it has to run for each connection
 * before statements rely on them. Comparisons enter through collate, which settles plain ASCII on
 * the raw bytes and hands other text to CompareText. LIKE compiles its pattern into a list of
 * items, kept between rows where SQLite allows it, and likeMatch walks that list against each
 * value. ConfiguraMotor stands apart: it changes a process-wide setting.
 */
#include "platform/sql/sqlitefunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace sqlitefunctions {

void ConfiguraMotor()
{
    static const int hecho = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    (void)hecho;
}

namespace {

// A blank byte never occurs inside a multi-byte UTF-8 character, so cutting bytes cannot split
// one. Text of blanks alone gives 0 and so equals the empty string.
int trimmedLength(const char* s, int n)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

// Decomposition turns é into e plus U+0301, and the mark is then dropped. The result stays
// decomposed, so both sides of a comparison have to pass through here.
QString stripAccents(const QString& s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r;
}

// The byte loop must give the same order as CompareText: an index built with the collation is
// stored in that order, so changing either one calls for a REINDEX.
int collate(void* ignoreAccents, int na, const void* a, int nb, const void* b)
{
    const char* sa = static_cast<const char*>(a);
    const char* sb = static_cast<const char*>(b);
    na = trimmedLength(sa, na);
    nb = trimmedLength(sb, nb);
    bool ascii = true;
    const int n = na < nb ? na : nb;
    for (int i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(sa[i]);
        unsigned char cb = static_cast<unsigned char>(sb[i]);
        if (ca >= 0x80 || cb >= 0x80) {
            ascii = false;
            break;
        }
        // Folding to lower case, not upper, matters for the characters between Z and a: '_' (95)
        // sorts before 'A', which counts as 97.
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (ascii) {
        // The common part is equal and plain: the rest decides, but a
        // longer rest may hold non-ASCII text.
        const char* rest = na > nb ? sa + n : sb + n;
        const int restLen = (na > nb ? na : nb) - n;
        bool restAscii = true;
        for (int i = 0; i < restLen && restAscii; ++i)
            restAscii = static_cast<unsigned char>(rest[i]) < 0x80;
        // Length decides only when the rest is ASCII: under TSQL_AI, e equals e followed by
        // U+0301, although the second is two bytes longer.
        if (restAscii)
            return na == nb ? 0 : (na < nb ? -1 : 1);
    }
    return CompareText(QString::fromUtf8(sa, na), QString::fromUtf8(sb, nb), ignoreAccents != nullptr);
}

// One element of a compiled LIKE pattern: a run of any length (%), or one
// character matched by itself, by any character (_) or by a set ([a-c],
// [^a-c]).
struct LikeItem {
    enum Kind : unsigned char { AnyRun, AnyOne, Char, Set };
    Kind kind = Char;
    bool negate = false;
    QChar c;           // Char: case-folded
    QString members;   // Set: case-folded, ranges as lo '-' hi triples
};

std::vector<LikeItem> compileLike(const QString& p, QChar esc)
{
    std::vector<LikeItem> items;
    items.reserve(static_cast<size_t>(p.size()));
    for (qsizetype pi = 0; pi < p.size();) {
        const QChar pc = p[pi];
        LikeItem it;
        // With escape !, the pattern 5!% becomes the literal items 5 and %. An escape that ends
        // the pattern has nothing to protect and is read by the branches below.
        if (!esc.isNull() && pc == esc && pi + 1 < p.size()) {
            it.c = p[pi + 1].toCaseFolded();
            pi += 2;
        } else if (pc == u'%') {
            while (pi < p.size() && p[pi] == u'%')
                ++pi;
            it.kind = LikeItem::AnyRun;
        } else if (pc == u'_') {
            it.kind = LikeItem::AnyOne;
            ++pi;
        } else if (pc == u'[' && p.indexOf(u']', pi + 2) > pi) {
            // The search starts two places on, so at least one character stands between the
            // brackets: []] is a set holding ]. A [ that is never closed is a literal.
            const qsizetype close = p.indexOf(u']', pi + 2);
            qsizetype k = pi + 1;
            it.kind = LikeItem::Set;
            if (p[k] == u'^') {
                it.negate = true;
                ++k;
            }
            for (; k < close; ++k) {
                // A range needs its upper end before the bracket. [a-cx] gives the triple a, -, c
                // and then x with two null characters; in [a-] both a and - stand for themselves.
                if (k + 2 < close && p[k + 1] == u'-') {
                    it.members += p[k].toCaseFolded();
                    it.members += u'-';
                    it.members += p[k + 2].toCaseFolded();
                    k += 2;
                } else {
                    it.members += p[k].toCaseFolded();
                    it.members += QChar();
                    it.members += QChar();
                }
            }
            pi = close + 1;
        } else {
            it.c = pc.toCaseFolded();
            ++pi;
        }
        items.push_back(std::move(it));
    }
    return items;
}

// The items hold for one pattern read with one escape, so the escape is stored to be compared on
// the next row.
struct CompiledLike {
    QChar esc;
    std::vector<LikeItem> items;
};

bool matchesOne(const LikeItem& it, QChar folded)
{
    switch (it.kind) {
    case LikeItem::AnyOne:
        return true;
    case LikeItem::Char:
        return it.c == folded;
    case LikeItem::Set: {
        bool found = false;
        // The middle character of a triple tells a range from a single member, so a literal - is
        // not mistaken for a range.
        for (qsizetype k = 0; k + 3 <= it.members.size() && !found; k += 3) {
            if (it.members[k + 1] == u'-')
                found = folded >= it.members[k] && folded <= it.members[k + 2];
            else
                found = it.members[k] == folded;
        }
        return found != it.negate;
    }
    case LikeItem::AnyRun:
        break;
    }
    return false;
}

// Greedy matching that, on a mismatch, only moves the last % one character
// further: every other element takes exactly one character, so no earlier %
// needs to be revisited, and the work is at most value x pattern. Trailing
// blanks of the value do not count.
bool likeMatch(const std::vector<LikeItem>& items, QStringView v)
{
    qsizetype n = v.size();
    while (n > 0 && v[n - 1] == u' ')
        --n;
    const size_t m = items.size();
    size_t pi = 0;
    qsizetype vi = 0;
    size_t starItem = m;  // the last % seen: none
    qsizetype starValue = 0;
    while (vi < n) {
        if (pi < m && items[pi].kind == LikeItem::AnyRun) {
            starItem = pi++;
            starValue = vi;
        } else if (pi < m && matchesOne(items[pi], v[vi].toCaseFolded())) {
            ++pi;
            ++vi;
        } else if (starItem < m) {
            // The last % takes one character more and matching resumes after it: for %ab against
            // aab, the second a fails against b, so the match restarts at value position 1 and
            // succeeds.
            pi = starItem + 1;
            vi = ++starValue;
        } else {
            return false;
        }
    }
    // The value is used up: a leftover % matches empty text, while any other leftover item means
    // no match.
    while (pi < m && items[pi].kind == LikeItem::AnyRun)
        ++pi;
    return pi == m;
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar esc;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const QString e = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])));
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
    }
    // like(pattern, value). The pattern is usually the same for every row:
    // it is compiled once and kept with the statement.
    std::unique_ptr<CompiledLike> fresh;
    // Null is normal here: SQLite keeps the data just for an argument that is constant in the
    // statement, and may drop it at any time.
    auto* compiled = static_cast<CompiledLike*>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled || compiled->esc != esc) {
        fresh = std::make_unique<CompiledLike>();
        fresh->esc = esc;
        fresh->items = compileLike(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                                     sqlite3_value_bytes(argv[0])),
                                   esc);
        compiled = fresh.get();
    }
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                            sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(ctx, likeMatch(compiled->items, value) ? 1 : 0);
    // Comes after the match because SQLite may run the deleter inside this very call, which would
    // leave compiled dangling. Ownership passes to SQLite.
    if (fresh)
        sqlite3_set_auxdata(ctx, 0, fresh.release(), [](void* p) { delete static_cast<CompiledLike*>(p); });
}

// charindex(needle, haystack, start): where needle first stands in haystack
// from start on (1-based, case ignored), 0 when it does not.
void charindexFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString needle = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                             sqlite3_value_bytes(argv[0]));
    const QString hay = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                          sqlite3_value_bytes(argv[1]));
    const sqlite3_int64 start = std::max<sqlite3_int64>(sqlite3_value_int64(argv[2]), 1);
    // Compared in 64 bits before the start is narrowed to qsizetype for the search.
    if (start > hay.size() + 1) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    // Turns the 1-based start into an offset and back: B in abcb from 3 searches from offset 2,
    // finds offset 3 and answers 4.
    const qsizetype at = hay.indexOf(needle, static_cast<qsizetype>(start - 1), Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

}  // namespace

int CompareText(const QString& a, const QString& b, bool ignoreAccents)
{
    QString x = a, y = b;
    while (x.endsWith(u' '))
        x.chop(1);
    while (y.endsWith(u' '))
        y.chop(1);
    if (ignoreAccents) {
        x = stripAccents(x);
        y = stripAccents(y);
    }
    const int r = x.compare(y, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Follows the SQL function's path but compiles the pattern on each call.
bool Like(const QString& value, const QString& pattern, QChar escape)
{
    return likeMatch(compileLike(pattern, escape), value);
}

void Register(sqlite3* db)
{
    // SQLite keeps this address with the collation, so it must outlive the connection.
    static int withoutAccents = 1;  // any non-null user data marks TSQL_AI
    sqlite3_create_collation_v2(db, "TSQL", SQLITE_UTF8, nullptr, collate, nullptr);
    sqlite3_create_collation_v2(db, "TSQL_AI", SQLITE_UTF8, &withoutAccents, collate, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // SQLite runs X LIKE Y as like(Y, X) and passes an ESCAPE as third argument, so both
    // registrations are needed to replace the built-in operator.
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_charindex", 3, flags, nullptr, charindexFunction, nullptr, nullptr, nullptr);
}

}  // namespace sqlitefunctions
