// The rewriter of SELECT, INSERT, UPDATE and DELETE into the target
// dialect, token by token: table hints dropped (UPDLOCK and XLOCK on a
// SELECT's table lock the rows it reads where the dialect locks rows: FOR
// UPDATE OF the table's alias, after the LIMIT), TOP n to LIMIT,
// getDate(), GETUTCDATE(), ISNULL, LEN, SUBSTRING, CHARINDEX, LEFT, RIGHT, CONVERT and
// CAST, + on texts, [names], dbo., N'...', DELETE t WHERE, @@IDENTITY,
// @@TRANCOUNT, COLLATE ..._CI_AI, the suite's text comparisons (the TSQL
// collations on SQLite, tsql_ci and the LIKE operators on PostgreSQL). On
// SQLite every literal becomes a bound value.
//   SELECT TOP 1 ISNULL(NOMBRE, '') FROM dbo.MA_CUENTAS with(nolock) WHERE CODIGO = 'c1'
//   SQLite:     SELECT COALESCE(NOMBRE, ? COLLATE TSQL) FROM MA_CUENTAS WHERE CODIGO = ? COLLATE TSQL LIMIT 1
//               with ("", "c1") bound
//   PostgreSQL: SELECT COALESCE(NOMBRE, '') FROM MA_CUENTAS WHERE CODIGO = 'c1' LIMIT 1
//               (the columns carry the tsql_ci collation)
// Refuses, with SQL Server's numbers, SELECT ... INTO (156), TOP n PERCENT
// but 100 PERCENT, a row lock on a SELECT whose rows are not a table's
// (DISTINCT, GROUP BY, HAVING, an aggregate, a window function, UNION, an
// outer join's optional side: 156), and constructs the engines cannot
// state.
// What a dialect says its own way (functions, LIKE, collations, names,
// literals) is asked of the dialect's rewriter (tsqlsqlite.cpp,
// tsqlpostgres.cpp); this file is the same for every target.
#include "platform/sql/tsqlworker.h"

