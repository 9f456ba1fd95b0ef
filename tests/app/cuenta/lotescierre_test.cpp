// The close takes every lot its account picked against what the lot holds
// at that moment: two accounts of one station on the last bottles of the
// demo wine's lot L2025-11 (3 bottles in the general deposit, L2026-01
// holding 6 beside it), and a return, which takes nothing from a lot.
#include "app/cuenta/cuenta_fixture.h"

#include "controlwindow/controlhotel.h"
#include "platform/ui/operadorguionado.h"
#include "vouchers/columnas.h"

#include <QComboBox>
#include <QPushButton>

using namespace platform::ui;
namespace Col = vouchers::ColArt;

namespace {

class LotesCierre : public cuentatest::CuentaFixture {
protected:
    // A wine line of `cantidad` typed on the account's next line, its lots
    // picked as `picks` (the lot window's rows: L2025-11, L2026-01).
    void Vino(controlwindow::FrmCrtolHotel& w, const QString& cantidad, const QStringList& picks)
    {
        auto& g = *account::TabCuentaDe(w)->grilla;
        int f = g.Rows() - 1;
        if (!g.TextMatrix(f, Col::Codigo).trimmed().isEmpty()) {
            g.SetRows(g.Rows() + 1);
            f = g.Rows() - 1;
        }
        g.MueveA(f, Col::Codigo);
        Teclea(w, "bar007");
        EligeLotes(picks);
        Teclea(w, cantidad);
        ASSERT_EQ(g.TextMatrix(f, Col::Cantidad), cantidad);
    }
    // The voucher a room's last account was closed with, as "TC|id".
    QString Cerrado(const char* habitacion)
    {
        const QString donde = QStringLiteral(" WHERE IDHABITACION = '%1'").arg(QLatin1String(habitacion), 4);
        return Fila("SELECT TCG, IDCOMPROBANTEG FROM H_MV_HABITACION" + donde + " AND COMANDA = (SELECT "
                    "MAX(COMANDA) FROM H_MV_HABITACION" + donde + ")");
    }
    // What a voucher billed of the wine and what left each lot with it.
    QString Billed(const QString& cerrado)
    {
        const QString donde = " WHERE TC = '" + cerrado.section('|', 0, 0) + "' AND IDCOMPROBANTE = '"
            + cerrado.section('|', 1, 1) + "' AND IDARTICULO = 'BAR007'";
        return Fila("SELECT SUM(CANTIDAD) FROM V_MV_CPTEINSUMOS" + donde) + " / "
            + Fila("SELECT NROLOTE, -SUM(CANTIDAD) FROM V_MV_STOCK" + donde + " GROUP BY NROLOTE ORDER BY NROLOTE")
                  .replace('\n', ' ');
    }
    // Room 101's account with one trout with potatoes (RES005, whose input
    // INS003 is kept by lot) on its second line, the discharge of inputs on
    // and the deposit asked on each line or not (`pideDeposito`).
    controlwindow::FrmCrtolHotel& Trucha(const char* pideDeposito)
    {
        Cfg("DescargaInsumosProduccion", "NO");
        Cfg("PideDepositoEnCptes", pideDeposito);
        auto& w = AbreCuenta101EnSegundaLinea();
        Teclea(w, "res005");
        Teclea(w, "1");
        return w;
    }
    QString LotesGenerales()
    {
        return Fila("SELECT NROLOTE, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = "
                    "'   1' ORDER BY NROLOTE")
            .replace('\n', ' ');
    }
};

// Room 106 picks the three bottles of L2025-11 and stays open; room 101,
// offered the same three (its window counts only its own picks), takes them
// and closes. Room 106's close is then refused, with the lot and what it
// holds, and stores nothing; the operator is back in that line's lot
// window, takes the bottles from L2026-01, and the close goes through. No
// lot goes below zero, and each voucher billed what left its lots.
TEST_P(LotesCierre, TheSecondAccountOnTheLastBottlesPicksAnotherLot)
{
    auto& w = AbreCuenta106();
    Vino(w, "3", {"3", "0"});
    if (HasFatalFailure())
        return;
    const QString comanda106 = w.txtfields().Texto("COMANDA").trimmed();

    // Room 101, from the board.
    w.SeleccionaPestana(controlwindow::TabCuadro);
    Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M1"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion);
    Vino(w, "3", {"3", "0"});
    if (HasFatalFailure())
        return;
    CierraConF8(w);
    const QString primero = Cerrado("1");
    ASSERT_EQ(primero.section('|', 1, 1).size(), 13) << primero.toStdString();
    EXPECT_EQ(Billed(primero).toStdString(), "3 / L2025-11|3");
    ASSERT_EQ(LotesGenerales().toStdString(), "L2025-11|0 L2026-01|6");

    // Back to room 106: its close is refused and nothing is stored.
    w.SeleccionaPestana(controlwindow::TabCuadro);
    Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M6"));
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion);
    ASSERT_EQ(w.txtfields().Texto("COMANDA").trimmed().toLongLong(), comanda106.toLongLong());
    auto& g = *account::TabCuentaDe(w)->grilla;
    int vino = 0;
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, Col::Codigo).trimmed() == "BAR007")
            vino = r;
    ASSERT_GT(vino, 0);
    const QString movimientos = Fila("SELECT COUNT(*) FROM V_MV_STOCK");
    const QString ventas = Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'PE'");
    TotalesAcepta(false);
    op.Responde(vbOK, "La Cantidad supera a la cantidad disponible en Stock\r\nLote L2025-11 del artículo BAR007 "
                      "(Deposito: 1): tiene 0 y la cuenta toma 3 (línea " + QString::number(vino) + ").");
    // The lot window opens on the line, L2026-01 (which holds stock) first:
    // the bottles from it.
    EligeLotes({"3", "0"});
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_STOCK"), movimientos);
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'PE'"), ventas);
    EXPECT_EQ(LotesGenerales().toStdString(), "L2025-11|0 L2026-01|6");
    // The account is still on the tab, its line picked again and stored so.
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion);
    EXPECT_EQ(w.txtfields().Texto("COMANDA").trimmed().toLongLong(), comanda106.toLongLong());
    EXPECT_EQ(g.TextMatrix(vino, Col::Cantidad), "3");
    const QString sep(QChar(0x00FF));
    const QString lotes = "|L2026-01" + sep + "|L2025-11" + sep + "|" + sep + "|";
    EXPECT_EQ(g.TextMatrix(vino, Col::AuxNroLote), lotes);
    EXPECT_EQ(g.TextMatrix(vino, Col::AuxNroSerie), "|3|0|0|");
    const QString pendiente = "9999" + QString::number(comanda106.toLongLong()).rightJustified(8, '0') + "X";
    EXPECT_EQ(Fila("SELECT NRO_LOTE, NRO_SERIE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '"
                   + pendiente + "' AND IDARTICULO = 'BAR007'"),
              lotes + "||3|0|0|");

    // Closed again, from the other lot.
    CierraConF8(w);
    const QString segundo = Cerrado("6");
    ASSERT_EQ(segundo.section('|', 1, 1).size(), 13) << segundo.toStdString();
    EXPECT_EQ(Billed(segundo).toStdString(), "3 / L2026-01|3");
    EXPECT_EQ(LotesGenerales().toStdString(), "L2025-11|0 L2026-01|3");
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE CANTIDAD < 0"), "0");
}

