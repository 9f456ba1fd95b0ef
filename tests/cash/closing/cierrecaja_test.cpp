// The cash closing of register 1 on the demo's date: the loaded pages, the
// day totals against a worked example, the closing records as rows, the
// entries of a closing, two stations closing at once, and the wizard
// through a full close with the device model's Z report.
#include "cash/desk/caja_fixture.h"

#include "accounting/frmmodificaasientos.h"
#include "accounting/modificaasientos.h"

#include "cash/closing/cierre_fixture.h"
#include "cash/closing/cierrecaja.h"
#include "cash/desk/aperturacaja.h"
#include "cash/desk/salidacaja.h"
#include "cash/closing/frmcierrecaja.h"
#include "cash/desk/movimiento_fixture.h"
#include "numbering/fechaoperativa.h"
#include "fiscal/fiscal_fixture.h"
#include "platform/ui/vistagrilla.h"
#include "printing/disenos.h"
#include "printing/formularios_fixture.h"
#include "support/fallas.h"
#include "support/estacionrelevada.h"

#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <atomic>
#include <barrier>
#include <functional>
#include <set>
#include <thread>

using cash::CierreCaja;
using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using namespace platform::ui;

namespace {

class Cierre : public cashtest::CajaFixture {
protected:
    void SetUp() override
    {
        cashtest::CajaFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The sheet written when register 1 opened on 12/12/2026, with 5
        // notes of 100 as change, one Z report printed and an earlier
        // difference entry recorded.
        Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, USUARIO, UNEGOCIO, IDCAJA, FECHAAPERTURA, CANTIDADZ, "
                "TCAJUSTE, SUCAJUSTE, NROAJUSTE, LETAJUSTE) VALUES (7, '2026-12-12 00:00:00', 'admin', '   1', '   1', "
                "'2026-12-12 07:00:00', 1, 'EC', '0001', '00000099', 'X')");
        Ejecuta("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, DENOMINACION, CANTIDAD, VALOR, CAMBIOINICIAL, "
                "CAMBIOFINAL, COTIZACION) VALUES (7, '111010001', 100, 0, 0, 5, 0, 1)");
        Cfg("Cantidad_6", "5");  // box 6 holds the notes of 100
    }
    // Another station's connection to the test's database.
    bool Abre(DB_Dll& db)
    {
        db.gUsuario = "admin";
        db.gDBName = "EMPRESA";
        db.OpenServerADODB(false, 3, texto, false, false);
        return db.gOpenFlag;
    }
    // The closing of a register on the demo's date with nothing counted,
    // written through `db`: whether it was written (else `error` says why),
    // its number and the cash it counted.
    bool CierraCaja(DB_Dll& db, const QString& caja, const QString& usuario, QString& error, long* numero = nullptr,
                    Importe* contado = nullptr)
    {
        int talonario = 0;
        CierreCaja c(db, talonario);
        cashtest::CierreSinContar(c, caja, usuario);
        const bool grabado = c.GrabaCierre(error);
        if (numero)
            *numero = c.lNroCierre;
        if (contado)
            *contado = c.Totales.Efectivo;
        return grabado;
    }
    // Register 1's closing of the demo's date, saved from another station:
    // whether it was saved and the cash it counted.
    void CierraEnOtraEstacion(std::atomic<bool>& grabado, Importe& contado)
    {
        DB_Dll db;
        if (!Abre(db))
            return;
        QString error;
        grabado = CierraCaja(db, "1", "admin", error, nullptr, &contado);
    }
    // The next print preview is drawn and counted, then closed.
    void VistaPrevia(int& paginas)
    {
        op.Ventana(
            [&paginas](QObject* o) {
                auto* vista = qobject_cast<QPrintPreviewDialog*>(o);
                auto* widget = vista ? vista->findChild<QPrintPreviewWidget*>() : nullptr;
                if (!widget)
                    return 0;
                widget->updatePreview();
                paginas = widget->pageCount();
                return 1;
            },
            "VistaPrevia");
    }
    // Loaded on the demo's date, with 24800 counted in pesos.
    void Cargado(CierreCaja& c)
    {
        c.Fecha = "12/12/2026";
        c.Form_Load();
        for (const auto& [den, cant] : {std::pair{"20000", "1"}, std::pair{"1000", "4"}, std::pair{"100", "8"}})
            for (int f = 1; f < c.MSFlexGrid1.Rows(); ++f)
                if (c.MSFlexGrid1.TextMatrix(f, 4) == "111010001" && c.MSFlexGrid1.TextMatrix(f, 1) == den)
                    c.MSFlexGrid1.SetTextMatrix(f, 2, cant);
    }
};

TEST_P(Cierre, LoadingFillsThePagesOfTheRegisterAndDate)
{
    CierreCaja c;
    Cargado(c);
    EXPECT_EQ(c.lNroCierre, 7);
    EXPECT_TRUE(c.CierrePendiente);
    EXPECT_EQ(c.CuentaEfectivo, "111010001");
    // 22 denominations in blocks by account, highest first, "(sumar)" last.
    ASSERT_EQ(c.MSFlexGrid1.Rows(), 23);
    EXPECT_EQ(c.MSFlexGrid1.TextMatrix(1, 0), "Caja en pesos");
    EXPECT_EQ(c.MSFlexGrid1.TextMatrix(1, 1), "20000");
    EXPECT_EQ(c.MSFlexGrid1.TextMatrix(11, 1), "(sumar)");
    EXPECT_EQ(c.MSFlexGrid1.TextMatrix(11, 3), "");
    EXPECT_EQ(c.MSFlexGrid1.TextMatrix(12, 0), "Caja en dolares");
    EXPECT_EQ(c.ObtieneCambioEfectivo(), Importe(24800));
    // The card collection of register 1 and the card total.
    ASSERT_EQ(c.MSFlexGrid2.Rows(), 2);
    EXPECT_EQ(c.MSFlexGrid2.TextMatrix(1, 2), "CB  _000900000002X");
    EXPECT_EQ(c.MSFlexGrid2.TextMatrix(1, 3), "111040001 Tarjeta Visa");
    EXPECT_EQ(c.MSFlexGrid2.TextMatrix(1, 4), "12000");
    ASSERT_EQ(c.MSFlexGrid3.Rows(), 2);
    EXPECT_EQ(c.MSFlexGrid3.TextMatrix(1, 1), "12000");
    // The expense of the day, and the empty row below it.
    ASSERT_EQ(c.MSFlexGrid4.Rows(), 3);
    EXPECT_EQ(c.MSFlexGrid4.TextMatrix(1, 1), "Compra de articulos de limpieza");
    EXPECT_EQ(c.MSFlexGrid4.TextMatrix(1, 2), "1500.00");
    // The change left: the configured 5 notes of 100.
    EXPECT_EQ(c.TxtBilletes[6], "100");
    EXPECT_EQ(c.TxtCantidad[6], "5");
    EXPECT_EQ(c.TxtTotal, "500.00");
    EXPECT_EQ(c.ParametroProgramas(), "@DESDECOMANDA1|1|12/12/2026");
}

