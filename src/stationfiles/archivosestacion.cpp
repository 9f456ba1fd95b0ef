/*
 * Builds the layout used to split and assemble each kind of record from the widths and line-end
 * flag that its struct declares.
 */
#include "stationfiles/archivosestacion.h"

#include "platform/lib/archivoregistros.h"

#include <vector>

namespace stationfiles {

namespace {
template <typename Registro>
const platform::lib::FormatoRegistro& FormatoDe() {
    // One static per record type, built on first use, so the returned reference stays valid.
    static const platform::lib::FormatoRegistro formato(
        std::vector<int>(Registro::Anchos.begin(), Registro::Anchos.end()), Registro::TerminaEnCrLf);
    return formato;
}
}  // namespace

const platform::lib::FormatoRegistro& RegistroImpresoraFiscal::Formato() { return FormatoDe<RegistroImpresoraFiscal>(); }
const platform::lib::FormatoRegistro& RegistroComandera::Formato() { return FormatoDe<RegistroComandera>(); }

}  // namespace stationfiles
