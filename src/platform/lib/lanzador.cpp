/*
 * Turns a program name, a document or a web address into a start request and hands it to the
 * current launcher. The free functions resolve or check their input first and return a failed
 * result without reaching the launcher when that does not work. The launcher is looked up at each
 * call through one process-wide pointer, so installing another redirects later starts. The real
 * one starts detached processes, opening documents through its own Inicia; the recording one just
 * notes the calls.
 */
#include "platform/lib/lanzador.h"

#include "platform/lib/archivoini.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operador.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QProcess>
#include <QStandardPaths>

namespace platform::lib {

// ---------------------------------------------------------------- real

ResultadoInicio LanzadorReal::Inicia(const QString& programa, const QStringList& argumentos,
                                     const QString& carpeta, const QStringList& entorno)
{
    ResultadoInicio r;
    const QFileInfo fi(programa);
    // Checked beforehand so that a missing or non-executable file gets its own message, apart from
    // a start that fails later.
    if (!fi.isFile() || !fi.isExecutable()) {
        r.error = QStringLiteral("No se encuentra el programa %1").arg(programa);
        return r;
    }
    QProcess p;
    p.setProgram(fi.absoluteFilePath());
    p.setArguments(argumentos);
    if (!carpeta.isEmpty())
        p.setWorkingDirectory(carpeta);
    // The detached program reads an empty input instead of sharing this program's.
    p.setStandardInputFile(QProcess::nullDevice());
    if (!entorno.isEmpty()) {
        // Setting an environment replaces the inherited one, so the additions go on top of a full
        // copy. Each entry is cut at its first "=": "CLAVE=a=b" sets CLAVE to "a=b".
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& e : entorno)
            env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
        p.setProcessEnvironment(env);
    }
    // Success means the process was started; how it ends is not known here.
    r.ok = p.startDetached(&r.idProceso);
    if (!r.ok)
        r.error = QStringLiteral("No se pudo iniciar %1: %2").arg(programa, p.errorString());
    return r;
}

ResultadoInicio LanzadorReal::AbreDocumento(const QString& archivo)
{
    ResultadoInicio r;
    // A web address goes to the desktop's program as it is: that program
    // says when the page cannot be reached.
    const QUrl direccion(archivo, QUrl::StrictMode);
    const bool web = direccion.isValid()
        && (direccion.scheme() == QLatin1String("https") || direccion.scheme() == QLatin1String("http"));
    if (!web && !QFileInfo::exists(archivo)) {
        r.error = QStringLiteral("No se encuentra el archivo %1").arg(archivo);
        return r;
    }
    QString abridor = qEnvironmentVariable("RECEPCION_ABRIR").trimmed();
    if (abridor.isEmpty())
        abridor = QStringLiteral("xdg-open");
    // A bare name is searched for in the PATH; an absolute one is used as it is, and Inicia checks
    // that it can run.
    const QString programa = QDir::isAbsolutePath(abridor) ? abridor : QStandardPaths::findExecutable(abridor);
    if (programa.isEmpty()) {
        r.error = QStringLiteral("No hay un programa para abrir %1").arg(archivo);
        return r;
    }
    // An absolute path does not depend on the working directory, and its leading slash keeps a
    // file named like "-x" from being taken as an option.
    return Inicia(programa, {web ? direccion.toString(QUrl::FullyEncoded) : QFileInfo(archivo).absoluteFilePath()});
}

// ---------------------------------------------------------------- recording

ResultadoInicio LanzadorRegistro::Inicia(const QString& programa, const QStringList& argumentos,
                                         const QString& carpeta, const QStringList& entorno)
{
    // Recorded before the result is decided, so starts made to fail are listed too. The process id
    // is the number of calls recorded so far: the third gets 3.
    llamadas_.push_back({programa, argumentos, carpeta, QString(), entorno});
    ResultadoInicio r;
    r.ok = falla_.isEmpty();
    r.idProceso = r.ok ? static_cast<qint64>(llamadas_.size()) : 0;
    r.error = falla_;
    return r;
}

ResultadoInicio LanzadorRegistro::AbreDocumento(const QString& archivo)
{
    llamadas_.push_back({QString(), QStringList(), QString(), archivo, QStringList()});
    ResultadoInicio r;
    r.ok = falla_.isEmpty();
    r.idProceso = r.ok ? static_cast<qint64>(llamadas_.size()) : 0;
    r.error = falla_;
    return r;
}

// ---------------------------------------------------------------- current