// The card and expense review shows the date's rows of every register; the
// card summary adds each card account's lines as stored, a credit line
// (a refund) included. The other cash income counts every register too.
TEST_P(Cierre, TheReviewAndTheOtherIncomeCoverEveryRegister)
{
    const QString fila = "INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TIPO_REG, TC, SUCURSAL, "
                         "NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, IDCAJAS) VALUES ('2026-12-12 "
                         "00:00:00', '12', %1, '2026', 'CA', '%2', '0009', '%3', 'X', 1, '%4', '%5', %6, '%7', '   2')";
    Ejecuta(fila.arg("40", "CB", "00000040", "111040001", "D", "3000", "Cobro en caja 2"));
    Ejecuta(fila.arg("41", "CB", "00000041", "111040001", "H", "1000", "Devolucion a tarjeta"));
    Ejecuta(fila.arg("42", "EC", "00000042", "521010001", "D", "200", "Flete de la caja 2"));
    Ejecuta(fila.arg("43", "EC", "00000043", "111010001", "D", "400", "Aporte en la caja 2"));
    CierreCaja c;
    Cargado(c);
    // Register 1's card collection and both of register 2.
    ASSERT_EQ(c.MSFlexGrid2.Rows(), 4);
    QStringList cobranzas;
    for (int f = 1; f < 4; ++f)
        cobranzas << c.MSFlexGrid2.TextMatrix(f, 2) + " " + c.MSFlexGrid2.TextMatrix(f, 4);
    EXPECT_EQ(cobranzas, (QStringList{"CB  _000900000002X 12000", "CB  _000900000040X 3000", "CB  _000900000041X 1000"}));
    // 12000 + 3000 + 1000: every line as stored.
    ASSERT_EQ(c.MSFlexGrid3.Rows(), 2);
    EXPECT_EQ(c.MSFlexGrid3.TextMatrix(1, 1), "16000");
    // Both registers' expenses, and the empty row below them.
    ASSERT_EQ(c.MSFlexGrid4.Rows(), 4);
    EXPECT_EQ(c.MSFlexGrid4.TextMatrix(2, 0), "   2");
    EXPECT_EQ(c.MSFlexGrid4.TextMatrix(2, 1), "Flete de la caja 2");
    EXPECT_EQ(c.MSFlexGrid4.TextMatrix(2, 2), "200.00");
    // Register 2's cash income counts among the other income; its
    // movements stay out of register 1's cash and expenses.
    const cash::TotalesDia t = c.TotalesDiarios();
    EXPECT_EQ(t.TotalOtrosIngresos, Importe(6200));
    EXPECT_EQ(t.Efectivo, Importe(24300));
    EXPECT_EQ(t.Gastos, Importe(700));
    EXPECT_EQ(t.Tarjetas, Importe(12000));
}

TEST_P(Cierre, DayTotalsOfAWorkedExample)
{
    CierreCaja c;
    Cargado(c);
    const cash::TotalesDia t = c.TotalesDiarios();
    EXPECT_EQ(t.Cob, Importe(82000));            // pesos 20000, card 12000, dollars 50000
    EXPECT_EQ(t.CobProf, Importe());
    EXPECT_EQ(t.Gastos, Importe(700));           // 1500 spent, 800 given back
    EXPECT_EQ(t.Tarjetas, Importe(12000));
    EXPECT_EQ(t.Efectivo, Importe(24300));       // 20000 + 5000 + 800 - 1500
    EXPECT_EQ(t.TotalOtros, Importe(50000));
    EXPECT_EQ(t.TotalOtrosIngresos, Importe(5800));
    EXPECT_EQ(t.TotalEfectivoInformado, Importe(24800));
    EXPECT_EQ(t.CambioInicio, Importe(500));
    EXPECT_EQ(t.CambioFin, Importe(500));
    // 500 of change and 24300 of cash movements (the expense's cash line
    // among them) are expected; 24800 were counted: no difference. Taking
    // the expense account out again, (Efectivo - Gastos) + change, would
    // report 700 too much for a till that is exact.
    EXPECT_EQ(t.DifCaja, Importe());
    EXPECT_EQ(t.TotalEfectivoInformado - ((t.Efectivo - t.Gastos) + t.CambioInicio), Importe(700));
}

