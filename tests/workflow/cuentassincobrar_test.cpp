// Closed room accounts that no charge has paid: which ones there are, by
// the numbers on the rooms' doors, and the question before the program ends.
#include "controlwindow/control_fixture.h"

#include "platform/ui/operador.h"
#include "startup/formatos.h"
#include "workflow/cuentassincobrar.h"

using namespace platform::ui;

namespace {

class SinCobrar : public controltest::ControlFixture {
protected:
    // A room movement of room code `habitacion` in `estado`, of the
    // operating date `dia` of December 2026.
    void Movimiento(int comanda, const char* habitacion, const char* estado, int cobrado, const char* total,
                    int dia = 14)
    {
        Ejecuta(QStringLiteral("INSERT INTO H_MV_HABITACION (COMANDA, IDHABITACION, ESTADO, COBRADO, TOTAL, FHOPERATIVA) "
                               "VALUES (%1, '%2', '%3', %4, %5, '2026-12-%6 00:00:00')")
                    .arg(comanda)
                    .arg(QString::fromLatin1(habitacion), QString::fromLatin1(estado))
                    .arg(cobrado)
                    .arg(QString::fromLatin1(total))
                    .arg(dia));
    }
};

// Only closed, unpaid accounts with a total count; rooms by number in
// numeric order, a room without a name by its code (77).
TEST_P(SinCobrar, ClosedUnpaidAccountsByRoomNumber)
{
    EXPECT_TRUE(workflow::CuentasSinCobrar().isEmpty());  // the demo's open account of room 105
    Ejecuta("INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre, IDESTADO, idtipo, CAPACIDAD) "
            "VALUES ('  77', NULL, 'L', '   1', 1)");
    Movimiento(20, "  25", "C", 0, "12500");   // room 210
    Movimiento(21, "   5", "C", 0, "63500");   // room 105
    Movimiento(22, "   6", "C", 1, "1000");    // charged
    Movimiento(23, "   7", "C", 0, "0");       // nothing to charge
    Movimiento(24, "   8", "A", 0, "1000");    // still open
    Movimiento(25, "  77", "C", 0, "10");      // no name: its code
    Movimiento(26, "  10", "C", 0, "500", 12); // room 110, two days before
    EXPECT_EQ(workflow::CuentasSinCobrar().size(), 4);
    const QList<workflow::CuentaSinCobrar> c = workflow::CuentasSinCobrar("14/12/2026");
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(c[0].Habitacion, "77");
    EXPECT_EQ(c[1].Habitacion, "105");
    EXPECT_EQ(c[1].Comanda, "21");
    EXPECT_EQ(c[1].Total, ModGlobal::FmtMoneda("63500", ModGlobal::DecimalesConfigurados, false));
    EXPECT_EQ(c[2].Habitacion, "210");
}

// Leaving asks only while an account of the operating date is left unpaid,
// names it, and stays on No (the default answer).
TEST_P(SinCobrar, LeavingAsksAboutThem)
{
    EXPECT_TRUE(workflow::ConfirmaSalidaSinCobrar("14/12/2026"));
    // An account left on the customer's account two days before is not this
    // shift's work.
    Movimiento(26, "  10", "C", 0, "500", 12);
    EXPECT_TRUE(workflow::ConfirmaSalidaSinCobrar("14/12/2026"));
    EXPECT_TRUE(op.Preguntas().isEmpty());

    Movimiento(21, "   5", "C", 0, "63500");
    op.Responde(vbNo, "Habitación 105: " + ModGlobal::FmtMoneda("63500", ModGlobal::DecimalesConfigurados, false));
    EXPECT_FALSE(workflow::ConfirmaSalidaSinCobrar("14/12/2026"));
    EXPECT_FALSE(op.Preguntas()[0].texto.contains("110"));
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_TRUE(op.Preguntas()[0].botones & vbDefaultButton2);
    EXPECT_EQ(op.Preguntas()[0].titulo, "Aviso al Operador");
    op.Responde(vbYes, "¿Desea salir igual?");
    EXPECT_TRUE(workflow::ConfirmaSalidaSinCobrar("14/12/2026"));

    Ejecuta("UPDATE H_MV_HABITACION SET COBRADO = 1 WHERE COMANDA = 21");
    EXPECT_TRUE(workflow::ConfirmaSalidaSinCobrar("14/12/2026"));
    EXPECT_EQ(op.Preguntas().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Motores, SinCobrar, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
