// PostgreSQL: a server reached through Qt's driver. The database is
// prepared once for the program's SQL (the collations of the suite's text
// semantics, + on texts, LIKE, the identity of the last INSERT); inside a
// transaction each statement runs under a savepoint, so that a failed one
// leaves the transaction as SQL Server would. The savepoint costs no round
// trip of its own: the transaction opens with one in place, and each
// statement that succeeds releases it and sets the next one in the same
// text (the driver hands back the first statement's result, the caller's);
// only a failed statement takes a second round trip, to go back to it.
// The statements of an all-or-nothing text (and the COMMIT after them) go
// in one round trip through the client library itself, which, unlike the
// driver, answers every statement: its rows and its error. They go as a
// pipeline of single statements, and the rows of an INSERT whose values are
// literals, and the changes and reads whose values are compared with or
// assigned to a column, go with those literals bound to a statement the
// session prepared once for that shape: the server then neither parses nor
// plans them again. A read whose shape comes again (alone, sent ahead, or
// after a text's statements) goes the same way, in the same round trip.
#include "platform/sql/errors.h"
#include "platform/sql/qtsqlbackend.h"
#include "platform/sql/reconexion.h"
#include "platform/sql/tsql.h"
#include "platform/sql/waitdeadline.h"

#include <QCryptographicHash>
#include <QSqlDriver>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

