// Transactions that must never half-commit: a connection lost in the middle,
// a COMMIT that fails, an edit of a row another station removed.
#include "platform/sql/adodb.h"
#include "platform/sql/capacidades.h"
#include "platform/sql/reconexion.h"
#include "platform/sql/execoptions.h"
#include "platform/sql/textopreparado.h"
#include "support/relevo.h"
#include "support/testdb.h"

#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using namespace adodb;

namespace {

class Transactions : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        text_ = testsupport::FreshDatabase(GetParam());
        ASSERT_TRUE(cn_.Open(text_).ok());
        ASSERT_TRUE(cn_.Execute(QStringLiteral("CREATE TABLE P (ID INT NOT NULL PRIMARY KEY, NOMBRE VARCHAR(20) NULL)")).ok());
        ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (1, 'uno')")).ok());
    }

    // A table H whose reference to P is checked at the COMMIT.
    void DeferredReference()
    {
        ASSERT_EQ(testsupport::NativeExec(text_, QStringLiteral("CREATE TABLE H (ID INT PRIMARY KEY, P INT REFERENCES P (ID) "
                                                                "DEFERRABLE INITIALLY DEFERRED)")),
                  QString());
        ASSERT_TRUE(cn_.Close().ok());
        ASSERT_TRUE(cn_.Open(text_).ok());
    }

    long count(const QString& where)
    {
        Connection other;
        EXPECT_TRUE(other.Open(text_).ok());
        Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) FROM P WHERE ") + where, &other).ok());
        return rs.State() == adStateOpen ? rs.Value(0L).toLongLong() : -1;
    }

    QString text_;
    Connection cn_;
};

// The server ends the session in the middle of a transaction; the caller
// reconnects and goes on sending its transaction's statements. None of them
// runs on its own, the COMMIT fails, and nothing of the transaction is kept.
TEST_P(Transactions, LostConnectionEndsTheCallersTransaction)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION INSERT INTO P (ID) VALUES (2)")).ok());
    Recordset pid;
    ASSERT_TRUE(pid.Open(QStringLiteral("SELECT pg_backend_pid()"), &cn_).ok());
    {
        Connection admin;
        ASSERT_TRUE(admin.Open(text_).ok());
        ASSERT_TRUE(admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.Value(0L).toLongLong())).ok());
    }
    EXPECT_EQ(cn_.Execute(QStringLiteral("INSERT INTO P (ID) VALUES (3)")).Number, adErrUnspecified);
    EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeLostConnection);
    // Reconnecting as the database object does.
    ASSERT_TRUE(cn_.Close().ok());
    ASSERT_TRUE(cn_.Open().ok());
    EXPECT_EQ(cn_.TransactionLevel(), 1);  // still the caller's, until it ends it
    for (const char* later : {"INSERT INTO P (ID) VALUES (4)", "UPDATE P SET NOMBRE = 'x' WHERE ID = 1",
                              "SELECT * FROM P"}) {
        EXPECT_FALSE(cn_.Execute(QString::fromUtf8(later)).ok()) << later;
        EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeLostTransaction) << later;
    }
    EXPECT_FALSE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
    EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeLostTransaction);
    EXPECT_EQ(cn_.TransactionLevel(), 0);
    EXPECT_EQ(count(QStringLiteral("ID > 1 OR NOMBRE = 'x'")), 0);

    // The connection is clean again; a caller that rolls back instead also
    // ends the lost transaction.
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID) VALUES (5)")).ok());
    EXPECT_EQ(count(QStringLiteral("ID = 5")), 1);
}

// A COMMIT the engine refuses (a deferred reference) fails the transaction
// whole: nothing of it stays visible, and no lock stays held.
TEST_P(Transactions, FailedCommitLeavesNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(DeferredReference());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION INSERT INTO H (ID, P) VALUES (1, 99) "
                                           "UPDATE P SET NOMBRE = 'x' WHERE ID = 1")).ok());
    EXPECT_FALSE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
    EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeReference);
    EXPECT_EQ(cn_.TransactionLevel(), 0);
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) FROM H"), &cn_).ok());
    EXPECT_EQ(rs.Value(0L).toInt(), 0);
    rs.Close();
    // Another station writes at once, and this one starts afresh.
    Connection other;
    other.CommandTimeout = 2;
    ASSERT_TRUE(other.Open(text_).ok());
    EXPECT_TRUE(other.Execute(QStringLiteral("INSERT INTO P (ID) VALUES (2)")).ok());
    EXPECT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION INSERT INTO P (ID) VALUES (3) COMMIT TRANSACTION")).ok());
    EXPECT_EQ(count(QStringLiteral("NOMBRE = 'x'")), 0);
    EXPECT_EQ(count(QStringLiteral("ID IN (2, 3)")), 2);
}