// A return of two bottles to L2025-11 on an account whose lot holds none:
// nothing is taken from the lot, so the close goes through and the bottles
// are back in it.
TEST_P(LotesCierre, AReturnToAnEmptyLotCloses)
{
    Ejecuta("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 0 WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   1' AND "
            "NROLOTE = 'L2025-11'");
    auto& w = AbreCuenta101EnSegundaLinea();
    auto& g = *account::TabCuentaDe(w)->grilla;
    Teclea(w, "bar007");
    op.Ventana(
        [](QObject* o) {
            auto* f = qobject_cast<stock::FrmCargaLotesySeries*>(o);
            if (!f)
                return 0;
            f->show();
            QApplication::setActiveWindow(f);
            Grilla& lotes = *f->MSFlexGrid1()->grilla();
            // L2025-11 holds nothing: the return types it into the closing row.
            const int cierre = lotes.Rows() - 1;
            lotes.MueveA(cierre, 0);
            f->MSFlexGrid1()->setFocus();
            QTest::keyClicks(f->MSFlexGrid1(), "L");
            QTest::keyClicks(f->TxtEdit(), "2025-11");
            QTest::keyClick(f->TxtEdit(), Qt::Key_Return);
            lotes.MueveA(cierre, 3);
            QTest::keyClicks(f->MSFlexGrid1(), "-");
            QTest::keyClicks(f->TxtEdit(), "2");
            QTest::keyClick(f->TxtEdit(), Qt::Key_Return);
            QTest::keyClick(f, Qt::Key_F2);
            return f->result();
        },
        "FrmCargaLotesySeries");
    g.MueveA(2, Col::Cantidad);
    Teclea(w, "-2");
    ASSERT_EQ(g.TextMatrix(2, Col::Cantidad), "-2");
    CierraConF8(w);
    const QString cerrado = Cerrado("1");
    ASSERT_EQ(cerrado.section('|', 1, 1).size(), 13) << cerrado.toStdString();
    EXPECT_EQ(Billed(cerrado).toStdString(), "-2 / L2025-11|-2");
    EXPECT_EQ(LotesGenerales().toStdString(), "L2025-11|2 L2026-01|6");
}

