/*
 * Holds one window factory for the whole program, empty until assigned.
 */
#include "vouchers/ventanatotales.h"

namespace vouchers {

std::function<std::shared_ptr<VentanaTotales>()>& FabricaVentanaTotales()
{
    static std::function<std::shared_ptr<VentanaTotales>()> fabrica;
    return fabrica;
}

}  // namespace vouchers
