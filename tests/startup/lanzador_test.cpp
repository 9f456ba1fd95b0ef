

/*
 * Checks how a menu entry becomes a started program: MenuExes takes the entry's text, finds the
 * program in the program folder, and passes it the entry's own arguments followed by the suite's
 * command line. The line is built from the connection in gDB() and the user and desk in the
 * start-up context, so the fixture fills both beforehand. A recording launcher stands in for real
 * starts and a scripted operator for message boxes, so no process runs and no window waits.
 */
#include "database/db_dll.h"
#include "platform/lib/estacion.h"
#include "platform/lib/lanzador.h"
#include "platform/ui/operadorguionado.h"
#include "startup/contexto.h"
#include "startup/lanzador.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ModGlobal;
using platform::lib::Estacion;
using platform::lib::LanzadorInstalado;
using platform::lib::LanzadorRegistro;
using platform::ui::OperadorGuionado;
using platform::ui::OperadorInstalado;

namespace {

// The expected line, character by character, including the blanks around "UsuarioLogeado =" and
// the desk padded to four characters. @Password is present but empty, because the password travels
// in the environment.
const QString kLinea = QStringLiteral(
    " ; @server=pg:db1:5432; @dbname=HOTEL; @usuario=recep; @Password=; @ParametroAdicional=XYZ; quor@ ;"
    " @UsuarioLogeado = MARIA; @Caja=   3;");

class Lanzador : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta_.isValid());
        Estacion::EstableceCarpetaPrograma(carpeta_.path());
        Estacion::EstableceCarpetaDatos(carpeta_.path());
        // Small executable scripts, enough for the search to find a program under these names; the
        // recording launcher never runs them.
        for (const char* nombre : {"articulos", "habitaciones"}) {
            QFile f(carpeta_.filePath(QString::fromLatin1(nombre)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        DB_Dll& db = gDB();
        db.gServidor = QStringLiteral("pg:db1:5432");
        db.gDBName = QStringLiteral("HOTEL");
        db.gUsuario = QStringLiteral("recep");
        // A distinctive text, so a test can search the arguments for it and be sure it is not
        // there.
        db.gUserPassWord = QStringLiteral("s3creto");
        startup::ctx().gUsuarioLogeado = QStringLiteral("MARIA");
        startup::ctx().gIdCaja = QStringLiteral("   3");
    }
    void TearDown() override
    {
        LiberaDB();
        startup::ReiniciaContexto();
        Estacion::EstableceCarpetaPrograma(QString());
        Estacion::EstableceCarpetaDatos(QString());
    }
    QString Programa(const char* nombre) const { return carpeta_.filePath(QString::fromLatin1(nombre)); }

    QTemporaryDir carpeta_;
    // Declared before instalado_, which is built from it. Members are destroyed in reverse order,
    // so the launcher is uninstalled while the recorder still exists; the operator pair below
    // follows the same rule.
    LanzadorRegistro registro_;
    LanzadorInstalado instalado_{registro_};
    OperadorGuionado operador_;
    OperadorInstalado opInstalado_{operador_};
};

TEST_F(Lanzador, LineaComandoEnElOrdenDeLaSuite)
{
    EXPECT_EQ(LineaComandoLanzador(QStringLiteral("XYZ")), kLinea);
    // an empty additional parameter still writes its key
    EXPECT_TRUE(LineaComandoLanzador(QString()).contains(QStringLiteral("; @ParametroAdicional=; quor@ ; @UsuarioLogeado = ")));
    // The menu key is not written, in any letter case.
    EXPECT_FALSE(LineaComandoLanzador(QString()).contains(QStringLiteral("@Menu"), Qt::CaseInsensitive));
}

struct CasoArranque {
    const char* exe;
    const char* programa;
    // Arguments written in the menu entry itself; they must come before the suite's line.
    QStringList propios;
};

TEST_F(Lanzador, FormasDelNombre)
{
    // The prefix is recognised in any letter case and may be absent. ARTICULOS.EXE has to find the
    // file articulos, so the extension is dropped and the name lowered. In the last row the six
    // characters dropped are "XSHELL", which leaves "habitaciones".
    const std::vector<CasoArranque> casos = {
        {"SHELL:ARTICULOS.EXE", "articulos", {}},
        {"shell:articulos @idarticulo=A-1", "articulos", {QStringLiteral("@idarticulo=A-1")}},
        {"Shell:habitaciones", "habitaciones", {}},
        {"habitaciones", "habitaciones", {}},
        {"XSHELLhabitaciones", "habitaciones", {}},   // "SHELL" anywhere drops six characters
    };
    for (const auto& c : casos) {
        // Empties the record so that the single call expected below is the one of this row.
        registro_.Limpia();
        qint64 tarea = 0;
        MenuExes(QString::fromLatin1(c.exe), QStringLiteral("XYZ"), tarea);
        ASSERT_EQ(registro_.Llamadas().size(), 1u) << c.exe;
        const auto& ll = registro_.Llamadas()[0];
        EXPECT_EQ(ll.programa, Programa(c.programa)) << c.exe;
        EXPECT_EQ(ll.argumentos, QStringList(c.propios) << kLinea) << c.exe;
        // The password goes in the child's environment, never on its command line.
        EXPECT_EQ(ll.entorno, QStringList{QStringLiteral("RECEPCION_CLAVE=s3creto")}) << c.exe;
        EXPECT_FALSE(ll.argumentos.join(' ').contains(QStringLiteral("s3creto"))) << c.exe;
        // A started program reports a task number; zero is kept for a start that did not happen.
        EXPECT_NE(tarea, 0) << c.exe;
    }
    EXPECT_TRUE(operador_.Preguntas().isEmpty());
}

TEST_F(Lanzador, RutaCompleta)
{
    // An entry may hold a full path, which is used as written; what follows the blank is its
    // argument.
    const QString exe = QStringLiteral("Shell:") + Programa("articulos") + QStringLiteral(" ABC");
    qint64 tarea = 0;
    MenuExes(exe, QStringLiteral("XYZ"), tarea);
    ASSERT_EQ(registro_.Llamadas().size(), 1u);
    EXPECT_EQ(registro_.Llamadas()[0].programa, Programa("articulos"));
    EXPECT_EQ(registro_.Llamadas()[0].argumentos, (QStringList{QStringLiteral("ABC"), kLinea}));
}

TEST_F(Lanzador, ProgramaFaltanteIgnoradoAvisa)
{
    // Two questions are expected in this order: the missing file, answered with Ignore, and then
    // the notice that the option is not available.
    operador_.Responde(platform::ui::vbIgnore, QStringLiteral("No se encuentra"))
        .Responde(platform::ui::vbOK, QStringLiteral("Opcion no Implementada!"));
    qint64 tarea = 0;
    MenuExes(QStringLiteral("SHELL:NOEXISTE.EXE"), QString(), tarea);
    EXPECT_EQ(tarea, 0);
    EXPECT_TRUE(registro_.Llamadas().empty());
    EXPECT_TRUE(operador_.Inesperadas().isEmpty()) << operador_.Inesperadas().join('\n').toStdString();
    // Zero pending answers proves that the second notice was really shown.
    EXPECT_EQ(operador_.Pendientes(), 0);
}

TEST_F(Lanzador, ProgramaFaltanteAbortadoNoAvisa)
{
    // Abort ends the attempt at once: a single question is asked, without the notice that follows
    // Ignore.
    operador_.Responde(platform::ui::vbAbort);
    qint64 tarea = 0;
    MenuExes(QStringLiteral("SHELL:NOEXISTE.EXE"), QString(), tarea);
    EXPECT_EQ(tarea, 0);
    EXPECT_EQ(operador_.Preguntas().size(), 1);
    EXPECT_TRUE(operador_.Inesperadas().isEmpty());
}

}  // namespace
