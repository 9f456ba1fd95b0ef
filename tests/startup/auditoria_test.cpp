/*
 * Runs ModGlobal::GrabaAccionComprobante on each engine and reads back the row it adds to
 * V_MV_CPTEACCIONES. The user of the row comes from the shared startup context, so a test sets
 * gUsuarioLogeado before the call; the other values travel as arguments.
 */
#include "startup_fixture.h"

#include "startup/modglobal.h"

using startuptest::BaseConFixture;

class Auditoria : public BaseConFixture {};

TEST_P(Auditoria, AccionSegunLasBanderas)
{
    startup::ctx().gUsuarioLogeado = "ANA";
    struct Caso {
        bool alta, modificacion, baja;
        const char* accion;
    };
    // The flags rank alta, modificacion, baja: {true, true, false} gives "A" and {false, true,
    // true} gives "M". With no flag set the action is still "B".
    const Caso casos[] = {{true, true, false, "A"}, {false, true, true, "M"}, {false, false, false, "B"},
                          {false, false, true, "B"}};
    int n = 0;
    for (const auto& c : casos) {
        ++n;
        // n is padded to eight digits, so the first case gets "000100000001A". A different id for
        // each case keeps every query on a single row.
        const QString id = QString("0001%1A").arg(n, 8, 10, QChar('0'));
        ModGlobal::GrabaAccionComprobante("TK", id, "0", c.alta, c.modificacion, c.baja, "ajuste x redondeo automatico");
        EXPECT_EQ(Valor("SELECT TIPO_ACCION FROM V_MV_CPTEACCIONES WHERE IDCOMPROBANTE = '" + id + "'"),
                  QString::fromLatin1(c.accion));
    }
    EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES"), 4);
    const QString fila = " FROM V_MV_CPTEACCIONES WHERE IDCOMPROBANTE = '000100000001A'";
    EXPECT_EQ(Valor("SELECT TC" + fila).trimmed(), "TK");
    EXPECT_EQ(Valor("SELECT USUARIO" + fila), "ANA");
    EXPECT_EQ(Valor("SELECT SYSTEMUSER" + fila), "ajuste x redondeo automatico");
    EXPECT_EQ(Valor("SELECT IDCOMPLEMENTO" + fila), "0");
    EXPECT_NE(Valor("SELECT FECHAHORA" + fila), "<null>");
    // The shared list is left erased.
    EXPECT_TRUE(ModGlobal::gCamposValores().isEmpty());
}

TEST_P(Auditoria, TextosConApostrofe)
{
    // The apostrophes must come back single, neither doubled nor ending the SQL text early.
    startup::ctx().gUsuarioLogeado = "D'Amico";
    ModGlobal::GrabaAccionComprobante("FC", "000100000009B", "0", false, false, true, "o'rigen");
    EXPECT_EQ(Valor("SELECT USUARIO FROM V_MV_CPTEACCIONES"), "D'Amico");
    EXPECT_EQ(Valor("SELECT SYSTEMUSER FROM V_MV_CPTEACCIONES"), "o'rigen");
}

INSTANTIATE_TEST_SUITE_P(Motores, Auditoria, ::testing::ValuesIn(testsupport::Engines()));