TEST_P(Cierre, TheConfirmationClosesTheDateAndWritesTheRecords)
{
    CierreCaja c;
    Cargado(c);
    c.TxtMensaje = "Falta un cupon de l'Hotel";
    c.TxtMensajeGs = "   ";
    op.Responde(vbYes, "¿Confirma?");
    op.Responde(vbOK, "Cierre realizado correctamente!!!");
    op.Responde(vbNo, "Desea imprimir la planilla del cierre?");
    ASSERT_TRUE(c.Confirma()) << Mensajes().toStdString();
    EXPECT_TRUE(c.Terminado);
    EXPECT_EQ(Filas("SELECT IDCIERRE, IDCAJA, USUARIO, TOTALCOB, TOTALGASTOS, TOTALTARJETAS, TOTALEFECTIVO, "
                    "TOTALEFECTIVOINFORMADO, TOTALOTROS, TOTALOTROSINGRESOS, CAMBIOINICIAL, CAMBIOFINAL, DIFCAJA, CANTIDADZ, "
                    "TCAJUSTE, NROAJUSTE FROM V_MV_CIERRECAJA"),
              QStringList{"7|1|admin|82000|700|12000|24300|24800|50000|5800|500|500|0|1|EC|00000099"});
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA WHERE FECHACIERRE IS NOT NULL AND FECHAAPERTURA = "
                    "'2026-12-12 07:00:00'"),
              "1");
    // One banknote row per grid line; the change at the opening kept.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA00 WHERE IDCIERRE = 7"), "22");
    EXPECT_EQ(Filas("SELECT CUENTAMONEDA, DENOMINACION, CANTIDAD, VALOR, CAMBIOFINAL, CAMBIOINICIAL FROM V_MV_CIERRECAJA00 "
                    "WHERE IDCIERRE = 7 AND CANTIDAD > 0 ORDER BY DENOMINACION"),
              QStringList({"111010001|100|8|800|5|5", "111010001|1000|4|4000|0|0", "111010001|20000|1|20000|0|0"}));
    EXPECT_EQ(Filas("SELECT TIPOMENSAJE, MENSAJE FROM V_MV_CIERRECAJA01 WHERE IDCIERRE = 7"),
              QStringList{"Tarjetas|Falta un cupon de l'Hotel"});
    // The balances to transfer: the change stays in the register.
    EXPECT_EQ(Filas("SELECT TIPO, CUENTA, IMPORTE, IMPORTEP, MONEDA, COTIZACION, TRANSFERENCIA, TRANSFERENCIAP FROM "
                    "V_MV_CIERRECAJA02 WHERE IDCIERRE = 7 ORDER BY TIPO, CUENTA"),
              QStringList({"GS|521010001|1500|<null>|1|1|<null>|<null>", "MP|111010001|24300|0|1|1|23800|0",
                           "MP|111010002|50000|0|2|1000|50000|0", "MP|111040001|12000|0|1|1|12000|0"}));
    EXPECT_EQ(Valor("SELECT CERRADA FROM V_MV_COMANDACAB WHERE FECHA = '2026-12-12 00:00:00'"), "1");
}

TEST_P(Cierre, RefusalsAndAFailedWriteLeaveEverythingAsItWas)
{
    // A negative count is refused before any question; an empty count, or
    // one that is not a number, passes the check.
    {
        CierreCaja c;
        Cargado(c);
        c.MSFlexGrid1.SetTextMatrix(2, 2, "-1");
        op.Responde(vbOK, "La Cantidad no puede ser Menor a Cero");
        EXPECT_FALSE(c.Confirma());
        EXPECT_TRUE(c.bHayError);
        for (const char* cuenta : {"", "0abc", "4 billetes"}) {
            SCOPED_TRACE(cuenta);
            EXPECT_TRUE(c.CampoValida(cuenta));
            EXPECT_FALSE(c.bHayError);
        }
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
    // An open room order of the date refuses the close.
    Ejecuta("INSERT INTO V_MV_COMANDA (MESA, COMANDA, FHOPERATIVA, ESTADO, COBRADO, TOTAL) VALUES ('5', 9, "
            "'2026-12-12 00:00:00', 'A', 0, 100)");
    {
        CierreCaja c;
        Cargado(c);
        op.Responde(vbOK, "Todavía hay mesas que se encuentran sin cobrar.");
        EXPECT_FALSE(c.Confirma());
    }
    Ejecuta("DELETE FROM V_MV_COMANDA");
    // "No" at the confirmation writes nothing.
    {
        CierreCaja c;
        Cargado(c);
        op.Responde(vbNo, "¿Confirma?");
        EXPECT_FALSE(c.Confirma());
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA00 WHERE IDCIERRE = 7"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE CERRADA = 1 AND FECHA = '2026-12-12 00:00:00'"), "0");
}

TEST_P(Cierre, TheCashDifferenceEntryReplacesTheEarlierOne)
{
    CierreCaja c;
    Cargado(c);
    for (const auto& [importe, caja, dif] : {std::tuple{"25.5", "D", "H"}, std::tuple{"-12.3", "H", "D"}}) {
        ASSERT_TRUE(c.AsientoAjusteDif(FuncionesGenerales::TextoAImporte(importe))) << Mensajes().toStdString();
        const QStringList filas = Filas("SELECT CUENTA, [DEBE-HABER], IMPORTE, CABIMPORTE, SECUENCIA, CPTE_ORIGEN FROM "
                                        "MV_ASIENTOS WHERE DETALLE = 'AJUSTE AUTOMATICO POR DIFERENCIA DE CAJA NRO.7' ORDER BY "
                                        "SECUENCIA");
        const QString abs = QString(importe).remove('-');
        EXPECT_EQ(filas, QStringList({QString("111010001|%1|%2|%3|1|7").arg(caja, abs, importe),
                                      QString("521010002|%1|%2|%3|2|7").arg(dif, abs, importe)}));
    }
    EXPECT_NE(Valor("SELECT NROAJUSTE FROM V_MV_CIERRECAJA WHERE IDCIERRE = 7"), "00000099");
}

