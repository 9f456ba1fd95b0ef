// The control window's rules without the window: what the loading creates
// and reads, the working user's rights, the voucher-type list, and the
// business unit and cash register lists.
#include "control_fixture.h"

#include "controlwindow/controlhotel.h"

using namespace controlwindow;
using controltest::ControlFixture;

// The items are compared by their voucher codes in order, so a changed caption passes while a
// changed order, a missing type or an extra one fails.
TEST(ItemsControl, TiposDeComprobantePorImpresoraYProforma)
{
    // With fiscal set, TK and TKFC head the list and FC is gone; proforma adds FP, first without a
    // fiscal printer and after the tickets with one. The program name matters too:
    // ComandasFiscal.exe gets NC twice, so repeated codes are expected there.
    const struct {
        bool fiscal, proforma;
        const char* programa;
        QStringList codigos;
    } casos[] = {
        {false, false, "recepcion", {"FC", "NC"}},
        {false, true, "recepcion", {"FP", "FC", "NC"}},
        {true, false, "recepcion", {"TK", "TKFC", "NC"}},
        {true, true, "recepcion", {"TK", "TKFC", "FP", "NC"}},
        {true, false, "ComandasFiscal.exe", {"TK", "TKFC", "NC", "NC"}},
    };
    for (const auto& c : casos) {
        const QStringList items = ControlHotel::TiposComprobante(c.fiscal, c.proforma, c.programa);
        QStringList codigos;
        for (const QString& i : items)
            codigos << CodigoTipoComprobante(i);
        EXPECT_EQ(codigos, c.codigos) << c.fiscal << c.proforma << c.programa;
    }
    // The code sits behind a fixed run of blanks, 30 for a voucher type and 100 for a room type.
    // The room type's name is trimmed, but its code keeps the left padding that is part of the
    // key.
    EXPECT_EQ(ItemTipoComprobante("Ticket", "TK"), "Ticket" + QString(30, ' ') + "TK");
    EXPECT_EQ(ItemTipoHabitacion(" Doble ", "   2"), "Doble" + QString(100, ' ') + "   2");
    EXPECT_EQ(ColorLiteral("&H0000FF00&"), 0x0000FF00u);
    // A text that is no colour literal gives 0, the same value as black.
    EXPECT_EQ(ColorLiteral("verde"), 0u);
    EXPECT_EQ(UnidadCaja::Item("   1", "Hotel"), "   1 Hotel");
    EXPECT_EQ(UnidadCaja::CodigoItem("   1 Hotel"), "   1");
}

// Adds nothing to the fixture; it groups the database cases into one suite that is instantiated
// per engine.
class Reglas : public ControlFixture {};

// A right counts only when the user's row stores it true: no row, or a
// Null right, grants nothing.
TEST_P(Reglas, DerechosFallanCerrados)
{
    // This row holds Null, 1 and 0 side by side, so one user covers a right that is missing,
    // granted and denied.
    Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, V_ModificaPrecio, V_CantidadNegativa, V_Descuentos, V_Recargos) "
            "VALUES ('nulo', NULL, 1, NULL, 0)");
    const struct { const char* usuario; bool existe, precio, negativa, descuentos, recargos; } casos[] = {
        {"admin", true, true, true, true, true},
        {"operador", true, false, false, true, true},
        {"nulo", true, false, true, false, false},
        {"nadie", false, false, false, false, false},
    };
    for (const auto& c : casos) {
        ControlHotel e;
        // All four rights start as true, so DatosUsuario must clear them itself. For "nadie" it
        // finds no row and returns false, and still may not leave an old right standing.
        e.mModificaPrecio = e.mCantidadNegativa = e.mDescuentos = e.mRecargos = true;
        EXPECT_EQ(e.DatosUsuario(c.usuario), c.existe) << c.usuario;
        EXPECT_EQ(e.mModificaPrecio, c.precio) << c.usuario;
        EXPECT_EQ(e.mCantidadNegativa, c.negativa) << c.usuario;
        EXPECT_EQ(e.mDescuentos, c.descuentos) << c.usuario;
        EXPECT_EQ(e.mRecargos, c.recargos) << c.usuario;
    }
}

