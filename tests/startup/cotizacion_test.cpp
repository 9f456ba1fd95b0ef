/*
 * Checks which exchange rate ModGlobal::ObtieneCotizacion picks from TA_COTIZACION for a currency
 * number and a date. Every test starts from the same two dated rows, and the outcome depends on
 * whether the date hits a row, falls after one or precedes both.
 */
#include "startup_fixture.h"

#include "startup/modglobal.h"

using platform::lib::Importe;
using startuptest::BaseConFixture;

class Cotizacion : public BaseConFixture {
protected:
    void SetUp() override
    {
        BaseConFixture::SetUp();
        // MONEDA1 holds 7 and 8, not 1, so a result shows whether the column was read or the fixed
        // 1 was returned.
        Ejecuta("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2, MONEDA3) VALUES ('2026-01-10 10:00:00', 7, 950.25, 3)");
        Ejecuta("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2, MONEDA3) VALUES ('2026-01-20 10:00:00', 8, 990.5, 4)");
    }
    // The arguments are taken by value because ObtieneCotizacion rewrites the strings it receives;
    // the copies let the cases pass literals.
    Importe Tasa(QString moneda, QString fecha) { return ModGlobal::ObtieneCotizacion(moneda, fecha); }
};

TEST_P(Cotizacion, FilaExactaYFilaAnterior)
{
    struct Caso {
        const char* moneda;
        const char* fecha;
        Importe esperado;
    };
    // Raw amounts have four decimals, so 9502500 is 950.25.
    const Caso casos[] = {
        {"2", "2026-01-10 10:00:00", Importe::DeCrudo(9502500)},
        {"1", "2026-01-10 10:00:00", Importe(1)},     // own row: 1 whatever Moneda1 holds
        {"6", "2026-01-10 10:00:00", Importe(1)},
        {"1", "2026-01-15 00:00:00", Importe(7)},     // between rows: latest earlier row
        {"2", "2026-01-25", Importe::DeCrudo(9905000)},
        {"6", "2026-01-15 00:00:00", Importe()},
        {"2", "2026-01-01", Importe(1)},              // no row at or before
        {"", "2026-01-15", Importe(1)},
        {" 3 ", "20/01/2026 10:00:00", Importe(4)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.moneda) + " @ " + c.fecha);
        EXPECT_EQ(Tasa(c.moneda, c.fecha), c.esperado);
    }
}

TEST_P(Cotizacion, FechaEnBlancoEsHoy)
{
    QString moneda = " 2 ", fecha;
    // The second row is expected, so the station's date must be later than that row's.
    EXPECT_EQ(ModGlobal::ObtieneCotizacion(moneda, fecha), Importe::DeCrudo(9905000));
    // Both arguments come back normalized: the currency trimmed and the blank date filled with
    // today's.
    EXPECT_EQ(moneda, "2");
    EXPECT_EQ(fecha, QDate::currentDate().toString(ModGlobal::FormatoFecha()));
}

INSTANTIATE_TEST_SUITE_P(Motores, Cotizacion, ::testing::ValuesIn(testsupport::Engines()));