// The confirmation transfers the closing's balances to the transfer
// register (TPV_CAJADESTINO, 2 in the demo) in its own transaction: one
// entry of kind T ("TR"), a pair of rows per account, its key in the
// closing row; the pro-forma kind has nothing to move. A second
// confirmation replaces the entry with the same figures.
TEST_P(Cierre, TheClosingTransfersItsBalancesToTheTransferRegister)
{
    const QStringList esperadas{"111010001|2|D|23800|85800|1", "111010001|1|H|23800|85800|2", "111010002|2|D|50000|85800|3",
                                "111010002|1|H|50000|85800|4", "111040001|2|D|12000|85800|5", "111040001|1|H|12000|85800|6"};
    const QString filas = "SELECT CUENTA, IDCAJAS, [DEBE-HABER], IMPORTE, CABIMPORTE, SECUENCIA FROM MV_ASIENTOS WHERE TC = 'TR' "
                          "AND CPTE_ORIGEN = 'TRANSF:7' ORDER BY SECUENCIA";
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        CierreCaja c;
        Cargado(c);
        op.Responde(vbYes, "¿Confirma?");
        if (vez == 2)
            op.Responde(vbOK, "Esta planilla ya fue cerrada");
        op.Responde(vbOK, "Cierre realizado correctamente!!!");
        op.Responde(vbNo, "Desea imprimir la planilla del cierre?");
        ASSERT_TRUE(c.Confirma()) << Mensajes().toStdString();
        EXPECT_EQ(op.Pendientes(), 0) << Mensajes().toStdString();
        EXPECT_EQ(Filas(filas), esperadas);
        EXPECT_EQ(Valor("SELECT COUNT(DISTINCT NUMERO) FROM MV_ASIENTOS WHERE TC = 'TR'"), "1");
        EXPECT_EQ(Valor("SELECT DETALLE FROM MV_ASIENTOS WHERE TC = 'TR' AND SECUENCIA = 1"),
                  "Transf. Automatica (   1->2) Por cierre de caja NRO.7");
        EXPECT_EQ(Filas("SELECT TCT, NROT, TCP FROM V_MV_CIERRECAJA WHERE IDCIERRE = 7"),
                  QStringList{"TR|" + Valor("SELECT NUMERO FROM MV_ASIENTOS WHERE TC = 'TR' AND SECUENCIA = 1") + "|<null>"});
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'PGFP'"), "0");
    }
    // Posted again on its own: the closing's entry is replaced.
    CierreCaja c;
    Cargado(c);
    c.lNroCierre = 7;
    ASSERT_TRUE(c.ActualizarTransferencia("TR", false, Importe())) << Mensajes().toStdString();
    EXPECT_EQ(Filas(filas), esperadas);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'TR'"), "6");
    // An opening balance brought in: cash from the destination register.
    ASSERT_TRUE(c.ActualizarTransferencia("TR", true, Importe(300)));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'TR' AND DETALLE LIKE '%Por Saldo Inicial de caja NRO.7'"), "2");
}

// A voucher series that could not be locked gives the closing's entries no
// number: the closing, whose transfer needs one, is refused with the reason
// after its transaction (the date stays open, nothing of it is stored), and
// so is the difference entry on its own; the earlier entry's keys stay.
TEST_P(Cierre, AFailedSeriesLockStoresNoEntry)
{
    const QString error = testsupport::FallaAlInsertar(texto, GetParam(), "AUX_BLOQUEOS_NUMERACION", "CLAVE", "CPTE|%");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const long asientos = Cuenta("MV_ASIENTOS");
    CierreCaja c;
    Cargado(c);
    op.Responde(vbYes, "¿Confirma?");
    op.Responde(vbOK, "No se pudo tomar el número del comprobante: no se grabó nada.");
    EXPECT_FALSE(c.Confirma());
    EXPECT_FALSE(c.Terminado);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE CERRADA = 1 AND FECHA = '2026-12-12 00:00:00'"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA WHERE IDCIERRE = 7 AND FECHACIERRE IS NULL"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA02 WHERE IDCIERRE = 7"), "0");
    c.lNroCierre = 7;
    op.Responde(vbOK, "No se pudo tomar el número del comprobante: no se grabó nada.");
    EXPECT_FALSE(c.AsientoAjusteDif(Importe(25)));
    EXPECT_EQ(op.Pendientes(), 0) << Mensajes().toStdString();
    EXPECT_EQ(Cuenta("MV_ASIENTOS"), asientos);
    EXPECT_EQ(Valor("SELECT NROAJUSTE FROM V_MV_CIERRECAJA WHERE IDCIERRE = 7"), "00000099");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA WHERE IDCIERRE = 7 AND TCT IS NULL"), "1");
    EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
}

// A second register closing a date already closed by the first leaves the
// date's closing user and time as the first closing wrote them; each
// register's closing row keeps its own.
TEST_P(Cierre, TheDateKeepsItsFirstClosingEachRegisterItsOwn)
{
    // Register 2 opened the date too.
    ASSERT_TRUE(cashtest::AbreElDia("2")) << Mensajes().toStdString();
    const auto cierra = [&](const char* caja, const char* usuario) {
        QString error;
        EXPECT_TRUE(CierraCaja(gDB(), caja, usuario, error)) << error.toStdString();
    };
    cierra("1", "ana");
    // The first closing's time, set apart from the second's.
    Ejecuta("UPDATE V_MV_COMANDACAB SET FECHAHORA = '2026-12-12 23:00:00' WHERE FECHA = '2026-12-12 00:00:00'");
    Ejecuta("UPDATE V_MV_CIERRECAJA SET FECHACIERRE = '2026-12-12 23:00:00' WHERE IDCAJA = '   1'");
    cierra("2", "luis");
    EXPECT_EQ(Filas("SELECT CERRADA, USUARIO FROM V_MV_COMANDACAB WHERE FECHA = '2026-12-12 00:00:00'"),
              QStringList{"1|ana"});
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE FECHA = '2026-12-12 00:00:00' AND FECHAHORA = "
                    "'2026-12-12 23:00:00'"),
              "1");
    EXPECT_EQ(Filas("SELECT IDCAJA, USUARIO FROM V_MV_CIERRECAJA WHERE FECHAOPERATIVA = '2026-12-12 00:00:00' AND NOT "
                    "FECHACIERRE IS NULL ORDER BY IDCAJA"),
              QStringList({"1|ana", "2|luis"}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA WHERE IDCAJA = '   2' AND FECHACIERRE > '2026-12-12 23:00:00'"),
              "1");
}

