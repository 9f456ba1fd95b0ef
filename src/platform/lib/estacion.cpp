/*
 * Tells the program where and as whom it runs (computer, user, folders, arguments) and keeps a
 * second copy out by means of a locked file. Values given to the Establece methods live in one
 * process-wide state behind a mutex and win over the environment and the defaults. The data and
 * temporary folders are made through AseguraCarpetaPrivada. InstanciaUnica works out its path in
 * the data folder when constructed, so a data folder set later does not move its lock.
 */
#include "platform/lib/estacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::lib {

namespace {

// An empty text means "not set", and the search then goes on to the environment or the defaults.
struct EstadoEstacion {
    QMutex mutex;
    QString programa;
    QString datos;
    QString temporal;
    QString temporalHecha;  // the private folder made for this run
    // Kept apart from the list because an empty list is a valid setting.
    bool conArgumentos = false;
    QStringList argumentos;
};

EstadoEstacion& Estado()
{
    // Built on first use, which C++ makes thread-safe, so it does not depend on the order of
    // static initialization.
    static EstadoEstacion e;
    return e;
}

QString Limpia(const QString& ruta)
{
    return QDir::cleanPath(ruta);
}

QString Entorno(const char* nombre)
{
    return qEnvironmentVariable(nombre).trimmed();
}

}  // namespace

// The computer's name is the one the process started under: read once.
QString Estacion::NombreEquipo()
{
    static const QString nombre = QSysInfo::machineHostName();
    return nombre;
}

// The user's name, looked up once for the process's user (the lookup reads
// the system's user list): a process that changes its user looks it up again.
QString Estacion::Usuario()
{
    struct Leido {
        uid_t uid;
        QString nombre;
    };
    static QMutex mutex;
    static std::optional<Leido> leido;
    const uid_t uid = geteuid();
    {
        QMutexLocker l(&mutex);
        if (leido && leido->uid == uid)
            return leido->nombre;
    }
    if (const passwd* pw = getpwuid(uid); pw && pw->pw_name) {
        const QString nombre = QString::fromLocal8Bit(pw->pw_name);
        QMutexLocker l(&mutex);
        leido = Leido{uid, nombre};
        return nombre;
    }
    // A name from the environment is not remembered, so the next call tries the user list again.
    const QString u = Entorno("USER");
    return u.isEmpty() ? Entorno("LOGNAME") : u;
}

QString Estacion::ClaveEstacion(const QString& equipo, const QString& usuario)
{
    // Upper case makes the key the same however the names are typed: "pc1" and "ana" give
    // "PC1|ANA". The cut to 50 characters comes last.
    return (equipo.toUpper() + QLatin1Char('|') + usuario.toUpper()).trimmed().left(50);
}

QString Estacion::ClaveEstacion()
{
    return ClaveEstacion(NombreEquipo(), Usuario());
}

QString Estacion::EquipoUsuario()
{
    return NombreEquipo() + QLatin1Char('|') + Usuario();
}

QString Estacion::CarpetaPrograma()
{
    {
        // The lock covers just the look at the state and is released before Qt is asked.
        auto& e = Estado();
        QMutexLocker l(&e.mutex);
        if (!e.programa.isEmpty())
            return e.programa;
    }
    if (QCoreApplication::instance())
        return Limpia(QCoreApplication::applicationDirPath());
    return Limpia(QDir::currentPath());
}

namespace {

// Where the data folder is, by the rules of CarpetaDatos, without looking at
// the folder itself.
QString RutaCarpetaDatos()
{
    QString carpeta;
    {
        auto& e = Estado();
        QMutexLocker l(&e.mutex);
        carpeta = e.datos;
    }
    // The order is the folder set by the program, RECEPCION_DATA, XDG_DATA_HOME and last the home
    // folder. The first two are used as they are, while the others get "/recepcion" added:
    // XDG_DATA_HOME=/srv/d gives /srv/d/recepcion. A relative XDG_DATA_HOME is ignored; a relative
    // RECEPCION_DATA is resolved against the current folder.
    if (carpeta.isEmpty())
        carpeta = Entorno("RECEPCION_DATA");
    if (carpeta.isEmpty()) {
        QString xdg = Entorno("XDG_DATA_HOME");
        if (xdg.isEmpty() || !QDir::isAbsolutePath(xdg))
            xdg = QDir::homePath() + QStringLiteral("/.local/share");
        carpeta = xdg + QStringLiteral("/recepcion");
    }
    return Limpia(QDir::isAbsolutePath(carpeta) ? carpeta : QFileInfo(carpeta).absoluteFilePath());
}

}  // namespace

