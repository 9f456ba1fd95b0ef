// The suite's entries editor: a program of its own that opens the entry
// correction on its own (closing the window ends the program). It takes
// the suite's command line; the control pages start it with
// "@DESDECOMANDA", the voucher type, "|" and the voucher id as the
// additional parameter, and it opens on that voucher's entry.
//
//   return accounting::ProgramaEditor(argc, argv);          // main()
//
//   accounting::EditorAsientos e;                            // a test
//   if (e.Main(argumentos) == EditorAsientos::Resultado::Ventana) ... e.Ventana()
#pragma once

#include <QPointer>
#include <QStringList>
#include <memory>

namespace platform::ui { class Operador; }

namespace accounting {

class FrmModificaAsientos;
class ModificaAsientos;

class EditorAsientos {
public:
    enum class Resultado {
        Ventana,      // the window is shown; the program runs
        SinConexion,  // no connection could be opened
    };
    EditorAsientos();
    ~EditorAsientos();
    EditorAsientos(const EditorAsientos&) = delete;
    EditorAsientos& operator=(const EditorAsientos&) = delete;

    // The connection from the suite's command line (the password from the
    // environment when the line brings none), then the window, loaded.
    Resultado Main(const QStringList& argumentos);
    FrmModificaAsientos* Ventana() const;
    ModificaAsientos* Logica() const { return logica_.get(); }

private:
    std::unique_ptr<ModificaAsientos> logica_;
    QPointer<FrmModificaAsientos> ventana_;
};

// The whole run of the program; main() only calls it.
int ProgramaEditor(int argc, char** argv, platform::ui::Operador* operador = nullptr);

}  // namespace accounting