// Registers 1 and 3 both opened 12/12 and register 3 closes it from its own
// station. Register 1, its sheet of the date still open, opens the date
// again, posts onto it and closes its own sheet; after that the date is
// closed for it too. A register that never opened the date finds it closed.
TEST_P(Cierre, ARegisterStillOnADateAnotherClosedFinishesIt)
{
    const QDate dia(2026, 12, 12);
    Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, USUARIO, UNEGOCIO, IDCAJA, FECHAAPERTURA) VALUES (8, "
            "'2026-12-12 00:00:00', 'luis', '   1', '   3', '2026-12-12 07:30:00')");
    {
        DB_Dll tercera;
        ASSERT_TRUE(Abre(tercera));
        QString error;
        long numero = 0;
        ASSERT_TRUE(CierraCaja(tercera, "3", "luis", error, &numero)) << error.toStdString();
        ASSERT_EQ(numero, 8);
    }
    ASSERT_EQ(Valor("SELECT CERRADA FROM V_MV_COMANDACAB WHERE FECHA = '2026-12-12 00:00:00'"), "1");

    const auto abre = [](const char* caja) {
        cash::AperturaCaja a(gDB(), cash::DatosCaja{caja, "   1", "cajero"});
        return a.Acepta("12/12/2026") ? a.lNroCierre : -1L;
    };
    const auto posteo = [] {
        int talonario = 0;
        cash::MovimientoCaja mov = cashtest::Egreso("12/12/2026", "5000");
        return cash::PosteaMovimiento(gDB(), talonario, mov).estado;
    };
    // Register 1 goes on with its own sheet of the date.
    EXPECT_FALSE(cash::AperturaCaja(gDB(), cash::DatosCaja{"1", "   1", "cajero"}).FechaCerrada(dia));
    EXPECT_TRUE(cash::AperturaCaja(gDB(), cash::DatosCaja{"2", "   1", "cajero"}).FechaCerrada(dia));
    EXPECT_EQ(abre("1"), 7) << Mensajes().toStdString();
    EXPECT_EQ(posteo(), cash::ResultadoPosteo::Grabado);
    CierreCaja propia;
    Cargado(propia);
    QString error;
    ASSERT_TRUE(propia.GrabaCierre(error)) << error.toStdString();
    EXPECT_EQ(Filas("SELECT IDCAJA FROM V_MV_CIERRECAJA WHERE FECHAOPERATIVA = '2026-12-12 00:00:00' AND NOT FECHACIERRE "
                    "IS NULL ORDER BY IDCAJA"),
              QStringList({"1", "3"}));

    // Closed now for register 1, and for register 2 that never opened it.
    for (const char* caja : {"1", "2"}) {
        SCOPED_TRACE(caja);
        op.Responde(vbOK, "se encuentra cerrada");
        EXPECT_EQ(abre(caja), -1L);
    }
    EXPECT_EQ(posteo(), cash::ResultadoPosteo::FechaCerrada);
}

// The window of operating dates ends on 17/12/2026; register 3 opened 16/12
// and its sheet is still open while its board shows 18/12: its closing
// opens on 16/12 and closes that sheet, and 18/12 stays as it was. A day
// outside the window (even one a register opened before the window was
// narrowed) and a day the register did not open are refused before any
// question, by the confirmation and by the write alike, and nothing is
// stored.
TEST_P(Cierre, TheClosingClosesTheDayTheRegisterOpenedInsideTheWindow)
{
    Cfg("FECHAOPERHASTA", "2026-12-17 23:59:59");
    Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, USUARIO, UNEGOCIO, IDCAJA, FECHAAPERTURA) VALUES (8, "
            "'2026-12-16 00:00:00', 'operador', '   1', '   3', '2026-12-16 07:30:00')");
    Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, USUARIO, UNEGOCIO, IDCAJA, FECHAAPERTURA) VALUES (9, "
            "'2026-12-18 00:00:00', 'luis', '   1', '   4', '2026-12-18 07:30:00')");
    const QString hojas = "SELECT IDCIERRE, IDCAJA, COALESCE(CONVERT(NVARCHAR, FECHACIERRE, 103), '-') FROM "
                          "V_MV_CIERRECAJA ORDER BY IDCIERRE";
    const QStringList antes = Filas(hojas);
    const QString dias = "SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE FECHA >= '2026-12-13 00:00:00'";
    const QString diasAntes = Valor(dias);

    const struct {
        const char* caja;
        const char* fecha;
        const char* motivo;
    } rechazos[] = {
        {"3", "18/12/2026", "no esta dentro del Rango Posible"},
        {"4", "18/12/2026", "no esta dentro del Rango Posible"},
        {"3", "17/12/2026", "La caja 3 no abrió la fecha operativa 17/12/2026"},
        {"2", "12/12/2026", "La caja 2 no abrió la fecha operativa 12/12/2026"},
    };
    for (const auto& r : rechazos) {
        SCOPED_TRACE(std::string(r.caja) + " " + r.fecha);
        CierreCaja c;
        cashtest::CierreSinContar(c, r.caja, "operador");
        c.Fecha = r.fecha;
        op.Responde(vbOK, r.motivo);
        EXPECT_FALSE(c.Confirma());
        QString error;
        EXPECT_FALSE(c.GrabaCierre(error));
        EXPECT_TRUE(error.contains(r.motivo)) << error.toStdString();
    }
    EXPECT_EQ(Filas(hojas), antes);
    EXPECT_EQ(Valor(dias), diasAntes);

    // The day each register's closing opens on.
    CierreCaja tercera;
    cashtest::CierreSinContar(tercera, "3", "operador");
    EXPECT_EQ(tercera.DiaDeLaCaja("18/12/2026"), "16/12/2026");
    CierreCaja segunda;
    cashtest::CierreSinContar(segunda, "2", "operador");
    EXPECT_EQ(segunda.DiaDeLaCaja("12/12/2026"), "12/12/2026");

    tercera.Fecha = tercera.DiaDeLaCaja("18/12/2026");
    QString error;
    ASSERT_TRUE(tercera.GrabaCierre(error)) << error.toStdString();
    EXPECT_EQ(tercera.lNroCierre, 8);
    EXPECT_EQ(Filas("SELECT IDCIERRE FROM V_MV_CIERRECAJA WHERE NOT FECHACIERRE IS NULL"), QStringList{"8"});
    EXPECT_EQ(Valor("SELECT CERRADA FROM V_MV_COMANDACAB WHERE FECHA = '2026-12-16 00:00:00'"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE FECHA >= '2026-12-17 00:00:00'"),
              Valor("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE FECHA >= '2026-12-17 00:00:00' AND "
                    "(CERRADA IS NULL OR CERRADA = 0)"));
}

