#include "startup_fixture.h"

#include "startup/modglobal.h"

using platform::lib::Importe;
using startuptest::BaseConFixture;

class Cache : public BaseConFixture {
protected:
    void Clave(const QString& clave, const QString& valor)
    {
        Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('" + clave + "', '" + valor + "')");
    }
};

TEST_P(Cache, SinFilasDeConfiguracion)
{
    startup::ctx().gUsuarioLogeado = "NADIE";
    ModGlobal::CargaConfiguracionGeneral(QString());
    const auto& c = startup::ctx();
    EXPECT_EQ(c.gTablaConfiguracion, "ta_configuracion");
    EXPECT_EQ(c.gTituloClientes, "");
    EXPECT_EQ(c.gUnidadMedidaKG, "");
    EXPECT_FALSE(c.gUsaConsultaLike);
    EXPECT_FALSE(c.gMaderera);
    EXPECT_EQ(c.gCantidadDecimales, " ");
    EXPECT_EQ(c.gColorFondo, 0xFFFF00u);
    EXPECT_EQ(c.gColorLetra, 0u);
    EXPECT_EQ(c.gCondIvaEmpresa, 1);
    EXPECT_EQ(c.gMaxDto, Importe());
    EXPECT_EQ(c.gUNegocio, "   1");
    EXPECT_TRUE(c.gValidarAlSalir);
}

TEST_P(Cache, ValoresLeidos)
{
    Clave("UsaConsultaLike", "si");
    Clave("TituloClientes", " Huespedes ");
    Clave("CantidadDecimales", " 2");
    Clave("SS_CONFIDENCIALIDAD", "SI");
    Clave("PERIODO", "2026.5abc");
    Clave("CFondo", "255");
    Clave("CLetra", "0");
    Clave("MADERERA", "no");
    Clave("MaxDto", "12.5");
    Clave("CONDIVA", "6");
    Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, Unegocio) VALUES ('ANA', '   2')");
    startup::ctx().gUsuarioLogeado = "ANA";
    ModGlobal::CargaConfiguracionGeneral(QString());
    const auto& c = startup::ctx();
    EXPECT_TRUE(c.gUsaConsultaLike);
    EXPECT_EQ(c.gTituloClientes, "Huespedes");
    EXPECT_EQ(c.gCantidadDecimales, " 2");  // as stored
    EXPECT_TRUE(c.gConfidencialidad);
    EXPECT_TRUE(DB_Dll::gConfidencialidad);
    DB_Dll::gConfidencialidad = false;
    EXPECT_EQ(c.gPeriodo, 2026);  // 2026.5 rounds half to even
    EXPECT_EQ(c.gColorFondo, 255u);
    EXPECT_EQ(c.gColorLetra, 0u);
    EXPECT_FALSE(c.gMaderera);
    EXPECT_EQ(c.gMaxDto, Importe::DeCrudo(125000));
    EXPECT_EQ(c.gCondIvaEmpresa, 6);
    EXPECT_EQ(c.gUNegocio, "   2");
}

TEST_P(Cache, MadereraYUnidadNula)
{
    Clave("MADERERA", "X");
    Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, Unegocio) VALUES ('ANA', NULL)");
    startup::ctx().gUsuarioLogeado = "ANA";
    ModGlobal::CargaConfiguracionGeneral(QString());
    EXPECT_TRUE(startup::ctx().gMaderera);
    EXPECT_EQ(startup::ctx().gUNegocio, "   1");
}

INSTANTIATE_TEST_SUITE_P(Motores, Cache, ::testing::ValuesIn(testsupport::Engines()));