// An edit of a row that another station deleted or changed is reported, as
// the provider does, instead of succeeding with nothing written.
TEST_P(Transactions, UpdateOfARowChangedElsewhereFails)
{
    Connection other;
    ASSERT_TRUE(other.Open(text_).ok());
    for (const char* elsewhere : {"UPDATE P SET ID = 7 WHERE ID = 1", "DELETE FROM P"}) {
        ASSERT_TRUE(cn_.Execute(QStringLiteral("DELETE FROM P INSERT INTO P (ID, NOMBRE) VALUES (1, 'uno')")).ok());
        Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM P WHERE ID = 1"), &cn_, adOpenDynamic, adLockOptimistic).ok());
        ASSERT_TRUE(other.Execute(QString::fromUtf8(elsewhere)).ok());
        ASSERT_TRUE(rs.SetValue(QStringLiteral("NOMBRE"), QStringLiteral("dos")).ok());
        EXPECT_EQ(rs.Update().Number, adErrRowNotLocated) << elsewhere;
        EXPECT_EQ(count(QStringLiteral("NOMBRE = 'dos'")), 0) << elsewhere;
        rs.CancelUpdate();
    }
}

// An all-or-nothing text inside the caller's transaction: what it writes is
// kept by the caller's COMMIT; a failure stops it at the failed statement,
// says why, and the caller's ROLLBACK leaves nothing. Afterwards, and with
// ADO's unspecified option, a failed statement again leaves the transaction
// as it was.
TEST_P(Transactions, AllOrNothingText)
{
    const QString lote = QStringLiteral("BEGIN TRANSACTION INSERT INTO P (ID) VALUES (2) "
                                        "UPDATE P SET NOMBRE = 'dos' WHERE ID = 2 INSERT INTO P (ID) VALUES (%1) "
                                        "UPDATE P SET NOMBRE = 'tres' WHERE ID = 2");
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    EXPECT_TRUE(cn_.Execute(lote.arg(3), nullptr, adExecuteAllOrNothing).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
    EXPECT_EQ(count(QStringLiteral("ID = 2 AND NOMBRE = 'tres'")), 1);
    EXPECT_EQ(count(QStringLiteral("ID = 3")), 1);

    ASSERT_TRUE(cn_.Execute(QStringLiteral("DELETE FROM P WHERE ID > 1")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    EXPECT_FALSE(cn_.Execute(lote.arg(1), nullptr, adExecuteAllOrNothing).ok());  // 1 is taken
    ASSERT_GT(cn_.errors().Count(), 0);
    EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeDuplicateKey);
    ASSERT_TRUE(cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok());
    EXPECT_EQ(cn_.TransactionLevel(), 0);
    EXPECT_EQ(count(QStringLiteral("ID > 1 OR NOMBRE <> 'uno'")), 0);

    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    EXPECT_FALSE(cn_.Execute(QStringLiteral("INSERT INTO P (ID) VALUES (1)"), nullptr, adOptionUnspecified).ok());
    EXPECT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID) VALUES (4)")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
    EXPECT_EQ(count(QStringLiteral("ID = 4")), 1);
}

// An all-or-nothing text keeps the values it writes as they were written,
// whatever they hold (semicolons, dollar quotes, comment marks), with a
// comment closing a statement; and a failure in its middle still names the
// failed statement's own error.
TEST_P(Transactions, AllOrNothingTextKeepsItsValues)
{
    const QStringList valores = {"a;b", "$$", "$tsql_lote$ x", "-- y", "it's", "/* z"};
    for (bool marcada : {false, true}) {
        ASSERT_TRUE(cn_.Execute(QStringLiteral("DELETE FROM P")).ok());
        QString texto = QStringLiteral("BEGIN TRANSACTION\r\n");
        for (qsizetype i = 0; i < valores.size(); ++i) {
            // Without the marker of the engine's block, the text goes in one piece.
            if (!marcada && valores[i].contains(u'$') && valores[i].size() > 2)
                continue;
            texto += QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (%1, '%2') -- %1\r\n")
                         .arg(i + 10)
                         .arg(QString(valores[i]).replace(u'\'', QStringLiteral("''")));
        }
        ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
        EXPECT_TRUE(cn_.Execute(texto, nullptr, adExecuteAllOrNothing).ok()) << marcada;
        ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
        ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
        Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT NOMBRE FROM P ORDER BY ID"), &cn_).ok());
        QStringList leidos;
        for (; !rs.EOF(); rs.MoveNext())
            leidos << rs.Value(0L).toString().trimmed();
        QStringList esperados = valores;
        if (!marcada)
            esperados.removeAt(2);
        EXPECT_EQ(leidos.join(u'|').toStdString(), esperados.join(u'|').toStdString()) << marcada;
    }
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    EXPECT_FALSE(cn_.Execute(QStringLiteral("INSERT INTO P (ID) VALUES (1) INSERT INTO P (ID) VALUES (10) "
                                            "INSERT INTO P (ID) VALUES (2)"),
                             nullptr, adExecuteAllOrNothing)
                     .ok());
    ASSERT_GT(cn_.errors().Count(), 0);
    EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeDuplicateKey);
    ASSERT_TRUE(cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok());
    EXPECT_EQ(count(QStringLiteral("ID < 10")), 0);
}

