// The wait sign of long tasks, shown through the operator seam.
//
//   CartelEspera cartel;
//   cartel.MuestraCartel("Informe de Caja", true);      // true: with a cancel button
//   int avance = 0;
//   cartel.ActualizaCartel(avance, "Obteniendo Saldo Actual");
//   if (avance != 0) ...the operator asked to stop...
//   cartel.CierraCartel();
//
// Each call lets pending events run. Closing (or destroying) the object hides
// the sign; calls on a closed sign do nothing.
#pragma once

#include <QString>
#include <memory>

namespace platform::ui {

class Cartel;

class CartelEspera {
public:
    CartelEspera();
    ~CartelEspera();
    CartelEspera(const CartelEspera&) = delete;
    CartelEspera& operator=(const CartelEspera&) = delete;

    void MuestraCartel(const QString& titulo, bool cancelable = false);
    // Shows the message (and a second line); `avance` comes back 1 when the
    // operator asked to stop, else as it went.
    void ActualizaCartel(int& avance, const QString& mensaje, const QString& linea2 = QString());
    // The same with a stop flag, the title, the message and a bar of text ("|||").
    void ActualizaCartel(bool& detener, const QString& titulo, const QString& mensaje, const QString& barra);
    void CierraCartel();
    // Hides the sign for a while (a message box over it) and shows it again.
    void CartelVisible(bool visible);
    bool Visible() const;
    // Whether the operator asked to stop (and the sign lets them).
    bool Cancelado();

private:
    void Muestra();
    QString titulo_;
    QString texto_;
    bool cancelable_ = false;
    bool abierto_ = false;
    std::unique_ptr<Cartel> cartel_;
};

}  // namespace platform::ui
