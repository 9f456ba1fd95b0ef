// The program started as a process of its own on the demo hotel, with an
// operator that answers every question with Escape: how each start ends,
// the one message it shows and what it leaves written.
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "platform/sql/adodb.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Exit status of a run stopped by a sanitizer report.
constexpr int kSanitizador = 23;

struct Corrida {
    QProcess::ExitStatus estado = QProcess::CrashExit;
    int codigo = -1;
    QStringList preguntas;  // "MsgBox<TAB>title<TAB>text", "Ventana<TAB>name<TAB>"
    QString errores;
};

class Programa : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(datos.isValid());
        texto = testsupport::FreshSchemaDatabase("sqlite", true);
        base = QRegularExpression(QStringLiteral("Database\\s*=([^;]*)")).match(texto).captured(1).trimmed();
        ASSERT_FALSE(base.isEmpty()) << texto.toStdString();
        // Fresh databases of one test process share a folder: no statistics
        // file of an earlier test stays beside this one.
        QFile::remove(Estadisticas());
    }
    void TearDown() override
    {
        QFile::setPermissions(datos.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    Corrida Corre(const QStringList& linea, const QString& carpeta = QString(), const QStringList& opciones = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RECEPCION_DATA", carpeta.isEmpty() ? datos.path() : carpeta);
        env.insert("TMPDIR", temporal.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":exitcode=" + QString::number(kSanitizador));
        env.insert("UBSAN_OPTIONS", env.value("UBSAN_OPTIONS") + ":exitcode=" + QString::number(kSanitizador));
        env.insert("LSAN_OPTIONS", env.value("LSAN_OPTIONS") + ":exitcode=" + QString::number(kSanitizador));
        p.setProcessEnvironment(env);
        p.start(PROGRAMA_GUIONADO, opciones + QStringList{"--"} + linea);
        Corrida c;
        if (!p.waitForFinished(-1))
            return c;
        c.estado = p.exitStatus();
        c.codigo = p.exitCode();
        c.preguntas = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        c.errores = QString::fromUtf8(p.readAllStandardError());
        return c;
    }
    QStringList Linea(const QString& usuario, const QString& clave, const QString& servidor = "SQLITE",
                      const QString& nombre = QString())
    {
        return {"@Server=" + servidor + ";", "@DbName=" + (nombre.isNull() ? base : nombre) + ";",
                "@Usuario=" + usuario + ";", "@Password=" + clave + ";"};
    }
    long Cuenta(const QString& tabla)
    {
        adodb::Connection cn;
        if (!cn.Open(texto).ok())
            return -1;
        adodb::Recordset rs;
        if (!rs.Open("SELECT COUNT(*) FROM " + tabla, &cn).ok())
            return -1;
        return rs.Value(0L).toLongLong();
    }

    // The statistics database of a database file: a file beside it, with
    // its extension.
    QString Estadisticas() const
    {
        const QFileInfo fi(base);
        return fi.dir().filePath("JQ_ESTADISTICAS" + (fi.suffix().isEmpty() ? QString() : "." + fi.suffix()));
    }

    QTemporaryDir datos, temporal;
    QString texto, base;
};

std::string Mostrar(const Corrida& c)
{
    return (c.preguntas.join("\n  ") + "\n--- stderr ---\n" + c.errores.right(3000)).toStdString();
}

}  // namespace

TEST_F(Programa, CancelarLaAperturaTerminaLimpio)
{
    const Corrida c = Corre(Linea("admin", "demo"));
    ASSERT_EQ(c.estado, QProcess::NormalExit) << Mostrar(c);
    EXPECT_EQ(c.codigo, 0) << Mostrar(c);
    ASSERT_EQ(c.preguntas.size(), 1) << Mostrar(c);
    EXPECT_TRUE(c.preguntas[0].startsWith("Ventana\tFrmAperturaCaja")) << Mostrar(c);
    // The opening shows the program's status bar: connection, register and
    // the program's version.
    const QString barra = c.preguntas[0].section('\t', 2);
    for (const QString& panel : QStringList{"Srv: SQLITE", "Uid: admin", "Db: " + base, "1 Caja recepcion"})
        EXPECT_TRUE(barra.contains(panel)) << panel.toStdString() << "\n" << Mostrar(c);
    EXPECT_TRUE(QRegularExpression("V\\.\\d+\\.\\d+\\.\\d+").match(barra).hasMatch()) << Mostrar(c);
    EXPECT_FALSE(barra.contains("V.0.0.0")) << Mostrar(c);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 0);
    EXPECT_TRUE(QFile::exists(Estadisticas()));  // the run had started
}

