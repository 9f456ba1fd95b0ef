// The cash desk in the control window: Ctrl+E and "Egresos / Ingresos"
// open the manual cash movement on the operating date (a waiter is refused
// on both), and "&Cargar" shows the cash page in the tab "Informes".
#include "controlwindow/control_fixture.h"

#include "app/instalacaja.h"
#include "app/subsistemas.h"
#include "controlwindow/controlhotel.h"
#include "platform/ui/barraestado.h"
#include "cash/closing/cierre_fixture.h"
#include "cash/closing/cierrecaja.h"
#include "cash/closing/frmcierrecaja.h"
#include "cash/desk/frmsalidacaja.h"
#include "cash/desk/salidacaja.h"
#include "printing/formularios_fixture.h"
#include "printing/instalaimpresion.h"
#include "startup/contexto.h"
#include "startup/servidor.h"

#include <QAction>
#include <functional>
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
            InstalaEleccionCaja(v);
        });
        w.txtfields().SetTexto("FHOPERATIVA", "12/12/2026");
        // Register 1 opened the demo's day.
        EXPECT_TRUE(cashtest::AbreElDia("1"));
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
    // "Cierre de Caja" answered Yes, the closing window checked by `revisa`
    // and confirmed from its last page; `imprime` answers whether the sheet
    // is printed. True when the sheet's preview was shown.
    bool CierraElDia(controlwindow::FrmCrtolHotel& w, bool imprime, const std::function<void(cash::FrmCierreCaja&)>& revisa)
    {
        op.Responde(vbYes, "Entrar al Proceso Cierre de Caja y turnos");
        bool impresa = false;
        op.Ventana(
            [this, imprime, revisa, &impresa](QObject* o) {
                auto* f = qobject_cast<cash::FrmCierreCaja*>(o);
                if (!f)
                    return 0;
                revisa(*f);
                op.Responde(vbYes, "¿Confirma?");
                op.Responde(vbOK, "Cierre realizado correctamente!!!");
                // The sheet printed as the last step, before the program ends.
                op.Responde(imprime ? vbYes : vbNo, "Desea imprimir la planilla del cierre?");
                if (imprime)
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
        return impresa;
    }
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

// "Conf. Caja" takes a register only as the cash opening would: the
// transfer register (TPV_CAJADESTINO, 2 in the demo) is refused and the run
// keeps its register, where a cash movement still goes; another register
// takes the run's day with its sheet recorded as the opening records it
// (kept when chosen again); a register for which the day is closed is
// refused with the opening's message.
TEST_P(CajaEnVentana, ConfCajaTakesARegisterOnlyAsTheOpeningWould)
{
    Ejecuta("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   3', 'Caja bar', '   1')");
    Ejecuta("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   4', 'Caja piscina', '   1')");
    auto& w = AbreConCaja();
    startup::ctx().gFechaOperativa = "12/12/2026";
    // The demo's last closing is recent: no 24-hour warning on the way.
    Ejecuta("UPDATE V_MV_COMANDACAB SET FECHAHORA = '"
            + ModGlobal::FechaServidor().toString("yyyy-MM-dd HH:mm:ss") + "' WHERE FECHAHORA IS NOT NULL");
    const struct {
        const char* item;
        const char* mensaje;  // the refusal shown, nullptr: taken
        const char* caja;     // the run's register after "Aplicar"
        const char* hojas;    // the register's sheets of the day after it
    } casos[] = {
        {"   2 Caja central", "La caja 2 es la caja destino de las transferencias (TPV_CAJADESTINO)", "   1", "0"},
        {"   3 Caja bar", nullptr, "   3", "1"},
        {"   3 Caja bar", nullptr, "   3", "1"},
        {"   4 Caja piscina", "La fecha operativa ingresada se encuentra cerrada!!!", "   3", "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item);
        if (QString(c.item).startsWith("   4"))
            Ejecuta("UPDATE V_MV_COMANDACAB SET CERRADA = 1 WHERE FECHA = '2026-12-12 00:00:00'");
        w.mnu_Unegocio_Click();
        ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabConfCaja);
        emit w.cboUNegocio()->activated(0);
        w.cboCaja()->setCurrentIndex(w.cboCaja()->findText(c.item));
        ASSERT_EQ(w.cboCaja()->currentText(), c.item);
        if (c.mensaje)
            op.Responde(vbOK, c.mensaje);
        QTest::mouseClick(w.Control<QPushButton>("CmdSiguiente"), Qt::LeftButton);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(startup::ctx().gIdCaja, c.caja);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA WHERE IDCAJA = '" + QString(c.item).left(4)
                        + "' AND FECHAOPERATIVA = '2026-12-12 00:00:00' AND FECHACIERRE IS NULL"),
                  c.hojas);
        EXPECT_EQ(startup::ctx().gFechaOperativa, "12/12/2026");
        if (QString(c.item).startsWith("   2")) {
            // A cash movement goes to the run's register, never to the
            // transfer register.
            const auto filas = [this](const char* caja) {
                return Valor(QString("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'EC' AND IDCAJAS = '%1'").arg(caja)).toInt();
            };
            const int enLa1 = filas("   1"), enLa2 = filas("   2");
            GrabaConF2("150");
            w.Menu("mnu_MovimientosCaja")->trigger();
            EXPECT_EQ(filas("   1"), enLa1 + 2);
            EXPECT_EQ(filas("   2"), enLa2);
        }
    }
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

// Every "Cargar" shows the page of the dates asked, read again from the
// file just written; a sum that could not be read on a later load says so
// on the page, never 0.00 nor the earlier load's figures.
TEST_P(CajaEnVentana, EachCargarShowsThePageOfTheDatesAsked)
{
    auto& w = AbreConCaja();
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabInformes));
    auto* vista = w.Panel(controlwindow::TabInformes)->findChild<QTextBrowser*>("WbCaja");
    ASSERT_NE(vista, nullptr);
    auto* cargar = w.Control<QPushButton>("CmdCargar");
    const QString sinLeer = "no se pudo leer";
    struct Carga {
        const char* desde;
        bool transferenciasLeidas;
    };
    for (const Carga& c : {Carga{"12/12/2026", true}, Carga{"11/12/2026", true}, Carga{"10/12/2026", false}}) {
        SCOPED_TRACE(c.desde);
        int lecturas = 0;
        if (!c.transferenciasLeidas) {
            // One read of the transfers per account of the register's balance.
            lecturas = Valor("SELECT COUNT(*) FROM (SELECT CUENTA, MONEDA, COTIZACION FROM VT_CONSOLIDADO_CAJA WHERE "
                             "IDCAJAS = '   1' AND FECHA < '2026-12-13 00:00:00' GROUP BY CUENTA, IDCAJAS, DESCRIPCION, "
                             "MONEDA, COTIZACION) x")
                           .toInt();
            ASSERT_GT(lecturas, 0);
            Ejecuta("DROP VIEW vt_transferenciascaja");
            for (int i = 0; i < lecturas; ++i)
                op.Responde(vbIgnore, "VT_TRANSFERENCIASCAJA");
        }
        w.txtfields().SetTexto("Fecha_DESDEc", c.desde);
        QTest::mouseClick(cargar, Qt::LeftButton);
        const QString texto = vista->toPlainText();
        EXPECT_TRUE(texto.contains(QString("Fecha Desde : ") + c.desde + " - Fecha Hasta : 12/12/2026"))
            << texto.toStdString();
        EXPECT_EQ(texto.contains(sinLeer), !c.transferenciasLeidas) << texto.toStdString();
        if (!c.transferenciasLeidas) {
            EXPECT_TRUE(texto.contains("No se pudieron leer los datos de esta sección")) << texto.toStdString();
            // The other sections, read, stand as they are.
            EXPECT_TRUE(texto.contains("Compra de articulos de limpieza"));
        }
    }
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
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
    const bool impresa = CierraElDia(w, true, [](cash::FrmCierreCaja& f) {
        EXPECT_EQ(f.Logica().Fecha, "12/12/2026");
        EXPECT_EQ(f.Logica().MSFlexGrid4.TextMatrix(1, 1), "Compra de articulos de limpieza");
    });
    EXPECT_TRUE(llamadas.contains("FinPrograma")) << llamadas.join(", ").toStdString();
    EXPECT_FALSE(w.Descargada());  // no field values saved, no access-log stamp
    EXPECT_EQ(Valor("SELECT CERRADA FROM V_MV_COMANDACAB WHERE FECHA = '2026-12-12 00:00:00'"), "1");
    EXPECT_TRUE(impresa);
    // The register's balances went to the transfer register (TPV_CAJADESTINO)
    // with the closing: the transfer entry's key is in the closing row.
    EXPECT_NE(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'TR' AND IDCAJAS = '   2' AND [DEBE-HABER] = 'D'"), "0");
    EXPECT_EQ(Valor("SELECT TCT FROM V_MV_CIERRECAJA WHERE IDCAJA = '   1' AND FECHAOPERATIVA = '2026-12-12 00:00:00'")
                  .trimmed(),
              "TR");
}

