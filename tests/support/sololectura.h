// A file or folder a test makes read-only for the rest of its scope, even
// for a test run as the superuser (who writes through permission bits): the
// write bits are taken away and, where the file system allows, the entry is
// made immutable. Everything is put back when the object goes.
#pragma once

#include <QString>
#include <sys/types.h>

namespace testsupport {

class SoloLectura {
public:
    explicit SoloLectura(const QString& ruta);
    ~SoloLectura();
    SoloLectura(const SoloLectura&) = delete;
    SoloLectura& operator=(const SoloLectura&) = delete;

    // Whether this process can no longer write the entry (a test that cannot
    // make the fault skips itself).
    bool Hecho() const;

private:
    QString ruta_;
    mode_t modo_ = 0;
    bool inmutable_ = false;
};

}  // namespace testsupport
