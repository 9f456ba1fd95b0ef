/*
 * Checks that the status bar takes its texts from the startup context and the open database, and
 * that preparing a window restyles a toolbar picked by its object name. The tests run once per
 * engine on the fixture's schema database, without demo rows, and set the shared context before
 * the call under test. Updating the status bar also settles the caja, adding its row when it is
 * lacking.
 */
#include "startup_fixture.h"

#include "platform/ui/barraestado.h"
#include "platform/ui/barraherramientas.h"
#include "startup/ventanas.h"

#include <QCoreApplication>

using namespace ModGlobal;
using platform::ui::BarraEstado;

namespace {

class BarraEstadoEnBase : public startuptest::BaseConFixture {
protected:
    // Panels are reached by key, so they are added before the bar is updated; the window is the
    // bar's Qt parent and deletes it.
    BarraEstado* Barra(QWidget* ventana)
    {
        auto* b = new BarraEstado(ventana);
        for (const char* k : {"MENSAJE", "SERVER", "USUARIO", "BASEDEDATOS", "CAJA", "VERSION"})
            b->AgregaPanel(QString::fromLatin1(k));
        return b;
    }
};

TEST_P(BarraEstadoEnBase, CajaQueFaltaSeAgrega)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    // With no caja chosen, the update falls back to "1" and adds its row, the only one counted
    // below.
    startup::ctx().gIdCaja.clear();
    QWidget ventana;
    BarraEstado* b = Barra(&ventana);
    ActualizaBarraEstado(b, QString());
    EXPECT_EQ(startup::ctx().gIdCaja, QStringLiteral("1"));
    EXPECT_EQ(b->TextoPanel(QStringLiteral("SERVER")), QStringLiteral("Srv: ") + gDB().gServidor);
    EXPECT_EQ(b->TextoPanel(QStringLiteral("USUARIO")), QStringLiteral("Uid: ADMIN"));
    EXPECT_EQ(b->TextoPanel(QStringLiteral("BASEDEDATOS")), QStringLiteral("Db: EMPRESA"));
    EXPECT_EQ(b->ToolTipPanel(QStringLiteral("BASEDEDATOS")), QStringLiteral("Db: EMPRESA"));
    EXPECT_EQ(b->TextoPanel(QStringLiteral("CAJA")), QStringLiteral("1 CAJA 1"));
    EXPECT_EQ(b->ToolTipPanel(QStringLiteral("CAJA")), QStringLiteral("1 CAJA 1"));
    EXPECT_EQ(b->TextoPanel(QStringLiteral("VERSION")), QStringLiteral("V.1.2.3"));
    // The key is stored right-aligned in four places, three blanks and the 1, while the context
    // and the panel use it without padding.
    EXPECT_EQ(Valor(QStringLiteral("SELECT IdCajas FROM V_TA_CAJAS")), QStringLiteral("   1"));
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_CAJAS")), 1);

    // a second call changes the message alone
    gDB().gServidor = QStringLiteral("otro");
    ActualizaBarraEstado(b, QStringLiteral("Listo"));
    EXPECT_EQ(b->TextoPanel(QStringLiteral("MENSAJE")), QStringLiteral("Listo"));
    EXPECT_NE(b->TextoPanel(QStringLiteral("SERVER")), QStringLiteral("Srv: otro"));
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_CAJAS")), 1);
}

TEST_P(BarraEstadoEnBase, CajaExistenteConSuDescripcion)
{
    Ejecuta(QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('   2', 'CAJA BAR')"));
    // The unpadded 2 must find the row stored as '   2'; a failed match would show as a count of 2
    // or another description.
    startup::ctx().gIdCaja = QStringLiteral("2");
    QWidget ventana;
    BarraEstado* b = Barra(&ventana);
    ActualizaBarraEstado(b, QStringLiteral("Hola"));
    EXPECT_EQ(b->TextoPanel(QStringLiteral("CAJA")), QStringLiteral("2 CAJA BAR"));
    EXPECT_EQ(b->TextoPanel(QStringLiteral("MENSAJE")), QStringLiteral("Hola"));
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_CAJAS")), 1);
}

TEST_P(BarraEstadoEnBase, EstiloDeLasBarrasDeHerramientas)
{
    startup::ctx().gFlatToolbars = 1;
    QWidget ventana;
    auto* util = new platform::ui::BarraHerramientas(platform::ui::BarraHerramientas::Comandos(), &ventana);
    util->setObjectName(QStringLiteral("UtilBel1"));
    auto* otra = new platform::ui::BarraHerramientas(platform::ui::BarraHerramientas::Comandos(), &ventana);
    otra->setObjectName(QStringLiteral("OtraBarra"));
    const int estiloOtra = otra->StyleBar();  // 0
    // If the other bar already had style 1, the later check that it stays unchanged would prove
    // nothing.
    ASSERT_NE(estiloOtra, 1);
    InicializaFormulario(&ventana);
    EXPECT_EQ(util->StyleBar(), 1);
    EXPECT_EQ(otra->StyleBar(), estiloOtra);
    InicializaFormulario(nullptr);  // nothing to do
}

INSTANTIATE_TEST_SUITE_P(Motores, BarraEstadoEnBase, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
