// The station: who and where the program runs.
//
// Folders:
//  - program folder: the folder of the executable (read-only files that ship
//    with the program);
//  - data folder: the station's writable files (JQERR.LOG, BASES.TXT,
//    consultas.qvx, Printers.Fis, Comanderas.cfg, CN000pr.INI, ...). The
//    environment variable RECEPCION_DATA names it; without it,
//    $XDG_DATA_HOME/recepcion (~/.local/share/recepcion). Created on first
//    use, mode 0700;
//  - temporary folder: a private per-user folder (mode 0700, owned by the
//    user) for generated files: pages, exports, window settings. It sits
//    under the folder named by TMP or TEMP (the suite's rule), else under
//    the system's temporary folder. Every rule that picks TEMP, TMP or the
//    library's folder ends here.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace platform::lib {

class Estacion {
public:
    // The computer name and the login user, as the system reports them.
    static QString NombreEquipo();
    static QString Usuario();
    // The station key: computer name, "|", user, upper-cased, trimmed and cut
    // to 50 characters.
    static QString ClaveEstacion();
    static QString ClaveEstacion(const QString& equipo, const QString& usuario);
    // The computer name, "|" and the user exactly as reported (no change of
    // case, no cut): the per-station rows of some tables use it.
    static QString EquipoUsuario();

    // Folders, each without a trailing separator.
    static QString CarpetaPrograma();
    static QString CarpetaDatos();
    static QString CarpetaTemporal();
    // A file of the data folder.
    static QString ArchivoDatos(const QString& nombre);
    // The same path for a reader that takes a missing file as none: the
    // folder is neither looked at nor made (a missing folder holds no file).
    static QString ArchivoDatosParaLeer(const QString& nombre);

    // For tests and embedding: fixed folders instead of the rules above
    // (an empty text goes back to the rules).
    static void EstableceCarpetaPrograma(const QString& carpeta);
    static void EstableceCarpetaDatos(const QString& carpeta);
    static void EstableceCarpetaTemporal(const QString& carpeta);

    // The program's command line: the arguments after the program's name,
    // and the same joined by blanks (the suite's command line is one text).
    static QStringList ArgumentosComando();
    static QString LineaComando();
    static void EstableceArgumentosComando(const QStringList& argumentos);

    // The executable of this program (self-restart).
    static QString Ejecutable();

    // Makes `carpeta` (and its parents) a folder only the user can enter:
    // created when missing with mode 0700; an existing folder must be a real
    // folder (not a link) owned by the user, and is set to 0700. Returns
    // false with a reason when the folder cannot be used.
    static bool AseguraCarpetaPrivada(const QString& carpeta, QString* error = nullptr);
};

// One running copy of the program per user and station: an advisory lock on
// a file (name, "-", computer name, ".lock") of the data folder. The lock is
// held while the object lives; the system lets go of it when its process
// ends however it ends, so a file left behind by a copy that was killed is
// taken over at once, even where the folder can no longer be written. The
// file itself stays (removing it would let two copies lock two files of
// one name); while held it names the owner's process id.
class InstanciaUnica {
public:
    explicit InstanciaUnica(const QString& nombre = QStringLiteral("recepcion"));
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // Takes the lock, waiting up to `esperaMs` for another copy to let go
    // (a restarted copy waits for the one that started it). True when held.
    bool Toma(int esperaMs = 0);
    bool Tomada() const;
    // After a failed Toma: true when another copy holds the lock, false when
    // the lock file could not be made (the data folder cannot be written).
    bool OtraCopia() const { return otraCopia_; }
    void Libera();
    QString Ruta() const;
    // Whether a running copy holds the lock of the file `ruta` (a lock
    // another process may have taken: a copy that ended holds none). A
    // file that cannot be read is taken as held; a missing one as free.
    static bool Retenida(const QString& ruta);

private:
    QString ruta_;
    int fd_ = -1;  // the open lock file while the lock is held
    bool otraCopia_ = false;
};

}  // namespace platform::lib
