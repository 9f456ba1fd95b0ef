/*
 * Checks three look-ups that fill a recordset and answer whether a row was found: by one field or
 * a free condition, by account code with a branch number, and by ledger account. The stored codes
 * collide or carry padding on purpose, and the tests run on each engine. The account look-ups take
 * the code by reference and may rewrite it, and the ledger one also reads and sets a flag, so
 * these variables are assigned again between calls.
 */
#include "startup/startup_fixture.h"

#include "lookup/buscaregistro.h"

using BaseCodigos = startuptest::BaseConFixture;

namespace {
std::string NombreMotorBuscaRegistro(const ::testing::TestParamInfo<std::string>& i) { return i.param; }
}  // namespace

namespace {

class BuscaRegistroTest : public BaseCodigos {
protected:
    void SetUp() override
    {
        BaseCodigos::SetUp();
        Ejecuta("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'Central')");
        Ejecuta("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('O''B', 'Con apostrofo')");
        // EF is the optional code of this account and the main code of the next one, so the order
        // of the two searches decides which row wins.
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION) VALUES ('111010001', 'EF', 'Caja')");
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION) VALUES ('EF', 'XX', 'Efectivo por codigo')");
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, TIPOVISTA) VALUES ('C001', 'JUAN', 'Juan', 'CL')");
    }
};

TEST_P(BuscaRegistroTest, TextoNumeroYCondicion)
{
    adodb::Recordset rs;
    struct Caso { QString valor; QVariant tipo; QString campo; QString condicion; bool esperado; };
    // The condition may be a bare predicate or begin with a table alias and its own WHERE; in both
    // forms value and field stay empty.
    const Caso casos[] = {
        {"1", 8, "IdDeposito", "", true},               // column trimmed
        {"  1", 8, "IdDeposito", "", false},            // only the column is trimmed
        {"O'B", 8, "IdDeposito", "", true},             // apostrophe as a literal
        {"x' OR '1'='1", 8, "IdDeposito", "", false},   // typed text cannot widen the search
        {"1", QString("8"), "IdDeposito", "", true},    // the code as text selects the same form
        {"", 8, "", "IdDeposito = '   1'", true},
        {"", 8, "", "d WHERE d.IdDeposito = '   1'", true},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ModGlobal::BuscaRegistro("V_TA_DEPOSITO", c.valor, c.campo, &rs, c.tipo, c.condicion, true), c.esperado)
            << c.valor.toStdString() << " / " << c.condicion.toStdString();
    }
    ASSERT_TRUE(ModGlobal::BuscaRegistro("V_TA_DEPOSITO", "1", "IdDeposito", &rs, 8, "", true));
    EXPECT_EQ(rs.Text("Descripcion"), "Central");
    // Without a recordset the answer alone comes back.
    EXPECT_TRUE(ModGlobal::BuscaRegistro("V_TA_DEPOSITO", "O'B", "IdDeposito", nullptr, 8, "", true));
}

TEST_P(BuscaRegistroTest, NumeroLeeLaParteNumerica)
{
    Ejecuta("INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES (12, 'Peso')");
    adodb::Recordset rs;
    // Only a leading number counts: 12abc reads as 12, abc12 has none to match, and the text with
    // the semicolon reads as 1, which has no row.
    EXPECT_TRUE(ModGlobal::BuscaRegistro("TA_MONEDAS", "12abc", "CODIGO", &rs, 3, "", true));
    EXPECT_FALSE(ModGlobal::BuscaRegistro("TA_MONEDAS", "abc12", "CODIGO", &rs, 3, "", true));
    EXPECT_FALSE(ModGlobal::BuscaRegistro("TA_MONEDAS", "1; DELETE FROM TA_MONEDAS", "CODIGO", &rs, 3, "", true));
    // Row 12 is still there, so the DELETE typed above never ran as a statement.
    EXPECT_TRUE(ModGlobal::BuscaRegistro("TA_MONEDAS", "12", "CODIGO", &rs, 3, "", true));
}

