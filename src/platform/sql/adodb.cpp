#include "platform/sql/adodb.h"

#include "platform/sql/anticipada.h"
#include "platform/sql/backend.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/errors.h"
#include "platform/sql/execoptions.h"
#include "platform/sql/reconexion.h"
#include "platform/sql/textopreparado.h"
#include "platform/sql/truncamiento.h"
#include "platform/sql/tsql.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <atomic>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>

namespace adodb {

namespace {

QHash<QString, QString> parseConnectionText(const QString& text)
{
    QHash<QString, QString> r;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eqPos = part.indexOf(u'=');
        if (eqPos < 0)
            continue;
        r.insert(part.left(eqPos).trimmed().toLower(), part.mid(eqPos + 1).trimmed());
    }
    return r;
}

QString firstOf(const QHash<QString, QString>& kv, std::initializer_list<const char*> keys)
{
    for (const char* k : keys) {
        const auto it = kv.constFind(QString::fromLatin1(k));
        if (it != kv.constEnd())
            return it.value();
    }
    return {};
}


// A plain statement: no transaction's start or end, no branch, no change of
// the schema and no values bound apart (one that goes to the engine together
// with others).
bool EsLlana(const tsql::Statement& st)
{
    return st.kind == tsql::Statement::Sql && !st.changesSchema && st.params.isEmpty();
}

// Whether a translated text is one plain read: a single SELECT that returns
// rows and neither writes, locks nor waits for anything.
bool EsLectura(const tsql::Translation& tr)
{
    if (tr.statements.size() != 1)
        return false;
    const tsql::Statement& st = tr.statements.front();
    if (st.kind != tsql::Statement::Sql || !st.returnsRows || st.changesSchema || st.usesTrancount)
        return false;
    const QStringView sql = QStringView(st.sql).trimmed();
    if (!sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return false;
    // None of these anywhere in it, in any case: one pass over the text.
    static constexpr const char* kPalabras[] = {"into", "lock", "update", "share", "nextval", "setval", "sleep", ";"};
    const auto minuscula = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    // The characters a word of them starts with, so that any other is
    // passed at one look.
    static constexpr auto kIniciales = [] {
        std::array<bool, 128> t{};
        for (const char* palabra : kPalabras)
            t[static_cast<unsigned char>(palabra[0])] = true;
        return t;
    }();
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = minuscula(sql[i].unicode());
        if (c >= 128 || !kIniciales[c])
            continue;
        for (const char* palabra : kPalabras) {
            if (static_cast<char16_t>(palabra[0]) != c)
                continue;
            qsizetype k = 1;
            while (palabra[k] && i + k < n && minuscula(sql[i + k].unicode()) == static_cast<char16_t>(palabra[k]))
                ++k;
            if (!palabra[k])
                return false;
        }
    }
    return true;
}

}  // namespace

// ---- results ---------------------------------------------------------------

class RecordsetImpl {
public:
    bool open = false;
    Connection* conn = nullptr;
    long lockType = adLockReadOnly;
    QString table;  // source table when the recordset can be edited
    mutable std::vector<Field> fields;
    // The rows: the recordset's own, or those read ahead, shared with the
    // connection (and any other recordset opened on the same read) until
    // the recordset changes them.
    std::vector<std::vector<QVariant>> propias;
    std::shared_ptr<const RowSet> compartidas;
    const std::vector<std::vector<QVariant>>& rows() const { return compartidas ? compartidas->rows : propias; }
    std::vector<std::vector<QVariant>>& rowsToChange()
    {
        if (compartidas) {
            propias = compartidas->rows;
            compartidas.reset();
        }
        return propias;
    }
    long pos = 0;  // 0-based; -1 before the first row; rows().size() after the last
    long editMode = 0;
    std::vector<QVariant> buffer;
    std::vector<bool> changed;
    Field none;

    void load(RowSet&& rs)
    {
        fields = std::move(rs.fields);
        propias = std::move(rs.rows);
        compartidas.reset();
        pos = 0;
        editMode = 0;
        open = true;
    }
    void load(std::shared_ptr<const RowSet> rs)
    {
        fields = rs->fields;
        propias.clear();
        compartidas = std::move(rs);
        pos = 0;
        editMode = 0;
        open = true;
    }
    bool onRow() const { return pos >= 0 && pos < static_cast<long>(rows().size()); }
    long indexOf(const QString& name) const
    {
        // Names of another length never match: the folding compare is kept
        // for the few that could.
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].Name.size() == name.size() && MismoNombre(fields[i].Name, name))
                return static_cast<long>(i);
        return -1;
    }
    // Two names of one length, case ignored: plain ASCII compared here
    // (nearly every column name), anything else by the library's folding.
    static bool MismoNombre(const QString& a, const QString& b)
    {
        const QChar* x = a.constData();
        const QChar* y = b.constData();
        for (qsizetype k = 0; k < a.size(); ++k) {
            char16_t c = x[k].unicode(), d = y[k].unicode();
            if (c >= 0x80 || d >= 0x80)
                return a.compare(b, Qt::CaseInsensitive) == 0;
            if (c == d)
                continue;
            c = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            d = d >= u'A' && d <= u'Z' ? char16_t(d + 32) : d;
            if (c != d)
                return false;
        }
        return true;
    }
    QVariant valueAt(long i) const
    {
        if (i < 0 || i >= static_cast<long>(fields.size()))
            return {};
        if (editMode != 0)
            return buffer[static_cast<size_t>(i)];
        if (!onRow())
            return {};
        return rows()[static_cast<size_t>(pos)][static_cast<size_t>(i)];
    }
};

// ---- connection --------------------------------------------------------------

class ConnectionImpl {
public:
    explicit ConnectionImpl(Connection* owner) : owner_(owner) {}
    ~ConnectionImpl() { close(); }

    Connection* owner_;
    // The backend of the engine last opened or tried (its name is the
    // source of the errors); open while `isOpen`.
    std::unique_ptr<Backend> backend;
    bool isOpen = false;
    Engine engine = Engine::None;  // the open engine, None while closed
    // The server name of the last open, tried or done.
    ServerName serverName;
    std::unique_ptr<tsql::Translator> translator;
    int tranLevel = 0;
    // The connection died inside a transaction (deadInTran); once it is
    // closed and opened again, the server has dropped that transaction
    // (tranLost): until the caller ends it (ROLLBACK, or a COMMIT that then
    // fails) its statements fail instead of running one by one on the new
    // session. tranLevel keeps the caller's count meanwhile.
    bool deadInTran = false;
    bool tranLost = false;
    // A failed all-or-nothing text ended the transaction (terminaTrasFalla):
    // the caller's ROLLBACK that follows finds nothing to end and is taken
    // without complaint.
    bool terminadaPorFalla = false;
    // The text running stored a change outside any transaction.
    bool guardadoSuelto = false;
    // The session was lost at a statement (or a reconnection failed) and
    // the connection has not been opened since; `reconnect` is the
    // program's way to open it again before the next statement.
    bool lost = false;
    bool reconnecting = false;
    std::function<bool()> reconnect;
    std::vector<std::pair<QString, std::function<void()>>> alVolver;  // OnReopen, in the order first set
    // The login of the last open that succeeded, for MantieneSesion's.
    QString openUser;
    QString openPassword;
    // The connection was closed while open and no open has succeeded
    // since: an open that fails then is a reconnection that failed, and
    // leaves the connection lost, so that the next statement tries again
    // instead of finding it closed.
    bool reopening = false;
    // The server's name for the session open now (see Backend::sessionName),
    // and for the last one found lost.
    QString sessionName;
    QString lostSession;
    // The last session the connection had open before the one open now (or
    // before it was closed): a lock the connection keeps may still be held
    // there while the server has not ended it.
    QString previousSession;
    std::function<void(bool)> avisoEspera;
    std::function<void(std::chrono::milliseconds)> ticEspera;
    // The session locks the connection keeps (TomaBloqueoDeSesion), each
    // with whether the session open now holds it: taken again on every
    // session it opens.
    QList<std::pair<QString, bool>> sessionLocks;
    // The connection answers as an engine without session locks
    // (SinBloqueosDeSesion).
    bool withoutSessionLocks = false;
    // What the connection's user keeps with it (GuardaConLaConexion).
    QHash<QString, std::shared_ptr<void>> kept;
    // The entry of `key` in sessionLocks; its end() when the connection
    // keeps no lock on it.
    QList<std::pair<QString, bool>>::iterator sessionLock(const QString& key)
    {
        return std::find_if(sessionLocks.begin(), sessionLocks.end(), [&](const auto& l) { return l.first == key; });
    }
    long appliedTimeout = -1;
    // The text running is one the caller rolls back whole after any
    // failure (adExecuteAllOrNothing): its plain statements may reach the
    // engine together.
    bool allOrNothing = false;
    // Reads sent ahead (AnticipaLecturas): the caller's text and its rows.
    std::vector<std::pair<QString, std::shared_ptr<const RowSet>>> anticipadas;
    // The reads noted since AnotaLecturas, while `anotando`.
    bool anotando = false;
    QStringList anotadas;
    // Lists kept for the connection's user (LecturasPrevistas).
    QHash<QString, QStringList> previstas;
    // Reads that go in the round trip of the plain statements of the text
    // running, after them (EjecutaYAnticipa): the engine's texts, cleared
    // once sent, and their rows.
    QStringList lecturasTras;
    std::vector<RowSet> filasTras;
    // A text sent without waiting for its answer (EnviaSinEsperar): the
    // engine keeps its answer (enMotor), or it ran at once and its answer
    // is here.
    struct Enviado {
        QString texto;
        bool enMotor = false;
        Status estado;
        std::vector<Error> errores;
        RowSet filas;
    };
    std::optional<Enviado> enviado;