// A fiscal voucher of the date stored and not printed stops the closing
// before any other question (once the operator confirmed neither that it
// was not printed nor that its journal shows it printed), and again under
// the date's lock; an annulled one or one of another date does not. Once
// printed, the date closes.
TEST_P(Cierre, AFiscalVoucherWaitingForItsPrintStopsTheClosing)
{
    const auto cpte = [&](const char* id, const char* fecha, int anulada) {
        Ejecuta(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, IMPORTE, PENDIENTEFISCAL, ANULADA) "
                        "VALUES ('TK', '%1', 0, '%2', 56000, 1, %3)")
                    .arg(id, fecha)
                    .arg(anulada));
    };
    cpte("000200000008X", "2026-12-12 00:00:00", 0);
    cpte("000200000007X", "2026-12-12 00:00:00", 1);
    cpte("000200000009X", "2026-12-13 00:00:00", 0);
    CierreCaja c;
    Cargado(c);
    op.Responde(vbNo, "TK 0002-00000008 X del 12/12/2026");
    op.Responde(vbNo, "impreso el comprobante TK 0002-00000008 X, numero 0002-00000008, por un total de 56000?");
    op.Responde(vbOK, "TK 0002-00000008 X");
    EXPECT_FALSE(c.Confirma());
    ASSERT_EQ(op.Preguntas().size(), 3);
    EXPECT_TRUE(op.Preguntas()[2].texto.contains("anúlelos")) << op.Preguntas()[2].texto.toStdString();
    EXPECT_FALSE(op.Preguntas()[2].texto.contains("00000007"));
    EXPECT_FALSE(op.Preguntas()[2].texto.contains("00000009"));
    const QString cerrada = "SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE FECHA = '2026-12-12 00:00:00' AND CERRADA = 1";
    EXPECT_EQ(Valor(cerrada), "0");
    EXPECT_EQ(Filas("SELECT FECHACIERRE FROM V_MV_CIERRECAJA WHERE IDCIERRE = 7"), QStringList{"<null>"});

    QString error;
    EXPECT_FALSE(c.GrabaCierre(error));
    EXPECT_TRUE(error.contains("TK 0002-00000008 X")) << error.toStdString();
    EXPECT_EQ(Valor(cerrada), "0");

    Ejecuta("UPDATE V_MV_CPTE SET PENDIENTEFISCAL = 0 WHERE IDCOMPROBANTE = '000200000008X'");
    EXPECT_TRUE(c.GrabaCierre(error)) << error.toStdString();
    EXPECT_EQ(Valor(cerrada), "1");
}

// The connection ends at the closing's COMMIT. When the server had
// committed, the closing is told done; when it had not, that nothing was
// stored, and nothing is.
TEST_P(Cierre, AClosingLostAtItsCommitIsToldAsTheServerLeftIt)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "an embedded file has no connection to lose";
    testsupport::Relevo relevo(testsupport::PuertoServidorPg(texto));
    ASSERT_TRUE(testsupport::AbrePorElRelevo(texto, relevo));
    for (const bool confirmado : {false, true}) {
        SCOPED_TRACE(confirmado ? "confirmado" : "sin confirmar");
        int talonario = 0;
        CierreCaja c(gDB(), talonario);
        c.IdCaja = "1";
        c.Usuario = "admin";
        c.Fecha = "12/12/2026";
        c.CuentaEfectivo = "111010001";
        c.CuentaEgreso = "521010001";
        c.InicializaGrid();
        relevo.CortaEnElCommit(confirmado);
        QString error;
        EXPECT_EQ(c.GrabaCierre(error), confirmado) << error.toStdString();
        EXPECT_TRUE(relevo.Cortada());
        if (!confirmado) {
            EXPECT_TRUE(error.contains(QString::fromUtf8("no se grabó nada"))) << error.toStdString();
        }
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA WHERE IDCIERRE = 7 AND NOT FECHACIERRE IS NULL"),
                  confirmado ? "1" : "0");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE CERRADA = 1"), confirmado ? "1" : "0");
        EXPECT_EQ(gDB().gCnn.TransactionLevel(), 0);
    }
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    gDB().OpenServerADODB(false, 3, texto, false, false);
}

