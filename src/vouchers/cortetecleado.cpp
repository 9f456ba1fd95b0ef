#include "vouchers/cortetecleado.h"

#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/lib/lecturanumero.h"
#include "startup/formatos.h"
#include "vouchers/grillas.h"

#include <QLocale>

namespace vouchers {

using platform::lib::Importe;

QString CorteTecleado(const QString& texto, int decimales)
{
    // Read as an amount of the station would read it, digit by digit, so
    // that the cut sees every typed decimal (an amount rounds at the fourth).
    const auto leido = platform::lib::LeeNumero(texto, platform::lib::Regional::Locale());
    if (!leido || leido->fraccion.size() <= decimales)
        return texto;
    platform::lib::NumeroLeido cortado = *leido;
    cortado.fraccion.truncate(decimales);
    const auto importe = Importe::Lee(cortado.TextoC(), QLocale::c());
    return importe ? TextoImporte(*importe) : texto;
}

QString CantidadTecleada(const QString& texto)
{
    QString t = texto;
    const qsizetype marcas = t.count(QLatin1Char('.')) + t.count(QLatin1Char(','));
    if (marcas == 1) {
        const QString decimal = platform::lib::Regional::SeparadorDecimal();
        t.replace(QLatin1Char('.'), decimal);
        t.replace(QLatin1Char(','), decimal);
    }
    return CorteTecleado(t, kDecimalesCantidad);
}

QString PrecioTecleado(const QString& texto)
{
    if (!platform::lib::LeeNumero(texto, platform::lib::Regional::Locale()))
        return texto;
    return ModGlobal::FmtMoneda(texto, ModGlobal::DecimalesConfigurados, false);
}

double PorcentajeRedondeado(double porcentaje)
{
    // Through its text, so that a percentage of four decimals or fewer,
    // whose double may lie just below or above it, is kept as it reads.
    const auto importe = Importe::Lee(TextoNumero(porcentaje), platform::lib::Regional::Locale());
    return importe ? platform::lib::FuncionesGenerales::TextoADoble(TextoImporte(*importe)) : porcentaje;
}

}  // namespace vouchers
