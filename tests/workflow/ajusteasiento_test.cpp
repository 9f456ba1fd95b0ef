// The balancing line of a sales entry: which differences each twin closes,
// on which side and account.
#include "controlwindow/control_fixture.h"

#include "platform/lib/importe.h"
#include "platform/ui/operadorguionado.h"
#include "startup/modglobal.h"
#include "workflow/ajusteasiento.h"

using namespace platform::ui;
using platform::lib::Importe;

namespace {

// Each test gets the control fixture's database and an amount precision of two digits. The
// precision is set through a static call, not held in the fixture, so TearDown has to put it back
// or it would carry over into later tests.
class Ajuste : public controltest::ControlFixture {
protected:
    void SetUp() override
    {
        controltest::ControlFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this one must
        // check for it and stop too.
        if (HasFatalFailure())
            return;
        platform::lib::Regional::EstableceDigitosMoneda(2);
    }
    void TearDown() override
    {
        platform::lib::Regional::EstableceDigitosMoneda(-1);
        controltest::ControlFixture::TearDown();
    }
    // Deleting first lets a loop set the same key again and again. A null value leaves the key
    // missing, while an empty or blank one is still written as a row.
    void Clave(const QString& clave, const QString& valor)
    {
        Ejecuta("DELETE FROM TA_CONFIGURACION WHERE Clave = '" + clave + "'");
        if (!valor.isNull())
            ModGlobal::GrabaCfg(clave, valor, QString(), false, QStringLiteral("DATOS"), false);
    }
};

Importe I(const char* t) { return Importe::DeDouble(QString(t).toDouble()); }

TEST_P(Ajuste, RoundingLineWithinTheTolerance)
{
    // With normal set, the line goes on the side with the smaller total: 100.01 against 100 gives
    // 0.01 on H. With it cleared, the same difference goes on D.
    const struct {
        const char* debe;
        const char* haber;
        QString tolerancia;  // null: the key is missing
        bool normal;
        bool linea;
        const char* lado;
        const char* importe;
    } casos[] = {
        {"100", "100", "0.05", true, false, "", ""},
        {"100.01", "100", "0.05", true, true, "H", "0.01"},
        {"100.01", "100", "0.05", false, true, "D", "0.01"},
        {"100", "100.05", "0.05", true, false, "", ""},  // the bound is strict
        {"100", "100.04", "0.05", true, true, "D", "0.04"},
        {"100.01", "100", QString(), true, false, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.debe) + " / " + c.haber);
        Clave("ToleranciaRedondeo", c.tolerancia);
        // These starting values show whether a call that returns false left the account and the
        // amount alone.
        QString cuenta = "antes", lado = "antes";
        Importe imp = Importe(7);
        EXPECT_EQ(workflow::AjusteRedondeoAsiento(I(c.debe), I(c.haber), cuenta, imp, lado, c.normal), c.linea);
        if (c.linea) {
            EXPECT_EQ(lado, c.lado);
            EXPECT_EQ(imp, I(c.importe));
            EXPECT_EQ(cuenta, "431010001");
        } else {
            EXPECT_EQ(cuenta, "antes");  // untouched
            EXPECT_EQ(imp, Importe(7));
        }
    }
    // A blank rounding account falls back to the discounts account.
    Clave("ToleranciaRedondeo", "0.05");
    // The spaces are not a null string, so the key exists with a blank value. The tolerance had to
    // be written again because the last case removed it; 0.02 is within 0.05.
    Clave("CompraCuentaRedondeo", "   ");
    QString cuenta, lado;
    Importe imp;
    ASSERT_TRUE(workflow::AjusteRedondeoAsiento(I("10.02"), I("10"), cuenta, imp, lado, true));
    EXPECT_EQ(cuenta, "431010002");
}

// After the fiscal printer: any difference below 99,999,999 is closed by
// one line on the short side; equal totals or a larger difference give none.
TEST_P(Ajuste, PrinterDifferenceBelowTheBound)
{
    // The bound applies to the difference, not to the totals: 99999999 against 0.0001 leaves
    // 99999998.9999 and gets a line, while against 0 it reaches the bound and gets none.
    const struct {
        const char* debe;
        const char* haber;
        bool normal;
        bool linea;
        const char* lado;
        const char* importe;
    } casos[] = {
        {"100", "100", true, false, "", ""},
        {"100.03", "100", true, true, "H", "0.03"},
        {"10", "250", true, true, "D", "240"},
        {"10", "250", false, true, "H", "240"},
        {"99999999", "0.0001", true, true, "H", "99999998.9999"},
        {"99999999", "0", true, false, "", ""},
        {"0", "100000000", true, false, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.debe) + " / " + c.haber);
        QString cuenta = "antes", lado = "antes";
        Importe imp = Importe(7);
        // Unlike the rounding test, no tolerance key is written before this call.
        EXPECT_EQ(workflow::AjusteDiferenciaAsiento(I(c.debe), I(c.haber), cuenta, imp, lado, c.normal), c.linea);
        if (c.linea) {
            EXPECT_EQ(lado, c.lado);
            EXPECT_EQ(imp, I(c.importe));
            EXPECT_EQ(cuenta, "431010001");
        } else {
            EXPECT_EQ(cuenta, "antes");
            EXPECT_EQ(imp, Importe(7));
        }
    }
}

// Every TEST_P above runs once per engine, and the engine's name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Motores, Ajuste, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