// Two registers open and close five days each (days of their own: a day one
// register closed is closed for a register that had not opened it) at the
// same moments: every sheet its own number, each day's closing on its
// register's sheet.
TEST_P(Cierre, TwoStationsNeverShareAClosingNumber)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two connections closing at once: PostgreSQL";
    constexpr int kVueltas = 5;
    std::barrier sincronia(2);
    std::atomic<int> fallas{0};
    auto estacion = [&](const QString& caja, const QDate& primero) {
        DB_Dll db;
        db.gUsuario = "admin";
        db.gDBName = "EMPRESA";
        db.OpenServerADODB(false, 3, texto, false, false);
        if (!db.gOpenFlag) {
            ++fallas;
            sincronia.arrive_and_drop();
            return;
        }
        int talonario = 0;
        for (int v = 0; v < kVueltas; ++v) {
            // Each day is opened, then closed, as its station works it.
            cash::AperturaCaja apertura(db, cash::DatosCaja{caja, QStringLiteral("   1"), QStringLiteral("admin")});
            CierreCaja c(db, talonario);
            c.IdCaja = caja;
            const QDate dia = primero.addDays(v);
            c.Fecha = dia.toString("dd/MM/yyyy");
            c.CuentaEfectivo = "111010001";
            c.CuentaEgreso = "521010001";
            c.InicializaGrid();
            QString error;
            sincronia.arrive_and_wait();
            if (!apertura.GrabaCambio(dia) || !c.GrabaCierre(error))
                ++fallas;
        }
    };
    std::thread a(estacion, QStringLiteral("3"), QDate(2026, 12, 20));
    std::thread b(estacion, QStringLiteral("2"), QDate(2026, 12, 20).addDays(kVueltas));
    a.join();
    b.join();
    EXPECT_EQ(fallas.load(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA WHERE FECHAOPERATIVA >= '2026-12-20 00:00:00'"),
              QString::number(2 * kVueltas));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM (SELECT IDCAJA, FECHAOPERATIVA FROM V_MV_CIERRECAJA GROUP BY IDCAJA, FECHAOPERATIVA "
                    "HAVING COUNT(*) > 1) x"),
              "0");
}

// A station posting cash onto the date while another closes it: the
// closing waits for the posting's lock, then counts it; a posting after the
// closing finds the date closed and stores nothing.
TEST_P(Cierre, APostingIsCountedByTheClosingOrRefused)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "two connections at once: PostgreSQL";
    const QDate dia(2026, 12, 12);
    CierreCaja antes;
    antes.Fecha = "12/12/2026";
    antes.CuentaEfectivo = "111010001";
    antes.CuentaEgreso = "521010001";
    const Importe efectivo = antes.TotalesDiarios().Efectivo;

    // The posting station holds the date's lock with a cash line written.
    DB_Dll estacion;
    ASSERT_TRUE(Abre(estacion));
    ASSERT_TRUE(estacion.gCnn.Execute("BEGIN TRANSACTION").ok());
    ASSERT_EQ(ast::FechaOperativaBloqueada(estacion, dia).estado, ast::EstadoFecha::Abierta);
    ASSERT_TRUE(estacion.gCnn
                    .Execute("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TIPO_REG, TC, SUCURSAL, "
                             "NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, IDCAJAS, UNEGOCIO) VALUES "
                             "('2026-12-12 00:00:00', '12', 901, '2026', 'CA', 'EC', '0001', '00000901', 'X', 1, '111010001', "
                             "'D', 5000, '   1', '   1')")
                    .ok());

    std::atomic<bool> grabado{false};
    Importe contado;
    std::thread cierre([&] { CierraEnOtraEstacion(grabado, contado); });
    // The closing is seen waiting for a lock before the posting commits.
    bool espera = false;
    for (int i = 0; i < 2000 && !espera; ++i) {
        espera = Valor("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                       "AND datname = current_database()").toInt() > 0;
        if (!espera)
            QThread::msleep(5);
    }
    EXPECT_TRUE(espera);
    ASSERT_TRUE(estacion.gCnn.Execute("COMMIT TRANSACTION").ok());
    cierre.join();
    ASSERT_TRUE(grabado);
    EXPECT_EQ(contado, efectivo + Importe(5000));
    EXPECT_EQ(Filas("SELECT TOTALEFECTIVO FROM V_MV_CIERRECAJA WHERE IDCIERRE = 7"),
              QStringList{(efectivo + Importe(5000)).TextoPlano()});

    // After the closing the date takes nothing.
    int talonario = 0;
    cash::MovimientoCaja mov = cashtest::Egreso("12/12/2026", "5000");
    const long asientos = Cuenta("MV_ASIENTOS");
    EXPECT_EQ(cash::PosteaMovimiento(estacion, talonario, mov).estado, cash::ResultadoPosteo::FechaCerrada);
    EXPECT_EQ(Cuenta("MV_ASIENTOS"), asientos);
}