// Every start that cannot go on ends with its one message, a failure status,
// no crash, and nothing written.
TEST_F(Programa, ArranquesFallidos)
{
    QFile textoPlano(datos.filePath("notas.txt"));
    ASSERT_TRUE(textoPlano.open(QIODevice::WriteOnly));
    textoPlano.write(QByteArray("Estas son notas, no una base de datos.\n").repeated(200));
    textoPlano.close();
    // A data folder nobody can write: read-only for its owner, or, where the
    // tests run with every right, a folder below a plain file.
    QTemporaryDir soloLectura;
    ASSERT_TRUE(QFile::setPermissions(soloLectura.path(), QFile::ReadOwner | QFile::ExeOwner));
    const QString sinEscritura = geteuid() == 0 ? textoPlano.fileName() + "/datos" : soloLectura.path();
    // A loopback port where no server listens.
    quint16 libre = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
        libre = s.serverPort();
    }

    struct Caso {
        const char* nombre;
        QStringList linea;
        QString carpeta;
        QString mensaje;  // part of the one message shown
    };
    const Caso casos[] = {
        {"clave equivocada", Linea("admin", "otra"), {}, "Usuario o contraseña incorrectos"},
        {"usuario desconocido", Linea("nadie", "demo"), {}, "Usuario o contraseña incorrectos"},
        {"archivo inexistente", Linea("admin", "demo", "SQLITE", datos.filePath("no-existe.db")), {},
         "No existe el archivo de base de datos"},
        {"archivo de texto", Linea("admin", "demo", "SQLITE", textoPlano.fileName()), {},
         "no es una base de datos"},
        {"carpeta de datos sin escritura", Linea("admin", "demo"), sinEscritura,
         "No se puede escribir en la carpeta de datos " + sinEscritura},
        {"servidor que no responde", Linea("admin", "demo", "pg:127.0.0.1:" + QString::number(libre), "hotel"), {},
         "no responde"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const Corrida c = Corre(caso.linea, caso.carpeta);
        ASSERT_EQ(c.estado, QProcess::NormalExit) << Mostrar(c);
        EXPECT_EQ(c.codigo, 1) << Mostrar(c);
        ASSERT_EQ(c.preguntas.size(), 1) << Mostrar(c);
        EXPECT_TRUE(c.preguntas[0].startsWith("MsgBox\t")) << Mostrar(c);
        EXPECT_TRUE(c.preguntas[0].contains(caso.mensaje)) << Mostrar(c);
    }
    EXPECT_EQ(Cuenta("Control_Acceso"), 0);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 0);
    EXPECT_FALSE(QFile::exists(Estadisticas()));
    EXPECT_EQ(QDir(soloLectura.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
}

// An empty user brings the access dialog; leaving it ends the start with no
// connection and no message of its own.
TEST_F(Programa, UsuarioVacioPideLaConexionYSalir)
{
    const Corrida c = Corre(Linea("", "demo"));
    ASSERT_EQ(c.estado, QProcess::NormalExit) << Mostrar(c);
    EXPECT_EQ(c.codigo, 1) << Mostrar(c);
    ASSERT_EQ(c.preguntas.size(), 1) << Mostrar(c);
    EXPECT_TRUE(c.preguntas[0].startsWith("Ventana\tfrmAcceso")) << Mostrar(c);
    EXPECT_EQ(Cuenta("Control_Acceso"), 0);
}

// A start the cash opening refuses for a setting the register needs ends as
// every refused start does: its one message and a failure status.
TEST_F(Programa, UnaConfiguracionDeCajaFaltanteTerminaConEstadoUno)
{
    {
        adodb::Connection cn;
        ASSERT_TRUE(cn.Open(texto).ok());
        ASSERT_TRUE(cn.Execute("UPDATE TA_CONFIGURACION SET Valor = '1' WHERE Clave = 'TPV_CAJADESTINO'").ok());
    }
    const Corrida c = Corre(Linea("admin", "demo"));
    ASSERT_EQ(c.estado, QProcess::NormalExit) << Mostrar(c);
    EXPECT_EQ(c.codigo, 1) << Mostrar(c);
    ASSERT_EQ(c.preguntas.size(), 1) << Mostrar(c);
    EXPECT_TRUE(c.preguntas[0].startsWith("MsgBox\t")) << Mostrar(c);
    EXPECT_TRUE(c.preguntas[0].contains("-No podra continuar hasta configurar la caja")) << Mostrar(c);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 0);
}
