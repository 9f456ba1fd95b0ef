#include "cash/desk/apertura.h"
#include "app/subsistemas.h"
#include "controlwindow/frmcrtolhotel.h"
#include "platform/lib/estacion.h"
#include "platform/ui/operadorqt.h"
#include "startup/principalhotel.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("recepcion"));
    platform::ui::OperadorQt operador;
    platform::ui::OperadorInstalado instalado(operador);

    startup::PrincipalHotel entrada;
    entrada.AperturaCaja = cash::AbreCaja;
    entrada.UltimaFecha = cash::FechaOperativaReinicio;
    entrada.CreaVentanaControl = [] { return controlwindow::CreaVentanaControl(InstalaSubsistemas); };
    if (entrada.Main(platform::lib::Estacion::ArgumentosComando()) != startup::PrincipalHotel::Resultado::VentanaControl)
        return 1;
    return app.exec();
}
