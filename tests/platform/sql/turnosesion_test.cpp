// The session's turn on a server connection: one statement at a time from
// its sending to its last answer, whichever thread sends it. A transaction's
// start, deferred until its first statement, goes under that statement's own
// turn; a close asked by the thread whose statement still waits is refused.
#include "platform/sql/backend.h"
#include "support/relevo.h"
#include "support/testdb.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace adodb;

namespace {

class TurnoDeLaSesion : public testing::Test {
protected:
    void SetUp() override
    {
        const auto motores = testsupport::Engines();
        if (std::find(motores.begin(), motores.end(), "postgres") == motores.end())
            GTEST_SKIP() << "a database file's session is one thread's: no turn to take";
        texto_ = testsupport::FreshDatabase("postgres");
    }

    // A backend of the server of the test's database, reached at `puerto`
    // (the server's own, or a relay's).
    std::unique_ptr<Backend> Abre(int puerto)
    {
        static const QRegularExpression campos(
            QStringLiteral("Server=pg:([^:;]+):(\\d+);Database\\s*=([^;]*);UId=([^;]*);Pwd=([^;]*);"));
        const auto m = campos.match(texto_);
        EXPECT_TRUE(m.hasMatch()) << texto_.toStdString();
        OpenRequest r;
        r.server = ParseServerName(QStringLiteral("pg:%1:%2").arg(m.captured(1)).arg(puerto ? puerto : m.captured(2).toInt()));
        r.database = m.captured(3).trimmed();
        r.user = m.captured(4);
        r.password = m.captured(5);
        r.commandTimeout = 120;  // a guard only: nothing here should wait for it
        auto b = MakePostgresBackend();
        Error err;
        EXPECT_TRUE(b->open(r, &err)) << err.Description.toStdString();
        return b;
    }
    int PuertoServidor() const { return testsupport::PuertoServidorPg(texto_); }

    QString texto_;
};

// Puts the calling thread on one CPU; `cede`: it yields that CPU to any
// other thread of normal priority that wakes up there.
void EnUnaCpu(int cpu, bool cede)
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    CPU_SET(cpu, &cpus);
    pthread_setaffinity_np(pthread_self(), sizeof cpus, &cpus);
    if (cede) {
        sched_param p{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &p);
    }
}

// Another thread's statement that waits for the session while a
// transaction's start is on its way runs after the statement that carried
// the start, never between the two: the transaction's first statement is
// the one its thread sent. Both threads share one CPU, and the one that
// starts the transaction yields it to the other as soon as that one wakes:
// a turn let go between the start and its statement would go to the other.
TEST_F(TurnoDeLaSesion, ElInicioDiferidoYSuSentenciaVanEnUnTurno)
{
    Error err;
    {
        auto b = Abre(0);
        ASSERT_TRUE(b->exec(QStringLiteral("CREATE TABLE orden (quien char(1) NOT NULL, antes int NOT NULL)"), nullptr,
                            nullptr, &err))
            << err.Description.toStdString();
    }
    testsupport::Relevo relevo(PuertoServidor());
    auto b = Abre(relevo.Puerto());
    ASSERT_TRUE(b->begin(adXactReadCommitted, &err));
    const auto inserta = [&](char quien, bool* ok) {
        Error e;
        *ok = b->exec(QStringLiteral("INSERT INTO orden SELECT '%1', count(*) FROM orden").arg(QLatin1Char(quien)),
                      nullptr, nullptr, &e);
    };
    const int cpu = std::max(0, sched_getcpu());
    relevo.Retiene();
    bool okA = false, okB = false;
    std::thread a([&] {
        EnUnaCpu(cpu, true);
        inserta('A', &okA);
    });
    // The start is on its way, held by the network; then the other thread
    // asks for the session.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::thread otro([&] {
        EnUnaCpu(cpu, false);
        inserta('B', &okB);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    relevo.Reanuda();
    a.join();
    otro.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    ASSERT_TRUE(b->commit(&err)) << err.Description.toStdString();
    RowSet filas;
    ASSERT_TRUE(b->exec(QStringLiteral("SELECT quien, antes FROM orden ORDER BY antes"), &filas, nullptr, &err));
    ASSERT_EQ(filas.rows.size(), 2u);
    EXPECT_EQ(filas.rows[0][0].toString(), QStringLiteral("A"));
    EXPECT_EQ(filas.rows[0][1].toInt(), 0);
    EXPECT_EQ(filas.rows[1][0].toString(), QStringLiteral("B"));
}

// A close asked while the calling thread's own statement still holds the
// session (code run at the end of its wait) is refused: the session stays
// open under it and serves the next statement; asked again once the
// statement is over, it closes.
TEST_F(TurnoDeLaSesion, ElCierreDelHiloQueEsperaSeRehusa)
{
    Error err;
    auto otra = Abre(0);
    ASSERT_TRUE(otra->exec(QStringLiteral("SELECT pg_advisory_lock(4242)"), nullptr, nullptr, &err));
    auto b = Abre(0);
    std::atomic<bool> esperando{false};
    int cierres = 0;
    bool cerro = true;
    b->setWaitNotice([&](bool espera) {
        if (espera) {
            esperando = true;
            return;
        }
        // The statement's own thread, its wait just over, its turn still held.
        ++cierres;
        cerro = b->close();
    });
    std::thread suelta([&] {
        while (!esperando)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Error e;
        otra->exec(QStringLiteral("SELECT pg_advisory_unlock(4242)"), nullptr, nullptr, &e);
    });
    RowSet filas;
    const bool ok = b->exec(QStringLiteral("SELECT pg_advisory_lock(4242)"), &filas, nullptr, &err);
    suelta.join();
    EXPECT_TRUE(ok) << err.Description.toStdString();
    ASSERT_EQ(cierres, 1);
    EXPECT_FALSE(cerro);
    b->setWaitNotice({});
    filas = {};
    ASSERT_TRUE(b->exec(QStringLiteral("SELECT 7"), &filas, nullptr, &err)) << err.Description.toStdString();
    ASSERT_EQ(filas.rows.size(), 1u);
    EXPECT_EQ(filas.rows[0][0].toInt(), 7);
    EXPECT_TRUE(b->close());
}

}  // namespace
