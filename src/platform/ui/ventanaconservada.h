// A modal window of logic that its maker keeps from one use to the next,
// because building it is most of the cost of showing it. The maker marks it
// once; every operator runs it like any other window (Operador::Ventana) and
// afterwards hides it instead of deleting it. The maker deletes it.
//
// This header pulls in no Widgets header.
#pragma once

#include <QObject>
#include <QVariant>

namespace platform::ui {

inline constexpr const char* kVentanaConservada = "VentanaConservada";

inline void ConservaVentana(QObject* ventana)
{
    if (ventana)
        ventana->setProperty(kVentanaConservada, true);
}

inline bool EsVentanaConservada(const QObject* ventana)
{
    return ventana && ventana->property(kVentanaConservada).toBool();
}

}  // namespace platform::ui
