/*
 * Checks how ModGlobal::CargaConfiguracionGeneral turns the text rows of TA_CONFIGURACION, and the
 * user's row of TA_USUARIOS, into typed fields of the startup context. The tests write the rows
 * and the logged user first, load, and then compare the fields, since the context keeps what the
 * load read. Absent, null and malformed values are covered as well as good ones, and the last test
 * also follows the message boxes that the load shows.
 */
#include "startup_fixture.h"

#include "startup/condicioniva.h"
#include "startup/modglobal.h"

using platform::lib::Importe;
using startuptest::BaseConFixture;

class Cache : public BaseConFixture {
protected:
    // Both texts go into the SQL as they are, so neither may hold an apostrophe.
    void Clave(const QString& clave, const QString& valor)
    {
        Ejecuta("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('" + clave + "', '" + valor + "')");
    }
};

TEST_P(Cache, SinFilasDeConfiguracion)
{
    // No TA_USUARIOS row is added for this user, so the business unit expected below is the
    // default "   1".
    startup::ctx().gUsuarioLogeado = "NADIE";
    ModGlobal::CargaConfiguracionGeneral(QString());
    const auto& c = startup::ctx();
    EXPECT_EQ(c.gTablaConfiguracion, "ta_configuracion");
    EXPECT_EQ(c.gTituloClientes, "");
    EXPECT_EQ(c.gUnidadMedidaKG, "");
    EXPECT_FALSE(c.gUsaConsultaLike);
    EXPECT_FALSE(c.gMaderera);
    // An absent key reads as one blank. This field keeps the text as read, while the titles are
    // trimmed and come out empty.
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
    // Only the leading number counts: the letters are dropped, leaving 2026.5 to be rounded.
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
    // This flag is static, outside the startup context, so it is put back by hand or later tests
    // in the process would start with it on.
    DB_Dll::gConfidencialidad = false;
    EXPECT_EQ(c.gPeriodo, 2026);  // 2026.5 rounds half to even
    EXPECT_EQ(c.gColorFondo, 255u);
    EXPECT_EQ(c.gColorLetra, 0u);
    EXPECT_FALSE(c.gMaderera);
    // The raw figure carries four decimals: 12.5 is 125000.
    EXPECT_EQ(c.gMaxDto, Importe::DeCrudo(125000));
    EXPECT_EQ(c.gCondIvaEmpresa, 6);
    EXPECT_EQ(c.gUNegocio, "   2");
}

TEST_P(Cache, MadereraYUnidadNula)
{
    // A text other than "SI" also turns this setting on, whereas "no" leaves it off in
    // ValoresLeidos.
    Clave("MADERERA", "X");
    // A row whose unit is NULL gives the same default as no row.
    Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, Unegocio) VALUES ('ANA', NULL)");
    startup::ctx().gUsuarioLogeado = "ANA";
    ModGlobal::CargaConfiguracionGeneral(QString());
    EXPECT_TRUE(startup::ctx().gMaderera);
    EXPECT_EQ(startup::ctx().gUNegocio, "   1");
}

// The hotel's VAT condition is one figure: two keys that name different
// conditions, and a key that names none (a text that is not a whole
// number), are told at start with the condition the program works by; no
// key at all is condition 1, said by nothing. Every reader of the hotel's
// condition gets that one.
TEST_P(Cache, LaCondicionDeIvaDelHotelEsUnaYSeAvisaLaQueSeToma)
{
    struct Fila {
        const char* condivaEmpresa;  // empty: no row
        const char* condiva;
        int esperada;
        const char* aviso;  // nullptr: nothing is told
    };
    // A usable CONDIVAEMPRESA wins over CONDIVA, so "1" against "6" gives 1. One that is no number
    // is passed over: "RI" with "6" gives 6. "1.5" is rounded to 2 and used, but still told.
    const Fila filas[] = {
        {"1", "6", 1, "1 en CONDIVAEMPRESA y 6 en CONDIVA"},
        {"6", "6", 6, nullptr},
        {"", "6", 6, nullptr},
        {"5", "", 5, nullptr},
        {"", "", 1, nullptr},
        {"RI", "", 1, "CONDIVAEMPRESA dice \"RI\""},
        {"RI", "6", 6, "CONDIVAEMPRESA dice \"RI\""},
        {"", "Monotributo", 1, "CONDIVA dice \"Monotributo\". El programa toma al hotel en la condición 1"},
        {"1.5", "", 2, "toma al hotel en la condición 2"},
    };
    for (const Fila& f : filas) {
        SCOPED_TRACE(std::string(f.condivaEmpresa) + "/" + f.condiva);
        // The cases share one database, so both keys are cleared or a case would read the rows of
        // the one before.
        Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave IN ('CONDIVA', 'CONDIVAEMPRESA')");
        if (*f.condivaEmpresa)
            Clave("CONDIVAEMPRESA", f.condivaEmpresa);
        if (*f.condiva)
            Clave("CONDIVA", f.condiva);
        // The answer is queued before the load, which shows the box. Afterwards no pending answer
        // means the notice appeared, and no unexpected box means nothing else did.
        if (f.aviso)
            op.Responde(platform::ui::vbOK, QString::fromUtf8(f.aviso));
        ModGlobal::CargaConfiguracionGeneral(QString());
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(startup::CondicionIvaHotel(), f.esperada);
        EXPECT_EQ(startup::VentasSinIva(), f.esperada != 1);
    }
    Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave IN ('CONDIVA', 'CONDIVAEMPRESA')");
}

INSTANTIATE_TEST_SUITE_P(Motores, Cache, ::testing::ValuesIn(testsupport::Engines()));