TEST_P(Reglas, ArticuloAsteriscoSoloCuandoFalta)
{
    ControlHotel::AseguraArticuloAsterisco();
    EXPECT_EQ(Valor("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = '*'"), "   1");
    Ejecuta("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'propio' WHERE IDARTICULO = '*'");
    // The second call meets an existing article: the description "propio" and the count of 1 show
    // that it neither overwrites nor duplicates the row.
    ControlHotel::AseguraArticuloAsterisco();
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = '*'"), "propio");
    EXPECT_EQ(Cuenta("V_MA_ARTICULOS WHERE IDARTICULO = '*'"), 1);

    Ejecuta("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = '*'");
    // Once V_TA_UNIDAD holds UD, the recreated article takes that unit in place of the earlier "
    // 1".
    Ejecuta("INSERT INTO V_TA_UNIDAD (IDUNIDAD, Descripcion) VALUES ('UD', 'Unidad')");
    ControlHotel::AseguraArticuloAsterisco();
    EXPECT_EQ(Valor("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = '*'").trimmed(), "UD");
}

TEST_P(Reglas, ConfiguracionGeneral)
{
    // A blank name falls back to "Clase Precio", and a lower-case "si" counts as yes. The
    // selective search is kept inverted: the setting "no" makes mConsultaNoSelectiva true.
    Cfg("NombreClases", " ");
    Cfg("TRUF_CERRARYCOBRAR", "si");
    Cfg("ConsultaArticulosSelectiva", "no");
    Cfg("LimiteMemFac", "25");
    ControlHotel e;
    e.LeeConfiguracionGeneral();
    EXPECT_EQ(e.mNombreClases, "Clase Precio");
    EXPECT_TRUE(e.mCerrarYCobrar);
    EXPECT_TRUE(e.mConsultaNoSelectiva);
    EXPECT_EQ(ControlHotel::LimiteMemFac(), 25);
    // A rate number without a value gives an empty Importe, not an error.
    EXPECT_EQ(ControlHotel::PIVA(5), platform::lib::Importe());
    EXPECT_EQ(ControlHotel::PIVA(1), platform::lib::Importe(21));
}

// A current unit or register missing from the tables.
TEST_P(Reglas, UnidadOCajaInexistente)
{
    Ejecuta("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   2', 'Restaurante')");
    auto& c = startup::ctx();
    // No unit 9 exists: the full list still shows both units, the list of the current unit is
    // empty, and the context keeps its code.
    c.gUNegocio = "   9";
    EXPECT_EQ(UnidadCaja::UnidadesNegocio(true), (QStringList{"   1 Hotel del Lago", "   2 Restaurante"}));
    EXPECT_TRUE(UnidadCaja::UnidadesNegocio(false).isEmpty());
    EXPECT_EQ(c.gUNegocio, "   9");
    // The unpadded "1" finds its unit, and the lookup writes the stored form "   1" back to the
    // context. The last check of this test relies on that value.
    c.gUNegocio = "1";
    EXPECT_EQ(UnidadCaja::UnidadesNegocio(false), QStringList{"   1 Hotel del Lago"});
    EXPECT_EQ(c.gUNegocio, "   1");

    c.gIdCaja = "   7";
    EXPECT_TRUE(UnidadCaja::Cajas(false, "   1 Hotel del Lago").isEmpty());
    EXPECT_EQ(UnidadCaja::Cajas(true, "   1 Hotel del Lago"), (QStringList{"   1 Caja recepcion", "   2 Caja central"}));
    // Without a description the title shows just the trimmed register code.
    EXPECT_TRUE(UnidadCaja::Titulo().endsWith("- Caja: 7 )")) << UnidadCaja::Titulo().toStdString();
    // A register of another unit is not listed for the unit shown.
    c.gIdCaja = "   2";
    EXPECT_TRUE(UnidadCaja::Cajas(true, "   2 Restaurante").isEmpty());
    // An empty list refuses the change.
    EXPECT_FALSE(UnidadCaja::Aplica("   2 Restaurante", ""));
    // The refused change leaves the earlier unit in place, not "   2".
    EXPECT_EQ(c.gUNegocio, "   1");
}

// A unit code with an apostrophe enters the statements as a literal.
TEST_P(Reglas, CodigosComoLiterales)
{
    auto& c = startup::ctx();
    // Pasted in unescaped, the apostrophe would close the literal and the OR would match every
    // row. Empty lists show that the whole text is compared as one code.
    c.gUNegocio = "1' OR '1'='1";
    c.gIdCaja = "1' OR '1'='1";
    EXPECT_TRUE(UnidadCaja::UnidadesNegocio(false).isEmpty());
    EXPECT_TRUE(UnidadCaja::Cajas(false, QString()).isEmpty());
    EXPECT_TRUE(UnidadCaja::Cajas(true, "' OR 'x'='x").isEmpty());
}

// The ItemsControl test needs no database, so it is a plain TEST outside this instantiation and
// runs once.
INSTANTIATE_TEST_SUITE_P(Motores, Reglas, ::testing::ValuesIn(testsupport::Engines()));
