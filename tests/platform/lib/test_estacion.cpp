/*
 * Checks how a station identifies itself and where it keeps its files: the station key, the data
 * and temporary folders, the single-instance lock, the command line and the currency digits. Plain
 * tests work on the process environment or on folders of their own, while those on the
 * EstacionPrueba fixture keep the lock and the settings file under its data folder. The
 * environment and the regional locale belong to the whole process, so a test that changes them
 * saves the earlier value first and puts it back at its end.
 */
#include "carpetadatos.h"

#include "platform/lib/archivoini.h"
#include "platform/lib/funcionessistema.h"
#include "platform/lib/importe.h"
#include "support/sololectura.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::lib;

using EstacionPrueba = CarpetaDatosPrueba;

// The key is the computer name, a bar and the user name, all in upper case and cut to 50
// characters. With 40 letters for the computer and 20 for the user, 40 + 1 leaves room for 9, so
// the last 11 letters of the user are lost. A computer name of 50 letters fills the key and drops
// even the bar. Empty names still give the bar.
TEST(Estacion, ClaveEstacion)
{
    struct Caso { QString equipo; QString usuario; QString esperado; };
    const Caso casos[] = {
        {"recepcion-1", "juan", "RECEPCION-1|JUAN"},
        {"Pc", "María", "PC|MARÍA"},
        {QString(40, 'a'), QString(20, 'b'), QString(40, 'A') + "|" + QString(9, 'B')},
        {QString(50, 'x'), "u", QString(50, 'X')},
        {"", "", "|"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Estacion::ClaveEstacion(c.equipo, c.usuario), c.esperado) << c.equipo.toStdString();
        EXPECT_LE(Estacion::ClaveEstacion(c.equipo, c.usuario).size(), 50);
    }
    EXPECT_EQ(Estacion::ClaveEstacion(), Estacion::ClaveEstacion(FuncionesSistema::NombreEquipo(), FuncionesSistema::UsuarioWindows()));
    EXPECT_FALSE(FuncionesSistema::UsuarioWindows().isEmpty());
    // The names are read once: every later call gives what the system says.
    const passwd* pw = getpwuid(geteuid());
    // Stops the test here, as the loop reads pw_name through this pointer.
    ASSERT_NE(pw, nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Estacion::Usuario(), QString::fromLocal8Bit(pw->pw_name));
        EXPECT_EQ(Estacion::NombreEquipo(), QSysInfo::machineHostName());
    }
}

TEST(Estacion, CarpetaDatosDelEntornoYPorDefecto)
{
    QTemporaryDir dir;
    const QByteArray previoData = qgetenv("RECEPCION_DATA");
    const QByteArray previoXdg = qgetenv("XDG_DATA_HOME");
    qputenv("RECEPCION_DATA", (dir.path() + "/datos").toUtf8());
    // A reader's path follows the same rules and makes no folder.
    EXPECT_EQ(Estacion::ArchivoDatosParaLeer("CN000pr.INI"), dir.path() + "/datos/CN000pr.INI");
    EXPECT_EQ(ArchivoIni::RutaParaLeer("CN000pr.INI"), dir.path() + "/datos/CN000pr.INI");
    // A name that already carries a path is not placed under the data folder. It is only tidied as
    // text: "otra" does not exist, yet "otra/.." drops out of the result.
    EXPECT_EQ(ArchivoIni::RutaParaLeer(dir.path() + "/otra/../CN000pr.INI"), dir.path() + "/CN000pr.INI");
    // Has to come before CarpetaDatos() below, which does create the folder; after it this check
    // would fail.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/datos"));
    EXPECT_EQ(Estacion::CarpetaDatos(), dir.path() + "/datos");
    EXPECT_TRUE(QFileInfo(dir.path() + "/datos").isDir());
    EXPECT_EQ(Estacion::ArchivoDatos("BASES.TXT"), dir.path() + "/datos/BASES.TXT");
    EXPECT_EQ(ArchivoIni::Ruta("CN000pr.INI"), dir.path() + "/datos/CN000pr.INI");
    // Without RECEPCION_DATA the folder is "recepcion" under XDG_DATA_HOME. Both variables point
    // inside the temporary directory, so the user's real data folder is not touched.
    qunsetenv("RECEPCION_DATA");
    qputenv("XDG_DATA_HOME", (dir.path() + "/xdg").toUtf8());
    EXPECT_EQ(Estacion::ArchivoDatosParaLeer("Printers.Fis"), dir.path() + "/xdg/recepcion/Printers.Fis");
    EXPECT_EQ(Estacion::CarpetaDatos(), dir.path() + "/xdg/recepcion");
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(dir.path() + "/xdg/recepcion").constData(), &st), 0);
    // The mask leaves out the file type bits of st_mode and compares only the permissions: full
    // access for the owner, none for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // qgetenv gives a null array for a variable that was not set and an empty one for a variable
    // set to nothing, so isNull() tells whether to remove it or write it back.
    if (previoData.isNull())
        qunsetenv("RECEPCION_DATA");
    else
        qputenv("RECEPCION_DATA", previoData);
    if (previoXdg.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previoXdg);
}

