/*
 * Builds the report engine's request for one accounting entry and hands it to the engine in use.
 * ImprimeAsiento takes the program's database object, ArmaPedidoAsiento turns the entry's key into
 * a selection formula and adds report, connection and formulas, and MotorReportesAsientoActual
 * picks the receiver. The installed engine is one pointer shared by the whole program and looked
 * up again at each print, so an engine installed later serves the next print.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "numbering/impresionasiento.h"

#include "database/db_dll.h"
#include "numbering/comun.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

namespace ast {

using namespace detalle;

namespace {

// Keeps the last request; prints nothing.
class MotorPorDefecto final : public MotorReportesAsiento {
public:
    void ImprimeReporte(const PedidoReporteAsiento& pedido) override { ultimo = pedido; }
    PedidoReporteAsiento ultimo;
};

MotorPorDefecto& PorDefecto()
{
    static MotorPorDefecto m;
    return m;
}

MotorReportesAsiento*& Instalado()
{
    // Returned by reference, so the same function serves for reading the pointer and for assigning
    // it. Being a local static, it exists from the first call, whatever the order in which other
    // statics are set up.
    static MotorReportesAsiento* m = nullptr;
    return m;
}

// A value of the selection formula that is compared as a number: only the
// number it states goes in, so that no text can change the formula.
QString NumeroFormula(const QString& texto)
{
    // A text for which Entero gives no number becomes 0, so the comparison stays complete: "7"
    // gives 7, "abc" gives 0.
    const auto n = Entero(texto);
    return n ? QString::number(*n) : QStringLiteral("0");
}

}  // namespace

MotorReportesAsiento& MotorReportesAsientoActual()
{
    return Instalado() ? *Instalado() : PorDefecto();
}

void InstalaMotorReportesAsiento(MotorReportesAsiento* motor)
{
    Instalado() = motor;
}

PedidoReporteAsiento ArmaPedidoAsiento(DB_Dll& db, const QString& TC, const QString& Sucursal, const QString& Numero,
                                       const QString& Letra, const QString& Mes, const QString& NumeroAsiento,
                                       const QVariant& Periodo, bool ConCentrosCosto, bool Pantalla)
{
    PedidoReporteAsiento p;
    p.Pantalla = Pantalla;
    p.AjusteImpresion = true;
    // The text fields go in as quoted literals through Lit, the month and the entry number as bare
    // numbers. Periodo is the one text that is not trimmed.
    p.Seleccion = QStringLiteral("{MV_ASIENTOS.PERIODO} = ") + Lit(db, Periodo.toString())
        + QStringLiteral(" AND {MV_ASIENTOS.TC} = ") + Lit(db, TC.trimmed())
        + QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") + Lit(db, Sucursal.trimmed())
        + QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + Lit(db, Numero.trimmed())
        + QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + Lit(db, Letra.trimmed())
        + QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") + NumeroFormula(Mes)
        + QStringLiteral(" AND {MV_ASIENTOS.NUMERO ASIENTO} = ") + NumeroFormula(NumeroAsiento);
    // Without an open database the setting is not read, and the report gets an empty company name.
    QString empresa = db.gOpenFlag ? ModGlobal::CfgEn(db, QStringLiteral("NOMBRE"), nullptr, QStringLiteral("Cfg"))
                                   : QString();
    // The company name goes between apostrophes of the formula: its own
    // apostrophes are doubled.
    empresa.replace(QLatin1Char('\''), QStringLiteral("''"));
    p.Reporte = ConCentrosCosto ? QStringLiteral("AsientoCCosto") : QStringLiteral("Asientos");
    p.Conexion = startup::ctx().gCadenaODBC;
    p.Formulas = {QStringLiteral("EMPRESA = '") + empresa + QLatin1Char('\''), QStringLiteral("ENQUEMONEDA = '1'")};
    // The sub-report hangs on the same flag as the report name above; the two belong together.
    p.SubReporte = ConCentrosCosto ? QStringLiteral("AsientoSueldosCC") : QString();
    p.AccionReporte = 10;
    return p;
}

void ImprimeAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                    const QString& Mes, const QString& NumeroAsiento, const QVariant& Periodo, bool ConCentrosCosto,
                    bool Pantalla)
{
    MotorReportesAsientoActual().ImprimeReporte(
        ArmaPedidoAsiento(gDB(), TC, Sucursal, Numero, Letra, Mes, NumeroAsiento, Periodo, ConCentrosCosto, Pantalla));
}

}  // namespace ast
