/*
 * Drives the popup menus of two global menu forms and checks the text each choice gives back. A
 * test calls Elige to replace the hook that runs a popup, then calls Emergente, which returns the
 * answer of the chosen entry, or an empty string when nothing was chosen. The replacement must be
 * in place before Emergente is called. The last test leaves the hook unset and sends real keys to
 * the real popup instead.
 */
#include "lookup/frmmenus.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lookup;

namespace {

// Clears the popup hook and frees the menus after each test. A hook left behind would answer the
// popups of the next test, and the keyboard test relies on finding none.
class MenusTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        HostMenus::EjecutaMenu = nullptr;
        LiberaMenus();
    }
    // The next popup chooses the entry named `control` ("" closes it without a choice).
    static void Elige(const QString& control)
    {
        // The name is captured by value because the hook outlives this call. It stays installed
        // until the next Elige or TearDown, so it would answer several popups in a row.
        HostMenus::EjecutaMenu = [control](QMenu* m) -> QAction* {
            for (QAction* a : m->findChildren<QAction*>())
                if (a->objectName() == control && a->isEnabled() && a->isVisible()) {
                    // A real popup triggers the entry the operator picks. No popup runs here, so
                    // the action is triggered by hand for its connected code to run before
                    // Emergente reads the answer.
                    a->trigger();
                    return a;
                }
            return nullptr;
        };
    }
};

TEST_F(MenusTest, ElMenuDeHabitacionDevuelveLaClaveElegida)
{
    FrmMenuHotel& h = gFrmMenuHotel();
    struct Caso { const char* control; const char* clave; };
    const Caso casos[] = {
        {"mnuAbrir", "AbrirHabitacion"}, {"mnuCambiarEstado", "CambiarEstado"},
        {"mnuaddmodPasajeros", "ModificarPasajeros"}, {"mnuImprimirReserva", "ImprimirReserva"},
        {"MnuCancelar", ""}, {"", ""},
    };
    // The two cases with an empty answer come last on purpose: if the form kept its earlier
    // answer, "ImprimirReserva" would show up in them.
    for (const Caso& c : casos) {
        Elige(c.control);
        EXPECT_EQ(h.Emergente("MnuComanda").toStdString(), c.clave) << c.control;
        EXPECT_EQ(h.PRespuesta2.toStdString(), c.clave);
    }
    // A disabled entry cannot be chosen: the popup gives nothing.
    h.Entrada("mnuAbrir")->setEnabled(false);
    Elige("mnuAbrir");
    EXPECT_EQ(h.Emergente("MnuComanda"), "");
}

TEST_F(MenusTest, UnaRespuestaAnteriorNoPasaAlMenuSiguiente)
{
    // All the popups here belong to the same form and share PRespuesta, so the "CambiarImporte" of
    // the first popup could leak into the second.
    FrmMenus& m = gFrmMenus();
    Elige("MNU_EmergenteXXVIICambiaImporte");
    EXPECT_EQ(m.Emergente("MNU_EmergenteXXVIII"), "CambiarImporte");
    // The entry-correction window does not clear the answer; closing its menu still gives nothing.
    Elige("");
    EXPECT_EQ(m.Emergente("MNU_Emergente_XV"), "");
    EXPECT_EQ(m.PRespuesta, "");
    // Hidden entries stay hidden until a caller shows them.
    Elige("MNU_Emergente_XV_VerAsiento");
    EXPECT_EQ(m.Emergente("MNU_Emergente_XV"), "");
    m.Entrada("MNU_Emergente_XV_VerAsiento")->setVisible(true);
    Elige("MNU_Emergente_XV_VerAsiento");
    EXPECT_EQ(m.Emergente("MNU_Emergente_XV").compare("verasiento", Qt::CaseInsensitive), 0);
    Elige("Mnu_AsignarMesa");
    EXPECT_EQ(m.Emergente("MNU_EMERGENTE_COMANDA_RESERVAS"), "AsignarMesa");
    EXPECT_EQ(m.Entrada("Mnu_AsignarMesa")->text(), "Asginar Mesa");
}

TEST_F(MenusTest, OtrosMenusDelHost)
{
    FrmMenus& m = gFrmMenus();
    struct Caso { const char* menu; const char* control; const char* clave; };
    const Caso casos[] = {
        {"MNU_EmergenteXXVI", "MNU_EmergenteXXVI_Cancelar", "Cancelar"},
        {"mnu_EmergenteZ1", "mnu_EmergenteZ1_Cancelar", "Cancelar"},
        {"mnuDrovelI", "mnuDrovelI_Cancelar", "Cancelar"},
        {"mnu_emergenteXXXII", "mnu_emergenteXXXII_NP_Cancelar", "NP_Cancelar"},
        {"mnuTrufela", "mnuTrufela_CambiarMesa", "CambiarMesa"},
        {"MNU_EmergenteXIV", "MNU_EmergenteXIV_TolvaneUpdate", "TolvaneUpdate"},
        {"MNU_EmergenteII", "MNU_EmergenteII_3", ""},  // its Cancelar stores nothing
    };
    for (const Caso& c : casos) {
        Elige(c.control);
        EXPECT_EQ(m.Emergente(c.menu).toStdString(), c.clave) << c.control;
    }
    // Aprobar keeps its check mark after every click.
    Elige("MNU_EmergenteVI_Aprobar");
    EXPECT_EQ(m.Emergente("MNU_EmergenteVI"), "Aprobar");
    EXPECT_TRUE(m.Entrada("MNU_EmergenteVI_Aprobar")->isChecked());
    // Indexed entries answer the element's Tag, the technicians' their trimmed caption.
    m.AgregaElemento("MNU_EmergenteXIMenu", "Menu de prueba", "M07");
    // Elements added at run time are named after their group plus an index in brackets; the first
    // one added gets (1).
    Elige("MNU_EmergenteXIMenu(1)");
    EXPECT_EQ(m.Emergente("MNU_EmergenteXI"), "M07");
    m.AgregaElemento("MNU_EmergenteIII_Tecnicos", "  Perez  ");
    Elige("MNU_EmergenteIII_Tecnicos(1)");
    EXPECT_EQ(m.Emergente("MNU_EmergenteIII"), "Perez");
    // Counts the menus hanging directly from the form, leaving out any nested in another menu.
    // Adding or removing a top-level menu changes this number.
    EXPECT_EQ(m.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 37);
}

TEST_F(MenusTest, ElegidoConElTecladoEnElMenuReal)
{
    FrmMenuHotel& h = gFrmMenuHotel();
    QWidget dueno;
    dueno.show();
    // Emergente blocks while the popup is open, so the keys are queued first; the zero timer fires
    // once the popup's own event loop runs.
    QTimer::singleShot(0, [] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    EXPECT_EQ(h.Emergente("MnuComanda", &dueno), "CambiarEstado");
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
    });
    EXPECT_EQ(h.Emergente("MnuComanda", &dueno), "");
}

}  // namespace