namespace {

// Returns a reference to the pointer itself, so InstalaLanzador can assign through it. nullptr
// stands for the real launcher.
Lanzador*& Actual()
{
    static Lanzador* actual = nullptr;
    return actual;
}

LanzadorReal& Real()
{
    static LanzadorReal real;
    return real;
}

bool Ejecutable(const QString& ruta)
{
    const QFileInfo fi(ruta);
    return fi.isFile() && fi.isExecutable();
}

QString SinExe(const QString& nombre)
{
    return nombre.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) ? nombre.chopped(4) : nombre;
}

}  // namespace

Lanzador& lanzador()
{
    return Actual() ? *Actual() : Real();
}

// The pointer is not owned: the launcher must outlive its installation. Nested installations have
// to be undone in reverse order, each putting back what it received.
Lanzador* InstalaLanzador(Lanzador* l)
{
    Lanzador* previo = Actual();
    Actual() = l;
    return previo;
}

std::optional<QString> ResuelvePrograma(const QString& nombreDado)
{
    QString nombre = nombreDado.trimmed();
    if (nombre.isEmpty())
        return std::nullopt;
    if (nombre.contains(QLatin1Char('\\')))
        nombre = nombre.mid(nombre.lastIndexOf(QLatin1Char('\\')) + 1);
    const QString carpeta = Estacion::CarpetaPrograma();

    // The setting, by the name as written or without ".exe".
    const QString ini = ArchivoIni::ArchivoEstacion();
    QString destino = ArchivoIni::LeeIni(ini, QStringLiteral("Programas"), nombre);
    if (destino.isEmpty())
        destino = ArchivoIni::LeeIni(ini, QStringLiteral("Programas"), SinExe(nombre));
    // A setting settles the matter: if its target cannot be run, the search ends without trying
    // the program folder.
    if (!destino.isEmpty()) {
        const QString ruta = QDir::isAbsolutePath(destino) ? destino : carpeta + QLatin1Char('/') + destino;
        if (Ejecutable(ruta))
            return QDir::cleanPath(ruta);
        return std::nullopt;
    }
    if (QDir::isAbsolutePath(nombre))
        return Ejecutable(nombre) ? std::optional<QString>(QDir::cleanPath(nombre)) : std::nullopt;
    if (nombre.contains(QLatin1Char('/')))
        return std::nullopt;  // no climbing out of the program folder
    // File names may differ by case, so "Articulos.exe" is tried as "Articulos.exe",
    // "articulos.exe", "Articulos" and "articulos", and the first executable found wins.
    for (const QString& n : {nombre, nombre.toLower(), SinExe(nombre), SinExe(nombre).toLower()}) {
        const QString ruta = carpeta + QLatin1Char('/') + n;
        if (Ejecutable(ruta))
            return ruta;
    }
    return std::nullopt;
}

ResultadoInicio AbreDireccionWeb(const QString& direccion)
{
    const QUrl url(direccion.trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // The host is required because a text such as "http:" has an accepted scheme but leads
    // nowhere.
    if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")) || url.host().isEmpty()) {
        ResultadoInicio r;
        r.error = QStringLiteral("No es una dirección web: %1").arg(direccion.trimmed());
        return r;
    }
    return lanzador().AbreDocumento(url.toString(QUrl::FullyEncoded));
}

ResultadoInicio IniciaPrograma(const QString& nombre, const QStringList& argumentos, const QStringList& entorno)
{
    const auto ruta = ResuelvePrograma(nombre);
    if (!ruta) {
        ResultadoInicio r;
        r.error = QStringLiteral("No se encuentra el programa %1").arg(nombre.trimmed());
        return r;
    }
    // The program runs in the program folder, whatever the current directory of this process is.
    return lanzador().Inicia(*ruta, argumentos, Estacion::CarpetaPrograma(), entorno);
}

ResultadoInicio ReiniciaPrograma(const QStringList& argumentos)
{
    const QString yo = Estacion::Ejecutable();
    if (yo.isEmpty()) {
        ResultadoInicio r;
        r.error = QStringLiteral("No se conoce el programa en ejecución");
        return r;
    }
    // No folder is given, so the new instance inherits the current directory. The running one is
    // not ended here.
    return lanzador().Inicia(yo, argumentos);
}

// The start functions above do not call this: they return the reason, and the caller decides
// whether to tell the operator.
void AvisaProgramaNoDisponible()
{
    using namespace platform::ui;
    MsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"), vbCritical,
           QStringLiteral("Atención"));
}

}  // namespace platform::lib
