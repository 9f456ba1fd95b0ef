/*
 * Checks how a program name becomes a file to run and how programs, documents and web addresses
 * are started. A name is resolved in the program folder or through a setting, and the result goes
 * to the launcher in use. Most tests install LanzadorRegistro, which records each call and starts
 * nothing; the others use a real launcher with small scripts that write down their arguments.
 * Started programs are detached, so their output files are the only sign of what they received.
 */
#include "carpetadatos.h"

#include "platform/lib/archivoini.h"
#include "platform/lib/funcionessistema.h"
#include "platform/lib/lanzador.h"
#include "platform/ui/operadorguionado.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QUrl>

using namespace platform::lib;

namespace {

// Adds a "programa" folder to the data folder of the base fixture; the resolving tests expect to
// find their programs in it.
class LanzadorPrueba : public CarpetaDatosPrueba {
protected:
    void SetUp() override
    {
        // Runs first because Ruta() gives paths inside the folder that the base fixture prepares.
        CarpetaDatosPrueba::SetUp();
        ASSERT_TRUE(QDir().mkpath(Ruta("programa")));
    }
    // An executable script in the program folder that writes its arguments,
    // one a line, into `salida`.
    void CreaPrograma(const QString& nombre, const QString& salida)
    {
        const QString ruta = Ruta("programa/" + nombre);
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes to a ".tmp" file and then renames it. The rename happens inside one
        // folder and is a single step, so EsperaArchivo, which waits for the final name, cannot
        // read a half-written file. The quoted "$@" keeps each argument whole, and an empty one
        // still gives an empty line.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + salida.toUtf8() + ".tmp\"\n"
                "mv \"" + salida.toUtf8() + ".tmp\" \"" + salida.toUtf8() + "\"\n");
        // Closing writes out the buffered text, so the script is complete before anything runs it.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Waits for a detached program's output file (the program is never waited for).
    QByteArray EsperaArchivo(const QString& ruta)
    {
        // Looks every 20 ms for up to 20 seconds. When the time runs out the result is an empty
        // array, so the caller's comparison fails and the test does not hang.
        QDeadlineTimer limite(20000);
        while (!QFile::exists(ruta) && !limite.hasExpired())
            QThread::msleep(20);
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Names from Windows are accepted: a drive and folders in front are dropped, upper and lower case
// are treated alike, and ".exe" is optional, so "Habitaciones.exe" finds "habitaciones". A file
// that really is called "Articulos.exe" is found under that name. A file without execute
// permission, or a relative path with "..", gives no result even though the file exists.
TEST_F(LanzadorPrueba, ResuelveNombresEnLaCarpetaDelPrograma)
{
    CreaPrograma("habitaciones", Ruta("x"));
    CreaPrograma("Articulos.exe", Ruta("x"));
    Escribe("programa/NoEjecutable", "datos");
    struct Caso { const char* nombre; const char* esperado; };
    const Caso casos[] = {
        {"habitaciones", "programa/habitaciones"},
        {"Habitaciones.exe", "programa/habitaciones"},
        {"HABITACIONES", "programa/habitaciones"},
        {"Articulos.exe", "programa/Articulos.exe"},
        {"C:\\Sistemas\\Habitaciones.exe", "programa/habitaciones"},
        {"NoEjecutable", ""},
        {"Huespedes.exe", ""},
        {"../programa/habitaciones", ""},
        {"", ""},
    };
    for (const auto& c : casos) {
        const auto r = ResuelvePrograma(QString::fromUtf8(c.nombre));
        // An empty expected text stands for no result at all; both sides then become an empty
        // QString.
        EXPECT_EQ(r.value_or(QString()), *c.esperado ? Ruta(QString::fromUtf8(c.esperado)) : QString()) << c.nombre;
    }
}

TEST_F(LanzadorPrueba, AjusteDeProgramas)
{
    CreaPrograma("huespedes-v2", Ruta("x"));
    // The setting links a program name to another file in the program folder, and it is found for
    // "HUESPEDES.EXE" too, as case and extension do not count. A setting that leads to a missing
    // file gives no program.
    ASSERT_TRUE(ArchivoIni::EscribeIni("CN000pr.INI", "Programas", "Huespedes", "huespedes-v2"));
    ASSERT_TRUE(ArchivoIni::EscribeIni("CN000pr.INI", "Programas", "Roto", "/no/existe"));
    EXPECT_EQ(ResuelvePrograma("HUESPEDES.EXE").value_or(QString()), Ruta("programa/huespedes-v2"));
    EXPECT_FALSE(ResuelvePrograma("Roto").has_value());
}

TEST_F(LanzadorPrueba, RegistroDeLlamadas)
{
    CreaPrograma("temporadas", Ruta("x"));
    LanzadorRegistro registro;
    // Declared after registro, so it is destroyed first and the recorder outlives its use as the
    // installed launcher.
    LanzadorInstalado uso(registro);
    // Blanks, quotes and semicolons are in the arguments to show that they reach the launcher
    // exactly as given, with no quoting added.
    const QStringList args{" ; @server=pg:h", "; @Password=a b\"c'd;"};
    const ResultadoInicio r = IniciaPrograma("Temporadas.exe", args);
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(registro.Llamadas().size(), 1u);
    EXPECT_EQ(registro.Llamadas()[0].programa, Ruta("programa/temporadas"));
    EXPECT_EQ(registro.Llamadas()[0].argumentos, args);

    const ResultadoInicio falta = IniciaPrograma("Inexistente.exe", {});
    EXPECT_FALSE(falta.ok);
    EXPECT_EQ(falta.error, "No se encuentra el programa Inexistente.exe");
    // The count is still 1 because a name that cannot be resolved fails before the launcher is
    // called.
    EXPECT_EQ(registro.Llamadas().size(), 1u);  // nothing started

    registro.FallaCon("sin recursos");
    EXPECT_EQ(IniciaPrograma("temporadas", {}).error, "sin recursos");
    // Clears the forced failure; the restart below would otherwise fail with it too.
    registro.FallaCon(QString());

    Estacion::EstableceArgumentosComando({"@Server=x;", "@Caja=1;"});
    // A restart runs the station's own executable with the saved arguments, followed by the extra
    // one given here.
    ASSERT_TRUE(ReiniciaPrograma(Estacion::ArgumentosComando() << "@PREVIAINSTANCIA").ok);
    EXPECT_EQ(registro.Llamadas().back().programa, Estacion::Ejecutable());
    EXPECT_EQ(registro.Llamadas().back().argumentos, (QStringList{"@Server=x;", "@Caja=1;", "@PREVIAINSTANCIA"}));

    // The path comes wrapped in quotes because of its blank. They are removed before it is opened,
    // and the launcher gets it as a document and not as a program.
    EXPECT_TRUE(FuncionesSistema::EjecutaArchivo(0, "", "\"/tmp/un archivo.xls\"", "", "", 6).ok);
    EXPECT_EQ(registro.Llamadas().back().documento, "/tmp/un archivo.xls");
}

TEST_F(LanzadorPrueba, ProgramaRealRecibeSusArgumentosIntactos)
{
    const QString salida = Ruta("argumentos.txt");
    CreaPrograma("eco", salida);
    // Each of these would be changed or lost if a shell read the command line: $HOME and * would
    // expand, the semicolon would split it, and the empty argument would vanish.
    const QStringList args{"con blancos", "\"comillas\"", "'simples'", "$HOME", "; rm -rf x", "*", ""};
    const ResultadoInicio r = IniciaPrograma("eco", args);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_GT(r.idProceso, 0);
    const QByteArray texto = EsperaArchivo(salida);
    EXPECT_EQ(QString::fromUtf8(texto), args.join('\n') + '\n');
}

// A web address needs no file: it goes to the desktop's program unchanged.
TEST_F(LanzadorPrueba, UnaDireccionWebVaAlProgramaDelEscritorio)
{
    const QString salida = Ruta("abierto.txt");
    CreaPrograma("abrir", salida);
    // This variable names the program that opens documents, so the test script receives the
    // address in place of a browser.
    qputenv("RECEPCION_ABRIR", Ruta("programa/abrir").toLocal8Bit());
    LanzadorReal real;
    const ResultadoInicio r = real.AbreDocumento("https://soa.afip.gob.ar/sr-padron/v1/constancia/20-12345678-6");
    // Removed before the assertion, since a failed ASSERT leaves the test at once and would keep
    // the variable set for later tests.
    qunsetenv("RECEPCION_ABRIR");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(QString::fromUtf8(EsperaArchivo(salida)), "https://soa.afip.gob.ar/sr-padron/v1/constancia/20-12345678-6\n");
}

// Only a web address reaches the desktop's opener through AbreDireccionWeb:
// a local folder or file, or any other scheme, starts nothing.
TEST_F(LanzadorPrueba, SoloUnaDireccionWebSeAbreComoPagina)
{
    // The recorder shows what would have been opened, so a refused address can be checked by the
    // absence of calls. The scheme may be in upper case, but a host is required: three slashes
    // after "https:" leave it empty and the address is refused.
    LanzadorRegistro registro;
    LanzadorInstalado uso(registro);
    const struct {
        const char* direccion;
        bool abre;
    } casos[] = {
        {"https://soa.afip.gob.ar/sr-padron/v1/constancia/20-12345678-6", true},
        {"http://127.0.0.1:8080/sr-padron/v1/constancia/20", true},
        {"HTTPS://padron.example/constancia/1", true},
        {"/home/operador/sr-padron/v1/constancia/20", false},
        {"file:///etc/sr-padron/v1/constancia/20", false},
        {"smb://servidor/carpeta/sr-padron/v1/constancia/20", false},
        {"https:///sr-padron/v1/constancia/20", false},
        {"C:/Padron/sr-padron/v1/constancia/20", false},
        {"sr-padron/v1/constancia/20", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.direccion);
        // Empties the record so that the count below belongs to this case alone.
        registro.Limpia();
        const ResultadoInicio r = AbreDireccionWeb(QString::fromLatin1(c.direccion));
        EXPECT_EQ(r.ok, c.abre) << r.error.toStdString();
        ASSERT_EQ(registro.Llamadas().size(), c.abre ? 1u : 0u);
        // Compared as QUrl because parsing puts the scheme in lower case, so "HTTPS" and "https"
        // are equal.
        if (c.abre)
            EXPECT_EQ(QUrl(registro.Llamadas()[0].documento), QUrl(QString::fromLatin1(c.direccion)));
        else
            EXPECT_TRUE(r.error.startsWith("No es una dirección web: ")) << r.error.toStdString();
    }
}

TEST_F(LanzadorPrueba, ProgramaFaltanteYAviso)
{
    LanzadorReal real;
    // The real launcher reports a missing program through its result, with an error text, and the
    // same goes for a missing document below.
    const ResultadoInicio r = real.Inicia(Ruta("programa/falta"), {});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(real.AbreDocumento(Ruta("no-existe.pdf")).ok);

    using namespace platform::ui;
    OperadorGuionado op;
    OperadorInstalado instalado(op);
    // Sets the answer before the notice is shown; the notice is then checked through the recorded
    // question.
    op.Responde(vbOK, "Opcion no Implementada!");
    AvisaProgramaNoDisponible();
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, QStringLiteral("Atención"));
    EXPECT_EQ(op.Preguntas()[0].botones, vbCritical);
    EXPECT_TRUE(op.Preguntas()[0].texto.contains("Comuniquese con su proveedor de sistemas"));
    EXPECT_TRUE(op.Inesperadas().isEmpty());
}

}  // namespace
