#include "app/programa.h"

#include "app/salidaporsenal.h"
#include "app/subsistemas.h"
#include "cash/desk/apertura.h"
#include "controlwindow/frmcrtolhotel.h"
#include "database/db_dll.h"
#include "platform/lib/estacion.h"
#include "platform/lib/finprograma.h"
#include "platform/ui/operadorqt.h"
#include "startup/principalhotel.h"

#include <QApplication>
#include <QPointer>

namespace app {

int Programa(int argc, char** argv, platform::ui::Operador* operador)
{
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("recepcion"));
    QApplication::setApplicationVersion(QStringLiteral(RECEPCION_VERSION));
    // A box without a title of its own is titled with the program's name.
    platform::ui::OperadorQt enPantalla(QStringLiteral("Recepción"));
    platform::ui::OperadorInstalado instalado(operador ? *operador : enPantalla);

    int codigo = 0;
    {
        QPointer<controlwindow::FrmCrtolHotel> ventana;
        // A stop asked by the system ends the program as "Salir" does.
        SalidaPorSenal salida([&ventana] { return ventana.data(); });
        startup::PrincipalHotel entrada;
        entrada.AperturaCaja = cash::AbreCaja;
        entrada.ReanudaCaja = cash::ReanudaCaja;
        entrada.CreaVentanaControl = [&ventana] {
            controlwindow::FrmCrtolHotel* w = controlwindow::CreaVentanaControl(InstalaSubsistemas);
            ventana = w;
            return w;
        };
        switch (entrada.Main(platform::lib::Estacion::ArgumentosComando())) {
        case startup::PrincipalHotel::Resultado::VentanaControl:
            // The window's unload lets the station's claims go, before the
            // database object is released; a window a stop unloaded
            // meanwhile has nothing left to run.
            codigo = ventana && ventana->Descargada() ? 0 : QApplication::exec();
            break;
        case startup::PrincipalHotel::Resultado::AperturaCancelada:
            codigo = 0;
            break;
        default:
            // A start refused on its own; one a stop by signal ended (its
            // question answered as Escape answers it) ends as every such
            // stop does.
            codigo = salida.Pedida() ? 0 : 1;
            break;
        }
    }
    // The control window is gone; the connections go before the application.
    platform::lib::LiberaRecursos();
    return codigo;
}

}  // namespace app
