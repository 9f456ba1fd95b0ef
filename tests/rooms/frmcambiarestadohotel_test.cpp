// The room state dialog: the states it offers and what it hands back.
#include "rooms_fixture.h"

#include "rooms/frmcambiarestadohotel.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using roomstest::HotelFixture;
using rooms::frmCambiarEstadoHotel;

class CambiarEstado : public HotelFixture {
protected:
    QStringList Ofrecidos(frmCambiarEstadoHotel& f)
    {
        QStringList t;
        for (auto* o : f.optEstado)
            if (o->isEnabled())
                t << o->property("Tag").toString();
        return t;
    }
};

TEST_P(CambiarEstado, EstadosOfrecidosSegunLaReserva)
{
    // Room 5 is in its stay; a stay ending on the operating date still counts.
    Reserva("1", "2026-12-10 10:01:00", "2026-12-13 10:00:00");
    // The title names the room by the number the board shows.
    const struct {
        const char* habitacion;
        QStringList estados;
        const char* numero;
    } casos[] = {
        {"5", {"OPLI", "OPLM", "OC"}, "105"},
        {"1", {"OPLI", "OPLM", "OC"}, "101"},
        {"2", {"L", "LPL", "SD", "MR", "EL", "B"}, "102"},
    };
    for (const auto& c : casos) {
        frmCambiarEstadoHotel f;
        f.lHabitacion = QString("  ") + c.habitacion + " ";
        f.FhOperativa = roomstest::kFecha;
        f.Mostrar();
        EXPECT_EQ(Ofrecidos(f), c.estados) << c.habitacion;
        EXPECT_EQ(f.lblTitulo->text(), QString("CAMBIAR ESTADO DE HABITACION ") + c.numero);
        EXPECT_EQ(f.windowTitle(), "Cambiar Estado Habitacion");
    }
}

TEST_P(CambiarEstado, BotonesDevuelvenLaEleccion)
{
    frmCambiarEstadoHotel f;
    f.lHabitacion = "2";
    f.FhOperativa = roomstest::kFecha;
    f.Mostrar();
    for (auto* o : f.optEstado)
        EXPECT_FALSE(o->isChecked());
    // Without a choice no state comes back.
    QTest::mouseClick(f.cmdCambiar, Qt::LeftButton);
    EXPECT_TRUE(f.pAceptar);
    EXPECT_EQ(f.lEstado, "");

    QTest::mouseClick(f.optEstado[7], Qt::LeftButton);  // Bloqueada
    QTest::mouseClick(f.cmdCambiar, Qt::LeftButton);
    EXPECT_TRUE(f.pAceptar);
    EXPECT_EQ(f.lEstado, "B");
    EXPECT_EQ(f.result(), QDialog::Accepted);

    QTest::mouseClick(f.cmdCancelar, Qt::LeftButton);
    EXPECT_FALSE(f.pAceptar);
    EXPECT_EQ(f.result(), QDialog::Rejected);

    // Through the operator: a cancelled window hands back nothing.
    op.Ventana([](QObject* w) {
        static_cast<frmCambiarEstadoHotel*>(w)->cmdCancelar_Click();
        return 0;
    });
    QString estado = "x";
    EXPECT_FALSE(rooms::EligeEstadoHabitacion("2", roomstest::kFecha, estado));
    EXPECT_EQ(estado, "");
}

INSTANTIATE_TEST_SUITE_P(Motores, CambiarEstado, ::testing::ValuesIn(testsupport::Engines()));
