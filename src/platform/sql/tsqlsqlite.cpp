// The rewriter into SQLite's dialect: how SQLite says what the shared
// rewriting (tsqlrewriter.cpp, tsqlddl.cpp) meets.
// - Every literal of SELECT, INSERT, UPDATE, DELETE and IF conditions is a
//   bound value; statements that differ only in them share one rewriting.
//   Texts compare through the TSQL / TSQL_AI collations (sqlitefunctions),
//   so bound text literals, ORDER BY / GROUP BY items and the left side of
//   IN carry them; + between texts becomes ||.
//     SELECT TOP 1 NAME FROM T WHERE CODE = 'c1' ORDER BY LEFT(NAME, 3)
//     -> SELECT NAME FROM "T" WHERE CODE = ? COLLATE TSQL
//        ORDER BY substr(NAME, 1, ?) COLLATE TSQL LIMIT 1     with ("c1", 3)
// - Functions through SQLite's own (substr, instr, strftime, printf) and the
//   platform's tsql_charindex; names quoted as written.
// - DDL: an identity that is the whole key is the rowid (INTEGER PRIMARY
//   KEY AUTOINCREMENT); another identity is filled in after the insert (a
//   trigger of the SQLite backend); types kept as declared; a text column's
//   width kept by the check tsql_width; ALTER TABLE ADD PRIMARY KEY / UNIQUE
//   becomes a unique index named TABLE__NAME, and DROP CONSTRAINT drops it.
// Refuses ALTER COLUMN (156). ALTER TABLE ADD of a reference or a check is
// left out (SQLite cannot add them to a table).
#include "platform/sql/tsqlworker.h"

