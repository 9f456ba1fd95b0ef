#include "vouchers_fixture.h"

#include "vouchers/artalta.h"
#include "vouchers/frmartalta.h"

#include <QLineEdit>
#include <QTest>

using namespace vouchers;

namespace {

// The article-code service as a page that answers from a table and records
// what it was asked.
class ServicioDePrueba : public ServicioCodigos {
public:
    static inline QStringList pedidos;
    static inline QString respuesta;
    static inline bool disponible = true;
    std::optional<QString> Pide(const Consulta& consulta, QString& error) override
    {
        QStringList partes;
        for (const auto& [clave, valor] : consulta)
            partes << clave + "=" + valor;
        pedidos << partes.join('&');
        if (!disponible) {
            error = "sin servicio";
            return std::nullopt;
        }
        return respuesta;
    }
};

class ArtAltaTest : public voucherstest::BaseVouchers {
protected:
    void SetUp() override
    {
        BaseVouchers::SetUp();
        Clave("ArticulosPermitealtaAutomatica", "SI");
        Clave("ClasePrecioVenta", "1");
        ServicioDePrueba::pedidos.clear();
        ServicioDePrueba::respuesta.clear();
        ServicioDePrueba::disponible = true;
        previa_ = FabricaServicioCodigos();
        FabricaServicioCodigos() = [] { return std::unique_ptr<ServicioCodigos>(new ServicioDePrueba); };
        Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA) VALUES ('"
                + QString(24, ' ') + "7', 'Agua', '779100')");
    }
    void TearDown() override
    {
        FabricaServicioCodigos() = previa_;
        BaseVouchers::TearDown();
    }
    QString Articulo(const QString& codigo, const QString& campo)
    {
        return Valor("SELECT " + campo + " FROM V_MA_ARTICULOS WHERE IDARTICULO = '" + QString(25 - codigo.size(), ' ')
                     + codigo + "'");
    }

private:
    std::function<std::unique_ptr<ServicioCodigos>()> previa_;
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
        Ejecuta("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO <> '" + QString(24, ' ') + "7'");
        if (c.respuesta)
            op.Responde(c.respuesta, "Articulo 7 - Agua");
        else if (QString(c.clase) != "1")
            op.Responde(1, "clase de precio");
        ArtAlta alta;
        alta.Codigo = c.barra;
        alta.Descripcion = c.descripcion;
        alta.CmdAlta_Click();
        EXPECT_TRUE(alta.pAceptar);
        EXPECT_TRUE(alta.Oculta);
        EXPECT_EQ(alta.CodArtNuevo, c.creado);
        EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), QString(c.creado).isEmpty() ? 1 : 2);
        if (*c.creado) {
            EXPECT_EQ(Articulo(c.creado, "DESCRIPCION"), c.descripcion);
            EXPECT_EQ(Articulo(c.creado, "CODIGOBARRA"), c.barra);
            EXPECT_EQ(Articulo(c.creado, "IDUNIDAD").trimmed(), "1");
        }
        EXPECT_EQ(op.Pendientes(), 0);
    }
    EXPECT_EQ(Cuenta("V_MA_PRECIOS"), 0);
    EXPECT_TRUE(ServicioDePrueba::pedidos.isEmpty()) << "no report without a price list";
}

TEST_P(ArtAltaTest, PriceRowAndReportWithAPriceList)
{
    ArtAlta alta;
    alta.pIdLista = "   1";
    alta.Codigo = "55";
    alta.Descripcion = "Yerba";
    alta.Precio = "12,5";
    alta.CmdAlta_Click();
    ASSERT_EQ(alta.CodArtNuevo, "8");
    EXPECT_EQ(Valor("SELECT PRECIO1 FROM V_MA_PRECIOS WHERE IDLISTA = '   1'").toDouble(), 12.5);
    EXPECT_EQ(Valor("SELECT TIPOLISTA FROM V_MA_PRECIOS WHERE IDLISTA = '   1'"), "V");
    EXPECT_EQ(ServicioDePrueba::pedidos, QStringList{"opcion=InsCodigo&codigo=55&desc=Yerba"});

    // A price row that cannot be written leaves no article without it.
    ArtAlta otra;
    otra.pIdLista = "LISTA DEMASIADO LARGA";
    otra.Codigo = "56";
    otra.Descripcion = "Mate";
    op.Responde(1);
    otra.CmdAlta_Click();
    EXPECT_TRUE(otra.CodArtNuevo.isEmpty());
    EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 2);
}

