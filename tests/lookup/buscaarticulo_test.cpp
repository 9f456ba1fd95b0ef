/*
 * Runs ModGlobal::BuscaArticulo on each test engine to pin down which stored column a typed code
 * may match and what the output parameters hold afterwards. SetUp stores a small set of articles,
 * and the first test walks a table of entries over them, seeding the outputs with marker values so
 * that an untouched one shows. Later tests mostly go through Llamada, which keeps the outputs
 * between calls. The scale layout is static state, so the label test relies on TearDown to clear
 * it.
 */
#include "startup/startup_fixture.h"

#include "lookup/buscaarticulo.h"
#include "lookup/mascarasbalanza.h"

using BaseCodigos = startuptest::BaseConFixture;

namespace {
std::string NombreMotor(const ::testing::TestParamInfo<std::string>& i) { return i.param; }
}  // namespace
using platform::lib::Importe;

namespace {

// Pads on the left: 1234 becomes 21 blanks followed by the four digits. A longer text comes back
// uncut.
QString Ancho25(const QString& codigo) { return codigo.rightJustified(25, u' '); }

class BuscaArticuloTest : public BaseCodigos {
protected:
    void SetUp() override
    {
        BaseCodigos::SetUp();
        // The extra columns and values are pasted in as given, so both strings need their own
        // leading comma and the same number of items, and an apostrophe in the id must already be
        // doubled.
        auto articulo = [&](const QString& id, const QString& columnas, const QString& valores) {
            Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, UDBASE" + columnas + ") VALUES ('" + id
                    + "', 'Articulo " + id.trimmed() + "', 'UN', 'UN'" + valores + ")");
        };
        articulo(Ancho25("1234"), ", CODIGOBARRA", ", '" + Ancho25("7790001000019") + "'");
        articulo(Ancho25("345"), "", "");
        articulo(Ancho25("123"), "", "");
        // Stored under the whole text, so the lot flag alone decides whether typing 12A345 finds
        // this article or 345 with lot 12.
        articulo("12A345", "", "");
        articulo("DUN1", ", CODIGOBARRADUN, UD_TTE", ", '" + Ancho25("17790001000016") + "', 'CJ'");
        articulo("BAR2", ", CODIGOBARRA2, UMCB2", ", 'XB2', 'KG'");
        articulo("BAR3", ", CODIGOBARRA3", ", 'XB3'");  // no unit of its own
        // Shaped like a scale label: found as an ordinary code while no layout is set, passed over
        // once there is one.
        articulo(Ancho25("2012345012507"), "", "");
        articulo("PROV1", ", CodigoArtProveedor, CuentaProveedor", ", 'SUP-9', 'P01'");
        Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES ('O''NEIL', 'Articulo O''NEIL', 'UN')");
        Ejecuta("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, IDARTICULOPROVEEDOR, IDUNIDAD) "
                "VALUES ('   7', 'PROV1', 'C', 'LST-5', 'CJ')");
        // A list row whose article does not exist: LST-X resolves to BORRADO and unit LT, and the
        // search then fails on the article itself.
        Ejecuta("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, IDARTICULOPROVEEDOR, IDUNIDAD) "
                "VALUES ('   7', 'BORRADO', 'C', 'LST-X', 'LT')");
    }
    void TearDown() override
    {
        // A layout left behind would make a later 2012345012507 case decode the digits instead of
        // finding the article stored under them.
        lookup::AjustesBalanza::gMascaraBalanza.clear();
        lookup::AjustesBalanza::gDecimalesBalanza.clear();
        BaseCodigos::TearDown();
    }
};

struct Caso {
    const char* entrada;
    bool lote;             // a lot flag of the working context
    bool porBarra;
    const char* proveedor;
    const char* lista;
    bool encontrado;
    const char* codigo;    // Codigo after the call (trimmed)
    double cantidad;       // -1: untouched
    const char* loteSale;  // "?" untouched
    const char* udBase;
};

