// The board widget: what it shows and how the mouse reaches the board.
#include "rooms_fixture.h"

#include "lookup/frmmenus.h"
#include "platform/ui/grilla.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/frmcambiarestadohotel.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "rooms/vistasalon.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace platform::ui;
using roomstest::HotelFixture;

class VistaCuadro : public HotelFixture {
protected:
    void TearDown() override
    {
        lookup::HostMenus::EjecutaMenu = nullptr;
        lookup::LiberaMenus();
        HotelFixture::TearDown();
    }
    // The next popup chooses the entry of that control name.
    void EligeEnMenu(const QString& entrada)
    {
        lookup::HostMenus::EjecutaMenu = [entrada](QMenu*) -> QAction* {
            QAction* a = lookup::gFrmMenuHotel().Entrada(entrada);
            if (a && a->isEnabled())
                a->trigger();
            return a;
        };
    }
};

TEST_P(VistaCuadro, MuestraLasHabitacionesConSusColores)
{
    rooms::CuadroHabitaciones cuadro;
    rooms::VistaCuadroHabitaciones vista(cuadro);
    vista.txtFHOPERATIVA->setText(roomstest::kFecha);
    QTest::mouseClick(vista.CmdSearch, Qt::LeftButton);
    ASSERT_EQ(vista.LvwDBIconos->count(), 30);
    ASSERT_TRUE(vista.Selecciona("M5"));
    EXPECT_EQ(vista.LvwDBIconos->currentItem()->text(), "105 - OC");
    // Each icon carries its room's hint, key and place on the board.
    EXPECT_EQ(vista.LvwDBIconos->currentItem()->toolTip(), cuadro.Items[4].ToolTip);
    EXPECT_FALSE(cuadro.Items[4].ToolTip.isEmpty());
    EXPECT_EQ(vista.LvwDBIconos->currentItem()->data(rooms::ListaIconos::kRolClave).toString(), "M5");
    EXPECT_EQ(vista.Seleccionado(), 4);
    EXPECT_EQ(vista.LvwDBLista->ItemClave(QStringLiteral("M5")), vista.LvwDBIconos->currentItem());
    // The icon carries the state's colour.
    const QImage img = vista.LvwDBIconos->currentItem()->icon().pixmap(48, 36).toImage();
    EXPECT_EQ(img.pixelColor(8, 18).rgb(), QColor(255, 0, 0).rgb());
    EXPECT_EQ(vista.MSFlexGrid1->model()->rowCount(), 5);
    EXPECT_TRUE(vista.LblTotal->text().startsWith("Total en Hotel:"));

    // "Vista Detalle" reloads the board as a table.
    QTest::mouseClick(vista.optDetalles, Qt::LeftButton);
    EXPECT_TRUE(cuadro.VistaDetalle);
    ASSERT_EQ(vista.LvwDBDetalle->topLevelItemCount(), 30);
    EXPECT_EQ(vista.LvwDBDetalle->topLevelItem(4)->text(0), "105 - OC");
    EXPECT_EQ(vista.LvwDBDetalle->topLevelItem(4)->text(2), "Doble");
    EXPECT_EQ(vista.LvwDBDetalle->headerItem()->text(7), "Cobrado");
    ASSERT_TRUE(vista.Selecciona("M5"));
    EXPECT_EQ(vista.Seleccionado(), 4);
}

TEST_P(VistaCuadro, DobleClicYMenuContextual)
{
    rooms::CuadroHabitaciones cuadro;
    rooms::VistaCuadroHabitaciones vista(cuadro);
    vista.txtFHOPERATIVA->setText(roomstest::kFecha);
    ASSERT_TRUE(vista.CmdSearch_Click());

    // Without an account tab the board shows the occupied room at once.
    ASSERT_TRUE(vista.Selecciona("M1"));
    vista.LvwDB_DblClick();
    EXPECT_EQ(Estado("1"), "OC");
    ASSERT_TRUE(vista.Selecciona("M1"));
    EXPECT_EQ(vista.LvwDBIconos->currentItem()->text(), "101 - OC");

    // The menu's entries follow the room's state; a left button shows nothing.
    ASSERT_TRUE(vista.Selecciona("M2"));
    vista.LvwDB_MouseUp(Qt::LeftButton, QPoint());
    EXPECT_FALSE(lookup::gFrmMenuHotel().Entrada("mnuImprimirReserva")->isEnabled());
    EXPECT_TRUE(lookup::gFrmMenuHotel().Entrada("mnuCambiarEstado")->isEnabled());

    // The right button on 107 (key 7): "Cambiar Estado" to Bloqueada; the
    // window and the question name the room as the board shows it.
    ASSERT_TRUE(vista.Selecciona("M7"));
    EligeEnMenu("mnuCambiarEstado");
    QString titulo;
    op.Ventana([&titulo](QObject* w) {
        auto* f = static_cast<rooms::frmCambiarEstadoHotel*>(w);
        titulo = f->lblTitulo->text();
        f->optEstado[7]->setChecked(true);
        f->cmdCambiar_Click();
        return 1;
    });
    op.Responde(vbYes, "de Libre a Bloqueada?");
    op.Responde(vbOK, "Estado cambiado correctamente!");
    vista.LvwDB_MouseUp(Qt::RightButton, QPoint());
    EXPECT_EQ(titulo, "CAMBIAR ESTADO DE HABITACION 107");
    QString pregunta;
    for (const auto& p : op.Preguntas())
        if (p.texto.contains("cambiar el estado"))
            pregunta = p.texto;
    EXPECT_EQ(pregunta, "¿Desea cambiar el estado de la habitacion 107, de Libre a Bloqueada?");
    EXPECT_EQ(Estado("7"), "B");
    ASSERT_TRUE(vista.Selecciona("M7"));
    EXPECT_EQ(vista.LvwDBIconos->currentItem()->text(), "107 - B");

    // A click shows the room's history.
    vista.LvwDB_ItemClick();
    EXPECT_EQ(cuadro.GrillaHistorial().TextMatrix(1, 2), "Bloqueada");
}

INSTANTIATE_TEST_SUITE_P(Motores, VistaCuadro, ::testing::ValuesIn(testsupport::Engines()));
