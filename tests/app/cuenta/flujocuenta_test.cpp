// The room account's road on the demo hotel, headless: the board, a double
// click on a free room, the lines typed on the account tab, F8 (close and,
// with "Cerrar y Cobrar" ticked, the charge), and back to the board; with
// the rows written compared to tables. Then the dispatcher's own rules.
#include "app/cuenta/cuenta_fixture.h"
#include "app/cuenta/impresionreportes.h"

#include "account/account_fixture.h"
#include "account/enlacemodelo.h"
#include "account/modelocuenta.h"
#include "controlwindow/contrato.h"

#include "account/camposcuenta.h"
#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "vouchers/grillas.h"
#include "generation/generacion.h"
#include "generation/instalageneracion.h"
#include "payments/frmmvventastotales.h"
#include "payments/totalesventas.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/ui/barraherramientas.h"
#include "platform/lib/lanzador.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operadorguionado.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/instalacuadro.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
#include "vouchers/columnas.h"
#include "workflow/flujocuenta.h"
#include "support/fallas.h"
#include "app/subsistemas.h"
#include "fiscal/fiscal_fixture.h"
#include "generation/servicioscierre.h"
#include "platform/lib/estacion.h"
#include "stationfiles/archivosestacion.h"
#include "stationfiles/estaciondemo.h"
#include "printing/auxiliarcomprobantes.h"
#include "printing/imprimircomprobante.h"
#include "printing/instalaimpresion.h"
#include "platform/report/dll_print.h"
#include "support/textopdf.h"
#include <QRegularExpression>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QCoreApplication>
#include <QMap>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

using namespace platform::ui;
using platform::lib::FuncionesGenerales;

namespace {

class Flujo : public cuentatest::CuentaFixture {
protected:
    // Room 101's account opened from the board with "Cerrar y Cobrar"
    // ticked: F8 closes and charges it. Its reservation.
    QString AbreCuenta101ConCobro(controlwindow::FrmCrtolHotel& w)
    {
        auto& cuadro = Cuadro(w);
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        w.Control<QCheckBox>("ChkCerraryCobrar")->setChecked(true);
        cuadro.LvwDB_DblClick(cuadro.Indice("M1"));
        EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        return w.txtfields().Texto("IdReserva");
    }
    // Two coffees typed on the account's second line.
    void DosCafes(controlwindow::FrmCrtolHotel& w) { TecleaSegundaLinea(w, "bar001", "2"); }
    // An article and its quantity typed on the account's second line.
    void TecleaSegundaLinea(controlwindow::FrmCrtolHotel& w, const char* articulo, const char* cantidad)
    {
        auto& g = *account::TabCuentaDe(w)->grilla;
        if (g.Rows() < 3)
            g.SetRows(3);
        g.MueveA(2, 0);
        Teclea(w, articulo);
        Teclea(w, cantidad);
        QTest::keyClick(w.findChild<VistaGrilla*>("MSFlexGrid2"), Qt::Key_Space);
        QTest::keyClick(w.findChild<EditorCelda*>("txtEdit2"), Qt::Key_Return);
    }
};

TEST_P(Flujo, TheRoomAccountRoadFromTheBoardBackToTheBoard)
{
    auto& w = AbreTodo();
    auto* flujo = workflow::FlujoDe(w);
    ASSERT_NE(flujo, nullptr);
    auto& cuadro = Cuadro(w);
    w.Ejecuta(controlwindow::Comando::CargarCuadro);  // "Cargar  >>" on the operating date
    ASSERT_GT(cuadro.Items.size(), 0);

    // A double click occupies free room 101 and opens its new account with
    // the lodging line of its type, saved at once.
    cuadro.LvwDB_DblClick(cuadro.Indice("M1"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    auto& g = *account::TabCuentaDe(w)->grilla;
    EXPECT_EQ(g.TextMatrix(1, vouchers::ColArt::Codigo), "HAB_1");
    EXPECT_EQ(w.txtfields().Texto("IdMotivoVta"), "1");  // the configured reason of a new account
    const QString reserva = w.txtfields().Texto("IdReserva");
    ASSERT_FALSE(reserva.trimmed().isEmpty());
    EXPECT_NE(reserva.toInt(), 1);

    // Two coffees typed on the next line; each accepted cell saves the account.
    DosCafes(w);
    const QString comanda = w.txtfields().Texto("COMANDA");
    ASSERT_FALSE(comanda.isEmpty());
    EXPECT_EQ(Fila("SELECT ESTADO, COBRADO FROM H_MV_HABITACION WHERE IDHABITACION = '   1' AND IDRESERVA = " + reserva),
              "A|0");
    EXPECT_EQ(Fila("SELECT IDARTICULO, CANTIDAD FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '9999"
                   + comanda.rightJustified(8, '0') + "X' ORDER BY ID"),
              "HAB_1|1\nBAR001|2");
    EXPECT_EQ(Fila("SELECT IDMOTIVOCPRAVTA FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '9999"
                   + comanda.rightJustified(8, '0') + "X'"),
              "1");

    // F8: the close through its totals window without payments; the charge
    // that follows at once is cancelled here, so the account waits for it.
    CierraConF8(w);
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_FALSE(FuncionesGenerales::TextoAImporte(vistos[0].total).EsCero());  // the close shows its totals
    EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabCuadro);
    EXPECT_TRUE(w.Control<QCheckBox>("ChkCerraryCobrar")->isChecked());
    EXPECT_EQ(w.txtfields().Texto("Mesa"), "");  // the closed account left the tab
    EXPECT_EQ(flujo->CantidadCierres, 1);

    const QString donde = " FROM H_MV_HABITACION WHERE IDHABITACION = '   1' AND IDRESERVA = " + reserva;
    const QString tcg = Fila("SELECT TCG" + donde), id = Fila("SELECT IDCOMPROBANTEG" + donde);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Fila("SELECT ESTADO, COBRADO, COMANDA" + donde), "C|0|" + comanda);
    // The close checked the room out of its reservation.
    EXPECT_EQ(Fila("SELECT FINALIZADA FROM H_RESERVAS_DET WHERE IDHABITACION = '   1' AND IDRESERVA = " + reserva), "1");
    EXPECT_EQ(Fila("SELECT IDESTADO FROM H_MA_HABITACIONES WHERE IDHABITACION = '   1'"), "OPLI");
    // The issued voucher holds the account's lines, and its total is the room row's.
    EXPECT_EQ(Fila("SELECT IDARTICULO, CANTIDAD FROM V_MV_CPTEINSUMOS WHERE TC = '" + tcg + "' AND IDCOMPROBANTE = '"
                   + id + "' ORDER BY ID"),
              "HAB_1|1\nBAR001|2");
    const auto importe = [&](const QString& sql) { return FuncionesGenerales::TextoAImporte(Fila(sql)); };
    const platform::lib::Importe total = importe("SELECT TOTAL" + donde);
    EXPECT_FALSE(total.EsCero());
    EXPECT_EQ(importe("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = '" + tcg + "' AND IDCOMPROBANTE = '" + id + "'"), total);

    // F9 on the account tab, now empty: the closed account is chosen from
    // the accounts waiting for their charge, charged in cash, and the tab
    // is cleared.
    w.HabilitaCuenta(true);
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
    QString consulta, primera;
    flujo->EligeCuentaACobrar = [&](const QString& sql) {
        consulta = sql;
        primera = Fila(sql);
        return comanda;
    };
    TotalesAcepta(true);
    int f9 = vbKeyF9;
    w.Form_KeyDown(f9);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_TRUE(consulta.contains("ESTADO = 'C' AND (COBRADO = 0)")) << consulta.toStdString();
    // The list names the room by the number on its door, then its code.
    EXPECT_TRUE(primera.startsWith("101|1|")) << primera.toStdString();
    EXPECT_TRUE(flujo->CierreRealizado);
    EXPECT_EQ(w.txtfields().Texto("COMANDA"), "");
    EXPECT_EQ(w.txtfields().Texto("FHOPERATIVA"), "13/12/2026");
    // The charge replaces the room row; the pending voucher and the issued
    // voucher stay.
    EXPECT_EQ(Fila("SELECT COUNT(*)" + donde), "0");
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '9999"
                   + comanda.rightJustified(8, '0') + "X'"),
              "1");
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = '" + tcg + "' AND IDCOMPROBANTE = '" + id + "'"), "1");
}

