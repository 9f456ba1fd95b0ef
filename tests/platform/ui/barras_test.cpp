/*
 * Checks a toolbar and a status bar whose parts are addressed by a text key. A toolbar button is
 * pressed by the mouse, by its function key, by Presiona or by a key code handed to ProcesaTecla,
 * and every test reads the presses from the clicked signal. The fixture puts the toolbar and a
 * text box in an active window, so that keys typed in the box can reach the toolbar as shortcuts.
 */
#include "platform/ui/barraestado.h"
#include "platform/ui/barraherramientas.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace platform::ui;

class BarraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        barra = new BarraHerramientas(BarraHerramientas::Comandos(), &ventana);
        caja = new QLineEdit(&ventana);
        auto* lay = new QVBoxLayout(&ventana);
        lay->addWidget(barra);
        lay->addWidget(caja);
        QObject::connect(barra, &BarraHerramientas::clicked, [this](const QString& k) { pulsadas << k; });
        ventana.show();
        ventana.activateWindow();
        // Shortcuts and focus need an active window, so this wait comes before setFocus; if it
        // fails, the test body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
        caja->setFocus();
    }
    QWidget ventana;
    BarraHerramientas* barra = nullptr;
    QLineEdit* caja = nullptr;
    QStringList pulsadas;
};

TEST_F(BarraTest, ClicksAndFunctionKeysRaiseTheKeyOnlyWhileEnabled)
{
    EXPECT_EQ(barra->Claves(), (QStringList{"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "PLANILLA", "CANCELAR", "GRABAR", "CERRAR"}));
    // The lookup ignores case, but the signal carries the key as the toolbar spells it: "GRABAR".
    QTest::mouseClick(barra->Boton("grabar"), Qt::LeftButton);
    QTest::keyClick(caja, Qt::Key_F5);
    barra->SetHabilitado("CONSULTAR", false);
    QTest::keyClick(caja, Qt::Key_F5);
    QTest::mouseClick(barra->Boton("CONSULTAR"), Qt::LeftButton);
    EXPECT_FALSE(barra->Presiona("CONSULTAR"));
    EXPECT_FALSE(barra->Presiona("NOEXISTE"));
    EXPECT_TRUE(barra->Presiona("cerrar"));
    // One entry each from the mouse, the first F5 and Presiona; the disabled button and the
    // unknown key add none.
    EXPECT_EQ(pulsadas, (QStringList{"GRABAR", "CONSULTAR", "CERRAR"}));
    EXPECT_FALSE(barra->Habilitado("CONSULTAR"));
    EXPECT_TRUE(barra->Habilitado("NUEVO"));
}

TEST_F(BarraTest, ForwardedKeysComeBackZeroOnlyWhenTheyPressedAKey)
{
    barra->hide();  // a hidden toolbar: the window forwards its keys
    QTest::keyClick(caja, Qt::Key_F5);
    EXPECT_TRUE(pulsadas.isEmpty()) << "no shortcut while hidden";

    struct Caso { int tecla; int vuelve; QString pulsada; };
    barra->SetHabilitado("BORRAR", false);
    // ProcesaTecla takes the code by reference: F5 comes back 0 because it pressed CONSULTAR,
    // while F4 comes back unchanged because its button is disabled, which leaves it for the window
    // to use.
    const Caso casos[] = {
        {vbKeyF5, 0, "CONSULTAR"},
        {vbKeyF2, 0, "NUEVO"},
        {vbKeyF4, vbKeyF4, ""},  // BORRAR disabled
        {vbKeyF7, vbKeyF7, ""},  // the window's own key
        {vbKeyF3, vbKeyF3, ""},
        {13, 13, ""},
    };
    for (const Caso& c : casos) {
        pulsadas.clear();
        int k = c.tecla;
        barra->ProcesaTecla(k);
        EXPECT_EQ(k, c.vuelve) << c.tecla;
        EXPECT_EQ(pulsadas.join(","), c.pulsada) << c.tecla;
    }
    barra->SetTeclaFuncion("GRABAR", vbKeyF12);
    // The code needs a variable of its own, as ProcesaTecla may overwrite it.
    int k = vbKeyF12;
    EXPECT_TRUE(barra->ProcesaTecla(k));
    EXPECT_EQ(pulsadas.last(), "GRABAR");
}

TEST(BarraReportes, HasTheReportKeysAndStyle)
{
    BarraHerramientas barra(BarraHerramientas::Reportes());
    EXPECT_EQ(barra.Claves(), (QStringList{"PANTALLA", "IMPRESORA", "CONSULTAR", "CERRAR"}));
    QStringList pulsadas;
    QObject::connect(&barra, &BarraHerramientas::clicked, [&](const QString& k) { pulsadas << k; });
    int k = vbKeyF12;
    barra.ProcesaTecla(k);
    EXPECT_EQ(pulsadas, QStringList{"IMPRESORA"});
    // Written by property name and read back through the getter, so both must reach the same
    // state.
    barra.setProperty("StyleBar", 1);
    EXPECT_EQ(barra.StyleBar(), 1);
    EXPECT_TRUE(barra.Boton("PANTALLA")->autoRaise());
}

TEST(BarraEstado, PanelsAreAddressedByKey)
{
    BarraEstado sb;
    sb.AgregaPanel("MENSAJE", 1);
    sb.AgregaPanel("Server");
    EXPECT_TRUE(sb.SetTextoPanel("SERVER", "Srv: local"));
    EXPECT_TRUE(sb.SetToolTipPanel("server", sb.TextoPanel("SERVER")));
    EXPECT_EQ(sb.TextoPanel("server"), "Srv: local");
    EXPECT_EQ(sb.ToolTipPanel("SERVER"), "Srv: local");
    // An unknown key makes the write return false and the read give an empty text.
    EXPECT_FALSE(sb.SetTextoPanel("CAJA", "1 CAJA 1"));
    EXPECT_EQ(sb.TextoPanel("CAJA"), "");
    EXPECT_EQ(sb.AgregaPanel("mensaje"), sb.Panel("MENSAJE")) << "a key is added once";
}
