#include "account_fixture.h"

#include "account/camposcuenta.h"
#include "account/paneltactil.h"
#include "account/vistapaneltactil.h"
#include "platform/ui/grilla.h"

#include <QFont>
#include <QFontMetrics>
#include <QToolButton>

using namespace accounttest;
using namespace vouchers;

namespace {

TEST(ListaConfiguracion, ItemsBetweenBars)
{
    struct Caso {
        const char* texto;
        QStringList items;
    } casos[] = {{"|A|B|", {"A", "B"}}, {"|", {}}, {"", {}}, {"|A||C|", {"A", "", "C"}}, {"A|B", {"A", "B"}}};
    for (const Caso& c : casos)
        EXPECT_EQ(account::LeeLista(c.texto), c.items) << c.texto;
}

// Buttons fill rows from the top left; the surface holds whole rows; the
// scroll bar is off only when the surface is lower than the viewport; when
// no button fits across, one column is laid out.
TEST(DisposicionTactil, RowsOfButtons)
{
    struct Caso {
        int ancho, alto, cantidad;
        int columnas, altoSuperficie, maximo;
        bool barra;
    } casos[] = {
        {200, 100, 7, 2, 4 * 84, 4 * 84 - 100, true},
        {200, 100, 6, 2, 3 * 84, 3 * 84 - 100, true},
        {200, 168, 4, 2, 168, 0, true},      // exactly as high: on, maximum 0
        {200, 400, 3, 2, 168, 0, false},     // lower than the viewport
        {50, 100, 3, 1, 3 * 84, 3 * 84 - 100, true},  // no button fits across
        {200, 100, 0, 2, 0, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ancho << "x" << c.alto << " " << c.cantidad);
        const auto d = account::PosicionaThumbs(c.ancho, c.alto, 16, 84, 84, c.cantidad);
        EXPECT_EQ(d.columnas, c.columnas);
        EXPECT_EQ(d.altoSuperficie, c.altoSuperficie);
        EXPECT_EQ(d.maximoBarra, c.maximo);
        EXPECT_EQ(d.barraHabilitada, c.barra);
        ASSERT_EQ(d.posiciones.size(), c.cantidad);
        if (c.cantidad > 2) {
            EXPECT_EQ(d.posiciones[2], c.columnas == 2 ? QPoint(0, 84) : QPoint(0, 168));
        }
    }
}

// A caption broken at blanks into lines that fit; a word wider than the
// button cut across lines; what does not fit in the lines elided.
TEST(CaptionEnLineas, LinesThatFit)
{
    QFont f;
    f.setPixelSize(12);
    const QFontMetrics fm(f);
    const int ancho = fm.horizontalAdvance(QStringLiteral("MILANESA CON"));
    struct Caso {
        const char* texto;
        int lineas;
        QString esperado;  // empty: only checked to fit and to end elided
    } casos[] = {
        {"CAFE", 3, "CAFE"},
        {"MILANESA CON PAPAS FRITAS", 3, "MILANESA CON\nPAPAS FRITAS"},
        {"  MILANESA   CON PAPAS  ", 3, "MILANESA CON\nPAPAS"},
        {"MILANESA CON PAPAS FRITAS Y ENSALADA MIXTA DE LA CASA", 2, ""},
        {"MILANESACONPAPASFRITASYENSALADA", 4, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString r = account::CaptionEnLineas(QString::fromUtf8(c.texto), fm, ancho, c.lineas);
        const QStringList lineas = r.split(u'\n');
        EXPECT_LE(lineas.size(), c.lineas);
        for (const QString& l : lineas)
            EXPECT_LE(fm.horizontalAdvance(l), ancho) << l.toStdString();
        if (!c.esperado.isEmpty()) {
            EXPECT_EQ(r, c.esperado);
        }
    }
    // Too long for two lines: the second one says that more follows.
    EXPECT_TRUE(account::CaptionEnLineas("MILANESA CON PAPAS FRITAS Y ENSALADA", fm, ancho, 2).endsWith(QChar(0x2026)));
    // One long word goes on across the lines, in order.
    const QString cortada = account::CaptionEnLineas("MILANESACONPAPAS", fm, ancho, 4);
    EXPECT_GT(cortada.count(u'\n'), 0);
    EXPECT_EQ(cortada.split(u'\n').join(QString()), "MILANESACONPAPAS");
}

class Panel : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        if (HasFatalFailure())
            return;
        campos = std::make_unique<account::CamposCuenta>(*cuenta, *cajas, *estado, editor.get());
        panel = std::make_unique<account::PanelTactil>(*campos, *cuenta, *estado);
        panel->Cambio = [this](bool r) { cambios << r; };
    }
    QStringList Captions(const QList<account::BotonTactil>& l)
    {
        QStringList s;
        for (const auto& b : l)
            s << b.caption;
        return s;
    }
    std::unique_ptr<account::CamposCuenta> campos;
    std::unique_ptr<account::PanelTactil> panel;
    QList<bool> cambios;
};