TEST(Estacion, CarpetaTemporalPrivada)
{
    const QString t = FuncionesSistema::DirectorioTemporal();
    struct stat st {};
    // lstat looks at the path itself and does not follow a link, so a link to a directory would
    // fail the S_ISDIR check below. The stat calls elsewhere would follow it.
    ASSERT_EQ(lstat(QFile::encodeName(t).constData(), &st), 0) << t.toStdString();
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(FuncionesSistema::DirectorioTemporal(), t);

    // A folder given by TMP is only the place where the private one is made.
    QTemporaryDir base;
    QTemporaryDir otra;
    Estacion::EstableceCarpetaTemporal(base.path() + "/priv");
    EXPECT_EQ(FuncionesSistema::DirectorioTemporal(), base.path() + "/priv");
    ASSERT_EQ(stat(QFile::encodeName(base.path() + "/priv").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Drops the folder under base, which is deleted when the test ends; later calls must not be
    // left with that path.
    Estacion::EstableceCarpetaTemporal(QString());

    // A link where the folder should be is refused.
    ASSERT_TRUE(QFile::link(otra.path(), base.path() + "/enlace"));
    QString error;
    EXPECT_FALSE(Estacion::AseguraCarpetaPrivada(base.path() + "/enlace", &error));
    EXPECT_FALSE(error.isEmpty());
}

// Two objects in one process must shut each other out as two processes do. A lock owned by the
// process as a whole, such as an fcntl record lock, would let the second one through. After Libera
// the same refused object can try again and succeed.
TEST_F(EstacionPrueba, UnaSolaInstancia)
{
    InstanciaUnica primera;
    ASSERT_TRUE(primera.Toma());
    EXPECT_TRUE(primera.Ruta().startsWith(dir_.path()));
    InstanciaUnica segunda;
    EXPECT_FALSE(segunda.Toma());
    primera.Libera();
    EXPECT_TRUE(segunda.Toma());
    EXPECT_TRUE(segunda.Tomada());
}

// A copy killed while it held the lock leaves its file behind: the next
// start takes the lock over at once, even when the data folder can no longer
// be written (nothing can be removed or made there).
TEST_F(EstacionPrueba, ElCandadoDeUnaCopiaMuertaSeRetoma)
{
    // The child writes one byte once it has tried the lock, and the parent blocks on reading it.
    // Without this the parent could try first and take the lock itself.
    int aviso[2];
    ASSERT_EQ(pipe(aviso), 0);
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        close(aviso[0]);
        InstanciaUnica copia;
        const char r = copia.Toma() ? '1' : '0';
        (void)!write(aviso[1], &r, 1);
        // The child must not return into the test runner, and pause() comes back after a handled
        // signal, hence the loop. It ends only by being killed, so the destructor of copia does
        // not run and cannot release the lock.
        for (;;)
            pause();
    }
    // With its own write end closed, the parent reads end of file if the child dies before
    // writing, and the assertion fails instead of the read blocking for good.
    close(aviso[1]);
    char r = 0;
    ASSERT_EQ(read(aviso[0], &r, 1), 1);
    close(aviso[0]);
    ASSERT_EQ(r, '1');

    // While that copy lives, the lock is refused as another copy's.
    InstanciaUnica esta;
    EXPECT_FALSE(esta.Toma());
    EXPECT_TRUE(esta.OtraCopia());

    kill(hijo, SIGKILL);
    // kill() only sends the signal. Waiting makes sure that the child has ended and been reaped
    // before the lock is tried again.
    ASSERT_EQ(waitpid(hijo, nullptr, 0), hijo);
    ASSERT_TRUE(QFile::exists(esta.Ruta()));
    {
        // The block ends this guard before the QFile::remove below, since deleting a file needs
        // write permission on its folder.
        testsupport::SoloLectura carpeta(dir_.path());
        if (!carpeta.Hecho())
            GTEST_SKIP() << "the data folder cannot be made read-only here";
        EXPECT_TRUE(esta.Toma());
        EXPECT_TRUE(esta.Tomada());
        InstanciaUnica otra;
        EXPECT_FALSE(otra.Toma());
        EXPECT_TRUE(otra.OtraCopia());
        esta.Libera();
    }
    // A folder that cannot be written and holds no lock file: nothing to lock.
    QFile::remove(esta.Ruta());
    testsupport::SoloLectura carpeta(dir_.path());
    InstanciaUnica sinArchivo;
    // Toma() fails in both situations; OtraCopia() tells them apart. It is true when another copy
    // holds the lock and false when there is nothing that can be locked.
    EXPECT_FALSE(sinArchivo.Toma());
    EXPECT_FALSE(sinArchivo.OtraCopia());
}

TEST_F(EstacionPrueba, LineaDeComando)
{
    // The arguments are joined with one blank each, and a lone ";" counts as an argument of its
    // own, hence the size of 3.
    Estacion::EstableceArgumentosComando({"@Server=pg:host", ";", "@DbName=HOTEL;"});
    EXPECT_EQ(Estacion::LineaComando(), "@Server=pg:host ; @DbName=HOTEL;");
    EXPECT_EQ(Estacion::ArgumentosComando().size(), 3);
}

TEST_F(EstacionPrueba, DigitosMonedaDelAjusteDeLaEstacion)
{
    const QLocale previo = Regional::Locale();
    // Argentina gives 2 digits, so the "0" written next shows that the setting wins over the
    // locale. "dos" is not a number and is ignored, which brings back 2. The yen has 0 digits, so
    // the last steps show the fallback following the locale.
    Regional::EstableceLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(Regional::DigitosMoneda(), 2);
    ASSERT_TRUE(ArchivoIni::EscribeIni(ArchivoIni::ArchivoEstacion(), "Regional", "DigitosMoneda", "0"));
    EXPECT_EQ(Regional::DigitosMoneda(), 0);
    ASSERT_TRUE(ArchivoIni::EscribeIni(ArchivoIni::ArchivoEstacion(), "Regional", "DigitosMoneda", "dos"));
    EXPECT_EQ(Regional::DigitosMoneda(), 2);
    // Without a usable setting the digits follow the locale as it changes.
    Regional::EstableceLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(Regional::DigitosMoneda(), 0);
    Regional::EstableceLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(Regional::DigitosMoneda(), 2);
    Regional::EstableceLocale(previo);
}