TEST_P(BuscaRegistroTest, TablaInexistentePreguntaYSigue)
{
    // The scripted answer lets the call go on after the error, and it must then report that
    // nothing was found.
    op.Responde(platform::ui::vbIgnore);
    adodb::Recordset rs;
    EXPECT_FALSE(ModGlobal::BuscaRegistro("NO_EXISTE", "1", "X", &rs, 8, "", true));
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, "Aviso al Operador");
}

TEST_P(BuscaRegistroTest, CuentaSucursalPorCodigoYOpcional)
{
    adodb::Recordset rs;
    QString codigo = " C001 ";
    EXPECT_TRUE(ModGlobal::BuscaCuentaSucursal("VT_Clientes", codigo, rs, true, 0));
    EXPECT_EQ(codigo, " C001 ");  // found by code: left as passed
    // Matches the optional code JUAN whatever the letter case, and codigo is overwritten with the
    // account's main code.
    codigo = "juan";
    EXPECT_TRUE(ModGlobal::BuscaCuentaSucursal("VT_Clientes", codigo, rs, true, 0));
    EXPECT_EQ(codigo.trimmed(), "C001");
    codigo = "C001' OR 'a'='a";
    EXPECT_FALSE(ModGlobal::BuscaCuentaSucursal("MA_CUENTASSUC", codigo, rs, true, 0));
}

TEST_P(BuscaRegistroTest, CuentaContableCodigoAntesQueOpcional)
{
    adodb::Recordset rs;
    bool opcional = false;
    QString codigo = "EF";  // one account's code and another's optional code
    ASSERT_TRUE(ModGlobal::BuscaCuentaContable(codigo, rs, true, opcional));
    EXPECT_EQ(codigo, "EF");
    EXPECT_FALSE(opcional);

    // With the flag set beforehand the optional codes are searched first, so the same EF now gives
    // 111010001.
    opcional = true;
    codigo = "EF";
    ASSERT_TRUE(ModGlobal::BuscaCuentaContable(codigo, rs, true, opcional));
    EXPECT_EQ(codigo, "111010001");

    // No account has JUAN as its code, so the search falls back to the optional code, replaces
    // codigo and turns the flag on to say so.
    opcional = false;
    codigo = "JUAN";
    ASSERT_TRUE(ModGlobal::BuscaCuentaContable(codigo, rs, true, opcional));
    EXPECT_EQ(codigo, "C001");
    EXPECT_TRUE(opcional);

    opcional = false;
    codigo = " EF";  // passed exactly as typed
    EXPECT_FALSE(ModGlobal::BuscaCuentaContable(codigo, rs, true, opcional));
    EXPECT_TRUE(rs.EOF());
}

INSTANTIATE_TEST_SUITE_P(Motores, BuscaRegistroTest, ::testing::ValuesIn(testsupport::Engines()),
                         NombreMotorBuscaRegistro);

}  // namespace

namespace {

class BuscaSucursalTest : public BaseCodigos {};

TEST_P(BuscaSucursalTest, CuentaDeSucursal)
{
    Ejecuta("INSERT INTO MA_CUENTASSUC (CODIGO, SUCURSAL, Descripcion) VALUES ('C001', '   2', 'Sucursal dos')");
    adodb::Recordset rs;
    QString codigo = " C001";
    // A branch number other than 0 leads to the branch row: 2 matches the stored '   2', and the
    // description comes from MA_CUENTASSUC although VT_Clientes was named.
    EXPECT_TRUE(ModGlobal::BuscaCuentaSucursal("VT_Clientes", codigo, rs, true, 2));
    EXPECT_EQ(rs.Text("Descripcion"), "Sucursal dos");
    // A branch without a row is a miss; the account's other branch is not returned in its place.
    EXPECT_FALSE(ModGlobal::BuscaCuentaSucursal("VT_Clientes", codigo, rs, true, 3));
}

INSTANTIATE_TEST_SUITE_P(Motores, BuscaSucursalTest, ::testing::ValuesIn(testsupport::Engines()), NombreMotorBuscaRegistro);

}  // namespace