// The demo's panel: the top sales first, the categories, a category's
// articles; the configuration grids filled.
TEST_P(Panel, CategoriesAndArticles)
{
    estado->mListaPr.clear();
    platform::ui::Grilla top, sectores;
    panel->CargarPanelTactil(&top, &sectores, false);
    EXPECT_EQ(top.Rows(), 7 + 2);
    EXPECT_EQ(top.TextMatrix(1, 1), "BAR001");
    EXPECT_EQ(top.TextMatrix(1, 2), "Cafe");
    EXPECT_EQ(sectores.Rows(), 2 + 2);
    EXPECT_EQ(sectores.TextMatrix(2, 3), "60");
    EXPECT_EQ(Captions(panel->Rubros()),
              QStringList({"TOP 7", "ALOJAMIENTO", "BAR", "RESTAURANTE", "INSUMOS"}));
    EXPECT_EQ(panel->Rubros()[2].color, 8454143);
    EXPECT_EQ(panel->Articulos().size(), 7);
    EXPECT_EQ(panel->Articulos()[6].tag, "RES004");
    EXPECT_EQ(cambios, QList<bool>({false, true}));

    panel->OptThumb2_Click(3);  // Restaurante, by description
    EXPECT_EQ(Captions(panel->Articulos()).first(), "ENSALADA DE ESTACION");
    EXPECT_EQ(panel->Articulos().size(), 5);

    // A category without articles for sale leaves the buttons as they were.
    Ejecuta("UPDATE V_MA_ARTICULOS SET SUSPENDIDOV = 1 WHERE IDRUBRO = '   4'");
    panel->OptThumb2_Click(4);
    EXPECT_EQ(panel->Articulos().size(), 5);
    panel->OptThumb2_Click(0);
    EXPECT_EQ(panel->Articulos().size(), 7);

    // The button size of the configuration.
    Cfg("TRUF_BOTANCHO", "1500");
    Cfg("TRUF_BOTALTO", " ");
    panel->CargarArticulosTactil("@TOP@");
    EXPECT_EQ(panel->AnchoBoton(), 1500);
    EXPECT_EQ(panel->AltoBoton(), 0);

    // The top-sales list empty: "TOP 0" and no article button.
    Ejecuta("UPDATE TA_CONFIGURACION SET ValorAux = '|' WHERE Clave = 'TRUF_TOPVTAS'");
    panel->CargarPanelTactil(&top, &sectores, false);
    EXPECT_EQ(panel->Rubros()[0].caption, "TOP 0");
    EXPECT_TRUE(panel->Articulos().isEmpty());
}

// With the account's list, only articles priced in it, and categories by
// code when the description order is off.
TEST_P(Panel, PriceListFiltersArticlesAndCategories)
{
    Ejecuta("DELETE FROM V_MA_PRECIOS WHERE IDLISTA = '   2' AND IDARTICULO LIKE 'RES%'");
    estado->mListaPr = "2";
    Cfg("TRUF_ChkRubroDesc", "NO");
    panel->CargarPanelTactil(nullptr, nullptr, false);
    for (const auto& b : panel->Rubros())
        EXPECT_NE(b.tag.trimmed(), "3");
    panel->CargarArticulosTactil("2");
    for (const auto& b : panel->Articulos())
        EXPECT_TRUE(b.tag.startsWith("BAR") || b.tag.startsWith("MIN")) << b.tag.toStdString();
}

// An article button types its code into a new last line, validated and
// saved as a typed code; twice gives two lines; a closed account adds none.
TEST_P(Panel, ArticleButtonTypesItsCode)
{
    panel->CargarPanelTactil(nullptr, nullptr, false);
    panel->OptThumb1_Click(0);
    panel->OptThumb1_Click(0);
    EXPECT_EQ(C(1, ColArt::Codigo), "BAR001");
    EXPECT_EQ(C(2, ColArt::Codigo), "BAR001");
    EXPECT_EQ(C(1, ColArt::Descripcion), "Cafe");
    EXPECT_EQ(guardados, 2);
    EXPECT_EQ(panel->BuscarArticuloEnGrilla(" bar001"), 1);
    EXPECT_EQ(panel->BuscarArticuloEnGrilla("RES001"), 0);
    cuenta->mMesaCerrada = true;
    panel->OptThumb1_Click(1);
    EXPECT_EQ(panel->BuscarArticuloEnGrilla("BAR002"), 0);
}

// The article buttons of the demo: the whole caption on lines that fit the
// button, and no stand-in picture where an article has none.
TEST_P(Panel, ButtonsShowTheirWholeCaption)
{
    panel->CargarPanelTactil(nullptr, nullptr, false);
    panel->OptThumb2_Click(3);  // Restaurante: the longest descriptions
    account::VistaPanelTactil vista(*panel, false);
    vista.resize(200, 400);
    vista.Recarga();
    ASSERT_EQ(vista.Botones().size(), panel->Articulos().size());
    for (qsizetype i = 0; i < vista.Botones().size(); ++i) {
        QToolButton* b = vista.Botones()[i];
        SCOPED_TRACE(b->toolTip().toStdString());
        const QFontMetrics fm(b->font());
        EXPECT_EQ(b->text().split(u'\n').join(u' '), panel->Articulos()[i].caption.simplified());
        for (const QString& l : b->text().split(u'\n'))
            EXPECT_LT(fm.horizontalAdvance(l), b->width()) << l.toStdString();
        EXPECT_TRUE(b->icon().isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, Panel, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
