/*
 * Keeps a wait sign's title, text and open state apart from the sign on screen, so that it can be
 * taken down and put back. MuestraCartel opens it, ActualizaCartel rewrites its text and passes on
 * a stop request, and CierraCartel ends it. In between, CartelVisible may drop and recreate the
 * sign.
 */
#include "platform/ui/cartelespera.h"

#include "platform/ui/operador.h"

namespace platform::ui {

CartelEspera::CartelEspera() = default;
// Defined here, where Cartel is a complete type, as unique_ptr needs in order to delete it.
CartelEspera::~CartelEspera() = default;

void CartelEspera::Muestra()
{
    cartel_.reset();
    cartel_ = operador().MuestraCartel(texto_, cancelable_);
}

void CartelEspera::MuestraCartel(const QString& titulo, bool cancelable)
{
    titulo_ = titulo;
    texto_ = titulo;
    cancelable_ = cancelable;
    abierto_ = true;
    Muestra();
}

bool CartelEspera::Cancelado()
{
    return cartel_ && cartel_->Cancelado();
}

void CartelEspera::ActualizaCartel(int& avance, const QString& mensaje, const QString& linea2)
{
    if (!abierto_)
        return;
    QString t = titulo_;
    if (!mensaje.isEmpty())
        t += QLatin1Char('\n') + mensaje;
    if (!linea2.isEmpty())
        t += QLatin1Char('\n') + linea2;
    // Kept even while the sign is hidden, so showing it again brings up the latest message.
    texto_ = t;
    if (cartel_) {
        cartel_->Texto(texto_);
        if (cartel_->Cancelado())
            avance = 1;
    }
}

void CartelEspera::ActualizaCartel(bool& detener, const QString& titulo, const QString& mensaje, const QString& barra)
{
    if (!abierto_)
        return;
    titulo_ = titulo;
    int avance = 0;
    ActualizaCartel(avance, mensaje, barra);
    // The flag is only ever raised, so a true passed in stays true.
    if (avance != 0)
        detener = true;
}

void CartelEspera::CierraCartel()
{
    abierto_ = false;
    cartel_.reset();
}

void CartelEspera::CartelVisible(bool visible)
{
    if (!abierto_)
        return;
    if (!visible)
        cartel_.reset();
    else if (!cartel_)
        Muestra();
}

bool CartelEspera::Visible() const
{
    return cartel_ != nullptr;
}

}  // namespace platform::ui