// A closed, unpaid room typed on the account tab is refused (its room waits
// for cleaning); F9 then charges the account chosen from the list by that
// account's own voucher: the room box shows the chosen account's room, not
// the text the refused entry left typed in it.
TEST_P(Flujo, ChargeAfterARefusedRoomFindsTheChosenVoucher)
{
    auto& w = AbreTodo();
    auto* flujo = workflow::FlujoDe(w);
    ASSERT_NE(flujo, nullptr);
    auto& cuadro = Cuadro(w);
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    cuadro.LvwDB_DblClick(cuadro.Indice("M1"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    const QString reserva = w.txtfields().Texto("IdReserva");
    const QString comanda = w.txtfields().Texto("COMANDA");
    CierraConF8(w);
    const QString donde = " FROM H_MV_HABITACION WHERE IDHABITACION = '   1' AND IDRESERVA = " + reserva;
    ASSERT_EQ(Fila("SELECT ESTADO, COBRADO, COMANDA" + donde), "C|0|" + comanda);

    w.HabilitaCuenta(true);
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
    op.Responde(vbOK, "no puede abrir una cuenta");
    QLineEdit* mesa = w.txtfields().Caja("Mesa");
    mesa->setFocus();
    QTest::keyClicks(mesa, "101");
    QTest::keyClick(mesa, Qt::Key_Return);
    EXPECT_EQ(op.Pendientes(), 0);

    bool elegida = false;
    flujo->EligeCuentaACobrar = [&](const QString&) { elegida = true; return comanda; };
    TotalesAcepta(true);
    int f9 = vbKeyF9;
    w.Form_KeyDown(f9);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_TRUE(flujo->CierreRealizado);
    EXPECT_TRUE(elegida);
    EXPECT_EQ(Fila("SELECT COUNT(*)" + donde), "0");  // charged: the room row is gone
}

// One window, two guests: each close and charge works on its own account's
// voucher, so the second charge pays the second voucher and leaves the
// first as the first charge left it.
TEST_P(Flujo, TwoAccountsClosedAndChargedOneAfterTheOther)
{
    auto& w = AbreTodo();
    auto& cuadro = Cuadro(w);
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    w.Control<QCheckBox>("ChkCerraryCobrar")->setChecked(true);
    // A receipt's header names the voucher it charged (a closed voucher's
    // names the pending one).
    const QString deRecibos = " FROM V_MV_CPTE WHERE TC <> 'PE' AND TCORIGEN IS NOT NULL AND TCORIGEN <> 'PE'";
    const QString recibos = "SELECT COUNT(*)" + deRecibos;
    const int antes = Fila(recibos).toInt();
    QStringList cobrados;
    for (const char* habitacion : {"M1", "M2"}) {
        SCOPED_TRACE(habitacion);
        cuadro.LvwDB_DblClick(cuadro.Indice(habitacion));
        ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        const QString reserva = w.txtfields().Texto("IdReserva");
        const QString donde = " FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva;
        // F8: the close and, at once, the charge, both accepted.
        TotalesAcepta(false);
        TotalesAcepta(true);
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(Fila("SELECT COUNT(*)" + donde), "0");  // charged: the room row is gone
        cobrados << Fila("SELECT TCORIGEN, COMPROBANTEORIGEN" + deRecibos + " AND ID = (SELECT MAX(ID)" + deRecibos + ")");
    }
    EXPECT_EQ(Fila(recibos).toInt(), antes + 2);
    ASSERT_EQ(cobrados.size(), 2);
    EXPECT_NE(cobrados[0], cobrados[1]);
    // Each voucher is paid once, in full.
    for (const QString& cobrado : cobrados) {
        const QString tc = cobrado.section('|', 0, 0), id = cobrado.section('|', 1, 1);
        const QString saldo = Fila("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = '" + tc
                                   + "' AND SUCURSAL_ORIGEN = '" + id.left(4) + "' AND NUMERO_ORIGEN = '" + id.mid(4, 8)
                                   + "' AND LETRA_ORIGEN = '" + id.right(1) + "'");
        ASSERT_FALSE(saldo.isEmpty()) << id.toStdString();
        EXPECT_TRUE(FuncionesGenerales::TextoAImporte(saldo).EsCero()) << id.toStdString() << " " << saldo.toStdString();
    }
}

// The close totals the account for its customer's VAT condition and issues
// the voucher with the letter its numbering gives: a ticket B for a final
// consumer, a ticket-invoice A for a registered taxpayer.
TEST_P(Flujo, CloseFollowsTheCustomersVatCondition)
{
    const struct {
        const char* habitacion;
        const char* cliente;
        const char* condicion;
        const char* tipo;
        const char* letra;
    } casos[] = {
        {"M1", "112010001", "3", "TK", "B"},
        {"M2", "112010003", "1", "TKFC", "A"},
    };
    auto& w = AbreTodo();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cliente);
        const QString reserva = AbreParaCliente(w, caso.habitacion, caso.cliente);
        ASSERT_FALSE(HasFailure());
        CierraConF8(w);
        ASSERT_EQ(vistos.size(), 2);
        EXPECT_EQ(vistos[0].condicion, caso.condicion);
        const QString fila = Fila("SELECT TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva);
        EXPECT_EQ(fila.section('|', 0, 0), caso.tipo);
        EXPECT_TRUE(fila.endsWith(caso.letra)) << fila.toStdString();
    }
}

// The covers line: the configured article with the configured count when
// the table's count was not given, and only once.
TEST_P(Flujo, CoversLineIsAddedOnce)
{
    auto& w = AbreTodo();
    auto& cuadro = Cuadro(w);
    ModGlobal::GrabaCfg("TRUF_ArtCubiertos", "BAR001", QString(), false, "DATOS");
    ModGlobal::GrabaCfg("TRUF_CubiertosCant", "2", QString(), false, "DATOS");
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    cuadro.LvwDB_DblClick(cuadro.Indice("M1"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    auto& g = *account::TabCuentaDe(w)->grilla;
    ASSERT_TRUE(account::CamposDe(w)->Servicios().AgregarCubiertos);
    account::CamposDe(w)->Servicios().AgregarCubiertos();
    const int filas = g.Rows();
    EXPECT_EQ(g.TextMatrix(filas - 1, vouchers::ColArt::Codigo), "BAR001");
    EXPECT_EQ(g.TextMatrix(filas - 1, vouchers::ColArt::Cantidad), "2");
    workflow::FlujoDe(w)->AgregarCubiertos();
    EXPECT_EQ(g.Rows(), filas);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The occupied room 105 opens its stored account: the lines in the grid,
// the lodging line already there; the pre-invoice stamps it; a close of a
// pre-invoiced account whose totals window is cancelled puts it back.
TEST_P(Flujo, StoredAccountLoadsPreInvoicesAndReopens)
{
    auto& w = AbreTodo();
    auto& cuadro = Cuadro(w);
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    cuadro.LvwDB_DblClick(cuadro.Indice("M5"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    auto& g = *account::TabCuentaDe(w)->grilla;
    const struct {
        int fila, col;
        const char* valor;
    } celdas[] = {
        {1, vouchers::ColArt::Codigo, "HAB_2"},     {1, vouchers::ColArt::Cantidad, "1"},
        {1, vouchers::ColArt::Total, "56000,00"},   {2, vouchers::ColArt::Codigo, "BAR001"},
        {2, vouchers::ColArt::Cantidad, "2"},       {2, vouchers::ColArt::Importe, "2500,00"},
        {2, vouchers::ColArt::AuxEsExento, "0"},
        // The total the operator sees: laid out as a typed line's, no thousands mark.
        {1, vouchers::ColArt::TotalMostrado, "56000,00"},   {2, vouchers::ColArt::TotalMostrado, "5000,00"},
    };
    for (const auto& c : celdas)
        EXPECT_EQ(g.TextMatrix(c.fila, c.col), c.valor) << c.fila << "," << c.col;
    EXPECT_TRUE(g.TextMatrix(2, vouchers::ColArt::AuxNroLote).contains("16:05"));  // when the line was entered
    // No second lodging line; an empty line waits for the next article.
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(3, vouchers::ColArt::Codigo), "");
    EXPECT_EQ(w.txtfields().Texto("COMANDA"), "1");
    EXPECT_EQ(w.txtfields().Texto("IdReserva"), "1");
    EXPECT_FALSE(w.txtfields().Caja("Mesa")->isEnabled());

    // F7: saved through the totals window without payments, stamped.
    TotalesAcepta(false);
    int f7 = vbKeyF7;
    w.Form_KeyDown(f7);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_NE(Valor("SELECT FECHAENTCPTE FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X'"), "");
    EXPECT_TRUE(w.Control<QPushButton>("cmdImprimir")->styleSheet().contains("#FFC080"));
    EXPECT_FALSE(w.Control<QCheckBox>("ChkComanda")->isChecked());
    EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion);

    // Pre-invoiced (H): F8 reopens it, the cancelled close puts H back and
    // the account stays on the tab.
    Ejecuta("UPDATE H_MV_HABITACION SET ESTADO = 'H' WHERE IDHABITACION = '   5' AND IDRESERVA = 1");
    // Loaded again through the room field (its kitchen flag read from its
    // order row), it shows the pre-invoice colour.
    Ejecuta("INSERT INTO V_MV_COMANDA (COMANDA, IDCOMPROBANTE) VALUES (1, '999900000001X')");
    w.Control<QPushButton>("cmdImprimir")->setStyleSheet(QString());
    account::CuentaDe(w)->CampoValida(w.txtfields().Caja("Mesa"));
    EXPECT_TRUE(w.Control<QPushButton>("cmdImprimir")->styleSheet().contains("#FFC080"));
    int conArticulo = 0;
    for (int f = 1; f < g.Rows(); ++f)
        conArticulo += g.TextMatrix(f, vouchers::ColArt::Codigo).trimmed().isEmpty() ? 0 : 1;
    EXPECT_EQ(conArticulo, 2);
    TotalesAcepta(false, false);
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Valor("SELECT ESTADO FROM H_MV_HABITACION WHERE IDHABITACION = '   5' AND IDRESERVA = 1").trimmed(), "H");
    EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion);
    EXPECT_EQ(workflow::FlujoDe(w)->CantidadCierres, 0);
    EXPECT_FALSE(workflow::FlujoDe(w)->Procesando);
}

// The station's operating date comes from the cash opening: an account
// carried over from the day before keeps its own dates without moving it,
// and the next room's new account starts with its own times, stored so.
TEST_P(Flujo, AccountsKeepTheirOwnDatesAndTheOperatingDateStays)
{
    auto& w = AbreTodo();
    auto& cuadro = Cuadro(w);
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    cuadro.LvwDB_DblClick(cuadro.Indice("M5"));  // opened on 12/12
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(w.txtfields().Texto("FHOPERATIVA"), "13/12/2026");
    EXPECT_EQ(w.txtfields().Texto("FhAlta"), "12/12/2026 14:30");

    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabCuadro));
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    // The new account's opening is the server's time as it opens: between
    // the server's clock read before and after (its minute, as shown).
    const QDateTime antes = ModGlobal::FechaServidor();
    cuadro.LvwDB_DblClick(cuadro.Indice("M1"));
    const QDateTime despues = ModGlobal::FechaServidor();
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(w.txtfields().Texto("FHOPERATIVA"), "13/12/2026");
    const auto alMinuto = [](const QDateTime& t) {
        return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
    };
    const auto entre = [&](const QDateTime& t) {
        return antes.isValid() && alMinuto(t) >= alMinuto(antes) && alMinuto(t) <= alMinuto(despues);
    };
    const QDateTime alta = FuncionesGenerales::LeeFecha(w.txtfields().Texto("FhAlta"));
    EXPECT_TRUE(entre(alta)) << w.txtfields().Texto("FhAlta").toStdString() << " not within "
                             << antes.toString(Qt::ISODate).toStdString() << " .. "
                             << despues.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(w.txtfields().Texto("FhCierre"), "");

    // The lodging line saved the new account at once: with its own opening.
    adodb::Recordset rs;
    gDB().AbrirRecordset("SELECT FHALTA, FHOPERATIVA FROM H_MV_HABITACION WHERE IDHABITACION = '   1'", rs);
    ASSERT_FALSE(rs.EOF());
    EXPECT_TRUE(entre(rs.Value(0L).toDateTime())) << rs.Value(0L).toString().toStdString();
    EXPECT_EQ(rs.Value(1L).toDateTime().date(), QDate(2026, 12, 13));
    gDB().CierraRecordset(rs);
}

