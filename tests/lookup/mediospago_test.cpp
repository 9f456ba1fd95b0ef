/*
 * Checks which payment accounts a user may see and use, on each database engine the suite is
 * given. SetUp loads accounts and the rows that tie some users to some of them; a user without
 * rows, such as ADMIN, is not restricted. One test runs the statement that lists the accounts, and
 * the other validates a typed optional code for the current user.
 */
#include "startup/startup_fixture.h"

#include "lookup/mediospago.h"

using BaseCodigos = startuptest::BaseConFixture;

namespace {
std::string NombreMotorMediosPago(const ::testing::TestParamInfo<std::string>& i) { return i.param; }
}  // namespace

namespace {

class MediosPagoTest : public BaseCodigos {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the inserts below need its database.
        BaseCodigos::SetUp();
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago) VALUES ('111010001', 'EF', 'Caja', 'EF')");
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago) VALUES ('111040001', 'VI', 'Visa', 'TJ')");
        // Vale has an empty MedioDePago, while Ventas leaves the column out altogether. ADMIN's
        // list must leave out both, but CAJERO's list includes Vale.
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago) VALUES ('111050001', 'VA', 'Vale', '')");
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION) VALUES ('411010001', 'VT', 'Ventas')");
        Ejecuta("INSERT INTO MA_CUENTAS_USUARIOS (GrupoUser, Cuenta) VALUES ('CAJERO', '111010001')");
        Ejecuta("INSERT INTO MA_CUENTAS_USUARIOS (GrupoUser, Cuenta) VALUES ('CAJERO', '111050001')");
        // The doubled quote is SQL's way of writing O'NEIL; that user shows that names with an
        // apostrophe work in the statements.
        Ejecuta("INSERT INTO MA_CUENTAS_USUARIOS (GrupoUser, Cuenta) VALUES ('O''NEIL', '111040001')");
    }
    QStringList Opcionales(const QString& sql)
    {
        adodb::Recordset rs;
        gDB().AbrirRecordset(sql, rs);
        QStringList r;
        // A statement that fails gives a marker instead of an empty list, so an error cannot pass
        // for "no rows".
        if (rs.State() != adodb::adStateOpen)
            return {QStringLiteral("<error>")};
        for (; !rs.EOF(); rs.MoveNext())
            r << rs.Text("CodigoOpcional").trimmed();
        return r;
    }
};

TEST_P(MediosPagoTest, CuentasQueVeCadaUsuario)
{
    // Compared without sorting, so the order EF, VI is checked too; the CAJERO list is sorted
    // before it is compared.
    EXPECT_EQ(Opcionales(lookup::SentenciaCuentasMedioPago("ADMIN", false)), QStringList({"EF", "VI"}));
    QStringList cajero = Opcionales(lookup::SentenciaCuentasMedioPago("CAJERO", true));
    cajero.sort();
    EXPECT_EQ(cajero, QStringList({"EF", "VA"}));  // an empty MedioDePago passes the user's statement
    EXPECT_EQ(Opcionales(lookup::SentenciaCuentasMedioPago("O'NEIL", true)), QStringList({"VI"}));
}

TEST_P(MediosPagoTest, ValidaCuentaUsuario)
{
    struct Caso { const char* usuario; const char* tipeado; bool permitido; const char* cuenta; };
    const Caso casos[] = {
        {"ADMIN", "EF", true, "111010001"},      // a user without rows may use every account
        {"ADMIN", "  VI ", true, "111040001"},
        {"ADMIN", "ZZ", false, ""},              // no account has that optional code
        {"ADMIN", "   ", false, ""},
        {"CAJERO", "EF", true, "111010001"},
        {"CAJERO", "VI", false, "111040001"},    // not one of his
        {"CAJERO", "ZZ", false, ""},
        {"CAJERO", "x' OR '1'='1", false, ""},
        {"O'NEIL", "VI", true, "111040001"},
        {"O'NEIL", "EF", false, "111010001"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " " + c.tipeado);
        // ValidaCuentaUsuario takes no user argument: it goes by the current user set here.
        gDB().gUsuario = c.usuario;
        QString cuenta = c.tipeado;
        EXPECT_EQ(ModGlobal::ValidaCuentaUsuario(cuenta), c.permitido);
        // The variable enters with the optional code and leaves with the account number. CAJERO
        // typing VI is refused, yet the number 111040001 is still filled in; it is left empty only
        // when no account has that code.
        EXPECT_EQ(cuenta.trimmed().toStdString(), c.cuenta);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, MediosPagoTest, ::testing::ValuesIn(testsupport::Engines()), NombreMotorMediosPago);

}  // namespace