// An all-or-nothing text may end the transaction itself and hand back rows:
// its COMMIT keeps what it wrote and the rows are those of its last query,
// read after the writes before it; a failure before the COMMIT leaves the
// transaction open for the caller's ROLLBACK; a COMMIT the engine refuses
// ends the transaction with nothing kept.
TEST_P(Transactions, AllOrNothingTextWithItsCommitAndRows)
{
    ASSERT_NO_FATAL_FAILURE(DeferredReference());
    const auto nombres = [](Recordset& rs) {
        QStringList v;
        for (; rs.State() == adStateOpen && !rs.EOF(); rs.MoveNext())
            v << rs.Value(0L).toString() + u' ' + rs.Value(1L).toString().trimmed();
        return v.join(u',').toStdString();
    };
    struct Caso {
        const char* texto;
        long nativo;    // 0: stored
        int nivel;      // the transaction level after it
        const char* filas;
    };
    const Caso casos[] = {
        {"BEGIN TRANSACTION INSERT INTO P (ID, NOMBRE) VALUES (2, 'dos') UPDATE P SET NOMBRE = 'x' WHERE ID = 1 "
         "SELECT ID, NOMBRE FROM P ORDER BY ID COMMIT TRANSACTION COMMIT TRANSACTION",
         0, 0, "1 x,2 dos"},
        // A failed statement ends the transaction as a failed COMMIT does.
        {"INSERT INTO P (ID) VALUES (3) INSERT INTO P (ID) VALUES (1) SELECT ID, NOMBRE FROM P COMMIT TRANSACTION",
         nativeDuplicateKey, 0, ""},
        {"INSERT INTO H (ID, P) VALUES (1, 99) INSERT INTO P (ID) VALUES (4) COMMIT TRANSACTION",
         nativeReference, 0, ""},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok()) << c.texto;
        Recordset rs;
        const bool ok = cn_.Execute(QString::fromUtf8(c.texto), nullptr, adExecuteAllOrNothing, &rs).ok();
        EXPECT_EQ(ok, c.nativo == 0) << c.texto;
        if (!ok) {
            ASSERT_GT(cn_.errors().Count(), 0) << c.texto;
            EXPECT_EQ(cn_.errors().Item(0).NativeError, c.nativo) << c.texto;
        }
        EXPECT_EQ(cn_.TransactionLevel(), c.nivel) << c.texto;
        EXPECT_EQ(nombres(rs), c.filas) << c.texto;
        if (cn_.TransactionLevel() > 0) {
            ASSERT_TRUE(cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok()) << c.texto;
        }
    }
    EXPECT_EQ(count(QStringLiteral("ID = 2 AND NOMBRE = 'dos'")), 1);
    EXPECT_EQ(count(QStringLiteral("ID IN (3, 4)")), 0);
    EXPECT_EQ(count(QStringLiteral("ID = 1 AND NOMBRE = 'x'")), 1);
    Connection other;
    ASSERT_TRUE(other.Open(text_).ok());
    EXPECT_TRUE(other.Execute(QStringLiteral("INSERT INTO P (ID) VALUES (5)")).ok());
    EXPECT_TRUE(cn_.Execute(QStringLiteral("UPDATE P SET NOMBRE = 'y' WHERE ID = 5")).ok());
    EXPECT_EQ(count(QStringLiteral("ID = 5 AND NOMBRE = 'y'")), 1);
}

