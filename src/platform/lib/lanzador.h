// Starting other programs: the suite's programs by name, this program again
// (self-restart), and documents with the program the desktop gives them.
//
// A program always starts with its own argument list, never through a
// shell: no argument is ever split, quoted or expanded.
//
// Names map to executables through the section "Programas" of the station's
// INI file (key: the name as the caller writes it, with or without ".exe",
// without regard to case; value: the executable, relative to the program
// folder unless absolute). Without a setting the name is looked up in the
// program folder as written, in lower case, and without ".exe". A name
// written as a Windows path ("C:\Sistemas\Articulos.exe") is looked up by
// its last part.
//
// The application uses the real launcher; tests install a recording one:
//   LanzadorRegistro registro;
//   LanzadorInstalado uso(registro);
//   ... code that starts programs ...
//   EXPECT_EQ(registro.Llamadas()[0].argumentos, (QStringList{...}));
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform::lib {

// What a start gave: the process id, or the reason it failed.
struct ResultadoInicio {
    bool ok = false;
    qint64 idProceso = 0;
    QString error;
    explicit operator bool() const { return ok; }
};

class Lanzador {
public:
    virtual ~Lanzador() = default;
    // Starts `programa` (a path) with `argumentos`, in `carpeta` when given,
    // with this program's environment plus the "NAME=value" entries of
    // `entorno` (what must not show on a command line, such as a password);
    // nothing is waited for.
    virtual ResultadoInicio Inicia(const QString& programa, const QStringList& argumentos,
                                   const QString& carpeta = QString(), const QStringList& entorno = {}) = 0;
    // Opens a document (a file, or an http/https address) with the program
    // the desktop associates with it.
    virtual ResultadoInicio AbreDocumento(const QString& archivo) = 0;
};

// QProcess::startDetached; documents through "xdg-open" (or the program
// named by the environment variable RECEPCION_ABRIR).
class LanzadorReal : public Lanzador {
public:
    ResultadoInicio Inicia(const QString& programa, const QStringList& argumentos,
                           const QString& carpeta = QString(), const QStringList& entorno = {}) override;
    ResultadoInicio AbreDocumento(const QString& archivo) override;
};

// Records every start and answers with a set result (success by default).
class LanzadorRegistro : public Lanzador {
public:
    struct Llamada {
        QString programa;   // empty for a document
        QStringList argumentos;
        QString carpeta;
        QString documento;  // set for a document
        QStringList entorno;
    };
    ResultadoInicio Inicia(const QString& programa, const QStringList& argumentos,
                           const QString& carpeta = QString(), const QStringList& entorno = {}) override;
    ResultadoInicio AbreDocumento(const QString& archivo) override;

    const std::vector<Llamada>& Llamadas() const { return llamadas_; }
    void Limpia() { llamadas_.clear(); }
    // The next starts fail with this reason (empty: succeed again).
    void FallaCon(const QString& error) { falla_ = error; }

private:
    std::vector<Llamada> llamadas_;
    QString falla_;
};

// The current launcher (the real one unless another is installed).
Lanzador& lanzador();
// Installs `l` (nullptr restores the real one); returns the previous one.
Lanzador* InstalaLanzador(Lanzador* l);

class LanzadorInstalado {
public:
    explicit LanzadorInstalado(Lanzador& l) : previo_(InstalaLanzador(&l)) {}
    ~LanzadorInstalado() { InstalaLanzador(previo_); }
    LanzadorInstalado(const LanzadorInstalado&) = delete;
    LanzadorInstalado& operator=(const LanzadorInstalado&) = delete;
private:
    Lanzador* previo_;
};

// Opens a web page with the desktop's program: only an http or https address
// with a host goes; anything else (a local file or folder, "file:", another
// scheme) starts nothing and fails with "No es una dirección web: " and the
// text.
ResultadoInicio AbreDireccionWeb(const QString& direccion);

// The executable of a program of the suite, or no value when none is found.
std::optional<QString> ResuelvePrograma(const QString& nombre);

// Starts a program of the suite by name. A name that maps to no executable
// fails with "No se encuentra el programa " and the name, without starting
// anything.
ResultadoInicio IniciaPrograma(const QString& nombre, const QStringList& argumentos,
                               const QStringList& entorno = {});

// Starts this program again with `argumentos` (the self-restart).
ResultadoInicio ReiniciaPrograma(const QStringList& argumentos);

// The system's message for a program that could not be started, shown
// through the operator: "Opcion no Implementada!", a line break and
// "Comuniquese con su proveedor de sistemas", critical icon, title "Atención".
void AvisaProgramaNoDisponible();

}  // namespace platform::lib
