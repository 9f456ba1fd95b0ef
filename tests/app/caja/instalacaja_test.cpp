// The cash desk in the control window: Ctrl+E and "Egresos / Ingresos"
// open the manual cash movement on the operating date (a waiter is refused
// on both), and "&Cargar" shows the cash page in the tab "Informes".
#include "controlwindow/control_fixture.h"

#include "app/instalacaja.h"
#include "app/subsistemas.h"
#include "controlwindow/controlhotel.h"
#include "platform/ui/barraestado.h"
#include "cash/closing/cierrecaja.h"
#include "cash/closing/frmcierrecaja.h"
#include "cash/desk/frmsalidacaja.h"
#include "cash/desk/salidacaja.h"
#include "printing/formularios_fixture.h"
#include "printing/instalaimpresion.h"

#include <QAction>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace platform::ui;

namespace {

class CajaEnVentana : public controltest::ControlFixture {
protected:
    controlwindow::FrmCrtolHotel& AbreConCaja()
    {
        auto& w = Abre([](controlwindow::FrmCrtolHotel& v) {
            InstalaCajaDiaria(v);
            InstalaCierreCaja(v);
        });
        w.txtfields().SetTexto("FHOPERATIVA", "12/12/2026");
        return w;
    }
    // The movement window as the operator fills it: an amount, then F2.
    void GrabaConF2(const QString& importe)
    {
        op.Ventana(
            [importe](QObject* o) {
                auto* f = qobject_cast<cash::FrmSalidaCaja*>(o);
                if (!f)
                    return 0;
                EXPECT_EQ(f->windowTitle(), "Egresos/Ingresos de caja - Carga manual");
                EXPECT_EQ(f->txtfields().Texto("Fecha"), "12/12/2026");
                f->txtfields().Caja("Importe")->setText(importe);
                QTest::keyClick(f->txtfields().Caja("Importe"), Qt::Key_F2);
                return f->Logica().Aceptar ? 1 : 0;
            },
            "FrmSalidaCaja");
    }
    QString Asientos() { return Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'EC'"); }
};

TEST_P(CajaEnVentana, CtrlEAndTheBoardButtonPostAMovementOnTheOperatingDate)
{
    auto& w = AbreConCaja();
    QAction* menu = w.Menu("mnu_MovimientosCaja");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->shortcut(), QKeySequence("Ctrl+E"));
    GrabaConF2("150");
    menu->trigger();
    EXPECT_EQ(Asientos(), "8");
    GrabaConF2("20");
    QTest::mouseClick(w.Control<QPushButton>("CmdIngresoEgreso"), Qt::LeftButton);
    EXPECT_EQ(Asientos(), "10");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'EC' AND SUCURSAL = '0001' AND NUMERO = '00000001' AND FECHA = "
                    "'2026-12-12 00:00:00'"),
              "2");
}

TEST_P(CajaEnVentana, AWaiterIsRefusedOnTheMenuAndOnTheButton)
{
    Cfg("ESMOZO_admin", "SI");
    auto& w = AbreConCaja();
    ASSERT_TRUE(w.Estado().gEsMozo);
    op.Responde(vbOK, "Opcion NO habilitada para mozos");
    op.Responde(vbOK, "Opcion NO habilitada para mozos");
    w.Menu("mnu_MovimientosCaja")->trigger();
    QTest::mouseClick(w.Control<QPushButton>("CmdIngresoEgreso"), Qt::LeftButton);
    EXPECT_EQ(op.Preguntas().size(), 2);
    EXPECT_EQ(op.Preguntas().value(0).titulo, "Aviso al Operador");
    EXPECT_EQ(Asientos(), "6");
}

TEST_P(CajaEnVentana, CargarShowsTheCashPage)
{
    auto& w = AbreConCaja();
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabInformes));
    // The period proposes the operating date.
    EXPECT_EQ(w.txtfields().Texto("Fecha_DESDEc"), "12/12/2026");
    EXPECT_EQ(w.txtfields().Texto("Fecha_HASTAc"), "12/12/2026");
    auto* vista = w.Panel(controlwindow::TabInformes)->findChild<QTextBrowser*>("WbCaja");
    ASSERT_NE(vista, nullptr);
    EXPECT_TRUE(vista->toPlainText().trimmed().isEmpty());
    QTest::mouseClick(w.Control<QPushButton>("CmdCargar"), Qt::LeftButton);
    EXPECT_TRUE(vista->toPlainText().contains("SALDO CONSOLIDADO DE CAJA al dia 12/12/2026"))
        << vista->toPlainText().toStdString();
    EXPECT_TRUE(vista->toPlainText().contains("Compra de articulos de limpieza"));
    // No entity is shown as text.
    EXPECT_FALSE(vista->toPlainText().contains("&nbsp"));
    // A date the operator typed stays when the tab comes back.
    w.txtfields().SetTexto("Fecha_DESDEc", "10/12/2026");
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabCuadro));
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabInformes));
    EXPECT_EQ(w.txtfields().Texto("Fecha_DESDEc"), "10/12/2026");
}