// On PostgreSQL the statements of an all-or-nothing text, and its COMMIT,
// reach the server in one round trip, whether its rows go bound to prepared
// statements or the text goes as it is; each statement still runs as
// itself.
TEST_P(Transactions, AllOrNothingTextIsOneRoundTrip)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no round trips";
    static const QRegularExpression servidor(QStringLiteral("Server=pg:([^:;]+):(\\d+)"));
    testsupport::Relevo relevo(servidor.match(text_).captured(2).toInt());
    QString viaRelevo = text_;
    viaRelevo.replace(servidor, QStringLiteral("Server=pg:127.0.0.1:%1").arg(relevo.Puerto()));
    Connection estacion;
    ASSERT_TRUE(estacion.Open(viaRelevo).ok());
    ASSERT_TRUE(estacion.Execute(QStringLiteral("CREATE TABLE T (N INT, V VARCHAR(40))")).ok());
    const char* const lotes[] = {
        // rows bound to prepared statements
        "INSERT INTO T (N, V) VALUES (1, 'a') UPDATE P SET NOMBRE = 'x' WHERE ID = 1 INSERT INTO T (N, V) VALUES (2, 'b') "
        "INSERT INTO T (N, V) VALUES (3, 'c') SELECT COUNT(*) FROM T COMMIT TRANSACTION",
        // no row to bind: the text as it is
        "UPDATE P SET NOMBRE = 'y' WHERE ID = 1 DELETE FROM T WHERE N = 1 SELECT COUNT(*) FROM T COMMIT TRANSACTION",
    };
    int filas = 3;
    for (const char* lote : lotes) {
        ASSERT_TRUE(estacion.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
        const int antes = relevo.Vueltas();
        Recordset rs;
        ASSERT_TRUE(estacion.Execute(QString::fromUtf8(lote), nullptr, adExecuteAllOrNothing, &rs).ok()) << lote;
        EXPECT_EQ(relevo.Vueltas() - antes, 1) << lote;
        EXPECT_EQ(estacion.TransactionLevel(), 0) << lote;
        ASSERT_EQ(rs.State(), adStateOpen) << lote;
        EXPECT_EQ(rs.Value(0L).toInt(), filas) << lote;
        filas = 2;
    }
    EXPECT_EQ(count(QStringLiteral("NOMBRE = 'y'")), 1);
}

// A text translated ahead runs later with its stand-ins replaced, in its
// statements and in the values bound to them, followed by the rest of the
// save; as one text with Execute's options (here, all or nothing).
TEST_P(Transactions, PreparedTextRunsWithItsValues)
{
    const QString marca = QStringLiteral("\uE000\uE101\uE102");
    const TextoPreparado lote = Prepara(cn_, QStringLiteral("BEGIN TRANSACTION INSERT INTO P (ID, NOMBRE) VALUES (2, 'n-%1') "
                                                            "UPDATE P SET NOMBRE = 'x%1' WHERE ID = 1")
                                                 .arg(marca));
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    Recordset rs;
    EXPECT_TRUE(EjecutaPreparado(cn_, lote, QStringLiteral("SELECT ID, NOMBRE FROM P ORDER BY ID COMMIT TRANSACTION COMMIT TRANSACTION"),
                                 {{marca, QStringLiteral("42")}}, adExecuteAllOrNothing, &rs)
                    .ok());
    EXPECT_EQ(cn_.TransactionLevel(), 0);
    QStringList filas;
    for (; rs.State() == adStateOpen && !rs.EOF(); rs.MoveNext())
        filas << rs.Value(0L).toString() + u' ' + rs.Value(1L).toString().trimmed();
    EXPECT_EQ(filas.join(u',').toStdString(), "1 x42,2 n-42");
    EXPECT_EQ(count(QStringLiteral("NOMBRE IN ('x42', 'n-42')")), 2);
}

// Inside a transaction a failed statement undoes itself alone: what the
// statements before it wrote stays, their rows and counts reach the caller,
// and the transaction goes on after it, as often as it happens.
TEST_P(Transactions, AFailedStatementUndoesItselfAlone)
{
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    long filas = -1;
    EXPECT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID) VALUES (2)"), &filas).ok());
    EXPECT_EQ(filas, 1);
    EXPECT_TRUE(cn_.Execute(QStringLiteral("UPDATE P SET NOMBRE = 'dos' WHERE ID >= 1 -- every row")).ok());
    QStringList esperadas{"1 dos", "2 dos"};
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_FALSE(cn_.Execute(QStringLiteral("INSERT INTO P (ID) VALUES (2)")).ok()) << vez;
        ASSERT_GT(cn_.errors().Count(), 0);
        EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeDuplicateKey);
        Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT ID, NOMBRE FROM P ORDER BY ID"), &cn_).ok()) << vez;
        QStringList vistas;
        for (; !rs.EOF(); rs.MoveNext())
            vistas << rs.Value(0L).toString() + QLatin1Char(' ') + rs.Value(1L).toString().trimmed();
        EXPECT_EQ(vistas.join(',').toStdString(), esperadas.join(',').toStdString()) << vez;
        EXPECT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID) VALUES (%1)").arg(3 + vez)).ok()) << vez;
        esperadas << QString::number(3 + vez) + QLatin1Char(' ');
    }
    ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
    EXPECT_EQ(count(QStringLiteral("NOMBRE = 'dos'")), 2);
    EXPECT_EQ(count(QStringLiteral("ID IN (3, 4)")), 2);
}

