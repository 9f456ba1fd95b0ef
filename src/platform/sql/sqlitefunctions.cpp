#include "platform/sql/sqlitefunctions.h"

#include <sqlite3.h>

namespace sqlitefunctions {

namespace {

int trimmedLength(const char* s, int n)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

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
        if (restAscii)
            return na == nb ? 0 : (na < nb ? -1 : 1);
    }
    return CompareText(QString::fromUtf8(sa, na), QString::fromUtf8(sb, nb), ignoreAccents != nullptr);
}

bool likeAt(const QString& v, qsizetype vi, const QString& p, qsizetype pi, QChar esc)
{
    while (pi < p.size()) {
        const QChar pc = p[pi];
        if (!esc.isNull() && pc == esc && pi + 1 < p.size()) {
            if (vi >= v.size() || p[pi + 1].toCaseFolded() != v[vi].toCaseFolded())
                return false;
            ++vi;
            pi += 2;
            continue;
        }
        if (pc == u'%') {
            while (pi < p.size() && p[pi] == u'%')
                ++pi;
            if (pi == p.size())
                return true;
            for (qsizetype k = vi; k <= v.size(); ++k)
                if (likeAt(v, k, p, pi, esc))
                    return true;
            return false;
        }
        if (vi >= v.size())
            return false;
        if (pc == u'_') {
            ++vi;
            ++pi;
            continue;
        }
        if (pc == u'[') {
            const qsizetype close = p.indexOf(u']', pi + 2);
            if (close > pi) {
                qsizetype k = pi + 1;
                bool negate = false;
                if (p[k] == u'^') {
                    negate = true;
                    ++k;
                }
                const QChar c = v[vi].toCaseFolded();
                bool found = false;
                for (; k < close; ++k) {
                    if (k + 2 < close && p[k + 1] == u'-') {
                        const QChar lo = p[k].toCaseFolded(), hi = p[k + 2].toCaseFolded();
                        found = found || (c >= lo && c <= hi);
                        k += 2;
                    } else {
                        found = found || p[k].toCaseFolded() == c;
                    }
                }
                if (found == negate)
                    return false;
                ++vi;
                pi = close + 1;
                continue;
            }
        }
        if (pc.toCaseFolded() != v[vi].toCaseFolded())
            return false;
        ++vi;
        ++pi;
    }
    return vi == v.size();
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
    // like(pattern, value)
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                              sqlite3_value_bytes(argv[0]));
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                            sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(ctx, Like(value, pattern, esc) ? 1 : 0);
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

bool Like(const QString& value, const QString& pattern, QChar escape)
{
    QString v = value;
    while (v.endsWith(u' '))
        v.chop(1);
    return likeAt(v, 0, pattern, 0, escape);
}

void Register(sqlite3* db)
{
    static int withoutAccents = 1;  // any non-null user data marks TSQL_AI
    sqlite3_create_collation_v2(db, "TSQL", SQLITE_UTF8, nullptr, collate, nullptr);
    sqlite3_create_collation_v2(db, "TSQL_AI", SQLITE_UTF8, &withoutAccents, collate, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
}

}  // namespace sqlitefunctions