QString Estacion::CarpetaDatos()
{
    const QString carpeta = RutaCarpetaDatos();
    // A folder that exists is used as it stands, permissions included. The path is returned even
    // if making it fails, so the failure shows when a file there is opened.
    if (!QFileInfo(carpeta).isDir())
        AseguraCarpetaPrivada(carpeta);
    return carpeta;
}

QString Estacion::ArchivoDatos(const QString& nombre)
{
    return CarpetaDatos() + QLatin1Char('/') + nombre;
}

QString Estacion::ArchivoDatosParaLeer(const QString& nombre)
{
    return RutaCarpetaDatos() + QLatin1Char('/') + nombre;
}

QString Estacion::CarpetaTemporal()
{
    auto& e = Estado();
    // Held to the end so that two threads cannot each make a folder. QMutex is not recursive:
    // nothing called from here may lock the state again, and AseguraCarpetaPrivada does not.
    QMutexLocker l(&e.mutex);
    if (!e.temporal.isEmpty()) {
        AseguraCarpetaPrivada(e.temporal);
        return e.temporal;
    }
    // If the folder was removed during the run, the search below starts over and makes one again.
    if (!e.temporalHecha.isEmpty() && QFileInfo(e.temporalHecha).isDir())
        return e.temporalHecha;

    QString base = Entorno("TMP");
    if (base.isEmpty())
        base = Entorno("TEMP");
    // A base that is relative or does not exist gives way to Qt's temporary path.
    if (base.isEmpty() || !QDir::isAbsolutePath(base) || !QFileInfo(base).isDir())
        base = QDir::tempPath();
    base = Limpia(base);
    // The user's number keeps users of one machine apart: user 1000 under /tmp gets
    // /tmp/recepcion-1000.
    const QString fija = base + QStringLiteral("/recepcion-") + QString::number(geteuid());
    QString error;
    if (AseguraCarpetaPrivada(fija, &error)) {
        e.temporalHecha = fija;
    } else {
        // Someone else holds the fixed name: a fresh folder of our own.
        QByteArray plantilla = QFile::encodeName(fija + QStringLiteral("-XXXXXX"));
        // mkdtemp writes the chosen name over the X's, so it needs this writable buffer, and it
        // makes the folder with mode 0700.
        if (char* hecha = mkdtemp(plantilla.data()))
            e.temporalHecha = QFile::decodeName(hecha);
        else
            e.temporalHecha = fija;  // nothing better; writes there will fail visibly
    }
    return e.temporalHecha;
}

void Estacion::EstableceCarpetaPrograma(const QString& carpeta)
{
    auto& e = Estado();
    QMutexLocker l(&e.mutex);
    // An empty text withdraws the setting, and CarpetaPrograma works the folder out again.
    e.programa = carpeta.isEmpty() ? QString() : Limpia(carpeta);
}

void Estacion::EstableceCarpetaDatos(const QString& carpeta)
{
    auto& e = Estado();
    QMutexLocker l(&e.mutex);
    e.datos = carpeta.isEmpty() ? QString() : Limpia(carpeta);
}

void Estacion::EstableceCarpetaTemporal(const QString& carpeta)
{
    auto& e = Estado();
    QMutexLocker l(&e.mutex);
    e.temporal = carpeta.isEmpty() ? QString() : Limpia(carpeta);
}

QStringList Estacion::ArgumentosComando()
{
    {
        auto& e = Estado();
        QMutexLocker l(&e.mutex);
        if (e.conArgumentos)
            return e.argumentos;
    }
    QStringList a = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    // Qt puts the program's name first. A list given to EstableceArgumentosComando is returned
    // untouched, so it must come without that name.
    if (!a.isEmpty())
        a.removeFirst();
    return a;
}

QString Estacion::LineaComando()
{
    return ArgumentosComando().join(QLatin1Char(' '));
}

void Estacion::EstableceArgumentosComando(const QStringList& argumentos)
{
    auto& e = Estado();
    QMutexLocker l(&e.mutex);
    e.conArgumentos = true;
    e.argumentos = argumentos;
}

QString Estacion::Ejecutable()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