// A statement that fails after an all-or-nothing text, in the same
// transaction, undoes itself alone: the text's rows stay and are committed,
// whether the text opened the transaction on the server or came after a
// statement of its own.
TEST_P(Transactions, AFailedStatementAfterAnAllOrNothingTextKeepsTheText)
{
    for (const bool antes : {false, true}) {
        ASSERT_TRUE(cn_.Execute(QStringLiteral("DELETE FROM P WHERE ID > 1")).ok());
        ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
        if (antes) {
            ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (9, 'antes')")).ok());
        }
        ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (5, 'lote')\r"
                                               "INSERT INTO P (ID, NOMBRE) VALUES (6, 'lote')"),
                                nullptr, adExecuteAllOrNothing)
                        .ok())
            << antes;
        EXPECT_FALSE(cn_.Execute(QStringLiteral("INSERT INTO P (ID) VALUES (5)")).ok()) << antes;
        ASSERT_GT(cn_.errors().Count(), 0);
        EXPECT_EQ(cn_.errors().Item(0).NativeError, nativeDuplicateKey) << antes;
        EXPECT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (7, 'despues')")).ok()) << antes;
        ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok()) << antes;
        EXPECT_EQ(count(QStringLiteral("NOMBRE = 'lote'")), 2) << antes;
        EXPECT_EQ(count(QStringLiteral("ID IN (7, 9)")), antes ? 2 : 1) << antes;
    }
}

// A read a station makes again (prepared by a server's session from its
// second time on) answers with the columns its table has now, also after
// another station changed them, and inside a transaction a read that fails
// undoes itself alone, every time: the transaction's rows before and after
// it are committed.
TEST_P(Transactions, AReadMadeAgainSeesItsTableAsItIsAndFailsAlone)
{
    const QString lee = QStringLiteral("SELECT * FROM P WHERE ID = 1");
    const auto columnas = [&] {
        Recordset rs;
        EXPECT_TRUE(rs.Open(lee, &cn_).ok());
        QStringList r;
        for (long i = 0; i < rs.FieldCount(); ++i)
            r << rs.FieldAt(i).Name.toUpper() + u'=' + rs.Value(i).toString().trimmed();
        return r.join(u',').toStdString();
    };
    EXPECT_EQ(columnas(), "ID=1,NOMBRE=uno");
    EXPECT_EQ(columnas(), "ID=1,NOMBRE=uno");
    if (GetParam() == "postgres") {
        Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT string_agg(statement, '|') FROM pg_prepared_statements"), &cn_).ok());
        EXPECT_EQ(rs.Value(0L).toString().toStdString(), "SELECT * FROM P WHERE ID = $1");
    }
    {
        Connection otra;
        ASSERT_TRUE(otra.Open(text_).ok());
        ASSERT_TRUE(otra.Execute(QStringLiteral("ALTER TABLE P ADD EXTRA INT NULL")).ok());
        ASSERT_TRUE(otra.Execute(QStringLiteral("UPDATE P SET EXTRA = 7")).ok());
    }
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (2, 'antes')")).ok());
    EXPECT_EQ(columnas(), "ID=1,NOMBRE=uno,EXTRA=7");
    for (int vez = 0; vez < 3; ++vez) {
        Recordset rs;
        EXPECT_FALSE(rs.Open(QStringLiteral("SELECT FALTA FROM P WHERE ID = 1"), &cn_).ok()) << vez;
        EXPECT_EQ(columnas(), "ID=1,NOMBRE=uno,EXTRA=7") << vez;
        EXPECT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (%1, 'despues')").arg(3 + vez)).ok())
            << vez;
    }
    ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
    EXPECT_EQ(count(QStringLiteral("NOMBRE = 'antes'")), 1);
    EXPECT_EQ(count(QStringLiteral("NOMBRE = 'despues'")), 3);
}

