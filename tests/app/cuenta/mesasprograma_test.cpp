// The table dialogs on the control window as the program assembles it:
// "Datos Mesa" for a new account, and the destination room of
// "Cambiar Habitación".
#include "app/cuenta/cuenta_fixture.h"

#include "account/instalacuenta.h"
#include "app/subsistemas.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/operadorguionado.h"
#include "tables/dialogs/frmcambiarhabitacion.h"
#include "tables/dialogs/frmdatosmesascomanda.h"
#include "tables/dialogs/frmdatosmozo.h"
#include "tables/dialogs/frmsepararhabitacion.h"
#include "vouchers/columnas.h"
#include "workflow/comandoscuenta.h"
#include "workflow/flujocuenta.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace platform::ui;
using controlwindow::FrmCrtolHotel;

namespace {

// Waiter 3 gives his password in the waiter dialog.
int ClaveDelMozo3(QObject* o)
{
    auto* d = qobject_cast<tables::FrmDatosMozo*>(o);
    d->TxtClave->setText("3333");
    d->cmdAceptar->click();
    return d->result();
}

class MesasPrograma : public cuentatest::CuentaFixture {
protected:
    FrmCrtolHotel& AbrePrograma()
    {
        ventana.reset(controlwindow::CreaVentanaControl([](FrmCrtolHotel& w) {
            w.FinPrograma = [] {};
            InstalaSubsistemas(w);
        }));
        ventana->show();
        return *ventana;
    }
};

// A refused value keeps "Datos Mesa" open on its box; Enter from the last
// box reaches "Aceptar", where Enter accepts; the account then opens with
// the waiter given.
TEST_P(MesasPrograma, DatosMesaKeepsItsBoxesUntilTheyAreRight)
{
    Cfg("TRUF_PideDatosMesas", "SI");
    FrmCrtolHotel& w = AbrePrograma();
    w.txtfields().SetTexto("Mesa", "6");
    op.Ventana(
          [](QObject* o) {
              auto* d = qobject_cast<tables::FrmDatosMesasComanda*>(o);
              d->show();
              d->activateWindow();
              EXPECT_TRUE(QTest::qWaitForWindowActive(d));
              d->TxtMotivo->setText("1");
              d->TxtMozo->setText("9");
              d->TxtCubiertos->setText("abc");
              d->TxtCubiertos->setFocus();
              QTest::keyClick(d->TxtCubiertos, Qt::Key_Return);
              EXPECT_EQ(QApplication::focusWidget(), d->CmdAceptar)
                  << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-");
              // The waiter does not exist: the dialog stays, on its box.
              QTest::keyClick(d->CmdAceptar, Qt::Key_Return);
              EXPECT_TRUE(d->isVisible());
              EXPECT_EQ(QApplication::focusWidget(), d->TxtMozo);
              QTest::keyClicks(d->TxtMozo, "3");
              // The covers are no number.
              d->CmdAceptar->setFocus();
              QTest::keyClick(d->CmdAceptar, Qt::Key_Return);
              EXPECT_TRUE(d->isVisible());
              EXPECT_EQ(QApplication::focusWidget(), d->TxtCubiertos);
              QTest::keyClicks(d->TxtCubiertos, "2");
              d->CmdAceptar->setFocus();
              QTest::keyClick(d->CmdAceptar, Qt::Key_Return);
              return d->result();
          },
          "FrmDatosMesasComanda")
        .Responde(vbOK, "El Vendedor Informado no existe")
        .Responde(vbOK, "Los cubiertos deben ser un número entero mayor a 0")
        .Ventana(ClaveDelMozo3, "FrmDatosMozo");
    w.HabilitaCuenta(true);
    w.SSTab1()->setCurrentIndex(controlwindow::TabHabitacion);
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(w.txtfields().Texto("Mozo").trimmed(), "3");
    EXPECT_EQ(w.txtfields().Texto("IdMotivoVta").trimmed(), "1");
    auto& g = *account::TabCuentaDe(w)->grilla;
    QStringList lineas;
    for (int f = 1; f < g.Rows(); ++f)
        if (!g.TextMatrix(f, vouchers::ColArt::Codigo).trimmed().isEmpty())
            lineas << g.TextMatrix(f, vouchers::ColArt::Codigo).trimmed() + '|'
                    + g.TextMatrix(f, vouchers::ColArt::Cantidad).trimmed();
    EXPECT_EQ(lineas.join(' ').toStdString(), "HAB_2|1");

    // Given once, the table data is not asked again for the same account
    // when the tab comes back to the front.
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabCuadro));
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The destination list shows each room's state; a room that is not free
// is refused and the list comes back; the cancel changes nothing.
TEST_P(MesasPrograma, MoveOffersRoomsInTheirStatesAndTakesOnlyAFreeOne)
{
    FrmCrtolHotel& w = AbrePrograma();
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M5"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    QStringList ofrecidas;
    op.Ventana(
          [&ofrecidas](QObject* o) {
              auto* d = qobject_cast<tables::FrmcambiarHabitacion*>(o);
              for (int i = 0; i < d->ListView1->topLevelItemCount(); ++i)
                  ofrecidas << d->ListView1->topLevelItem(i)->text(0);
              const auto mr = d->ListView1->findItems("112 - MR", Qt::MatchExactly);
              if (mr.isEmpty())
                  return 0;
              EXPECT_EQ(mr.first()->toolTip(0), "  Mantenimiento / Reparacion");
              d->ListView1->setCurrentItem(mr.first());
              d->CmdAceptar->click();
              return d->result();
          },
          "FrmcambiarHabitacion")
        .Responde(vbOK, "La habitación 112 se encuentra en estado Mantenimiento / Reparacion y no puede recibir la "
                        "cuenta")
        .Ventana(
            [](QObject* o) {
                auto* d = qobject_cast<tables::FrmcambiarHabitacion*>(o);
                d->cmdcancelar->click();
                return d->result();
            },
            "FrmcambiarHabitacion");
    w.Control<QPushButton>("CmdCambiarMesa")->click();
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    for (const char* sala : {"101 - L", "103 - LPL", "112 - MR", "202 - EL", "205 - B"})
        EXPECT_TRUE(ofrecidas.contains(sala)) << sala << ": " << ofrecidas.join(", ").toStdString();
    EXPECT_FALSE(ofrecidas.filter("105 -").size());  // its own reservation holds it
    EXPECT_EQ(Fila("SELECT IDHABITACION FROM H_MV_HABITACION WHERE IDRESERVA = 1"), "5");
    EXPECT_EQ(Fila("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '  12'"), "MR");
    EXPECT_EQ(Fila("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   5'"), "OC");
}