    // A statement's text as it goes to the engine, with the transaction
    // count it names, if any, at the current level.
    QString textoDe(const tsql::Statement& st) const
    {
        if (!st.usesTrancount)
            return st.sql;
        return QString(st.sql).replace(tsql::TrancountMark, QString::number(tranLevel));
    }

    // Ends what was read ahead and the noting of reads.
    void descartaAnticipadas()
    {
        anticipadas.clear();
        anotando = false;
    }

    Status fail(Error e)
    {
        descartaAnticipadas();
        // A text that stored a change of its own before it failed (outside
        // any transaction) cannot say that nothing was stored.
        if (guardadoSuelto)
            e.Description.remove(u' ' + errors::NadaGrabado());
        guardadoSuelto = false;
        if (e.NativeError == nativeLostConnection)
            markLost();
        if (backend && !backend->errorSource().isEmpty())
            e.Source = backend->errorSource();
        owner_->errors().Replace({e});
        return Status{e.Number, e.Description, e.Source};
    }
    void markLost()
    {
        lost = true;
        if (isOpen && !sessionName.isEmpty())
            lostSession = sessionName;
        // Whatever that session held is no longer this connection's to count
        // on: gone with it, or held by a session the connection no longer
        // uses until the server ends it.
        for (auto& l : sessionLocks)
            l.second = false;
    }
    static Status statusOnly(long number, const QString& description)
    {
        return Status{number, description, QStringLiteral("ADODB.Connection")};
    }
    static Status closedStatus()
    {
        return statusOnly(adErrConnectionClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    }

    // False when the backend refused: a statement of the calling thread's
    // own still waits on the session, which stays open.
    bool close()
    {
        descartaAnticipadas();
        if (!isOpen)
            return true;
        if (!backend->close())
            return false;
        isOpen = false;
        if (!sessionName.isEmpty())
            previousSession = sessionName;
        for (auto& l : sessionLocks)
            l.second = false;
        engine = Engine::None;
        if (deadInTran)
            tranLost = true;
        deadInTran = false;
        if (!tranLost)
            tranLevel = 0;
        appliedTimeout = -1;
        translator.reset();
        return true;
    }

    // Before a statement: a connection lost earlier is opened again first.
    // False when it could not be (the statement then fails as lost).
    bool resume()
    {
        if (!lost || !reconnect || reconnecting)
            return true;
        reconnecting = true;
        const bool ok = reconnect();
        reconnecting = false;
        return ok && isOpen && !lost;
    }
    Status lostStatus() { return fail(errors::LostConnection()); }
    // A statement sent from the thread whose own statement on this session
    // still waits (code that wait let run: a repaint, a call posted before
    // it) is refused unsent, and nothing of the connection is touched: the
    // waiting statement's errors, its reads ahead, its options stay its own.
    bool refusedHere(Status* s) const
    {
        if (!isOpen || !backend || !backend->sessionHeldHere())
            return false;
        const Error e = errors::SessionBusy();
        *s = Status{e.Number, e.Description, e.Source};
        return true;
    }
    // A connection lost inside the caller's transaction and not opened
    // again since: the caller's COMMIT or ROLLBACK ends that transaction
    // all the same, with nothing sent (the lost session took it), so that
    // the next statement opens the connection again and runs instead of
    // failing on a transaction no one can end.
    bool endsLostTransaction(tsql::Statement::Kind kind) const
    {
        return !isOpen && lost && tranLost && (kind == tsql::Statement::Commit || kind == tsql::Statement::Rollback);
    }
    // Takes the session lock on `key` on the session open now. A session
    // this connection had before may still hold it on the server (a lost
    // session its server has not ended yet): that one is ended and waited
    // for, and the lock taken then. False when it is not held: another
    // session holds it, or the earlier one could not be ended (uncertain).
    bool takeSessionLock(const QString& key);

    Status open(const QString& text, const QString& user, const QString& password);
    // `leidas`, where given, gets the rows of a read answered from those
    // read ahead, shared (rs is then left as it was).
    Status run(const QString& text, RowSet* rs, long* affected, std::shared_ptr<const RowSet>* leidas = nullptr);
    // The statements of a text already translated.
    Status runStatements(const std::vector<tsql::Statement>& list, RowSet* rs, long* affected);
    // A text's statements failed: what the failure ended (the connection,
    // the transaction) is ended here too, and the failure given.
    Status fallaDeTexto(const Error& err);
    bool runList(const std::vector<tsql::Statement>& list, RowSet* rs, long* affected, Error* err);
    bool runSql(const QString& sql, bool wantRows, RowSet* rs, long* affected, Error* err,
                const QVariantList& binds = {})
    {
        RowSet local;
        return backend->exec(sql, wantRows ? (rs ? rs : &local) : nullptr, affected, err, binds);
    }
    bool applyTimeout(Error* err)
    {
        if (appliedTimeout == owner_->CommandTimeout)
            return true;
        appliedTimeout = owner_->CommandTimeout;
        if (!backend->setCommandTimeout(appliedTimeout, err)) {
            appliedTimeout = -1;
            return false;
        }
        return true;
    }
    // After a failed step: a lost connection inside a transaction ends it
    // for the caller too (see tranLost).
    void connectionLostIn(const Error& err)
    {
        if (err.NativeError != nativeLostConnection)
            return;
        if (tranLevel > 0 && backend->callerEndsLostTransaction())
            deadInTran = true;
        else
            tranLevel = 0;
    }
    bool transaction(tsql::Statement::Kind kind, Error* err);
    // After a failed all-or-nothing text: its transaction is over. What the
    // engine still holds of it (a transaction the failure left open, or
    // failed: every later statement refused) is rolled back here, its
    // answer read, so that the session is outside any transaction and the
    // operator's next try runs as on a fresh one. A lost connection is left
    // to its own rules (the server ends the transaction with the session).
    void terminaTrasFalla(const Error& err)
    {
        if (!allOrNothing || !isOpen || tranLost || deadInTran || err.NativeError == nativeLostConnection)
            return;
        if (backend->transactionOpen(tranLevel)) {
            Error otro;
            if (!backend->rollback(&otro) && otro.NativeError == nativeLostConnection)
                markLost();
        }
        tranLevel = 0;
        terminadaPorFalla = true;
    }
    // Whether a ROLLBACK comes after terminaTrasFalla ended the
    // transaction (it then has nothing to do).
    bool rollbackSinTransaccion()
    {
        if (!terminadaPorFalla || tranLevel > 0 || backend->transactionOpen(tranLevel))
            return false;
        terminadaPorFalla = false;
        return true;
    }
    void schemaChanged(const QString& table)
    {
        if (translator)
            translator->ClearCache();
        backend->schemaChanged(table);
    }
    bool singleValue(const QString& sql, QVariant* v, Error* err, const QVariantList& binds = {})
    {
        RowSet rs;
        if (!runSql(sql, true, &rs, nullptr, err, binds))
            return false;
        *v = (!rs.rows.empty() && !rs.rows[0].empty()) ? rs.rows[0][0] : QVariant();
        return true;
    }
};

Status ConnectionImpl::open(const QString& text, const QString& user, const QString& password)
{
    const auto kv = parseConnectionText(text);
    const QString provider = firstOf(kv, {"provider"});
    OpenRequest request;
    request.database = firstOf(kv, {"database", "initial catalog"});
    request.user = user.isEmpty() ? firstOf(kv, {"uid", "user id", "user"}) : user;
    request.password = password.isEmpty() ? firstOf(kv, {"pwd", "password"}) : password;
    request.connectionTimeout = owner_->ConnectionTimeout;
    request.commandTimeout = owner_->CommandTimeout;
    // A text "sqlite:FILE" names the file alone.
    const bool fileText = text.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive);
    serverName = ParseServerName(fileText ? QStringLiteral("SQLITE") : firstOf(kv, {"server", "data source", "address", "addr"}));
    if (fileText)
        request.database = text.mid(7);
    request.server = serverName;
    Error err;
    backend = MakeBackend(serverName, fileText ? QString() : provider, &err);
    if (!backend)
        return fail(err);
    // An open waits for its server as a statement does, and shows it so.
    backend->setWaitNotice(avisoEspera);
    backend->setWaitTick(ticEspera);
    if (!backend->open(request, &err)) {
        // A connection lost before stays lost while it cannot be opened,
        // and so does one closed to be opened again.
        if (reopening)
            lost = true;
        return fail(err);
    }
    const bool vuelve = lost || reopening;
    isOpen = true;
    lost = false;
    reopening = false;
    openUser = user;
    openPassword = password;
    sessionName = backend->sessionName();
    engine = serverName.engine;
    appliedTimeout = -1;  // set before the first statement
    translator = backend->makeTranslator();
    for (auto& [key, held] : sessionLocks)
        held = takeSessionLock(key);
    if (vuelve)
        for (const auto copia = alVolver; const auto& [clave, fn] : copia)
            fn();
    return {};
}