// Whether stations write at once is the engine's to say: on a server two
// sessions hold write transactions together, each on its own rows; an
// embedded file has one writer at a time. A connection not open says no.
TEST_P(Transactions, StationsWriteAtOnceWhereTheEngineLetsThem)
{
    const bool aLaVez = EstacionesEscribenALaVez(cn_);
    EXPECT_EQ(aLaVez, GetParam() == "postgres");
    if (aLaVez) {
        Connection other;
        ASSERT_TRUE(other.Open(text_).ok());
        ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION INSERT INTO P (ID) VALUES (2)")).ok());
        ASSERT_TRUE(other.Execute(QStringLiteral("BEGIN TRANSACTION INSERT INTO P (ID) VALUES (3)")).ok());
        ASSERT_TRUE(other.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
        ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
        EXPECT_EQ(count(QStringLiteral("ID IN (2, 3)")), 2);
    }
    Connection cerrada;
    EXPECT_FALSE(EstacionesEscribenALaVez(cerrada));
    ASSERT_TRUE(cn_.Close().ok());
    EXPECT_FALSE(EstacionesEscribenALaVez(cn_));
}

// A session lock on a key: held by the connection that took it and seen as
// held from any other connection for as long as its session lives (on a
// file, as long as the connection is open), taken again on the session the
// connection opens after losing one, free once the connection lets go of it
// or closes. Another key is another lock; a held lock is not taken twice.
TEST_P(Transactions, ASessionLockLivesWithItsConnection)
{
    Connection other;
    ASSERT_TRUE(other.Open(text_).ok());
    const QString clave = QStringLiteral("impresion-fiscal-prueba");
    EXPECT_EQ(BloqueoDeSesionRetenido(other, clave), Retencion::Libre);
    ASSERT_TRUE(TomaBloqueoDeSesion(cn_, clave));
    EXPECT_TRUE(TomaBloqueoDeSesion(cn_, clave));
    EXPECT_EQ(BloqueosDeSesion(cn_), QStringList{clave});
    EXPECT_EQ(BloqueoDeSesionRetenido(other, clave), Retencion::Retenido);
    EXPECT_EQ(BloqueoDeSesionRetenido(cn_, clave), Retencion::Retenido);
    EXPECT_EQ(BloqueoDeSesionRetenido(other, QStringLiteral("impresion-fiscal-otra")), Retencion::Libre);
    // Several keys asked at once are answered in their order.
    EXPECT_EQ(BloqueosDeSesionRetenidos(other, {QStringLiteral("impresion-fiscal-otra"), clave, clave}),
              (QList<Retencion>{Retencion::Libre, Retencion::Retenido, Retencion::Retenido}));
    EXPECT_TRUE(BloqueosDeSesionRetenidos(other, {}).isEmpty());
    EXPECT_FALSE(TomaBloqueoDeSesion(other, clave));
    SueltaBloqueoDeSesion(other, clave);
    EXPECT_TRUE(BloqueosDeSesion(other).isEmpty());
    EXPECT_EQ(BloqueoDeSesionRetenido(other, clave), Retencion::Retenido);
    if (GetParam() == "postgres") {
        // The server ends the session: the lock is free until the
        // connection opens a new one, before its next statement.
        OnLostConnection(cn_, [this] {
            cn_.Close();
            return cn_.Open(text_).ok();
        });
        Recordset pid;
        ASSERT_TRUE(pid.Open(QStringLiteral("SELECT pg_backend_pid()"), &cn_).ok());
        ASSERT_TRUE(other.Execute(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.Value(0L).toLongLong()))
                        .ok());
        pid.Close();
        EXPECT_EQ(BloqueoDeSesionRetenido(other, clave), Retencion::Libre);
        EXPECT_FALSE(cn_.Execute(QStringLiteral("SELECT 1")).ok());
        ASSERT_TRUE(cn_.Execute(QStringLiteral("SELECT 1")).ok());
        EXPECT_EQ(BloqueoDeSesionRetenido(other, clave), Retencion::Retenido);
    }
    // Let go of, twice taken: free.
    SueltaBloqueoDeSesion(cn_, clave);
    EXPECT_EQ(BloqueoDeSesionRetenido(other, clave), Retencion::Libre);
    EXPECT_EQ(BloqueosDeSesionRetenidos(other, {clave, QStringLiteral("impresion-fiscal-otra")}),
              (QList<Retencion>{Retencion::Libre, Retencion::Libre}));
    EXPECT_TRUE(BloqueosDeSesion(cn_).isEmpty());
    // The connection ends: free.
    ASSERT_TRUE(TomaBloqueoDeSesion(cn_, clave));
    EXPECT_EQ(BloqueoDeSesionRetenido(other, clave), Retencion::Retenido);
    ASSERT_TRUE(cn_.Close().ok());
    // (A server ends the session a moment after the client leaves it.)
    Retencion tras = Retencion::Retenido;
    for (int vez = 0; vez < 200 && tras == Retencion::Retenido; ++vez) {
        tras = BloqueoDeSesionRetenido(other, clave);
        if (tras == Retencion::Retenido)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(tras, Retencion::Libre);
}

// A writer's turn on a key: where the engine queues writers, the statement
// is the same for the same key on every connection, another for another
// key, and the turn is held from the statement to the end of the
// transaction; where it has no queue there is no statement.
TEST_P(Transactions, ATurnLastsUntilTheTransactionEnds)
{
    const QString turno = SentenciaDeTurno(cn_, QStringLiteral("CPTE|TK"));
    if (!EstacionesEscribenALaVez(cn_)) {
        EXPECT_TRUE(turno.isEmpty());
        return;
    }
    ASSERT_FALSE(turno.isEmpty());
    Connection other;
    ASSERT_TRUE(other.Open(text_).ok());
    EXPECT_EQ(SentenciaDeTurno(other, QStringLiteral("CPTE|TK")), turno);
    EXPECT_NE(SentenciaDeTurno(cn_, QStringLiteral("CPTE|FC")), turno);
    const auto turnos = [&] {
        Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND granted "
                                           "AND database = (SELECT oid FROM pg_database "
                                           "WHERE datname = current_database())"),
                            &other)
                        .ok());
        return rs.State() == adStateOpen ? rs.Value(0L).toLongLong() : -1;
    };
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    ASSERT_TRUE(cn_.Execute(turno).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID) VALUES (2)")).ok());
    EXPECT_EQ(turnos(), 1);
    ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
    EXPECT_EQ(turnos(), 0);
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION")).ok());
    ASSERT_TRUE(cn_.Execute(turno).ok());
    ASSERT_TRUE(cn_.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok());
    EXPECT_EQ(turnos(), 0);
}

