// The control window as the program builds it: every entry of its menu bar
// either runs a routine that a subsystem plugged in, or is one of the
// window's own entries that bring a tab to the front.
#include "controlwindow/control_fixture.h"

#include "app/ventana/programa.h"
#include "controlwindow/contrato.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <map>

using controlwindow::Comando;
using controlwindow::FrmCrtolHotel;

namespace {

class MenusDelPrograma : public controltest::ControlFixture {
protected:
    FrmCrtolHotel& AbrePrograma()
    {
        ventana.reset(programatest::CreaVentanaDelPrograma());
        return *ventana;
    }
};

TEST_P(MenusDelPrograma, CadaEntradaActua)
{
    Cfg("TRUF_PideDatosMesas", "NO");
    FrmCrtolHotel& w = AbrePrograma();

    // Every command of the menus and of the window's buttons runs a routine
    // that the window or a subsystem plugged in.
    for (int i = 0; i < static_cast<int>(Comando::Cantidad); ++i)
        EXPECT_GT(w.Rutinas(static_cast<Comando>(i)), 0u) << "command " << i << " does nothing";

    // The window's own entries and the tab each one brings forward.
    const std::map<QString, int> propias = {
        {"mnu_Mesas", controlwindow::TabHabitacion},   {"mnu_Informes", controlwindow::TabInformes},
        {"mnu_Cfg", controlwindow::TabConfiguracion},  {"mnu_Unegocio", controlwindow::TabConfCaja},
        {"mnu_CtrolCptes", controlwindow::TabControl},
    };
    int entradas = 0;
    for (QAction* de : w.menuBar()->actions()) {
        QList<QAction*> lista = de->menu() ? de->menu()->actions() : QList<QAction*>{de};
        for (QAction* a : lista) {
            if (a->isSeparator())
                continue;
            ++entradas;
            const Comando c = w.ComandoDe(a);
            if (c != Comando::Cantidad) {
                EXPECT_GT(w.Rutinas(c), 0u) << a->text().toStdString();
                continue;
            }
            const auto p = propias.find(a->objectName());
            ASSERT_NE(p, propias.end()) << "entry without an action: " << a->text().toStdString();
            w.HabilitaCuenta(true);
            w.SeleccionaPestana(controlwindow::TabCuadro);
            a->trigger();
            EXPECT_EQ(w.SSTab1()->currentIndex(), p->second) << a->text().toStdString();
        }
    }
    EXPECT_EQ(entradas, 18);
}

INSTANTIATE_TEST_SUITE_P(Motores, MenusDelPrograma, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
