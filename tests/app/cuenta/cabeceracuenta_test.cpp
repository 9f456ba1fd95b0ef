// Each account on the tab shows and issues its own header and customer:
// nothing of the account worked before stays on the next one, nor on the
// tab after a close.
#include "app/cuenta/cuenta_fixture.h"

#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "account/modelocuenta.h"
#include "payments/frmmvventastotales.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/operadorguionado.h"
#include "rooms/reservas.h"

#include <QPushButton>

using namespace platform::ui;

namespace {

class CabeceraCuenta : public cuentatest::CuentaFixture {};

TEST_P(CabeceraCuenta, ANewAccountTakesNothingFromThePreviousOne)
{
    auto& w = AbreCuenta105();
    const account::ModeloCuenta& m = account::CuentaDe(w)->Modelo();
    ASSERT_EQ(m.Cliente.Nombre.trimmed(), "Gonzalo Perez");
    const QString alta105 = w.txtfields().Texto("FhAlta");
    ASSERT_FALSE(alta105.isEmpty());
    w.txtfields().SetTexto("Observaciones", "Cama extra");

    // A guest checked into room 101 (at the desk, or by another station):
    // its account opens from the board, new.
    rooms::DatosReserva r;
    r.Titular.NroDocumento = QStringLiteral("30111222");
    r.Titular.Nombre = QStringLiteral("Pedro Alvarez");
    r.Desde = QDateTime(QDate(2026, 12, 13), QTime(12, 0));
    r.Hasta = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    r.Estado = QStringLiteral("CO");
    r.Ocupa = true;
    r.Habitaciones = {{QStringLiteral("1"), QStringLiteral("1")}};
    QString id, motivo;
    ASSERT_TRUE(rooms::Reservas::GrabaReserva(gDB(), r, id, motivo)) << motivo.toStdString();
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M1"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(w.txtfields().Texto("Mesa").trimmed(), "101");
    EXPECT_EQ(w.txtfields().Texto("IdReserva").trimmed(), id);
    EXPECT_EQ(w.txtfields().Texto("CUENTA").trimmed(), "112010001");
    EXPECT_EQ(m.Cliente.Cuenta.trimmed(), "112010001");
    EXPECT_EQ(m.Cliente.Nombre.trimmed(), "Consumidor Final");
    EXPECT_EQ(m.Cliente.DocumentoNumero.trimmed(), "0");
    EXPECT_NE(w.txtfields().Texto("FhAlta"), alta105);
    EXPECT_EQ(w.txtfields().Texto("Observaciones"), "");
    EXPECT_EQ(w.txtfields().Texto("Mozo"), "");

    // Closed: the voucher is made out to the account's own customer, and
    // the tab keeps nothing of it.
    op.Ventana([](QObject* o) { return qobject_cast<payments::FrmMvVentasTotales*>(o)->CmdAceptar()->click(), 1; },
               "FrmMvVentasTotales")
        .Ventana([](QObject* o) { return qobject_cast<payments::FrmMvVentasTotales*>(o)->CmdCancelar()->click(), 0; },
                 "FrmMvVentasTotales");
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    const QString cerrado = Fila("SELECT TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = " + id);
    ASSERT_FALSE(cerrado.section('|', 1, 1).isEmpty()) << cerrado.toStdString();
    EXPECT_EQ(Fila("SELECT CUENTA, NOMBRE, DOCUMENTONUMERO FROM V_MV_CPTE WHERE TC = '" + cerrado.section('|', 0, 0)
                   + "' AND IDCOMPROBANTE = '" + cerrado.section('|', 1, 1) + "'"),
              "112010001|Consumidor Final|0");
    for (const char* campo : {"Mesa", "COMANDA", "FhAlta", "FhCierre", "IdReserva", "Mozo", "Observaciones"})
        EXPECT_EQ(w.txtfields().Texto(campo), "") << campo;
    EXPECT_EQ(m.Cliente.Nombre.trimmed(), "Consumidor Final");
}

INSTANTIATE_TEST_SUITE_P(Motores, CabeceraCuenta, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
