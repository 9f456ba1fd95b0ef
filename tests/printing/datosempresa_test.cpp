/*
 * Checks which company name and tax id are printed for a business unit, and when the general
 * configuration stands in for them. The units inserted here cover the incomplete cases, and one
 * table of cases runs over them and the demo's own unit.
 */
#include "startup/startup_fixture.h"

#include "printing/datosempresa.h"

namespace {

class DatosEmpresa : public startuptest::BaseConFixture {
protected:
    bool ConDemo() const override { return true; }
};

TEST_P(DatosEmpresa, UnidadOConfiguracion)
{
    // Codes are stored right-aligned in four characters, so a typed "2" has to be padded before it
    // can match.
    Ejecuta("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, RAZON_SOCIAL, CUIT) VALUES ('   2', 'Anexo S.R.L.', '30700000019'), "
            "('   3', 'Sin Cuit S.A.', ''), ('   4', NULL, '20111111112'), ('   5', '', '20222222223')");
    struct Caso {
        const char* unidad;
        const char* nombre;
        const char* cuit;
    };
    // The tax id decides: unit 3 has none, so its name is dropped too and both values come from
    // the configuration. Units 4 and 5 have one, so only their missing name is replaced.
    const Caso casos[] = {
        {"", "Hotel Demo del Lago", "30-71234567-1"},         // no unit: configuration
        {"2", "Anexo S.R.L.", "30700000019"},                 // typed 1, stored "   2"
        {"   2", "Anexo S.R.L.", "30700000019"},
        {"3", "Hotel Demo del Lago", "30-71234567-1"},        // a name without tax id
        {"4", "Hotel Demo del Lago", "20111111112"},          // a tax id without name
        {"5", "Hotel Demo del Lago", "20222222223"},
        {"99", "Hotel Demo del Lago", "30-71234567-1"},       // no such unit
        {"1", "Hotel Demo del Lago S.A.", "30712345671"},     // the demo unit
    };
    for (const Caso& c : casos) {
        QString nombre, cuit;
        printing::ObtieneDatosEmpresa(c.unidad, nombre, cuit);
        EXPECT_EQ(nombre.toStdString(), c.nombre) << c.unidad;
        EXPECT_EQ(cuit.toStdString(), c.cuit) << c.unidad;
    }
    // Without a configured name: a single blank.
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE'");
    QString nombre, cuit;
    printing::ObtieneDatosEmpresa("", nombre, cuit);
    EXPECT_EQ(nombre, " ");
}

INSTANTIATE_TEST_SUITE_P(Motores, DatosEmpresa, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
