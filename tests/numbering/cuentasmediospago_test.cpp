/*
 * Checks how accounts in MA_CUENTAS are recognised as cash, bank, debit, cheque or card, and how
 * they are listed by their short optional code. The fixture swaps the demo's payment accounts for
 * nine known rows before each test, so the expected texts depend on those rows alone. The
 * questions return a bool and hand the description, and for bank and debit the account code, back
 * through reference arguments. Fallo() separates a plain "no" from a read that failed, which the
 * last test provokes by dropping the table.
 */
#include "numbering/cuentasmediospago.h"
#include "numeracion_fixture.h"

using numeraciontest::BaseDemo;
using numeraciontest::NombreMotor;

namespace {

class CuentasMediosDePagoTest : public BaseDemo {
protected:
    void SetUp() override
    {
        // The base opens the demo database that the statements below work on, so it has to run
        // first.
        BaseDemo::SetUp();
        // The demo's own payment accounts would otherwise turn up in the exact list that Lista
        // expects.
        Ejecuta("DELETE FROM MA_CUENTAS WHERE MedioDePago IS NOT NULL");
        // A null pointer is stored as SQL NULL, while "" is stored as an empty text; "Vale" below
        // depends on that difference. Values go between quotes as they are, so a name with an
        // apostrophe would break the statement.
        auto cuenta = [&](const char* codigo, const char* opcional, const char* nombre, const char* medio, const char* vista) {
            Ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO, TIPOVISTA) "
                                   "VALUES ('%1', %2, '%3', %4, %5)")
                        .arg(codigo, opcional ? QStringLiteral("'%1'").arg(opcional) : QStringLiteral("NULL"), nombre,
                             medio ? QStringLiteral("'%1'").arg(medio) : QStringLiteral("NULL"),
                             vista ? QStringLiteral("'%1'").arg(vista) : QStringLiteral("NULL")));
        };
        cuenta("111010001", "1", "Caja", "EF", nullptr);
        // Lower case on purpose: Clasificacion expects this account to count as cash just like
        // "EF".
        cuenta("111010003", "2", "Caja chica", "ef", nullptr);
        cuenta("111010004", "RB", "Retenciones", "RB", nullptr);
        cuenta("111020001", "BL", "Banco del Lago", "CH", "BC");
        cuenta("111030001", "CH", "Cheques", "CH", nullptr);
        cuenta("111040001", "VI", "Visa", "TJ", nullptr);
        cuenta("111050001", "DE", "Debito", "DB ", nullptr);
        cuenta("111060001", "VA", "Vale", "", nullptr);
        // An optional code made of blanks keeps the account out of the list although its payment
        // method is cash.
        cuenta("111070001", "  ", "Sin codigo corto", "EF", nullptr);
    }
};

TEST_P(CuentasMediosDePagoTest, Lista)
{
    QString lista, codigos;
    const QString r = ast::CuentasMediosDePago().ListaCuentasMediosDePago(lista, codigos);
    // The separator also precedes the first code. Order follows the optional code, not the account
    // code: RB (111010004) comes after DE (111050001), and in codigos BL's 111020001 is third.
    EXPECT_EQ(r.toStdString(), " , 1 , 2 , BL , CH , DE , RB , VI");
    EXPECT_TRUE(codigos.startsWith(" , 111010001 , 111010003 , 111020001")) << codigos.toStdString();
    EXPECT_TRUE(lista.startsWith("1: Caja\r\n2: Caja chica\r\n")) << lista.toStdString();
    EXPECT_FALSE(lista.contains("Vale"));
    EXPECT_FALSE(lista.contains("Sin codigo corto"));
}

