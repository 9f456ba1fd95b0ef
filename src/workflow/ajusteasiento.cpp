#include "workflow/ajusteasiento.h"

#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

namespace workflow {

using platform::lib::FuncionesGenerales;

namespace {

// The balancing line for a difference the caller has accepted.
void Linea(Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea, QString& DebeHaber, bool Normal)
{
    const QString redondeo = ModGlobal::Cfg(QStringLiteral("CompraCuentaRedondeo"));
    Cuenta = redondeo.trimmed().isEmpty() ? ModGlobal::Cfg(QStringLiteral("CuentaDesCuentosOtorgados")) : redondeo;
    // The line goes on the side that is short.
    const bool faltaHaber = Debe > Haber;
    DebeHaber = (faltaHaber == Normal) ? QStringLiteral("H") : QStringLiteral("D");
    const Importe diferencia = Debe - Haber;
    ImporteLinea = diferencia < Importe() ? -diferencia : diferencia;
}

Importe Absoluta(Importe i) { return i < Importe() ? -i : i; }

}  // namespace

bool AjusteRedondeoAsiento(Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea, QString& DebeHaber,
                           bool Normal)
{
    if (Debe == Haber)
        return false;
    const Importe tolerancia = FuncionesGenerales::TextoAImporte(ModGlobal::Cfg(QStringLiteral("ToleranciaRedondeo")));
    if (!(Absoluta(Debe - Haber) < tolerancia))
        return false;
    Linea(Debe, Haber, Cuenta, ImporteLinea, DebeHaber, Normal);
    return true;
}

bool AjusteDiferenciaAsiento(Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea, QString& DebeHaber,
                             bool Normal, int LineasAsiento)
{
    if (Debe == Haber)
        return false;
    // The smallest unit of the currency, once per line of the entry: what
    // rounding each line to the printer's amounts can leave behind.
    const int digitos = qBound(0, platform::lib::Regional::DigitosMoneda(), 4);
    std::int64_t unidad = Importe::kEscala;
    for (int i = 0; i < digitos; ++i)
        unidad /= 10;
    const Importe limite = Importe::DeCrudo(unidad * std::max(1, LineasAsiento));
    const Importe diferencia = Absoluta(Debe - Haber);
    if (diferencia > limite) {
        platform::ui::MsgBox(QStringLiteral("El asiento difiere en ") + diferencia.Texto(4)
                                 + QStringLiteral(" entre el Debe y el Haber, más de lo que el redondeo de ")
                                 + QString::number(std::max(1, LineasAsiento))
                                 + QStringLiteral(" lineas puede explicar. No se ajusta."),
                             platform::ui::vbExclamation + platform::ui::vbOKOnly,
                             QStringLiteral("Aviso al Operador"));
        return false;
    }
    Linea(Debe, Haber, Cuenta, ImporteLinea, DebeHaber, Normal);
    return true;
}

}  // namespace workflow
