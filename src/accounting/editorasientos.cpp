/*
 * Runs the entries editor as a program: it sets up the application and the operator, connects,
 * shows the window and stays in the event loop until the window finishes. EditorAsientos owns both
 * the logic and the window that refers to it.
 */
#include "accounting/editorasientos.h"

#include "accounting/frmmodificaasientos.h"
#include "accounting/modificaasientos.h"
#include "platform/lib/estacion.h"
#include "platform/lib/finprograma.h"
#include "platform/ui/operadorqt.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
#include "startup/principalhotel.h"

#include <QApplication>

namespace accounting {

EditorAsientos::EditorAsientos() = default;

// The window goes first because its destructor still writes to logica_, which is destroyed after
// this body. The QPointer is null if the window is already gone, and deleting null does nothing.
EditorAsientos::~EditorAsientos()
{
    delete ventana_.data();
}

FrmModificaAsientos* EditorAsientos::Ventana() const { return ventana_.data(); }

EditorAsientos::Resultado EditorAsientos::Main(const QStringList& argumentos)
{
    platform::lib::Estacion::AseguraCarpetaPrivada(platform::lib::Estacion::CarpetaDatos());
    startup::ctx().gLineaComando = startup::UneArgumentos(argumentos);
    QString connString;
    long cursor = 3;
    if (!ModGlobal::ConectarSistema(false, QString(), connString, cursor))
        return Resultado::SinConexion;
    logica_ = std::make_unique<ModificaAsientos>();
    ventana_ = new FrmModificaAsientos(*logica_);
    ventana_->Form_Load();
    ventana_->show();
    return Resultado::Ventana;
}

int ProgramaEditor(int argc, char** argv, platform::ui::Operador* operador)
{
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("editorasientos"));
    QApplication::setApplicationVersion(QStringLiteral(RECEPCION_VERSION));
    platform::ui::OperadorQt enPantalla;
    platform::ui::OperadorInstalado instalado(operador ? *operador : enPantalla);
    // Remains the exit code when no connection could be opened.
    int codigo = 1;
    {
        // The inner block destroys the editor, and with it the window, before LiberaRecursos runs
        // and while the QApplication still exists.
        EditorAsientos editor;
        if (editor.Main(platform::lib::Estacion::ArgumentosComando()) == EditorAsientos::Resultado::Ventana) {
            // Closing the window ends the program.
            QObject::connect(editor.Ventana(), &QDialog::finished, &aplicacion, &QApplication::quit);
            codigo = QApplication::exec();
            ModGlobal::FinalizaSistema();
        }
    }
    platform::lib::LiberaRecursos();
    return codigo;
}

}  // namespace accounting
