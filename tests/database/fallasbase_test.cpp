// The database's own faults as the operator meets them, made for real:
// another station holding the write lock, a read-only file, a damaged file,
// a full disk, a database of another version. Each reaches the operator in
// the program's words (what happened, that nothing was stored, what to do),
// keeps SQL Server's native number, and stores nothing; a statement waiting
// for the lock shows the busy cursor and gives up within its time-out.
#include "apoyo.h"

#include "platform/sql/errors.h"
#include "platform/sql/execoptions.h"
#include "support/operadordelegado.h"
#include "support/sololectura.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QRegularExpression>

#include <atomic>
#include <memory>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#undef EOF  // sqlite3.h brings stdio's macro; the recordset has a member of that name

using apoyo::ConMotor;
namespace ui = platform::ui;
namespace errores = adodb::errors;

namespace {

// The scripted operator, counting the times the busy cursor is shown, and
// the calls that came from another thread than the GUI's.
class OperadorQueCuenta final : public testsupport::OperadorDelegado {
public:
    using OperadorDelegado::OperadorDelegado;
    void CursorOcupado(bool ocupado) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            ++ajenos;
            return;
        }
        mostrados += ocupado ? 1 : 0;
        profundidad += ocupado ? 1 : -1;
        base_.CursorOcupado(ocupado);
    }
    std::atomic<int> ajenos{0};
    int mostrados = 0, profundidad = 0;
};

class FallasDeLaBase : public ConMotor {
protected:
    void CreaTabla()
    {
        Ejecuta("CREATE TABLE T_SALDOS (K varchar(6) NOT NULL PRIMARY KEY, N int NULL, TX varchar(200) NULL)");
        Ejecuta("INSERT INTO T_SALDOS (K, N) VALUES ('a', 1)");
    }
    QString Valor(const QString& sql)
    {
        adodb::Connection otra;
        EXPECT_TRUE(otra.Open(texto).ok());
        adodb::Recordset rs;
        EXPECT_TRUE(rs.Open(sql, &otra).ok());
        return rs.State() == adodb::adStateOpen && !rs.EOF() ? rs.Value(0L).toString() : QStringLiteral("(nada)");
    }
    // The file of an SQLite database (the tests' files are named whole).
    QString Archivo() const { return partes.base; }
    const adodb::Error& Error() { return gDB().gCnn.errors().Item(0); }
    void EsperaTexto(const QString& texto, const QStringList& partesTexto)
    {
        for (const QString& p : partesTexto)
            EXPECT_TRUE(texto.contains(p)) << texto.toStdString() << " / " << p.toStdString();
        EXPECT_TRUE(texto.contains(errores::NadaGrabado())) << texto.toStdString();
    }
};