// The closing opens on the day of the register's sheet still open, whatever
// day the board shows; with no sheet open, on the board's day, which the
// confirmation refuses when the register did not open it: nothing is
// closed and the program goes on.
TEST_P(CajaEnVentana, TheClosingOpensOnTheRegistersOpenDayAndRefusesADayItDidNotOpen)
{
    auto& w = AbreConCaja();
    w.txtfields().SetTexto("FHOPERATIVA", "13/12/2026");
    const QString cerrada = "SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE CERRADA = 1 AND FECHA >= '2026-12-12 00:00:00'";
    // The sheet of 12/12 taken as closed: the board's 13/12 is refused.
    Ejecuta("UPDATE V_MV_CIERRECAJA SET FECHACIERRE = '2026-12-12 23:00:00' WHERE IDCAJA = '   1' AND FECHAOPERATIVA = "
            "'2026-12-12 00:00:00'");
    op.Responde(vbYes, "Entrar al Proceso Cierre de Caja y turnos");
    op.Ventana(
        [this](QObject* o) {
            auto* f = qobject_cast<cash::FrmCierreCaja*>(o);
            if (!f)
                return 0;
            EXPECT_EQ(f->Logica().Fecha, "13/12/2026");
            op.Responde(vbOK, "La caja 1 no abrió la fecha operativa 13/12/2026");
            f->CmdSiguiente_Click(4);
            return f->Logica().Terminado ? 1 : 0;
        },
        "FrmCierreCaja");
    w.Menu("mnu_CierresCaja")->trigger();
    EXPECT_FALSE(llamadas.contains("FinPrograma"));
    EXPECT_EQ(Valor(cerrada), "0");

    // Its sheet still open, the closing opens on 12/12 and closes it.
    Ejecuta("UPDATE V_MV_CIERRECAJA SET FECHACIERRE = NULL WHERE IDCAJA = '   1' AND FECHAOPERATIVA = "
            "'2026-12-12 00:00:00'");
    CierraElDia(w, false, [](cash::FrmCierreCaja& f) { EXPECT_EQ(f.Logica().Fecha, "12/12/2026"); });
    EXPECT_TRUE(llamadas.contains("FinPrograma")) << llamadas.join(", ").toStdString();
    EXPECT_EQ(Valor(cerrada), "1");
    EXPECT_EQ(Valor("SELECT CERRADA FROM V_MV_COMANDACAB WHERE FECHA = '2026-12-12 00:00:00'"), "1");
}

