// The control window built headless on the demo hotel: its loading, tabs,
// function keys, the working user's rights, the unit and register, and the
// exit.
#include "control_fixture.h"

#include <QTabWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QPushButton>

using namespace controlwindow;
using controltest::ControlFixture;

class Carga : public ControlFixture {};

TEST_P(Carga, LlenaPestanasListasYLeyendas)
{
    FrmCrtolHotel& w = Abre();
    QTabWidget* t = w.SSTab1();
    ASSERT_EQ(t->count(), 8);
    const QStringList titulos{"Cuadro de Habitaciones", "Habitacion", "Informes", "Configuracion", "Conf.Lugar",
                              "Conf. Caja", "Control", "Reservas"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t->tabText(i), titulos[i]);
    EXPECT_EQ(t->currentIndex(), TabCuadro);
    EXPECT_FALSE(t->isTabEnabled(TabHabitacion));
    EXPECT_EQ(w.txtfields().Texto("FHOPERATIVA"), "15/03/2026");
    EXPECT_EQ(w.windowTitle(), "Control de Habitaciones               (UNeg: 1 Hotel del Lago  - Caja: 1 Caja recepcion)");
    EXPECT_EQ(w.labelEstadoHab(0)->text(), "Libre");
    EXPECT_EQ(w.labelColor(10)->text(), "Ocupado");
    EXPECT_EQ(w.cmbTipoHabitacion()->count(), 4);
    EXPECT_EQ(w.cmbTipoHabitacion()->itemText(0), "Todas");
}

INSTANTIATE_TEST_SUITE_P(Motores, Carga, ::testing::ValuesIn(testsupport::Engines()));