// A free room typed on the account tab starts its account; typed again it
// opens that same account (its number, its lines); the close closes that
// account, with the opening it was stored with, and leaves no pending
// voucher behind. Every date on the tab reads back as a date.
TEST_P(Flujo, ATypedRoomKeepsOneAccount)
{
    auto& w = AbreTodo();
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
    const auto tecleaHabitacion = [&] {
        QLineEdit* mesa = w.txtfields().Caja("Mesa");
        mesa->setText("107");
        account::CuentaDe(w)->CampoValida(mesa);
        ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    };
    tecleaHabitacion();
    const QString comanda = w.txtfields().Texto("COMANDA");
    ASSERT_FALSE(comanda.trimmed().isEmpty());
    const QDateTime alta = FuncionesGenerales::LeeFecha(w.txtfields().Texto("FhAlta"));
    EXPECT_EQ(alta.date(), ModGlobal::FechaServidor().date()) << w.txtfields().Texto("FhAlta").toStdString();
    auto& g = *account::TabCuentaDe(w)->grilla;
    EXPECT_EQ(g.TextMatrix(1, vouchers::ColArt::Codigo), "HAB_2");
    DosCafes(w);
    const QString donde = " FROM H_MV_HABITACION WHERE IDHABITACION = '   7'";
    EXPECT_EQ(Fila("SELECT COMANDA, ESTADO, TOTAL" + donde), comanda + "|A|61000");
    EXPECT_EQ(Fila("SELECT COUNT(*)" + donde + " AND FHALTA IS NOT NULL"), "1");

    // Typed again: the same account, as stored.
    w.Inicializa();
    tecleaHabitacion();
    EXPECT_EQ(w.txtfields().Texto("COMANDA"), comanda);
    EXPECT_EQ(FuncionesGenerales::LeeFecha(w.txtfields().Texto("FhAlta")), alta);
    EXPECT_EQ(g.TextMatrix(2, vouchers::ColArt::Codigo), "BAR001");
    EXPECT_EQ(Fila("SELECT COMANDA, ESTADO, TOTAL" + donde), comanda + "|A|61000");

    // F8 closes that account: one room row, its number and opening, and the
    // voucher of its lines.
    CierraConF8(w);
    EXPECT_EQ(Fila("SELECT COMANDA, ESTADO, TOTAL" + donde), comanda + "|C|61000");
    adodb::Recordset rs;
    gDB().AbrirRecordset("SELECT FHALTA, TCG, IDCOMPROBANTEG" + donde, rs);
    ASSERT_TRUE(rs.State() == adodb::adStateOpen && !rs.EOF());
    EXPECT_EQ(rs.Value(0L).toDateTime(), alta);
    const QString tcg = FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed();
    const QString id = FuncionesGenerales::ValorTexto(rs.Value(2L)).trimmed();
    gDB().CierraRecordset(rs);
    EXPECT_EQ(Fila("SELECT IDARTICULO, CANTIDAD FROM V_MV_CPTEINSUMOS WHERE TC = '" + tcg + "' AND IDCOMPROBANTE = '" + id
                   + "' ORDER BY ID"),
              "HAB_2|1\nBAR001|2");
    // Every room account's pending voucher belongs to a room row.
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS l WHERE l.TC = 'PE' AND l.IDCOMPROBANTE LIKE '9999%' AND "
                   "NOT EXISTS (SELECT 1 FROM H_MV_HABITACION h WHERE h.IDCOMPROBANTE = l.IDCOMPROBANTE)"),
              "0");
}

// By keyboard from the control window's opening to an article line: the
// date has the keyboard, Enter loads the board and hands it the keyboard,
// Enter on a room opens its account on an empty line of its grid.
TEST_P(Flujo, KeyboardFromTheDateToTheFirstLine)
{
    auto& w = AbreTodo();
    QLineEdit* fecha = w.txtfields().Caja("FHOPERATIVA");
    EXPECT_EQ(w.focusWidget(), fecha);
    EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabCuadro);
    QTest::keyClick(fecha, Qt::Key_Return);
    auto* vista = static_cast<rooms::VistaCuadroHabitaciones*>(w.Panel(controlwindow::TabCuadro));
    ASSERT_GT(Cuadro(w).Items.size(), 0);
    EXPECT_EQ(w.focusWidget(), vista->LvwDBIconos);
    EXPECT_GE(vista->Seleccionado(), 0);

    ASSERT_TRUE(vista->Selecciona("M5"));
    QTest::keyClick(vista->LvwDBIconos, Qt::Key_Return);
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    auto& g = *account::TabCuentaDe(w)->grilla;
    EXPECT_EQ(w.focusWidget(), w.findChild<VistaGrilla*>("MSFlexGrid2"));
    EXPECT_EQ(g.Row(), g.Rows() - 1);
    EXPECT_EQ(g.Col(), vouchers::ColArt::Codigo);
    EXPECT_EQ(g.TextMatrix(g.Row(), vouchers::ColArt::Codigo), "");
    EXPECT_EQ(g.TextMatrix(2, vouchers::ColArt::Codigo), "BAR001");  // the stored lines stay above it

    // A typed code, then one Enter for each value the line proposes
    // (quantity, price) reaches the next line; no cell needs a second Enter.
    auto* grilla = w.findChild<VistaGrilla*>("MSFlexGrid2");
    auto* editor = w.findChild<platform::ui::EditorCelda*>("txtEdit2");
    ASSERT_TRUE(grilla && editor);
    const int fila = g.Row();
    QTest::keyClick(grilla, Qt::Key_B);
    ASSERT_TRUE(editor->Abierto());
    QTest::keyClicks(editor, "AR001");
    QTest::keyClick(editor, Qt::Key_Return);
    int enter = 0;
    while (g.Row() == fila && enter < 4) {
        ASSERT_FALSE(editor->Abierto()) << "column " << g.Col() << " waits for a second Enter";
        QTest::keyClick(grilla, Qt::Key_Return);
        ++enter;
    }
    EXPECT_EQ(g.Row(), fila + 1);
    EXPECT_LE(enter, 2);
    EXPECT_EQ(g.TextMatrix(fila, vouchers::ColArt::Codigo), "BAR001");
    EXPECT_FALSE(g.TextMatrix(fila, vouchers::ColArt::Importe).trimmed().isEmpty());
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The dispatcher's guards and small keys.
TEST_P(Flujo, DispatcherGuardsAndKeys)
{
    auto& w = AbreTodo();
    auto* flujo = workflow::FlujoDe(w);

    // A second close while one runs is refused, in any case of the key.
    flujo->Procesando = true;
    op.Responde(vbOK, "PROCESANDO ESPERE...!");
    flujo->UtilBel1_Click("cerrarmesa");
    EXPECT_EQ(op.Preguntas().back().titulo, "ATENCION");
    EXPECT_TRUE(flujo->Procesando);
    flujo->Procesando = false;

    // CANCELAR asks; No keeps the account, CERRAR shows the board.
    w.HabilitaCuenta(true);
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
    w.txtfields().SetTexto("Observaciones", "queda");
    op.Responde(vbNo, "¿Realmente desea abandonar la carga de datos?");
    flujo->UtilBel1_Click("CANCELAR");
    EXPECT_EQ(w.txtfields().Texto("Observaciones"), "queda");
    flujo->UtilBel1_Click("CERRAR");
    EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabCuadro);
    EXPECT_TRUE(startup::ctx().gValidarAlSalir);

    // Keys outside the table change nothing.
    flujo->UtilBel1_Click("BORRAR");
    flujo->UtilBel1_Click("XYZ");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A closed account is charged as it was closed, even when its room's type
