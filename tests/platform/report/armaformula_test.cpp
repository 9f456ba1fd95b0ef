// The selection of a report built from its filter rows, as a table.
#include "platform/report/seleccion.h"

#include <gtest/gtest.h>

namespace {

using platform::report::FilaFiltroReporte;

// Each row gives a lower limit, an upper limit, a field in braces and a type number. A row with
// both limits blank adds no condition, so the first case succeeds with an empty formula. The upper
// date is inclusive: 16/03/2026 turns into "before 2026-03-17 00:00:00", which keeps the whole of
// the 16th, while the text limit " 3 " is trimmed and keeps <=.
TEST(ArmaFormulaFiltro, FilasComoCondiciones)
{
    struct Caso {
        QList<FilaFiltroReporte> filas;
        bool ok;
        const char* formula;
    };
    const Caso casos[] = {
        {{{"", "", "{H_MV_HABITACION.FHOPERATIVA}", 7}, {" ", "", "{H_MV_HABITACION.MOZO}", 129}}, true, ""},
        {{{"15/03/2026", "16/03/2026", "{H_MV_HABITACION.FHOPERATIVA}", 7}},
         true,
         "{H_MV_HABITACION.FHOPERATIVA} >= '2026-03-15 00:00:00' AND {H_MV_HABITACION.FHOPERATIVA} < '2026-03-17 00:00:00'"},
        {{{"", " 3 ", "{H_MV_HABITACION.MOZO}", 129}}, true, "{H_MV_HABITACION.MOZO} <= '3'"},
        {{{"O'Hara", "", "{MA_CUENTAS.DESCRIPCION}", 129}}, true, "{MA_CUENTAS.DESCRIPCION} >= 'O''Hara'"},
        {{{"31/02/2026", "", "{H_MV_HABITACION.FHOPERATIVA}", 7}}, false, ""},
        {{{"1", "", "{H_MV_HABITACION.MOZO; DROP}", 129}}, false, ""},
        {{{"1", "", "H_MV_HABITACION.MOZO", 129}}, false, ""},
    };
    for (const Caso& c : casos) {
        platform::report::Seleccion s;
        QString error;
        // The formula is passed to the message because a failing row has no other label.
        EXPECT_EQ(platform::report::ArmaFormulaFiltro(c.filas, s, &error), c.ok) << c.formula;
        // A refused row must give a reason; its selection is not looked at.
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(s.Formula(), QString::fromUtf8(c.formula));
        // The text reads back to the same conditions.
        const auto leida = platform::report::Seleccion::Lee(s.Formula());
        ASSERT_TRUE(leida.has_value());
        // Stops here if the counts differ, since the loop indexes both lists by the size of one.
        ASSERT_EQ(leida->Condiciones.size(), s.Condiciones.size());
        for (qsizetype i = 0; i < s.Condiciones.size(); ++i) {
            EXPECT_EQ(leida->Condiciones[i].Campo, s.Condiciones[i].Campo);
            EXPECT_EQ(leida->Condiciones[i].Operador, s.Condiciones[i].Operador);
            EXPECT_EQ(leida->Condiciones[i].Valor, s.Condiciones[i].Valor);
        }
    }
}

}  // namespace