// The waiter change (its button stays hidden) changes the account's waiter
// once the new one proves the password: the account is saved with it, and
// loaded again it keeps it.
TEST_P(MesasPrograma, WaiterChangeIsStoredWithTheAccount)
{
    FrmCrtolHotel& w = AbrePrograma();
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M5"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    ASSERT_EQ(w.txtfields().Texto("Mozo").trimmed(), "1");
    op.Ventana(
        [](QObject* o) {
            auto* d = qobject_cast<tables::FrmDatosMozo*>(o);
            d->TxtMozo->setText("2");
            d->TxtClave->setText("2222");
            d->cmdAceptar->click();
            return d->result();
        },
        "FrmDatosMozo");
    workflow::ComandosDe(w)->CmdMozos_Click();
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(w.txtfields().Texto("Mozo").trimmed(), "2");
    EXPECT_EQ(Fila("SELECT IDVENDEDOR FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X'"), "2");

    w.SeleccionaPestana(controlwindow::TabCuadro);
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M5"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(w.txtfields().Texto("Mozo").trimmed(), "2");
}

// A station that asks the table data of each new account still shows no
// table command: "Dividir mesa", "Reserva", "Cancela Reserva" and "Mozos"
// stay hidden (the split also off) on the account tab.
// The split itself, run by its command, moves a coffee to bar table 33:
// the tab then shows the account as stored, and its next save keeps the
// coffee where it went.
TEST_P(MesasPrograma, SplitLeavesTheTabAsStored)
{
    Cfg("TRUF_PideDatosMesas", "SI");
    FrmCrtolHotel& w = AbrePrograma();
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    // A stored account is not asked its table data.
    Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M5"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    for (const char* nombre : {"CmdSepararMesa", "CmdReservar", "CmdCancelarReserva", "CmdMozos"}) {
        auto* b = w.Control<QPushButton>(nombre);
        EXPECT_TRUE(b && !b->isVisible()) << nombre;
    }
    EXPECT_FALSE(w.Control<QPushButton>("CmdSepararMesa")->isEnabled());
    workflow::ComandosDe(w)->CmdSepararMesa_Click();
    auto* d = tables::FrmSepararHabitacion::Ventana();
    ASSERT_NE(d, nullptr);
    auto& s = d->Reglas.Grilla();
    for (int f = 1; f < s.Rows(); ++f)
        if (s.TextMatrix(f, tables::SeparaMesa::ColArticulo).trimmed() == "BAR001") {
            s.SetTextMatrix(f, tables::SeparaMesa::ColMesa, "33");
            s.SetTextMatrix(f, tables::SeparaMesa::ColCantidad, "1");
        }
    d->CmdAceptar->click();
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    const QString lineas = "SELECT IDARTICULO, CANTIDAD FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = "
                           "'999900000001X' ORDER BY ID";
    ASSERT_EQ(Fila(lineas), "HAB_2|1\nBAR001|1");
    auto& g = *account::TabCuentaDe(w)->grilla;
    const auto enPantalla = [&] {
        QStringList l;
        for (int f = 1; f < g.Rows(); ++f)
            if (!g.TextMatrix(f, vouchers::ColArt::Codigo).trimmed().isEmpty())
                l << g.TextMatrix(f, vouchers::ColArt::Codigo).trimmed() + '|'
                        + g.TextMatrix(f, vouchers::ColArt::Cantidad).trimmed();
        return l.join('\n');
    };
    EXPECT_EQ(enPantalla().toStdString(), "HAB_2|1\nBAR001|1");
    // A line typed now saves the account as the tab shows it.
    if (!g.TextMatrix(g.Rows() - 1, vouchers::ColArt::Codigo).trimmed().isEmpty())
        g.SetRows(g.Rows() + 1);
    g.MueveA(g.Rows() - 1, vouchers::ColArt::Codigo);
    Teclea(w, "BAR002");
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Fila(lineas).toStdString(), "HAB_2|1\nBAR001|1\nBAR002|1");
}