TEST_P(CuentasMediosDePagoTest, Clasificacion)
{
    enum Op { Efectivo, Banco, Debito, Cheque, Tarjeta };
    struct Caso {
        Op op;
        const char* opcional;
        const char* codigo;
        bool es;
        const char* descripcion;  // after the call ("<igual>" untouched)
        const char* codigoFinal;  // Banco/Debito: the code afterwards
    };
    // The description is filled whenever an account is found, even if the answer is no: VI asked
    // as cash gives false and "Visa". When both codes are given, bank prefers the optional one (BL
    // with 111030001 ends at 111020001) while cheque prefers the account code. With nothing found,
    // cash empties the description and card leaves it as it was.
    const Caso casos[] = {
        {Efectivo, "1", "", true, "Caja", ""},
        {Efectivo, "2", "", true, "Caja chica", ""},
        {Efectivo, "RB", "", true, "Retenciones", ""},
        {Efectivo, "", "111010001", true, "Caja", ""},
        {Efectivo, "111010001", "", true, "Caja", ""},          // the optional code tried as a code
        {Efectivo, "VI", "", false, "Visa", ""},
        {Efectivo, "ZZ", "", false, "", ""},
        {Banco, "BL", "", true, "Banco del Lago", "111020001"},
        {Banco, "CH", "", false, "Cheques", "111030001"},       // cheques, but not a bank view
        {Banco, "BL", "111030001", true, "Banco del Lago", "111020001"},  // the optional code wins
        {Banco, "", "111020001", true, "Banco del Lago", "111020001"},
        {Debito, "", "111050001", true, "Debito", "111050001"},  // trimmed by code
        {Cheque, "CH", "111020001", true, "Banco del Lago", ""}, // the code wins
        {Cheque, "VI", "", false, "Visa", ""},
        {Tarjeta, "VI", "", true, "Visa", ""},
        {Tarjeta, "", "", false, "<igual>", ""},
        {Tarjeta, "VI' OR '1'='1", "", false, "<igual>", ""},
    };
    // One object answers the whole table, so a result carried over from an earlier question would
    // show up as a wrong row.
    ast::CuentasMediosDePago m;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.op) + " " + c.opcional + " " + c.codigo);
        QString descripcion = QStringLiteral("<igual>"), codigo = c.codigo;
        bool es = false;
        switch (c.op) {
        case Efectivo: es = m.EsCuentaEfectivo(c.opcional, descripcion, c.codigo); break;
        case Banco: es = m.EsCuentaBanco(c.opcional, codigo, descripcion); break;
        case Debito: es = m.EsCuentaDebito(c.opcional, codigo, descripcion); break;
        case Cheque: es = m.EsCuentaCheque(c.opcional, descripcion, c.codigo); break;
        case Tarjeta: es = m.EsCuentaTarjeta(c.opcional, descripcion, c.codigo); break;
        }
        EXPECT_EQ(es, c.es);
        EXPECT_EQ(descripcion.toStdString(), c.descripcion);
        if (c.op == Banco || c.op == Debito) {
            EXPECT_EQ(codigo.toStdString(), c.codigoFinal);
        }
    }
}

// Found by its optional code a debit account must hold exactly "DB"; an
// engine that keeps the trailing blank of "DB " shows the difference.
TEST_P(CuentasMediosDePagoTest, DebitoGuardadoConBlanco)
{
    const bool guardaBlanco = Valor("SELECT MEDIODEPAGO FROM MA_CUENTAS WHERE CODIGO = '111050001'") == "DB ";
    QString codigo, descripcion;
    EXPECT_EQ(ast::CuentasMediosDePago().EsCuentaDebito("DE", codigo, descripcion), !guardaBlanco);
    // The account is found on either engine, so its code comes back even where the answer is "no".
    EXPECT_EQ(codigo.toStdString(), "111050001");
}

// An account that could not be read is no account of another kind: each
// question answers "no" and says it failed, after one read; the code by the
// optional code tells "none" from "could not read".
TEST_P(CuentasMediosDePagoTest, LecturaFallida)
{
    ast::CuentasMediosDePago medios;
    EXPECT_EQ(medios.CodigoDeOpcional("VI"), std::optional<QString>("111040001"));
    EXPECT_EQ(medios.CodigoDeOpcional("ZZ"), std::optional<QString>(QString()));
    QString descripcion, codigo;
    EXPECT_FALSE(medios.EsCuentaEfectivo("ZZ", descripcion, ""));
    EXPECT_FALSE(medios.Fallo());

    // CASCADE also drops what depends on the table; the server refuses a plain DROP while such
    // objects exist.
    const QString error = testsupport::NativeExec(texto, GetParam() == "sqlite" ? "DROP TABLE MA_CUENTAS"
                                                                                : "DROP TABLE ma_cuentas CASCADE");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // One answer for each of the three failing calls below. The final Pendientes() check holds
    // only if all three were used up, which shows that no call skipped its read.
    for (int i = 0; i < 3; ++i)
        op.Responde(platform::ui::vbIgnore);
    EXPECT_FALSE(medios.EsCuentaEfectivo("1", descripcion, ""));
    EXPECT_TRUE(medios.Fallo());
    EXPECT_FALSE(medios.EsCuentaBanco("BL", codigo, descripcion));
    EXPECT_TRUE(medios.Fallo());
    EXPECT_EQ(medios.CodigoDeOpcional("VI"), std::nullopt);
    EXPECT_TRUE(medios.Fallo());
    EXPECT_EQ(op.Pendientes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, CuentasMediosDePagoTest, ::testing::ValuesIn(testsupport::Engines()), NombreMotor);

}  // namespace
