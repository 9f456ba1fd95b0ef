/*
 * Drives quick article creation from the sales side, first through ArtAlta's fields and clicks,
 * then through its window. A test sets configuration keys, queues the operator's expected answers
 * in op, fills the fields, clicks, and reads back CodArtNuevo, the article and price tables and
 * the requests a local HTTP server received. Answers and window handlers have to be queued before
 * the click that triggers them. Expected codes follow from the one article SetUp stores, code 7,
 * so the first one created is 8.
 */
#include "vouchers_fixture.h"

#include "vouchers/artalta.h"
#include "vouchers/frmartalta.h"
#include "support/estacionrelevada.h"
#include "support/servidorhttp.h"

#include <QLineEdit>
#include <QTest>

using namespace vouchers;

namespace {

class ArtAltaTest : public voucherstest::BaseVouchers {
protected:
    // ArtAlta reads some of these keys as early as its construction, so they are set here or, when
    // a test overrides one, before its ArtAlta is declared.
    void SetUp() override
    {
        BaseVouchers::SetUp();
        Clave("ArticulosPermitealtaAutomatica", "SI");
        Clave("ClasePrecioVenta", "1");
        // The configured address ends in a slash, yet the requests checked below start with a
        // single one, so joining address and path must not double it.
        Clave("ServicioCodigosBarra", servidor.Base() + "/");
        // Codes are stored right-aligned in 25 characters: 24 spaces and the 7.
        Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA) VALUES ('"
                + QString(24, ' ') + "7', 'Agua', '779100')");
    }

    // A fixture member, so it is listening before SetUp asks for its address and starts every test
    // with no recorded requests.
    testsupport::ServidorHttpPrueba servidor;
    // Pads the code on the left to the stored width, 23 spaces for a two-digit code, because the
    // comparison is made on the full key.
    QString Articulo(const QString& codigo, const QString& campo)
    {
        return Valor("SELECT " + campo + " FROM V_MA_ARTICULOS WHERE IDARTICULO = '" + QString(25 - codigo.size(), ' ')
                     + codigo + "'");
    }
};

TEST_P(ArtAltaTest, CreatesTheArticleWithTheNextCode)
{
    struct Caso {
        const char* nombre;
        const char* barra;
        const char* descripcion;
        const char* clase;
        int respuesta;         // to the repeated bar code question (0: not asked)
        const char* creado;    // code created, "" none
    } casos[] = {
        {"blank description", "1", "  ", "1", 0, ""},
        {"repeated bar code refused", "779100", "Otra agua", "1", 7, ""},
        {"repeated bar code accepted", "779100", "Otra agua", "1", 6, "8"},
        {"no price class", "1", "Te", "", 0, ""},
        {"price class that names no column", "1", "Te", "1=1,DESCRIPCION", 0, ""},
        {"quotes stored as typed", "12'3", "Te d'Or", "1", 0, "8"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Clave("ClasePrecioVenta", c.clase);
        // Back to article 7 alone, so that a case that creates one gets 8 again whatever the cases
        // before it did.
        Ejecuta("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO <> '" + QString(24, ' ') + "7'");
        if (c.respuesta)
            op.Responde(c.respuesta, "Articulo 7 - Agua");
        else if (QString(c.clase) != "1")
            op.Responde(1, "clase de precio");
        ArtAlta alta;
        alta.Codigo = c.barra;
        alta.Descripcion = c.descripcion;
        alta.CmdAlta_Click();
        // Both flags are set even when nothing was created, so a caller has to look at CodArtNuevo
        // to know whether there is an article.
        EXPECT_TRUE(alta.pAceptar);
        EXPECT_TRUE(alta.Oculta);
        EXPECT_EQ(alta.CodArtNuevo, c.creado);
        EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), QString(c.creado).isEmpty() ? 1 : 2);
        if (*c.creado) {
            EXPECT_EQ(Articulo(c.creado, "DESCRIPCION"), c.descripcion);
            EXPECT_EQ(Articulo(c.creado, "CODIGOBARRA"), c.barra);
            EXPECT_EQ(Articulo(c.creado, "IDUNIDAD").trimmed(), "1");
        }
        // A queued answer left over would mean the expected question was never asked.
        EXPECT_EQ(op.Pendientes(), 0);
    }
    EXPECT_EQ(Cuenta("V_MA_PRECIOS"), 0);
    EXPECT_TRUE(servidor.Pedidos().isEmpty()) << "no report without a price list";
}

