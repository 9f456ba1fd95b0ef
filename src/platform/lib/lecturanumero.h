// Reading a number typed or stored as text (shared by the amount and the
// text-to-number conversions). See Importe::Lee for the accepted forms.
#pragma once

#include <QString>
#include <optional>

class QLocale;

namespace platform::lib {

struct NumeroLeido {
    bool negativo = false;
    QString entero;    // digits only, may be empty (".5")
    QString fraccion;  // digits only
    QString TextoC() const  // "-12.5" form for QString::toDouble
    {
        return (negativo ? QStringLiteral("-") : QString()) + (entero.isEmpty() ? QStringLiteral("0") : entero)
            + (fraccion.isEmpty() ? QString() : QStringLiteral(".") + fraccion);
    }
};

std::optional<NumeroLeido> LeeNumero(const QString& texto, const QLocale& locale);

}  // namespace platform::lib
