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
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "startup/contexto.h"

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

// A discount the operator gave one guest in the totals window is that
// account's: the next room's account opens its totals without it, and its
// pending voucher is stored without it.
TEST_P(CabeceraCuenta, ADiscountStaysWithItsAccount)
{
    startup::ctx().gMaxDto = platform::lib::Importe(100);
    auto& w = AbreCuenta105();
    QStringList vistos;
    // The next totals window: what it shows as the discount, then the
    // discount typed (when given) and the totals accepted.
    const auto totales = [&](const QString& descuento) {
        op.Ventana(
            [&vistos, descuento](QObject* o) {
                auto& t = qobject_cast<payments::FrmMvVentasTotales*>(o)->Logica();
                vistos << t.Campo("PorcentDescuento").texto;
                if (!descuento.isEmpty()) {
                    t.Campo("PorcentDescuento").texto = descuento;
                    t.CampoValida(t.IndiceCampo("PorcentDescuento"));
                }
                return qobject_cast<payments::FrmMvVentasTotales*>(o)->CmdAceptar()->click(), 1;
            },
            "FrmMvVentasTotales");
    };
    // F8 with 10 % off; the charge that follows is left for later.
    totales("10");
    op.Ventana([](QObject* o) { return qobject_cast<payments::FrmMvVentasTotales*>(o)->CmdCancelar()->click(), 0; },
               "FrmMvVentasTotales");
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    const QString cerrado = Fila("SELECT TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = 1");
    EXPECT_EQ(Fila("SELECT PORCDESCUENTO1 FROM V_MV_CPTE WHERE TC = '" + cerrado.section('|', 0, 0)
                   + "' AND IDCOMPROBANTE = '" + cerrado.section('|', 1, 1) + "'"),
              "10");

    // Another guest's room: its pre-invoice (F7) offers no discount and
    // stores none.
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M1"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    const QString comanda = w.txtfields().Texto("COMANDA").trimmed();
    totales(QString());
    int f7 = vbKeyF7;
    w.Form_KeyDown(f7);
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_EQ(platform::lib::FuncionesGenerales::TextoADoble(vistos[1]), 0) << vistos[1].toStdString();
    EXPECT_EQ(Fila("SELECT COALESCE(PORCDESCUENTO1, 0), COALESCE(IMPDESCUENTO1, 0) FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '9999"
                   + comanda.rightJustified(8, '0') + "X'"),
              QStringLiteral("0|0"));
}

INSTANTIATE_TEST_SUITE_P(Motores, CabeceraCuenta, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