namespace tsql::detail {

QString Worker::collation(const QString& tsqlName) const
{
    return collationName(tsqlName.contains(QLatin1String("_AI"), Qt::CaseInsensitive));
}

int Worker::qualifiedName(int i, int end, QString& bare) const
{
    // [db.][dbo.]name -> bare name; returns the index after it.
    int j = i;
    bare.clear();
    while (j < end && (at(j).kind == Token::Word || at(j).kind == Token::Name)) {
        bare = owned(at(j).text);
        if (at(j + 1).kind == Token::Dot && j + 2 < end) {
            j += 2;
            continue;
        }
        return j + 1;
    }
    return j;
}

void Worker::translateStatement(int s, int e, std::vector<Statement>& out)
{
    const Token& f = at(s);
    Statement st;
    if (eq(f, "begin") && isTranWord(s + 1)) {
        st.kind = Statement::Begin;
        out.push_back(st);
        return;
    }
    if (eq(f, "commit")) {
        st.kind = Statement::Commit;
        out.push_back(st);
        return;
    }
    if (eq(f, "rollback")) {
        st.kind = Statement::Rollback;
        out.push_back(st);
        return;
    }
    if (eq(f, "set") || eq(f, "print") || eq(f, "use")) {
        if (eq(f, "set") && at(s + 1).kind == Token::Variable) {
            setError(QStringLiteral("Variables are not supported here: '%1'.").arg(at(s + 1).text), 137);
            return;
        }
        st.kind = Statement::Skip;
        out.push_back(st);
        return;
    }
    if (eq(f, "create")) {
        int k = s + 1;
        if (eq(at(k), "table")) {
            createTable(s, e, out);
            return;
        }
        while (eqAny(at(k), {"unique", "clustered", "nonclustered"}))
            ++k;
        if (eq(at(k), "index")) {
            createIndex(s, e, out);
            return;
        }
        if (!eq(at(k), "view")) {
            setError(QStringLiteral("CREATE %1 is not supported on this engine.").arg(at(k).text.toUpper()), 156);
            return;
        }
        st.changesSchema = true;
    } else if (eq(f, "alter")) {
        if (!eq(at(s + 1), "table")) {
            setError(QStringLiteral("ALTER %1 is not supported on this engine.").arg(at(s + 1).text.toUpper()), 156);
            return;
        }
        alterTable(s, e, out);
        return;
    } else if (eq(f, "drop")) {
        if (eq(at(s + 1), "index")) {
            dropIndex(s, e, out);
            return;
        }
        if (!eqAny(at(s + 1), {"table", "view"})) {
            setError(QStringLiteral("DROP %1 is not supported on this engine.").arg(at(s + 1).text.toUpper()), 156);
            return;
        }
        st.changesSchema = true;
    } else if (eq(f, "truncate")) {
        if (!eq(at(s + 1), "table")) {
            setError(QStringLiteral("Incorrect syntax near 'TRUNCATE'."), 102);
            return;
        }
        QString bare;
        qualifiedName(s + 2, e, bare);
        st.sql = QStringLiteral("DELETE FROM ") + quote(bare);
        out.push_back(st);
        return;
    } else if (!eqAny(f, {"select", "insert", "update", "delete"})) {
        // A statement of the server's language that this engine lacks is a
        // missing feature; any other first word is a syntax error, as the
        // server would call it.
        if (eqAny(f, {"exec", "execute", "declare", "merge", "with", "grant", "deny", "revoke", "dbcc", "backup",
                      "restore", "while", "goto", "return", "break", "continue", "open", "fetch", "close",
                      "deallocate", "raiserror", "throw", "waitfor", "checkpoint", "kill", "save", "bulk",
                      "readtext", "writetext", "updatetext", "reconfigure", "shutdown", "setuser", "revert",
                      "enable", "disable"}))
            setError(QStringLiteral("Statement '%1' is not supported on this engine.").arg(f.text), 2812);
        else
            setError(QStringLiteral("Incorrect syntax near '%1'.").arg(f.text), 102);
        return;
    }
    // A statement of a known shape: its rewriting with this one's literals.
    std::vector<int> literals;
    std::vector<std::pair<qsizetype, qsizetype>> places;
    QString& key = key_;
    // A trigger's statements are kept in its definition, literals and all.
    const bool binds = bindsLiterals() && !inTrigger_;
    if (shapes && !inTrigger_ && !st.changesSchema && shapeKey(s, e, key)) {
        std::shared_ptr<const ShapeCache::Shape> known;
        {
            std::lock_guard<std::mutex> lock(shapes->mutex);
            known = shapes->shapes.value(key);
        }
        if (known && !binds) {
            // The shape's text with this statement's literals at their places.
            Statement same = known->proto;
            const QString& molde = known->proto.sql;
            // Written straight into a text with room for every literal at
            // its longest, then cut to what was written.
            qsizetype largo = molde.size();
            for (const int k : known->literals)
                largo += writtenRoom(at(s + k));
            QString sql(largo, Qt::Uninitialized);
            QChar* const inicio = sql.data();
            QChar* p = inicio;
            qsizetype desde = 0;
            for (size_t k = 0; k < known->literals.size(); ++k) {
                p = std::copy_n(molde.constData() + desde, known->places[k].first - desde, p);
                p = writeValue(p, at(s + known->literals[k]), known->compared[k] != 0);
                desde = known->places[k].second;
            }
            p = std::copy_n(molde.constData() + desde, molde.size() - desde, p);
            sql.truncate(p - inicio);
            same.sql = std::move(sql);
            out.push_back(std::move(same));
            return;
        }
        if (known) {
            Statement same = known->proto;
            same.params.reserve(static_cast<qsizetype>(known->literals.size()));
            for (int k : known->literals) {
                const Token& t = at(s + k);
                same.params.push_back(t.kind == Token::String ? QVariant(owned(t.text)) : numberValue(t.text));
            }
            out.push_back(std::move(same));
            return;
        }
    } else {
        key.truncate(0);
    }
    // Tables the statement names, for the text-column probe.
    tables_.clear();
    for (int k = s; k < e; ++k) {
        if (eqAny(at(k), {"from", "join", "update", "into"}) || (eq(at(k), "delete") && !eq(at(k + 1), "from"))) {
            QString bare;
            qualifiedName(k + 1, e, bare);
            if (!bare.isEmpty())
                tables_ << bare;
        }
    }
    st.returnsRows = eq(f, "select");
    if (st.returnsRows) {
        for (int k = s; k < e; ++k)
            if (eq(at(k), "into")) {
                setError(QStringLiteral("SELECT ... INTO is not supported on this engine."), 156);
                return;
            }
    }
    bindLiterals_ = binds && !st.changesSchema;
    if (!key.isEmpty()) {
        literalTokens_ = &literals;
        if (!binds)
            literalPlaces_ = &places;
    }
    st.sql = render(s, e, &st);
    bindLiterals_ = false;
    literalTokens_ = nullptr;
    literalPlaces_ = nullptr;
    unnumberParams(st.sql, st.params, key.isEmpty() ? nullptr : &literals);
    // The statement's rewriting kept under its shape, with where its
    // literals came from.
    const auto nuevaForma = [&] {
        auto shape = std::make_shared<ShapeCache::Shape>();
        shape->proto = st;
        shape->literals.reserve(literals.size());
        for (int k : literals)
            shape->literals.push_back(k - s);
        return shape;
    };
    const auto guardaForma = [&](std::shared_ptr<ShapeCache::Shape> shape) {
        std::lock_guard<std::mutex> lock(shapes->mutex);
        if (shapes->shapes.size() > 4000)
            shapes->shapes.clear();
        shapes->shapes.insert(QString(key.constData(), key.size()), std::move(shape));
    };
    if (!key.isEmpty() && error.isEmpty() && !binds) {
        // Kept only when every literal the key leaves out was written once,
        // in order, each at a place of its own.
        bool enOrden = literals == shapeLiterals(s, e) && st.params.isEmpty();
        for (size_t k = 0; enOrden && k < places.size(); ++k)
            enOrden = places[k].first <= places[k].second && (k == 0 || places[k - 1].second <= places[k].first)
                && places[k].second <= st.sql.size()
                && QStringView(st.sql).sliced(places[k].first, places[k].second - places[k].first)
                    == writtenLiteral(literals[k]);
        if (enOrden) {
            auto shape = nuevaForma();
            shape->places = std::move(places);
            shape->compared.reserve(literals.size());
            for (int k : literals)
                shape->compared.push_back(comparedLiteral(k) ? 1 : 0);
            guardaForma(std::move(shape));
        }
    } else if (!key.isEmpty() && error.isEmpty() && static_cast<qsizetype>(literals.size()) == st.params.size()) {
        auto shape = nuevaForma();
        shape->proto.params.clear();
        guardaForma(std::move(shape));
    }
    out.push_back(std::move(st));
}

// ---- + on texts ---------------------------------------------------------

bool Worker::columnIsText(const Token& t) const
{
    if (!probe_)
        return false;
    return probe_(t.text, tables_);
}

bool Worker::functionIsText(int word, int lp) const
{
    // Nesting is bounded by the parenthesis depth checked before rewriting.
    const Token& f = at(word);
    if (eqAny(f, {"ltrim", "rtrim", "trim", "substring", "substr", "upper", "lower", "left", "right", "replace",
                  "space", "replicate", "str", "char", "nchar", "getdate", "getutcdate", "sysutcdatetime", "quotename", "reverse",
                  "stuff"}))
        return true;
    if (eqAny(f, {"convert"}))
        return eqAny(at(lp + 1), {"varchar", "nvarchar", "char", "nchar", "text", "ntext"});
    if (eq(f, "cast")) {
        const int rp = matching(lp, n_);
        for (int k = lp + 1; k < rp; ++k)
            if (eq(at(k), "as"))
                return eqAny(at(k + 1), {"varchar", "nvarchar", "char", "nchar", "text", "ntext"});
        return false;
    }
    if (eqAny(f, {"isnull", "coalesce", "max", "min"})) {
        const int rp = matching(lp, n_);
        const auto args = splitArgs(lp, rp);
        for (const auto& a : args)
            if (a.first < a.second && leftIsText(a.second - 1))
                return true;
    }
    return false;
}

bool Worker::leftIsText(int j) const
{
    for (;;) {
        const Token& t = at(j);
        switch (t.kind) {
        case Token::String:
            return true;
        case Token::Word:
        case Token::Name:
            if (t.kind == Token::Word && isKeyword(t))
                return false;
            return columnIsText(t);
        case Token::RParen: {
            const int lp = j >= 0 && j < n_ ? partner_[static_cast<size_t>(j)] : -1;
            if (lp < 0)
                return false;
            if (at(lp - 1).kind == Token::Word && !isKeyword(at(lp - 1)))
                return functionIsText(lp - 1, lp);
            if (eq(at(lp + 1), "select"))
                return false;
            --j;  // the last item inside a parenthesis
            continue;
        }
        default:
            return false;
        }
    }
}

bool Worker::rightIsText(int j) const
{
    const Token& t = at(j);
    switch (t.kind) {
    case Token::String:
        return true;
    case Token::Word:
    case Token::Name: {
        int k = j;
        while (at(k + 1).kind == Token::Dot && (at(k + 2).kind == Token::Word || at(k + 2).kind == Token::Name))
            k += 2;
        if (at(k + 1).kind == Token::LParen && at(k).kind == Token::Word)
            return functionIsText(k, k + 1);
        if (at(k).kind == Token::Word && isKeyword(at(k)))
            return false;
        return columnIsText(at(k));
    }
    case Token::LParen:
        while (at(j).kind == Token::LParen)
            ++j;
        return rightIsText(j);
    default:
        return false;
    }
}

// ---- statement text -----------------------------------------------------

// A literal that is compared, listed in IN (...) or stored by VALUES (...):
// where the dialect compares texts with their trailing blanks (SQL Server
// does not) it loses them there (a fixed-width column pads it again).
bool Worker::comparedLiteral(int i) const
{
    auto isCmp = [](const Token& t) {
        return t.kind == Token::Op
            && (t.text == u"=" || t.text == u"<>" || t.text == u"!=" || t.text == u"<" || t.text == u">"
                || t.text == u"<=" || t.text == u">=");
    };
    const Token& prev = at(i - 1);
    const Token& next = at(i + 1);
    if ((prev.kind == Token::Op && prev.text == u"+") || (next.kind == Token::Op && next.text == u"+"))
        return false;
    if (isCmp(prev) || isCmp(next))
        return true;
    if ((prev.kind == Token::LParen || prev.kind == Token::Comma)
        && (next.kind == Token::RParen || next.kind == Token::Comma) && i >= 0 && i < n_) {
        const int k = enclosing_[static_cast<size_t>(i)];
        if (k < 0)
            return false;
        if (k != listaVista_) {
            listaVista_ = k;
            listaDeValores_ = eqAny(at(k - 1), {"in", "values"});
        }
        return listaDeValores_;
    }
    return false;
}

bool Worker::renderFunction(int i, int e, QString& out, int& next, Statement* st)
{
    const Token& f = at(i);
    if (!eqAny(f, {"getdate", "getutcdate", "sysutcdatetime", "isnull", "len", "substring", "left", "right", "charindex", "convert", "cast",
                   "space", "replicate", "year", "month", "day"})
        && !(eq(f, "replace") && rewritesReplace()))
        return false;
    const int lp = i + 1;
    const int rp = matching(lp, e);
    if (rp < 0) {
        setError(QStringLiteral("Incorrect syntax near '%1'.").arg(f.text), 102);
        next = e;
        return true;
    }
    const auto args = splitArgs(lp, rp);
    auto arg = [&](size_t k) { return k < args.size() ? render(args[k].first, args[k].second, st) : QString(); };
    auto need = [&](size_t lo, size_t hi) {
        if (args.size() < lo || args.size() > hi) {
            setError(QStringLiteral("The %1 function requires %2 argument(s).").arg(f.text.toUpper()).arg(lo), 174);
            return false;
        }
        return true;
    };
    const QString sp = (f.space && !out.isEmpty()) ? QStringLiteral(" ") : QString();
    QString r;
    if (eq(f, "getdate")) {
        r = now();
    } else if (eq(f, "getutcdate")) {
        r = utcNow();
    } else if (eq(f, "sysutcdatetime")) {
        r = utcNowExact();
    } else if (eq(f, "isnull")) {
        if (!need(2, 2))
            return true;
        r = QStringLiteral("COALESCE(%1, %2)").arg(arg(0), arg(1));
    } else if (eq(f, "len")) {
        if (!need(1, 1))
            return true;
        r = length(arg(0));
    } else if (eq(f, "substring")) {
        if (!need(3, 3))
            return true;
        r = substring(arg(0), arg(1), arg(2));
    } else if (eq(f, "left")) {
        if (!need(2, 2))
            return true;
        r = left(arg(0), arg(1));
    } else if (eq(f, "right")) {
        if (!need(2, 2))
            return true;
        r = right(arg(0), arg(1));
    } else if (eq(f, "charindex")) {
        if (!need(2, 3))
            return true;
        // Each argument appears once in the rewriting, so nested calls grow
        // the text only by their own size.
        const QString needle = arg(0), hay = arg(1);
        r = charIndex(needle, hay, args.size() == 3 ? arg(2) : QString());
    } else if (eq(f, "convert") || eq(f, "cast")) {
        QString type;
        QString typeArgs;
        QString value;
        QString style;
        if (eq(f, "convert")) {
            if (!need(2, 3))
                return true;
            const auto& ta = args[0];
            type = at(ta.first).text.toUpper();
            if (ta.second - ta.first > 1)
                typeArgs = render(ta.first + 1, ta.second, st);
            value = arg(1);
            if (args.size() == 3)
                style = arg(2).trimmed();
        } else {
            int as = -1;
            int depth = 0;
            for (int k = lp + 1; k < rp; ++k) {
                if (at(k).kind == Token::LParen)
                    ++depth;
                else if (at(k).kind == Token::RParen)
                    --depth;
                else if (depth == 0 && eq(at(k), "as"))
                    as = k;
            }
            if (as < 0) {
                setError(QStringLiteral("Incorrect syntax near 'CAST'."), 102);
                return true;
            }
            value = render(lp + 1, as, st);
            type = at(as + 1).text.toUpper();
            if (rp - as > 2)
                typeArgs = render(as + 2, rp, st);
        }
        const bool text = isTextType(type);
        if (text && style == u"103") {
            r = dateText103(value);
        } else if (text) {
            r = castText(value);
        } else if (type == u"INT" || type == u"INTEGER" || type == u"SMALLINT" || type == u"TINYINT"
                   || type == u"BIGINT" || type == u"BIT") {
            r = castInteger(value, type == u"BIGINT");
        } else if (type == u"DECIMAL" || type == u"NUMERIC" || type == u"MONEY" || type == u"SMALLMONEY") {
            r = castDecimal(value, typeArgs);
        } else if (type == u"FLOAT" || type == u"REAL") {
            r = castFloat(value);
        } else if (type == u"DATETIME" || type == u"SMALLDATETIME" || type == u"DATE") {
            r = castDate(value, type == u"DATE");
        } else {
            setError(QStringLiteral("Conversion to %1 is not supported on this engine.").arg(type), 243);
            return true;
        }
    } else if (eq(f, "space")) {
        if (!need(1, 1))
            return true;
        r = space(arg(0));
    } else if (eq(f, "replicate")) {
        if (!need(2, 2))
            return true;
        r = replicate(arg(0), arg(1));
    } else if (eq(f, "year") || eq(f, "month") || eq(f, "day")) {
        if (!need(1, 1))
            return true;
        r = datePart(f.text.toLower(), arg(0));
    } else if (eq(f, "replace")) {
        if (!need(3, 3))
            return true;
        r = replace(arg(0), arg(1), arg(2));
    } else {
        return false;
    }
    out += sp, out += r;
    next = rp + 1;
    return true;
}

QChar* WriteText(QChar* p, QStringView v, bool trim)
{
    // A compared literal loses its trailing blanks where the dialect wants
    // it, but an all-blank one stays: it is compared with blanks cut from a
    // fixed-width text (e.g. a SUBSTRING of a key).
    if (trim) {
        qsizetype n = v.size();
        while (n > 0 && v[n - 1] == u' ')
            --n;
        if (n > 0 && !v.first(n).trimmed().isEmpty())
            v = v.first(n);
    }
    *p++ = u'\'';
    // Most values hold no apostrophe: copied whole up to the first.
    const qsizetype llano = v.indexOf(u'\'');
    p = std::copy_n(v.data(), llano < 0 ? v.size() : llano, p);
    if (llano >= 0) {
        for (const QChar c : v.sliced(llano)) {
            if (c == u'\'')
                *p++ = c;
            *p++ = c;
        }
    }
    *p++ = u'\'';
    return p;
}

QChar* Worker::writeValue(QChar* p, const Token& t, bool compared) const
{
    if (t.kind != Token::String) {
        std::copy_n(t.text.constData(), t.text.size(), p);
        return p + t.text.size();
    }
    return WriteText(p, t.text, compared && trimsComparedLiterals());
}

void Worker::appendValue(QString& out, const Token& t, bool compared) const
{
    const qsizetype antes = out.size();
    out.resize(antes + writtenRoom(t));
    QChar* const desde = out.data();
    out.truncate(writeValue(desde + antes, t, compared) - desde);
}

QString Worker::writtenLiteral(int i) const
{
    const Token& t = at(i);
    if (t.kind != Token::String)
        return t.text;
    QString r;
    r.reserve(t.text.size() + 2);
    appendValue(r, t, comparedLiteral(i));
    return r;
}

QString Worker::render(int b, int e, Statement* st)
{
    // Literal places are recorded for the statement's own text only: a part
    // rendered on its own is placed into it elsewhere.
    struct Nivel {
        int& n;
        explicit Nivel(int& depth) : n(depth) { ++n; }
        ~Nivel() { --n; }
    } nivel(renderDepth_);
    QString out;
    out.reserve((e - b) * 8);
    std::vector<QString> limits(1);
    // A trigger's locking SELECT is written by the trigger's own form, and a
    // view locks nothing.
    const bool locking = locksRowsRead() && !inTrigger_ && !(st && st->changesSchema);
    RowLocks locks;
    bool plusChain = false;
    // Where literals are bound, ORDER BY / GROUP BY items and literals get
    // the suite's text collation, so that expressions order, group and
    // compare as columns do (see bindsLiterals()).
    const bool collate = bindLiterals_;
    const QString itemCollation = collate ? textCollation() : QString();
    int collateDepth = -1;
    bool itemOpen = false;
    auto closeItem = [&] {
        if (collateDepth >= 0 && itemOpen) {
            out += itemCollation;
            itemOpen = false;
        }
    };
    for (int i = b; i < e && error.isEmpty(); ++i) {
        if (!omitidos_.empty() && omitidos_[static_cast<size_t>(i)])
            continue;
        const Token& t = tk_[static_cast<size_t>(i)];
        const int depth = static_cast<int>(limits.size());
        if (collate && collateDepth == depth) {
            if (t.kind == Token::Comma || eqAny(t, {"asc", "desc"})) {
                closeItem();
            } else if (eqAny(t, {"having", "union", "order", "for", "option", "except", "intersect"})) {
                closeItem();
                collateDepth = -1;
            } else if (t.kind != Token::RParen) {
                itemOpen = true;
            }
        }
        if (collate && eq(t, "by") && eqAny(at(i - 1), {"order", "group"})) {
            out += (t.space ? QStringLiteral(" ") : QString()) + t.text;
            collateDepth = depth;
            itemOpen = false;
            continue;
        }
        const QString sp = (t.space && !out.isEmpty()) ? QStringLiteral(" ") : QString();
        if (inTrigger_ && triggerRowsAt(i, e, sp, out))
            continue;
        switch (t.kind) {
        case Token::Word: {
            if ((eq(t, "dbo")) && at(i + 1).kind == Token::Dot) {
                ++i;
                if (i + 1 < e && t.space && !out.isEmpty())
                    out += u' ';
                continue;
            }
            if (at(i + 1).kind == Token::LParen && i + 1 < e) {
                int next = i;
                if (renderFunction(i, e, out, next, st)) {
                    i = next - 1;
                    continue;
                }
            }
            if (eq(t, "top") && eqAny(at(i - 1), {"select", "distinct", "all"})) {
                int k = i + 1;
                QString count;
                if (at(k).kind == Token::LParen) {
                    const int rp = matching(k, e);
                    if (rp < 0) {
                        setError(QStringLiteral("Incorrect syntax near 'TOP'."), 102);
                        continue;
                    }
                    count = render(k + 1, rp, st);
                    k = rp + 1;
                } else if (at(k).kind == Token::Number) {
                    count = at(k).text;
                    ++k;
                } else {
                    setError(QStringLiteral("Incorrect syntax near 'TOP'."), 102);
                    continue;
                }
                if (eq(at(k), "percent")) {
                    if (count.trimmed() != u"100")
                        setError(QStringLiteral("TOP ... PERCENT is not supported on this engine."), 102);
                    ++k;
                } else {
                    limits.back() = count;
                }
                if (eq(at(k), "with") && eq(at(k + 1), "ties"))
                    k += 2;
                i = k - 1;
                continue;
            }
            if (eq(t, "with") && at(i + 1).kind == Token::LParen) {
                const int rp = matching(i + 1, e);
                bool hints = rp > i + 2;
                for (int k = i + 2; hints && k < rp; ++k)
                    hints = isTableHint(at(k)) || at(k).kind == Token::Comma;
                if (hints) {
                    if (locking)
                        lockHint(i, i + 2, rp, depth, locks);
                    i = rp;
                    continue;
                }
            }
            // IN takes the collation of its left side only.
            if (collate && (eq(t, "in") || (eq(t, "not") && eq(at(i + 1), "in")))
                && (at(i - 1).kind == Token::RParen || at(i - 1).kind == Token::Name
                    || (at(i - 1).kind == Token::Word && !isKeyword(at(i - 1)))))
                out += itemCollation;
            if (eq(t, "like") || (eq(t, "not") && eq(at(i + 1), "like"))) {
                const bool negated = eq(t, "not");
                const QString op = likeOperator(negated);
                if (!op.isEmpty()) {
                    out += sp, out += op;
                    i += negated ? 1 : 0;
                    continue;
                }
            }
            if (eq(t, "collate") && (at(i + 1).kind == Token::Word || at(i + 1).kind == Token::Name)) {
                out += sp, out += QStringLiteral("COLLATE ") + collation(at(i + 1).text);
                ++i;
                continue;
            }
            if (eq(t, "as") && at(i + 1).kind == Token::String) {
                out += sp, out += QStringLiteral("AS ") + quote(at(i + 1).text);
                ++i;
                continue;
            }
            if (eq(t, "delete") && i == b && !eq(at(i + 1), "from")) {
                out += sp, out += QStringLiteral("DELETE FROM");
                continue;
            }
            if (isKeyword(t)) {
                if (!eqAny(t, {"null", "is", "not"}))
                    plusChain = false;
                out += sp, out += t.text;
            } else if (needsQuoting(t.text)) {
                out += sp, out += quote(t.text);
            } else {
                out += sp, out += t.text;
            }
            break;
        }
        case Token::Name:
            if (t.text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 && at(i + 1).kind == Token::Dot) {
                ++i;
                if (t.space && !out.isEmpty())
                    out += u' ';
                continue;
            }
            out += sp, out += quote(t.text);
            break;
        case Token::String:
            if (bindLiterals_ && st) {
                literal(out, t.space, t.text, st, i);
            } else {
                out += sp;
                const qsizetype desde = out.size();
                out += writtenLiteral(i);
                placeLiteral(i, desde, out.size());
            }
            break;
        case Token::Number:
            if (bindLiterals_ && st && comparedLiteral(i)) {
                literal(out, t.space, numberValue(t.text), st, i);
            } else {
                out += sp;
                const qsizetype desde = out.size();
                out += t.text;
                if (comparedLiteral(i))
                    placeLiteral(i, desde, out.size());
            }
            break;
        case Token::Variable:
            if (t.text.compare(QLatin1String("@@identity"), Qt::CaseInsensitive) == 0
                || t.text.compare(QLatin1String("@@scope_identity"), Qt::CaseInsensitive) == 0) {
                out += sp, out += lastIdentity();
            } else if (t.text.compare(QLatin1String("@@trancount"), Qt::CaseInsensitive) == 0) {
                out += sp, out += TrancountMark;
                if (st)
                    st->usesTrancount = true;
            } else {
                setError(QStringLiteral("Must declare the scalar variable \"%1\".").arg(t.text), 137);
            }
            break;
        case Token::Op:
            if (t.text == u"+") {
                bool text = false;
                if (infersTextConcatenation())
                    text = plusChain || leftIsText(i - 1) || rightIsText(i + 1);
                plusChain = text;
                out += sp, out += (text ? QStringLiteral("||") : t.text);
            } else {
                plusChain = false;
                if (t.text == u"!<")
                    out += sp, out += QStringLiteral(">=");
                else if (t.text == u"!>")
                    out += sp, out += QStringLiteral("<=");
                else
                    out += sp, out += t.text;
            }
            break;
        case Token::LParen: {
            // A bare (NOLOCK) hint after a table name.
            const int rp = matching(i, e);
            if (rp > i + 1 && (at(i - 1).kind == Token::Word || at(i - 1).kind == Token::Name)
                && !isKeyword(at(i - 1))) {
                bool hints = true;
                for (int k = i + 1; hints && k < rp; ++k)
                    hints = isTableHint(at(k)) || at(k).kind == Token::Comma;
                if (hints) {
                    if (locking)
                        lockHint(i, i + 1, rp, depth, locks);
                    i = rp;
                    continue;
                }
            }
            out += sp, out += u'(';
            limits.emplace_back();
            plusChain = false;
            break;
        }
        case Token::RParen:
            if (collateDepth == depth) {
                closeItem();
                collateDepth = -1;
            }
            if (limits.size() > 1) {
                if (!limits.back().isEmpty())
                    out += QStringLiteral(" LIMIT ") + limits.back();
                if (!locks.empty())
                    out += lockClause(depth, partner_[static_cast<size_t>(i)] + 1, i, locks);
                limits.pop_back();
            }
            out += u')';
            break;
        case Token::Comma:
            plusChain = false;
            out += u',';
            break;
        case Token::Dot:
            out += u'.';
            break;
        case Token::Semicolon:
            break;
        }
    }
    if (collateDepth == 1)
        closeItem();
    if (!limits.front().isEmpty())
        out += QStringLiteral(" LIMIT ") + limits.front();
    if (!locks.empty())
        out += lockClause(1, b, e, locks);
    return out;
}

void Worker::lockHint(int hint, int from, int to, int depth, RowLocks& locks)
{
    bool locksRows = false;
    for (int k = from; k < to && !locksRows; ++k)
        locksRows = eqAny(at(k), {"updlock", "xlock"});
    if (!locksRows)
        return;
    // `T`, `db.dbo.T`, `T a` or `T AS a` before the hint: the rows are
    // named by the alias, or by the table's own name.
    int k = hint - 1;
    const auto nombre = [&](int j) { return at(j).kind == Token::Name || (at(j).kind == Token::Word && !isKeyword(at(j))); };
    if (!nombre(k)) {
        setError(QStringLiteral("Incorrect syntax near '%1'.").arg(at(hint).text), 102);
        return;
    }
    const QString alias = quote(at(k).text);
    if (eq(at(k - 1), "as") && nombre(k - 2))
        k -= 2;
    else if (nombre(k - 1))
        k -= 1;
    while (at(k - 1).kind == Token::Dot)
        k -= 2;
    // The rows of a table an outer join may leave out cannot be locked.
    if (eq(at(k - 1), "join") && (eq(at(k - 2), "left") || (eq(at(k - 2), "outer") && eq(at(k - 3), "left")))) {
        setError(QStringLiteral("The rows of a table on the optional side of an outer join cannot be locked (UPDLOCK) "
                                "on this engine."),
                 156);
        return;
    }
    for (const auto& [nivel, nombreDeFilas] : locks)
        if (nivel == depth && nombreDeFilas == alias)
            return;
    locks.emplace_back(depth, alias);
}

QString Worker::lockClause(int depth, int from, int to, RowLocks& locks)
{
    QStringList aliases;
    for (auto it = locks.begin(); it != locks.end();) {
        if (it->first == depth) {
            aliases << it->second;
            it = locks.erase(it);
        } else {
            ++it;
        }
    }
    if (aliases.isEmpty())
        return QString();
    // The level's SELECT (an UPDATE or a DELETE locks its rows already).
    int sel = from;
    while (sel < to && !eq(at(sel), "select")) {
        if (at(sel).kind == Token::LParen && partner_[static_cast<size_t>(sel)] > sel)
            sel = partner_[static_cast<size_t>(sel)];
        ++sel;
    }
    if (sel >= to)
        return QString();
    // What makes the rows a SELECT gives other than the table's rows: the
    // server locks none of them. Its subqueries are their own.
    QString forma;
    for (int k = sel + 1; k < to && forma.isEmpty(); ++k) {
        const Token& t = at(k);
        if (t.kind == Token::LParen && eq(at(k + 1), "select") && partner_[static_cast<size_t>(k)] > k)
            k = partner_[static_cast<size_t>(k)];
        else if (eq(t, "distinct") && (k == sel + 1 || eq(at(k - 1), "all")))
            forma = QStringLiteral("DISTINCT");
        else if (eq(t, "group") && eq(at(k + 1), "by"))
            forma = QStringLiteral("GROUP BY");
        else if (eq(t, "having"))
            forma = QStringLiteral("HAVING");
        else if (eqAny(t, {"union", "except", "intersect"}))
            forma = t.text.toUpper();
        else if (eq(t, "over") && at(k + 1).kind == Token::LParen)
            forma = QStringLiteral("a window function");
        else if (eqAny(t, {"right", "full"}) && (eq(at(k + 1), "join") || eq(at(k + 1), "outer")))
            forma = QStringLiteral("an outer join");
        else if (at(k + 1).kind == Token::LParen
                 && eqAny(t, {"count", "count_big", "sum", "min", "max", "avg", "stdev", "stdevp", "var", "varp",
                              "string_agg", "checksum_agg", "grouping"}))
            forma = QStringLiteral("an aggregate");
    }
    if (!forma.isEmpty()) {
        setError(QStringLiteral("The rows of a SELECT with %1 cannot be locked (UPDLOCK) on this engine.").arg(forma),
                 156);
        return QString();
    }
    return QStringLiteral(" FOR UPDATE OF ") + aliases.join(QStringLiteral(", "));
}

// SQLite looks a numbered parameter (?NNN) up by a walk of the statement's
// whole parameter list each time it codes one, so a statement with
// thousands of them (a long IN list) takes quadratic time to prepare, while
// an unnumbered one (?) just takes the next number. The rewriting numbers
// the values as it meets the literals, which is not always the order they
// stand in in the result (CHARINDEX swaps its arguments, TOP's count moves
// to the end): the parameters are written unnumbered and the values put in
// the order they stand, a value used twice bound twice. `literals` (the
// token of each value, for the shape cache) follows the same order.
// Example: "instr(?2, ?1) ... ?3" with (a, b, c) -> "instr(?, ?) ... ?" with
// (b, a, c).
void unnumberParams(QString& sql, QVariantList& params, std::vector<int>* literals)
{
    if (params.isEmpty())
        return;
    QString out;
    out.reserve(sql.size());
    std::vector<qsizetype> order;
    order.reserve(static_cast<size_t>(params.size()));
    QChar quote;
    const QChar* text = sql.constData();
    const qsizetype n = sql.size();
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?' && i + 1 < n && text[i + 1].isDigit()) {
            qsizetype k = i + 1;
            qsizetype number = 0;
            while (k < n && text[k].isDigit() && number <= params.size())
                number = number * 10 + text[k++].digitValue();
            if (number < 1 || number > params.size())
                return;  // not one of ours: left numbered
            order.push_back(number - 1);
            out.append(text + copied, i - copied);
            out += u'?';
            copied = k;
            i = k - 1;
        }
    }
    out.append(text + copied, n - copied);
    bool same = order.size() == static_cast<size_t>(params.size());
    for (size_t k = 0; same && k < order.size(); ++k)
        same = order[k] == static_cast<qsizetype>(k);
    if (!same) {
        QVariantList values;
        values.reserve(static_cast<qsizetype>(order.size()));
        std::vector<int> tokens;
        for (qsizetype k : order) {
            values.push_back(params.at(k));
            if (literals && static_cast<size_t>(k) < literals->size())
                tokens.push_back((*literals)[static_cast<size_t>(k)]);
        }
        params = std::move(values);
        if (literals)
            *literals = std::move(tokens);
    }
    sql = std::move(out);
}

}  // namespace tsql::detail
