// Steps of a routine that traps its own errors: a step that throws goes to
// the routine's error dialog, whose reply decides what follows: 4 (retry)
// runs the step again, 5 (ignore) goes on with the next step, any other
// reply leaves the routine.
//
//   Pasos p("CuentaItems&", Pasos::Dialogo::BaseDeDatos);
//   if (!p.Corre([&] { ... })) return 0;      // left on the operator's reply
#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

namespace vouchers {

class Pasos {
public:
    enum class Dialogo { BaseDeDatos, Biblioteca };
    Pasos(QString rutina, Dialogo dialogo) : rutina_(std::move(rutina)), dialogo_(dialogo) {}

    // Runs the step; false when the routine must leave.
    template <class F>
    bool Corre(F&& paso)
    {
        if (salir_)
            return false;
        for (;;) {
            try {
                paso();
                return true;
            } catch (const std::overflow_error& e) {
                if (!Decide(6, QStringLiteral("Desbordamiento: ") + QString::fromUtf8(e.what())))
                    return false;
            } catch (const std::exception& e) {
                if (!Decide(5, QString::fromUtf8(e.what())))
                    return false;
            }
            if (reintenta_)
                continue;
            return true;
        }
    }
    bool Salio() const { return salir_; }

private:
    // Asks the error dialog; false when the routine leaves.
    bool Decide(long numero, const QString& descripcion);

    QString rutina_;
    Dialogo dialogo_;
    bool salir_ = false;
    bool reintenta_ = false;
};

}  // namespace vouchers