// One statement at a time on a connection. A statement another thread
// sends while one of the connection's own waits (for a lock another session
// holds) goes once that one has ended, and each gets its own answer; one
// sent by code that runs while the connection's statement still holds it
// (the end of its wait's notice, a tick of its wait) is refused, unsent,
// without touching the waiting statement, and the connection works on.
TEST_P(Transactions, OneStatementAtATimeOnAConnection)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "a server's session, waited on while another session holds a lock";
    const QString toma = QStringLiteral("SELECT pg_advisory_xact_lock(4242)");
    Connection otra;
    ASSERT_TRUE(otra.Open(text_).ok());
    const auto retiene = [&] { ASSERT_TRUE(otra.Execute(QStringLiteral("SELECT pg_advisory_lock(4242)")).ok()); };
    // The connection's statement is waiting once its notice is given.
    std::atomic<bool> esperando{false}, anida{false};
    Status anidada{0, QString(), QString()};
    bool anidadaEnviada = false;
    OnLockWait(cn_, [&](bool espera) {
        if (espera) {
            esperando = true;
        } else if (anida.exchange(false)) {
            anidadaEnviada = true;
            anidada = cn_.Execute(QStringLiteral("SELECT 1"));
        }
    });
    const auto esperaAviso = [&] {
        for (int i = 0; i < 3000 && !esperando; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return esperando.load();
    };

    // Code that runs as the statement's wait ends, on its own thread.
    retiene();
    anida = true;
    std::thread suelta([&] {
        if (esperaAviso())
            otra.Execute(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
    });
    EXPECT_TRUE(cn_.Execute(toma).ok());
    suelta.join();
    ASSERT_TRUE(anidadaEnviada);
    EXPECT_FALSE(anidada.ok());
    EXPECT_EQ(anidada.Number, 3711);
    EXPECT_TRUE(cn_.Execute(QStringLiteral("SELECT 1")).ok());

    // Another thread, while the statement waits: its statement goes after.
    retiene();
    esperando = false;
    Status primera{0, QString(), QString()};
    std::thread espera([&] { primera = cn_.Execute(toma); });
    ASSERT_TRUE(esperaAviso());
    std::atomic<bool> respondida{false};
    std::thread libera([&] {
        for (int i = 0; i < 100 && !respondida; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        otra.Execute(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
    });
    Recordset rs;
    const Status segunda = rs.Open(QStringLiteral("SELECT 2"), &cn_);
    respondida = true;
    libera.join();
    espera.join();
    EXPECT_TRUE(primera.ok()) << primera.Description.toStdString();
    ASSERT_TRUE(segunda.ok()) << segunda.Description.toStdString();
    EXPECT_EQ(rs.Value(0L).toInt(), 2);

    // The wait's ticks, on the statement's own thread while it still waits:
    // a statement sent from there is refused unsent, and the waiting
    // statement's answer and errors stay its own.
    retiene();
    const std::thread::id hilo = std::this_thread::get_id();
    bool enSuHilo = false;
    Status enEspera{0, QString(), QString()};
    int tics = 0;
    OnWaitTick(cn_, [&](std::chrono::milliseconds) {
        if (tics++ > 0)
            return;
        enSuHilo = std::this_thread::get_id() == hilo;
        enEspera = cn_.Execute(QStringLiteral("SELECT 1"));
        otra.Execute(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
    });
    cn_.errors().Clear();
    EXPECT_TRUE(cn_.Execute(toma).ok());
    EXPECT_EQ(cn_.errors().Count(), 0);
    EXPECT_GE(tics, 1);
    EXPECT_TRUE(enSuHilo);
    EXPECT_EQ(enEspera.Number, 3711);
    OnWaitTick(cn_, {});
    OnLockWait(cn_, {});
}

// A read whose table carries UPDLOCK holds the rows it read, and only
// those, until its transaction ends: another station's locking read of them
// waits for that end and then reads them as they were committed, while a
// plain read of them goes on. On a database file the read runs as it is
// (its transaction holds the file's write lock from its start).
TEST_P(Transactions, AnUpdlockReadHoldsItsRowsUntilTheTransactionEnds)
{
    ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (2, 'dos')")).ok());
    const QString bloquea = QStringLiteral("SELECT NOMBRE FROM P a WITH (UPDLOCK) WHERE a.ID = 1");
    Recordset rs;
    ASSERT_TRUE(cn_.Execute(QStringLiteral("BEGIN TRANSACTION ") + bloquea, nullptr, adExecuteAllOrNothing, &rs).ok());
    ASSERT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs.Value(0L).toString(), QStringLiteral("uno"));
    rs.Close();
    if (GetParam() == "postgres") {
        EXPECT_FALSE(testsupport::FilasLibres(text_, QStringLiteral("p"), QStringLiteral("id = 1")));
        EXPECT_TRUE(testsupport::FilasLibres(text_, QStringLiteral("p"), QStringLiteral("id = 2")));
        Connection other;
        ASSERT_TRUE(other.Open(text_).ok());
        Recordset libre;
        ASSERT_TRUE(libre.Open(QStringLiteral("SELECT NOMBRE FROM P WHERE ID = 1"), &other).ok());
        EXPECT_EQ(libre.Value(0L).toString(), QStringLiteral("uno"));
        libre.Close();
        Recordset pid;
        ASSERT_TRUE(pid.Open(QStringLiteral("SELECT pg_backend_pid()"), &other).ok());
        const QString deOther = pid.Value(0L).toString();
        pid.Close();
        Status segunda{0, QString(), QString()};
        QString leida;
        std::thread espera([&] {
            Recordset suyo;
            segunda = other.Execute(QStringLiteral("BEGIN TRANSACTION ") + bloquea, nullptr, adExecuteAllOrNothing, &suyo);
            if (segunda.ok() && suyo.State() == adStateOpen)
                leida = suyo.Value(0L).toString();
        });
        EXPECT_TRUE(testsupport::SesionEsperaUnBloqueo(text_, deOther));
        ASSERT_TRUE(cn_.Execute(QStringLiteral("UPDATE P SET NOMBRE = 'uno bis' WHERE ID = 1")).ok());
        ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
        espera.join();
        ASSERT_TRUE(segunda.ok()) << segunda.Description.toStdString();
        EXPECT_EQ(leida, QStringLiteral("uno bis"));
        EXPECT_FALSE(testsupport::FilasLibres(text_, QStringLiteral("p"), QStringLiteral("id = 1")));
        ASSERT_TRUE(other.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
    } else {
        ASSERT_TRUE(cn_.Execute(QStringLiteral("COMMIT TRANSACTION")).ok());
    }
    EXPECT_EQ(count(QStringLiteral("ID = 1 AND NOMBRE = '") + (GetParam() == "postgres" ? "uno bis'" : "uno'")), 1);
    if (GetParam() == "postgres") {
        EXPECT_TRUE(testsupport::FilasLibres(text_, QStringLiteral("p"), QStringLiteral("id = 1")));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Transactions, testing::ValuesIn(testsupport::Engines()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