bool ConnectionImpl::takeSessionLock(const QString& key)
{
    if (withoutSessionLocks)
        return false;
    if (backend->takeSessionLock(key))
        return true;
    if (previousSession.isEmpty() || previousSession == sessionName)
        return false;
    // How long an earlier session the server is ending may take to go.
    constexpr std::chrono::milliseconds kEspera{5000};
    const auto limite = std::chrono::steady_clock::now() + kEspera;
    for (;;) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
        if (backend->sessionEnded(previousSession, std::max(resta, std::chrono::milliseconds(0)))
            != Backend::SessionEnd::Ended)
            return false;
        if (backend->takeSessionLock(key))
            return true;
        // Gone, and the lock still held: another session holds it, or the
        // server has not let go of it yet.
        if (std::chrono::steady_clock::now() >= limite)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool ConnectionImpl::transaction(tsql::Statement::Kind kind, Error* err)
{
    descartaAnticipadas();
    if (tranLost) {
        switch (kind) {
        case tsql::Statement::Begin:
            ++tranLevel;
            return true;
        case tsql::Statement::Commit:
            if (tranLevel > 1) {
                --tranLevel;
                return true;
            }
            tranLost = false;
            tranLevel = 0;
            *err = errors::LostTransaction();
            return false;
        case tsql::Statement::Rollback:
            // The server already dropped it: nothing left to undo.
            tranLost = false;
            tranLevel = 0;
            return true;
        default:
            break;
        }
    }
    if (kind == tsql::Statement::Begin)
        terminadaPorFalla = false;
    if (kind == tsql::Statement::Rollback && rollbackSinTransaccion())
        return true;
    switch (kind) {
    case tsql::Statement::Begin:
        if (tranLevel == 0 && !backend->begin(owner_->IsolationLevel, err))
            return false;
        ++tranLevel;
        return true;
    case tsql::Statement::Commit:
        if (tranLevel == 0) {
            *err = errors::Make(adErrCommandText, 3902, QStringLiteral("25000"),
                                QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
            return false;
        }
        if (tranLevel == 1 && !backend->commit(err)) {
            // A failed COMMIT ends the transaction with nothing written.
            tranLevel = 0;
            deadInTran = false;
            return false;
        }
        --tranLevel;
        return true;
    case tsql::Statement::Rollback:
        if (tranLevel == 0) {
            *err = errors::Make(adErrCommandText, 3903, QStringLiteral("25000"),
                                QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
            return false;
        }
        tranLevel = 0;
        deadInTran = false;
        return backend->rollback(err);
    default:
        return true;
    }
}

bool ConnectionImpl::runList(const std::vector<tsql::Statement>& list, RowSet* rs, long* affected, Error* err)
{
    // In an all-or-nothing text whose caller wants no counts, consecutive
    // plain statements go to the engine together (the rows of the last that
    // returns some are the caller's), and so does the COMMIT that ends the
    // transaction right after them.
    const bool juntas = allOrNothing && !affected;
    QStringList pendientes;
    const auto envia = [&](bool conCommit) {
        if (pendientes.isEmpty())
            return true;
        RowSet local;
        bool fallaCommit = false;
        bool leidas = false;
        const bool ok = !lecturasTras.isEmpty() && !conCommit
            ? backend->execAllThenReads(pendientes, err, rs ? &local : nullptr, lecturasTras, &filasTras, &leidas)
            : backend->execAll(pendientes, err, rs ? &local : nullptr, conCommit, &fallaCommit);
        if (leidas)
            lecturasTras.clear();
        pendientes.clear();
        if (ok && rs && local.hasRows)
            *rs = std::move(local);
        // A COMMIT that ran, or failed, ends the transaction.
        if (conCommit && (ok || fallaCommit)) {
            tranLevel = 0;
            deadInTran = false;
        }
        return ok;
    };
    for (const tsql::Statement& st : list) {
        if (juntas && EsLlana(st) && !tranLost) {
            pendientes << textoDe(st);
            continue;
        }
        if (juntas && st.kind == tsql::Statement::Commit && !tranLost && !pendientes.isEmpty() && tranLevel > 0) {
            if (tranLevel > 1) {
                --tranLevel;
                continue;
            }
            if (!envia(true))
                return false;
            continue;
        }
        if (!envia(false))
            return false;
        switch (st.kind) {
        case tsql::Statement::Skip:
            break;
        case tsql::Statement::Begin:
        case tsql::Statement::Commit:
        case tsql::Statement::Rollback:
            if (!transaction(st.kind, err))
                return false;
            break;
        case tsql::Statement::If: {
            QVariant v;
            if (!singleValue(textoDe(st), &v, err, st.params))
                return false;
            if (!runList(v.toInt() == 1 ? st.thenPart : st.elsePart, rs, affected, err))
                return false;
            break;
        }
        case tsql::Statement::Sql: {
            if (tranLost) {
                *err = errors::LostTransaction();
                return false;
            }
            RowSet local;
            long changed = -1;
            if (!runSql(textoDe(st), st.returnsRows || rs, &local, &changed, err, st.params))
                return false;
            if (local.hasRows && rs)
                *rs = std::move(local);
            if (changed >= 0 && affected)
                *affected = changed;
            if (changed > 0 && tranLevel == 0 && !st.returnsRows)
                guardadoSuelto = true;
            if (st.changesSchema)
                schemaChanged(st.table);
            break;
        }
        }
    }
    return envia(false);
}

namespace {

// A text that only ends a transaction: it never reconnects.
bool EndsTransactionOnly(const QString& text)
{
    static const QRegularExpression fin(QStringLiteral("^\\s*(COMMIT|ROLLBACK)(\\s+TRAN(SACTION)?)?\\s*;?\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return fin.match(text).hasMatch();
}

// A text that is only a ROLLBACK.
bool RollbackOnly(const QString& text)
{
    return EndsTransactionOnly(text) && text.trimmed().startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive);
}

}  // namespace

Status ConnectionImpl::run(const QString& text, RowSet* rs, long* affected, std::shared_ptr<const RowSet>* leidas)
{
    if (Status s; refusedHere(&s))
        return s;
    if (lost && !EndsTransactionOnly(text) && !resume())
        return lostStatus();
    if (!isOpen) {
        const auto kind = RollbackOnly(text) ? tsql::Statement::Rollback : tsql::Statement::Commit;
        if (!EndsTransactionOnly(text) || !endsLostTransaction(kind))
            return closedStatus();
        Error err;
        if (!transaction(kind, &err))
            return fail(err);
        return {};
    }
    Error err;
    if (!applyTimeout(&err))
        return fail(err);
    if (affected)
        *affected = 0;
    if (!translator) {
        // The engine takes the suite's text as it is.
        if (RollbackOnly(text) && rollbackSinTransaccion())
            return {};
        RowSet local;
        if (!backend->exec(text, rs ? rs : &local, affected, &err, {})) {
            terminaTrasFalla(err);
            return fail(err);
        }
        return {};
    }
    const auto tr = translator->Translate(text);
    if (!tr->ok())
        return fail(errors::Make(adErrCommandText, tr->nativeError, QStringLiteral("42000"), tr->error));
    if (!anticipadas.empty() || anotando) {
        if (!rs || affected || !EsLectura(*tr)) {
            descartaAnticipadas();
        } else {
            if (anotando && !anotadas.contains(text))
                anotadas << text;
            for (const auto& [texto, filas] : anticipadas) {
                if (texto == text) {
                    if (leidas)
                        *leidas = filas;
                    else
                        *rs = *filas;
                    return {};
                }
            }
        }
    }
    return runStatements(tr->statements, rs, affected);
}

Status ConnectionImpl::runStatements(const std::vector<tsql::Statement>& list, RowSet* rs, long* affected)
{
    guardadoSuelto = false;
    Error err;
    if (!runList(list, rs, affected, &err))
        return fallaDeTexto(err);
    guardadoSuelto = false;
    return {};
}

Status ConnectionImpl::fallaDeTexto(const Error& err)
{
    connectionLostIn(err);
    // Some failures (disk full, I/O) end the whole transaction.
    if (tranLevel > 0 && backend->transactionEndedByFailure())
        tranLevel = 0;
    terminaTrasFalla(err);
    return fail(err);
}

// ---- Connection ----------------------------------------------------------------

Connection::Connection() : impl_(std::make_unique<ConnectionImpl>(this)) {}
Connection::~Connection() = default;

namespace {

// Without TZ the C library looks at /etc/localtime again on every local-time
// conversion, and every date read from the database is one. Naming that same
// file once keeps the zone and lets the library keep what it read.
void FijaZonaLocal()
{
    static const bool hecho = [] {
        if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
            qputenv("TZ", ":/etc/localtime");
            tzset();
        }
        return true;
    }();
    (void)hecho;
}

}  // namespace

Status Connection::Open(const QString& connectionString, const QString& userId, const QString& password)
{
    FijaZonaLocal();
    if (impl_->isOpen)
        return ConnectionImpl::statusOnly(adErrObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
    const QString text = connectionString.isEmpty() ? ConnectionString : connectionString;
    ConnectionString = text;
    const auto kv = parseConnectionText(text);
    Provider = firstOf(kv, {"provider"});
    const Status s = impl_->open(text, userId, password);
    if (s.ok() && DefaultDatabase.isEmpty())
        DefaultDatabase = firstOf(kv, {"database", "initial catalog"});
    return s;
}

Status Connection::Close()
{
    if (!impl_->isOpen)
        return ConnectionImpl::statusOnly(adErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    if (!impl_->close())
        return impl_->fail(errors::SessionBusy());
    impl_->reopening = true;
    return {};
}

long Connection::State() const
{
    return impl_->isOpen ? adStateOpen : adStateClosed;
}

Engine Connection::engine() const
{
    return impl_->engine;
}

void OnLostConnection(Connection& connection, std::function<bool()> reconnect)
{
    connection.impl()->reconnect = std::move(reconnect);
}

void OnReopen(Connection& connection, const QString& clave, std::function<void()> alVolver)
{
    auto& todos = connection.impl()->alVolver;
    const auto it = std::find_if(todos.begin(), todos.end(), [&](const auto& p) { return p.first == clave; });
    if (!alVolver) {
        if (it != todos.end())
            todos.erase(it);
    } else if (it != todos.end()) {
        it->second = std::move(alVolver);
    } else {
        todos.emplace_back(clave, std::move(alVolver));
    }
}

SesionMantenida MantieneSesion(Connection& connection, long esperaConexion)
{
    ConnectionImpl* c = connection.impl();
    // Only a connection at rest: none of its statements is running (this
    // one may be called while one waits, from an event loop it runs). Whether
    // it keeps locks or not, a lost one is opened again: the station is back
    // on its server before the operator's next statement.
    if (c->reconnecting || !c->backend || c->tranLevel > 0 || c->tranLost || c->deadInTran
        || c->backend->sessionBusy())
        return SesionMantenida::Intacta;
    if (c->isOpen && !c->lost) {
        if (c->backend->transactionOpen(c->tranLevel))
            return SesionMantenida::Intacta;
        if (!c->backend->sessionGoneWhileIdle()) {
            // A lock an earlier session still held at the open is tried again.
            bool todos = true;
            for (auto& [key, held] : c->sessionLocks)
                if (!held)
                    todos = (held = c->takeSessionLock(key)) && todos;
            return todos ? SesionMantenida::Intacta : SesionMantenida::SinBloqueos;
        }
        c->markLost();
    } else if (!c->lost) {
        return SesionMantenida::Intacta;  // closed by its owner
    }
    if (!c->close())
        return SesionMantenida::Intacta;
    c->reopening = true;
    const long previo = c->owner_->ConnectionTimeout;
    if (esperaConexion > 0)
        c->owner_->ConnectionTimeout = esperaConexion;
    // The connection's errors stay those of its owner's last statement (a
    // box may be telling them now); a failure here is the next statement's
    // to tell.
    const Errors errores = c->owner_->errors();
    const Status s = c->open(c->owner_->ConnectionString, c->openUser, c->openPassword);
    c->owner_->ConnectionTimeout = previo;
    c->owner_->errors() = errores;
    if (!s.ok() || !c->isOpen)
        return SesionMantenida::Perdida;
    for (const auto& l : c->sessionLocks)
        if (!l.second)
            return SesionMantenida::SinBloqueos;
    return SesionMantenida::Reabierta;
}

void OnLockWait(Connection& connection, std::function<void(bool)> aviso)
{
    ConnectionImpl* c = connection.impl();
    c->avisoEspera = std::move(aviso);
    if (c->isOpen)
        c->backend->setWaitNotice(c->avisoEspera);
}

void OnWaitTick(Connection& connection, std::function<void(std::chrono::milliseconds)> tic)
{
    ConnectionImpl* c = connection.impl();
    c->ticEspera = std::move(tic);
    if (c->isOpen)
        c->backend->setWaitTick(c->ticEspera);
}

bool ConnectionLost(const Connection& connection)
{
    return connection.impl()->lost;
}

const ServerName& ServerOf(const Connection& connection)
{
    return connection.impl()->serverName;
}

Status CreateDatabase(Connection& connection, const QString& name)
{
    ConnectionImpl* c = connection.impl();
    if (!c->isOpen)
        return ConnectionImpl::closedStatus();
    Error err;
    if (!c->backend->createDatabase(name, &err))
        return c->fail(err);
    return {};
}

Status CreateLogin(Connection& connection, const QString& database, const QString& user, const QString& password)
{
    ConnectionImpl* c = connection.impl();
    if (!c->isOpen)
        return ConnectionImpl::closedStatus();
    Error err;
    if (!c->backend->createLogin(database, user, password, &err))
        return c->fail(err);
    return {};
}

namespace {

// The options of a text that the caller rolls back whole after any failure
// (adExecuteAllOrNothing): no statement needs its own way back.
struct NoStatementRollback {
    ConnectionImpl* c;
    explicit NoStatementRollback(ConnectionImpl* impl) : c(impl)
    {
        if (c) {
            c->backend->setStatementRollback(false);
            c->allOrNothing = true;
        }
    }
    ~NoStatementRollback()
    {
        if (c) {
            c->allOrNothing = false;
            if (c->backend)
                c->backend->setStatementRollback(true);
        }
    }
};

// A text's rows, read, opened in rs.
void AbreSobre(Connection& cn, Recordset& rs, RowSet&& rows)
{
    if (rs.State() == adStateOpen)
        rs.Close();
    rs.impl()->conn = &cn;
    rs.impl()->lockType = adLockReadOnly;
    rs.impl()->table.clear();
    rs.impl()->load(std::move(rows));
}

// Runs `corre` as Execute runs a text: with the text's options, its rows
// (if any) into rs.
Status ComoExecute(Connection& cn, long options, Recordset* rs,
                   const std::function<Status(RowSet* rows)>& corre)
{
    ConnectionImpl* impl = cn.impl();
    NoStatementRollback allOrNothing(impl->isOpen && options != adOptionUnspecified && (options & adExecuteAllOrNothing)
                                         ? impl
                                         : nullptr);
    if (!rs)
        return corre(nullptr);
    if (rs->State() == adStateOpen)
        rs->Close();
    RowSet rows;
    const Status s = corre(&rows);
    if (s.ok() && rows.hasRows)
        AbreSobre(cn, *rs, std::move(rows));
    return s;
}

void Reemplaza(std::vector<tsql::Statement>& lista, const std::vector<std::pair<QString, QString>>& valores)
{
    for (tsql::Statement& st : lista) {
        for (const auto& [marca, valor] : valores) {
            st.sql.replace(marca, valor);
            // A text value is looked at where it is kept, and copied only
            // when it holds the stand-in.
            for (QVariant& v : st.params)
                if (v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->contains(marca))
                    v = v.toString().replace(marca, valor);
        }
        Reemplaza(st.thenPart, valores);
        Reemplaza(st.elsePart, valores);
    }
}

}  // namespace

namespace {

std::atomic<DescriptorTruncamiento> gDescriptorTruncamiento{nullptr};

// A truncation of `texto` told in the describer's words, in the status and
// in the connection's errors alike.
Status TruncamientoDescrito(Connection& cn, Status s, const std::function<QString()>& texto)
{
    const DescriptorTruncamiento describe = gDescriptorTruncamiento.load();
    if (s.Number != adErrDataOverflow || !describe)
        return s;
    const QString dicho = describe(texto());
    if (dicho.isEmpty())
        return s;
    s.Description = dicho;
    std::vector<Error> errores;
    for (long i = 0; i < cn.errors().Count(); ++i) {
        errores.push_back(cn.errors().Item(i));
        if (errores.back().NativeError == nativeTruncation)
            errores.back().Description = dicho;
    }
    cn.errors().Replace(std::move(errores));
    return s;
}

}  // namespace

void DescribeTruncamientos(DescriptorTruncamiento descriptor) { gDescriptorTruncamiento.store(descriptor); }

DescriptorTruncamiento DescriptorDeTruncamientos() { return gDescriptorTruncamiento.load(); }

Status Connection::Execute(const QString& commandText, long* recordsAffected, long options, Recordset* rs)
{
    if (Status s; impl_->refusedHere(&s))
        return s;
    return TruncamientoDescrito(
        *this,
        ComoExecute(*this, options, rs, [&](RowSet* rows) { return impl_->run(commandText, rows, recordsAffected); }),
        [&] { return commandText; });
}

bool EstacionesEscribenALaVez(const Connection& cn)
{
    const ConnectionImpl* c = cn.impl();
    return c && c->isOpen && c->backend && c->backend->writersAtOnce();
}

bool NumerosEnElServidor(const Connection& cn)
{
    const ConnectionImpl* c = cn.impl();
    return c && c->isOpen && c->backend && !c->backend->serverValueFunction().isEmpty();
}

QString SentenciaDeTurno(const Connection& cn, const QString& clave)
{
    const ConnectionImpl* c = cn.impl();
    return c && c->isOpen && c->backend ? c->backend->turnStatement(clave) : QString();
}

BloqueoCompartible SentenciasDeBloqueoCompartible(const Connection& cn, const QString& clave)
{
    const ConnectionImpl* c = cn.impl();
    if (!c || !c->isOpen || !c->backend)
        return {};
    return {c->backend->sharedLockStatement(clave, true), c->backend->sharedLockStatement(clave, false)};
}

QString ServidorAlcanzado(const Connection& cn)
{
    const ConnectionImpl* c = cn.impl();
    return c && c->isOpen && !c->lost && c->backend ? c->backend->reachedServer() : QString();
}

QString SesionPerdida(const Connection& cn)
{
    const ConnectionImpl* c = cn.impl();
    return c ? c->lostSession : QString();
}

FinDeSesion SesionTerminada(Connection& cn, const QString& sesion, std::chrono::milliseconds espera)
{
    ConnectionImpl* c = cn.impl();
    // Asked on a session of its own: never of the one it would end.
    if (!c || !c->isOpen || !c->backend || c->lost || (!sesion.isEmpty() && sesion == c->sessionName))
        return FinDeSesion::Desconocida;
    switch (c->backend->sessionEnded(sesion, espera)) {
    case Backend::SessionEnd::Ended:
        return FinDeSesion::Terminada;
    case Backend::SessionEnd::Running:
        return FinDeSesion::Viva;
    default:
        return FinDeSesion::Desconocida;
    }
}

bool GuardaBloqueosDeSesion(const Connection& cn)
{
    const ConnectionImpl* c = cn.impl();
    return c && c->backend && !c->withoutSessionLocks && c->backend->keepsSessionLocks();
}

bool VidaPorArriendo(const Connection& cn)
{
    const ConnectionImpl* c = cn.impl();
    return c && c->isOpen && c->backend && c->backend->sessionLocksLapse();
}

QString InicioDelServidorUtc(const Connection& cn)
{
    const ConnectionImpl* c = cn.impl();
    return c && c->isOpen && c->backend ? c->backend->startTimeUtc() : QString();
}

QString LineaDelServidor(const Connection& cn)
{
    const ConnectionImpl* c = cn.impl();
    return c && c->isOpen && c->backend ? c->backend->serverLine() : QString();
}

Apertura AperturaDe(const Connection& cn)
{
    const ConnectionImpl* c = cn.impl();
    if (!c)
        return {};
    return {cn.ConnectionString, c->openUser, c->openPassword};
}

bool AbreCon(Connection& otra, const Apertura& apertura, long esperaConexion)
{
    if (apertura.texto.isEmpty())
        return false;
    if (otra.State() == adStateOpen)
        otra.Close();
    otra.ConnectionTimeout = esperaConexion;
    otra.errors().Clear();
    const bool ok = otra.Open(apertura.texto, apertura.usuario, apertura.clave).ok() && otra.State() == adStateOpen;
    otra.errors().Clear();
    return ok;
}

void SinBloqueosDeSesion(Connection& cn)
{
    ConnectionImpl* c = cn.impl();
    c->withoutSessionLocks = true;
    for (auto& l : c->sessionLocks) {
        if (l.second && c->isOpen && c->backend)
            c->backend->releaseSessionLock(l.first);
        l.second = false;
    }
}

void GuardaConLaConexion(Connection& cn, const QString& clave, std::shared_ptr<void> objeto)
{
    ConnectionImpl* c = cn.impl();
    if (objeto)
        c->kept.insert(clave, std::move(objeto));
    else
        c->kept.remove(clave);
}

std::shared_ptr<void> GuardadoConLaConexion(const Connection& cn, const QString& clave)
{
    return cn.impl()->kept.value(clave);
}

bool TomaBloqueoDeSesion(Connection& cn, const QString& clave)
{
    ConnectionImpl* c = cn.impl();
    // Kept even when not taken now: the next session tries again.
    if (c->sessionLock(clave) == c->sessionLocks.end())
        c->sessionLocks.push_back({clave, false});
    if (!c->resume() || !c->isOpen || !c->backend)
        return false;
    // (resume() may have opened a new session, which took it again.)
    const auto it = c->sessionLock(clave);
    // A lock this session holds already is not taken twice (the server
    // would count it twice, and one release would leave it held).
    if (!it->second)
        it->second = c->takeSessionLock(clave);
    return it->second;
}

void SueltaBloqueoDeSesion(Connection& cn, const QString& clave)
{
    ConnectionImpl* c = cn.impl();
    const auto it = c->sessionLock(clave);
    if (it == c->sessionLocks.end())
        return;
    const bool held = it->second;
    c->sessionLocks.erase(it);
    if (held && c->isOpen && c->backend)
        c->backend->releaseSessionLock(clave);
}

QStringList BloqueosDeSesion(const Connection& cn)
{
    QStringList claves;
    for (const auto& l : cn.impl()->sessionLocks)
        claves << l.first;
    return claves;
}

Retencion BloqueoDeSesionRetenido(Connection& cn, const QString& clave)
{
    return BloqueosDeSesionRetenidos(cn, {clave}).value(0, Retencion::NoSeSabe);
}

QList<Retencion> BloqueosDeSesionRetenidos(Connection& cn, const QStringList& claves)
{
    ConnectionImpl* c = cn.impl();
    QList<Retencion> r(claves.size(), Retencion::NoSeSabe);
    if (claves.isEmpty() || c->withoutSessionLocks || !c->resume() || !c->isOpen || !c->backend)
        return r;
    const QList<Backend::SessionLock> estados = c->backend->sessionLocksHeld(claves);
    for (qsizetype i = 0; i < r.size() && i < estados.size(); ++i) {
        if (estados[i] == Backend::SessionLock::Held)
            r[i] = Retencion::Retenido;
        else if (estados[i] == Backend::SessionLock::Free)
            r[i] = Retencion::Libre;
    }
    return r;
}

TextoPreparado Prepara(Connection& cn, const QString& texto)
{
    TextoPreparado p;
    p.texto = texto;
    ConnectionImpl* c = cn.impl();
    if (c->isOpen && c->translator) {
        auto tr = c->translator->Translate(texto);
        if (tr->ok())
            p.traduccion = std::move(tr);
    }
    return p;
}

Status EjecutaPreparado(Connection& cn, const TextoPreparado& preparado, const QString& resto,
                        const std::vector<std::pair<QString, QString>>& valores, long options, Recordset* rs)
{
    ConnectionImpl* c = cn.impl();
    c->descartaAnticipadas();
    if (c->lost && !c->resume())
        return c->lostStatus();
    if (!preparado.traduccion || !c->isOpen || !c->translator) {
        QString texto = preparado.texto;
        for (const auto& [marca, valor] : valores)
            texto.replace(marca, valor);
        return cn.Execute(texto + QStringLiteral("\r\n") + resto, nullptr, options, rs);
    }
    const auto texto = [&] {
        QString t = preparado.texto;
        for (const auto& [marca, valor] : valores)
            t.replace(marca, valor);
        return t + QStringLiteral("\r\n") + resto;
    };
    return TruncamientoDescrito(cn, ComoExecute(cn, options, rs, [&](RowSet* rows) -> Status {
        Error err;
        if (!c->applyTimeout(&err))
            return c->fail(err);
        std::vector<tsql::Statement> lista = preparado.traduccion->statements;
        Reemplaza(lista, valores);
        if (!resto.trimmed().isEmpty()) {
            const auto tr = c->translator->Translate(resto);
            if (!tr->ok())
                return c->fail(errors::Make(adErrCommandText, tr->nativeError, QStringLiteral("42000"), tr->error));
            lista.insert(lista.end(), tr->statements.begin(), tr->statements.end());
        }
        return c->runStatements(lista, rows, nullptr);
    }), texto);
}

namespace {

// Each text literal of a translated statement that holds a stand-in, given
// to `funcion` (quoted names and the literals' doubled apostrophes kept).
void ValoresEnServidor(std::vector<tsql::Statement>& lista, QChar marca, const QString& funcion)
{
    for (tsql::Statement& st : lista) {
        if (st.sql.contains(marca)) {
            const QString& s = st.sql;
            QString r;
            r.reserve(s.size() + 32);
            for (qsizetype i = 0; i < s.size();) {
                const QChar ch = s[i];
                if (ch != u'\'' && ch != u'"') {
                    r += ch;
                    ++i;
                    continue;
                }
                qsizetype fin = i + 1;
                while (fin < s.size()) {
                    if (s[fin] == ch) {
                        if (fin + 1 < s.size() && s[fin + 1] == ch) {
                            fin += 2;
                            continue;
                        }
                        break;
                    }
                    ++fin;
                }
                const QStringView pieza = QStringView(s).mid(i, fin + 1 - i);
                if (ch == u'\'' && pieza.contains(marca)) {
                    // Worked out once for the statement.
                    r += QStringLiteral("(SELECT ");
                    r += funcion;
                    r += u'(';
                    r += pieza;
                    r += QStringLiteral("))");
                } else {
                    r += pieza;
                }
                i = fin + 1;
            }
            st.sql = std::move(r);
        }
        ValoresEnServidor(st.thenPart, marca, funcion);
        ValoresEnServidor(st.elsePart, marca, funcion);
    }
}

}  // namespace

Status EjecutaConNumerosEnServidor(Connection& cn, const QString& cabeza, const TextoPreparado& preparado,
                                   const QString& resto, QChar marca, long options, Recordset* rs)
{
    return EjecutaConNumerosEnServidor(cn, TextoPreparado{nullptr, cabeza}, preparado, TextoPreparado{nullptr, resto},
                                       marca, options, rs);
}

Status EjecutaConNumerosEnServidor(Connection& cn, const TextoPreparado& cabeza, const TextoPreparado& preparado,
                                   const TextoPreparado& resto, QChar marca, long options, Recordset* rs)
{
    ConnectionImpl* c = cn.impl();
    c->descartaAnticipadas();
    if (c->lost && !c->resume())
        return c->lostStatus();
    const QString funcion = c->isOpen && c->backend ? c->backend->serverValueFunction() : QString();
    if (funcion.isEmpty() || !c->translator)
        return c->fail(errors::Make(adErrFeatureNotAvailable, 0, QStringLiteral("0A000"),
                                    QStringLiteral("The server does not take numbers itself.")));
    return TruncamientoDescrito(cn, ComoExecute(cn, options, rs, [&](RowSet* rows) -> Status {
        Error err;
        if (!c->applyTimeout(&err))
            return c->fail(err);
        std::vector<tsql::Statement> lista;
        for (const TextoPreparado* parte : {&cabeza, &preparado, &resto}) {
            if (parte->traduccion) {
                lista.insert(lista.end(), parte->traduccion->statements.begin(), parte->traduccion->statements.end());
                continue;
            }
            if (parte->texto.trimmed().isEmpty())
                continue;
            const auto tr = c->translator->Translate(parte->texto);
            if (!tr->ok())
                return c->fail(errors::Make(adErrCommandText, tr->nativeError, QStringLiteral("42000"), tr->error));
            lista.insert(lista.end(), tr->statements.begin(), tr->statements.end());
        }
        ValoresEnServidor(lista, marca, funcion);
        return c->runStatements(lista, rows, nullptr);
    }), [&] { return cabeza.texto + QStringLiteral("\r\n") + preparado.texto + QStringLiteral("\r\n") + resto.texto; });
}

namespace {

// The plain reads among textos, each once, that can be read ahead: the
// caller's texts and the engine's.
void LecturasPorAnticipar(ConnectionImpl* c, const QStringList& textos, QStringList& claves, QStringList& sentencias)
{
    for (const QString& texto : textos) {
        if (claves.contains(texto))
            continue;
        const auto tr = c->translator->Translate(texto);
        if (!tr->ok() || !EsLectura(*tr) || !tr->statements.front().params.isEmpty())
            continue;
        claves << texto;
        sentencias << tr->statements.front().sql;
    }
}

}  // namespace

Status EjecutaYAnticipa(Connection& cn, const QString& texto, Recordset* rs, const QStringList& lecturas)
{
    ConnectionImpl* c = cn.impl();
    QStringList claves;
    c->lecturasTras.clear();
    c->filasTras.clear();
    if (LeeAnticipado(cn) && !c->lost && !c->tranLost && c->translator && !lecturas.isEmpty()) {
        // Only a text of plain statements sends its statements in one go,
        // with the reads after the last of them.
        const auto tr = c->translator->Translate(texto);
        const bool llanas = tr->ok() && std::all_of(tr->statements.begin(), tr->statements.end(), EsLlana);
        if (llanas)
            LecturasPorAnticipar(c, lecturas, claves, c->lecturasTras);
    }
    const Status s = cn.Execute(texto, nullptr, adExecuteAllOrNothing, rs);
    const bool enviadas = !claves.isEmpty() && c->lecturasTras.isEmpty();
    c->lecturasTras.clear();
    std::vector<RowSet> filas = std::exchange(c->filasTras, {});
    if (!s.ok())
        return s;
    if (!enviadas) {
        if (!lecturas.isEmpty())
            AnticipaLecturas(cn, lecturas);
        return s;
    }
    c->anticipadas.clear();
    for (size_t i = 0; i < filas.size() && i < static_cast<size_t>(claves.size()); ++i)
        c->anticipadas.emplace_back(claves[static_cast<qsizetype>(i)], std::make_shared<const RowSet>(std::move(filas[i])));
    return s;
}

void AnticipaLecturas(Connection& cn, const QStringList& textos)
{
    ConnectionImpl* c = cn.impl();
    c->anticipadas.clear();
    if (!LeeAnticipado(cn) || c->lost || c->tranLost || c->allOrNothing || !c->translator)
        return;
    QStringList claves, sentencias;
    LecturasPorAnticipar(c, textos, claves, sentencias);
    if (sentencias.size() < 2)
        return;
    Error err;
    if (!c->applyTimeout(&err))
        return;
    std::vector<RowSet> filas;
    c->backend->execReads(sentencias, &filas);
    for (size_t i = 0; i < filas.size() && i < static_cast<size_t>(claves.size()); ++i)
        c->anticipadas.emplace_back(claves[static_cast<qsizetype>(i)], std::make_shared<const RowSet>(std::move(filas[i])));
}

void EnviaSinEsperar(Connection& cn, const QString& texto)
{
    ConnectionImpl* c = cn.impl();
    c->enviado.reset();
    ConnectionImpl::Enviado e;
    e.texto = texto;
    // Inside the caller's transaction, a text of plain statements goes to
    // the engine as an all-or-nothing text's statements go (see runList),
    // without waiting for their answer.
    Status s;
    Error err;
    if (!c->refusedHere(&s) && c->isOpen && !c->lost && c->translator && c->tranLevel > 0 && !c->tranLost
        && !c->deadInTran && c->applyTimeout(&err)) {
        const auto tr = c->translator->Translate(texto);
        // A nested start at its head only counts a level, as it would run.
        const auto& lista = tr->statements;
        const auto primera = std::find_if(lista.begin(), lista.end(), [](const tsql::Statement& st) {
            return st.kind != tsql::Statement::Begin;
        });
        const bool planas = tr->ok() && !EsLectura(*tr) && primera != lista.end()
            && std::all_of(primera, lista.end(), EsLlana);
        if (planas) {
            c->descartaAnticipadas();
            // (Inside a transaction a start sends nothing.)
            for (auto it = lista.begin(); it != primera; ++it)
                c->transaction(tsql::Statement::Begin, &err);
            QStringList sqls;
            sqls.reserve(static_cast<qsizetype>(lista.end() - primera));
            for (auto it = primera; it != lista.end(); ++it)
                sqls << c->textoDe(*it);
            NoStatementRollback todoONada(c);
            c->backend->sendAll(sqls);
            e.enMotor = true;
            c->enviado = std::move(e);
            return;
        }
    }
    // Anything else runs now, as Execute runs it; its answer is kept.
    RowSet filas;
    e.estado = ComoExecute(cn, adExecuteAllOrNothing, nullptr, [&](RowSet*) { return c->run(texto, &filas, nullptr); });
    e.estado = TruncamientoDescrito(cn, e.estado, [&] { return texto; });
    for (long i = 0; i < cn.errors().Count(); ++i)
        e.errores.push_back(cn.errors().Item(i));
    e.filas = std::move(filas);
    c->enviado = std::move(e);
}

Status RecogeEnviado(Connection& cn, Recordset* rs)
{
    ConnectionImpl* c = cn.impl();
    if (!c->enviado) {
        const Error e = errors::Make(adErrIllegalOperation, 0, QStringLiteral("HY010"),
                                     QStringLiteral("No text was sent to collect its answer."));
        return c->fail(e);
    }
    ConnectionImpl::Enviado e = std::move(*c->enviado);
    c->enviado.reset();
    if (!e.enMotor) {
        cn.errors().Replace(std::move(e.errores));
        if (e.estado.ok() && rs && e.filas.hasRows)
            AbreSobre(cn, *rs, std::move(e.filas));
        return e.estado;
    }
    const Status s = ComoExecute(cn, adExecuteAllOrNothing, rs, [&](RowSet* filas) -> Status {
        Error err;
        if (!c->backend->collectAll(&err, filas))
            return c->fallaDeTexto(err);
        return {};
    });
    return TruncamientoDescrito(cn, s, [&] { return e.texto; });
}

bool LeeAnticipado(const Connection& cn)
{
    const ConnectionImpl* c = cn.impl();
    return c->isOpen && c->backend && c->backend->readsAhead();
}

bool LecturaAnticipada(const Connection& cn, const QString& texto)
{
    for (const auto& a : cn.impl()->anticipadas)
        if (a.first == texto)
            return true;
    return false;
}

void AnotaLecturas(Connection& cn)
{
    ConnectionImpl* c = cn.impl();
    c->anotadas.clear();
    c->anotando = true;
}

QStringList LecturasAnotadas(const Connection& cn)
{
    return cn.impl()->anotadas;
}

QStringList& LecturasPrevistas(Connection& cn, const QString& clave)
{
    return cn.impl()->previstas[clave];
}

namespace {
Status transactionStep(ConnectionImpl* c, tsql::Statement::Kind kind)
{
    if (Status s; c->refusedHere(&s))
        return s;
    if (kind == tsql::Statement::Begin && c->lost && !c->resume())
        return c->lostStatus();
    if (!c->isOpen && !c->endsLostTransaction(kind))
        return ConnectionImpl::closedStatus();
    Error err;
    if (!c->transaction(kind, &err))
        return c->fail(err);
    return {};
}
}  // namespace

Status Connection::BeginTrans()
{
    return transactionStep(impl_.get(), tsql::Statement::Begin);
}

Status Connection::CommitTrans()
{
    return transactionStep(impl_.get(), tsql::Statement::Commit);
}

Status Connection::RollbackTrans()
{
    return transactionStep(impl_.get(), tsql::Statement::Rollback);
}

int Connection::TransactionLevel() const
{
    // An engine that runs the transaction statements of a text itself
    // answers its own count.
    return impl_->isOpen ? impl_->backend->transactionCount(impl_->tranLevel) : impl_->tranLevel;
}

Status Connection::OpenSchema(long schema, Recordset& rs, const QStringList& restrictions)
{
    if (Status s; impl_->refusedHere(&s))
        return s;
    if (impl_->lost && !impl_->resume())
        return impl_->lostStatus();
    if (!impl_->isOpen)
        return ConnectionImpl::closedStatus();
    if (rs.State() == adStateOpen)
        rs.Close();
    auto restriction = [&](int i) { return i < restrictions.size() ? restrictions[i].trimmed() : QString(); };
    auto field = [](const char* n, int type) {
        Field f;
        f.Name = QString::fromLatin1(n);
        f.Type = type;
        return f;
    };
    RowSet out;
    out.hasRows = true;
    const QString catalog = DefaultDatabase;
    const QString wantTable = restriction(2);
    if (schema == adSchemaIndexes) {
        out.fields = {field("TABLE_CATALOG", QMetaType::QString), field("TABLE_SCHEMA", QMetaType::QString),
                      field("TABLE_NAME", QMetaType::QString), field("INDEX_NAME", QMetaType::QString)};
        for (const auto& [table, index] : impl_->backend->indexNames()) {
            if (!wantTable.isEmpty() && table.compare(wantTable, Qt::CaseInsensitive) != 0)
                continue;
            out.rows.push_back({catalog, QVariant(), table, index});
        }
        rs.impl()->conn = this;
        rs.impl()->lockType = adLockReadOnly;
        rs.impl()->table.clear();
        rs.impl()->load(std::move(out));
        return {};
    }
    QStringList types;
    const QStringList names = impl_->backend->tableNames(&types);
    if (schema == adSchemaTables) {
        out.fields = {field("TABLE_CATALOG", QMetaType::QString), field("TABLE_SCHEMA", QMetaType::QString),
                      field("TABLE_NAME", QMetaType::QString), field("TABLE_TYPE", QMetaType::QString)};
        const QString wantType = restriction(3);
        for (int i = 0; i < names.size(); ++i) {
            if (!wantTable.isEmpty() && names[i].compare(wantTable, Qt::CaseInsensitive) != 0)
                continue;
            if (!wantType.isEmpty() && types[i].compare(wantType, Qt::CaseInsensitive) != 0)
                continue;
            out.rows.push_back({catalog, QVariant(), names[i], types[i]});
        }
    } else if (schema == adSchemaColumns) {
        out.fields = {field("TABLE_CATALOG", QMetaType::QString), field("TABLE_SCHEMA", QMetaType::QString),
                      field("TABLE_NAME", QMetaType::QString), field("COLUMN_NAME", QMetaType::QString),
                      field("ORDINAL_POSITION", QMetaType::Int), field("DATA_TYPE", QMetaType::Int),
                      field("CHARACTER_MAXIMUM_LENGTH", QMetaType::Int), field("IS_NULLABLE", QMetaType::Bool)};
        const QString wantColumn = restriction(3);
        for (const QString& t : names) {
            if (!wantTable.isEmpty() && t.compare(wantTable, Qt::CaseInsensitive) != 0)
                continue;
            int ordinal = 0;
            for (const auto& c : impl_->backend->tableColumns(t)) {
                ++ordinal;
                if (!wantColumn.isEmpty() && c.name.compare(wantColumn, Qt::CaseInsensitive) != 0)
                    continue;
                const long ado = AdoTypeOf(c.type);
                out.rows.push_back({catalog, QVariant(), t, c.name, ordinal, static_cast<int>(ado),
                                    c.width > 0 ? QVariant(static_cast<int>(c.width)) : QVariant(), c.nullable});
            }
        }
    } else {
        return impl_->fail(errors::Make(adErrFeatureNotAvailable, 0, QString(),
                                     QStringLiteral("Object or provider is not capable of performing requested operation.")));
    }
    rs.impl()->conn = this;
    rs.impl()->lockType = adLockReadOnly;
    rs.impl()->table.clear();
    rs.impl()->load(std::move(out));
    return {};
}

// ---- Recordset -----------------------------------------------------------------

namespace {

Status rsError(long number, const QString& description)
{
    return Status{number, description, QStringLiteral("ADODB.Recordset")};
}

Status closedError()
{
    return rsError(adErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

// The table of a single-table SELECT ("" when it joins or is not a SELECT).
QString singleTable(const QString& source)
{
    std::vector<tsql::Token> t;
    if (!tsql::Tokenize(source, t, nullptr) || t.empty())
        return {};
    auto is = [&](size_t i, const char* w) {
        return i < t.size() && t[i].kind == tsql::Token::Word && t[i].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    if (!is(0, "select"))
        return {};
    int depth = 0;
    QString table;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == tsql::Token::LParen)
            ++depth;
        else if (t[i].kind == tsql::Token::RParen)
            --depth;
        if (depth != 0)
            continue;
        if (is(i, "join") || is(i, "union"))
            return {};
        if (is(i, "from") && table.isEmpty()) {
            size_t k = i + 1;
            while (k < t.size() && (t[k].kind == tsql::Token::Word || t[k].kind == tsql::Token::Name)) {
                table = t[k].text;
                if (k + 1 < t.size() && t[k + 1].kind == tsql::Token::Dot)
                    k += 2;
                else
                    break;
            }
            // A comma after the table (and its alias) lists a second table.
            for (size_t m = k + 1; m < t.size() && m <= k + 3; ++m) {
                if (t[m].kind == tsql::Token::Comma)
                    return {};
                if (t[m].kind == tsql::Token::Word && !is(m, "with") && !is(m, "as") && m > k + 1)
                    break;
            }
        }
    }
    return table;
}

}  // namespace

Recordset::Recordset() : impl_(std::make_unique<RecordsetImpl>()) {}
Recordset::~Recordset() = default;

Status Recordset::Open(const QString& source, Connection* activeConnection, long cursorType, long lockType, long options)
{
    Q_UNUSED(cursorType);
    Q_UNUSED(options);
    if (impl_->open)
        return rsError(adErrObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
    if (activeConnection && activeConnection->impl()->lost && !activeConnection->impl()->resume())
        return activeConnection->impl()->lostStatus();
    if (!activeConnection || activeConnection->State() != adStateOpen)
        return rsError(adErrConnectionClosed,
                       QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."));
    // A bare table name opens the whole table, as ADO does.
    static const QRegularExpression bareName(QStringLiteral("^\\s*(\\[[^\\]]+\\]|[A-Za-z_@#][\\w@#$]*)(\\.(\\[[^\\]]+\\]|[A-Za-z_@#][\\w@#$]*))*\\s*$"));
    const QString text = bareName.match(source).hasMatch() ? QStringLiteral("SELECT * FROM ") + source.trimmed() : source;
    RowSet rows;
    std::shared_ptr<const RowSet> leidas;
    const Status s = activeConnection->impl()->run(text, &rows, nullptr, &leidas);
    if (!s.ok())
        return s;
    if (!(leidas ? leidas->hasRows : rows.hasRows))
        return {};  // a statement without rows leaves the recordset closed
    impl_->conn = activeConnection;
    impl_->lockType = lockType;
    impl_->table = lockType == adLockReadOnly || lockType == adLockUnspecified ? QString() : singleTable(text);
    if (leidas)
        impl_->load(std::move(leidas));
    else
        impl_->load(std::move(rows));
    return {};
}

Status Recordset::Close()
{
    if (!impl_->open)
        return closedError();
    if (impl_->editMode != 0)
        return rsError(adErrIllegalOperation, QStringLiteral("Operation is not allowed in this context."));
    impl_->open = false;
    impl_->propias.clear();
    impl_->compartidas.reset();
    impl_->fields.clear();
    impl_->table.clear();
    return {};
}

long Recordset::State() const
{
    return impl_->open ? adStateOpen : adStateClosed;
}

bool Recordset::BOF() const
{
    return !impl_->open || impl_->rows().empty() || impl_->pos < 0;
}

bool Recordset::EOF() const
{
    return !impl_->open || impl_->rows().empty() || impl_->pos >= static_cast<long>(impl_->rows().size());
}

namespace {
Status noCurrent()
{
    return rsError(adErrNoCurrentRecord,
                   QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                  "Requested operation requires a current record."));
}
}  // namespace

Status Recordset::MoveFirst()
{
    if (!impl_->open)
        return closedError();
    if (impl_->editMode != 0)
        if (Status s = Update(); !s.ok())
            return s;
    impl_->pos = 0;
    return {};
}

Status Recordset::MoveLast()
{
    if (!impl_->open)
        return closedError();
    if (impl_->editMode != 0)
        if (Status s = Update(); !s.ok())
            return s;
    impl_->pos = impl_->rows().empty() ? 0 : static_cast<long>(impl_->rows().size()) - 1;
    return {};
}

Status Recordset::MoveNext()
{
    if (!impl_->open)
        return closedError();
    if (impl_->editMode != 0)
        if (Status s = Update(); !s.ok())
            return s;
    if (EOF())
        return noCurrent();
    ++impl_->pos;
    return {};
}

Status Recordset::MovePrevious()
{
    if (!impl_->open)
        return closedError();
    if (impl_->editMode != 0)
        if (Status s = Update(); !s.ok())
            return s;
    if (BOF())
        return noCurrent();
    --impl_->pos;
    return {};
}

long Recordset::RecordCount() const
{
    return impl_->open ? static_cast<long>(impl_->rows().size()) : -1;
}

long Recordset::AbsolutePosition() const
{
    return impl_->onRow() ? impl_->pos + 1 : 0;
}

long Recordset::FieldCount() const
{
    return impl_->open ? static_cast<long>(impl_->fields.size()) : 0;
}

const Field& Recordset::FieldAt(long index) const
{
    if (index < 0 || index >= static_cast<long>(impl_->fields.size()))
        return impl_->none;
    Field& f = impl_->fields[static_cast<size_t>(index)];
    f.Value = impl_->valueAt(index);
    return f;
}

bool Recordset::HasField(const QString& name) const
{
    return impl_->indexOf(name) >= 0;
}

QVariant Recordset::Value(const QString& name) const
{
    return impl_->valueAt(impl_->indexOf(name));
}

QVariant Recordset::Value(long index) const
{
    return impl_->valueAt(index);
}

QString Recordset::Text(const QString& name) const
{
    const QVariant v = Value(name);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

Status Recordset::AddNew()
{
    if (!impl_->open)
        return closedError();
    if (impl_->table.isEmpty())
        return rsError(adErrFeatureNotAvailable, QStringLiteral("Current Recordset does not support updating. "
                                                                "This may be a limitation of the provider, or of the selected locktype."));
    if (impl_->editMode != 0)
        if (Status s = Update(); !s.ok())
            return s;
    impl_->editMode = 2;
    impl_->buffer.assign(impl_->fields.size(), QVariant());
    impl_->changed.assign(impl_->fields.size(), false);
    return {};
}

Status Recordset::SetValue(const QString& name, const QVariant& value)
{
    if (!impl_->open)
        return closedError();
    const long i = impl_->indexOf(name);
    if (i < 0)
        return rsError(adErrItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    if (impl_->table.isEmpty())
        return rsError(adErrFeatureNotAvailable, QStringLiteral("Current Recordset does not support updating. "
                                                                "This may be a limitation of the provider, or of the selected locktype."));
    if (impl_->editMode == 0) {
        if (!impl_->onRow())
            return noCurrent();
        impl_->buffer = impl_->rows()[static_cast<size_t>(impl_->pos)];
        impl_->changed.assign(impl_->fields.size(), false);
        impl_->editMode = 1;
    }
    impl_->buffer[static_cast<size_t>(i)] = value;
    impl_->changed[static_cast<size_t>(i)] = true;
    return {};
}

Status Recordset::Update()
{
    if (!impl_->open)
        return closedError();
    if (impl_->editMode == 0)
        return {};
    ConnectionImpl* c = impl_->conn->impl();
    c->descartaAnticipadas();
    if (c->lost && !c->resume())
        return c->lostStatus();
    if (!c->isOpen)
        return rsError(adErrConnectionClosed, QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."));
    Backend& backend = *c->backend;
    auto quote = [&](const QString& n) { return backend.quoteName(n); };
    const auto meta = backend.tableColumns(impl_->table);
    auto metaOf = [&](const QString& n) -> const ColumnMeta* {
        for (const auto& m : meta)
            if (m.name.compare(n, Qt::CaseInsensitive) == 0)
                return &m;
        return nullptr;
    };
    QString sql;
    QVariantList binds;
    if (impl_->editMode == 2) {
        QStringList cols, marks;
        for (size_t i = 0; i < impl_->fields.size(); ++i) {
            if (!impl_->changed[i])
                continue;
            cols << quote(impl_->fields[i].Name);
            marks << QStringLiteral("?");
            binds << impl_->buffer[i];
        }
        sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quote(impl_->table))
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quote(impl_->table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    } else {
        QStringList sets, where;
        const auto& old = impl_->rows()[static_cast<size_t>(impl_->pos)];
        for (size_t i = 0; i < impl_->fields.size(); ++i) {
            if (!impl_->changed[i])
                continue;
            sets << quote(impl_->fields[i].Name) + QStringLiteral(" = ?");
            binds << impl_->buffer[i];
        }
        if (sets.isEmpty()) {
            impl_->editMode = 0;
            return {};
        }
        bool haveKey = false;
        for (const auto& m : meta)
            haveKey = haveKey || (m.key && impl_->indexOf(m.name) >= 0);
        for (size_t i = 0; i < impl_->fields.size(); ++i) {
            const auto* m = metaOf(impl_->fields[i].Name);
            if (!m || (haveKey && !m->key))
                continue;
            if (old[i].isNull()) {
                where << quote(impl_->fields[i].Name) + QStringLiteral(" IS NULL");
            } else {
                where << quote(impl_->fields[i].Name) + QStringLiteral(" = ?");
                binds << old[i];
            }
        }
        sql = QStringLiteral("UPDATE %1 SET %2").arg(quote(impl_->table), sets.join(QStringLiteral(", ")));
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
    Error err;
    long affected = 0;
    if (c->tranLost)
        return c->fail(errors::LostTransaction());
    if (!c->applyTimeout(&err) || !c->runSql(sql, false, nullptr, &affected, &err, binds)) {
        c->connectionLostIn(err);
        return c->fail(err);
    }
    if (impl_->editMode == 1 && affected == 0) {
        // Another station changed or deleted the row since it was read.
        return c->fail(errors::Make(adErrRowNotLocated, 0, QString(),
                                 QStringLiteral("Row cannot be located for updating. Some values may have been "
                                                "changed since it was last read.")));
    }
    if (impl_->editMode == 2) {
        for (size_t i = 0; i < impl_->fields.size(); ++i) {
            const auto* m = metaOf(impl_->fields[i].Name);
            if (m && m->identity && impl_->buffer[i].isNull()) {
                QVariant id;
                const QString q = backend.lastIdentityQuery();
                if (c->singleValue(q, &id, &err))
                    impl_->buffer[i] = id;
            }
        }
        impl_->rowsToChange().push_back(impl_->buffer);
        impl_->pos = static_cast<long>(impl_->rows().size()) - 1;
    } else {
        impl_->rowsToChange()[static_cast<size_t>(impl_->pos)] = impl_->buffer;
    }
    impl_->editMode = 0;
    return {};
}

Status Recordset::CancelUpdate()
{
    if (!impl_->open)
        return closedError();
    impl_->editMode = 0;
    impl_->buffer.clear();
    impl_->changed.clear();
    return {};
}

long Recordset::EditMode() const
{
    return impl_->editMode;
}

QString IsoDateLiteral(const QDateTime& dt)
{
    // Written by hand where the year has its four digits (every date a
    // save writes): the formatting through the locale costs more than the
    // rest of a row.
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (d.year() < 1 || d.year() > 9999 || !t.isValid())
        return u'\'' + dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
    char16_t b[21];
    const auto pon = [&b](int desde, int valor, int cifras) {
        for (int k = desde + cifras - 1; k >= desde; --k, valor /= 10)
            b[k] = static_cast<char16_t>(u'0' + valor % 10);
    };
    b[0] = b[20] = u'\'';
    pon(1, d.year(), 4);
    b[5] = b[8] = u'-';
    pon(6, d.month(), 2);
    pon(9, d.day(), 2);
    b[11] = u' ';
    pon(12, t.hour(), 2);
    b[14] = b[17] = u':';
    pon(15, t.minute(), 2);
    pon(18, t.second(), 2);
    return QString(reinterpret_cast<const QChar*>(b), 21);
}

QString IsoDateLiteral(const QDate& d)
{
    return IsoDateLiteral(QDateTime(d, QTime(0, 0)));
}

}  // namespace adodb