#include <libpq-fe.h>
#include <poll.h>

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace adodb {

namespace {

// The password as PostgreSQL stores it (a SCRAM-SHA-256 verifier), so that
// the statement that sets it never holds the password itself and no server
// log can show it.
QString ScramVerifier(const QString& password)
{
    constexpr int kIterations = 4096;
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray secret = password.normalized(QString::NormalizationForm_KC).toUtf8();
    auto hmac = [](const QByteArray& key, const QByteArray& data) {
        return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
    };
    // PBKDF2-HMAC-SHA-256, one block.
    QByteArray u = hmac(secret, salt + QByteArray("\0\0\0\1", 4));
    QByteArray salted = u;
    for (int i = 1; i < kIterations; ++i) {
        u = hmac(secret, u);
        for (qsizetype k = 0; k < salted.size(); ++k)
            salted[k] = static_cast<char>(salted[k] ^ u[k]);
    }
    const QByteArray clientKey = hmac(salted, QByteArrayLiteral("Client Key"));
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, QByteArrayLiteral("Server Key"));
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

// The client library's keywords and values that reach the servers `server`
// names: every host with its own port, tried in order, and only a server
// that takes writes (a standby still in recovery is passed over, and a
// promoted one is found by the next open). Every connection the program
// opens to a PostgreSQL server is named by these.
std::vector<std::pair<QByteArray, QByteArray>> Destino(const ServerName& server)
{
    QStringList hosts, puertos;
    for (const ServerName::Servidor& s : server.servidores) {
        hosts << s.host;
        puertos << QString::number(s.port);
    }
    return {{"host", hosts.join(u',').toUtf8()},
            {"port", puertos.join(u',').toUtf8()},
            {"target_session_attrs", "read-write"}};
}

// The same, as the text of options the driver hands to the client library:
// each value quoted, its apostrophes and backslashes escaped.
QString OpcionesDestino(const ServerName& server)
{
    QString r;
    for (const auto& [clave, valor] : Destino(server)) {
        QString v = QString::fromUtf8(valor);
        v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        r += QString::fromLatin1(clave) + QStringLiteral("='") + v + QStringLiteral("';");
    }
    return r;
}

// How long the server lets a session of the program stay idle inside a
// transaction before it ends it (milliseconds).
constexpr int kIdleInTransactionMs = 30000;

// The savepoint every statement of a transaction runs under, and its end
// (what it holds stays in the transaction).
const QString kSavepoint = QStringLiteral("SAVEPOINT tsql_statement");
const QString kLiberaSavepoint = QStringLiteral("RELEASE SAVEPOINT tsql_statement");

// A series' turn has what the transaction runs with it planned by index
// (see turnStatement): the rule is set with the turn, for the statements
// sent with it in the same message, and put back at that message's end,
// so that nothing the transaction runs later is planned under it.
const QString kPlanPorIndice = QStringLiteral("set_config('enable_seqscan', 'off', true)");
const QString kFinPlanPorIndice = QStringLiteral("SET LOCAL enable_seqscan TO DEFAULT");

// Whether a message's statements set the rule above.
bool PlanaPorIndice(const QStringList& sqls)
{
    return std::any_of(sqls.begin(), sqls.end(), [](const QString& s) { return s.contains(kPlanPorIndice); });
}

QString quote(const QString& name)
{
    return tsql::Translator::QuoteName(tsql::Dialect::PostgreSQL, name);
}

// The number an advisory lock of the server is taken on, drawn from a key.
qint64 AdvisoryKey(const QString& key)
{
    const QByteArray h = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    qint64 n = 0;
    for (int i = 0; i < 8; ++i)
        n = (n << 8) | static_cast<unsigned char>(h[i]);
    return n;
}

// The two numbers a session lock on `key` is taken on: the transaction
// locks' number split in its two halves, both positive, so that pg_locks
// shows them as the same numbers.
std::pair<quint32, quint32> ParDeSesion(const QString& key)
{
    const quint64 n = static_cast<quint64>(AdvisoryKey(key));
    return {static_cast<quint32>(n >> 32) & 0x7fffffffu, static_cast<quint32>(n) & 0x7fffffffu};
}

// The function that gives a number the server took in place of its
// stand-in (serverValueFunction), and the form a literal given to it takes
// in a statement: a value computed once per statement.
constexpr QLatin1StringView kValorEnServidor("tsql_n");
constexpr QLatin1StringView kValorEnServidorAbre("(SELECT tsql_n(");
constexpr QLatin1StringView kValorEnServidorCierra("))");

// One statement of a pipelined batch: a text sent as it is, rows of one
// INSERT shape with their literals bound, or another statement with its
// literals bound.
struct Envio {
    QByteArray texto;  // a text; empty for a shape
    // The shape: its INSERT's head, its row with each literal a mark
    // (LigaFila), and how many rows it takes; or no head, the statement
    // with its literals marked (LigaSentencia), and one row.
    QString cabeza, patron;
    int filas = 0;
    QString clave;
    QByteArray valores;      // one per mark and row, in order, each ended by a zero
    std::vector<Oid> tipos;  // the type of each
};

class PostgresBackend final : public QtSqlBackend {
public:
    QString errorSource() const override { return QStringLiteral("PostgreSQL"); }
    bool open(const OpenRequest& request, Error* err) override;
    // A statement another thread runs on the session ends first; one the
    // calling thread runs itself (code run while it waits) is still waiting
    // for its answer: the close is refused, and the session stays as it is.
    bool close() override
    {
        if (!turno_.toma())
            return false;
        enviada_.reset();
        enviado_.reset();
        inTransaction_ = false;
        inicioPendiente_.clear();
        socket_ = -1;
        olvidaPreparadas();
        closeDatabase();
        turno_.suelta();
        return true;
    }
    std::unique_ptr<tsql::Translator> makeTranslator() override
    {
        return std::make_unique<tsql::Translator>(tsql::Dialect::PostgreSQL);
    }
    bool exec(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds = {}) override;
    bool setCommandTimeout(long seconds, Error* err) override
    {
        commandTimeout_ = seconds;
        const ArmedWait wait = waits();
        if (!wait)
            return ocupada(err);
        if (!iniciaPendiente(err))
            return false;
        return ordena(QStringLiteral("SET statement_timeout = %1").arg(seconds * 1000), err);
    }
    bool begin(long isolationLevel, Error* err) override
    {
        const QString level = isolationLevel == adXactSerializable    ? QStringLiteral("SERIALIZABLE")
                              : isolationLevel == adXactRepeatableRead ? QStringLiteral("REPEATABLE READ")
                                                                       : QStringLiteral("READ COMMITTED");
        // The start goes to the server with the transaction's first
        // statement (see inicioPendiente_).
        (void)err;
        inicioPendiente_ = QStringLiteral("BEGIN ISOLATION LEVEL ") + level;
        inTransaction_ = true;
        return true;
    }
    bool commit(Error* err) override
    {
        const ArmedWait wait = waits();
        if (!wait)
            return ocupada(err);
        // A transaction that never reached the server has nothing to end.
        if (!inicioPendiente_.isEmpty()) {
            inTransaction_ = false;
            inicioPendiente_.clear();
            return true;
        }
        inTransaction_ = false;
        return ordena(QStringLiteral("COMMIT"), err);
    }
    bool rollback(Error* err) override
    {
        const ArmedWait wait = waits();
        if (!wait)
            return ocupada(err);
        if (!inicioPendiente_.isEmpty()) {
            inTransaction_ = false;
            inicioPendiente_.clear();
            return true;
        }
        inTransaction_ = false;
        return ordena(QStringLiteral("ROLLBACK"), err);
    }
    void setStatementRollback(bool on) override { statementRollback_ = on; }
    // The server does not tell its client that a statement waits for a lock
    // another station holds: a statement it has not answered within
    // kWaitNoticeMs is taken as waiting (mostly on such a lock), and told
    // until it ends. The notice comes from the deadline's watcher while this
    // connection's caller is blocked in the wait.
    void setWaitNotice(std::function<void(bool)> notice) override
    {
        deadline_.setNotice(std::chrono::milliseconds(kWaitNoticeMs), std::move(notice));
    }
    // The wait for an answer (siguienteRespuesta) gives the tick on the waiting
    // thread, past the notice's delay.
    void setWaitTick(std::function<void(std::chrono::milliseconds)> tick) override
    {
        deadline_.setTick(std::move(tick));
    }
    // The server's own word, from its last answer: a transaction open, or
    // failed (every statement refused until it ends); a transaction whose
    // start has not been sent yet is open.
    bool transactionOpen(int) override
    {
        if (!inicioPendiente_.isEmpty())
            return true;
        recogeEnviado();
        PGconn* cn = session();
        if (!cn)
            return false;
        const PGTransactionStatusType estado = PQtransactionStatus(cn);
        return estado == PQTRANS_INTRANS || estado == PQTRANS_INERROR;
    }
    // Whatever the server sent the idle session is read without waiting:
    // a session it ended has its end there (its last word, then the
    // connection's close), a healthy one has nothing or a notice.
    bool sessionGoneWhileIdle() override
    {
        // A session a statement holds is not idle, nor one whose batch's
        // answer is still to come; nothing else may read from it meanwhile.
        if (enviada_ || !turno_.intenta())
            return false;
        struct Suelta {
            TurnoDeSesion& t;
            ~Suelta() { t.suelta(); }
        } suelta{turno_};
        PGconn* cn = session();
        if (!cn || PQstatus(cn) == CONNECTION_BAD)
            return true;
        pollfd p{};
        p.fd = PQsocket(cn);
        p.events = POLLIN;
        if (p.fd < 0 || ::poll(&p, 1, 0) <= 0)
            return false;
        return !PQconsumeInput(cn) || PQstatus(cn) == CONNECTION_BAD;
    }
    bool sessionBusy() const override { return turno_.enUso(); }
    bool sessionHeldHere() const override { return turno_.mio(); }
    void execReads(const QStringList& sqls, std::vector<RowSet>* rows) override;
    bool readsAhead() const override { return true; }
    bool execAllThenReads(const QStringList& sqls, Error* err, RowSet* rows, const QStringList& reads,
                          std::vector<RowSet>* readRows, bool* readsSent) override;
    // tsql_n: the numbers tsql_toma took, in the session, in place of their
    // stand-ins.
    QString serverValueFunction() const override { return kValorEnServidor; }
    // The server's transaction-level advisory lock on a number drawn from
    // the key: its waiters are granted it in their order of arrival. Every
    // station waits on what the transaction runs after it, so a statement
    // first planned there reaches its rows by an index wherever one serves:
    // the session keeps a statement's plan, and one made while a table held
    // a few rows (a scan of the whole table, then the cheaper way) would
    // stay with the session as the table grows, and run under the turn.
    // That holds for the statements sent with the turn in one message only:
    // the message ends by putting the rule back (kFinPlanPorIndice).
    QString turnStatement(const QString& key) const override
    {
        return QStringLiteral("SELECT pg_advisory_xact_lock(%1), %2").arg(AdvisoryKey(key)).arg(kPlanPorIndice);
    }
    // The same lock, taken shared or alone; a shared request waits behind
    // an earlier request to hold it alone.
    QString sharedLockStatement(const QString& key, bool shared) const override
    {
        return (shared ? QStringLiteral("SELECT pg_advisory_xact_lock_shared(%1)")
                       : QStringLiteral("SELECT pg_advisory_xact_lock(%1)"))
            .arg(AdvisoryKey(key));
    }
    // The server's session-level advisory lock, on the pair of numbers
    // drawn from the key (a space apart from the transaction locks above,
    // which take one number); pg_locks tells whether any session holds it.
    bool keepsSessionLocks() const override { return true; }
    // The server began taking writes at its start, or at its promotion from
    // a standby when that came later: a promoted standby's own start may be
    // long before it. The server keeps no time of its promotion that a
    // login may read, so the first session on each line of the server's
    // history (its system and its timeline: a promotion starts a new
    // timeline) records when it got there (tsql_lineas): no later than any
    // write a station made on that line. A line no session recorded counts
    // from now.
    QString startTimeUtc() const override
    {
        return QStringLiteral("timezone(make_interval(), GREATEST(pg_postmaster_start_time(), COALESCE((SELECT "
                              "desde FROM tsql_lineas WHERE linea = tsql_linea()), now())))");
    }
    QString serverLine() const override { return linea_; }
    QString reachedServer() const override
    {
        return alcanzado_.servidores.size() == 1 ? QStringLiteral("pg:") + alcanzado_.Servidores() : QString();
    }
    bool takeSessionLock(const QString& key) override
    {
        return preguntaSesion(QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)"), key) == QLatin1String("true");
    }
    void releaseSessionLock(const QString& key) override
    {
        preguntaSesion(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)"), key);
    }
    SessionLock sessionLockHeld(const QString& key) override
    {
        return sessionLocksHeld({key}).value(0, SessionLock::Unknown);
    }
    // One look at pg_locks for all the keys, however many.
    QList<SessionLock> sessionLocksHeld(const QStringList& keys) override
    {
        QList<SessionLock> r(keys.size(), SessionLock::Unknown);
        QStringList pares;
        for (const QString& key : keys) {
            const auto [a, b] = ParDeSesion(key);
            pares << QStringLiteral("(%1, %2)").arg(a).arg(b);
        }
        RowSet filas;
        Error err;
        if (keys.isEmpty()
            || !exec(QStringLiteral("SELECT DISTINCT classid::bigint, objid::bigint FROM pg_locks WHERE locktype = "
                                    "'advisory' AND granted AND objsubid = 2 AND database = (SELECT oid FROM "
                                    "pg_database WHERE datname = current_database()) AND (classid::bigint, "
                                    "objid::bigint) IN (")
                         + pares.join(QStringLiteral(", ")) + QLatin1Char(')'),
                     &filas, nullptr, &err))
            return r;
        QStringList retenidos;
        for (const auto& fila : filas.rows)
            if (fila.size() >= 2)
                retenidos << QStringLiteral("(%1, %2)").arg(fila[0].toLongLong()).arg(fila[1].toLongLong());
        for (qsizetype i = 0; i < keys.size(); ++i)
            r[i] = retenidos.contains(pares[i]) ? SessionLock::Held : SessionLock::Free;
        return r;
    }
    bool execAll(const QStringList& sqls, Error* err, RowSet* rows, bool commit, bool* commitFailed) override;
    void sendAll(const QStringList& sqls) override;
    bool collectAll(Error* err, RowSet* rows) override
    {
        recogeEnviado();
        return Backend::collectAll(err, rows);
    }
    // A session is named by its server process and the moment it started
    // ("pid:microseconds"): a process number alone may be another
    // session's by the time it is asked about.
    QString sessionName() const override { return sessionName_; }
    SessionEnd sessionEnded(const QString& name, std::chrono::milliseconds wait) override;
    // A prepared statement keeps the types its bound values took from the
    // table's columns when it was prepared: after a change of the schema
    // each is released and prepared again.
    void schemaChanged(const QString&) override
    {
        for (auto it = preparadas_.cbegin(); it != preparadas_.cend(); ++it)
            porLiberar_.push_back(it.value().nombre);
        preparadas_.clear();
        valoresPreparados_ = 0;
    }
    QString quoteName(const QString& name) const override { return quote(name); }
    QString lastIdentityQuery() const override { return QStringLiteral("SELECT tsql_identity()"); }
    QStringList tableNames(QStringList* types) override;
    std::vector<ColumnMeta> tableColumns(const QString& table) override;
    std::vector<std::pair<QString, QString>> indexNames() override;
    bool createDatabase(const QString& name, Error* err) override;
    bool createLogin(const QString& database, const QString& user, const QString& password, Error* err) override;

private:
    // The one value a question about a session lock answers, as text
    // ("true", a count); empty when it could not be asked.
    QString preguntaSesion(const QString& plantilla, const QString& key)
    {
        RowSet filas;
        Error err;
        const auto [a, b] = ParDeSesion(key);
        if (!exec(plantilla.arg(a).arg(b), &filas, nullptr, &err)
            || filas.rows.empty() || filas.rows.front().empty())
            return {};
        const QVariant v = filas.rows.front().front();
        return v.typeId() == QMetaType::Bool ? (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                             : v.toString().trimmed().toLower();
    }

protected:
    // A failure without an SQL state came from the client library: the
    // server is asked whether the session is still there.
    Error mapError(const QSqlError& e) override
    {
        Error r = errors::FromPostgres(e.nativeErrorCode(), e.databaseText().isEmpty() ? e.text() : e.databaseText());
        if (r.NativeError != nativeLostConnection && e.nativeErrorCode().isEmpty()) {
            // Asked as every statement is, its wait shown as theirs.
            Error sinRespuesta;
            PGconn* cn = session();
            if (cn ? !enviaTexto(cn, QStringLiteral("SELECT 1"), 1, nullptr, nullptr, &sinRespuesta)
                   : !QSqlQuery(db_).exec(QStringLiteral("SELECT 1")))
                r = errors::LostConnection();
        }
        return r;
    }

private:
    bool setup(Error* err);
    // How long each server of the list has to take a connection and answer
    // it (seconds): `pedida`, at most kSegundosRespuestaServidor.
    static long EsperaDeConexion(long pedida)
    {
        return pedida > 0 && pedida < kSegundosRespuestaServidor ? pedida : kSegundosRespuestaServidor;
    }
    // `llamada`, a call that waits for the server inside the client library
    // (an attempt to connect), run on a thread of its own while the calling
    // thread waits for it as for a statement's answer: the wait's tick given
    // on the calling thread as its moments come. Its caller holds the wait
    // (ArmedWait) that gives the notice.
    template <class F>
    auto MientrasEspera(F llamada) -> decltype(llamada())
    {
        auto hecha = std::async(std::launch::async, std::move(llamada));
        for (;;) {
            const int resta = deadline_.untilTick();
            if (resta < 0) {
                hecha.wait();
                break;
            }
            if (hecha.wait_for(std::chrono::milliseconds(resta)) == std::future_status::ready)
                break;
            deadline_.tic();
        }
        return hecha.get();
    }
    // A statement of the session's opening, sent as every statement is (its
    // wait shown as theirs): the server has kSegundosRespuestaServidor to
    // answer it, as it had to take the connection.
    bool deApertura(const QString& texto, RowSet* rows, Error* err)
    {
        const ArmedWait espera(deadline_, turno_, socket_, kSegundosRespuestaServidor);
        if (!espera)
            return ocupada(err);
        return sentencia(texto, rows, err);
    }
    // A short-lived connection of its own to the server this session
    // reached, with its login, for what cannot run inside the session's
    // statement savepoints (CREATE DATABASE) and is best done from outside
    // it: `trabajo` runs on it. The server has kSegundosRespuestaServidor to
    // take the connection and answer it, as the session's had, and every answer is
    // waited for as a statement's, with its notice and its tick; an answer
    // that does not come within its limit ends the connection.
    class Administrativa;
    bool enServidor(const std::function<bool(Administrativa&)>& trabajo);
    // The next whole answer of what `cn` was sent, waited for with the
    // wait's tick until `limite`; nullptr with the connection's end, or once
    // `limite` passed (`vencido`).
    PGresult* respuestaHasta(PGconn* cn, std::chrono::steady_clock::time_point limite, bool& vencido);
    // The failure is the server's silence: the connection ended by a wait's
    // limit, or by the server.
    static bool SinRespuesta(const Error& e) { return e.NativeError == nativeLostConnection; }
    bool preparaCapa(Error* err);
    void anotaLinea();
    // The line of the server's history the session reached (serverLine).
    QString linea_;
    // The server of the list the session reached (reachedServer), or the
    // list when the client library did not say.
    ServerName alcanzado_;
    // The transaction's start, not sent yet, sent alone (with the
    // savepoint its statements run under) before a statement that cannot
    // carry it, under the turn that statement already holds: no other
    // thread's statement comes between the start and the statement.
    bool iniciaPendiente(Error* err)
    {
        if (inicioPendiente_.isEmpty())
            return true;
        const QString inicio = std::exchange(inicioPendiente_, QString());
        return ordena(inicio + QStringLiteral(";") + kSavepoint, err, 2);
    }
    // `texto` sent as one message and its answers read: the rows of its
    // reads, the rows a command names (`affected`), the first refusal;
    // fewer answers than `esperadas`, or a connection gone, is a lost
    // connection. `enviado`: false when the message could not be sent.
    // `cuenta`: how many of the first answers give the rows and the count
    // (every answer when negative).
    bool enviaTexto(PGconn* cn, const QString& texto, qsizetype esperadas, RowSet* rows, long* affected, Error* err,
                    bool* enviado = nullptr, qsizetype cuenta = -1);
    // A statement of the session's own, sent as every statement is (its
    // wait shown as theirs), under the turn its caller holds: one that
    // answers nothing (a transaction's end, a savepoint's return, a
    // setting), or a read of the session's own (`rows`).
    bool sentencia(const QString& texto, RowSet* rows, Error* err, qsizetype esperadas = 1)
    {
        if (PGconn* cn = session())
            return enviaTexto(cn, texto, esperadas, rows, nullptr, err);
        return execQt(texto, rows, nullptr, err, {});
    }
    bool ordena(const QString& texto, Error* err, qsizetype esperadas = 1)
    {
        return sentencia(texto, nullptr, err, esperadas);
    }
    // Back to the statement savepoint after a failed statement or read, so
    // that the transaction goes on as it stood before it; a failure here
    // shows in the transaction's next statement.
    void vuelveAlSavepoint()
    {
        Error vuelta;
        ordena(QStringLiteral("ROLLBACK TO SAVEPOINT tsql_statement"), &vuelta);
    }
    // The statements as one message of text (the server splits it).
    bool execTexto(PGconn* cn, const QStringList& sqls, Error* err, RowSet* rows, bool commit, bool* commitFailed);
    // The statements of execAll, under the turn it holds: as a pipeline or
    // as one message of text.
    bool execLote(PGconn* cn, const QStringList& sqls, Error* err, RowSet* rows, bool commit, bool* commitFailed);
    // Whether the statements go as a pipeline (some bound), armed in `envios`
    // and the session in pipeline mode.
    bool comoTuberia(PGconn* cn, const QStringList& sqls, std::vector<Envio>& envios);
    // The statements as a pipeline (see Envio). `cadaUna`: the rows of
    // each statement that ran, in order, up to the first that failed;
    // `caducada`: the failure was a prepared read's whose table another
    // session changed (it is released, and prepared again when it comes
    // again).
    bool execTuberia(PGconn* cn, const std::vector<Envio>& envios, Error* err, RowSet* rows, bool commit,
                     bool* commitFailed, std::vector<RowSet>* cadaUna = nullptr, bool* caducada = nullptr);
    // The pipeline's two halves: what is sent, up to its synchronisation,
    // and its answers read (execTuberia's answer).
    struct Tuberia;
    void enviaTuberia(PGconn* cn, const std::vector<Envio>& envios, bool commit, Tuberia& t);
    bool recogeTuberia(PGconn* cn, Tuberia& t, Error* err, RowSet* rows, bool* commitFailed,
                       std::vector<RowSet>* cadaUna = nullptr, bool* caducada = nullptr);
    // The answer of a batch sent without waiting (sendAll), read and kept
    // for collectAll; before anything else is sent on the session.
    void recogeEnviado();
    // After a batch that carried the transaction's start: a start the
    // server did not take goes again with what follows.
    void vuelveInicio(PGconn* cn, const QString& inicio, bool ok);
    // A read met before in this session, prepared and run with its values
    // bound (see exec); nothing when it goes the usual way.
    std::optional<bool> leePreparada(PGconn* cn, const QString& sql, RowSet* rows, Error* err);
    // The reads after `envios` (see the definition).
    std::optional<bool> agregaLecturas(const QStringList& reads, std::vector<Envio>& envios);
    // Whether a read's shape came before in this session (each is
    // remembered the first time).
    bool lecturaVista(const QString& clave)
    {
        if (lecturasVistas_.contains(clave))
            return true;
        if (lecturasVistas_.size() >= kLecturasVistas)
            lecturasVistas_.clear();
        lecturasVistas_.insert(clave);
        return false;
    }
    bool terminaLote(PGconn* cn, bool fallo, bool commit, bool* commitFailed);
    void olvidaPreparadas()
    {
        preparadas_.clear();
        valoresPreparados_ = 0;
        porLiberar_.clear();
    }
    // The driver's session, for the client library's own calls.
    PGconn* session() const;
    // The next answer of what was sent, as PQgetResult gives it. Every wait
    // for the server's answer is this one: the answer is read as it comes,
    // and while it is not whole the thread sleeps on the session's socket,
    // giving the wait's tick when its moment comes (see WaitDeadline).
    PGresult* siguienteRespuesta(PGconn* cn);

    // Every wait for the server has a deadline a little past the command
    // time-out, by which the server has ended the statement itself; a wait
    // that outlasts it is a dead connection (or a server that no longer
    // answers) and ends as a lost connection. No time-out, no deadline.
    static constexpr long kGraceSeconds = 5;
    static constexpr int kWaitNoticeMs = 400;
    // How long a wait goes before the server is asked whether it answers
    // at all, and how long it has to answer that question.
    static constexpr int kProbeMs = 5000;
    static constexpr long kProbeAnswerSeconds = kSegundosRespuestaServidor;
    // Every statement holds the session's turn while it is sent and
    // answered (see TurnoDeSesion): one that cannot take it is refused,
    // unsent (ocupada).
    ArmedWait waits()
    {
        recogeEnviado();
        return espera();
    }
    // The same wait, for the answer of what was sent already.
    ArmedWait espera()
    {
        return ArmedWait(deadline_, turno_, socket_, commandTimeout_ > 0 ? commandTimeout_ + kGraceSeconds : 0);
    }
    static bool ocupada(Error* err)
    {
        *err = errors::SessionBusy();
        return false;
    }

    OpenRequest request_;
    WaitDeadline deadline_;
    TurnoDeSesion turno_;
    int socket_ = -1;
    long commandTimeout_ = 0;
    bool inTransaction_ = false;
    // A transaction begun and not yet sent: its BEGIN rides ahead of the
    // first statements that go as one message (a batch, reads sent ahead),
    // a round trip less; any other statement sends it alone first. Empty
    // once sent.
    QString inicioPendiente_;
    bool statementRollback_ = true;
    QString sessionName_;

    // The shapes this session prepared (the server answered their
    // preparation), by shape. The server keeps about a kilobyte per bound
    // value of an INSERT's, and some fifteen to a hundred and seventy kilobytes
    // for a change's or a read's: at most kMaxPreparadas of them holding at
    // most kMaxValoresPreparados values, the one unused the longest released
    // to make room for a new one. A room account's close and the account's
    // saves before it take some thirty shapes of changes and twenty of
    // reads, a few more with other numbers of lines; the rest is room for
    // the station's other work between closes, so that it does not push
    // the close's shapes out.
    struct Preparada {
        QByteArray nombre;
        qsizetype valores = 0;
        quint64 lote = 0;  // the last batch that ran it
    };
    static constexpr qsizetype kMaxPreparadas = 64;
    static constexpr qsizetype kMaxValoresPreparados = 4096;
    QHash<QString, Preparada> preparadas_;
    qsizetype valoresPreparados_ = 0;
    // A pipeline sent, its answers not read yet.
    struct Tuberia {
        enum class Que { Ejecuta, Prepara, Libera, Commit };
        struct Espera {
            Que que;
            QString clave;       // Prepara, Libera, Ejecuta of a prepared one: the shape
            QByteArray nombre;   // Prepara, Libera, Ejecuta of a prepared one: its statement
            qsizetype valores = 0;  // Prepara: its bound values
        };
        std::vector<Espera> esperas;
        quint64 lote = 0;
        bool commit = false;
        // Shapes released in this batch (kept again if the release is not
        // answered).
        QHash<QString, Preparada> liberadas;
        // The transaction's start it carries (see inicioPendiente_).
        QString inicio;
        // A failure to send (its error), a connection lost while sending.
        bool fallo = false;
        Error err;
        bool perdida = false;
    };
    // The batch sendAll sent without waiting, whose answers are still to
    // be read.
    std::optional<Tuberia> enviada_;
    // The statements with a range, and those that name no table, met once
    // in this session's texts (ArmaEnvios).
    QSet<QString> rangosVistos_;
    // The shapes of the reads met once in this session (lecturaVista): a
    // read is prepared the second time its shape comes, so that a read
    // made once does not push the close's shapes out.
    static constexpr qsizetype kLecturasVistas = 256;
    QSet<QString> lecturasVistas_;
    // Prepared statements to release in the next batch.
    std::vector<QByteArray> porLiberar_;
    quint64 lotes_ = 0;
    quint64 nombres_ = 0;
};

bool PostgresBackend::open(const OpenRequest& request, Error* err)
{
    request_ = request;
    const QString servidores = request.server.Servidores();
    QSqlDatabase& db = addDatabase("QPSQL");
    db.setDatabaseName(request.database);
    db.setUserName(request.user);
    db.setPassword(request.password);
    // Client-side limits: the connection's open, and a peer that stops
    // acknowledging what is sent (tcp_user_timeout) or stops answering the
    // keepalive probes of an idle connection, is found dead within seconds.
    // The server ends this program's sessions left idle inside a
    // transaction, so that a station gone mid-transaction frees its locks,
    // and watches the client the same way. The program's statements are
    // short and reach their rows by key: the server never compiles one to
    // machine code (jit), which costs far more than such a statement runs.
    // Each server of the list has kSegundosRespuestaServidor (or the
    // shorter time the caller gives) to take the connection and answer it:
    // one that is silent, or takes it and never answers, is passed over for
    // the next one then.
    db.setConnectOptions(
        OpcionesDestino(request.server)
        + QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=10;keepalives_interval=3;keepalives_count=3;"
                       "tcp_user_timeout=20000;options='-c idle_in_transaction_session_timeout=%2 -c jit=off "
                       "-c tcp_keepalives_idle=10 -c tcp_keepalives_interval=3 -c tcp_keepalives_count=3 "
                       "-c tcp_user_timeout=20000'")
            .arg(EsperaDeConexion(request.connectionTimeout))
            .arg(kIdleInTransactionMs));
    commandTimeout_ = request.commandTimeout;
    socket_ = -1;
    olvidaPreparadas();
    // The client library waits for the servers inside its call: the call
    // runs on a thread of its own while this one waits for it as for a
    // statement's answer, with its notice and its tick (the wait sign on
    // the window's thread). The session's turn is held meanwhile, so that
    // nothing run from the tick reaches it.
    bool abierta = false;
    {
        const ArmedWait espera(deadline_, turno_);
        if (!espera) {
            closeDatabase();
            return ocupada(err);
        }
        abierta = MientrasEspera([&db] { return db.open(); });
    }
    if (!abierta) {
        const QSqlError e = db.lastError();
        closeDatabase();
        // The client library gives no code for a refused connection: its
        // message (the server's, or its own when no server answered) says
        // which. A login it refused, a database it does not have; no answer
        // at all is a server that does not answer.
        const QString t = e.text();
        if (t.contains(QLatin1String("authentication"), Qt::CaseInsensitive)
            || t.contains(QLatin1String("pg_hba.conf"), Qt::CaseInsensitive)
            || (t.contains(QLatin1String("role"), Qt::CaseInsensitive)
                && t.contains(QLatin1String("does not exist"), Qt::CaseInsensitive)))
            *err = errors::Make(adErrUnspecified, nativeLoginFailed, QStringLiteral("28000"),
                                QStringLiteral("Login failed for user \"%1\" on server \"%2\": %3").arg(request.user, servidores, t));
        else if (t.contains(QLatin1String("database"), Qt::CaseInsensitive)
                 && t.contains(QLatin1String("does not exist"), Qt::CaseInsensitive))
            *err = errors::Make(adErrUnspecified, nativeCannotOpenDatabase, QStringLiteral("42000"),
                                QStringLiteral("Cannot open database \"%1\" on server \"%2\": %3").arg(request.database, servidores, t));
        else
            *err = errors::Make(adErrUnspecified, nativeServerNotFound, QStringLiteral("08001"),
                                QStringLiteral("The server \"%1\" does not answer: %2").arg(servidores, t));
        return false;
    }
    // A peer that keeps acknowledging but never answers (a stopped server,
    // a relay or a firewall that holds the traffic) is not seen by the
    // socket's limits: a wait that outlasts kProbeMs asks the server again,
    // on an attempt of its own to connect, whether it answers at all, and a
    // server that does not is taken as gone (see WaitDeadline). A server
    // that answers keeps the wait: a lock another station holds. The probe
    // asks the server of the list this session reached, not the list: a
    // standby answering says nothing of the server the session waits on.
    ServerName alcanzado = request.server;
    if (PGconn* cn = session()) {
        socket_ = PQsocket(cn);
        bool ok = false;
        const int puerto = QByteArray(PQport(cn)).toInt(&ok);
        if (ok && PQhost(cn))
            alcanzado.servidores = {ServerName::Servidor{QString::fromUtf8(PQhost(cn)), puerto}};
    }
    alcanzado_ = alcanzado;
    deadline_.setProbe(std::chrono::milliseconds(kProbeMs),
                       [destino = Destino(alcanzado), base = request.database.toUtf8(), usuario = request.user.toUtf8()] {
                           const QByteArray espera = QByteArray::number(kProbeAnswerSeconds);
                           std::vector<const char*> claves{"dbname", "user", "connect_timeout"};
                           std::vector<const char*> valores{base.constData(), usuario.constData(), espera.constData()};
                           for (const auto& [clave, valor] : destino) {
                               claves.push_back(clave.constData());
                               valores.push_back(valor.constData());
                           }
                           claves.push_back(nullptr);
                           valores.push_back(nullptr);
                           return PQpingParams(claves.data(), valores.data(), 0) != PQPING_NO_RESPONSE;
                       });
    if (!setup(err)) {
        // A server that took the connection and stopped answering it is a
        // server that does not answer, as one that never took it.
        if (SinRespuesta(*err))
            *err = errors::Make(adErrUnspecified, nativeServerNotFound, QStringLiteral("08001"),
                                QStringLiteral("The server \"%1\" does not answer: no answer to the session's "
                                               "opening within %2 seconds.")
                                    .arg(servidores)
                                    .arg(kSegundosRespuestaServidor));
        closeDatabase();
        socket_ = -1;
        return false;
    }
    return true;
}

bool PostgresBackend::setup(Error* err)
{
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    Error ignorado;
    if (!zone.isEmpty() && !zone.contains('\''))
        deApertura(QStringLiteral("SET TIME ZONE '%1'").arg(QString::fromLatin1(zone)), nullptr, &ignorado);
    deApertura(QStringLiteral("SET client_min_messages = warning"), nullptr, &ignorado);
    // Literals double their apostrophes and nothing else: that is safe only
    // while backslashes in literals are plain characters, whatever the
    // database or the role was set to.
    // The same answer names the session (see sessionName).
    sessionName_.clear();
    RowSet filas;
    Error fallo;
    if (!deApertura(QStringLiteral("SET standard_conforming_strings = on"), nullptr, &fallo)
        || !deApertura(QStringLiteral("SELECT current_setting('standard_conforming_strings'), pg_backend_pid(), "
                                      "(SELECT (extract(epoch FROM backend_start) * 1000000)::bigint FROM "
                                      "pg_stat_activity WHERE pid = pg_backend_pid())"),
                       &filas, &fallo)
        || filas.rows.empty() || filas.rows.front().size() < 3
        || filas.rows.front()[0].toString() != QLatin1String("on")) {
        *err = SinRespuesta(fallo)
            ? fallo
            : errors::Make(adErrUnspecified, 0, QStringLiteral("08004"),
                           QStringLiteral("The server does not take literals in their standard form "
                                          "(standard_conforming_strings cannot be set on)."));
        return false;
    }
    const std::vector<QVariant>& sesion = filas.rows.front();
    if (!sesion[2].isNull())
        sessionName_ = QStringLiteral("%1:%2").arg(sesion[1].toLongLong()).arg(sesion[2].toLongLong());
    RowSet capa;
    if (!deApertura(QStringLiteral("SELECT 1 FROM pg_proc WHERE proname = 'tsql_layer_v6'"), &capa, &fallo)) {
        *err = fallo;
        return false;
    }
    if (capa.rows.empty() && !preparaCapa(err))
        return false;
    anotaLinea();
    return true;
}

// The line of the server's history this session reached, recorded with the
// server's time when it is the first session there. A login that may not
// record it leaves the line counted from now (startTimeUtc), and one that
// cannot read it leaves the session without a line: neither stops the
// open.
void PostgresBackend::anotaLinea()
{
    linea_.clear();
    Error ignorado;
    deApertura(QStringLiteral("INSERT INTO tsql_lineas (linea, desde) SELECT tsql_linea(), now() WHERE NOT EXISTS "
                              "(SELECT 1 FROM tsql_lineas WHERE linea = tsql_linea()) ON CONFLICT DO NOTHING"),
               nullptr, &ignorado);
    RowSet filas;
    if (deApertura(QStringLiteral("SELECT tsql_linea()"), &filas, &ignorado) && !filas.rows.empty()
        && !filas.rows.front().empty())
        linea_ = filas.rows.front().front().toString();
}

bool PostgresBackend::preparaCapa(Error* err)
{
    static const char* const setup[] = {
        "CREATE COLLATION IF NOT EXISTS tsql_ci (provider = icu, locale = 'und-u-ks-level2', deterministic = false)",
        "CREATE COLLATION IF NOT EXISTS tsql_ci_ai (provider = icu, locale = 'und-u-ks-level1', deterministic = false)",
        "CREATE OR REPLACE FUNCTION tsql_cat(text, text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS 'SELECT concat($1, $2)'",
        "CREATE OR REPLACE FUNCTION tsql_cat(bpchar, bpchar) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS 'SELECT concat($1, $2)'",
        "CREATE OR REPLACE FUNCTION tsql_cat(bpchar, text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS 'SELECT concat($1, $2)'",
        "CREATE OR REPLACE FUNCTION tsql_cat(text, bpchar) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS 'SELECT concat($1, $2)'",
        "CREATE OR REPLACE FUNCTION tsql_like(v text, p text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ SELECT CASE "
        "WHEN strpos(p COLLATE \"C\", '[') > 0 THEN lower(rtrim(v)) COLLATE \"C\" SIMILAR TO "
        "lower(regexp_replace(p COLLATE \"C\", '([|*+?{}().\\\\])', '\\\\\\1', 'g')) COLLATE \"C\" "
        "ELSE lower(rtrim(v)) COLLATE \"C\" LIKE lower(p) COLLATE \"C\" ESCAPE '' END $$",
        "CREATE OR REPLACE FUNCTION tsql_notlike(v text, p text) RETURNS boolean LANGUAGE sql IMMUTABLE AS "
        "$$ SELECT NOT tsql_like(v, p) $$",
        "CREATE OR REPLACE FUNCTION tsql_identity() RETURNS bigint LANGUAGE plpgsql VOLATILE AS "
        "$$ BEGIN RETURN lastval(); EXCEPTION WHEN OTHERS THEN RETURN NULL; END $$",
        "DO $$ BEGIN "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '+' AND oprleft = 'text'::regtype AND oprright = 'text'::regtype) THEN "
        "CREATE OPERATOR + (LEFTARG = text, RIGHTARG = text, FUNCTION = tsql_cat); END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '+' AND oprleft = 'bpchar'::regtype AND oprright = 'bpchar'::regtype) THEN "
        "CREATE OPERATOR + (LEFTARG = bpchar, RIGHTARG = bpchar, FUNCTION = tsql_cat); END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '+' AND oprleft = 'bpchar'::regtype AND oprright = 'text'::regtype) THEN "
        "CREATE OPERATOR + (LEFTARG = bpchar, RIGHTARG = text, FUNCTION = tsql_cat); END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '+' AND oprleft = 'text'::regtype AND oprright = 'bpchar'::regtype) THEN "
        "CREATE OPERATOR + (LEFTARG = text, RIGHTARG = bpchar, FUNCTION = tsql_cat); END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '#~~') THEN "
        "CREATE OPERATOR #~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = tsql_like); END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '#!~~') THEN "
        "CREATE OPERATOR #!~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = tsql_notlike); END IF; "
        "END $$",
        // A number a writer's message takes on the server (its series locked
        // just before): tsql_entero reads a value as a whole number (NULL when
        // it is not one), tsql_toma keeps number k of the session (as text,
        // padded with zeros to `ancho`, above 0, or as it is without it) and
        // refuses one not settled (NULL), tsql_n gives a text with each
        // stand-in of a number (U+E000, then U+E100 + k, then six more
        // characters) replaced by number k.
        // tsql_toma and tsql_n run while the series is held by the writer, so
        // they are written as expressions the planner puts in place of the
        // call (each argument used once, no procedural body): only a number
        // not settled, or a text with more than one stand-in, calls a
        // procedure. tsql_pon is tsql_toma as a procedure (padded where
        // `ancho` is above 0), kept for the stations of earlier versions that
        // share the database.
        "CREATE OR REPLACE FUNCTION tsql_entero(v anyelement) RETURNS bigint LANGUAGE sql IMMUTABLE AS "
        "$$ SELECT CASE WHEN btrim(v::text) COLLATE \"C\" ~ '^[+-]?[0-9]{1,18}([.]0*)?$' THEN btrim(v::text)::numeric::bigint END $$",
        // A text (and a literal) is read as above; a whole-number or numeric
        // column gives the same answer without going through its text: a
        // whole number of at most 18 digits.
        "CREATE OR REPLACE FUNCTION tsql_entero(v text) RETURNS bigint LANGUAGE sql IMMUTABLE AS "
        "$$ SELECT CASE WHEN btrim(v) COLLATE \"C\" ~ '^[+-]?[0-9]{1,18}([.]0*)?$' THEN btrim(v)::numeric::bigint END $$",
        "CREATE OR REPLACE FUNCTION tsql_entero(v smallint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT v::bigint $$",
        "CREATE OR REPLACE FUNCTION tsql_entero(v integer) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT v::bigint $$",
        "CREATE OR REPLACE FUNCTION tsql_entero(v bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS "
        "$$ SELECT CASE WHEN v > -1000000000000000000 AND v < 1000000000000000000 THEN v END $$",
        "CREATE OR REPLACE FUNCTION tsql_entero(v numeric) RETURNS bigint LANGUAGE sql IMMUTABLE AS "
        "$$ SELECT CASE WHEN v = trunc(v) AND v > -1000000000000000000 AND v < 1000000000000000000 THEN v::bigint END $$",
        "CREATE OR REPLACE FUNCTION tsql_sin_numero(k integer) RETURNS bigint LANGUAGE plpgsql VOLATILE AS $$ "
        "BEGIN RAISE EXCEPTION USING ERRCODE = '55000', MESSAGE = 'tsql_pon: number ' || k || "
        "' not settled on the server'; END $$",
        "CREATE OR REPLACE FUNCTION tsql_toma(k integer, n bigint, ancho integer) RETURNS text LANGUAGE sql VOLATILE AS "
        "$$ SELECT set_config('tsql.n' || k, lpad(COALESCE(n, tsql_sin_numero(k))::text, ancho, '0'), false) $$",
        "CREATE OR REPLACE FUNCTION tsql_toma(k integer, n bigint) RETURNS text LANGUAGE sql VOLATILE AS "
        "$$ SELECT set_config('tsql.n' || k, COALESCE(n, tsql_sin_numero(k))::text, false) $$",
        "CREATE OR REPLACE FUNCTION tsql_pon(k integer, n bigint, ancho integer) RETURNS text LANGUAGE plpgsql "
        "VOLATILE AS $$ DECLARE v text; BEGIN "
        "IF n IS NULL THEN RAISE EXCEPTION USING ERRCODE = '55000', MESSAGE = 'tsql_pon: number ' || k || "
        "' not settled on the server'; END IF; "
        "v := CASE WHEN ancho > 0 THEN lpad(n::text, ancho, '0') ELSE n::text END; "
        "PERFORM set_config('tsql.n' || k, v, false); RETURN v; END $$",
        "CREATE OR REPLACE FUNCTION tsql_n_varios(t text) RETURNS text LANGUAGE plpgsql STABLE AS $$ "
        "DECLARE p integer; r text := ''; BEGIN LOOP p := strpos(t, chr(57344)); EXIT WHEN p = 0; "
        "r := r || substr(t, 1, p - 1) || current_setting('tsql.n' || (ascii(substr(t, p + 1, 1)) - 57600)); "
        "t := substr(t, p + 8); END LOOP; RETURN r || t; END $$",
        "CREATE OR REPLACE FUNCTION tsql_n(t text) RETURNS text LANGUAGE sql STABLE AS $$ "
        "SELECT CASE WHEN strpos(t, chr(57344)) = 0 THEN t "
        "WHEN strpos(substr(t, strpos(t, chr(57344)) + 8), chr(57344)) = 0 THEN "
        "substr(t, 1, strpos(t, chr(57344)) - 1) "
        "|| current_setting('tsql.n' || (ascii(substr(t, strpos(t, chr(57344)) + 1, 1)) - 57600)) "
        "|| substr(t, strpos(t, chr(57344)) + 8) "
        "ELSE tsql_n_varios(t) END $$",
        "CREATE OR REPLACE FUNCTION tsql_layer_v1() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
        "CREATE OR REPLACE FUNCTION tsql_layer_v2() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
        "CREATE OR REPLACE FUNCTION tsql_layer_v3() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
        // The server's line: its system's identifier and the timeline it
        // writes on (a promotion starts a new one); tsql_lineas, when the
        // first session on each line got there.
        "CREATE OR REPLACE FUNCTION tsql_linea() RETURNS text LANGUAGE sql VOLATILE AS $$ SELECT "
        "(SELECT system_identifier FROM pg_control_system())::text || ':' || "
        "left(pg_walfile_name(pg_current_wal_lsn()), 8) $$",
        "CREATE TABLE IF NOT EXISTS tsql_lineas (linea text PRIMARY KEY, desde timestamptz NOT NULL)",
        "GRANT SELECT, INSERT ON tsql_lineas TO PUBLIC",
        "CREATE OR REPLACE FUNCTION tsql_layer_v5() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
        "CREATE OR REPLACE FUNCTION tsql_layer_v6() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
    };
    Error fallo;
    bool ok = deApertura(QStringLiteral("BEGIN"), nullptr, &fallo);
    for (const char* s : setup) {
        if (!ok)
            break;
        ok = deApertura(QString::fromUtf8(s), nullptr, &fallo);
    }
    ok = ok && deApertura(QStringLiteral("COMMIT"), nullptr, &fallo);
    if (!ok) {
        Error vuelta;
        deApertura(QStringLiteral("ROLLBACK"), nullptr, &vuelta);
        *err = SinRespuesta(fallo)
            ? fallo
            : errors::Make(adErrUnspecified, 0, fallo.SQLState,
                           QStringLiteral("Cannot prepare the database for the program's SQL: %1").arg(fallo.Description));
        return false;
    }
    return true;
}

Backend::SessionEnd PostgresBackend::sessionEnded(const QString& name, std::chrono::milliseconds wait)
{
    const QStringList partes = name.split(u':');
    bool pidOk = false, inicioOk = false;
    const qint64 pid = partes.value(0).toLongLong(&pidOk);
    const qint64 inicio = partes.value(1).toLongLong(&inicioOk);
    // Asked outside any transaction, so that each look sees the server as
    // it is then.
    if (partes.size() != 2 || !pidOk || !inicioOk || inTransaction_)
        return SessionEnd::Unknown;
    const QString esa = QStringLiteral(" FROM pg_stat_activity WHERE pid = %1 AND "
                                       "(extract(epoch FROM backend_start) * 1000000)::bigint = %2")
                            .arg(pid)
                            .arg(inicio);
    const auto limite = std::chrono::steady_clock::now() + wait;
    bool terminada = false;
    for (;;) {
        {
            const ArmedWait espera = waits();
            if (!espera)
                return SessionEnd::Unknown;
            RowSet cuenta;
            Error err;
            if (!sentencia(QStringLiteral("SELECT COUNT(*)") + esa, &cuenta, &err) || cuenta.rows.empty()
                || cuenta.rows.front().empty())
                return SessionEnd::Unknown;
            if (cuenta.rows.front().front().toLongLong() == 0)
                return SessionEnd::Ended;
            // Still there (its client gone unheard, or the server still
            // finishing what it was sent): the server ends it; what it
            // finishes first, a COMMIT in its last step, stays done.
            if (!terminada) {
                terminada = true;
                RowSet fin;
                sentencia(QStringLiteral("SELECT pg_terminate_backend(pid)") + esa, &fin, &err);
                continue;
            }
        }
        if (std::chrono::steady_clock::now() >= limite)
            return SessionEnd::Running;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

namespace {
bool UnaSentencia(const QString& sql);
bool FormaDeLectura(const QString& sql, Envio& e);
Envio EnvioDeTexto(const QString& sql);
bool EsError(ExecStatusType estado);
Error ErrorDe(const PGresult* r);
void RowsOf(const PGresult* r, RowSet* rows, bool agrega = false);
}  // namespace

bool PostgresBackend::exec(const QString& sql, RowSet* rows, long* affected, Error* err, const QVariantList& binds)
{
    const ArmedWait wait = waits();
    if (!wait)
        return ocupada(err);
    if (!iniciaPendiente(err))
        return false;
    // A read met before: prepared, its plan kept by the session.
    if (binds.isEmpty() && (!inTransaction_ || statementRollback_))
        if (PGconn* cn = session())
            if (const std::optional<bool> leida = leePreparada(cn, sql, rows, err))
                return *leida;
    // Outside a transaction, or in a text that the caller rolls back whole
    // after any failure (which runs under the savepoint already in place).
    if (!inTransaction_ || !statementRollback_) {
        // A statement alone, without bound values (a read of the suite's,
        // mostly): straight to the client library, its rows read as the
        // reads sent ahead read theirs.
        if (binds.isEmpty())
            if (PGconn* cn = session(); cn && UnaSentencia(sql)) {
                if (inTransaction_ && sql.contains(kPlanPorIndice))
                    return enviaTexto(cn, sql + QStringLiteral("\n;") + kFinPlanPorIndice, 2, rows, affected, err,
                                      nullptr, 1);
                return enviaTexto(cn, sql, 1, rows, affected, err);
            }
        return execQt(sql, rows, affected, err, binds);
    }
    // The next savepoint follows the statement in its own text, on a line
    // of its own so that a closing comment cannot swallow it; a statement
    // with bound values goes alone (prepared) and the savepoint after it.
    static const QString kSiguiente = QStringLiteral("RELEASE SAVEPOINT tsql_statement;") + kSavepoint;
    // A turn sent alone has its planning rule put back in the same message.
    const bool fin = sql.contains(kPlanPorIndice);
    const QString siguiente = fin ? kFinPlanPorIndice + QLatin1Char(';') + kSiguiente : kSiguiente;
    bool ok;
    if (binds.isEmpty()) {
        if (PGconn* cn = session(); cn && UnaSentencia(sql))
            ok = enviaTexto(cn, sql + QStringLiteral("\n;") + siguiente, fin ? 4 : 3, rows, affected, err, nullptr, 1);
        else
            ok = execQt(sql + QStringLiteral("\n;") + siguiente, rows, affected, err, {});
    } else {
        ok = execQt(sql, rows, affected, err, binds) && ordena(kSiguiente, err, 2);
    }
    if (!ok && err->NativeError != nativeLostConnection)
        vuelveAlSavepoint();
    return ok;
}

PGresult* PostgresBackend::siguienteRespuesta(PGconn* cn)
{
    while (PQisBusy(cn)) {
        pollfd p{};
        p.fd = PQsocket(cn);
        p.events = POLLIN;
        if (p.fd < 0)
            break;
        const int r = ::poll(&p, 1, deadline_.untilTick());
        if (r < 0 && errno != EINTR)
            break;
        // What came is read; a connection the server or the deadline closed
        // has its end read here, and PQgetResult tells it.
        if (r > 0 && !PQconsumeInput(cn))
            break;
        deadline_.tic();
    }
    return PQgetResult(cn);
}

// A read whose shape came before in this session goes prepared, with its
// values bound, so that the server neither parses nor plans it again (a
// station reads the same rows of the same tables at every close). Inside
// a transaction the statement savepoint is set again after it in the same
// round trip, as after a read sent as text, and a failed read goes back to
// it. A prepared read whose table another session changed (its rows would
// come in other columns than it was prepared for) is released and read
// again the usual way, with the table's columns as they are now.
std::optional<bool> PostgresBackend::leePreparada(PGconn* cn, const QString& sql, RowSet* rows, Error* err)
{
    std::vector<Envio> envios(1);
    if (!FormaDeLectura(sql, envios.front()) || !lecturaVista(envios.front().clave))
        return std::nullopt;
    if (inTransaction_) {
        envios.push_back(EnvioDeTexto(kLiberaSavepoint));
        envios.push_back(EnvioDeTexto(kSavepoint));
    }
    if (!PQenterPipelineMode(cn))
        return std::nullopt;
    bool caducada = false;
    if (execTuberia(cn, envios, err, rows, false, nullptr, nullptr, &caducada))
        return true;
    if (err->NativeError == nativeLostConnection)
        return false;
    if (inTransaction_)
        vuelveAlSavepoint();
    if (caducada)
        return std::nullopt;
    return false;
}

// The reads after `envios`, those whose shapes came before prepared:
// whether any is; nothing when a read is not one statement (the reads then
// go as text).
std::optional<bool> PostgresBackend::agregaLecturas(const QStringList& reads, std::vector<Envio>& envios)
{
    bool alguna = false;
    for (const QString& s : reads) {
        Envio e;
        if (FormaDeLectura(s, e)) {
            if (lecturaVista(e.clave)) {
                envios.push_back(std::move(e));
                alguna = true;
                continue;
            }
        } else if (!UnaSentencia(s)) {
            return std::nullopt;
        }
        envios.push_back(EnvioDeTexto(s));
    }
    return alguna;
}

PGconn* PostgresBackend::session() const
{
    if (!db_.isOpen() || !db_.driver())
        return nullptr;
    // The driver names the handle's type by the library's struct.
    const QVariant h = db_.driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

namespace {

// A value of the client library's text form in the type the driver gives
// for the same column.
QMetaType::Type TypeOf(Oid type)
{
    switch (type) {
    case 16: return QMetaType::Bool;                                   // bool
    case 20: return QMetaType::LongLong;                               // int8
    case 21: case 23: case 26: return QMetaType::Int;                  // int2, int4, oid
    case 700: case 701: case 1700: return QMetaType::Double;           // float4, float8, numeric
    case 1082: return QMetaType::QDate;                                // date
    case 1083: case 1266: return QMetaType::QTime;                     // time, timetz
    case 1114: case 1184: return QMetaType::QDateTime;                 // timestamp, timestamptz
    case 17: return QMetaType::QByteArray;                             // bytea
    default: return QMetaType::QString;
    }
}

QVariant ValueOf(const PGresult* r, int row, int col, QMetaType::Type type)
{
    if (PQgetisnull(r, row, col))
        return QVariant();
    const char* v = PQgetvalue(r, row, col);
    // Numbers and truth values read from the bytes themselves (ASCII).
    const QByteArrayView b(v, PQgetlength(r, row, col));
    switch (type) {
    case QMetaType::Bool: return QVariant(b == "t");
    case QMetaType::LongLong: return QVariant(b.toLongLong());
    case QMetaType::Int: return QVariant(b.toInt());
    case QMetaType::Double: return QVariant(b.toDouble());
    default: break;
    }
    const QString t = QString::fromUtf8(b);
    switch (type) {
    case QMetaType::QDate: return QVariant(QDate::fromString(t, Qt::ISODate));
    case QMetaType::QTime: return QVariant(QTime::fromString(t.left(8), Qt::ISODate));
    case QMetaType::QDateTime: {
        QString d = t;
        const qsizetype n = d.size();
        if (n > 3 && (d[n - 3] == u'+' || d[n - 3] == u'-'))
            d += QStringLiteral(":00");
        return QVariant(QDateTime::fromString(d, Qt::ISODate).toLocalTime());
    }
    case QMetaType::QByteArray: return QVariant(QByteArray(v, PQgetlength(r, row, col)));
    default: return QVariant(t);
    }
}

// A result's rows; `agrega`: after those of an earlier result of the same
// statement (its rows one by one).
void RowsOf(const PGresult* r, RowSet* rows, bool agrega)
{
    const int cols = PQnfields(r);
    QVarLengthArray<QMetaType::Type, 64> types;
    for (int c = 0; c < cols; ++c)
        types.push_back(TypeOf(PQftype(r, c)));
    if (!agrega) {
        rows->hasRows = true;
        rows->fields.clear();
        rows->rows.clear();
        rows->fields.reserve(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            Field& f = rows->fields.emplace_back();
            f.Name = QString::fromUtf8(PQfname(r, c));
            f.Type = types[c];
            // bpchar and varchar carry their length plus the header's four bytes.
            const Oid oid = PQftype(r, c);
            const int mod = PQfmod(r, c);
            f.DefinedSize = (oid == 1042 || oid == 1043) && mod > 4 ? mod - 4 : 0;
        }
    }
    const int n = PQntuples(r);
    rows->rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::vector<QVariant> row(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c)
            row[static_cast<size_t>(c)] = ValueOf(r, i, c, types[c]);
        rows->rows.push_back(std::move(row));
    }
}

// Where the quoted text (or name) opened at `i` closes, its quote doubled
// inside it; the text's size when it does not close.
qsizetype FinDeComillas(QStringView s, qsizetype i)
{
    const QChar q = s[i];
    for (++i; i < s.size(); ++i) {
        if (s[i] != q)
            continue;
        if (i + 1 < s.size() && s[i + 1] == q) {
            ++i;
            continue;
        }
        break;
    }
    return i;
}

// Reading an INSERT from its start: a quoted part at `i` is stepped over
// (`i` left on its closing quote, `citada` set); false where the text
// cannot be taken apart: an escaped string, an unclosed quote, a dollar
// quote, a semicolon or a comment.
bool PasaCaracter(QStringView s, qsizetype& i, bool& citada)
{
    const QChar ch = s[i];
    citada = false;
    if (ch == u'\'' || ch == u'"') {
        if (ch == u'\'' && i > 0 && (s[i - 1] == u'E' || s[i - 1] == u'e'))
            return false;
        i = FinDeComillas(s, i);
        citada = true;
        return i < s.size();
    }
    return !(ch == u'$' || ch == u';' || (ch == u'-' && s.mid(i, 2) == u"--") || (ch == u'/' && s.mid(i, 2) == u"/*"));
}

// The rows of a plain INSERT (its table and columns, VALUES, and rows
// separated by commas): what comes before the rows, and each row; false
// for anything else: a comment, a dollar quote or an escaped string
// anywhere, rows followed by anything (RETURNING), a query instead of rows.
// `conocida`: a head found before, not read again when the statement
// begins with it.
using FilasInsert = QVarLengthArray<QStringView, 4>;
bool FilasDeInsert(const QString& sql, QStringView& cabeza, FilasInsert& filas, QStringView conocida = {})
{
    filas.clear();
    const QStringView s = QStringView(sql).trimmed();
    if (!s.startsWith(u"INSERT INTO ", Qt::CaseInsensitive) || !s.endsWith(u')'))
        return false;
    qsizetype values = -1, inicio = -1, desde = 0;
    if (!conocida.isEmpty() && s.startsWith(conocida)) {
        values = conocida.size() - 6;
        desde = conocida.size();
    }
    bool coma = false;  // a comma after the last row, before the next one
    int nivel = 0;
    for (qsizetype i = desde; i < s.size(); ++i) {
        bool citada = false;
        if (!PasaCaracter(s, i, citada))
            return false;
        if (citada)
            continue;
        const QChar ch = s[i];
        if (ch == u'(') {
            if (nivel++ == 0 && values >= 0) {
                if (!filas.empty() && !coma)
                    return false;
                inicio = i;
                coma = false;
            }
        } else if (ch == u')') {
            if (--nivel < 0)
                return false;
            if (nivel == 0 && values >= 0)
                filas.push_back(s.sliced(inicio, i + 1 - inicio));
        } else if (nivel == 0 && values < 0 && (ch == u'V' || ch == u'v') && i > 0 && s[i - 1].isSpace()
                   && s.mid(i, 6).compare(u"VALUES", Qt::CaseInsensitive) == 0 && i + 6 < s.size()
                   && (s[i + 6].isSpace() || s[i + 6] == u'(')) {
            values = i;
            i += 5;
        } else if (nivel == 0 && values >= 0 && !ch.isSpace()) {
            if (ch != u',' || filas.empty() || coma)
                return false;
            coma = true;
        }
    }
    if (values < 0 || nivel != 0 || coma || filas.empty())
        return false;
    cabeza = s.first(values + 6);
    return true;
}

// A plain single-row INSERT's head and its row (see FilasDeInsert).
bool PartesDeInsert(const QString& sql, QStringView& cabeza, QStringView& fila, QStringView conocida = {})
{
    FilasInsert filas;
    if (!FilasDeInsert(sql, cabeza, filas, conocida) || filas.size() != 1)
        return false;
    fila = filas.front();
    return true;
}

// Consecutive single-row INSERTs of one table and one column list as one
// INSERT of their rows: the server parses and plans it once. Each row is
// converted to the columns' types on its own, as it was alone.
QStringList JuntaInserts(const QStringList& sqls)
{
    QStringList juntas;
    juntas.reserve(sqls.size());
    QStringView anterior;
    for (const QString& sql : sqls) {
        QStringView cabeza, fila;
        if (!PartesDeInsert(sql, cabeza, fila)) {
            juntas << sql;
            anterior = {};
            continue;
        }
        if (!anterior.isEmpty() && cabeza == anterior) {
            juntas.last() += QStringLiteral(",\n");
            juntas.last() += fila;
            continue;
        }
        juntas << sql.trimmed();
        anterior = cabeza;
    }
    return juntas;
}

// The mark of a bound literal in a row's pattern, followed by its type's
// letter. A value that every row of a statement repeats in the same column
// is bound once: its mark is followed by its type's letter in capitals and
// its place among the statement's shared values (kPrimeraComun onwards),
// and every row takes the parameter its first row bound.
constexpr char16_t kMarca = 0x02;
constexpr char16_t kPrimeraComun = 0x100;

bool EsDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The type the server gives a number literal: integer while the signed
// value fits one, bigint while it fits one, numeric beyond, and numeric for
// any decimal point or exponent. 0: not a plain number literal (it stays in
// the statement's text).
char TipoDeNumero(QStringView v)
{
    qsizetype i = v.startsWith(u'-') ? 1 : 0;
    const qsizetype inicio = i;
    while (i < v.size() && EsDigito(v[i]))
        ++i;
    const qsizetype enteros = i - inicio;
    bool decimal = false;
    if (i < v.size() && v[i] == u'.') {
        decimal = true;
        const qsizetype punto = ++i;
        while (i < v.size() && EsDigito(v[i]))
            ++i;
        if (enteros == 0 && i == punto)
            return 0;
    } else if (enteros == 0) {
        return 0;
    }
    if (i < v.size() && (v[i] == u'e' || v[i] == u'E')) {
        decimal = true;
        ++i;
        if (i < v.size() && (v[i] == u'+' || v[i] == u'-'))
            ++i;
        const qsizetype exponente = i;
        while (i < v.size() && EsDigito(v[i]))
            ++i;
        if (i == exponente)
            return 0;
    }
    if (i != v.size())
        return 0;
    if (decimal)
        return 'n';
    QStringView digitos = v.sliced(inicio);
    while (digitos.size() > 1 && digitos.front() == u'0')
        digitos = digitos.sliced(1);
    // Whether the digits are at most `tope`, a number of as many digits.
    const auto hasta = [&digitos](QLatin1StringView tope) {
        return digitos.size() < tope.size() || (digitos.size() == tope.size() && digitos.compare(tope) <= 0);
    };
    if (hasta(QLatin1StringView(inicio == 1 ? "2147483648" : "2147483647")))
        return 'i';
    return hasta(QLatin1StringView(inicio == 1 ? "9223372036854775808" : "9223372036854775807")) ? 'l' : 'n';
}

Oid OidDe(char16_t tipo)
{
    switch (tipo) {
    case u'i': return 23;    // int4
    case u'l': return 20;    // int8
    case u'n': return 1700;  // numeric
    default: return 0;       // a text: the server gives it the column's type, as to the literal
    }
}

// Appends a text in UTF-8.
void AgregaUtf8(QByteArray& destino, QStringView texto)
{
    for (QChar c : texto) {
        if (c.unicode() >= 0x80) {
            destino += texto.toUtf8();
            return;
        }
    }
    const qsizetype n = destino.size();
    destino.resize(n + texto.size());
    char* p = destino.data() + n;
    for (QChar c : texto)
        *p++ = static_cast<char>(c.unicode());
}

// Takes out one literal, a text between apostrophes or a number (with its
// sign): its value goes to `valores` (in UTF-8, its apostrophes single,
// ended by a zero, as the client library takes it) and its mark and type's
// letter (t a text, i, l, n a number) to `patron`. False for anything else,
// and for a text with a zero inside (the zero would end its value).
bool LigaLiteral(QStringView item, QString& patron, QByteArray& valores)
{
    if (item.size() >= 2 && item.front() == u'\'' && item.back() == u'\'') {
        // One pass: the closing apostrophe is the last character, every
        // apostrophe inside is doubled (and taken once), no zero inside; a
        // text of plain ASCII is copied as it goes, any other in UTF-8.
        const QStringView dentro = item.sliced(1, item.size() - 2);
        const qsizetype antes = valores.size();
        valores.resize(antes + dentro.size() + 1);
        char* p = valores.data() + antes;
        bool ascii = true;
        for (qsizetype k = 0; k < dentro.size(); ++k) {
            const char16_t c = dentro[k].unicode();
            if (c == u'\'') {
                if (k + 1 >= dentro.size() || dentro[k + 1] != u'\'') {
                    valores.truncate(antes);
                    return false;
                }
                ++k;
            } else if (c == 0) {
                valores.truncate(antes);
                return false;
            }
            if (c >= 0x80)
                ascii = false;
            *p++ = static_cast<char>(c);
        }
        if (ascii) {
            valores.truncate(p - valores.constData());
        } else {
            valores.truncate(antes);
            AgregaUtf8(valores, dentro.toString().replace(QStringLiteral("''"), QStringLiteral("'")));
        }
        valores += '\0';
        patron += kMarca;
        patron += u't';
        return true;
    }
    if (const char tipo = TipoDeNumero(item)) {
        AgregaUtf8(valores, item);
        valores += '\0';
        patron += kMarca;
        patron += QLatin1Char(tipo);
        return true;
    }
    return false;
}

// The items of a row, "(a, b, ...)": its text split at the commas outside
// parentheses and quotes. False where a quote does not close.
bool ItemsDe(QStringView fila, QVarLengthArray<QStringView, 64>& items)
{
    items.clear();
    if (fila.size() < 2)
        return false;
    const QStringView dentro = fila.sliced(1, fila.size() - 2);
    qsizetype desde = 0;
    int nivel = 0;
    for (qsizetype i = 0; i <= dentro.size(); ++i) {
        if (i < dentro.size()) {
            const QChar ch = dentro[i];
            if (ch == u'\'' || ch == u'"') {
                i = FinDeComillas(dentro, i);
                if (i >= dentro.size())
                    return false;
                continue;
            }
            if (ch == u'(')
                ++nivel;
            else if (ch == u')')
                --nivel;
            if (ch != u',' || nivel != 0)
                continue;
        }
        items.push_back(dentro.sliced(desde, i - desde));
        desde = i + 1;
    }
    return true;
}

// A single-row INSERT's row with its literals taken out: `patron` is the
// row with each literal a mark and its type's letter (t a text, i, l, n a
// number); the literals' values are appended to `valores`, each in UTF-8
// and ended by a zero, as the client library takes them. Other items (NULL,
// LOCALTIMESTAMP(0), a function call) stay in the pattern as written; a
// row with a text literal inside such an item is not taken (its shapes
// would be as many as its values).
bool LigaFila(QStringView fila, QString& patron, QByteArray& valores)
{
    patron.truncate(0);
    if (fila.size() < 2 || fila.front() != u'(' || fila.back() != u')')
        return false;
    patron += u'(';
    QVarLengthArray<QStringView, 64> items;
    if (!ItemsDe(fila, items))
        return false;
    bool alguno = false;
    for (const QStringView leido : items) {
        const QStringView item = leido.trimmed();
        if (patron.size() > 1)
            patron += u',';
        if (LigaLiteral(item, patron, valores)) {
            alguno = true;
            continue;
        }
        // A number the server took (the literal given to its function,
        // bound), inside an expression of no other literal.
        if (const qsizetype abre = item.indexOf(kValorEnServidorAbre); abre >= 0) {
            const qsizetype desde = abre + kValorEnServidorAbre.size();
            const qsizetype fin = desde < item.size() && item[desde] == u'\'' ? FinDeComillas(item, desde) : item.size();
            if (fin >= item.size() || !item.sliced(fin + 1).startsWith(kValorEnServidorCierra))
                return false;
            const QStringView antes = item.first(desde), despues = item.sliced(fin + 1);
            if (antes.count(u'\'') || despues.contains(u'\'') || antes.contains(kMarca) || despues.contains(kMarca))
                return false;
            patron += antes;
            if (!LigaLiteral(item.sliced(desde, fin + 1 - desde), patron, valores))
                return false;
            patron += despues;
            alguno = true;
            continue;
        }
        if (item.isEmpty() || item.contains(u'\'') || item.contains(kMarca))
            return false;
        patron += item;
    }
    patron += u')';
    return alguno;
}

// The text of a shape: its head and `filas` rows of its pattern, the marks
// numbered as parameters.
QByteArray TextoDeForma(const QString& cabeza, const QString& patron, int filas)
{
    QString t = cabeza;
    t.reserve(cabeza.size() + filas * (patron.size() + 32));
    int n = 0;
    QVarLengthArray<int, 32> comunes;  // each shared value's parameter
    for (int f = 0; f < filas; ++f) {
        if (f > 0)
            t += QStringLiteral(",\n");
        else if (!cabeza.isEmpty())
            t += u' ';
        for (qsizetype i = 0; i < patron.size(); ++i) {
            if (patron[i] != kMarca) {
                t += patron[i];
                continue;
            }
            t += u'$';
            const char16_t tipo = patron[++i].unicode();
            if (tipo >= u'A' && tipo <= u'Z' && i + 1 < patron.size()) {
                const qsizetype lugar = patron[++i].unicode() - kPrimeraComun;
                if (comunes.size() <= lugar)
                    comunes.resize(lugar + 1, 0);
                if (comunes[lugar] == 0)
                    comunes[lugar] = ++n;
                t += QString::number(comunes[lugar]);
            } else {
                t += QString::number(++n);
            }
        }
    }
    return t.toUtf8();
}

// Whether a text is one statement that can go alone through the extended
// protocol: no semicolon, dollar sign or escaped string outside its quotes
// and comments (a text the server would have to split goes as text).
bool UnaSentencia(const QString& sql)
{
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = sql[i];
        if (ch == u'\'' || ch == u'"') {
            if (ch == u'\'' && i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e'))
                return false;
            i = FinDeComillas(sql, i);
            if (i >= n)
                return false;
        } else if (ch == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (ch == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            return false;
        } else if (ch == u';' || ch == u'$') {
            return false;
        }
    }
    return true;
}

// A piece of a statement's text, as the server's reading cuts it.
struct Pieza {
    enum Clase { Palabra, Nombre, Texto, Numero, Operador, Abre, Cierra, Coma, Otra };
    Clase clase;
    qsizetype inicio, fin;  // [inicio, fin) of the text
};

bool EsLetra(QChar c)
{
    return c.isLetter() || c == u'_';
}

// The pieces of a statement; false for what this reading does not follow:
// a comment, a string with a prefix (E'', U&'', B''), a number run into a
// name, a character outside those of the program's SQL (a blank other than
// the server's own among them).
bool Piezas(QStringView s, std::vector<Pieza>& piezas)
{
    static constexpr QStringView kOperadores = u"+-*/<>=~!@#%^&|`?";
    static constexpr QStringView kEspeciales = u"~!@#%^&|`?";
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar ch = s[i];
        const qsizetype inicio = i;
        if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\f' || ch == u'\v') {
            ++i;
        } else if (ch == u'\'' || ch == u'"') {
            if (ch == u'\'' && i > 0 && (EsLetra(s[i - 1]) || EsDigito(s[i - 1]) || s[i - 1] == u'&'))
                return false;
            i = FinDeComillas(s, i);
            if (i >= n)
                return false;
            piezas.push_back({ch == u'\'' ? Pieza::Texto : Pieza::Nombre, inicio, ++i});
        } else if (EsLetra(ch)) {
            while (i < n && (EsLetra(s[i]) || s[i].isDigit() || s[i] == u'$'))
                ++i;
            piezas.push_back({Pieza::Palabra, inicio, i});
        } else if (EsDigito(ch) || (ch == u'.' && i + 1 < n && EsDigito(s[i + 1]))) {
            while (i < n && EsDigito(s[i]))
                ++i;
            if (i < n && s[i] == u'.')
                for (++i; i < n && EsDigito(s[i]);)
                    ++i;
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                if (++i < n && (s[i] == u'+' || s[i] == u'-'))
                    ++i;
                const qsizetype exponente = i;
                while (i < n && EsDigito(s[i]))
                    ++i;
                if (i == exponente)
                    return false;
            }
            if (i < n && (EsLetra(s[i]) || s[i].isDigit() || s[i] == u'.' || s[i] == u'\'' || s[i] == u'"'))
                return false;
            piezas.push_back({Pieza::Numero, inicio, i});
        } else if (kOperadores.contains(ch)) {
            while (i < n && kOperadores.contains(s[i]))
                ++i;
            const QStringView op = s.sliced(inicio, i - inicio);
            if (op.contains(u"--") || op.contains(u"/*"))
                return false;
            // An operator of several characters ends in + or - only when
            // it has one of the special ones: `=-5` is = and -5.
            if (std::none_of(op.begin(), op.end(), [](QChar c) { return kEspeciales.contains(c); }))
                while (i - inicio > 1 && (s[i - 1] == u'+' || s[i - 1] == u'-'))
                    --i;
            piezas.push_back({Pieza::Operador, inicio, i});
        } else if (ch == u':' && i + 1 < n && s[i + 1] == u':') {
            i += 2;
            piezas.push_back({Pieza::Operador, inicio, i});
        } else {
            ++i;
            if (ch == u'(')
                piezas.push_back({Pieza::Abre, inicio, i});
            else if (ch == u')')
                piezas.push_back({Pieza::Cierra, inicio, i});
            else if (ch == u',')
                piezas.push_back({Pieza::Coma, inicio, i});
            else if (ch == u'.' || ch == u'[' || ch == u']' || ch == u':')
                piezas.push_back({Pieza::Otra, inicio, i});
            else
                return false;
        }
    }
    return true;
}

// A list of words in upper case, sorted to be searched.
std::vector<const char*> Palabras(std::initializer_list<const char*> palabras)
{
    std::vector<const char*> v(palabras);
    std::sort(v.begin(), v.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    return v;
}

// Whether a word, in any case, is one of a list's.
bool EnLista(QStringView w, const std::vector<const char*>& lista)
{
    char mayusculas[24];
    if (w.size() >= static_cast<qsizetype>(sizeof mayusculas))
        return false;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const char16_t c = w[i].unicode();
        if (c >= 0x80)
            return false;
        mayusculas[i] = static_cast<char>(c >= u'a' && c <= u'z' ? c - 32 : c);
    }
    mayusculas[w.size()] = '\0';
    return std::binary_search(lista.begin(), lista.end(), static_cast<const char*>(mayusculas),
                              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

// Whether a word is one of the server's own, never a column's bare name.
bool EsReservada(QStringView w)
{
    static const std::vector<const char*> kReservadas = Palabras({
        "ALL", "AND", "ANY", "ARRAY", "AS", "ASC", "ASYMMETRIC", "BETWEEN", "BOTH", "CASE", "CAST", "CHECK",
        "COLLATE", "COLUMN", "CONSTRAINT", "CURRENT_CATALOG", "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_SCHEMA",
        "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "DEFAULT", "DESC", "DISTINCT", "DO", "ELSE", "END",
        "EXCEPT", "EXISTS", "FALSE", "FETCH", "FOR", "FROM", "GROUP", "HAVING", "ILIKE", "IN", "INTERSECT",
        "INTERVAL", "INTO", "IS", "ISNULL", "LATERAL", "LEADING", "LIKE", "LIMIT", "LOCALTIME", "LOCALTIMESTAMP",
        "NOT", "NOTNULL", "NULL", "OFFSET", "ON", "ONLY", "OR", "ORDER", "RETURNING", "ROW", "SELECT",
        "SESSION_USER", "SET", "SIMILAR", "SOME", "SYMMETRIC", "TABLE", "THEN", "TO", "TRAILING", "TRUE", "UNION",
        "USER", "USING", "VALUES", "VARIADIC", "WHEN", "WHERE", "WINDOW", "WITH", "ZONE",
    });
    return EnLista(w, kReservadas);
}

// Whether a word ends the operand before it (a literal followed by it is
// the whole right side of its comparison).
bool CierraOperando(QStringView w)
{
    static const std::vector<const char*> kFinales = Palabras({
        "AND", "OR", "WHERE", "FROM", "ORDER", "GROUP", "HAVING", "LIMIT", "OFFSET", "THEN", "ELSE",
        "END", "WHEN", "UNION", "EXCEPT", "INTERSECT", "FOR", "RETURNING", "WINDOW",
    });
    return EnLista(w, kFinales);
}

// An UPDATE, DELETE or SELECT with its literals taken out where the server
// gives them the type of the other side: the right side of a comparison
// (= <> != < > <= >=) whose left side is a column or a closing parenthesis,
// SET's values, the items of IN (...) after a column. Each is a mark in
// `patron` and a value in `valores`, as LigaLiteral takes them; a bound
// text has no type of its own (the server gives it the column's, as to the
// literal), a number the type the server gives the literal. A number
// elsewhere stays in the pattern (substr(x, 13, 1), USOS + 1, LIMIT 1); a
// text elsewhere, a select list with a star (its columns may change under
// a prepared statement), or anything the reading does not follow: false,
// the statement goes as text. `rango`: a value bound is a bound of a range
// (< > <= >=). `conEstrella`: a select list with a star is taken too (a
// read whose caller reads it again as text when its table changed).
bool LigaSentencia(QStringView sql, QString& patron, QByteArray& valores, bool* rango, bool conEstrella = false)
{
    patron.truncate(0);
    *rango = false;
    const QStringView s = sql.trimmed();
    std::vector<Pieza> piezas;
    if (s.contains(kMarca) || !Piezas(s, piezas))
        return false;
    const size_t n = piezas.size();
    const auto texto = [&](size_t k) { return s.sliced(piezas[k].inicio, piezas[k].fin - piezas[k].inicio); };
    const auto es = [&](size_t k, Pieza::Clase c) { return k < n && piezas[k].clase == c; };
    const auto palabra = [&](size_t k, QLatin1StringView w) {
        return es(k, Pieza::Palabra) && texto(k).compare(w, Qt::CaseInsensitive) == 0;
    };
    const auto operador = [&](size_t k, QStringView op) { return es(k, Pieza::Operador) && texto(k) == op; };
    // A number the server took: (SELECT tsql_n('...')) from piece k on,
    // its literal bound as any value there.
    const auto valorEnServidor = [&](size_t k) {
        return es(k, Pieza::Abre) && palabra(k + 1, QLatin1StringView("SELECT")) && palabra(k + 2, kValorEnServidor)
            && es(k + 3, Pieza::Abre) && es(k + 4, Pieza::Texto) && es(k + 5, Pieza::Cierra) && es(k + 6, Pieza::Cierra);
    };
    if (!palabra(0, QLatin1StringView("SELECT")) && !palabra(0, QLatin1StringView("UPDATE"))
        && !palabra(0, QLatin1StringView("DELETE")))
        return false;
    // The end of a column (plain or quoted, not a type after ::) or of a
    // parenthesis.
    const auto columna = [&](size_t k) {
        if (es(k, Pieza::Cierra))
            return true;
        if (!es(k, Pieza::Nombre) && !(es(k, Pieza::Palabra) && !EsReservada(texto(k))))
            return false;
        return k == 0 || !operador(k - 1, u"::");
    };
    std::vector<bool> listas;  // each open parenthesis: whether it holds an IN list
    qsizetype copiado = 0;
    bool alguno = false;
    for (size_t k = 0; k < n; ++k) {
        const Pieza& p = piezas[k];
        if (p.clase == Pieza::Abre) {
            // A list of values (not a query, whose ORDER BY 1 is a column).
            listas.push_back(k >= 2 && palabra(k - 1, QLatin1StringView("IN"))
                             && (columna(k - 2) || (k >= 3 && palabra(k - 2, QLatin1StringView("NOT")) && columna(k - 3)))
                             && (es(k + 1, Pieza::Texto) || es(k + 1, Pieza::Numero)
                                 || (operador(k + 1, u"-") && es(k + 2, Pieza::Numero)) || valorEnServidor(k + 1)));
            continue;
        }
        if (p.clase == Pieza::Cierra) {
            if (listas.empty())
                return false;
            listas.pop_back();
            continue;
        }
        if (!conEstrella && operador(k, u"*") && k > 0
            && (palabra(k - 1, QLatin1StringView("SELECT")) || palabra(k - 1, QLatin1StringView("DISTINCT"))
                || es(k - 1, Pieza::Coma) || (es(k - 1, Pieza::Otra) && texto(k - 1) == u".")))
            return false;
        // A literal: a text, a number, a number with its minus sign.
        size_t ultima = k;
        if (operador(k, u"-") && es(k + 1, Pieza::Numero))
            ultima = k + 1;
        else if (p.clase != Pieza::Texto && p.clase != Pieza::Numero)
            continue;
        const bool cierra = ultima + 1 == n || es(ultima + 1, Pieza::Coma) || es(ultima + 1, Pieza::Cierra)
            || (es(ultima + 1, Pieza::Palabra) && CierraOperando(texto(ultima + 1)));
        bool valor;
        const bool desigual = operador(k - 1, u"<") || operador(k - 1, u">") || operador(k - 1, u"<=")
            || operador(k - 1, u">=");
        if (k >= 4 && valorEnServidor(k - 4))
            valor = true;
        else if (k > 0 && !listas.empty() && listas.back() && (es(k - 1, Pieza::Abre) || es(k - 1, Pieza::Coma)))
            valor = es(ultima + 1, Pieza::Coma) || es(ultima + 1, Pieza::Cierra);
        else
            valor = k >= 2 && cierra && columna(k - 2)
                && (operador(k - 1, u"=") || operador(k - 1, u"<>") || operador(k - 1, u"!=") || desigual);
        if (valor && desigual)
            *rango = true;
        if (!valor) {
            if (p.clase == Pieza::Texto)
                return false;
            continue;
        }
        patron += s.sliced(copiado, p.inicio - copiado);
        const QString literal = ultima > k ? u'-' + texto(ultima).toString() : texto(k).toString();
        if (!LigaLiteral(literal, patron, valores))
            return false;
        copiado = piezas[ultima].fin;
        alguno = true;
        k = ultima;
    }
    if (!listas.empty())
        return false;
    patron += s.sliced(copiado);
    return alguno;
}

// The key of a shape among the session's prepared statements.
QString ClaveDe(const QString& cabeza, const QString& patron, int filas)
{
    QString clave;
    clave.reserve(cabeza.size() + patron.size() + 8);
    clave += cabeza;
    clave += QChar(0x01);
    clave += patron;
    clave += QChar(0x01);
    char numero[12];
    const auto fin = std::to_chars(numero, numero + sizeof numero, filas).ptr;
    clave += QLatin1StringView(numero, fin - numero);
    return clave;
}

// The types of the parameters of `filas` rows of a pattern, in order (a
// shared value's once, where it is first met; see TextoDeForma).
std::vector<Oid> TiposDe(const QString& patron, int filas = 1)
{
    std::vector<Oid> oids;
    QVarLengthArray<bool, 32> vistas;
    for (int f = 0; f < filas; ++f) {
        for (qsizetype k = 0; k < patron.size(); ++k) {
            if (patron[k] != kMarca)
                continue;
            const char16_t tipo = patron[++k].unicode();
            if (tipo >= u'A' && tipo <= u'Z' && k + 1 < patron.size()) {
                const qsizetype lugar = patron[++k].unicode() - kPrimeraComun;
                if (vistas.size() <= lugar)
                    vistas.resize(lugar + 1, false);
                if (vistas[lugar])
                    continue;
                vistas[lugar] = true;
                oids.push_back(OidDe(tipo - u'A' + u'a'));
            } else {
                oids.push_back(OidDe(tipo));
            }
        }
    }
    return oids;
}

// The values of a row (LigaFila's, each ended by a zero), one by one.
QVarLengthArray<QByteArrayView, 64> ValoresDe(QByteArrayView valores)
{
    QVarLengthArray<QByteArrayView, 64> cada;
    const char* v = valores.data();
    const char* const fin = v + valores.size();
    while (v < fin) {
        const qsizetype n = static_cast<qsizetype>(std::strlen(v));
        cada.push_back(QByteArrayView(v, n));
        v += n + 1;
    }
    return cada;
}

// The rows of one statement (each its pattern and its values), and the
// columns whose value every row repeats: the same item (the same text
// around one mark) with the same value in every row. Such a column's value
// is bound once (FormaComun).
struct FilasLigadas {
    std::vector<QStringView> patrones;
    std::vector<QByteArrayView> valores;
};

std::vector<bool> ColumnasComunes(const FilasLigadas& filas)
{
    std::vector<bool> comunes;
    if (filas.patrones.size() < 2)
        return comunes;
    QVarLengthArray<QStringView, 64> primeros;
    if (!ItemsDe(filas.patrones[0], primeros))
        return comunes;
    const auto valoresPrimeros = ValoresDe(filas.valores[0]);
    // Each item's first value among the row's, or -1 (an item of no mark,
    // or of more than one).
    const auto valorDeItem = [](const QVarLengthArray<QStringView, 64>& items) {
        QVarLengthArray<qsizetype, 64> cual;
        qsizetype marcas = 0;
        for (const QStringView item : items) {
            const qsizetype n = item.count(kMarca);
            cual.push_back(n == 1 ? marcas : -1);
            marcas += n;
        }
        return cual;
    };
    const auto cualPrimero = valorDeItem(primeros);
    comunes.assign(static_cast<size_t>(primeros.size()), false);
    bool alguna = false;
    for (qsizetype c = 0; c < primeros.size(); ++c)
        alguna = (comunes[static_cast<size_t>(c)] = cualPrimero[c] >= 0) || alguna;
    QVarLengthArray<QStringView, 64> otros;
    QVarLengthArray<qsizetype, 64> otrosCual;
    for (size_t r = 1; r < filas.patrones.size() && alguna; ++r) {
        const bool igual = filas.patrones[r] == filas.patrones[0];
        if (!igual) {
            if (!ItemsDe(filas.patrones[r], otros))
                return {};
            otrosCual = valorDeItem(otros);
        }
        const auto& items = igual ? primeros : otros;
        if (items.size() != primeros.size())
            return {};
        const auto& cual = igual ? cualPrimero : otrosCual;
        const auto valores = ValoresDe(filas.valores[r]);
        alguna = false;
        for (qsizetype c = 0; c < primeros.size(); ++c) {
            const size_t k = static_cast<size_t>(c);
            if (!comunes[k])
                continue;
            comunes[k] = (igual || items[c] == primeros[c]) && cual[c] >= 0 && cual[c] < valores.size()
                && cualPrimero[c] < valoresPrimeros.size() && valores[cual[c]] == valoresPrimeros[cualPrimero[c]];
            alguna = comunes[k] || alguna;
        }
    }
    if (!alguna)
        comunes.clear();
    return comunes;
}

// A row's pattern in the form that binds its shared columns once: the
// mark of each shared column followed by its type's letter in capitals and
// its place among the shared values. `marcas`: for each of the row's marks,
// whether it is shared.
QString FormaComun(QStringView patron, const std::vector<bool>& comunes, std::vector<bool>& marcas)
{
    QString forma;
    forma.reserve(patron.size() + 16);
    forma += u'(';
    marcas.clear();
    QVarLengthArray<QStringView, 64> items;
    ItemsDe(patron, items);
    qsizetype lugar = 0;
    for (qsizetype c = 0; c < items.size(); ++c) {
        if (c > 0)
            forma += u',';
        const bool comun = static_cast<size_t>(c) < comunes.size() && comunes[static_cast<size_t>(c)];
        const QStringView item = items[c];
        for (qsizetype i = 0; i < item.size(); ++i) {
            forma += item[i];
            if (item[i] != kMarca)
                continue;
            const char16_t tipo = item[++i].unicode();
            if (comun) {
                forma += QChar(char16_t(tipo - u'a' + u'A'));
                forma += QChar(char16_t(kPrimeraComun + lugar++));
            } else {
                forma += QChar(tipo);
            }
            marcas.push_back(comun);
        }
    }
    forma += u')';
    return forma;
}

// Appends a row's values (each ended by a zero) to `valores`, leaving out
// the shared ones (`marcas`, FormaComun's) but in the first row, which
// binds them.
void AgregaValores(QByteArray& valores, QByteArrayView fila, const std::vector<bool>& marcas, bool primera)
{
    if (primera) {
        valores.append(fila.data(), fila.size());
        return;
    }
    const char* v = fila.data();
    for (size_t m = 0; m < marcas.size() && v < fila.data() + fila.size(); ++m) {
        const qsizetype n = static_cast<qsizetype>(std::strlen(v)) + 1;
        if (!marcas[m])
            valores.append(v, n);
        v += n;
    }
}

// How many rows of one shape go in one statement: a run of rows is cut
// into the largest of these that fit, so that a table has few shapes
// whatever the number of lines.
constexpr int kTramos[] = {16, 4, 1};

// How many texts of statements with a range (or naming no table) a session
// remembers, to prepare those that come again.
constexpr qsizetype kRangosVistos = 256;

// Whether a statement is a SELECT that names no table (a lock's turn, a
// setting): its result's shape never changes under a prepared statement.
bool SinTabla(QStringView sql)
{
    sql = sql.trimmed();
    return sql.startsWith(QLatin1StringView("SELECT "), Qt::CaseInsensitive)
        && !sql.contains(QLatin1StringView("FROM"), Qt::CaseInsensitive);
}

// The batch as pipelined statements; false when a text is not one
// statement alone.
bool ArmaEnvios(const QStringList& sqls, std::vector<Envio>& envios, QSet<QString>& rangosVistos)
{
    envios.reserve(static_cast<size_t>(sqls.size()));
    QString patron, otro;
    // The values of a run's rows, and where each row's begin.
    QByteArray valores;
    std::vector<qsizetype> filas;
    QStringView cabezaTexto;  // the head of the last INSERT sent as text
    FilasInsert variasFilas;
    const qsizetype n = sqls.size();
    for (qsizetype i = 0; i < n;) {
        QStringView cabeza, fila;
        // One reading of an INSERT's rows: a single row, or several.
        const bool filasLeidas = FilasDeInsert(sqls[i], cabeza, variasFilas);
        const bool insert = filasLeidas && variasFilas.size() == 1;
        if (insert)
            fila = variasFilas.front();
        valores.truncate(0);
        if (insert && LigaFila(fila, patron, valores)) {
            // The run of rows of this head and pattern.
            filas.assign(1, 0);
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                const qsizetype antes = valores.size();
                QStringView c, f;
                if (!PartesDeInsert(sqls[j], c, f, cabeza) || c != cabeza || !LigaFila(f, otro, valores)
                    || otro != patron) {
                    valores.truncate(antes);
                    break;
                }
                filas.push_back(antes);
            }
            filas.push_back(valores.size());
            const QString cabezaTxt = cabeza.toString();
            const std::vector<Oid> oids = TiposDe(patron);
            // More values than a statement takes: the text goes as it is.
            if (oids.size() > 32767)
                return false;
            const size_t total = filas.size() - 1;
            // The columns whose value the whole run repeats, bound once in
            // each statement of several rows: one choice for the run, so
            // that its statements of 16 and of 4 rows keep one shape each.
            std::vector<bool> comunes, marcas;
            QString patronComun;
            if (total >= static_cast<size_t>(kTramos[std::size(kTramos) - 2])) {
                FilasLigadas run;
                run.patrones.assign(total, QStringView(patron));
                run.valores.reserve(total);
                for (size_t f = 0; f < total; ++f)
                    run.valores.push_back(QByteArrayView(valores).sliced(filas[f], filas[f + 1] - filas[f]));
                comunes = ColumnasComunes(run);
                if (!comunes.empty())
                    patronComun = FormaComun(patron, comunes, marcas);
            }
            size_t k = 0;
            while (k < total) {
                int tramo = 1;
                for (int t : kTramos)
                    if (static_cast<size_t>(t) <= total - k && static_cast<size_t>(t) * oids.size() <= 32767) {
                        tramo = t;
                        break;
                    }
                Envio e;
                e.cabeza = cabezaTxt;
                e.filas = tramo;
                if (tramo > 1 && !comunes.empty()) {
                    e.patron = patronComun;
                    for (int f = 0; f < tramo; ++f) {
                        const size_t fila = k + static_cast<size_t>(f);
                        AgregaValores(e.valores,
                                      QByteArrayView(valores).sliced(filas[fila], filas[fila + 1] - filas[fila]),
                                      marcas, f == 0);
                    }
                    e.tipos = TiposDe(patronComun, tramo);
                } else {
                    e.patron = patron;
                    e.valores = valores.sliced(filas[k], filas[k + static_cast<size_t>(tramo)] - filas[k]);
                    e.tipos.reserve(oids.size() * static_cast<size_t>(tramo));
                    for (int f = 0; f < tramo; ++f)
                        e.tipos.insert(e.tipos.end(), oids.begin(), oids.end());
                }
                e.clave = ClaveDe(cabezaTxt, e.patron, tramo);
                k += static_cast<size_t>(tramo);
                envios.push_back(std::move(e));
            }
            cabezaTexto = {};
            i = j;
            continue;
        }
        // An INSERT of several rows, each with its literals bound: one shape
        // of its own, planned once however often the same rows come again
        // (an entry's rows, each close).
        if (filasLeidas && variasFilas.size() > 1) {
            QString todas;
            valores.truncate(0);
            bool ligadas = true;
            // Each row's pattern and where its values begin.
            QStringList patrones;
            filas.assign(1, 0);
            for (const QStringView f : variasFilas) {
                if (!LigaFila(f, patron, valores)) {
                    ligadas = false;
                    break;
                }
                patrones << patron;
                filas.push_back(valores.size());
                if (!todas.isEmpty())
                    todas += u',';
                todas += patron;
            }
            // The columns every row repeats, bound once.
            if (ligadas) {
                FilasLigadas todasLasFilas;
                for (qsizetype f = 0; f < patrones.size(); ++f) {
                    const size_t k = static_cast<size_t>(f);
                    todasLasFilas.patrones.push_back(patrones[f]);
                    todasLasFilas.valores.push_back(QByteArrayView(valores).sliced(filas[k], filas[k + 1] - filas[k]));
                }
                if (const std::vector<bool> comunes = ColumnasComunes(todasLasFilas); !comunes.empty()) {
                    QByteArray unaVez;
                    std::vector<bool> marcas;
                    todas.truncate(0);
                    for (size_t f = 0; f < todasLasFilas.patrones.size(); ++f) {
                        if (f > 0)
                            todas += u',';
                        todas += FormaComun(todasLasFilas.patrones[f], comunes, marcas);
                        AgregaValores(unaVez, todasLasFilas.valores[f], marcas, f == 0);
                    }
                    valores = unaVez;
                }
            }
            std::vector<Oid> oids;
            if (ligadas)
                oids = TiposDe(todas);
            if (ligadas && oids.size() <= 32767) {
                Envio e;
                e.cabeza = cabeza.toString();
                e.patron = std::move(todas);
                e.filas = 1;
                e.clave = ClaveDe(e.cabeza, e.patron, 1);
                e.valores = valores;
                e.tipos = std::move(oids);
                envios.push_back(std::move(e));
                cabezaTexto = {};
                ++i;
                continue;
            }
        }
        if (!insert && !UnaSentencia(sqls[i]))
            return false;
        // Another statement with its literals bound, one shape of its own
        // (with more values than a statement takes, it goes as text).
        bool rango = false;
        // A text met before as a statement with a range (the numbering's
        // reads under its lock, each close) is prepared as it stands,
        // without reading its literals out again to find that out.
        const bool rangoVisto = !insert && rangosVistos.contains(sqls[i]);
        if (rangoVisto) {
            patron = sqls[i];
            valores.truncate(0);
            rango = true;
        }
        if (rangoVisto || (!insert && LigaSentencia(sqls[i], patron, valores, &rango))) {
            // A range's bounds decide its plan (an index walked to its first
            // row, or every row of the range read and sorted), which a plan
            // kept for any values would guess: such a statement keeps all its
            // literals in its text, planned for them as its text is. It goes
            // as text the first time; a text that comes again (the
            // numbering's reads under its lock, for one series) is prepared
            // as it stands, so that its plan is kept.
            bool comoTexto = false;
            if (rango && !rangoVisto) {
                patron = QStringView(sqls[i]).trimmed().toString();
                valores.truncate(0);
                comoTexto = !rangosVistos.contains(patron);
                if (comoTexto) {
                    if (rangosVistos.size() >= kRangosVistos)
                        rangosVistos.clear();
                    rangosVistos.insert(patron);
                }
            }
            Envio e;
            e.tipos = TiposDe(patron);
            if (!comoTexto && e.tipos.size() <= 32767) {
                e.patron = patron;
                e.filas = 1;
                e.clave = ClaveDe(QString(), patron, 1);
                e.valores = valores;
                envios.push_back(std::move(e));
                cabezaTexto = {};
                ++i;
                continue;
            }
        }
        // A statement that reads no table and binds nothing (a series' turn,
        // which every close takes, under the series): as text the first
        // time, prepared as it stands when it comes again, as a range is.
        if (!insert && !rangoVisto && SinTabla(sqls[i])) {
            if (rangosVistos.size() >= kRangosVistos)
                rangosVistos.clear();
            rangosVistos.insert(sqls[i]);
        }
        // Sent as text; the rows of one INSERT head that follow each other
        // as one INSERT of their rows.
        if (insert && !cabezaTexto.isEmpty() && cabeza == cabezaTexto) {
            envios.back().texto += ",\n";
            envios.back().texto += fila.toUtf8();
        } else {
            Envio e;
            e.texto = insert ? QStringView(sqls[i]).trimmed().toUtf8() : sqls[i].toUtf8();
            envios.push_back(std::move(e));
        }
        cabezaTexto = insert ? cabeza : QStringView();
        ++i;
    }
    return true;
}

// A read as the session prepares it: one SELECT that writes nothing (no
// INTO), with its literals bound where a change's are (LigaSentencia, a
// star in its select list too); with a range's bounds, or with nothing to
// bind, its text as it stands. False: not a read the session prepares.
bool FormaDeLectura(const QString& sql, Envio& e)
{
    const QStringView s = QStringView(sql).trimmed();
    std::vector<Pieza> piezas;
    if (!s.startsWith(QLatin1StringView("SELECT"), Qt::CaseInsensitive) || s.contains(kMarca) || !UnaSentencia(sql)
        || !Piezas(s, piezas))
        return false;
    for (const Pieza& p : piezas)
        if (p.clase == Pieza::Palabra && s.sliced(p.inicio, p.fin - p.inicio).compare(QLatin1StringView("INTO"),
                                                                                     Qt::CaseInsensitive) == 0)
            return false;
    bool rango = false;
    e.valores.truncate(0);
    if (!LigaSentencia(s, e.patron, e.valores, &rango, true) || rango) {
        e.patron = s.toString();
        e.valores.truncate(0);
    }
    e.tipos = TiposDe(e.patron);
    if (e.tipos.size() > 32767)
        return false;
    e.filas = 1;
    e.clave = ClaveDe(QString(), e.patron, 1);
    return true;
}

// A statement sent as its text.
Envio EnvioDeTexto(const QString& sql)
{
    Envio e;
    e.texto = sql.toUtf8();
    return e;
}

// A statement's error as SQL Server's.
Error ErrorDe(const PGresult* r)
{
    const char* estadoSql = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    return errors::FromPostgres(QString::fromLatin1(estadoSql ? estadoSql : ""),
                                QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
}

bool EsError(ExecStatusType estado)
{
    return estado == PGRES_FATAL_ERROR || estado == PGRES_NONFATAL_ERROR || estado == PGRES_BAD_RESPONSE;
}

}  // namespace

// The statements of an all-or-nothing text, and the COMMIT after them, in
// one round trip: the server runs them in order and stops at the first
// failure; every statement's answer is read, so a later statement's error
// or rows are never lost.
namespace {

// A batch's statements inside a transaction: after the transaction's start
// not yet sent, or else the statement savepoint released; a turn's planning
// rule put back after them, and the savepoint set again, when the
// transaction goes on.
QStringList LoteEnTransaccion(const QString& inicio, const QStringList& sqls, bool commit)
{
    QStringList lote;
    lote.reserve(sqls.size() + 3);
    lote << (inicio.isEmpty() ? kLiberaSavepoint : inicio) << sqls;
    if (!commit && PlanaPorIndice(sqls))
        lote << kFinPlanPorIndice;
    if (!commit)
        lote << kSavepoint;
    return lote;
}

}  // namespace

bool PostgresBackend::execAll(const QStringList& sqls, Error* err, RowSet* rows, bool commit, bool* commitFailed)
{
    if (commitFailed)
        *commitFailed = false;
    PGconn* cn = session();
    if (!cn || (inTransaction_ && statementRollback_) || (sqls.size() < 2 && !commit))
        return Backend::execAll(sqls, err, rows, commit, commitFailed);
    const ArmedWait wait = waits();
    if (!wait)
        return ocupada(err);
    if (!inTransaction_)
        return execLote(cn, sqls, err, rows, commit, commitFailed);
    // Inside a transaction the caller rolls it back whole after any failure
    // of the batch, so the batch's statements need no way back one by one:
    // they run in the transaction itself, not in the statement savepoint's
    // subtransaction, which would hold every row they write (and a close's
    // COMMIT would end it too). The savepoint is set again after them when
    // the transaction goes on, for the statements that follow; a statement
    // of those that fails goes back to just after the batch.
    const QString inicio = std::exchange(inicioPendiente_, QString());
    // The transaction's start leads the batch, under the batch's own turn.
    const bool ok = execLote(cn, LoteEnTransaccion(inicio, sqls, commit), err, rows, commit, commitFailed);
    if (!commit)
        vuelveInicio(cn, inicio, ok);
    return ok;
}

// Inside a transaction the server has begun, the batch goes as execAll
// sends it there; as a pipeline, its answers are read later (recogeEnviado).
void PostgresBackend::sendAll(const QStringList& sqls)
{
    recogeEnviado();
    enviado_.reset();
    PGconn* cn = session();
    if (!cn || !inTransaction_ || statementRollback_ || sqls.size() < 2) {
        Backend::sendAll(sqls);
        return;
    }
    const ArmedWait wait = waits();
    if (!wait) {
        Enviado e;
        ocupada(&e.err);
        enviado_ = std::move(e);
        return;
    }
    // The transaction's start, not sent yet, leads the batch.
    const QString inicio = std::exchange(inicioPendiente_, QString());
    const QStringList lote = LoteEnTransaccion(inicio, sqls, false);
    std::vector<Envio> envios;
    if (comoTuberia(cn, lote, envios)) {
        Tuberia t;
        t.inicio = inicio;
        enviaTuberia(cn, envios, false, t);
        enviada_ = std::move(t);
        return;
    }
    Enviado e;
    e.ok = execTexto(cn, lote, &e.err, &e.rows, false, nullptr);
    enviado_ = std::move(e);
    vuelveInicio(cn, inicio, enviado_->ok);
}

// A start the server did not take is sent again with what follows.
void PostgresBackend::vuelveInicio(PGconn* cn, const QString& inicio, bool ok)
{
    if (!inicio.isEmpty() && !ok && PQstatus(cn) == CONNECTION_OK && PQtransactionStatus(cn) == PQTRANS_IDLE)
        inicioPendiente_ = inicio;
}

void PostgresBackend::recogeEnviado()
{
    if (!enviada_)
        return;
    Enviado e;
    PGconn* cn = session();
    if (!cn) {
        enviada_.reset();
        e.err = errors::LostConnection();
        olvidaPreparadas();
        enviado_ = std::move(e);
        return;
    }
    // Waited for as any statement's answer, with its notice and deadline.
    const ArmedWait wait = espera();
    if (!wait)
        return;
    Tuberia t = std::move(*enviada_);
    enviada_.reset();
    e.ok = recogeTuberia(cn, t, &e.err, &e.rows, nullptr);
    enviado_ = std::move(e);
    vuelveInicio(cn, t.inicio, enviado_->ok);
}

bool PostgresBackend::execLote(PGconn* cn, const QStringList& sqls, Error* err, RowSet* rows, bool commit,
                               bool* commitFailed)
{
    // A batch with a statement bound (a row of literals, a change or a read
    // whose values are bound) goes as a pipeline: its bound statements run
    // prepared, without being parsed again, with the plans the server keeps
    // for them (one with a range with its bounds in its text). A batch
    // with none gains nothing from it: it goes as one
    // message of text, which the server takes in fewer steps.
    std::vector<Envio> envios;
    if (comoTuberia(cn, sqls, envios))
        return execTuberia(cn, envios, err, rows, commit, commitFailed);
    return execTexto(cn, sqls, err, rows, commit, commitFailed);
}

bool PostgresBackend::comoTuberia(PGconn* cn, const QStringList& sqls, std::vector<Envio>& envios)
{
    return ArmaEnvios(sqls, envios, rangosVistos_)
        && std::any_of(envios.begin(), envios.end(), [](const Envio& e) { return !e.clave.isEmpty(); })
        && PQenterPipelineMode(cn);
}

bool PostgresBackend::execTexto(PGconn* cn, const QStringList& sqls, Error* err, RowSet* rows, bool commit,
                                bool* commitFailed)
{
    const QStringList sentencias = JuntaInserts(sqls);
    qsizetype largo = 16;
    for (const QString& s : sentencias)
        largo += s.size() + 3;
    QString texto;
    texto.reserve(largo);
    for (const QString& s : sentencias) {
        texto += s;
        // On a line of its own, so that a closing comment cannot swallow it.
        texto += QStringLiteral("\n;\n");
    }
    if (commit)
        texto += QStringLiteral("COMMIT");
    const qsizetype esperadas = sentencias.size() + (commit ? 1 : 0);
    bool enviado = true;
    const bool fallo = !enviaTexto(cn, texto, esperadas, rows, nullptr, err, &enviado);
    if (!enviado)
        return false;
    return terminaLote(cn, fallo, commit, commitFailed);
}

bool PostgresBackend::enviaTexto(PGconn* cn, const QString& texto, qsizetype esperadas, RowSet* rows, long* affected,
                                 Error* err, bool* enviado, qsizetype cuenta)
{
    if (!PQsendQuery(cn, texto.toUtf8().constData())) {
        *err = PQstatus(cn) == CONNECTION_BAD ? errors::LostConnection()
                                              : errors::FromPostgres(QString(), QString::fromUtf8(PQerrorMessage(cn)));
        if (PQstatus(cn) == CONNECTION_BAD)
            olvidaPreparadas();
        if (enviado)
            *enviado = false;
        return false;
    }
    qsizetype respondidas = 0;
    bool fallo = false;
    while (PGresult* r = siguienteRespuesta(cn)) {
        const ExecStatusType estado = PQresultStatus(r);
        if (!fallo) {
            if (EsError(estado)) {
                fallo = true;
                *err = ErrorDe(r);
            } else if (cuenta >= 0 && respondidas >= cuenta) {
                // An answer past the counted ones (the savepoint's): neither rows nor count.
            } else if (estado == PGRES_TUPLES_OK) {
                if (rows)
                    RowsOf(r, rows);
            } else if (affected) {
                // As the driver counts: the rows the command names, 0 when it names none.
                *affected = QByteArrayView(PQcmdTuples(r)).toLong();
            }
        }
        ++respondidas;
        PQclear(r);
    }
    if (!fallo && (respondidas < esperadas || PQstatus(cn) == CONNECTION_BAD)) {
        fallo = true;
        *err = errors::LostConnection();
    }
    if (fallo && PQstatus(cn) == CONNECTION_BAD) {
        *err = errors::LostConnection();
        olvidaPreparadas();
    }
    return !fallo;
}


// The end of a batch: with its COMMIT, whether the failure was the
// COMMIT's is the server's word (it ended the transaction), never a count
// of answers; a statement that ran as several would shift that count.
bool PostgresBackend::terminaLote(PGconn* cn, bool fallo, bool commit, bool* commitFailed)
{
    if (fallo && commit && commitFailed && PQstatus(cn) == CONNECTION_OK)
        *commitFailed = PQtransactionStatus(cn) == PQTRANS_IDLE;
    if (commit && (!fallo || (commitFailed && *commitFailed)))
        inTransaction_ = false;
    return !fallo;
}

// The pipeline: each statement alone, a shape prepared the first time it
// is met (and its preparation counted only once the server answered it),
// the COMMIT, and one synchronisation; the server skips everything after
// the first failure up to it. The answers come back in the order sent.
bool PostgresBackend::execTuberia(PGconn* cn, const std::vector<Envio>& envios, Error* err, RowSet* rows, bool commit,
                                  bool* commitFailed, std::vector<RowSet>* cadaUna, bool* caducada)
{
    Tuberia t;
    enviaTuberia(cn, envios, commit, t);
    return recogeTuberia(cn, t, err, rows, commitFailed, cadaUna, caducada);
}

void PostgresBackend::enviaTuberia(PGconn* cn, const std::vector<Envio>& envios, bool commit, Tuberia& t)
{
    using Que = Tuberia::Que;
    std::vector<Tuberia::Espera>& esperas = t.esperas;
    esperas.reserve(envios.size() + porLiberar_.size() + 2);
    const quint64 lote = t.lote = ++lotes_;
    t.commit = commit;
    // Shapes prepared in this batch, before their answer, and their values.
    QHash<QString, QByteArray> nuevas;
    qsizetype valoresNuevos = 0;
    // Shapes released in this batch (kept again if the release is not
    // answered).
    QHash<QString, Preparada>& liberadas = t.liberadas;
    std::vector<const char*> valores;
    bool enviado = true;
    const auto libera = [&](const QByteArray& nombre, const QString& clave) {
        const QByteArray sql = "DEALLOCATE " + nombre;
        enviado = PQsendQueryParams(cn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        if (enviado)
            esperas.push_back({Que::Libera, clave, nombre});
        return enviado;
    };
    for (const QByteArray& nombre : porLiberar_)
        if (!libera(nombre, QString()))
            break;
    for (const Envio& e : envios) {
        if (!enviado)
            break;
        if (e.clave.isEmpty()) {
            enviado = PQsendQueryParams(cn, e.texto.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
            if (enviado)
                esperas.push_back({Que::Ejecuta, {}, {}});
            continue;
        }
        valores.clear();
        for (const char* v = e.valores.constData(); v < e.valores.constEnd(); v += std::strlen(v) + 1)
            valores.push_back(v);
        const int nValores = static_cast<int>(valores.size());
        QByteArray nombre;
        if (auto it = preparadas_.find(e.clave); it != preparadas_.end()) {
            it->lote = lote;
            nombre = it->nombre;
        } else if (auto nueva = nuevas.constFind(e.clave); nueva != nuevas.constEnd()) {
            nombre = nueva.value();
        } else {
            // Room for it: the shapes unused the longest go, but none that
            // this batch uses (then this one goes unprepared).
            const auto cabe = [&] {
                return preparadas_.size() + nuevas.size() < kMaxPreparadas
                    && valoresPreparados_ + valoresNuevos + nValores <= kMaxValoresPreparados;
            };
            while (enviado && !cabe() && nValores <= kMaxValoresPreparados) {
                auto vieja = preparadas_.end();
                for (auto it = preparadas_.begin(); it != preparadas_.end(); ++it)
                    if (it->lote != lote && (vieja == preparadas_.end() || it->lote < vieja->lote))
                        vieja = it;
                if (vieja == preparadas_.end())
                    break;
                liberadas.insert(vieja.key(), vieja.value());
                const QByteArray viejo = vieja->nombre;
                const QString claveVieja = vieja.key();
                valoresPreparados_ -= vieja->valores;
                preparadas_.erase(vieja);
                libera(viejo, claveVieja);
            }
            if (!enviado)
                break;
            if (cabe()) {
                nombre = "tsql_" + QByteArray::number(++nombres_);
                const QByteArray texto = TextoDeForma(e.cabeza, e.patron, e.filas);
                enviado = PQsendPrepare(cn, nombre.constData(), texto.constData(), nValores, e.tipos.data());
                if (!enviado)
                    break;
                esperas.push_back({Que::Prepara, e.clave, nombre, nValores});
                nuevas.insert(e.clave, nombre);
                valoresNuevos += nValores;
            }
        }
        if (!nombre.isEmpty()) {
            enviado = PQsendQueryPrepared(cn, nombre.constData(), nValores, valores.data(), nullptr, nullptr, 0);
        } else {
            const QByteArray texto = TextoDeForma(e.cabeza, e.patron, e.filas);
            enviado = PQsendQueryParams(cn, texto.constData(), nValores, e.tipos.data(), valores.data(), nullptr,
                                        nullptr, 0);
        }
        if (enviado)
            esperas.push_back({Que::Ejecuta, nombre.isEmpty() ? QString() : e.clave, nombre});
    }
    if (enviado && commit) {
        enviado = PQsendQueryParams(cn, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0);
        if (enviado)
            esperas.push_back({Que::Commit, {}, {}});
    }
    if (!enviado) {
        t.fallo = true;
        t.err = errors::FromPostgres(QString(), QString::fromUtf8(PQerrorMessage(cn)).trimmed());
    }
    // What was sent is answered up to the synchronisation, even after a
    // failure to send the rest.
    t.perdida = PQstatus(cn) == CONNECTION_BAD || !PQpipelineSync(cn);
}

bool PostgresBackend::recogeTuberia(PGconn* cn, Tuberia& t, Error* err, RowSet* rows, bool* commitFailed,
                                    std::vector<RowSet>* cadaUna, bool* caducada)
{
    using Que = Tuberia::Que;
    using Espera = Tuberia::Espera;
    const std::vector<Espera>& esperas = t.esperas;
    const quint64 lote = t.lote;
    const bool commit = t.commit;
    const QHash<QString, Preparada>& liberadas = t.liberadas;
    bool fallo = t.fallo;
    if (fallo)
        *err = t.err;
    bool perdida = t.perdida;
    std::vector<bool> liberada(esperas.size(), false);
    // A prepared read whose table another session changed under it: the
    // server refuses to give its rows other columns than it was prepared
    // for. It is released, and the next batch prepares it again.
    const Espera* caduca = nullptr;
    for (size_t k = 0; k < esperas.size() && !perdida; ++k) {
        PGresult* r = siguienteRespuesta(cn);
        if (!r) {
            perdida = true;
            break;
        }
        // Each statement's answers end with a null. Its rows may come one
        // by one (a mode the driver leaves set on the session reaches the
        // pipeline's first statement): they are gathered in order.
        const Espera& w = esperas[k];
        const bool falloAntes = fallo;
        bool conFilas = false, corrio = false;
        do {
            const ExecStatusType estado = PQresultStatus(r);
            if (EsError(estado)) {
                if (!fallo) {
                    fallo = true;
                    *err = ErrorDe(r);
                    const char* estadoSql = PQresultErrorField(r, PG_DIAG_SQLSTATE);
                    if (w.que == Que::Ejecuta && !w.nombre.isEmpty() && estadoSql
                        && std::strcmp(estadoSql, "0A000") == 0)
                        caduca = &w;
                }
            } else if (estado == PGRES_TUPLES_OK || estado == PGRES_SINGLE_TUPLE) {
                if (rows && !fallo)
                    RowsOf(r, rows, conFilas);
                if (cadaUna && !fallo && w.que == Que::Ejecuta) {
                    if (!conFilas)
                        cadaUna->emplace_back();
                    RowsOf(r, &cadaUna->back(), conFilas);
                }
                conFilas = true;
            } else if (estado == PGRES_COMMAND_OK) {
                corrio = true;
                if (w.que == Que::Prepara) {
                    preparadas_.insert(w.clave, Preparada{w.nombre, w.valores, lote});
                    valoresPreparados_ += w.valores;
                } else if (w.que == Que::Libera) {
                    liberada[k] = true;
                }
            }
            PQclear(r);
        } while ((r = siguienteRespuesta(cn)) != nullptr);
        if (cadaUna && w.que == Que::Ejecuta) {
            if (corrio && !conFilas && !fallo)
                cadaUna->emplace_back();
            else if (conFilas && !falloAntes && fallo)
                cadaUna->pop_back();  // rows, then its failure
        }
        perdida = PQstatus(cn) == CONNECTION_BAD;
    }
    if (!perdida) {
        PGresult* r = siguienteRespuesta(cn);
        perdida = !r || PQresultStatus(r) != PGRES_PIPELINE_SYNC;
        PQclear(r);
    }
    perdida = !PQexitPipelineMode(cn) || perdida || PQstatus(cn) == CONNECTION_BAD;
    if (perdida) {
        fallo = true;
        *err = errors::LostConnection();
        olvidaPreparadas();
    } else {
        // A release the server did not run is still to be done.
        std::vector<QByteArray> pendientes;
        for (size_t k = 0; k < esperas.size(); ++k) {
            if (esperas[k].que != Que::Libera || liberada[k])
                continue;
            if (esperas[k].clave.isEmpty() || !liberadas.contains(esperas[k].clave))
                pendientes.push_back(esperas[k].nombre);
            else if (!preparadas_.contains(esperas[k].clave)) {
                const Preparada p = liberadas.value(esperas[k].clave);
                preparadas_.insert(esperas[k].clave, p);
                valoresPreparados_ += p.valores;
            }
        }
        if (caduca) {
            if (auto it = preparadas_.find(caduca->clave); it != preparadas_.end() && it->nombre == caduca->nombre) {
                valoresPreparados_ -= it->valores;
                preparadas_.erase(it);
                pendientes.push_back(caduca->nombre);
            }
        }
        porLiberar_ = std::move(pendientes);
    }
    if (caducada)
        *caducada = !perdida && caduca;
    return terminaLote(cn, fallo, commit, commitFailed);
}

// Reads sent ahead go as one message, whose answers are read to the last.
// Inside a transaction the statement savepoint is set again at the head of
// the message (as the statement before them left it), so that a failed read
// goes back to just before the reads, as it would alone.
void PostgresBackend::execReads(const QStringList& sqls, std::vector<RowSet>* rows)
{
    PGconn* cn = session();
    if (!cn || sqls.isEmpty() || (inTransaction_ && !statementRollback_))
        return;
    const ArmedWait wait = waits();
    if (!wait)
        return;
    const int cabeza = inTransaction_ ? 2 : 0;
    // A transaction not yet sent starts at the head of the message.
    const QString inicio = std::exchange(inicioPendiente_, QString());
    // The reads whose shapes came before go prepared (see leePreparada),
    // in a pipeline of the same statements, one round trip.
    std::vector<Envio> envios;
    if (inTransaction_) {
        envios.push_back(EnvioDeTexto(inicio.isEmpty() ? kLiberaSavepoint : inicio));
        envios.push_back(EnvioDeTexto(kSavepoint));
    }
    if (agregaLecturas(sqls, envios).value_or(false) && PQenterPipelineMode(cn)) {
        Error err;
        std::vector<RowSet> cada;
        const bool ok = execTuberia(cn, envios, &err, nullptr, false, nullptr, &cada);
        for (size_t k = static_cast<size_t>(cabeza); k < cada.size(); ++k)
            rows->push_back(std::move(cada[k]));
        if (!inicio.isEmpty() && PQstatus(cn) == CONNECTION_OK && PQtransactionStatus(cn) == PQTRANS_IDLE)
            inicioPendiente_ = inicio;
        if (!ok && inTransaction_ && PQstatus(cn) == CONNECTION_OK && cada.size() >= static_cast<size_t>(cabeza))
            vuelveAlSavepoint();
        if (!ok && PQstatus(cn) != CONNECTION_OK)
            rows->clear();
        return;
    }
    QString texto;
    if (!inicio.isEmpty())
        texto = inicio + QStringLiteral(";") + kSavepoint + QStringLiteral(";\n");
    else if (inTransaction_)
        texto = QStringLiteral("RELEASE SAVEPOINT tsql_statement;") + kSavepoint + QStringLiteral(";\n");
    for (const QString& s : sqls) {
        texto += s;
        // On a line of its own, so that a closing comment cannot swallow it.
        texto += QStringLiteral("\n;\n");
    }
    if (!PQsendQuery(cn, texto.toUtf8().constData())) {
        inicioPendiente_ = inicio;
        return;
    }
    int respuesta = 0;
    bool fallo = false, falloEnLectura = false;
    while (PGresult* r = siguienteRespuesta(cn)) {
        const ExecStatusType estado = PQresultStatus(r);
        if (!fallo) {
            if (respuesta < cabeza) {
                fallo = estado != PGRES_COMMAND_OK;
            } else if (estado == PGRES_TUPLES_OK) {
                RowSet filas;
                RowsOf(r, &filas);
                rows->push_back(std::move(filas));
            } else {
                fallo = falloEnLectura = true;
            }
        }
        ++respuesta;
        PQclear(r);
    }
    if (!inicio.isEmpty() && PQstatus(cn) == CONNECTION_OK && PQtransactionStatus(cn) == PQTRANS_IDLE)
        inicioPendiente_ = inicio;
    if (falloEnLectura && inTransaction_ && PQstatus(cn) == CONNECTION_OK)
        vuelveAlSavepoint();
    if (fallo && static_cast<size_t>(sqls.size()) > rows->size() && PQstatus(cn) != CONNECTION_OK)
        rows->clear();
}

// The statements and the reads as one message of text: the transaction's
// start not yet sent and its savepoint, the statements, the savepoint set
// again (so that a failed read goes back to just after the statements, as
// it would alone, and never undoes what they locked), the reads. The
// statements go as text, not prepared: they are few (a lock and a check),
// and the message is one round trip where a pipeline and the reads would
// be two.
bool PostgresBackend::execAllThenReads(const QStringList& sentenciasDelLote, Error* err, RowSet* rows,
                                       const QStringList& reads, std::vector<RowSet>* readRows, bool* readsSent)
{
    *readsSent = false;
    PGconn* cn = session();
    if (!cn || sentenciasDelLote.isEmpty() || reads.isEmpty() || !inTransaction_ || statementRollback_)
        return execAll(sentenciasDelLote, err, rows, false, nullptr);
    // A turn's planning rule is put back before the reads.
    QStringList sqls = sentenciasDelLote;
    if (PlanaPorIndice(sqls))
        sqls << kFinPlanPorIndice;
    const ArmedWait wait = waits();
    if (!wait)
        return ocupada(err);
    const QString inicio = std::exchange(inicioPendiente_, QString());
    const int cabeza = inicio.isEmpty() ? 0 : 2;
    // The statements and the reads whose shapes came before go prepared,
    // in a pipeline of the same statements, one round trip.
    std::vector<Envio> envios, sentencias;
    const bool armadas = ArmaEnvios(sqls, sentencias, rangosVistos_);
    bool preparadas = false;
    if (armadas) {
        preparadas = std::any_of(sentencias.begin(), sentencias.end(), [](const Envio& e) { return !e.clave.isEmpty(); });
        if (!inicio.isEmpty()) {
            envios.push_back(EnvioDeTexto(inicio));
            envios.push_back(EnvioDeTexto(kSavepoint));
        }
        std::move(sentencias.begin(), sentencias.end(), std::back_inserter(envios));
        envios.push_back(EnvioDeTexto(kLiberaSavepoint));
        envios.push_back(EnvioDeTexto(kSavepoint));
    }
    const size_t primeraLectura = envios.size();
    if (armadas) {
        const std::optional<bool> lecturas = agregaLecturas(reads, envios);
        preparadas = lecturas && (preparadas || *lecturas);
    }
    if (preparadas && PQenterPipelineMode(cn)) {
        Error falla;
        std::vector<RowSet> cada;
        const bool ok = execTuberia(cn, envios, &falla, nullptr, false, nullptr, &cada);
        if (PQstatus(cn) == CONNECTION_BAD || (!ok && falla.NativeError == nativeLostConnection)) {
            *err = errors::LostConnection();
            olvidaPreparadas();
            return false;
        }
        if (cada.size() < primeraLectura - 2) {
            // The start or a statement failed: the caller's answer.
            *err = falla;
            if (!inicio.isEmpty() && PQtransactionStatus(cn) == PQTRANS_IDLE)
                inicioPendiente_ = inicio;
            return false;
        }
        for (size_t k = static_cast<size_t>(cabeza); k < primeraLectura - 2; ++k)
            if (rows && cada[k].hasRows)
                *rows = std::move(cada[k]);
        for (size_t k = primeraLectura; k < cada.size(); ++k)
            readRows->push_back(std::move(cada[k]));
        if (!ok)
            vuelveAlSavepoint();
        *readsSent = true;
        return true;
    }
    const qsizetype lecturas = cabeza + sqls.size() + 2;  // the first read's answer
    QString texto;
    if (!inicio.isEmpty())
        texto = inicio + QStringLiteral(";") + kSavepoint + QStringLiteral(";\n");
    for (const QString& s : sqls) {
        texto += s;
        // On a line of its own, so that a closing comment cannot swallow it.
        texto += QStringLiteral("\n;\n");
    }
    texto += QStringLiteral("RELEASE SAVEPOINT tsql_statement;") + kSavepoint + QStringLiteral(";\n");
    for (const QString& s : reads) {
        texto += s;
        texto += QStringLiteral("\n;\n");
    }
    if (!PQsendQuery(cn, texto.toUtf8().constData())) {
        inicioPendiente_ = inicio;
        *err = PQstatus(cn) == CONNECTION_BAD ? errors::LostConnection()
                                              : errors::FromPostgres(QString(), QString::fromUtf8(PQerrorMessage(cn)));
        if (PQstatus(cn) == CONNECTION_BAD)
            olvidaPreparadas();
        return false;
    }
    qsizetype respuesta = 0;
    bool fallo = false, falloEnLectura = false;
    while (PGresult* r = siguienteRespuesta(cn)) {
        const ExecStatusType estado = PQresultStatus(r);
        if (respuesta < lecturas - 2) {
            // The start and the statements: the caller's answer.
            if (!fallo && EsError(estado)) {
                fallo = true;
                *err = ErrorDe(r);
            } else if (!fallo && estado == PGRES_TUPLES_OK && rows && respuesta >= cabeza) {
                RowsOf(r, rows);
            }
        } else if (!fallo && !falloEnLectura) {
            if (respuesta < lecturas)
                falloEnLectura = estado != PGRES_COMMAND_OK;
            else if (estado == PGRES_TUPLES_OK) {
                RowSet filas;
                RowsOf(r, &filas);
                readRows->push_back(std::move(filas));
            } else {
                falloEnLectura = true;
            }
        }
        ++respuesta;
        PQclear(r);
    }
    if (PQstatus(cn) == CONNECTION_BAD || (!fallo && respuesta < lecturas - 2)) {
        *err = errors::LostConnection();
        olvidaPreparadas();
        readRows->clear();
        return false;
    }
    if (fallo) {
        readRows->clear();
        // A start the server did not take is sent again with what follows.
        if (!inicio.isEmpty() && PQtransactionStatus(cn) == PQTRANS_IDLE)
            inicioPendiente_ = inicio;
        return false;
    }
    if (falloEnLectura)
        vuelveAlSavepoint();
    *readsSent = true;
    return true;
}

// The database's tables and views, without the layer's own (tsql_...).
QStringList PostgresBackend::tableNames(QStringList* types)
{
    return firstTwo(QStringLiteral("SELECT table_name::text, CASE table_type WHEN 'BASE TABLE' THEN 'TABLE' ELSE table_type::text END "
                                   "FROM information_schema.tables WHERE table_schema = current_schema() "
                                   "AND table_name::text NOT LIKE 'tsql\\_%' ORDER BY 1"),
                    types);
}

std::vector<ColumnMeta> PostgresBackend::tableColumns(const QString& table)
{
    const QString lit = table.toLower().replace(u'\'', QStringLiteral("''"));
    QString sql;
        sql = QStringLiteral(
                  "SELECT c.column_name::text, CASE WHEN c.data_type = 'numeric' AND c.numeric_precision = 19 AND c.numeric_scale = 4 "
                  "THEN 'numeric(19,4)' ELSE c.data_type::text END, c.is_nullable = 'YES', c.is_identity = 'YES', "
                  "coalesce(c.character_maximum_length, 0), EXISTS (SELECT 1 FROM information_schema.key_column_usage k "
                  "JOIN information_schema.table_constraints t ON t.constraint_name = k.constraint_name AND t.table_schema = k.table_schema "
                  "WHERE t.constraint_type = 'PRIMARY KEY' AND k.table_schema = c.table_schema AND k.table_name = c.table_name "
                  "AND k.column_name = c.column_name) FROM information_schema.columns c WHERE c.table_schema = current_schema() "
                  "AND c.table_name = '%1' ORDER BY c.ordinal_position")
                  .arg(lit);
    return columnsOf(sql);
}

std::vector<std::pair<QString, QString>> PostgresBackend::indexNames()
{
    return pairsOf(QStringLiteral("SELECT tablename::text, indexname::text FROM pg_indexes"));
}

QString quotedName(const QString& n)
{
    return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The administrative connection's statements: one with one bound value,
// or a text, each answered within its limit.
class PostgresBackend::Administrativa {
public:
    Administrativa(PostgresBackend& b, PGconn* cn) : b_(b), cn_(cn) {}
    // Whether `consulta`, with `valor` bound to $1, gives a row; `fallo`
    // when it could not be asked.
    bool fila(const char* consulta, const QString& valor, bool& fallo)
    {
        const QByteArray v = valor.toUtf8();
        const char* valores[] = {v.constData()};
        fallo = !PQsendQueryParams(cn_, consulta, 1, nullptr, valores, nullptr, nullptr, 0);
        bool hay = false;
        fallo = !responde(kSegundosRespuestaServidor, [&hay](const PGresult* r) {
                    if (PQresultStatus(r) != PGRES_TUPLES_OK)
                        return false;
                    hay = hay || PQntuples(r) > 0;
                    return true;
                })
            || fallo;
        return !fallo && hay;
    }
    // Runs `texto`; `segundos`: how long its answer may take.
    bool ejecuta(const QString& texto, long segundos = kSegundosRespuestaServidor)
    {
        if (!PQsendQuery(cn_, texto.toUtf8().constData()))
            return false;
        return responde(segundos, [](const PGresult* r) { return !EsError(PQresultStatus(r)); });
    }
    // The value of the first column of the first row of `texto`.
    QByteArray valor(const QString& texto)
    {
        QByteArray v;
        if (!PQsendQuery(cn_, texto.toUtf8().constData())
            || !responde(kSegundosRespuestaServidor, [&v](const PGresult* r) {
                   if (PQresultStatus(r) != PGRES_TUPLES_OK)
                       return false;
                   if (PQntuples(r) > 0 && PQnfields(r) > 0)
                       v = QByteArray(PQgetvalue(r, 0, 0));
                   return true;
               }))
            return {};
        return v;
    }
    // How long an administrative statement that writes may take: the
    // session's command time-out and its grace, or for ever without one.
    long segundosDeOrden() const { return b_.commandTimeout_ > 0 ? b_.commandTimeout_ + kGraceSeconds : 0; }

private:
    // Reads every answer of what was sent; true when `cada` took each.
    bool responde(long segundos, const std::function<bool(const PGresult*)>& cada)
    {
        const auto limite = segundos > 0 ? std::chrono::steady_clock::now() + std::chrono::seconds(segundos)
                                         : std::chrono::steady_clock::time_point::max();
        bool ok = true, alguna = false, vencido = false;
        while (PGresult* r = b_.respuestaHasta(cn_, limite, vencido)) {
            alguna = true;
            ok = cada(r) && ok;
            PQclear(r);
        }
        return ok && alguna && !vencido && PQstatus(cn_) == CONNECTION_OK;
    }

    PostgresBackend& b_;
    PGconn* cn_;
};

PGresult* PostgresBackend::respuestaHasta(PGconn* cn, std::chrono::steady_clock::time_point limite, bool& vencido)
{
    while (PQisBusy(cn)) {
        const auto ahora = std::chrono::steady_clock::now();
        if (ahora >= limite) {
            vencido = true;
            return nullptr;
        }
        pollfd p{};
        p.fd = PQsocket(cn);
        p.events = POLLIN;
        if (p.fd < 0)
            return nullptr;
        long long espera = std::chrono::ceil<std::chrono::milliseconds>(limite - ahora).count();
        const int tic = deadline_.untilTick();
        if (tic >= 0 && tic < espera)
            espera = tic;
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(espera, 60000)));
        if (r < 0 && errno != EINTR)
            return nullptr;
        if (r > 0 && !PQconsumeInput(cn))
            break;
        deadline_.tic();
    }
    return PQgetResult(cn);
}

bool PostgresBackend::enServidor(const std::function<bool(Administrativa&)>& trabajo)
{
    const ArmedWait espera(deadline_, turno_);
    if (!espera)
        return false;
    const QByteArray usuario = request_.user.toUtf8(), clave = request_.password.toUtf8();
    const QByteArray limite = QByteArray::number(EsperaDeConexion(request_.connectionTimeout));
    // The server the session reached: another of the list would not hold
    // its databases, and one that does not answer is not waited for again.
    const auto destino = Destino(alcanzado_.servidores.isEmpty() ? request_.server : alcanzado_);
    // The connection's database, else the server's maintenance database.
    for (const QString& base : {request_.database, QStringLiteral("postgres")}) {
        const QByteArray nombre = base.toUtf8();
        PGconn* cn = MientrasEspera([&] {
            std::vector<const char*> claves{"dbname", "user", "password", "connect_timeout"};
            std::vector<const char*> valores{nombre.constData(), usuario.constData(), clave.constData(),
                                             limite.constData()};
            for (const auto& [k, v] : destino) {
                claves.push_back(k.constData());
                valores.push_back(v.constData());
            }
            claves.push_back(nullptr);
            valores.push_back(nullptr);
            return PQconnectdbParams(claves.data(), valores.data(), 0);
        });
        if (!cn)
            return false;
        if (PQstatus(cn) != CONNECTION_OK) {
            PQfinish(cn);
            continue;
        }
        Administrativa admin(*this, cn);
        // Literals in their standard form, whatever the server's default.
        const bool ok = admin.ejecuta(QStringLiteral("SET standard_conforming_strings = on"))
            && admin.valor(QStringLiteral("SHOW standard_conforming_strings")) == "on" && trabajo(admin);
        PQfinish(cn);
        return ok;
    }
    return false;
}

bool PostgresBackend::createDatabase(const QString& name, Error* err)
{
    // A database that is there is seen from the session itself (the
    // catalogue of databases is the server's): no connection of its own.
    RowSet hay;
    Error lectura;
    QString literal = name;
    literal.replace(u'\'', QStringLiteral("''"));
    if (exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(literal), &hay, nullptr, &lectura)
        && !hay.rows.empty())
        return true;
    const bool ok = enServidor([&name](Administrativa& db) {
        bool failed = false;
        if (db.fila("SELECT 1 FROM pg_database WHERE datname = $1", name, failed))
            return true;
        return !failed
            && db.ejecuta(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quotedName(name)),
                          db.segundosDeOrden());
    });
    if (!ok)
        *err = errors::Make(adErrUnspecified, 0, QString(), QStringLiteral("Cannot create the database \"%1\".").arg(name));
    return ok;
}

bool PostgresBackend::createLogin(const QString& database, const QString& user, const QString& password, Error* err)
{
    // A role that may log in, owner of that database alone.
    const bool ok = enServidor([&](Administrativa& db) {
        bool failed = false;
        const bool exists = db.fila("SELECT 1 FROM pg_roles WHERE rolname = $1", user, failed);
        if (failed)
            return false;
        if (!exists
            && !db.ejecuta(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD '%2'")
                               .arg(quotedName(user), ScramVerifier(password)),
                           db.segundosDeOrden()))
            return false;
        return db.ejecuta(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(quotedName(database), quotedName(user)),
                          db.segundosDeOrden());
    });
    if (!ok)
        *err = errors::Make(adErrUnspecified, 0, QString(), QStringLiteral("Cannot create the login \"%1\".").arg(user));
    return ok;
}

}  // namespace

std::unique_ptr<Backend> MakePostgresBackend()
{
    return std::make_unique<PostgresBackend>();
}

}  // namespace adodb