// A credit note for one bottle picked from L2025-11: the bottle goes back
// into L2025-11's own row, without a serial (the pick named none), and no
// second row of the lot appears in the deposit.
TEST_P(LotesCierre, UnaNotaDeCreditoDevuelveLaBotellaASuLote)
{
    auto& w = AbreCuenta101EnSegundaLinea();
    QComboBox* tipo = account::TabCuentaDe(w)->tipo;
    for (int i = 0; i < tipo->count(); ++i)
        if (controlwindow::CodigoTipoComprobante(tipo->itemText(i)) == QLatin1String("NC"))
            tipo->setCurrentIndex(i);
    ASSERT_EQ(controlwindow::CodigoTipoComprobante(tipo->currentText()), "NC");
    auto& g = *account::TabCuentaDe(w)->grilla;
    Teclea(w, "bar007");
    EligeLotes({"1", "0"});
    Teclea(w, "1");
    ASSERT_EQ(g.TextMatrix(2, Col::Cantidad), "1");
    CierraConF8(w);
    const QString cerrado = Cerrado("1");
    ASSERT_EQ(cerrado.section('|', 0, 0), "NC") << cerrado.toStdString();
    EXPECT_EQ(Fila("SELECT NROLOTE, NROSERIE, CANTIDAD FROM V_MV_STOCK WHERE TC = 'NC' AND IDCOMPROBANTE = '"
                   + cerrado.section('|', 1, 1) + "' AND IDARTICULO = 'BAR007'"),
              "L2025-11||1");
    EXPECT_EQ(LotesGenerales().toStdString(), "L2025-11|4 L2026-01|6");
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND NROLOTE = 'L2025-11'"),
              "1");
}

// The trout with potatoes (RES005) takes 0.35 KG of INS003, kept by lot
// (T-0105 holds 10 KG in deposit 3), with the discharge of inputs on and
// the line's deposit 3 ("Dep.", asked on each line) on an account of
// deposit 1: the close takes the
// input from lot T-0105 of deposit 3, in force with the voucher's rows, and
// the deposit's balance and its lots move alike.
TEST_P(LotesCierre, LosInsumosDeUnPlatoSalenDeSuLoteEnElDepositoDeLaLinea)
{
    auto& w = Trucha("SI");
    auto& g = *account::TabCuentaDe(w)->grilla;
    g.MueveA(2, Col::Deposito);
    Teclea(w, "3");
    ASSERT_EQ(g.TextMatrix(2, Col::Deposito).trimmed(), "3");
    CierraConF8(w);
    const QString cerrado = Cerrado("1");
    ASSERT_EQ(cerrado.section('|', 1, 1).size(), 13) << cerrado.toStdString();
    const QString origen = " AND TC_ORIGEN = '" + cerrado.section('|', 0, 0) + "' AND IDCOMPROBANTE_ORIGEN = '"
        + cerrado.section('|', 1, 1) + "'";
    EXPECT_EQ(Fila("SELECT IDDEPOSITO, NROLOTE, CANTIDAD, ISNULL(ANULADO, 0) FROM V_MV_STOCK WHERE TC = 'PE' AND "
                   "IDARTICULO = 'INS003'" + origen)
                  .toStdString(),
              "3|T-0105|-0,35|0");
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'PE' AND ANULADO = 1" + origen), "0");
    EXPECT_EQ(Fila("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'INS003' AND IDDEPOSITO = '   3' AND "
                   "NROLOTE = 'T-0105'"),
              "9,65");
    EXPECT_EQ(Fila("SELECT STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'INS003' AND IDDEPOSITO = '   3'"), "9,65");
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'INS003'"), "1");
}