// Two stations posting onto the same date hold its lock together, neither
// waiting for the other; a closing of the date waits for both and counts
// both.
TEST_P(Cierre, PostingsShareTheDateAndTheClosingWaitsForAll)
{
    if (GetParam() != "postgres")
        GTEST_SKIP() << "several connections at once: PostgreSQL";
    const QDate dia(2026, 12, 12);
    auto linea = [](DB_Dll& db, int numero, int importe) {
        return db.gCnn
            .Execute(QStringLiteral("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TIPO_REG, TC, "
                                    "SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, IDCAJAS, UNEGOCIO) "
                                    "VALUES ('2026-12-12 00:00:00', '12', %1, '2026', 'CA', 'EC', '0001', '0000%1', 'X', 1, "
                                    "'111010001', 'D', %2, '   1', '   1')")
                         .arg(numero)
                         .arg(importe))
            .ok();
    };
    // Advisory locks on this test's database (other test processes take
    // their own on the same server), shared and held or asked for alone.
    auto bloqueos = [this](const char* modo, bool concedido) {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND mode = '%1' "
                                    "AND CAST(granted AS INT) = %2 AND database = (SELECT oid FROM pg_database "
                                    "WHERE datname = current_database())")
                         .arg(QString::fromLatin1(modo))
                         .arg(concedido ? 1 : 0))
            .toInt();
    };
    auto hasta = [](const std::function<bool()>& cumple) {
        for (int i = 0; i < 2000; ++i) {
            if (cumple())
                return true;
            QThread::msleep(5);
        }
        return cumple();
    };
    CierreCaja antes;
    antes.Fecha = "12/12/2026";
    antes.CuentaEfectivo = "111010001";
    antes.CuentaEgreso = "521010001";
    const Importe efectivo = antes.TotalesDiarios().Efectivo;

    DB_Dll primera, segunda;
    ASSERT_TRUE(Abre(primera));
    ASSERT_TRUE(Abre(segunda));
    ASSERT_TRUE(primera.gCnn.Execute("BEGIN TRANSACTION").ok());
    ASSERT_EQ(ast::FechaOperativaBloqueada(primera, dia).estado, ast::EstadoFecha::Abierta);
    ASSERT_TRUE(linea(primera, 901, 3000));

    // The second station takes the date while the first holds it.
    std::atomic<int> estado{-1};
    std::thread posteo([&] {
        if (!segunda.gCnn.Execute("BEGIN TRANSACTION").ok())
            return;
        const auto e = ast::FechaOperativaBloqueada(segunda, dia);
        estado = e.estado == ast::EstadoFecha::Abierta && linea(segunda, 902, 5000) ? 1 : 0;
    });
    const bool aLaVez = hasta([&] { return estado.load() >= 0; });
    EXPECT_TRUE(aLaVez) << "the second posting waited for the first";
    if (!aLaVez)
        primera.gCnn.Execute("COMMIT TRANSACTION");
    posteo.join();
    ASSERT_TRUE(aLaVez);
    ASSERT_EQ(estado.load(), 1);
    EXPECT_EQ(bloqueos("ShareLock", true), 2);

    std::atomic<bool> grabado{false};
    Importe contado;
    std::thread cierre([&] { CierraEnOtraEstacion(grabado, contado); });
    // The closing asks for the date alone and waits for both postings.
    EXPECT_TRUE(hasta([&] { return bloqueos("ExclusiveLock", false) == 1; }));
    ASSERT_TRUE(primera.gCnn.Execute("COMMIT TRANSACTION").ok());
    EXPECT_TRUE(hasta([&] { return bloqueos("ShareLock", true) == 1; }));
    EXPECT_EQ(bloqueos("ExclusiveLock", false), 1) << "the closing did not wait for the second posting";
    EXPECT_FALSE(grabado);
    ASSERT_TRUE(segunda.gCnn.Execute("COMMIT TRANSACTION").ok());
    cierre.join();
    ASSERT_TRUE(grabado);
    EXPECT_EQ(contado, efectivo + Importe(8000));
}

TEST_P(Cierre, TheWizardThroughAFullCloseWithAZReport)
{
    printingtest::CarpetaConFormularios formularios;
    printing::RegistraDisenos();
    Ejecuta("UPDATE V_MV_CIERRECAJA SET CANTIDADZ = 0");
    fiscaltest::ImpresoraPrueba impresora(datos.path());
    impresora.Conectada();
    CierreCaja c;
    Cargado(c);
    cash::FrmCierreCaja w(c);
    EXPECT_EQ(w.SSTab1()->count(), 5);
    EXPECT_EQ(w.SSTab1()->tabText(4), "Final");
    for (int i = 0; i < 3; ++i)
        w.CmdSiguiente(i)->click();
    EXPECT_EQ(w.SSTab1()->currentIndex(), 3);
    w.findChild<QPushButton*>("CmdCierreZ")->click();
    EXPECT_EQ(Valor("SELECT CANTIDADZ FROM V_MV_CIERRECAJA WHERE IDCIERRE = 7"), "1");
    EXPECT_TRUE(impresora.Diario().contains("Z")) << impresora.Diario().toStdString();
    w.CmdSiguiente(3)->click();  // a Z was printed: no question
    EXPECT_EQ(w.SSTab1()->currentIndex(), 4);
    op.Responde(vbOK, "Debe realizar el cierre antes de imprimir la planilla");
    w.findChild<QPushButton*>("CmdPlanilla")->click();
    // The confirmation's last step prints the sheet, now that it can.
    op.Responde(vbYes, "¿Confirma?");
    op.Responde(vbOK, "Cierre realizado correctamente!!!");
    op.Responde(vbYes, "Desea imprimir la planilla del cierre?");
    int paginas = 0;
    VistaPrevia(paginas);
    w.CmdSiguiente(4)->click();
    EXPECT_TRUE(c.Terminado);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CIERRECAJA WHERE IDCIERRE = 7 AND FECHACIERRE IS NOT NULL"), "1");
    EXPECT_GE(paginas, 1);

    // An administrator working on the closed date prints its sheet again.
    CierreCaja otra;
    otra.Fecha = "12/12/2026";
    otra.Form_Load();
    paginas = 0;
    VistaPrevia(paginas);
    otra.CmdPlanilla_Click();
    EXPECT_GE(paginas, 1);
}

// "&Corregir cobranza" opens the entry correction modally on the card
// collection chosen in the list, with its filters locked.
TEST_P(Cierre, CorregirCobranzaOpensTheEntryCorrectionOnTheCollection)
{
    CierreCaja c;
    Cargado(c);
    cash::FrmCierreCaja w(c);
    QPushButton* corregir = w.findChild<QPushButton*>("CmdModificar");
    ASSERT_NE(corregir, nullptr);
    ASSERT_TRUE(corregir->isEnabled());
    QString abierta;
    op.Ventana(
        [&abierta](QObject* o) {
            auto* f = qobject_cast<accounting::FrmModificaAsientos*>(o);
            if (!f)
                return 0;
            abierta = f->TxtFields("TC")->text() + "|" + f->TxtFields("SUCURSAL")->text() + "|"
                + f->TxtFields("NUMERO")->text() + "|" + f->TxtFields("LETRA")->text();
            EXPECT_TRUE(f->Logica().gLlamadoInterno);
            EXPECT_EQ(f->Logica().MSFlexGrid1.Rows(), 4);  // the header and the entry's two lines
            return 0;
        },
        "FrmModificaAsientos");
    c.MSFlexGrid2.MueveA(1, 2);
    corregir->click();
    EXPECT_EQ(abierta, "CB  |0009|00000002|X");
}

INSTANTIATE_TEST_SUITE_P(Motores, Cierre, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