// "Datos Mesa" is asked once, when a new account is opened: not for a
// stored account, not again when the tab comes back to the front, not at
// F8; the data given are stored with the account, the room row's waiter
// among them. A room that does not exist is refused before anything is
// stored.
TEST_P(MesasPrograma, DatosMesaOnlyWhenANewAccountOpens)
{
    Cfg("TRUF_PideDatosMesas", "SI");
    FrmCrtolHotel& w = AbrePrograma();
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    auto* flujo = workflow::FlujoDe(w);
    const auto pendientes = [&] { return Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'PE'"); };
    const auto cierraCancelado = [&] {
        op.Ventana([](QObject*) { return 0; }, "FrmMvVentasTotales");
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    };
    // The stored account of room 105, its close cancelled at the totals.
    Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M5"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    cierraCancelado();

    // A new account on the empty tab: the room given does not exist; it is
    // refused and nothing is stored.
    const QString antes = pendientes();
    flujo->UtilBel1_Click("NUEVO");
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabCuadro));
    op.Ventana(
          [](QObject* o) {
              auto* d = qobject_cast<tables::FrmDatosMesasComanda*>(o);
              d->TxtMesa->setText("31");
              d->TxtMotivo->setText("1");
              d->TxtCubiertos->setText("2");
              d->CmdAceptar->click();
              return d->result();
          },
          "FrmDatosMesasComanda")
        .Responde(vbOK, "La habitación 31 no existe");
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(pendientes(), antes);
    EXPECT_EQ(w.txtfields().Texto("COMANDA"), "");

    // Another new account: room 108, whose guest arrives today, given with
    // waiter 3 (who gives his password), asked once.
    Ejecuta("UPDATE H_RESERVAS SET FechaHoraDesde = '2026-12-13 10:01:00' WHERE IdReserva = 2");
    flujo->UtilBel1_Click("NUEVO");
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabCuadro));
    int preguntas = 0;
    op.Ventana(
          [&preguntas](QObject* o) {
              auto* d = qobject_cast<tables::FrmDatosMesasComanda*>(o);
              ++preguntas;
              d->TxtMesa->setText("108");
              d->TxtMotivo->setText("1");
              d->TxtMozo->setText("3");
              d->TxtCubiertos->setText("2");
              d->CmdAceptar->click();
              return d->result();
          },
          "FrmDatosMesasComanda")
        .Ventana(ClaveDelMozo3, "FrmDatosMozo");
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(preguntas, 1);
    const QString comanda = w.txtfields().Texto("COMANDA").trimmed();
    ASSERT_FALSE(comanda.isEmpty());
    EXPECT_EQ(w.txtfields().Texto("Mesa").trimmed(), "108");
    EXPECT_EQ(Fila("SELECT MOZO FROM H_MV_HABITACION WHERE COMANDA = " + comanda), "3");
    EXPECT_EQ(Fila("SELECT IDVENDEDOR FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '9999"
                   + comanda.rightJustified(8, '0') + "X'"),
              "3");
    // Back from the board, and at F8: nothing asked again.
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabCuadro));
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
    cierraCancelado();
    EXPECT_EQ(preguntas, 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, MesasPrograma, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
