/*
 * Decides whether the gap between the debit and credit totals of an accounting entry may be closed
 * with one balancing line, and works out that line's account, amount and side. The two Ajuste
 * functions differ only in the limit they accept; both leave the output arguments untouched when
 * they return false.
 */
#include "generation/ajusteasiento.h"

#include "database/db_dll.h"
#include "generation/claves.h"
#include "platform/lib/funcionesgenerales.h"
#include "startup/modglobal.h"

#include <algorithm>

namespace generation {

using platform::lib::FuncionesGenerales;

namespace {

QString Cfg(DB_Dll& db, const QString& clave)
{
    return CfgLote(db, clave);
}

Importe Absoluta(Importe i) { return i < Importe() ? -i : i; }

// The balancing line for a difference the caller has accepted.
void Linea(DB_Dll& db, Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea, QString& DebeHaber,
           bool Normal)
{
    const QString redondeo = Cfg(db, QStringLiteral("CompraCuentaRedondeo"));
    Cuenta = redondeo.trimmed().isEmpty() ? Cfg(db, QStringLiteral("CuentaDesCuentosOtorgados")) : redondeo;
    // The line goes on the side that is short.
    const bool faltaHaber = Debe > Haber;
    // Debe 100.00 and Haber 99.98 give "H" with 0.02 when Normal is true; with Normal false the
    // sides swap and the same gap gives "D".
    DebeHaber = (faltaHaber == Normal) ? QStringLiteral("H") : QStringLiteral("D");
    ImporteLinea = Absoluta(Debe - Haber);
}

}  // namespace

bool AjusteRedondeoAsiento(DB_Dll& db, Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea,
                           QString& DebeHaber, bool Normal)
{
    if (Debe == Haber)
        return false;
    const Importe tolerancia = FuncionesGenerales::TextoAImporte(Cfg(db, QStringLiteral("ToleranciaRedondeo")));
    // The comparison is strict: a gap equal to the tolerance is refused, and a tolerance of zero
    // refuses every gap.
    if (!(Absoluta(Debe - Haber) < tolerancia))
        return false;
    Linea(db, Debe, Haber, Cuenta, ImporteLinea, DebeHaber, Normal);
    return true;
}

Importe LimiteDiferenciaAsiento(int LineasAsiento)
{
    const int digitos = qBound(0, platform::lib::Regional::DigitosMoneda(), 4);
    std::int64_t unidad = Importe::kEscala;
    for (int i = 0; i < digitos; ++i)
        unidad /= 10;
    // One smallest currency unit per line, and at least one unit: with 2 currency digits, 5 lines
    // allow 0.05 and 0 lines still allow 0.01.
    return Importe::DeCrudo(unidad * std::max(1, LineasAsiento));
}

bool AjusteDiferenciaAsiento(DB_Dll& db, Importe Debe, Importe Haber, QString& Cuenta, Importe& ImporteLinea,
                             QString& DebeHaber, bool Normal)
{
    if (Debe == Haber)
        return false;
    // The bound is fixed here, not read from the settings.
    if (!(Absoluta(Debe - Haber) < Importe(99999999)))
        return false;
    Linea(db, Debe, Haber, Cuenta, ImporteLinea, DebeHaber, Normal);
    return true;
}

}  // namespace generation
