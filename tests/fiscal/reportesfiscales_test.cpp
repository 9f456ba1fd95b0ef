/*
 * Checks that the printer's closing reports are counted in the database only when they were really
 * printed, and that the cash drawer opens. CierreZFiscal and CierreXFiscal print first and then
 * add one to CANTIDADZ or CANTIDADX on the row of the closing they are given. Each test therefore
 * compares two records, the model printer's own counters and that row. All of it runs once for
 * each database engine.
 */
#include "fiscal/rt_prnfiscalh.h"

#include "fiscal/fiscal_fixture.h"
#include "startup/startup_fixture.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using platform::fiscal::Operacion;

namespace {

// Adds a connected model printer and one closing, number 7 with both counts at zero, to the base
// fixture's database.
class Informes : public startuptest::BaseConFixture {
protected:
    void SetUp() override
    {
        startuptest::BaseConFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it must be tested
        // here before using what it should have prepared.
        if (HasFatalFailure()) return;
        impresora = std::make_unique<fiscaltest::ImpresoraPrueba>(datos.path());
        m = &impresora->Conectada();
        Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, IDCAJA, CANTIDADZ, CANTIDADX) VALUES (7, '   1', 0, 0)");
    }
    void TearDown() override
    {
        // The printer works in the base fixture's data folder, so it goes before the base is torn
        // down; m is not valid after this.
        impresora.reset();
        EXPECT_EQ(op.Pendientes(), 0);
        startuptest::BaseConFixture::TearDown();
    }
    // Both counts in one text, Z first: "1/2" is one Z and two X.
    QString Contadores(long id = 7)
    {
        return Valor(QString("SELECT CAST(CANTIDADZ AS VARCHAR(10)) + '/' + CAST(CANTIDADX AS VARCHAR(10)) "
                             "FROM V_MV_CIERRECAJA WHERE IDCIERRE = %1").arg(id));
    }

    std::unique_ptr<fiscaltest::ImpresoraPrueba> impresora;
    platform::fiscal::ModeloImpresoraFiscal* m = nullptr;
};

TEST_P(Informes, ZAndXAreCountedOnTheirClosing)
{
    Rt_PrnFiscalH::CierreZFiscal(7);
    Rt_PrnFiscalH::CierreXFiscal(7);
    Rt_PrnFiscalH::CierreXFiscal(7);
    EXPECT_EQ(Contadores(), "1/2");
    EXPECT_EQ(m->NumeroZ(), 1);
    EXPECT_EQ(m->CantidadX(), 2);
    EXPECT_TRUE(impresora->Diario().contains("INFORME DIARIO DE CIERRE Z"));
    // A closing without a row: printed, nothing changes, nothing shown.
    Rt_PrnFiscalH::CierreZFiscal(99);
    EXPECT_EQ(m->NumeroZ(), 2);
    EXPECT_EQ(Contadores(), "1/2");
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 1);
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

TEST_P(Informes, AFailedReportIsNeverCounted)
{
    struct Caso {
        const char* nombre;
        bool z;
        std::function<void()> falla;
        std::vector<int> respuestas;
        QString contadores;
        long impresos;
    };
    // Retry prints again and counts just the attempt that worked, so two failures and two retries
    // end in a single X. Ignore and abort both leave the row unchanged.
    const std::vector<Caso> casos{
        {"Z fails once, retry", true, [&] { m->FallaOperacion(Operacion::ReporteZ); }, {vbRetry}, "1/0", 1},
        {"Z fails, ignore", true, [&] { m->FallaOperacion(Operacion::ReporteZ); }, {vbIgnore}, "0/0", 0},
        {"Z fails, abort", true, [&] { m->FallaOperacion(Operacion::ReporteZ); }, {vbAbort}, "0/0", 0},
        {"Z without paper, ignore", true, [&] { m->SinPapel(true); }, {vbIgnore}, "0/0", 0},
        {"Z with a document open, ignore", true, [&] { m->AbrirComprobanteNoFiscal(); }, {vbIgnore}, "0/0", 0},
        {"X printer error, ignore", false, [&] { m->ConErrorImpresora(true); }, {vbIgnore}, "0/0", 0},
        {"X fails twice, retry twice", false, [&] { m->FallaOperacion(Operacion::ReporteX, 2); }, {vbRetry, vbRetry},
         "0/1", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta("UPDATE V_MV_CIERRECAJA SET CANTIDADZ = 0, CANTIDADX = 0");
        // The printer's own counters are not reset between cases as the row is, so the case is
        // judged by the difference.
        const long antes = c.z ? m->NumeroZ() : m->CantidadX();
        c.falla();
        const int preguntas = op.Preguntas().size();
        for (int r : c.respuestas) op.Responde(r);
        if (c.z) Rt_PrnFiscalH::CierreZFiscal(7);
        else Rt_PrnFiscalH::CierreXFiscal(7);
        EXPECT_EQ(Contadores(), c.contadores);
        EXPECT_EQ((c.z ? m->NumeroZ() : m->CantidadX()) - antes, c.impresos);
        ASSERT_EQ(op.Preguntas().size(), preguntas + int(c.respuestas.size()));
        // The mask keeps the button set and drops the icon flags.
        EXPECT_EQ(op.Preguntas().back().botones & 0xF, vbAbortRetryIgnore);
        // Undoes whatever the case did to the printer, including a document left open, so the next
        // starts clean.
        m->SinPapel(false);
        m->ConErrorImpresora(false);
        m->CancelarComprobante();
    }
}

TEST_P(Informes, ADatabaseErrorIsShown)
{
    // With the table gone, the report itself still prints and only the count after it can fail.
    Ejecuta("DROP TABLE V_MV_CIERRECAJA");
    // The report was printed; the failed count shows the connection's first error.
    op.Responde(vbOK);
    Rt_PrnFiscalH::CierreZFiscal(7);
    EXPECT_EQ(m->NumeroZ(), 1);
    ASSERT_GE(op.Preguntas().size(), 1);
    EXPECT_TRUE(op.Preguntas().back().texto.contains("V_MV_CIERRECAJA", Qt::CaseInsensitive))
        << op.Preguntas().back().texto.toStdString();
}

// A drawer that does not open returns false and asks nothing, both with the printer off and with
// the command failing; the count of openings stays at 1.
TEST_P(Informes, DrawerOpensAndItsFailuresAreSilent)
{
    EXPECT_TRUE(Rt_PrnFiscalH::AbrirCajonFiscal());
    EXPECT_EQ(m->AperturasCajon(), 1);
    EXPECT_TRUE(impresora->Diario().contains("[CAJON ABIERTO]"));
    m->Apagada(true);
    EXPECT_FALSE(Rt_PrnFiscalH::AbrirCajonFiscal());
    m->Apagada(false);
    m->FallaOperacion(Operacion::AbrirCajon);
    EXPECT_FALSE(Rt_PrnFiscalH::AbrirCajonFiscal());
    EXPECT_EQ(m->AperturasCajon(), 1);
    EXPECT_TRUE(op.Preguntas().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, Informes, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