// Each movement takes the number its book gives next, and the book then
// gives the one after it: no number is skipped. The book's counter holds
// the next number to give ("0" before the first, which is then 1).
TEST_P(CajaEnVentana, EachMovementTakesTheNextNumberOfItsBook)
{
    auto& w = AbreConCaja();
    const QString libro = "SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'EC'";
    EXPECT_EQ(Valor(libro), "0");
    for (int numero = 1; numero <= 3; ++numero) {
        SCOPED_TRACE(numero);
        GrabaConF2("100");
        w.Menu("mnu_MovimientosCaja")->trigger();
        const QString nro = QString("%1").arg(numero, 8, 10, QChar('0'));
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'EC' AND SUCURSAL = '0001' AND NUMERO = '" + nro + "'"),
                  "2");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'EC' AND SUCURSAL = '0001' AND NUMERO = '" + nro + "'"),
                  "1");
        EXPECT_EQ(Valor(libro), QString::number(numero + 1));
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'EC' AND SUCURSAL = '0001'"), "6");
}

// The closing's record after a withdrawal of 5000 on the demo's day: the
// reimbursement of 800 is cash that came in (other income 5000 + 800) and
// lowers the expense account's balance (1500 + 5000 - 800); the expense
// rows to transfer list the day's expenses as spent (1500 + 5000).
TEST_P(CajaEnVentana, TheClosingRecordCountsTheReimbursementAsIncomeAndAgainstTheExpenses)
{
    auto& w = AbreConCaja();
    GrabaConF2("5000");
    w.Menu("mnu_MovimientosCaja")->trigger();
    CierraElDia(w, false, [](cash::FrmCierreCaja&) {});
    EXPECT_TRUE(llamadas.contains("FinPrograma")) << llamadas.join(", ").toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA WHERE IDCAJA = '   1' AND TOTALOTROSINGRESOS = 5800 AND "
                    "TOTALGASTOS = 5700"),
              "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA02 WHERE TIPO = 'GS' AND CUENTA = '521010001' AND IMPORTE = 6500"),
              "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA02 WHERE TIPO = 'GS'"), "1");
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
