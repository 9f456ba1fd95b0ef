// Reads sent ahead together: the identical reads that follow are answered
// from their rows, anything else that is not a plain read drops them, and a
// read that failed in the message sent ahead fails again at its own read.
// On the server the round trips are counted through a loopback relay; the
// embedded file reads nothing ahead.
#include "platform/sql/adodb.h"
#include "platform/sql/anticipada.h"
#include "platform/sql/capacidades.h"
#include "support/relevo.h"
#include "support/testdb.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace adodb;

namespace {

const char* const kEsquema = R"SQL(
CREATE TABLE MA_CUENTAS (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(40) NULL)
CREATE TABLE TA_NOTAS (ID INT NOT NULL PRIMARY KEY, TEXTO VARCHAR(20) NULL)
)SQL";
const char* const kFilas = R"SQL(
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'Caja')
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C2', 'Banco')
INSERT INTO TA_NOTAS (ID, TEXTO) VALUES (1, 'uno')
)SQL";

const QString kCaja = QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS  with(nolock)  WHERE CODIGO = 'C1'");
const QString kNotas = QStringLiteral("SELECT ID, TEXTO FROM TA_NOTAS ORDER BY ID");
const QString kFalla = QStringLiteral("SELECT * FROM TA_QUE_NO_EXISTE");

