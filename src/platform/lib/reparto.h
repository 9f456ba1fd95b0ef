// An amount shared out in proportion to some weights, every share to the
// ten-thousandth, the shares adding up to the amount exactly.
//
//   // 1000 over three groups of 56,000.00, 19,999.995 and 3,500.00: rounded
//   // on their own the shares come to 1000.0001; the largest gives it back:
//   // 704.4025 + 251.5723 + 44.0252 = 1000
//   const auto partes = platform::lib::Reparte(Importe(1000), {a, b, c}, {2100, 1050, 0});
//
// Each share is the amount times its weight over the weights' sum, worked
// out exactly and rounded half to even at the fourth decimal; what the
// rounded shares leave against the amount (a ten-thousandth or a few) is
// taken by the share of the largest weight, and between equal weights by
// the one of the highest `desempate` (a VAT group's rate), so the same
// weights share an amount the same way in whatever order they come.
#pragma once

#include "platform/lib/importe.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::lib {

inline std::vector<Importe> Reparte(Importe importe, const std::vector<Importe>& pesos,
                                    const std::vector<std::int64_t>& desempate = {})
{
    std::vector<Importe> partes(pesos.size());
    __int128 suma = 0;
    for (Importe p : pesos)
        suma += p.Crudo();
    if (suma == 0 || pesos.empty())
        return partes;
    const auto clave = [&](std::size_t i) { return i < desempate.size() ? desempate[i] : std::int64_t(0); };
    std::size_t mayor = 0;
    Importe repartido;
    for (std::size_t i = 0; i < pesos.size(); ++i) {
        const __int128 producto = static_cast<__int128>(importe.Crudo()) * pesos[i].Crudo();
        __int128 cociente = producto / suma;
        const __int128 resto = producto % suma;
        // Half to even, on the exact quotient, whatever the signs.
        const __int128 doble = 2 * (resto < 0 ? -resto : resto);
        const __int128 divisor = suma < 0 ? -suma : suma;
        const bool negativo = (producto < 0) != (suma < 0);
        if (doble > divisor || (doble == divisor && cociente % 2 != 0))
            cociente += negativo ? -1 : 1;
        partes[i] = Importe::DeCrudo(static_cast<std::int64_t>(cociente));
        repartido += partes[i];
        const std::int64_t a = pesos[i].Crudo() < 0 ? -pesos[i].Crudo() : pesos[i].Crudo();
        const std::int64_t m = pesos[mayor].Crudo() < 0 ? -pesos[mayor].Crudo() : pesos[mayor].Crudo();
        if (a > m || (a == m && clave(i) > clave(mayor)))
            mayor = i;
    }
    partes[mayor] += importe - repartido;
    return partes;
}

}  // namespace platform::lib