// Makes the folder when missing, then checks what is really at the path, so a folder found there
// has to pass the same tests as a new one. The reason is written to error only on failure, and
// error may be null.
bool Estacion::AseguraCarpetaPrivada(const QString& carpeta, QString* error)
{
    auto falla = [&](const QString& motivo) {
        if (error)
            *error = motivo;
        return false;
    };
    const QString ruta = Limpia(carpeta);
    if (ruta.isEmpty())
        return falla(QStringLiteral("Carpeta vacía"));
    const QFileInfo padre(QFileInfo(ruta).absolutePath());
    // Missing parents get the default permissions; 0700 is applied to the last folder alone.
    if (!padre.exists() && !QDir().mkpath(padre.absoluteFilePath()))
        return falla(QStringLiteral("No se puede crear la carpeta %1").arg(padre.absoluteFilePath()));
    const QByteArray n = QFile::encodeName(ruta);
    // Creating first and accepting EEXIST leaves no gap between a look and the creation; the
    // checks below then judge whatever is there.
    if (mkdir(n.constData(), 0700) != 0 && errno != EEXIST)
        return falla(QStringLiteral("No se puede crear la carpeta %1: %2").arg(ruta, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at this path fails the next check even if
    // it points to a folder.
    if (lstat(n.constData(), &st) != 0)
        return falla(QStringLiteral("No se puede leer la carpeta %1").arg(ruta));
    if (!S_ISDIR(st.st_mode))
        return falla(QStringLiteral("%1 no es una carpeta").arg(ruta));
    if (st.st_uid != geteuid())
        return falla(QStringLiteral("La carpeta %1 pertenece a otro usuario").arg(ruta));
    // Reached only for a folder of our own: one with 0755, say, is narrowed to 0700.
    if ((st.st_mode & 0777) != 0700 && chmod(n.constData(), 0700) != 0)
        return falla(QStringLiteral("No se pueden ajustar los permisos de %1").arg(ruta));
    return true;
}

// ---------------------------------------------------------------- single instance

InstanciaUnica::InstanciaUnica(const QString& nombre)
    // The computer's name in the file name: a data folder shared by mistake
    // does not lock out the other computers.
    : ruta_(Estacion::ArchivoDatos(nombre + QLatin1Char('-') + QString(Estacion::NombreEquipo()).replace(QLatin1Char('/'), QLatin1Char('_'))
                                   + QStringLiteral(".lock")))
{
}

InstanciaUnica::~InstanciaUnica()
{
    Libera();
}

// Tries the lock every 50 ms until esperaMs has passed; with 0 there is a single attempt unless a
// signal interrupts it. otraCopia_ becomes true only when another holder kept the lock to the end
// of the wait, which tells that case from a file that cannot be opened or locked.
bool InstanciaUnica::Toma(int esperaMs)
{
    if (Tomada())
        return true;
    otraCopia_ = false;
    const QByteArray n = QFile::encodeName(ruta_);
    // Reading is enough to lock a file: a file left in a folder that can no
    // longer be written still serves.
    bool escribible = true;
    // There is no O_TRUNC because the file may belong to a running holder, whose number must stay
    // until the lock is ours. O_CLOEXEC keeps programs started later from inheriting the
    // descriptor and with it the lock.
    int fd = open(n.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        escribible = false;
        fd = open(n.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0)
        return false;  // the folder cannot be written and holds no lock file
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        // An interrupted call is simply tried again; any other error means that waiting will not
        // help.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            close(fd);
            return false;
        }
        if (errno == EWOULDBLOCK && reloj.elapsed() >= esperaMs) {
            close(fd);
            otraCopia_ = true;
            return false;
        }
        QThread::msleep(50);
    }
    fd_ = fd;
    if (escribible) {
        const QByteArray pid = QByteArray::number(static_cast<qlonglong>(getpid())) + '\n';
        // The number is written only once the lock is held, and a failure here is ignored because
        // the lock alone decides.
        if (ftruncate(fd_, 0) == 0)
            (void)!pwrite(fd_, pid.constData(), static_cast<size_t>(pid.size()), 0);
    }
    return true;
}

bool InstanciaUnica::Tomada() const
{
    return fd_ >= 0;
}

void InstanciaUnica::Libera()
{
    // The file itself stays on disk, so its presence does not mean that a copy is running. Setting
    // fd_ to -1 makes a second call, such as the destructor's, do nothing.
    if (fd_ >= 0) {
        close(fd_);  // closing the only descriptor lets go of the lock
        fd_ = -1;
    }
}

QString InstanciaUnica::Ruta() const
{
    return ruta_;
}

bool InstanciaUnica::Retenida(const QString& ruta)
{
    const QByteArray n = QFile::encodeName(ruta);
    const int fd = open(n.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Only a missing file counts as free; one that exists but cannot be opened is reported as
    // held.
    if (fd < 0)
        return errno != ENOENT;
    // The lock a holder keeps is exclusive: a shared one is refused while
    // it lives, whichever process (or descriptor of this one) holds it.
    bool retenida = true;
    for (;;) {
        if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
            retenida = false;
            flock(fd, LOCK_UN);
            break;
        }
        // A refused lock, like any error other than an interruption, leaves retenida true.
        if (errno != EINTR)
            break;
    }
    close(fd);
    return retenida;
}

}  // namespace platform::lib