TEST_P(CajaEnVentana, CtrlXAsksAndNoLeavesTheProgramRunning)
{
    auto& w = AbreConCaja();
    QAction* menu = w.Menu("mnu_CierresCaja");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->shortcut(), QKeySequence("Ctrl+X"));
    op.Responde(vbNo, "Entrar al Proceso Cierre de Caja y turnos");
    menu->trigger();
    EXPECT_EQ(op.Preguntas().value(0).titulo, "Atención");
    EXPECT_FALSE(llamadas.contains("FinPrograma"));
    // Leaving the closing window without confirming returns here.
    op.Responde(vbYes, "Entrar al Proceso Cierre de Caja y turnos");
    op.Ventana([](QObject* o) { return qobject_cast<cash::FrmCierreCaja*>(o) ? 0 : -1; }, "FrmCierreCaja");
    QTest::mouseClick(w.Control<QPushButton>("CmdCierreTurno"), Qt::LeftButton);
    EXPECT_FALSE(llamadas.contains("FinPrograma"));
    EXPECT_TRUE(w.isVisible() || !w.Descargada());
}

TEST_P(CajaEnVentana, YesOpensTheClosingOnTheOperatingDateAndItsConfirmationEndsTheProgram)
{
    // The report forms beside the program and its layouts, as ./run has them.
    printingtest::CarpetaConFormularios formularios;
    printing::InstalaImpresion();
    // The demo's day closes as the demo stands: it holds nothing that the
    // program cannot reach and that the close would wait for.
    auto& w = AbreConCaja();
    op.Responde(vbYes, "Entrar al Proceso Cierre de Caja y turnos");
    bool impresa = false;
    op.Ventana(
        [this, &impresa](QObject* o) {
            auto* f = qobject_cast<cash::FrmCierreCaja*>(o);
            if (!f)
                return 0;
            EXPECT_EQ(f->Logica().Fecha, "12/12/2026");
            EXPECT_EQ(f->Logica().MSFlexGrid4.TextMatrix(1, 1), "Compra de articulos de limpieza");
            op.Responde(vbYes, "¿Confirma?");
            op.Responde(vbOK, "Cierre realizado correctamente!!!");
            // The sheet printed as the last step, before the program ends.
            op.Responde(vbYes, "Desea imprimir la planilla del cierre?");
            op.Ventana(
                [&impresa](QObject* v) {
                    impresa = qobject_cast<QPrintPreviewDialog*>(v) != nullptr;
                    return 1;
                },
                "VistaPrevia");
            f->CmdSiguiente_Click(4);
            return f->result();
        },
        "FrmCierreCaja");
    w.Menu("mnu_CierresCaja")->trigger();
    EXPECT_TRUE(llamadas.contains("FinPrograma")) << llamadas.join(", ").toStdString();
    EXPECT_FALSE(w.Descargada());  // no field values saved, no access-log stamp
    EXPECT_EQ(Valor("SELECT CERRADA FROM V_MV_COMANDACAB WHERE FECHA = '2026-12-12 00:00:00'"), "1");
    EXPECT_TRUE(impresa);
}

TEST_P(CajaEnVentana, AWaiterIsRefusedTheClosingOnTheMenuAndOnTheButton)
{
    Cfg("ESMOZO_admin", "SI");
    auto& w = AbreConCaja();
    op.Responde(vbOK, "Opcion NO habilitada para mozos");
    op.Responde(vbOK, "Opcion NO habilitada para mozos");
    w.Menu("mnu_CierresCaja")->trigger();
    QTest::mouseClick(w.Control<QPushButton>("CmdCierreTurno"), Qt::LeftButton);
    EXPECT_EQ(op.Preguntas().size(), 2);
}

// "Abrir Cajon" on a station without a fiscal printer says why nothing
// opened, in the status bar.
TEST_P(CajaEnVentana, TheDrawerSaysWhyItDidNotOpen)
{
    auto& w = Abre([](controlwindow::FrmCrtolHotel& v) { InstalaFiscal(v); });
    ASSERT_FALSE(w.Estado().mUsaFiscal);
    QAction* cajon = w.Menu("mnu_AbrirCajon");
    ASSERT_NE(cajon, nullptr);
    cajon->trigger();
    EXPECT_EQ(w.sbStatusBar()->TextoPanel("MENSAJE"), "Cajón no abierto: esta estación no tiene impresora fiscal.");
}

INSTANTIATE_TEST_SUITE_P(Motores, CajaEnVentana, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