TEST_P(ArtAltaTest, PriceRowAndReportWithAPriceList)
{
    ArtAlta alta;
    alta.pIdLista = "   1";
    alta.Codigo = "55";
    alta.Descripcion = "Yerba & Te";
    // Typed with a decimal comma and stored as the number 12.5; price class 1 from SetUp puts it
    // in PRECIO1.
    alta.Precio = "12,5";
    alta.CmdAlta_Click();
    ASSERT_EQ(alta.CodArtNuevo, "8");
    EXPECT_EQ(Valor("SELECT PRECIO1 FROM V_MA_PRECIOS WHERE IDLISTA = '   1'").toDouble(), 12.5);
    EXPECT_EQ(Valor("SELECT TIPOLISTA FROM V_MA_PRECIOS WHERE IDLISTA = '   1'"), "V");
    EXPECT_EQ(servidor.Pedidos(), QStringList{"/ws/inicio.php?opcion=InsCodigo&codigo=55&desc=Yerba%20%26%20Te"});

    // A price row that cannot be written leaves no article without it.
    ArtAlta otra;
    otra.pIdLista = "LISTA DEMASIADO LARGA";
    otra.Codigo = "56";
    otra.Descripcion = "Mate";
    op.Responde(1);
    otra.CmdAlta_Click();
    EXPECT_TRUE(otra.CodArtNuevo.isEmpty());
    // Still articles 7 and 8: the insert of the third one is undone together with its failed price
    // row.
    EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 2);
}

// The next code computed while another station takes it.
class AltaConCompetencia : public ArtAlta {
public:
    std::function<void(long long)> otraEstacion;
    long long ProximoCodigo() override
    {
        // The code is computed first and the rival insert runs after it, so the value returned is
        // already taken when the caller stores it.
        const long long n = ArtAlta::ProximoCodigo();
        if (otraEstacion) {
            otraEstacion(n);
            // Cleared after one use; otherwise every retry would find its new code taken as well.
            otraEstacion = nullptr;
        }
        return n;
    }
};

TEST_P(ArtAltaTest, ACodeTakenMeanwhileIsNotTakenTwice)
{
    AltaConCompetencia alta;
    alta.otraEstacion = [this](long long n) {
        Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('" + QString(24, ' ') + QString::number(n)
                + "', 'de la otra caja')");
    };
    alta.Codigo = "1";
    alta.Descripcion = "Mio";
    alta.CmdAlta_Click();
    // 8 is computed after 7, the other station stores 8, the insert collides, and the second
    // computation gives 9.
    EXPECT_EQ(alta.CodArtNuevo, "9");
    EXPECT_EQ(Articulo("8", "DESCRIPCION"), "de la otra caja");
    EXPECT_EQ(Articulo("9", "DESCRIPCION"), "Mio");
}

// The connection ends at the article's COMMIT. Not committed: the operator
// hears that nothing was stored and no code is given; committed: the
// article is taken as created under its code, never created twice.
TEST_P(ArtAltaTest, AnArticleLostAtItsCommitIsToldAsTheServerLeftIt)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    testsupport::Relevo relevo(testsupport::PuertoServidorPg(texto));
    ASSERT_TRUE(testsupport::AbrePorElRelevo(texto, relevo));
    // The uncommitted round goes first because it leaves just article 7 behind, so both rounds
    // compute code 8 and the counts are 1 and then 2.
    for (const bool confirmado : {false, true}) {
        SCOPED_TRACE(confirmado ? "confirmada" : "sin confirmar");
        relevo.CortaEnElCommit(confirmado);
        if (!confirmado)
            op.Responde(1, "no se grabó nada");
        ArtAlta alta;
        alta.Codigo = "4455";
        alta.Descripcion = "Soda";
        alta.CmdAlta_Click();
        EXPECT_TRUE(relevo.Cortada());
        EXPECT_EQ(alta.CodArtNuevo, confirmado ? "8" : "");
        EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), confirmado ? 2 : 1);
        // The cut must not leave the connection object believing a transaction is still open.
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
        EXPECT_EQ(op.Pendientes(), 0);
    }
    EXPECT_EQ(Articulo("8", "CODIGOBARRA"), "4455");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    // Reconnects without the relay, which is local to this test and is destroyed at its end.
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