// The next code computed while another station takes it.
class AltaConCompetencia : public ArtAlta {
public:
    std::function<void(long long)> otraEstacion;
    long long ProximoCodigo() override
    {
        const long long n = ArtAlta::ProximoCodigo();
        if (otraEstacion) {
            otraEstacion(n);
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
    EXPECT_EQ(alta.CodArtNuevo, "9");
    EXPECT_EQ(Articulo("8", "DESCRIPCION"), "de la otra caja");
    EXPECT_EQ(Articulo("9", "DESCRIPCION"), "Mio");
}

TEST_P(ArtAltaTest, DescriptionFromTheService)
{
    struct Caso {
        const char* respuesta;
        bool disponible;
        const char* descripcion;
        const char* proceso;
        const char* foco;
    } casos[] = {
        {"[{\"Descripcion\":\"Yerba 1kg\",\"Codigo\":\"55\"}]", true, "Yerba 1kg", "Correcto.", "Precio"},
        {"{\"Descripcion\":\"Te\"}", true, "Te", "Correcto.", "Precio"},
        {"{\"Descripcion\":\"  \"}", true, "", "Actualmente el codigo informado no existe en la base maestra",
         "Descripcion"},
        {"{\"descripcion\":\"Te\"}", true, "", "Actualmente el codigo informado no existe en la base maestra",
         "Descripcion"},
        {"<html>", true, "", "Actualmente el codigo informado no existe en la base maestra", "Descripcion"},
        {"", false, "", "sin servicio", "Descripcion"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta);
        ServicioDePrueba::pedidos.clear();
        ServicioDePrueba::respuesta = c.respuesta;
        ServicioDePrueba::disponible = c.disponible;
        ArtAlta alta;
        alta.Codigo = " 55 ";
        alta.Descripcion = "vieja";
        alta.CmdMaestro_Click();
        EXPECT_EQ(ServicioDePrueba::pedidos, QStringList{"opcion=GetCodigo&codigo=55"});
        EXPECT_EQ(alta.Descripcion, c.descripcion);
        EXPECT_EQ(alta.LblProceso, c.proceso);
        EXPECT_EQ(alta.Foco, c.foco);
    }
    ArtAlta alta;
    op.Responde(1, "Debe informar el numero de Codigo de Barras");
    alta.CmdMaestro_Click();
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
    op.Ventana([](QObject* w) {
        auto* v = qobject_cast<FrmArtAlta*>(w);
        EXPECT_EQ(v->Txtfields[0]->text(), "8");
        v->Txtfields[1]->setText("Galletas");
        QTest::keyClick(v->Txtfields[1], Qt::Key_F2);
        return v->result();
    }, "FrmArtAlta");
    EXPECT_EQ(AltaArticuloRapida("8"), "8");
    EXPECT_EQ(Articulo("8", "DESCRIPCION"), "Galletas");

    op.Ventana([](QObject* w) {
        auto* v = qobject_cast<FrmArtAlta*>(w);
        QTest::keyClick(v->Txtfields[0], Qt::Key_Escape);
        return v->result();
    }, "FrmArtAlta");
    EXPECT_EQ(AltaArticuloRapida("9"), "");
}

INSTANTIATE_TEST_SUITE_P(Motores, ArtAltaTest, ::testing::ValuesIn(testsupport::Engines()), voucherstest::NombreMotor);

}  // namespace