// Another station holds the write lock: the statement waits, with the busy
// cursor shown, until its time-out, then the operator reads who holds it
// and what to do; nothing is stored, and once the lock is freed the same
// statement goes through.
TEST_P(FallasDeLaBase, OtraEstacionTieneElBloqueo)
{
    DB_Dll& db = Abre();
    CreaTabla();
    adodb::Connection otra;
    ASSERT_TRUE(otra.Open(texto).ok());
    ASSERT_TRUE(otra.Execute("BEGIN TRANSACTION").ok());
    ASSERT_TRUE(otra.Execute("UPDATE T_SALDOS SET N = 5 WHERE K = 'a'").ok());
    db.gCnn.CommandTimeout = 1;
    op.Responde(ui::vbOK, errores::NadaGrabado());
    OperadorQueCuenta cuenta(op);
    {
        ui::OperadorInstalado instalado(cuenta);
        db.EjecutaConsultaSQL(QString("UPDATE T_SALDOS SET N = 2 WHERE K = 'a'"));
        // What the wait handed to the GUI thread runs there now.
        QCoreApplication::processEvents();
    }
    ASSERT_GT(db.gCnn.errors().Count(), 0);
    EXPECT_EQ(Error().Number, adodb::adErrQueryTimeout);
    ASSERT_EQ(op.Preguntas().size(), 1);
    EsperaTexto(op.Preguntas()[0].texto, {"estación", "intentarlo"});
    EXPECT_EQ(op.Preguntas()[0].texto, Error().Description);
    EXPECT_FALSE(op.Preguntas()[0].texto.contains("locked")) << op.Preguntas()[0].texto.toStdString();
    // The busy cursor is set and taken down on the GUI thread alone, and
    // shows while the statement waits. A file's wait is told on the waiting
    // thread, which shows it at once; a server's is told from the deadline's
    // watcher and handed to the GUI thread, which shows it at the wait's
    // next tick, the statement still waiting.
    if (GetParam() == "sqlite") {
        EXPECT_EQ(Error().NativeError, errores::nativeLockTimeout);
    }
    EXPECT_EQ(cuenta.ajenos, 0);
    EXPECT_EQ(cuenta.mostrados, 1);
    EXPECT_EQ(cuenta.profundidad, 0);
    ASSERT_TRUE(otra.Execute("ROLLBACK TRANSACTION").ok());
    EXPECT_EQ(Valor("SELECT N FROM T_SALDOS WHERE K = 'a'"), "1");
    db.gCnn.errors().Clear();
    Ejecuta("UPDATE T_SALDOS SET N = 2 WHERE K = 'a'");
    EXPECT_EQ(Valor("SELECT N FROM T_SALDOS WHERE K = 'a'"), "2");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A database of another version lacks a column this program writes.
TEST_P(FallasDeLaBase, BaseDeOtraVersion)
{
    DB_Dll& db = Abre();
    CreaTabla();
    db.EjecutaConsultaSQL(QString("UPDATE T_SALDOS SET VERSION = 2 WHERE K = 'a'"));
    ASSERT_GT(db.gCnn.errors().Count(), 0);
    EXPECT_EQ(Error().NativeError, adodb::nativeUnknownColumn);
    EsperaTexto(Error().Description, {"columna", "versión", "Actualice la base de datos"});
    EXPECT_TRUE(Error().Description.contains("VERSION", Qt::CaseInsensitive)) << Error().Description.toStdString();
}

// The file (SQLite) faults: the test makes the fault on the file itself.
class FallasDelArchivo : public FallasDeLaBase {
protected:
    void SetUp() override
    {
        FallasDeLaBase::SetUp();
        if (GetParam() != "sqlite")
            GTEST_SKIP() << "a file's own faults";
    }
    void TearDown() override
    {
        LiberaDB();
        if (!montado_.isEmpty())
            umount(montado_.toUtf8().constData());
        FallasDeLaBase::TearDown();
    }
    // Runs sql on the file through the library itself.
    static int Nativo(const QString& ruta, const char* sql, int* valor = nullptr)
    {
        sqlite3* lite = nullptr;
        int rc = sqlite3_open(ruta.toUtf8().constData(), &lite);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(
                lite, sql,
                [](void* v, int n, char** valores, char**) {
                    if (v && n > 0 && valores[0])
                        *static_cast<int*>(v) = atoi(valores[0]);
                    return 0;
                },
                valor, nullptr);
        sqlite3_close(lite);
        return rc;
    }
    QString montado_;
};

// The file can no longer be written (its permissions, or a flag no one may
// pass): a write tells so, with what to check.
TEST_P(FallasDelArchivo, ArchivoDeSoloLectura)
{
    Abre();
    CreaTabla();
    LiberaDB();
    ASSERT_EQ(Nativo(Archivo(), "PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
    auto soloLectura = std::make_unique<testsupport::SoloLectura>(Archivo());
    if (!soloLectura->Hecho())
        GTEST_SKIP() << "this user writes any file";
    DB_Dll& db = Abre();
    if (!db.gOpenFlag)
        return;
    db.EjecutaConsultaSQL(QString("UPDATE T_SALDOS SET N = 2 WHERE K = 'a'"));
    ASSERT_GT(db.gCnn.errors().Count(), 0);
    EXPECT_EQ(Error().NativeError, errores::nativeReadOnly) << Error().Description.toStdString();
    EsperaTexto(Error().Description, {"solo lectura", "permisos"});
    db.gCnn.errors().Clear();
    LiberaDB();
    soloLectura.reset();
    EXPECT_EQ(Valor("SELECT N FROM T_SALDOS WHERE K = 'a'"), "1");
}

// A page of the file overwritten: reading the table tells the operator the
// file is damaged and to restore a copy.
TEST_P(FallasDelArchivo, ArchivoDanado)
{
    Abre();
    CreaTabla();
    for (int i = 0; i < 60; ++i)
        Ejecuta(QString("INSERT INTO T_SALDOS (K, N, TX) VALUES ('k%1', %1, '%2')").arg(i).arg(QString(180, u'x')));
    LiberaDB();
    int raiz = 0;
    ASSERT_EQ(Nativo(Archivo(), "PRAGMA wal_checkpoint(TRUNCATE); SELECT rootpage FROM sqlite_master WHERE "
                                "name = 'T_SALDOS'",
                     &raiz),
              SQLITE_OK);
    int pagina = 0;
    ASSERT_EQ(Nativo(Archivo(), "PRAGMA page_size", &pagina), SQLITE_OK);
    ASSERT_GT(raiz, 1);
    {
        QFile f(Archivo());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(raiz - 1) * pagina));
        f.write(QByteArray(pagina, '\xA5'));
    }
    DB_Dll& db = Abre();
    if (!db.gOpenFlag)
        return;
    op.Responde(ui::vbIgnore, "dañado");
    adodb::Recordset rs;
    db.AbrirRecordset(QString("SELECT K, N FROM T_SALDOS ORDER BY K"), rs);
    ASSERT_EQ(op.Preguntas().size(), 1);
    EsperaTexto(op.Preguntas()[0].texto, {"dañado", "copia de seguridad"});
    EXPECT_FALSE(op.Preguntas()[0].texto.contains("malformed")) << op.Preguntas()[0].texto.toStdString();
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The disk under the file fills up in the middle of a save: the save is
// refused whole, the operator is told to free space, and once there is
// room the same save goes through.
TEST_P(FallasDelArchivo, DiscoLleno)
{
    Abre();
    CreaTabla();
    LiberaDB();
    ASSERT_EQ(Nativo(Archivo(), "PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
    QTemporaryDir punto;
    ASSERT_TRUE(punto.isValid());
    if (mount("tmpfs", punto.path().toUtf8().constData(), "tmpfs", 0, "size=2m") != 0)
        GTEST_SKIP() << "no file system of its own can be made here";
    montado_ = punto.path();
    const QString enDisco = punto.path() + "/llena.db";
    ASSERT_TRUE(QFile::copy(Archivo(), enDisco));
    partes.base = enDisco;
    texto.replace(QRegularExpression("Database *=[^;]*"), "Database=" + enDisco);
    DB_Dll& db = Abre();
    ASSERT_TRUE(db.gOpenFlag);
    // The rest of the disk is taken.
    {
        QFile relleno(punto.path() + "/relleno");
        ASSERT_TRUE(relleno.open(QIODevice::WriteOnly));
        const QByteArray bloque(64 * 1024, 'r');
        while (relleno.write(bloque) == bloque.size() && relleno.flush()) {
        }
    }
    QString lote = "BEGIN TRANSACTION\r\n";
    for (int i = 0; i < 400; ++i)
        lote += QString("INSERT INTO T_SALDOS (K, N, TX) VALUES ('k%1', %1, '%2')\r\n").arg(i).arg(QString(180, u'y'));
    lote += "COMMIT TRANSACTION";
    db.gCnn.errors().Clear();
    const adodb::Status st = db.gCnn.Execute(lote, nullptr, adodb::adExecuteAllOrNothing);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(Error().NativeError, errores::nativeDiskFull) << Error().Description.toStdString();
    EsperaTexto(Error().Description, {"lleno", "Libere espacio"});
    EXPECT_EQ(db.gCnn.TransactionLevel(), 0);
    db.gCnn.errors().Clear();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM T_SALDOS"), "1");
    // Room again: the same save is stored.
    QFile::remove(punto.path() + "/relleno");
    EXPECT_TRUE(db.gCnn.Execute(lote, nullptr, adodb::adExecuteAllOrNothing).ok())
        << (db.gCnn.errors().Count() ? Error().Description.toStdString() : std::string());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM T_SALDOS"), "401");
}

INSTANTIATE_TEST_SUITE_P(Motores, FallasDeLaBase, ::testing::ValuesIn(testsupport::Engines()), apoyo::NombreMotor);
INSTANTIATE_TEST_SUITE_P(Motores, FallasDelArchivo, ::testing::ValuesIn(testsupport::Engines()), apoyo::NombreMotor);

}  // namespace