TEST_P(BuscaArticuloTest, PrefijosCodigosDeBarraYProveedores)
{
    // A quantity is split off at the star: 2,5*1234 gives 2.5 and code 1234. A prefix of 0 or none
    // sets the quantity to 0 and fails with the text as typed, while 12* fails with quantity 12
    // and an empty code. With the lot flag, the digits before the A become the lot, empty for
    // A123; X12A345 and AB12 are not split. A supplier code needs its own supplier, or the price
    // list that holds it.
    const Caso casos[] = {
        {"1234", false, false, "", "", true, "1234", -1, "?", "UN"},
        {"3*1234", false, false, "", "", true, "1234", 3, "?", "UN"},
        {"2,5*1234", false, false, "", "", true, "1234", 2.5, "?", "UN"},
        {"0*1234", false, false, "", "", false, "0*1234", 0, "?", ""},
        {"*1234", false, false, "", "", false, "*1234", 0, "?", ""},
        {"12*", false, false, "", "", false, "", 12, "?", ""},
        {"1*", false, false, "", "", false, "1*", -1, "?", ""},  // two characters: searched as typed
        {"12A345", true, false, "", "", true, "345", -1, "12", "UN"},
        {"A123", true, false, "", "", true, "123", -1, "", "UN"},
        {"X12A345", true, false, "", "", false, "X12A345", -1, "?", ""},
        {"AB12", true, false, "", "", false, "AB12", -1, "?", ""},
        {"12A345", false, false, "", "", true, "12A345", -1, "?", "UN"},  // no lot flag: the code itself
        {"7790001000019", false, false, "", "", true, "1234", -1, "?", "UN"},
        {"7790001000019", false, true, "", "", true, "1234", -1, "?", "UN"},
        {"17790001000016", false, false, "", "", true, "DUN1", -1, "?", "UN"},
        {"XB2", false, false, "", "", true, "BAR2", -1, "?", "UN"},
        {"2012345012507", false, false, "", "", true, "2012345012507", -1, "?", "UN"},  // no label layout
        {"SUP-9", false, false, "P01", "", true, "PROV1", -1, "?", "UN"},
        {"SUP-9", false, false, "", "", false, "SUP-9", -1, "?", ""},
        {"SUP-9", false, false, "P02", "", false, "SUP-9", -1, "?", ""},
        {"LST-5", false, false, "P99", "7", true, "PROV1", -1, "?", "UN"},
        {"LST-X", false, false, "P99", "7", false, "BORRADO", -1, "?", "LT"},  // list hit, article missing
        {"SUP-9", false, false, "P01", "7", true, "PROV1", -1, "?", "UN"},  // no list row: supplier columns
        {"O'NEIL", false, false, "", "", true, "O'NEIL", -1, "?", "UN"},
        {"x' OR '1'='1", false, false, "P01", "7", false, "x' OR '1'='1", -1, "?", ""},
        {"12", false, true, "", "", false, "12", -1, "?", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        startup::ctx().gAsignacionAutomaticaLoteING = c.lote;
        // udBase starts as x because a plain miss must empty it, whereas the description must
        // survive a miss unchanged.
        QString codigo = c.entrada, descripcion = "sin tocar", udBase = "x", lote = "?";
        double cantidad = -1;
        Importe importe = Importe(-1);
        bool porBarra = c.porBarra;
        int aviso = 7;
        adodb::Recordset rs;
        const bool r = ModGlobal::BuscaArticulo(codigo, rs, true, porBarra, descripcion, c.proveedor, udBase, c.lista,
                                                cantidad, importe, lote, "FC", aviso);
        EXPECT_EQ(r, c.encontrado);
        EXPECT_EQ(codigo.trimmed().toStdString(), c.codigo);
        EXPECT_DOUBLE_EQ(cantidad, c.cantidad);
        EXPECT_EQ(lote.toStdString(), c.loteSale);
        EXPECT_EQ(udBase.trimmed().toStdString(), c.udBase);
        EXPECT_EQ(importe, Importe(-1));
        EXPECT_EQ(aviso, 7);
        EXPECT_EQ(descripcion, r ? "Articulo " + codigo.trimmed() : QString("sin tocar"));
        // A miss still leaves an open recordset, standing at EOF; that is what tells it apart from
        // a failed read.
        EXPECT_EQ(rs.State(), adodb::adStateOpen);
        EXPECT_EQ(!rs.EOF(), r);
    }
}

// One call with the outputs at rest; returns the result.
struct Llamada {
    QString codigo, descripcion, udBase, lote;
    double cantidad = 0;
    Importe importe;
    bool porBarra = false;
    int aviso = 0;
    adodb::Recordset rs;
    // Apart from codigo, the members are not reset, so a second call starts from what the first
    // one left in them.
    bool Busca(const QString& entrada)
    {
        codigo = entrada;
        return ModGlobal::BuscaArticulo(codigo, rs, true, porBarra, descripcion, "", udBase, "", cantidad, importe, lote,
                                        "", aviso);
    }
};

TEST_P(BuscaArticuloTest, CodigoCortoApagaLaBusquedaPorBarra)
{
    Llamada l;
    // The flag goes in as true and comes back false: 345 is found as an article code and the
    // caller learns that the barcode search was given up.
    l.porBarra = true;
    EXPECT_TRUE(l.Busca("345"));
    EXPECT_FALSE(l.porBarra);
}

TEST_P(BuscaArticuloTest, UnidadDelCodigoDeBarraPorNombre)
{
    Llamada l;
    // XB2 matches the second barcode, whose own unit UMCB2 is KG, so the row's IDUNIDAD gives KG
    // while UdBase keeps UN. XB3 has no such unit, and IDUNIDAD falls back to the article's UN.
    ASSERT_TRUE(l.Busca("XB2"));
    EXPECT_EQ(l.rs.Text("IDUNIDAD").trimmed(), "KG");
    EXPECT_EQ(l.rs.Text("UdBase").trimmed(), "UN");
    ASSERT_TRUE(l.Busca("XB3"));
    EXPECT_EQ(l.rs.Text("IDUNIDAD").trimmed(), "UN");
}

// A search that could not be read is no missing article: it stops at the
// first failed read (the operator is asked once) and leaves the recordset
// closed, while an article really missing is "no row" on an open one.
TEST_P(BuscaArticuloTest, UnaLecturaFallidaNoEsArticuloInexistente)
{
    Llamada l;
    EXPECT_FALSE(l.Busca("NOEXISTE"));
    EXPECT_EQ(l.rs.State(), adodb::adStateOpen);
    l.rs.Close();
    const QString error = testsupport::NativeExec(texto, GetParam() == "sqlite" ? "DROP TABLE V_MA_ARTICULOS"
                                                                                : "DROP TABLE v_ma_articulos CASCADE");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // A supplier gives the search further columns to try; the single scripted answer shows that it
    // stops before reaching them.
    for (const char* proveedor : {"", "P01"}) {
        SCOPED_TRACE(proveedor);
        op.Responde(platform::ui::vbIgnore, "Ha ocurrido el Siguiente Error");
        l.codigo = "SUP-9";
        EXPECT_FALSE(ModGlobal::BuscaArticulo(l.codigo, l.rs, true, l.porBarra, l.descripcion, proveedor, l.udBase, "",
                                              l.cantidad, l.importe, l.lote, "", l.aviso));
        EXPECT_NE(l.rs.State(), adodb::adStateOpen);
        EXPECT_EQ(op.Pendientes(), 0);
    }
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

TEST_P(BuscaArticuloTest, EtiquetaDeBalanzaDecodificada)
{
    Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES ('" + Ancho25("12345")
            + "', 'Queso', 'KG')");
    // The eleven mask characters line up with the digits after the leading 2, leaving the last
    // digit out: 2 0 12345 01250 7 gives code 12345 and quantity 01250, which three decimals turn
    // into 1.25. A minus sign before the label negates the quantity.
    lookup::AjustesBalanza::gMascaraBalanza = "0CCCCCQQQQQ";
    lookup::AjustesBalanza::gDecimalesBalanza = "3";
    Llamada l;
    ASSERT_TRUE(l.Busca("-2012345012507"));
    EXPECT_EQ(l.codigo.trimmed(), "12345");
    EXPECT_DOUBLE_EQ(l.cantidad, -1.25);
    EXPECT_EQ(l.descripcion, "Queso");
    // With the layout set, a 13-digit code beginning with 2 is never searched as scanned.
    ASSERT_TRUE(l.Busca("2012345012507"));
    // SetUp also stored an article under these same thirteen digits, so getting 12345 proves that
    // the layout takes precedence.
    EXPECT_EQ(l.codigo.trimmed(), "12345");
    EXPECT_DOUBLE_EQ(l.cantidad, 1.25);
}

INSTANTIATE_TEST_SUITE_P(Motores, BuscaArticuloTest, ::testing::ValuesIn(testsupport::Engines()),
                         NombreMotor);

}  // namespace