std::string Nombre(const testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

class LecturasAnticipadas : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        texto_ = testsupport::FreshDatabase(GetParam());
        Connection cn;
        ASSERT_TRUE(cn.Open(texto_).ok());
        ASSERT_TRUE(cn.Execute(QString::fromUtf8(kEsquema)).ok());
        ASSERT_TRUE(cn.Execute(QString::fromUtf8(kFilas)).ok());
        // The station reaches the server through a relay that counts its
        // round trips.
        QString estacion = texto_;
        if (Servidor()) {
            static const QRegularExpression servidor(QStringLiteral("Server=pg:([^:;]+):(\\d+)"));
            relevo_ = std::make_unique<testsupport::Relevo>(servidor.match(texto_).captured(2).toInt());
            estacion.replace(servidor, QStringLiteral("Server=pg:127.0.0.1:%1").arg(relevo_->Puerto()));
        }
        ASSERT_TRUE(cn_.Open(estacion).ok());
        // The session's settings are in place before anything is counted.
        ASSERT_EQ(Lee(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")).toStdString(), "2");
    }

    bool Servidor() const { return GetParam() == "postgres"; }
    long Vueltas() const { return relevo_ ? relevo_->Vueltas() : 0; }

    // The rows of a read on the station, cells joined by "|"; "<error N>"
    // with the native error when it fails.
    QString Lee(const QString& sql)
    {
        Recordset rs;
        if (!rs.Open(sql, &cn_).ok())
            return QStringLiteral("<error %1>").arg(cn_.errors().Count() ? cn_.errors().Item(0).NativeError : 0);
        QStringList filas;
        for (; !rs.EOF(); rs.MoveNext()) {
            QStringList celdas;
            for (long i = 0; i < rs.FieldCount(); ++i)
                celdas << rs.Value(i).toString().trimmed();
            filas << celdas.join(u'|');
        }
        return filas.join(u'\n');
    }
    // A statement on a connection of its own (another station).
    void OtraEstacion(const QString& sql)
    {
        Connection otra;
        ASSERT_TRUE(otra.Open(texto_).ok());
        ASSERT_TRUE(otra.Execute(sql).ok()) << sql.toStdString();
    }

    QString texto_;
    std::unique_ptr<testsupport::Relevo> relevo_;
    Connection cn_;
};

// The plain reads go in one message and each identical read that follows,
// however often, is answered from its rows without a round trip; what is
// not one plain read is left out. The embedded file reads nothing ahead and
// every read runs on its own with the same rows.
TEST_P(LecturasAnticipadas, LasLecturasIdenticasSeRespondenSinIrAlServidor)
{
    const QString escritura = QStringLiteral("UPDATE TA_NOTAS SET TEXTO = 'dos'");
    const QString dosLecturas = kCaja + QStringLiteral("\r\n") + kNotas;
    EXPECT_EQ(LeeAnticipado(cn_), Servidor());
    const long antes = Vueltas();
    AnticipaLecturas(cn_, {kCaja, kNotas, escritura, dosLecturas});
    EXPECT_EQ(Vueltas() - antes, Servidor() ? 1 : 0);
    EXPECT_EQ(cn_.errors().Count(), 0);
    EXPECT_EQ(LecturaAnticipada(cn_, kCaja), Servidor());
    EXPECT_EQ(LecturaAnticipada(cn_, kNotas), Servidor());
    EXPECT_FALSE(LecturaAnticipada(cn_, escritura));
    EXPECT_FALSE(LecturaAnticipada(cn_, dosLecturas));
    // Rows another station writes now are not in what was read ahead.
    OtraEstacion(QStringLiteral("INSERT INTO TA_NOTAS (ID, TEXTO) VALUES (2, 'otra')"));
    const long leidas = Vueltas();
    const QString notas = Servidor() ? QStringLiteral("1|uno") : QStringLiteral("1|uno\n2|otra");
    EXPECT_EQ(Lee(kCaja).toStdString(), "Caja");
    EXPECT_EQ(Lee(kNotas).toStdString(), notas.toStdString());
    EXPECT_EQ(Lee(kNotas).toStdString(), notas.toStdString());
    EXPECT_EQ(Vueltas(), leidas);
    // Another plain read runs on its own and keeps what was read ahead.
    EXPECT_EQ(Lee(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")).toStdString(), "2");
    EXPECT_EQ(LecturaAnticipada(cn_, kNotas), Servidor());
    EXPECT_EQ(Vueltas() - leidas, Servidor() ? 1 : 0);
}

// Whatever is not a plain read drops what was read ahead: the identical
// read then goes to the server and sees what is there now.
TEST_P(LecturasAnticipadas, LoQueNoEsUnaLecturaDescartaLoAnticipado)
{
    struct Caso {
        const char* nombre;
        std::function<void(Connection&)> hace;
    };
    const std::vector<Caso> casos = {
        {"a write", [](Connection& cn) { cn.Execute(QStringLiteral("UPDATE TA_NOTAS SET TEXTO = 'tres' WHERE ID = 9")); }},
        {"a transaction's start", [](Connection& cn) {
             cn.BeginTrans();
             cn.RollbackTrans();
         }},
        {"a text of two reads", [](Connection& cn) { cn.Execute(kCaja + QStringLiteral("\r\n") + kNotas); }},
        {"a lock", [](Connection& cn) {
             const QString turno = SentenciaDeTurno(cn, QStringLiteral("una serie"));
             cn.Execute(turno.isEmpty() ? QStringLiteral("UPDATE TA_NOTAS SET TEXTO = 'x' WHERE ID = 9") : turno);
         }},
        {"a lock read as rows, in any case", [](Connection& cn) {
             // Where the engine has no such read, a write stands in for it.
             const QString turno = SentenciaDeTurno(cn, QStringLiteral("una serie")).toUpper();
             Recordset rs;
             if (turno.isEmpty())
                 cn.Execute(QStringLiteral("UPDATE TA_NOTAS SET TEXTO = 'x' WHERE ID = 9"));
             else
                 rs.Open(turno, &cn);
         }},
        {"a failed statement", [](Connection& cn) { cn.Execute(kFalla); }},
        {"the connection closed and opened", [](Connection& cn) {
             cn.Close();
             cn.Open();
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        OtraEstacion(QStringLiteral("UPDATE TA_NOTAS SET TEXTO = 'uno' WHERE ID = 1"));
        AnticipaLecturas(cn_, {kCaja, kNotas});
        EXPECT_EQ(LecturaAnticipada(cn_, kNotas), Servidor());
        OtraEstacion(QStringLiteral("UPDATE TA_NOTAS SET TEXTO = 'nuevo' WHERE ID = 1"));
        caso.hace(cn_);
        cn_.errors().Clear();
        EXPECT_FALSE(LecturaAnticipada(cn_, kNotas));
        EXPECT_FALSE(LecturaAnticipada(cn_, kCaja));
        EXPECT_EQ(Lee(kNotas).toStdString(), "1|nuevo");
    }
}

// Recordsets opened on a read answered from the rows read ahead share
// those rows until one of them changes its own: the change is that
// recordset's alone, and the others, and the read ahead, keep the rows as
// they were read.
TEST_P(LecturasAnticipadas, UnRecordsetQueCambiaSusFilasNoCambiaLasDeLosDemas)
{
    AnticipaLecturas(cn_, {kCaja, kNotas});
    Recordset editado, otro;
    ASSERT_TRUE(editado.Open(kNotas, &cn_, adOpenStatic, adLockOptimistic).ok());
    ASSERT_TRUE(otro.Open(kNotas, &cn_).ok());
    const bool anticipada = LecturaAnticipada(cn_, kNotas);
    ASSERT_TRUE(editado.SetValue(QStringLiteral("TEXTO"), QStringLiteral("cambiado")).ok());
    ASSERT_TRUE(editado.Update().ok());
    ASSERT_TRUE(editado.AddNew().ok());
    ASSERT_TRUE(editado.SetValue(QStringLiteral("ID"), 5).ok());
    ASSERT_TRUE(editado.SetValue(QStringLiteral("TEXTO"), QStringLiteral("nueva")).ok());
    ASSERT_TRUE(editado.Update().ok());
    EXPECT_EQ(editado.RecordCount(), 2);
    ASSERT_TRUE(editado.MoveFirst().ok());
    EXPECT_EQ(editado.Text(QStringLiteral("TEXTO")).trimmed().toStdString(), "cambiado");
    EXPECT_EQ(otro.RecordCount(), 1);
    EXPECT_EQ(otro.Text(QStringLiteral("TEXTO")).trimmed().toStdString(), "uno");
    if (anticipada && LecturaAnticipada(cn_, kNotas)) {
        EXPECT_EQ(Lee(kNotas).toStdString(), "1|uno");
    }
    EXPECT_EQ(Lee(QStringLiteral("SELECT ID, TEXTO FROM TA_NOTAS WHERE ID > 0 ORDER BY ID")).toStdString(),
              "1|cambiado\n5|nueva");
}

// A read that fails in the message sent ahead is no one's error there: it
// fails at its own read, with its own error, and the reads after it run on
// their own. Inside a transaction, what the transaction wrote before stays.
TEST_P(LecturasAnticipadas, UnaLecturaQueFallaSeInformaEnSuPropiaLectura)
{
    for (const bool enTransaccion : {false, true}) {
        SCOPED_TRACE(enTransaccion ? "inside a transaction" : "outside a transaction");
        if (enTransaccion) {
            ASSERT_TRUE(cn_.BeginTrans().ok());
            ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO TA_NOTAS (ID, TEXTO) VALUES (5, 'cinco')")).ok());
        }
        AnticipaLecturas(cn_, {kCaja, kFalla, kNotas});
        EXPECT_EQ(cn_.errors().Count(), 0);
        EXPECT_EQ(LecturaAnticipada(cn_, kCaja), Servidor());
        EXPECT_FALSE(LecturaAnticipada(cn_, kFalla));
        EXPECT_FALSE(LecturaAnticipada(cn_, kNotas));
        EXPECT_EQ(Lee(kCaja).toStdString(), "Caja");
        EXPECT_EQ(Lee(kFalla).toStdString(), "<error 208>");
        cn_.errors().Clear();
        EXPECT_EQ(Lee(kNotas).toStdString(), enTransaccion ? "1|uno\n5|cinco" : "1|uno");
        if (enTransaccion) {
            ASSERT_TRUE(cn_.CommitTrans().ok());
        }
    }
    EXPECT_EQ(Lee(QStringLiteral("SELECT TEXTO FROM TA_NOTAS WHERE ID = 5")).toStdString(), "cinco");
}

// The server gone while the reads go ahead: nothing is reported there, and
// the first read says the connection was lost.
TEST_P(LecturasAnticipadas, ConexionPerdidaSeInformaEnLaPrimeraLectura)
{
    if (!Servidor())
        GTEST_SKIP() << "an embedded file has no connection to lose";
    relevo_->Detiene();
    AnticipaLecturas(cn_, {kCaja, kNotas});
    EXPECT_EQ(cn_.errors().Count(), 0);
    EXPECT_FALSE(LecturaAnticipada(cn_, kCaja));
    EXPECT_EQ(Lee(kCaja).toStdString(), "<error " + std::to_string(nativeLostConnection) + ">");
}

// Reads sent ahead with a text that locks and writes: on the server they go
// in the text's own round trip (its transaction's start with them), run
// after its statements and see what they wrote; a read that fails there
// neither fails the text nor undoes it or its locks, and fails again at its
// own read. A text that fails reads nothing ahead. The embedded file runs
// the text and reads nothing ahead.
TEST_P(LecturasAnticipadas, LasLecturasVanTrasLasSentenciasDeUnTexto)
{
    const QString bloquea = QStringLiteral("UPDATE TA_NOTAS SET TEXTO = 'propia' WHERE ID = 1\r\n"
                                           "SELECT TEXTO FROM TA_NOTAS WITH (UPDLOCK) WHERE ID = 1");
    for (const bool fallaUna : {false, true}) {
        SCOPED_TRACE(fallaUna ? "a read fails" : "every read answers");
        ASSERT_TRUE(cn_.BeginTrans().ok());
        const long antes = Vueltas();
        Recordset rs;
        ASSERT_TRUE(EjecutaYAnticipa(cn_, bloquea, &rs, fallaUna ? QStringList{kCaja, kFalla, kNotas} : QStringList{kNotas, kCaja})
                        .ok());
        // (A failed read takes one more, back to just after the statements.)
        EXPECT_EQ(Vueltas() - antes, Servidor() ? (fallaUna ? 2 : 1) : 0);
        EXPECT_EQ(cn_.errors().Count(), 0);
        ASSERT_EQ(rs.State(), adStateOpen);
        EXPECT_EQ(rs.Value(0L).toString().trimmed().toStdString(), "propia");
        EXPECT_EQ(LecturaAnticipada(cn_, kCaja), Servidor());
        EXPECT_EQ(LecturaAnticipada(cn_, kNotas), Servidor() && !fallaUna);
        EXPECT_FALSE(LecturaAnticipada(cn_, kFalla));
        if (Servidor()) {
            EXPECT_FALSE(testsupport::FilasLibres(texto_, QStringLiteral("ta_notas"), QStringLiteral("id = 1")));
        }
        const long leidas = Vueltas();
        EXPECT_EQ(Lee(kCaja).toStdString(), "Caja");
        EXPECT_EQ(Vueltas(), leidas);
        if (fallaUna) {
            EXPECT_EQ(Lee(kFalla).toStdString(), "<error 208>");
            cn_.errors().Clear();
        }
        EXPECT_EQ(Lee(kNotas).toStdString(), "1|propia");
        ASSERT_TRUE(cn_.RollbackTrans().ok());
    }
    ASSERT_TRUE(cn_.BeginTrans().ok());
    Recordset rs;
    EXPECT_FALSE(EjecutaYAnticipa(cn_, QStringLiteral("UPDATE TA_NOTAS SET TEXTO = 'x' WHERE ID = 1\r\n") + kFalla, &rs,
                                  {kCaja, kNotas})
                     .ok());
    EXPECT_FALSE(LecturaAnticipada(cn_, kCaja));
    EXPECT_FALSE(LecturaAnticipada(cn_, kNotas));
    cn_.RollbackTrans();
    cn_.errors().Clear();
    EXPECT_EQ(Lee(kNotas).toStdString(), "1|uno");
}

// A text sent without waiting inside a transaction: on the server the call
// returns while the server has not answered (the relay holds the message),
// and RecogeEnviado gives what Execute would have given, its last read's
// rows and its locks in place, in the one round trip. A statement run
// before RecogeEnviado reads the answer first and sees what the text
// wrote. Outside a transaction the text runs at once, as on the embedded
// file.
TEST_P(LecturasAnticipadas, UnTextoEnviadoSinEsperarSeRecogeComoLoDariaExecute)
{
    const QString bloquea = QStringLiteral("UPDATE TA_NOTAS SET TEXTO = 'propia' WHERE ID = 1\r\n"
                                           "SELECT TEXTO FROM TA_NOTAS WITH (UPDLOCK) WHERE ID = 1");
    // A lost answer would end the wait soon, not hang the test.
    cn_.CommandTimeout = 5;
    ASSERT_EQ(Lee(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")).toStdString(), "2");
    for (const bool leeAntes : {false, true}) {
        SCOPED_TRACE(leeAntes ? "a read before the answer is collected" : "collected at once");
        ASSERT_TRUE(cn_.BeginTrans().ok());
        const long antes = Vueltas();
        if (relevo_)
            relevo_->Retiene();
        EnviaSinEsperar(cn_, bloquea);
        if (relevo_)
            relevo_->Reanuda();
        if (leeAntes) {
            EXPECT_EQ(Lee(QStringLiteral("SELECT TEXTO FROM TA_NOTAS WHERE ID = 1")).toStdString(), "propia");
        }
        Recordset rs;
        ASSERT_TRUE(RecogeEnviado(cn_, &rs).ok());
        EXPECT_EQ(cn_.errors().Count(), 0);
        EXPECT_EQ(Vueltas() - antes, Servidor() ? (leeAntes ? 2 : 1) : 0);
        ASSERT_EQ(rs.State(), adStateOpen);
        EXPECT_EQ(rs.Value(0L).toString().trimmed().toStdString(), "propia");
        EXPECT_EQ(cn_.TransactionLevel(), 1);
        if (Servidor()) {
            EXPECT_FALSE(testsupport::FilasLibres(texto_, QStringLiteral("ta_notas"), QStringLiteral("id = 1")));
        }
        ASSERT_TRUE(cn_.RollbackTrans().ok());
    }
    EnviaSinEsperar(cn_, QStringLiteral("UPDATE TA_NOTAS SET TEXTO = 'fuera' WHERE ID = 1"));
    EXPECT_TRUE(RecogeEnviado(cn_).ok());
    Connection otra;
    ASSERT_TRUE(otra.Open(texto_).ok());
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT TEXTO FROM TA_NOTAS WHERE ID = 1"), &otra).ok());
    EXPECT_EQ(rs.Value(0L).toString().trimmed().toStdString(), "fuera");
    // Nothing sent: nothing to collect.
    EXPECT_FALSE(RecogeEnviado(cn_).ok());
}

// A text sent without waiting that fails is told at RecogeEnviado, with its
// own error, even when a statement ran before it was collected: its
// transaction is rolled back whole, and nothing of it stays.
TEST_P(LecturasAnticipadas, UnTextoEnviadoQueFallaSeInformaAlRecogerlo)
{
    for (const bool leeAntes : {false, true}) {
        SCOPED_TRACE(leeAntes ? "a read before the answer is collected" : "collected at once");
        ASSERT_TRUE(cn_.BeginTrans().ok());
        ASSERT_TRUE(cn_.Execute(QStringLiteral("INSERT INTO TA_NOTAS (ID, TEXTO) VALUES (7, 'siete')")).ok());
        EnviaSinEsperar(cn_, QStringLiteral("UPDATE TA_NOTAS SET TEXTO = 'x' WHERE ID = 1\r\n") + kFalla);
        if (leeAntes)
            Lee(kCaja);
        cn_.errors().Clear();
        EXPECT_FALSE(RecogeEnviado(cn_).ok());
        ASSERT_GT(cn_.errors().Count(), 0);
        EXPECT_EQ(cn_.errors().Item(0).NativeError, 208);
        EXPECT_EQ(cn_.TransactionLevel(), 0);
        cn_.errors().Clear();
        EXPECT_EQ(Lee(kNotas).toStdString(), "1|uno");
    }
}

// The texts of the plain reads are noted, each once, up to the first
// statement that is not one.
TEST_P(LecturasAnticipadas, SeAnotanLasLecturasHastaLaPrimeraEscritura)
{
    AnotaLecturas(cn_);
    Lee(kCaja);
    Lee(kNotas);
    Lee(kCaja);
    cn_.Execute(QStringLiteral("UPDATE TA_NOTAS SET TEXTO = 'dos' WHERE ID = 1"));
    Lee(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"));
    EXPECT_EQ(LecturasAnotadas(cn_), (QStringList{kCaja, kNotas}));
    LecturasPrevistas(cn_, QStringLiteral("una tarea")) = LecturasAnotadas(cn_);
    EXPECT_EQ(LecturasPrevistas(cn_, QStringLiteral("una tarea")), (QStringList{kCaja, kNotas}));
    EXPECT_TRUE(LecturasPrevistas(cn_, QStringLiteral("otra tarea")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, LecturasAnticipadas, testing::ValuesIn(testsupport::Engines()), Nombre);

}  // namespace