// has changed since and the type's lodging line is not among its lines: the
// charge adds nothing to it (the save refuses a closed account).
TEST_P(Flujo, ChargeAddsNoLodgingLineToAClosedAccount)
{
    auto& w = AbreTodo();
    const QString reserva = AbreCuenta101ConCobro(w);
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(Fila("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO = 'HAB_2'").isEmpty());
    Ejecuta("UPDATE H_MA_HABITACIONES SET IDTIPO = '   2' WHERE IDHABITACION = '   1'");

    TotalesAcepta(false);
    TotalesAcepta(true);
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "0");  // charged
    QCoreApplication::processEvents();
    EXPECT_EQ(w.txtfields().Texto("COMANDA"), "");  // nothing loads the charged account again
}

// A station at its memory limit (LimiteMemFac) starts a copy of itself once
// the close that reached it has ended: the close, its charge and what the
// window does after them run on the open connection, the copy is started and
// the window unloads; nothing runs on the closed connection, no question is
// answered for the operator, and the error log (JQERR.LOG) stays empty.
TEST_P(Flujo, ElReinicioTerminaSuTrabajoAntesDeCerrarLaConexion)
{
    const QString log = platform::lib::Estacion::ArchivoDatos(QStringLiteral("JQERR.LOG"));
    QFile::remove(log);
    Cfg("LimiteMemFac", "1");
    platform::lib::LanzadorRegistro registro;
    platform::lib::LanzadorInstalado uso(registro);
    auto& w = AbreTodo();
    const QString reserva = AbreCuenta101ConCobro(w);
    ASSERT_FALSE(HasFailure());

    TotalesAcepta(false);
    TotalesAcepta(true);
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    // Back in the event loop, the restart.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Descargada(); }, 10000));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    {
        // Read on a connection of the test's own: the station's is closed.
        adodb::Connection cn;
        ASSERT_TRUE(cn.Open(texto).ok());
        adodb::Recordset rs;
        ASSERT_TRUE(rs.Open("SELECT COUNT(*) FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva, &cn).ok());
        EXPECT_EQ(rs.Value(0L).toInt(), 0);  // closed and charged
    }
    ASSERT_EQ(registro.Llamadas().size(), 1u);
    EXPECT_TRUE(registro.Llamadas()[0].argumentos.join(' ').endsWith(" ;@PREVIAINSTANCIA"));
    EXPECT_EQ(llamadas.count("FinPrograma"), 1);
    QFile archivo(log);
    const QByteArray lineas = archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    EXPECT_TRUE(lineas.isEmpty()) << lineas.toStdString();
}

// A lot picked on the account: the wine asks for lots, the operator takes
// both bottles from lot L2026-01 in the pick dialog. The line's save keeps
// what was picked, the account opened again from the board shows it, and
// the close's stock row carries the lot.
TEST_P(Flujo, LotsPickedOnTheAccountReachTheStockRow)
{
    auto& w = AbreCuenta101EnSegundaLinea();
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    auto& g = *account::TabCuentaDe(w)->grilla;
    EligeLotes({"0", "2"});  // L2025-11 is offered first: both bottles from L2026-01
    Teclea(w, "bar007");
    Teclea(w, "2");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    const QString sep(QChar(0x00FF));
    const QString lotes = "|L2025-11" + sep + "|L2026-01" + sep + "|" + sep + "|", cantidades = "|0|2|0|";
    ASSERT_EQ(g.TextMatrix(2, vouchers::ColArt::AuxNroLote), lotes);
    ASSERT_EQ(g.TextMatrix(2, vouchers::ColArt::AuxNroSerie), cantidades);
    const QString comanda = w.txtfields().Texto("COMANDA");
    const QString pendiente = "9999" + comanda.rightJustified(8, '0') + "X";
    EXPECT_EQ(Fila("SELECT NRO_LOTE, NRO_SERIE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '" + pendiente
                   + "' AND IDARTICULO = 'BAR007'"),
              lotes + "|" + cantidades);
    // The lodging line keeps its entry date where the wine keeps its lots.
    EXPECT_FALSE(Fila("SELECT SUSTITUTO_DE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '" + pendiente
                      + "' AND IDARTICULO = 'HAB_1'")
                     .isEmpty());
    EXPECT_EQ(Fila("SELECT SUSTITUTO_DE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '" + pendiente
                   + "' AND IDARTICULO = 'BAR007'"),
              lotes);

    // Opened again from the board: the wine's line as it was picked.
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabCuadro));
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M1"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    int vino = -1;
    for (int f = 1; f < g.Rows(); ++f)
        if (g.TextMatrix(f, vouchers::ColArt::Codigo).trimmed().compare("BAR007", Qt::CaseInsensitive) == 0)
            vino = f;
    ASSERT_GT(vino, 0);
    EXPECT_EQ(g.TextMatrix(vino, vouchers::ColArt::AuxPideLote), "-1");
    EXPECT_EQ(g.TextMatrix(vino, vouchers::ColArt::AuxPideSerie), "0");
    EXPECT_EQ(g.TextMatrix(vino, vouchers::ColArt::AuxNroLote), lotes);
    EXPECT_EQ(g.TextMatrix(vino, vouchers::ColArt::AuxNroSerie), cantidades);
    EXPECT_FALSE(g.TextMatrix(1, vouchers::ColArt::FechaCarga).isEmpty());  // the lodging line's entry date

    // F8: the issued voucher's lines and its stock row keep the lot.
    CierraConF8(w);
    const QString reserva = Fila("SELECT IDRESERVA FROM H_MV_HABITACION WHERE IDHABITACION = '   1' AND COMANDA = "
                                 + QString::number(comanda.toLongLong()));
    const QString donde = " FROM H_MV_HABITACION WHERE IDHABITACION = '   1' AND IDRESERVA = " + reserva;
    const QString tcg = Fila("SELECT TCG" + donde), id = Fila("SELECT IDCOMPROBANTEG" + donde);
    ASSERT_EQ(id.size(), 13) << id.toStdString();
    EXPECT_EQ(Fila("SELECT NRO_LOTE, NRO_SERIE FROM V_MV_CPTEINSUMOS WHERE TC = '" + tcg + "' AND IDCOMPROBANTE = '"
                   + id + "' AND IDARTICULO = 'BAR007'"),
              lotes + "|" + cantidades);
    EXPECT_EQ(Fila("SELECT NROLOTE, CANTIDAD FROM V_MV_STOCK WHERE TC = '" + tcg + "' AND IDCOMPROBANTE = '" + id
                   + "' AND IDARTICULO = 'BAR007' ORDER BY NROLOTE"),
              "L2026-01|-2");
}

// A bottle given back on the account to its lot, which has sold out: the
// lot window lists it at 0 all the same; the operator clicks the closing
// row's lot, types it, gives back one bottle, F2. The bottle goes back
// through the lot's own row, and the close's stock row puts it into that
// lot.
TEST_P(Flujo, AReturnGoesBackToASoldOutLot)
{
    Ejecuta("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 0 WHERE IDARTICULO = 'BAR007' AND NROLOTE = 'L2025-11'");
    auto& w = AbreCuenta101EnSegundaLinea();
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
    auto& g = *account::TabCuentaDe(w)->grilla;
    QString listadas;
    op.Ventana(
        [&listadas](QObject* o) {
            auto* f = qobject_cast<stock::FrmCargaLotesySeries*>(o);
            if (!f)
                return 0;
            f->show();
            QApplication::setActiveWindow(f);
            platform::ui::Grilla& lotes = *f->MSFlexGrid1()->grilla();
            for (int r = 1; r < lotes.Rows(); ++r)
                listadas += lotes.TextMatrix(r, 0) + "/";
            const int cierre = lotes.Rows() - 1;
            QTest::mouseClick(f->MSFlexGrid1()->viewport(), Qt::LeftButton, {},
                              f->MSFlexGrid1()->RectCelda(cierre, 0).center());
            QTest::keyClick(f->MSFlexGrid1(), 'L');
            QTest::keyClicks(f->TxtEdit(), "2025-11");
            QTest::keyClick(f->TxtEdit(), Qt::Key_Return);
            QTest::keyClick(f->MSFlexGrid1(), '-');
            QTest::keyClicks(f->TxtEdit(), "1");
            QTest::keyClick(f->TxtEdit(), Qt::Key_Return);
            QTest::keyClick(f, Qt::Key_F2);
            return f->result();
        },
        "FrmCargaLotesySeries");
    Teclea(w, "bar007");
    Teclea(w, "-1");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(listadas, "L2025-11/L2026-01//");
    const QString sep(QChar(0x00FF));
    EXPECT_EQ(g.TextMatrix(2, vouchers::ColArt::Cantidad), "-1");
    EXPECT_EQ(g.TextMatrix(2, vouchers::ColArt::AuxNroLote), "|L2025-11" + sep + "|L2026-01" + sep + "|" + sep + "|");
    EXPECT_EQ(g.TextMatrix(2, vouchers::ColArt::AuxNroSerie), "|-1|0|0|");

    CierraConF8(w);
    const QString comanda = Fila("SELECT MAX(COMANDA) FROM H_MV_HABITACION WHERE IDHABITACION = '   1'");
    const QString cerrado = Fila("SELECT TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDHABITACION = '   1' AND "
                                 "COMANDA = " + comanda);
    EXPECT_EQ(Fila("SELECT NROLOTE, CANTIDAD FROM V_MV_STOCK WHERE TC = '" + cerrado.section('|', 0, 0)
                   + "' AND IDCOMPROBANTE = '" + cerrado.section('|', 1, 1) + "' AND IDARTICULO = 'BAR007'"),
              "L2025-11|1");
    EXPECT_EQ(Fila("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   1' "
                   "AND NROLOTE = 'L2025-11'"),
              "1");
}

