/*
 * Captures the print requests that ast::ImprimeAsiento hands to the report engine and checks their
 * contents. A recording engine is installed before each test and taken out afterwards, so requests
 * end up in a list instead of on a printer. The test makes three calls first and then examines the
 * requests by position.
 */
#include "numbering/impresionasiento.h"
#include "numeracion_fixture.h"

#include "startup/contexto.h"

using numeraciontest::BaseDemo;
using numeraciontest::NombreMotor;

namespace {

class MotorAnotador final : public ast::MotorReportesAsiento {
public:
    void ImprimeReporte(const ast::PedidoReporteAsiento& p) override { pedidos.push_back(p); }
    std::vector<ast::PedidoReporteAsiento> pedidos;
};

class ImpresionAsientoTest : public BaseDemo {
protected:
    void SetUp() override
    {
        BaseDemo::SetUp();
        ast::InstalaMotorReportesAsiento(&motor);
        startup::ctx().gCadenaODBC = QStringLiteral("DSN=EMPRESA");
    }
    void TearDown() override
    {
        // The engine is registered as a raw pointer to a member of this fixture, so it must be
        // withdrawn before the fixture is destroyed.
        ast::InstalaMotorReportesAsiento(nullptr);
        BaseDemo::TearDown();
    }
    MotorAnotador motor;
};

TEST_P(ImpresionAsientoTest, LoQueRecibeElMotor)
{
    // The padded "FC " and " 125" must reach the selection as 'FC' and 125. The flags false, true
    // give the plain report on screen; true, false give the cost-centre report with its subreport,
    // off screen.
    ast::ImprimeAsiento("FC ", "0001", "00000123", "A", "3", " 125", 2024, false, true);
    PoneCfg("NOMBRE", "Hotel O'Higgins");
    ast::ImprimeAsiento("FC", "0001", "00000123", "A", "3", "125", QStringLiteral("2024"), true, false);
    PoneCfg("NOMBRE", nullptr);
    ast::ImprimeAsiento("FC", "0001", "00000123", "A", "3 OR 1=1", "125", 2024, false, true);
    ASSERT_EQ(motor.pedidos.size(), 3u);

    const auto& p = motor.pedidos[0];
    EXPECT_TRUE(p.Pantalla);
    EXPECT_TRUE(p.AjusteImpresion);
    EXPECT_EQ(p.Reporte.toStdString(), "Asientos");
    EXPECT_EQ(p.SubReporte.toStdString(), "");
    // Period and voucher fields are compared as quoted text, month and entry number as bare
    // numbers.
    EXPECT_EQ(p.Seleccion.toStdString(),
              "{MV_ASIENTOS.PERIODO} = '2024' AND {MV_ASIENTOS.TC} = 'FC' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
              "{MV_ASIENTOS.NUMERO} = '00000123' AND {MV_ASIENTOS.LETRA} = 'A' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 "
              "AND {MV_ASIENTOS.NUMERO ASIENTO} = 125");
    EXPECT_EQ(p.Conexion.toStdString(), "DSN=EMPRESA");
    EXPECT_EQ(p.Formulas, QStringList({"EMPRESA = 'Hotel Demo del Lago'", "ENQUEMONEDA = '1'"}));
    EXPECT_EQ(p.AccionReporte, 10);

    const auto& cc = motor.pedidos[1];
    EXPECT_FALSE(cc.Pantalla);
    EXPECT_EQ(cc.Reporte.toStdString(), "AsientoCCosto");
    EXPECT_EQ(cc.SubReporte.toStdString(), "AsientoSueldosCC");
    // The apostrophe is doubled because the name sits inside a quoted formula text.
    EXPECT_EQ(cc.Formulas.at(0).toStdString(), "EMPRESA = 'Hotel O''Higgins'");

    // A missing company name gives one blank; a month that is no number
    // cannot extend the selection.
    EXPECT_EQ(motor.pedidos[2].Formulas.at(0).toStdString(), "EMPRESA = ' '");
    EXPECT_FALSE(motor.pedidos[2].Seleccion.contains("OR"));
}

INSTANTIATE_TEST_SUITE_P(Motores, ImpresionAsientoTest, ::testing::ValuesIn(testsupport::Engines()), NombreMotor);

}  // namespace