TEST_P(ArtAltaTest, DescriptionFromTheService)
{
    const QString kNoExiste = "Actualmente el codigo informado no existe en la base maestra";
    struct Caso {
        const char* codigo;
        int estado;
        const char* respuesta;
        const char* descripcion;   // "" not found
        // An object or an array holding one is accepted. A blank value, a key in other case or a
        // body that is not JSON counts as not found, and a status of 500 discards even a good
        // body.
        QString proceso;
    } casos[] = {
        {"55", 200, "[{\"Descripcion\":\"Yerba 1kg\",\"Codigo\":\"55\"}]", "Yerba 1kg", "Correcto."},
        {"56", 200, "{\"Descripcion\":\"Te\"}", "Te", "Correcto."},
        {"57", 200, "{\"Descripcion\":\"  \"}", "", kNoExiste},
        {"58", 200, "{\"descripcion\":\"Te\"}", "", kNoExiste},
        {"59", 200, "<html>", "", kNoExiste},
        {"60", 500, "{\"Descripcion\":\"Te\"}", "", "El servicio de codigos de barra respondio con el estado 500"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        servidor.Responde(QStringLiteral("/ws/inicio.php?opcion=GetCodigo&codigo=") + c.codigo,
                          {c.estado, QByteArray(c.respuesta)});
        ArtAlta alta;
        alta.Codigo = QStringLiteral(" %1 ").arg(c.codigo);
        // An old description must not survive a failed lookup, where the field is expected to end
        // empty.
        alta.Descripcion = "vieja";
        alta.CmdMaestro_Click();
        EXPECT_EQ(servidor.Pedidos().last(), QStringLiteral("/ws/inicio.php?opcion=GetCodigo&codigo=") + c.codigo);
        EXPECT_EQ(alta.Descripcion, c.descripcion);
        EXPECT_EQ(alta.LblProceso, c.proceso);
        // With a description found the price is next to type; without one the operator has to
        // write the description.
        EXPECT_EQ(alta.Foco, *c.descripcion ? "Precio" : "Descripcion");
    }
    // A typed code cannot add query keys of its own.
    ArtAlta alta;
    alta.Codigo = "1&opcion=InsCodigo";
    alta.CmdMaestro_Click();
    EXPECT_EQ(servidor.Pedidos().last(), "/ws/inicio.php?opcion=GetCodigo&codigo=1%26opcion%3DInsCodigo");

    op.Responde(1, "Debe informar el numero de Codigo de Barras");
    alta.Codigo = " ";
    alta.CmdMaestro_Click();
    EXPECT_EQ(alta.Foco, "Descripcion");

    // Without an address the operator is told so and types the description.
    Clave("ServicioCodigosBarra", "");
    alta.Codigo = "55";
    alta.CmdMaestro_Click();
    EXPECT_EQ(alta.LblProceso, "No esta configurada la direccion del servicio de codigos de barra.");
    EXPECT_EQ(alta.Foco, "Descripcion");
}

TEST_P(ArtAltaTest, WithoutQuickCreationTheWindowOnlyTells)
{
    Clave("ArticulosPermitealtaAutomatica", "NO");
    ArtAlta alta;
    EXPECT_FALSE(alta.FramAltaVisible);
    EXPECT_EQ(alta.CmdAltaCaption, "Aceptar");
    alta.CmdAlta_Click();
    EXPECT_TRUE(alta.CodArtNuevo.isEmpty());
}

TEST_P(ArtAltaTest, WindowTypedAndCreatedWithF2)
{
    // The handler is registered beforehand because AltaArticuloRapida does not return until the
    // window is closed.
    op.Ventana([](QObject* w) {
        auto* v = qobject_cast<FrmArtAlta*>(w);
        EXPECT_EQ(v->Txtfields[0]->text(), "8");
        v->Txtfields[1]->setText("Galletas");
        QTest::keyClick(v->Txtfields[1], Qt::Key_F2);
        return v->result();
    }, "FrmArtAlta");
    // The argument fills the window's first field, while the result is the created article's code,
    // the one after 7; here both happen to be 8.
    EXPECT_EQ(AltaArticuloRapida("8"), "8");
    EXPECT_EQ(Articulo("8", "DESCRIPCION"), "Galletas");

    op.Ventana([](QObject* w) {
        auto* v = qobject_cast<FrmArtAlta*>(w);
        QTest::keyClick(v->Txtfields[0], Qt::Key_Escape);
        return v->result();
    }, "FrmArtAlta");
    // Escape closes the window with nothing created, which the caller sees as an empty code.
    EXPECT_EQ(AltaArticuloRapida("9"), "");
}

INSTANTIATE_TEST_SUITE_P(Motores, ArtAltaTest, ::testing::ValuesIn(testsupport::Engines()), voucherstest::NombreMotor);

}  // namespace