// The same trout on a station whose lines take the account's deposit (no
// "Dep." column, the header's deposit box hidden): the close is refused
// naming the account's deposit, and offers the deposit whose lots hold the
// input. Yes moves the account there (its line with it, both stored), and
// F8 then closes, taking the input from T-0105 of deposit 3.
TEST_P(LotesCierre, UnaCuentaSinColumnaDepPasaAlDepositoDelInsumo)
{
    auto& w = Trucha("NO");
    auto& g = *account::TabCuentaDe(w)->grilla;
    ASSERT_EQ(g.TextMatrix(2, Col::Codigo).trimmed(), "RES005");
    // The line takes the account's deposit.
    const QString deposito = w.txtfields().Texto("IdDeposito").trimmed();
    ASSERT_NE(deposito, "3");
    const QString comanda = w.txtfields().Texto("COMANDA").trimmed();
    const QString pendiente = "9999" + QString::number(comanda.toLongLong()).rightJustified(8, '0') + "X";
    const QString ventas = Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'PE'");
    TotalesAcepta(false);
    op.Responde(vbYes, "La Cantidad supera a la cantidad disponible en Stock\r\nNo hay stock del insumo INS003 en "
                       "ningún lote del depósito " + deposito + ": la cuenta toma 0.35 (línea 2).\r\nNo se grabó nada: "
                       "los insumos de la receta se toman de los lotes del depósito de la cuenta: ingrese su stock en "
                       "ese depósito.\r\n¿Pasa la cuenta al depósito 3, "
                       "que tiene el stock de los insumos? Sus líneas toman entonces su stock de ese depósito.");
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'PE'"), ventas);
    EXPECT_EQ(w.txtfields().Texto("IdDeposito").trimmed(), "3");
    EXPECT_EQ(g.TextMatrix(2, Col::Deposito).trimmed(), "3");
    EXPECT_EQ(Fila("SELECT IDDEPOSITO FROM H_MV_HABITACION WHERE COMANDA = " + QString::number(comanda.toLongLong())),
              "3");
    EXPECT_EQ(Fila("SELECT IDDEPOSITO FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '" + pendiente
                   + "' AND IDARTICULO = 'RES005'"),
              "3");

    CierraConF8(w);
    const QString cerrado = Cerrado("1");
    ASSERT_EQ(cerrado.section('|', 1, 1).size(), 13) << cerrado.toStdString();
    EXPECT_EQ(Fila("SELECT IDDEPOSITO, NROLOTE, CANTIDAD FROM V_MV_STOCK WHERE TC = 'PE' AND IDARTICULO = 'INS003' AND "
                   "TC_ORIGEN = '" + cerrado.section('|', 0, 0) + "' AND IDCOMPROBANTE_ORIGEN = '"
                   + cerrado.section('|', 1, 1) + "'")
                  .toStdString(),
              "3|T-0105|-0,35");
    EXPECT_EQ(Fila("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'INS003' AND IDDEPOSITO = '   3' AND "
                   "NROLOTE = 'T-0105'"),
              "9,65");
}

INSTANTIATE_TEST_SUITE_P(Motores, LotesCierre, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