// A line whose save fails on the server (the way a write the database
// refuses or a lock that does not free fails it): the operator is told the
// change was not saved, and the grid and its total show what is stored, at
// once and at F8.
TEST_P(Flujo, ALineWhoseSaveFailedIsNotLeftOnScreen)
{
    auto& w = AbreCuenta105();
    const QString error = testsupport::FallaAlInsertar(texto, GetParam(), "V_MV_CPTEINSUMOS", "IDARTICULO", "BAR002%");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    auto& g = *account::TabCuentaDe(w)->grilla;
    const auto enPantalla = [&] {
        QStringList l;
        for (int f = 1; f < g.Rows(); ++f)
            if (!g.TextMatrix(f, vouchers::ColArt::Codigo).trimmed().isEmpty())
                l << g.TextMatrix(f, vouchers::ColArt::Codigo).trimmed();
        return l.join('\n');
    };
    const QString guardadas = "SELECT IDARTICULO FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = "
                              "'999900000001X' ORDER BY ID";
    ASSERT_EQ(enPantalla(), Fila(guardadas));
    const QString total = account::TabCuentaDe(w)->total->text();
    g.MueveA(g.Rows() - 1, vouchers::ColArt::Codigo);
    ASSERT_EQ(g.TextMatrix(g.Row(), vouchers::ColArt::Codigo), "");
    op.Responde(vbOK).Responde(vbOK, "no se grabó: la cuenta se muestra como está guardada");
    Teclea(w, "bar002");
    EXPECT_TRUE(QTest::qWaitFor([&] { return op.Pendientes() == 0; }, 2000));
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(Fila(guardadas), "HAB_2\nBAR001");
    EXPECT_EQ(enPantalla(), Fila(guardadas));
    EXPECT_EQ(account::TabCuentaDe(w)->total->text(), total);
    EXPECT_TRUE(account::TabCuentaDe(w)->vista->isEnabled());
    // F8 closes what was on screen, which is what is stored.
    CierraConF8(w);
    const QString cerrado = Fila("SELECT TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDRESERVA = 1");
    EXPECT_EQ(Fila("SELECT IDARTICULO FROM V_MV_CPTEINSUMOS WHERE TC = '" + cerrado.section('|', 0, 0)
                   + "' AND IDCOMPROBANTE = '" + cerrado.section('|', 1, 1) + "' ORDER BY ID"),
              "HAB_2\nBAR001");
}

// One row of the tables below: a room's account typed for a customer,
// closed and charged at once, on a station with or without a fiscal printer.
struct CierreDeFila {
    const char* nombre;
    const char* habitacion;
    const char* cliente;
    std::vector<std::pair<const char*, const char*>> lineas;  // article and quantity, from the second line on
    std::vector<const char*> antes;  // the business's data for the row (rates, taxes, the customer)
    bool conFiscal;
    int tasas;  // the rates that carry VAT
    // What the row is about: the stored VAT of its last rate, its surcharge
    // VAT, its internal taxes, each negative (-1), zero (0) or positive (1).
    int signoUltimaTasa, signoRecargo, signoInternos;
};

// The station's fiscal printer (its device model) behind the close, as the
// program assembles it.
class FlujoFiscal : public Flujo {
protected:
    void SetUp() override
    {
        Flujo::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(stationfiles::EscribeArchivosDemo(datos.path(), platform::lib::Estacion::EquipoUsuario()));
        impresora = std::make_unique<fiscaltest::ImpresoraPrueba>(datos.path());
        impresora->Conectada();
        guardados = generation::ServiciosCierre();
        InstalaComprobanteFiscal();
    }
    void TearDown() override
    {
        Flujo::TearDown();
        impresora.reset();
        generation::ServiciosCierre() = guardados;
    }
    std::unique_ptr<fiscaltest::ImpresoraPrueba> impresora;
    generation::Servicios guardados;

