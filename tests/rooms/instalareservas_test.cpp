// The reservations plugged into the control window: the tab's panel and its
// search from the window's period and room type, the board's "Reservas"
// button, and the board's double click through the reservation window.
#include "controlwindow/control_fixture.h"

#include "lookup/fhocx.h"
#include "platform/ui/grilla.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/disponibilidad.h"
#include "rooms/frmhotelreservas.h"
#include "rooms/instalacuadro.h"
#include "rooms/instalareservas.h"
#include "rooms/vistacuadrohabitaciones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QCoreApplication>
#include <QTabWidget>

using controltest::ControlFixture;
using controlwindow::FrmCrtolHotel;

class ReservasEnVentana : public ControlFixture {};

TEST_P(ReservasEnVentana, PestanaDeReservas)
{
    auto& w = Abre([](FrmCrtolHotel& v) {
        rooms::InstalaReservas(v, rooms::InstalaCuadro(v));
    });
    auto* vista = qobject_cast<rooms::VistaReservas*>(w.Panel(controlwindow::TabReservas));
    ASSERT_NE(vista, nullptr);
    // The board's button brings the tab forward.
    w.Control<QPushButton>("CmdReserva")->click();
    EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabReservas);

    // The tab's own period, loaded with today and the next 30 days, and its room types.
    EXPECT_EQ(vista->FhOcx1->Fh_Desde, QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(vista->FhOcx1->Fh_Hasta, QDate::currentDate().addDays(30).toString("dd/MM/yyyy"));
    EXPECT_EQ(vista->cmbTipoHabitacion->itemText(0), "Todas");
    EXPECT_EQ(vista->cmbTipoHabitacion->itemText(1).trimmed().left(6), "Simple");
    EXPECT_EQ(vista->cmbTipoHabitacion->count(), 4);
    vista->FhOcx1->txtFechas[0]->setText("13/12/2026");
    vista->FhOcx1->txtFechas[1]->setText("15/12/2026");
    vista->chkSoloDisponibles->setChecked(true);
    vista->cmdBuscar->click();
    auto* grilla = static_cast<platform::ui::Grilla*>(vista->MSFlexGrid3->model());
    EXPECT_EQ(grilla->Cols(), 4);
    EXPECT_EQ(grilla->Rows(), 26);
    // Each day's heading is shown whole ("lun_14/12/2026" is wider than the column's width).
    const QFontMetrics fm(vista->MSFlexGrid3->horizontalHeader()->font());
    for (int c = 1; c < grilla->Cols(); ++c)
        EXPECT_GE(vista->MSFlexGrid3->columnWidth(c), fm.horizontalAdvance(grilla->TextMatrix(0, c))) << c;

    // A longer search, with the grid scrolled away from its start, shows the
    // searched days from the first one, the first room's first day current.
    w.resize(1000, 700);
    w.show();
    vista->FhOcx1->txtFechas[1]->setText("10/02/2027");
    vista->chkSoloDisponibles->setChecked(false);
    vista->MSFlexGrid3->horizontalScrollBar()->setValue(vista->MSFlexGrid3->horizontalScrollBar()->maximum());
    vista->cmdBuscar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(grilla->Cols(), 61);
    EXPECT_GT(vista->MSFlexGrid3->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(vista->MSFlexGrid3->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(vista->MSFlexGrid3->verticalScrollBar()->value(), 0);
    EXPECT_EQ(grilla->Row(), 1);
    EXPECT_EQ(grilla->Col(), 1);
    vista->cmdBuscar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(vista->MSFlexGrid3->horizontalScrollBar()->value(), 0);

    // A double click on a free room of the board opens the reservation window.
    auto* tablero = qobject_cast<rooms::VistaCuadroHabitaciones*>(w.Panel(controlwindow::TabCuadro));
    ASSERT_NE(tablero, nullptr);
    w.txtfields().SetTexto("FHOPERATIVA", "13/12/2026");
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    QString titulo;
    op.Ventana([&](QObject* o) {
        titulo = static_cast<rooms::frmHotelReservas*>(o)->windowTitle();
        return 0;
    });
    ASSERT_TRUE(tablero->Selecciona("M4"));
    tablero->LvwDB_DblClick();
    EXPECT_EQ(titulo, "Abrir habitacion");
}

INSTANTIATE_TEST_SUITE_P(Motores, ReservasEnVentana, ::testing::ValuesIn(testsupport::Engines()));
