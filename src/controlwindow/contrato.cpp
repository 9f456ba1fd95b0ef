/*
 * Converts toolbar keys to their texts and back through one shared table, and defines the
 * interfaces' virtual destructors.
 */
#include "controlwindow/contrato.h"

#include <array>

namespace controlwindow {

namespace {

// Indexed by the numeric value of TeclaBarra, so the texts must stay in the enum's order.
constexpr std::array<const char*, static_cast<size_t>(TeclaBarra::Cantidad)> kTextosTecla{
    "NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "PLANILLA", "CANCELAR", "GRABAR", "CERRAR"};

}  // namespace

QString TextoTecla(TeclaBarra tecla)
{
    const auto i = static_cast<size_t>(tecla);
    return i < kTextosTecla.size() ? QString::fromLatin1(kTextosTecla[i]) : QString();
}

bool TeclaDeTexto(const QString& texto, TeclaBarra& tecla)
{
    const QString t = texto.trimmed();
    for (size_t i = 0; i < kTextosTecla.size(); ++i) {
        // Case is ignored; tecla stays untouched when nothing matches.
        if (t.compare(QLatin1String(kTextosTecla[i]), Qt::CaseInsensitive) == 0) {
            tecla = static_cast<TeclaBarra>(i);
            return true;
        }
    }
    return false;
}

ContribucionPestana::~ContribucionPestana() = default;
Anfitrion::~Anfitrion() = default;

}  // namespace controlwindow
