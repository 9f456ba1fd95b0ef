/*
 * Takes write access away from a path for as long as an object lives: the constructor saves the
 * mode and clears the write bits, adding the immutable flag for root, and the destructor undoes
 * both from the saved state.
 */
#include "support/sololectura.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Sets or clears the immutable flag; false where the file system or the
// process's rights do not allow it.
bool Inmutable(const QByteArray& ruta, bool activo)
{
    const int fd = open(ruta.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int banderas = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &banderas) == 0;
    if (ok) {
        // Changes one bit and hands the entry's other flags back as they were read.
        banderas = activo ? (banderas | FS_IMMUTABLE_FL) : (banderas & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &banderas) == 0;
    }
    close(fd);
    return ok;
}

}  // namespace

SoloLectura::SoloLectura(const QString& ruta) : ruta_(ruta)
{
    const QByteArray n = QFile::encodeName(ruta_);
    struct stat st {};
    if (stat(n.constData(), &st) != 0)
        return;
    modo_ = st.st_mode & 07777;
    // For example 0644 becomes 0444.
    chmod(n.constData(), modo_ & ~static_cast<mode_t>(0222));
    if (geteuid() == 0)
        inmutable_ = Inmutable(n, true);
}

SoloLectura::~SoloLectura()
{
    const QByteArray n = QFile::encodeName(ruta_);
    // The flag goes first, because chmod fails on an immutable entry.
    if (inmutable_)
        Inmutable(n, false);
    if (modo_ != 0)
        chmod(n.constData(), modo_);
}

bool SoloLectura::Hecho() const
{
    return modo_ != 0 && access(QFile::encodeName(ruta_).constData(), W_OK) != 0;
}

}  // namespace testsupport
