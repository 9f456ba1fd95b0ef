// The rewriting's state for one text: its tokens, the statement splitter
// (tsqlsplitter.cpp), the rewriter of SELECT, INSERT, UPDATE and DELETE
// (tsqlrewriter.cpp), the DDL translator (tsqlddl.cpp) and the shape cache
// (tsqlshapes.cpp), all written once for every target. What a target
// dialect says its own way is asked of it through the hooks below, one
// implementation per dialect: tsqlsqlite.cpp, tsqlpostgres.cpp. What each
// part accepts and refuses is said at the top of its file.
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
        // Where literals are written into the text (an INSERT of literal
        // rows): each literal's place in proto.sql, which a statement of
        // the shape fills with its own literals.
        std::vector<std::pair<qsizetype, qsizetype>> places;
        std::vector<char> compared;  // whether each of those literals is compared (see comparedLiteral)
    };
    std::mutex mutex;
    QHash<QString, std::shared_ptr<const Shape>> shapes;
};

namespace detail {

// The values bound to unnumbered parameters, in the order they stand.
void unnumberParams(QString& sql, QVariantList& params, std::vector<int>* literals);

// What a worker reads before the first token or past the last: an end of
// statement. Made once, not checked for at every read.
inline const Token kFueraDelTexto{Token::Semicolon, false, QString()};

class Worker {
public:
    Worker(const Translator::TextColumnProbe& probe, const std::vector<Token>& t)
        : probe_(probe), tk_(t), n_(static_cast<int>(t.size()))
    {
        // Each parenthesis's partner and each token's innermost open
        // parenthesis, found once, so that no question about them scans.
        TakeBuffer<int, 0>(partner_);
        TakeBuffer<int, 1>(enclosing_);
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
    virtual ~Worker()
    {
        GiveBackBuffer<int, 0>(partner_);
        GiveBackBuffer<int, 1>(enclosing_);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Deeper texts are refused whole: the rewriting recurses once per level.
    bool tooDeep() const { return maxDepth_ > kMaxNesting; }

    void parseList(int& i, int end, std::vector<Statement>& out, bool untilEnd);

    QString error;
    long native = 0;
    // Statements of one shape (the same tokens but for their bound
    // literals) share one rewriting; null: every statement is rewritten.
    ShapeCache* shapes = nullptr;
    // The identity column a table has filled in by an update after its
    // insert (Translator::IdentityProbe); null or empty: none.
    const Translator::IdentityProbe* identityProbe = nullptr;

protected:
    // ---- What a target dialect says its own way ---------------------------
    // Function arguments come already rewritten.

    // A name as the dialect writes it.
    virtual QString quote(const QString& name) const = 0;
    // The suite's case-insensitive (and accent-insensitive) text collation.
    virtual QString collationName(bool accentInsensitive) const = 0;
    // Literals of SELECT, INSERT, UPDATE, DELETE and IF conditions become
    // bound values, and statements that differ only in them share one
    // rewriting (the shape cache). Also: ORDER BY and GROUP BY items, bound
    // text literals and the left side of IN carry the text collation,
    // since only the dialect's columns do.
    virtual bool bindsLiterals() const = 0;
    // A literal that is compared, listed in IN or stored by VALUES loses its
    // trailing blanks (the dialect compares them; SQL Server does not).
    virtual bool trimsComparedLiterals() const = 0;
    // + between texts is written ||; otherwise + stays as written.
    virtual bool infersTextConcatenation() const = 0;
    // A SELECT whose table carries the UPDLOCK or XLOCK hint locks the rows
    // it reads of that table until the transaction ends (FOR UPDATE OF its
    // alias); otherwise the hint goes as every other hint does.
    virtual bool locksRowsRead() const = 0;
    // The dialect's LIKE / NOT LIKE operator; empty: the words as written.
    virtual QString likeOperator(bool negated) const = 0;
    // @@IDENTITY.
    virtual QString lastIdentity() const = 0;
    virtual bool rewritesReplace() const = 0;
    virtual QString now() const = 0;  // getDate()
    // GETUTCDATE(): the same clock in universal time, one time base for
    // stations in any zone.
    virtual QString utcNow() const = 0;
    // SYSUTCDATETIME(): the clock in universal time to below the second,
    // read when the statement evaluates it: what measures how late a
    // message reached the server.
    virtual QString utcNowExact() const = 0;
    virtual QString length(const QString& a) const = 0;  // LEN: without trailing blanks
    virtual QString substring(const QString& a, const QString& from, const QString& count) const = 0;
    virtual QString left(const QString& a, const QString& count) const = 0;
    virtual QString right(const QString& a, const QString& count) const = 0;
    // CHARINDEX, case-insensitive; `start` empty when not given.
    virtual QString charIndex(const QString& needle, const QString& hay, const QString& start) const = 0;
    virtual QString dateText103(const QString& value) const = 0;  // CONVERT(text, date, 103): dd/mm/yyyy
    virtual QString castText(const QString& value) const = 0;
    virtual QString castInteger(const QString& value, bool big) const = 0;
    virtual QString castDecimal(const QString& value, const QString& typeArgs) const = 0;
    virtual QString castFloat(const QString& value) const = 0;
    virtual QString castDate(const QString& value, bool dateOnly) const = 0;
    virtual QString space(const QString& count) const = 0;
    virtual QString replicate(const QString& text, const QString& count) const = 0;
    virtual QString datePart(const QString& part, const QString& value) const = 0;  // "year", "month", "day"
    virtual QString replace(const QString& text, const QString& what, const QString& with) const = 0;
    // DDL. The column's type for a SQL Server type (upper case) and its
    // arguments; empty: no such type. `rowid`: an identity that is the
    // table's whole key (only when identityKeyIsRowid()).
    virtual QString columnType(const QString& type, const QString& args, bool isMax, int width, bool identity,
                               bool rowid) const = 0;
    // An identity column that is the table's whole key becomes the row's
    // own number.
    virtual bool identityKeyIsRowid() const = 0;
    // A text column's collation, `tsqlCollation` the one written (or empty).
    virtual void collateColumn(QString& columnSql, const QString& tsqlCollation) const = 0;
    // A non-key identity is filled in after the insert (so it is not NOT NULL).
    virtual bool identityFilledAfterInsert() const = 0;
    virtual QString defaultValue(const QString& expression) const = 0;
    // The check that keeps a text column within its declared width; empty:
    // the column's type keeps it.
    virtual QString widthCheck(const QString& quotedColumn, int width) const = 0;
    // A key or index column's ASC / DESC word as the dialect keeps it.
    virtual QString indexOrder(const Token& word) const = 0;
    // ALTER TABLE: what the statement adds or changes, item by item.
    struct TableChange {
        QString table, quoted;
        std::vector<Statement>* out = nullptr;
        QStringList parts;  // items kept for one statement at the end
        void push(const QString& sql)
        {
            Statement st;
            st.changesSchema = true;
            st.table = table;
            st.sql = sql;
            out->push_back(std::move(st));
        }
    };
    // ADD [CONSTRAINT name] PRIMARY KEY / UNIQUE / FOREIGN KEY / CHECK at
    // token `c` up to `end`.
    virtual void addConstraint(TableChange& change, const QString& name, int c, int end) = 0;
    virtual void addColumn(TableChange& change, const QString& columnSql) = 0;
    virtual void endAdd(TableChange& change) = 0;
    virtual void dropConstraint(TableChange& change, const QString& name) = 0;
    // ALTER COLUMN name type [NULL | NOT NULL] at token `k` (the column's name).
    virtual void alterColumn(TableChange& change, int k, int end) = 0;
    // A trigger after INSERT, UPDATE and/or DELETE on a table, its
    // statements already rewritten, each with the rows it reads: the
    // statements that create it, replacing one of the same name. A
    // statement marked Locks is a SELECT that only locks the rows it reads
    // for update, in its order (taken where sessions change rows at once,
    // left out where one writer holds the whole database). A statement
    // with a condition (IF EXISTS (SELECT ... FROM inserted|deleted ...),
    // rewritten, reading the rows the statement reads) runs only when the
    // condition holds; consecutive statements share one condition when
    // its text is the same.
    struct Trigger {
        QString name, table;  // bare
        bool onInsert = false, onUpdate = false, onDelete = false;
        enum Reads { None = 0, Inserted = 1, Deleted = 2, Locks = 4 };
        struct Sentencia {
            QString sql;    // rewritten statement
            int lee = 0;    // what it reads
            QString si;     // its condition, empty for none
            // The condition reads the trigger's rows and no table: its value
            // holds for the whole run of the trigger.
            bool siFijo = false;
            // A statement that reads both tables, and its condition, as
            // they read where no row is deleted ([0]) or none inserted ([1]).
            QString sin[2], siSin[2];
        };
        std::vector<Sentencia> statements;
        // The statements as they run where the rows `ninguna` (Inserted or
        // Deleted; None: both are there) are none: those that read only
        // them left out, those that read both in the form that reads the
        // others alone (and marked as reading those).
        std::vector<Sentencia> sinFilas(int ninguna) const
        {
            std::vector<Sentencia> r;
            r.reserve(statements.size());
            for (const Sentencia& s : statements) {
                const int lee = s.lee & ~Locks;
                if (ninguna == None || (lee != ninguna && lee != (Inserted | Deleted))) {
                    r.push_back(s);
                } else if (lee != ninguna) {
                    const size_t v = ninguna == Deleted ? 0 : 1;
                    Sentencia f = s;
                    f.sql = s.sin[v];
                    f.si = s.siSin[v];
                    f.lee = (lee & ~ninguna) | (s.lee & Locks);
                    r.push_back(std::move(f));
                }
            }
            return r;
        }
    };
    virtual void createTrigger(const Trigger& trigger, std::vector<Statement>& out) = 0;
    static void pushSchemaStatement(std::vector<Statement>& out, const QString& sql)
    {
        Statement st;
        st.changesSchema = true;
        st.sql = sql;
        out.push_back(std::move(st));
    }
    // What a trigger's statement reads in place of the table of the rows
    // inserted (or deleted); empty: the table by that name.
    virtual QString triggerRows(bool inserted, const QString& table) const = 0;

    const Token& at(int i) const { return (i >= 0 && i < n_) ? tk_[static_cast<size_t>(i)] : kFueraDelTexto; }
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
    // Row locks (UPDLOCK, XLOCK) of the SELECTs being rendered: the level of
    // parentheses whose SELECT reads the table, and the table's alias as
    // written.
    using RowLocks = std::vector<std::pair<int, QString>>;
    // The hint whose first token is `hint` (WITH, or the parenthesis of a
    // bare hint) and whose names run from..to, at the level `depth`.
    void lockHint(int hint, int from, int to, int depth, RowLocks& locks);
    // What ends the level `depth` (tokens from..to) after its LIMIT: the
    // locks of its SELECT, or nothing; sets the error where the SELECT's
    // rows cannot be locked.
    QString lockClause(int depth, int from, int to, RowLocks& locks);
    bool renderFunction(int i, int e, QString& out, int& next, Statement* st);
    QString collation(const QString& tsqlName) const;
    // " COLLATE " and the text collation, written after bound literals and
    // collated items.
    const QString& textCollation()
    {
        if (textCollation_.isEmpty())
            textCollation_ = QStringLiteral(" COLLATE ") + collationName(false);
        return textCollation_;
    }
    QString textCollation_;
    // + on texts (where the dialect writes them ||).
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
            out += textCollation();
    }
    // DDL
    void createTable(int s, int e, std::vector<Statement>& out);
    void createIndex(int s, int e, std::vector<Statement>& out);
    void alterTable(int s, int e, std::vector<Statement>& out);
    void dropIndex(int s, int e, std::vector<Statement>& out);
    void createTrigger(int& i, int end, std::vector<Statement>& out);
    bool triggerRowsAt(int i, int e, const QString& sp, QString& out);
    QString triggerMerge(int s, int e);
    // The tokens lp..rp of a trigger's condition read the trigger's rows and no table.
    bool soloFilasDelDisparador(int lp, int rp) const;
    bool inTrigger_ = false;     // rewriting a trigger's statements
    QString triggerTable_;       // the trigger's table
    int triggerReads_ = 0;       // Trigger::Reads of the statement being rewritten
    // The table (Trigger::Inserted or Deleted) read as no rows in the
    // statement being rewritten; 0: both as they are.
    int triggerSinFilas_ = 0;
    // Tokens left out of what render() writes (empty: none): the branches of
    // a UNION ALL that read only the rows of triggerSinFilas_.
    std::vector<char> omitidos_;
    void omiteRamasSinFilas(int b, int e);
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

    const Translator::TextColumnProbe& probe_;
    const std::vector<Token>& tk_;
    int n_;
    std::vector<int> partner_, enclosing_;
    // The last parenthesis asked whether it holds a VALUES or IN list, and
    // the answer: the literals of one list ask it one after another.
    mutable int listaVista_ = -1;
    mutable bool listaDeValores_ = false;
    int maxDepth_ = 0;
    int nesting_ = 0;      // BEGIN ... END blocks and IF statements open
    std::vector<int>* literalTokens_ = nullptr;  // where each bound literal came from
    // Where each literal written into the text stands in it (an INSERT of
    // literal rows, where the dialect writes its literals).
    std::vector<std::pair<qsizetype, qsizetype>>* literalPlaces_ = nullptr;
    int renderDepth_ = 0;  // render() calls open: only the statement's own records places
    void placeLiteral(int token, qsizetype from, qsizetype to)
    {
        if (literalPlaces_ && renderDepth_ == 1) {
            literalTokens_->push_back(token);
            literalPlaces_->emplace_back(from, to);
        }
    }
    bool shapeKey(int s, int e, QString& key) const;
    // The tokens a shape leaves out of its key, from the statement's start.
    std::vector<int> shapeLiterals(int s, int e) const;
    // A literal as the dialect writes it into the text (compared literals
    // without trailing blanks where the dialect wants it).
    QString writtenLiteral(int i) const;
    // A literal written as writtenLiteral writes it, given whether it is
    // compared.
    void appendValue(QString& out, const Token& t, bool compared) const;
    // The same written at p, which has writtenRoom(t) characters of room;
    // returns the end of what was written.
    QChar* writeValue(QChar* p, const Token& t, bool compared) const;
    static qsizetype writtenRoom(const Token& t) { return t.kind == Token::String ? 2 + 2 * t.text.size() : t.text.size(); }
    QString key_;  // reused for every statement's shape
};

// The rewriter of each target dialect.
std::unique_ptr<Worker> SqliteRewriter(const Translator::TextColumnProbe& probe, const std::vector<Token>& t);
std::unique_ptr<Worker> PostgresRewriter(const Translator::TextColumnProbe& probe, const std::vector<Token>& t);
QString SqliteName(const QString& name);
QString PostgresName(const QString& name);

}  // namespace detail

}  // namespace tsql