namespace tsql::detail {

QString SqliteName(const QString& name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

namespace {

class Sqlite final : public Worker {
public:
    using Worker::Worker;

protected:
    QString quote(const QString& name) const override { return SqliteName(name); }
    QString collationName(bool ai) const override { return ai ? QStringLiteral("TSQL_AI") : QStringLiteral("TSQL"); }
    bool bindsLiterals() const override { return true; }
    bool trimsComparedLiterals() const override { return false; }
    bool infersTextConcatenation() const override { return true; }
    // A transaction on a database file begins with BEGIN IMMEDIATE (the
    // SQLite backend): it holds the file's write lock from its first
    // statement, so no other station changes a row it reads meanwhile and
    // a hint that locks rows needs nothing more.
    bool locksRowsRead() const override { return false; }
    QString likeOperator(bool) const override { return QString(); }
    QString lastIdentity() const override { return QStringLiteral("last_insert_rowid()"); }
    bool rewritesReplace() const override { return false; }
    QString now() const override { return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')"); }
    QString utcNow() const override { return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now')"); }
    QString utcNowExact() const override { return QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now')"); }
    QString length(const QString& a) const override { return QStringLiteral("length(rtrim(%1, ' '))").arg(a); }
    QString substring(const QString& a, const QString& from, const QString& count) const override
    {
        return QStringLiteral("substr(%1, %2, %3)").arg(a, from, count);
    }
    QString left(const QString& a, const QString& count) const override
    {
        return QStringLiteral("substr(%1, 1, %2)").arg(a, count);
    }
    QString right(const QString& a, const QString& count) const override
    {
        return QStringLiteral("substr(%1, -(%2))").arg(a, count);
    }
    QString charIndex(const QString& needle, const QString& hay, const QString& start) const override
    {
        if (!start.isEmpty())
            return QStringLiteral("tsql_charindex(%1, %2, %3)").arg(needle, hay, start);
        return QStringLiteral("instr(lower(%1), lower(%2))").arg(hay, needle);
    }
    QString dateText103(const QString& v) const override { return QStringLiteral("strftime('%d/%m/%Y', %1)").arg(v); }
    QString castText(const QString& v) const override { return QStringLiteral("CAST(%1 AS TEXT)").arg(v); }
    QString castInteger(const QString& v, bool) const override { return QStringLiteral("CAST(%1 AS INTEGER)").arg(v); }
    QString castDecimal(const QString& v, const QString&) const override
    {
        return QStringLiteral("CAST(%1 AS NUMERIC)").arg(v);
    }
    QString castFloat(const QString& v) const override { return QStringLiteral("CAST(%1 AS REAL)").arg(v); }
    QString castDate(const QString& v, bool dateOnly) const override
    {
        return dateOnly ? QStringLiteral("strftime('%Y-%m-%d 00:00:00', %1)").arg(v)
                        : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', %1)").arg(v);
    }
    QString space(const QString& count) const override
    {
        return QStringLiteral("substr('%1', 1, %2)").arg(QString(255, u' '), count);
    }
    QString replicate(const QString& text, const QString& count) const override
    {
        return QStringLiteral("replace(printf('%.*c', %2, 'x'), 'x', %1)").arg(text, count);
    }
    QString datePart(const QString& part, const QString& v) const override
    {
        return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)")
            .arg(part == u"year" ? QStringLiteral("%Y") : part == u"month" ? QStringLiteral("%m") : QStringLiteral("%d"),
                 v);
    }
    QString replace(const QString&, const QString&, const QString&) const override { return QString(); }

    QString columnType(const QString& type, const QString& args, bool isMax, int, bool identity,
                       bool rowid) const override
    {
        if (identity)
            return rowid ? QStringLiteral("INTEGER") : type + QStringLiteral(" IDENTITY");
        if (isMax)
            return type;
        return args.isEmpty() ? type : type + u'(' + args + u')';
    }
    bool identityKeyIsRowid() const override { return true; }
    void collateColumn(QString& sql, const QString& coll) const override
    {
        sql += QStringLiteral(" COLLATE ") + collation(coll);
    }
    bool identityFilledAfterInsert() const override { return true; }
    // SQLite wants default expressions in parentheses.
    QString defaultValue(const QString& e) const override { return e.startsWith(u'(') ? e : u'(' + e + u')'; }
    QString widthCheck(const QString& column, int width) const override
    {
        return QStringLiteral("CONSTRAINT tsql_width CHECK (length(rtrim(%1, ' ')) <= %2)").arg(column).arg(width);
    }
    QString indexOrder(const Token& word) const override { return word.text.toUpper(); }

    void addConstraint(TableChange& change, const QString& name, int c, int end) override
    {
        if (!eqAny(at(c), {"primary", "unique"}))
            return;  // a reference or a check cannot be added to a table
        int m = c + (eq(at(c), "primary") ? 2 : 1);
        while (eqAny(at(m), {"clustered", "nonclustered"}))
            ++m;
        const int r = matching(m, end);
        change.push(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 %3")
                        .arg(quote(change.table + QStringLiteral("__") + (name.isEmpty() ? QStringLiteral("key") : name)),
                             change.quoted, columnList(m, r)));
    }
    void addColumn(TableChange& change, const QString& columnSql) override
    {
        change.push(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(change.quoted, columnSql));
    }
    void endAdd(TableChange&) override {}
    void dropConstraint(TableChange& change, const QString& name) override
    {
        change.push(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quote(change.table + QStringLiteral("__") + name)));
    }
    void alterColumn(TableChange&, int, int) override
    {
        setError(QStringLiteral("ALTER COLUMN is not supported on this engine."), 156);
    }
    // Row triggers: a statement reads its row by the row's number, the
    // deleted one before it changes (a BEFORE trigger), the inserted one
    // after. One trigger per event and moment, named after the T-SQL one.
    // A writer holds the whole database: the statements that only lock
    // rows are left out. Statements under a condition go in a trigger of
    // their own asking it of the row (WHEN), named with its place in the
    // order ("_2", "_3" ...); the engine runs the triggers of one event
    // and moment newest first, so they are created last to first.
    QString triggerRows(bool inserted, const QString& table) const override
    {
        return QStringLiteral("SELECT * FROM %1 WHERE rowid = %2.rowid")
            .arg(quote(table), inserted ? QStringLiteral("NEW") : QStringLiteral("OLD"));
    }
    static constexpr int kTramos = 8;  // triggers at most per event and moment
    void createTrigger(const Trigger& d, std::vector<Statement>& out) override
    {
        const auto sentencia = [&](const QString& sql) { pushSchemaStatement(out, sql); };
        // Each trigger takes, in their order, the statements that read
        // `lee` or (`tambienNinguna`) read neither table.
        struct Parte {
            const char* sufijo;
            const char* momento;
            bool evento;
            int lee;
            bool tambienNinguna;
            bool actualiza;
        };
        const Parte partes[] = {{"_ins", "AFTER INSERT", d.onInsert, Trigger::Inserted, true, false},
                                {"_upd_antes", "BEFORE UPDATE", d.onUpdate, Trigger::Deleted, false, true},
                                {"_upd", "AFTER UPDATE", d.onUpdate, Trigger::Inserted, true, true},
                                {"_del_antes", "BEFORE DELETE", d.onDelete, Trigger::Deleted, false, false},
                                {"_del", "AFTER DELETE", d.onDelete, Trigger::None, true, false}};
        const auto nombre = [&](const Parte& p, int tramo) {
            return quote(d.name + QLatin1String(p.sufijo) + (tramo ? QStringLiteral("_%1").arg(tramo + 1) : QString()));
        };
        for (const Parte& p : partes)
            for (int t = 0; t < kTramos; ++t)
                sentencia(QStringLiteral("DROP TRIGGER IF EXISTS ") + nombre(p, t));
        // A row's identity is filled in by an update right after its insert
        // (the engine's own, see SqliteBackend::refreshFixups); SQL Server
        // fills it in the insert itself, so that update is not one the
        // table's update triggers see: it is the only one that finds the
        // identity empty.
        QString identidad;
        if (d.onUpdate && identityProbe && *identityProbe)
            identidad = (*identityProbe)(d.table);
        for (const Parte& p : partes) {
            // The part's statements in stretches of one condition.
            // A statement that reads both tables runs in the part that
            // reads the row going out and in the one that reads the row
            // coming in, each time with no rows of the other.
            std::vector<std::pair<QString, QStringList>> tramos;
            for (const auto& st : d.sinFilas(p.lee == Trigger::Deleted ? Trigger::Inserted : Trigger::Deleted))
                if (p.evento && !(st.lee & Trigger::Locks)
                    && (st.lee == p.lee || (p.tambienNinguna && st.lee == Trigger::None))) {
                    if (tramos.empty() || tramos.back().first != st.si)
                        tramos.push_back({st.si, {}});
                    tramos.back().second << st.sql;
                }
            if (static_cast<int>(tramos.size()) > kTramos) {
                setError(QStringLiteral("A trigger has more than %1 stretches of statements under one condition for "
                                        "one event on this engine.")
                             .arg(kTramos),
                         156);
                return;
            }
            for (int t = static_cast<int>(tramos.size()) - 1; t >= 0; --t) {
                QStringList cuando;
                if (p.actualiza && !identidad.isEmpty())
                    cuando << QStringLiteral("OLD.%1 IS NOT NULL").arg(quote(identidad));
                if (!tramos[static_cast<size_t>(t)].first.isEmpty())
                    cuando << tramos[static_cast<size_t>(t)].first;
                sentencia(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW%4 BEGIN %5; END")
                              .arg(nombre(p, t), QLatin1String(p.momento), quote(d.table),
                                   cuando.isEmpty() ? QString() : QStringLiteral(" WHEN ") + cuando.join(QStringLiteral(" AND ")),
                                   tramos[static_cast<size_t>(t)].second.join(QStringLiteral("; "))));
            }
        }
    }
};

}  // namespace

std::unique_ptr<Worker> SqliteRewriter(const Translator::TextColumnProbe& probe, const std::vector<Token>& t)
{
    return std::make_unique<Sqlite>(probe, t);
}

}  // namespace tsql::detail