    // F8 on the account of reservation `reserva` is refused with `mensaje`
    // before the close: nothing stored, the room's row names no voucher,
    // nothing printed.
    void F8Rechazado(controlwindow::FrmCrtolHotel& w, const QString& reserva, const char* mensaje)
    {
        op.Responde(vbOK, mensaje);
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC IN ('TK', 'TKFC')"), "0");
        EXPECT_EQ(Fila("SELECT TCG FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva).trimmed(), "");
        EXPECT_FALSE(impresora->Diario().contains("TOTAL")) << impresora->Diario().toStdString();
    }

    // The row's account typed, closed and charged at once ("Cerrar y
    // Cobrar"): the VAT by rate, the surcharge VAT, the taxes outside the
    // VAT base and the total, as the totals window showed them when the
    // operator accepted the close, as the printer or the report printed
    // them, as the voucher stores them, as its entry books them and as its
    // charge takes them and leaves them on the pending voucher: one figure
    // each, nothing on rounding.
    void CierraYCobra(controlwindow::FrmCrtolHotel& w, const CierreDeFila& c)
    {
        const auto imp = [](const QString& t) {
            return t.isEmpty() || t == QLatin1String("NULL") ? platform::lib::Importe()
                                                             : FuncionesGenerales::TextoAImporte(t);
        };
        const auto texto = [](platform::lib::Importe i) { return i.TextoPlano().toStdString(); };
        for (const char* sql : c.antes)
            Ejecuta(sql);
        // A station without its fiscal printer's record prints through the
        // reports.
        const QString registro =
            datos.path() + QLatin1Char('/') + QLatin1String(stationfiles::RegistroImpresoraFiscal::Archivo);
        if (!c.conFiscal) {
            ASSERT_TRUE(!QFile::exists(registro) || QFile::remove(registro));
        }
        const QString diarioAntes = impresora->Diario();
        const QString reserva = AbreParaCliente(w, c.habitacion, c.cliente);
        ASSERT_FALSE(HasFailure());
        auto& g = *account::TabCuentaDe(w)->grilla;
        int fila = 2;
        for (const auto& [articulo, cantidad] : c.lineas) {
            if (g.Rows() <= fila)
                g.SetRows(fila + 1);
            g.MueveA(fila++, 0);
            Teclea(w, articulo);
            Teclea(w, cantidad);
            QTest::keyClick(w.findChild<VistaGrilla*>("MSFlexGrid2"), Qt::Key_Space);
            QTest::keyClick(w.findChild<EditorCelda*>("txtEdit2"), Qt::Key_Return);
        }
        // The window's boxes as the operator accepts the close.
        QMap<QString, QString> caja;
        QMap<QString, bool> visible;
        op.Ventana(
            [&](QObject* o) {
                auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
                d->show();
                for (const char* n : {"TOTAL", "NetoGravado", "NetoNoGravado", "ImporteIVA", "ImpIVARec", "ImpIVA2",
                                      "ImpIVA3", "ImpuestoInt", "ITC", "PercepIVA", "PercepIb"}) {
                    caja[QString::fromLatin1(n)] = d->Caja(QString::fromLatin1(n))->text();
                    visible[QString::fromLatin1(n)] = d->Caja(QString::fromLatin1(n))->isVisibleTo(d);
                }
                return d->CmdAceptar()->click(), 1;
            },
            "FrmMvVentasTotales");
        QString cobrado;
        CobroAcepta(cobrado);
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        ASSERT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(Fila("SELECT COUNT(*) FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "0");

        // The window's figures add up to its total, and every rate that
        // carries VAT is shown.
        platform::lib::Importe suma;
        for (auto it = caja.cbegin(); it != caja.cend(); ++it)
            if (it.key() != QLatin1String("TOTAL"))
                suma += imp(it.value());
        EXPECT_EQ(texto(suma), texto(imp(caja["TOTAL"])));
        for (const char* n : {"ImpIVA2", "ImpIVA3"})
            EXPECT_EQ(visible[QString::fromLatin1(n)], !imp(caja[QString::fromLatin1(n)]).EsCero()) << n;

        // The voucher the receipt charged.
        const QString deRecibos = " FROM V_MV_CPTE WHERE TC <> 'PE' AND TCORIGEN IS NOT NULL AND TCORIGEN <> 'PE'";
        const QString recibo = Fila("SELECT TCORIGEN, COMPROBANTEORIGEN, IMPORTE" + deRecibos + " AND ID = (SELECT MAX(ID)"
                                    + deRecibos + ")");
        const QString tc = recibo.section('|', 0, 0), id = recibo.section('|', 1, 1);
        ASSERT_FALSE(id.isEmpty());
        const QString cifras =
            "SELECT IMPORTE, NETOGRAVADO, NETONOGRAVADO, ALICIVA, IMPORTEIVA, ALICIVA2, IMPORTEIVA2, ALICIVA3, IMPIVA3, "
            "ALICIVA4, IMPIVA4, IMPORTEIVAREC, IMPORTEIMPUESTOSINTERNOS, RETIBR_IMPORTE, RETIVA_IMPORTE FROM V_MV_CPTE "
            "WHERE IDCOMPLEMENTO = 0 AND ";
        const QStringList v = Fila(cifras + "TC = '" + tc + "' AND IDCOMPROBANTE = '" + id + "'").split('|');
        ASSERT_EQ(v.size(), 15);
        enum { Total, Neto, NoGravado, Tasa1, Iva1, Tasa2, Iva2, Tasa3, Iva3, Tasa4, Iva4, Recargo, Internos, PercIB, PercIVA };
        const std::string total = texto(imp(v[Total]));
        const auto signo = [&](int i) { return imp(v[i]) < platform::lib::Importe() ? -1 : imp(v[i]).EsCero() ? 0 : 1; };
        int tasas = 0;
        for (int i : {Iva1, Iva2, Iva3, Iva4})
            tasas += !imp(v[i]).EsCero();
        EXPECT_EQ(tasas, c.tasas);
        if (c.tasas > 0) {
            EXPECT_EQ(signo(Iva1 + 2 * (c.tasas - 1)), c.signoUltimaTasa);
        }
        EXPECT_EQ(signo(Recargo), c.signoRecargo);
        EXPECT_EQ(signo(Internos), c.signoInternos);
        EXPECT_EQ(texto(imp(caja["TOTAL"])), total);
        EXPECT_EQ(texto(imp(caja["ImporteIVA"])), texto(imp(v[Iva1])));
        EXPECT_EQ(texto(imp(caja["ImpIVA2"])), texto(imp(v[Iva2])));
        // The window's third rate line carries a fourth rate too.
        EXPECT_EQ(texto(imp(caja["ImpIVA3"])), texto(imp(v[Iva3]) + imp(v[Iva4])));
        EXPECT_EQ(texto(imp(caja["ImpIVARec"])), texto(imp(v[Recargo])));
        EXPECT_EQ(texto(imp(caja["ImpuestoInt"]) + imp(caja["ITC"])), texto(imp(v[Internos])));
        // The stored header adds up to its total.
        platform::lib::Importe partes;
        for (int i : {Neto, NoGravado, Iva1, Iva2, Iva3, Iva4, Recargo, Internos, PercIB, PercIVA})
            partes += imp(v[i]);
        EXPECT_EQ(texto(partes), total);
        // The VAT by rate the voucher stores.
        std::map<std::string, platform::lib::Importe> porTasa;
        for (int i : {Tasa1, Tasa2, Tasa3, Tasa4})
            if (!imp(v[i + 1]).EsCero())
                porTasa[texto(imp(v[i]))] += imp(v[i + 1]);
        const auto textoTasas = [&](const std::map<std::string, platform::lib::Importe>& m) {
            std::string r;
            for (const auto& [t, i] : m)
                r += t + "%: " + texto(i) + "; ";
            return r;
        };
        // As printed: the printer's VAT groups and total, or the report's.
        if (c.conFiscal) {
            std::map<std::string, platform::lib::Importe> impresa;
            auto* m = impresora->modelo;
            m->PrimerIva();
            for (int i = 0; i < 5 && !m->Respuesta(4).isEmpty(); ++i, m->SiguienteIva()) {
                const platform::lib::Importe iva = *platform::lib::Importe::Lee(m->Respuesta(5), QLocale::c());
                if (!iva.EsCero())
                    impresa[texto(*platform::lib::Importe::Lee(m->Respuesta(4), QLocale::c()))] += iva;
            }
            EXPECT_EQ(textoTasas(impresa), textoTasas(porTasa)) << impresora->Diario().toStdString();
            QString ultimo;
            for (auto it = QRegularExpression("(?:^|\n)TOTAL +([0-9.]+)(?=\n|$)").globalMatch(impresora->Diario());
                 it.hasNext();)
                ultimo = it.next().captured(1);
            EXPECT_EQ(texto(*platform::lib::Importe::Lee(ultimo, QLocale::c())), total);
        } else {
            EXPECT_EQ(impresora->Diario(), diarioAntes) << "nothing goes to a fiscal printer";
        }
        // The entry: its VAT book columns, its VAT and surcharge lines.
        const QString asiento = " FROM MV_ASIENTOS WHERE TC = '" + tc + "' AND SUCURSAL = '" + id.left(4)
            + "' AND NUMERO = '" + id.mid(4, 8) + "' AND LETRA = '" + id.right(1) + "'";
        const QStringList libro =
            Fila("SELECT LIVA_TOTAL, LIVA_IMPIVA, LIVA_IMPIVA2, LIVA_IMPIVA3, LIVA_IMPIVA4, LIVA_IMPIVAREC" + asiento
                 + " AND LIVA_TIPO IS NOT NULL")
                .split('|');
        ASSERT_EQ(libro.size(), 6);
        EXPECT_EQ(texto(imp(libro[0])), total);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(texto(imp(libro[1 + i])), texto(imp(v[Iva1 + 2 * i]))) << "rate " << i + 1;
        EXPECT_EQ(texto(imp(libro[5])), texto(imp(v[Recargo])));
        EXPECT_EQ(texto(imp(Fila("SELECT COALESCE(SUM(IMPORTE), 0)" + asiento + " AND CUENTA = '213010001'"))),
                  texto(imp(v[Iva1]) + imp(v[Iva2]) + imp(v[Iva3]) + imp(v[Iva4])));
        EXPECT_EQ(texto(imp(Fila("SELECT COALESCE(SUM(IMPORTE), 0)" + asiento + " AND CUENTA = '213010002'"))),
                  texto(imp(v[Recargo])));
        EXPECT_EQ(Fila("SELECT COUNT(*)" + asiento + " AND CUENTA = '431010001'"), "0");
        // The charge: the receipt's amount, and the pending voucher with
        // the voucher's figures.
        EXPECT_EQ(texto(imp(cobrado)), total);
        EXPECT_EQ(texto(imp(recibo.section('|', 2, 2))), total);
        const QString pendiente = Fila("SELECT COMPROBANTEORIGEN FROM V_MV_CPTE WHERE TC = '" + tc
                                       + "' AND IDCOMPROBANTE = '" + id + "'");
        QStringList p = Fila(cifras + "TC = 'PE' AND IDCOMPROBANTE = '" + pendiente + "'").split('|');
        QStringList cv = v;
        for (QStringList* l : {&p, &cv})
            for (QString& x : *l)
                x = QString::fromStdString(texto(imp(x)));
        EXPECT_EQ(p.join('|').toStdString(), cv.join('|').toStdString());
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    }
};

// A room closed into a ticket-invoice for a registered VAT payer, on the
// demo's own settings: the lines priced by the account, the totals window
// accepted with and without a discount, the close's fiscal print. The
// printer's TOTAL is the total the operator accepted, and the voucher and
// the room row keep it.
TEST_P(FlujoFiscal, ATicketInvoiceAPrintsTheAcceptedTotal)
{
    startup::ctx().gMaxDto = platform::lib::Importe(100);
    const struct {
        const char* habitacion;
        const char* descuento;
    } casos[] = {{"M1", ""}, {"M2", "10"}};
    auto& w = AbreTodo();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.habitacion);
        // The travel agency, a registered VAT payer.
        const QString reserva = AbreParaCliente(w, caso.habitacion, "112010002");
        ASSERT_FALSE(HasFailure());
        DosCafes(w);
        // F8: the totals window with the discount typed, accepted; the charge
        // that follows is left for later.
        QString aceptado;
        op.Ventana(
            [&aceptado, &caso](QObject* o) {
                auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
                d->show();
                auto& t = d->Logica();
                if (*caso.descuento) {
                    t.Campo("PorcentDescuento").texto = caso.descuento;
                    t.CampoValida(t.IndiceCampo("PorcentDescuento"));
                }
                aceptado = t.Campo("TOTAL").texto;
                return d->CmdAceptar()->click(), 1;
            },
            "FrmMvVentasTotales");
        TotalesAcepta(true, false);
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        const QString diario = impresora->Diario();
        // This ticket's total: the journal's last.
        QString ultimo;
        for (auto it = QRegularExpression("(?:^|\n)TOTAL +([0-9.]+)(?=\n|$)").globalMatch(diario); it.hasNext();)
            ultimo = it.next().captured(1);
        ASSERT_FALSE(ultimo.isEmpty()) << diario.toStdString();
        const QString impreso = platform::lib::Importe::Lee(ultimo, QLocale::c())->TextoPlano();
        EXPECT_EQ(impreso.toStdString(), FuncionesGenerales::TextoAImporte(aceptado).TextoPlano().toStdString())
            << diario.toStdString();
        const QString cerrado = Fila("SELECT TCG, IDCOMPROBANTEG, TOTAL FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva);
        EXPECT_EQ(cerrado.section('|', 0, 0), "TKFC");
        EXPECT_TRUE(cerrado.section('|', 1, 1).endsWith("A")) << cerrado.toStdString();
        EXPECT_EQ(FuncionesGenerales::TextoAImporte(cerrado.section('|', 2, 2)).TextoPlano().toStdString(),
                  impreso.toStdString());
        const QString voucher = Fila("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'TKFC' AND IDCOMPROBANTE = '"
                                     + cerrado.section('|', 1, 1) + "'");
        EXPECT_EQ(FuncionesGenerales::TextoAImporte(voucher).TextoPlano().toStdString(), impreso.toStdString());
    }
}

// F8 on an account with a line the fiscal printer cannot take as the
// voucher's money is worked out (a returned item with internal taxes): the
// totals window refuses it with its message before it opens, nothing is
// stored or printed and the account stays open with its lines.
TEST_P(FlujoFiscal, ALineThePrinterCannotTakeIsRefusedBeforeTheClose)
{
    Ejecuta("UPDATE V_MA_ARTICULOS SET IMPUESTOS = 300 WHERE IDARTICULO LIKE 'BAR001%'");
    auto& w = AbreTodo();
    const QString reserva = AbreParaCliente(w, "M1", "112010002");
    ASSERT_FALSE(HasFailure());
    // Two coffees with their internal taxes: the account's total bar adds
    // the lines as the grid shows them, internal taxes included.
    DosCafes(w);
    auto& g = *account::TabCuentaDe(w)->grilla;
    platform::lib::Importe suma;
    for (int r = 1; r < g.Rows(); ++r)
        if (!g.TextMatrix(r, vouchers::ColArt::Codigo).trimmed().isEmpty())
            suma += FuncionesGenerales::TextoAImporte(g.TextMatrix(r, vouchers::ColArt::TotalMostrado));
    EXPECT_EQ(FuncionesGenerales::TextoAImporte(g.TextMatrix(2, vouchers::ColArt::TotalMostrado)),
              FuncionesGenerales::TextoAImporte(g.TextMatrix(2, vouchers::ColArt::Total)) + platform::lib::Importe(600));
    EXPECT_EQ(FuncionesGenerales::TextoAImporte(account::TabCuentaDe(w)->total->text()), suma);
    // A coffee given back, typed on the account's third line.
    if (g.Rows() < 4)
        g.SetRows(4);
    g.MueveA(3, 0);
    Teclea(w, "bar001");
    Teclea(w, "-1");
    QTest::keyClick(w.findChild<VistaGrilla*>("MSFlexGrid2"), Qt::Key_Space);
    QTest::keyClick(w.findChild<EditorCelda*>("txtEdit2"), Qt::Key_Return);
    ASSERT_EQ(g.TextMatrix(3, vouchers::ColArt::Cantidad).trimmed().toStdString(), "-1");
    ASSERT_EQ(platform::lib::FuncionesGenerales::TextoAImporte(g.TextMatrix(3, vouchers::ColArt::Impuestos)),
              platform::lib::Importe(300));
    F8Rechazado(w, reserva, "se devuelve con impuestos internos, que el controlador fiscal no descuenta");
}

// Surcharge VAT, which the fiscal printer does not work out, through the
// account's own F8 on a station that prints on it: a customer in condition
// 2 with a taxed line is refused before anything is stored or printed; with
// every line exempt there is no surcharge, and the account is closed,
// printed and charged.
TEST_P(FlujoFiscal, SurchargeVatIsRefusedOnTheFiscalPrinterOnlyWhereALineCarriesIt)
{
    Ejecuta("UPDATE MA_CUENTASADIC SET IVA = '   2' WHERE CODIGO = '112010001'");
    auto& w = AbreTodo();
    const QString reserva = AbreParaCliente(w, "M1", "112010001");
    ASSERT_FALSE(HasFailure());
    TecleaSegundaLinea(w, "bar004", "1");
    F8Rechazado(w, reserva, "el controlador fiscal no liquida el IVA con recargo");

    w.Control<QCheckBox>("ChkCerraryCobrar")->setChecked(true);
    CierraYCobra(w, {"todas las lineas exentas", "M2", "112010001", {{"bar004", "2"}},
                     {"UPDATE V_MA_ARTICULOS SET EXENTO = 1"}, true, 0, 0, 0, 0});
}

// A room with its lodging and three single beers closed with a 7.5 %
// discount and charged at once ("Cerrar y Cobrar"), for a final consumer and
// for the registered agency: the totals window of the close, the printer,
// the stored voucher, the charge window and the receipt all carry one total,
// and the charge is accepted.
TEST_P(FlujoFiscal, ADiscountedCloseIsChargedAtThePrintedTotal)
{
    startup::ctx().gMaxDto = platform::lib::Importe(100);
    auto& w = AbreTodo();
    w.Control<QCheckBox>("ChkCerraryCobrar")->setChecked(true);
    const struct {
        const char* habitacion;
        const char* cliente;
    } casos[] = {{"M1", "112010001"}, {"M2", "112010002"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cliente);
        const QString reserva = AbreParaCliente(w, caso.habitacion, caso.cliente);
        ASSERT_FALSE(HasFailure());
        auto& g = *account::TabCuentaDe(w)->grilla;
        for (int fila = 2; fila <= 4; ++fila) {
            if (g.Rows() <= fila)
                g.SetRows(fila + 1);
            g.MueveA(fila, 0);
            Teclea(w, "bar004");
            Teclea(w, "1");
            QTest::keyClick(w.findChild<VistaGrilla*>("MSFlexGrid2"), Qt::Key_Space);
            QTest::keyClick(w.findChild<EditorCelda*>("txtEdit2"), Qt::Key_Return);
        }
        QString aceptado, cobrado;
        op.Ventana(
            [&aceptado](QObject* o) {
                auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
                d->show();
                auto& t = d->Logica();
                t.Campo("PorcentDescuento").texto = "7.5";
                t.CampoValida(t.IndiceCampo("PorcentDescuento"));
                aceptado = t.Campo("TOTAL").texto;
                return d->CmdAceptar()->click(), 1;
            },
            "FrmMvVentasTotales");
        QString barra;
        op.Ventana(
            [&cobrado, &barra, &w](QObject* o) {
                auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
                d->show();
                cobrado = d->Logica().TxtTot_Debitos;
                // The closed account behind the charge shows its total.
                barra = account::TabCuentaDe(w)->total->text();
                return d->CmdAceptar()->click(), 1;
            },
            "FrmMvVentasTotales");
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        QString ultimo;
        const QString diario = impresora->Diario();
        for (auto it = QRegularExpression("(?:^|\n)TOTAL +([0-9.]+)(?=\n|$)").globalMatch(diario); it.hasNext();)
            ultimo = it.next().captured(1);
        ASSERT_FALSE(ultimo.isEmpty()) << diario.toStdString();
        const auto texto = [](const QString& t) { return FuncionesGenerales::TextoAImporte(t).TextoPlano().toStdString(); };
        const std::string impreso = texto(ultimo);
        EXPECT_EQ(texto(aceptado), impreso) << diario.toStdString();
        EXPECT_EQ(texto(cobrado), impreso);
        EXPECT_EQ(texto(barra), impreso);
        // Charged: the room row is gone, and the receipt paid the voucher in full.
        EXPECT_EQ(Fila("SELECT COUNT(*) FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "0");
        const QString deRecibos = " FROM V_MV_CPTE WHERE TC <> 'PE' AND TCORIGEN IS NOT NULL AND TCORIGEN <> 'PE'";
        const QString recibo = Fila("SELECT TCORIGEN, COMPROBANTEORIGEN, IMPORTE" + deRecibos + " AND ID = (SELECT MAX(ID)"
                                    + deRecibos + ")");
        EXPECT_EQ(texto(recibo.section('|', 2, 2)), impreso);
        const QString voucher = Fila("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = '" + recibo.section('|', 0, 0)
                                     + "' AND IDCOMPROBANTE = '" + recibo.section('|', 1, 1) + "'");
        EXPECT_EQ(texto(voucher), impreso);
        EXPECT_EQ(Fila("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '431010001'"), "0");
    }
}

// The demo's customer with a gross-income perception (Constructora del
// Valle, 3 % of the taxed net), on the demo's final prices, closed into a
// ticket-invoice A and charged at once ("Cerrar y Cobrar"): the totals
// window shows the perception in its box and in its total; the printer
// prints it with its perception command and the same total; the voucher
// stores it, its entry books it on the perceptions account and nothing as
// rounding; the charge takes that total, and the pending voucher keeps the
// ticket's perception.
TEST_P(FlujoFiscal, TheCustomersPerceptionGoesFromTheWindowToTheReceipt)
{
    const auto texto = [](const QString& t) { return FuncionesGenerales::TextoAImporte(t).TextoPlano().toStdString(); };
    auto& w = AbreTodo();
    w.Control<QCheckBox>("ChkCerraryCobrar")->setChecked(true);
    const QString reserva = AbreParaCliente(w, "M1", "112010003");
    ASSERT_FALSE(HasFailure());
    DosCafes(w);
    QString percepcion, aceptado, cobrado;
    op.Ventana(
        [&](QObject* o) {
            auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
            d->show();
            percepcion = d->Caja("PercepIb")->text();
            aceptado = d->Caja("TOTAL")->text();
            return d->CmdAceptar()->click(), 1;
        },
        "FrmMvVentasTotales");
    CobroAcepta(cobrado);
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    const QString diario = impresora->Diario();
    const auto impresa = QRegularExpression("\nPerc\\.IB: +([0-9.]+)\n").match(diario);
    ASSERT_TRUE(impresa.hasMatch()) << diario.toStdString() << "window: " << percepcion.toStdString();
    const auto total = QRegularExpression("\nTOTAL +([0-9.]+)\n").match(diario);
    ASSERT_TRUE(total.hasMatch()) << diario.toStdString();
    const QString voucher = " FROM V_MV_CPTE WHERE TC = 'TKFC' AND LETRA = 'A'";
    const QString neto = Fila("SELECT NETOGRAVADO" + voucher);
    const std::string esperada =
        FuncionesGenerales::TextoAImporte(neto).Por(0.03).Redondeado(2).TextoPlano().toStdString();
    EXPECT_NE(esperada, "0");
    EXPECT_EQ(texto(percepcion), esperada);
    EXPECT_EQ(texto(impresa.captured(1)), esperada);
    EXPECT_EQ(texto(Fila("SELECT RETIBR_IMPORTE" + voucher)), esperada);
    EXPECT_EQ(texto(Fila("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE CUENTA = '213010004' AND TC = 'TKFC'")), esperada);
    const std::string impreso = texto(total.captured(1));
    EXPECT_EQ(texto(aceptado), impreso);
    EXPECT_EQ(texto(Fila("SELECT IMPORTE" + voucher)), impreso);
    EXPECT_EQ(texto(cobrado), impreso);
    EXPECT_EQ(texto(Fila("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC LIKE 'CB%' AND TCO_ORIGEN = 'TKFC'")), impreso);
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM H_MV_HABITACION WHERE IDRESERVA = " + reserva), "0");
    EXPECT_EQ(texto(Fila("SELECT RETIBR_IMPORTE FROM V_MV_CPTE WHERE TC = 'PE' AND CUENTA = '112010003'")), esperada);
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '431010001'"), "0");
}

// Three and four VAT rates (lodging 21 %, menu 10.5 %, calls 27 %, coffee
// 5 %), and a rate whose only line is a returned item: each rate's VAT in
// its own slot of the voucher, its entry's VAT book and its charge's
// pending voucher; the totals window shows every rate that carries VAT, a
// negative one too, so that its figures add up.
TEST_P(FlujoFiscal, EveryRatesVatIsShownPrintedStoredBookedAndCharged)
{
    const CierreDeFila filas[] = {
        {"cuatro tasas", "M1", "112010002", {{"res001", "2"}, {"bar004", "3"}, {"bar001", "2"}},
         {"UPDATE V_MA_ARTICULOS SET TASAIVA = 27 WHERE IDARTICULO LIKE 'BAR004%'",
          "UPDATE V_MA_ARTICULOS SET TASAIVA = 5 WHERE IDARTICULO LIKE 'BAR001%'"},
         true, 4, 1, 0, 0},
        {"una tasa solo con una devolucion", "M2", "112010001", {{"res001", "-1"}}, {}, true, 2, -1, 0, 0},
    };
    auto& w = AbreTodo();
    w.Control<QCheckBox>("ChkCerraryCobrar")->setChecked(true);
    for (const CierreDeFila& c : filas) {
        SCOPED_TRACE(c.nombre);
        CierraYCobra(w, c);
    }
}

// A station without a fiscal printer prints its vouchers through the
// reports: what the printer could not take (surcharge VAT for a customer in
// VAT condition 2, a returned item with internal taxes) is not refused
// there, and the computation works it out for the window, the report, the
// voucher, the entry and the charge alike.
TEST_P(FlujoFiscal, AStationWithoutAFiscalPrinterClosesWhatThePrinterCannotTake)
{
    const CierreDeFila filas[] = {
        {"IVA con recargo", "M1", "112010001", {{"bar004", "2"}, {"res001", "1"}},
         {"UPDATE MA_CUENTASADIC SET IVA = '   2' WHERE CODIGO = '112010001'"}, false, 2, 1, 1, 0},
        {"devolucion con impuestos internos", "M2", "112010002", {{"bar001", "2"}, {"bar001", "-1"}},
         {"UPDATE V_MA_ARTICULOS SET IMPUESTOS = 300 WHERE IDARTICULO LIKE 'BAR001%'"}, false, 1, 1, 0, 1},
        // Condition 6 bears surcharge VAT too, and its entry books it.
        {"IVA con recargo, condicion 6", "M4", "112010001", {{"bar004", "1"}},
         {"UPDATE MA_CUENTASADIC SET IVA = '   6' WHERE CODIGO = '112010001'"}, false, 1, 1, 1, 0},
        // Lodging at 21 %, the menu at 10.5 %, calls at 27 %.
        {"tres tasas", "M6", "112010002", {{"res001", "1"}, {"bar004", "2"}},
         {"UPDATE V_MA_ARTICULOS SET TASAIVA = 27 WHERE IDARTICULO LIKE 'BAR004%'"}, false, 3, 1, 0, 0},
    };
    auto& w = AbreTodo();
    w.Control<QCheckBox>("ChkCerraryCobrar")->setChecked(true);
    for (const CierreDeFila& c : filas) {
        SCOPED_TRACE(c.nombre);
        CierraYCobra(w, c);
    }
}

// A station without a fiscal printer as the demo tool sets it up
// ("--sin-fiscal") on this demo database and the station's data folder:
// the program finds no fiscal printer there, numbers the room's ticket from
// its receipt book, and prints it after the close from the stored voucher
// through the report engine on the queue the station's settings name (a
// queue this computer does not have, which the engine names when it
// refuses it). The document it made, written as the PDF the queue would
// have made, prints the total the totals window showed and the voucher
// stores.
TEST_P(Flujo, AStationSetUpWithoutAFiscalPrinterPrintsItsCloseThroughTheReports)
{
    // The tool's arguments for this test's database.
    const QString base = QRegularExpression(R"(Database\s*=\s*([^;]*))").match(texto).captured(1).trimmed();
    QStringList args{"--sqlite", base};
    if (GetParam() == "postgres")
        args = {"--pg", qEnvironmentVariable("RECEPCION_TEST_PG"), "--db", base};
    const QString cola = QStringLiteral("recepcion-sin-cola-%1").arg(QCoreApplication::applicationPid());
    QProcess herramienta;
    herramienta.start(QStringLiteral(RECEPCION_DEMO_TOOL),
                      args + QStringList{"--estacion", datos.path(), "--sin-fiscal", "--impresora", cola});
    ASSERT_TRUE(herramienta.waitForFinished(300000));
    ASSERT_EQ(herramienta.exitCode(), 0) << herramienta.readAllStandardError().toStdString();

    // The program's forms beside it, its print rows and its print of the
    // closed voucher on the destination the station's settings give.
    QTemporaryDir programa;
    for (const QString& f : QDir(QStringLiteral(RECEPCION_FORMULARIOS)).entryList({"*.rpt"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(QStringLiteral(RECEPCION_FORMULARIOS) + '/' + f, programa.filePath(f)));
    platform::report::ReiniciaMotorReportes();
    platform::lib::Estacion::EstableceCarpetaPrograma(programa.path());
    printing::InstalaImpresion();
    const generation::Servicios guardados = generation::ServiciosCierre();
    struct Restaura {
        generation::Servicios s;
        ~Restaura()
        {
            generation::ServiciosCierre() = s;
            platform::lib::Estacion::EstableceCarpetaPrograma(QString());
            platform::report::ReiniciaMotorReportes();
        }
    } restaura{guardados};
    auto& s = generation::ServiciosCierre();
    cuentatest::GeneraAuxiliaresDelReporte(s);
    QStringList impresos;
    s.ImprimirComprobante = [&impresos](const generation::Impresion& i) {
        impresos << i.Tipo.trimmed() + ' ' + i.IdComprobante;
        printing::ImpresionComprobante p;
        p.TC = i.Tipo;
        p.IdComprobante = i.IdComprobante;
        p.IdComplemento = i.Complemento;
        p.Reporte = i.Seleccion;
        p.CodigoDestino = -1;
        printing::ImprimirComprobante(p);
    };
    ASSERT_FALSE(s.EstacionConFiscal());

    auto& w = AbreTodo();
    AbreParaCliente(w, "M1", "112010001");
    DosCafes(w);
    vistos.clear();
    TotalesAcepta(false);
    op.Responde(vbOK, QStringLiteral("No se pudo imprimir el reporte: no se encuentra la impresora ") + cola);
    TotalesAcepta(true, false);
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    ASSERT_EQ(op.Pendientes(), 0);
    ASSERT_FALSE(vistos.isEmpty());

    // Numbered from the ticket's receipt book (letter B, point of sale 1),
    // nothing waiting for a fiscal printer.
    const QStringList cpte = Fila("SELECT IDCOMPROBANTE, IMPORTE, COALESCE(PENDIENTEFISCAL, 0) FROM V_MV_CPTE WHERE "
                                  "TC = 'TK' AND IDCOMPLEMENTO = 0").split('|');
    ASSERT_EQ(cpte.size(), 3);
    EXPECT_EQ(cpte[0], "000100000001B");
    EXPECT_EQ(cpte[2], "0");
    EXPECT_EQ(impresos, QStringList{"TK " + cpte[0]});

    auto& motor = platform::report::MotorReportes();
    QString error;
    const QString pdf = programa.filePath("TICKET_B_0001-00000001.pdf");
    ASSERT_TRUE(platform::report::DLL_Print::EscribePdf(motor.UltimoDocumento(), pdf, error)) << error.toStdString();
    const testsupport::PdfLeido leido = testsupport::LeePdf(pdf);
    QString total;
    for (const QString& l : leido.Lineas)
        if (const auto m = QRegularExpression("^TOTAL (-?[0-9.,]+)$").match(l); m.hasMatch())
            total = m.captured(1);
    const auto importe = [](const QString& t) { return FuncionesGenerales::TextoAImporte(t).TextoPlano().toStdString(); };
    ASSERT_FALSE(total.isEmpty()) << leido.Lineas.join('\n').toStdString();
    EXPECT_EQ(importe(total), importe(vistos.first().total));
    EXPECT_EQ(importe(total), platform::lib::Importe::Lee(cpte[1], QLocale::c()).value_or(platform::lib::Importe()).TextoPlano().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Motores, FlujoFiscal, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

INSTANTIATE_TEST_SUITE_P(Motores, Flujo, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
