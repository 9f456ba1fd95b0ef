// What a line of the account bills is what leaves the stock: a line sold in
// another unit than its article's (a box of 12 bottles) moves its quantity
// in the base unit in every balance, and keeps its units through a load of
// the account; an account kept in another deposit than the default one picks
// its lots in that deposit, and its close takes them from there. The lot
// window works in the line's unit and deposit: a box of wine sees and picks
// its lots in boxes, a deposit or unit changed after the picks asks for them
// again, a deposit without stock is told, and a quantity retyped lower is
// proposed as typed.
#include "app/cuenta/cuenta_fixture.h"

#include "account/instalacuenta.h"
#include "generation/servicioscierre.h"
#include "payments/frmmvventastotales.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operadorguionado.h"
#include "platform/ui/vistagrilla.h"
#include "startup/contexto.h"
#include "stock/frmcargalotesyseries.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

#include <QPushButton>
#include <QTest>
#include <functional>

using namespace platform::ui;
using platform::lib::FuncionesGenerales;
namespace Col = vouchers::ColArt;

namespace {

class UnidadesCuenta : public cuentatest::CuentaFixture {
protected:
    // The close prints nothing here: what it stores is read back instead
    // (another test of the program may have plugged the real printing in).
    void SetUp() override
    {
        cuentatest::CuentaFixture::SetUp();
        auto& s = generation::ServiciosCierre();
        previos_ = {s.GeneraAuxiliarComprobantes, s.ImprimirComprobante};
        s.GeneraAuxiliarComprobantes = nullptr;
        s.ImprimirComprobante = nullptr;
    }
    void TearDown() override
    {
        cuentatest::CuentaFixture::TearDown();
        auto& s = generation::ServiciosCierre();
        s.GeneraAuxiliarComprobantes = previos_.first;
        s.ImprimirComprobante = previos_.second;
    }
    std::pair<decltype(generation::Servicios::GeneraAuxiliarComprobantes), decltype(generation::Servicios::ImprimirComprobante)>
        previos_;
    QString Pendiente(controlwindow::FrmCrtolHotel& w)
    {
        return "9999" + w.txtfields().Texto("COMANDA").trimmed().rightJustified(8, '0') + "X";
    }
    // A figure of a query, as a number (0 when there is no row).
    double Cifra(const QString& sql) { return FuncionesGenerales::TextoADoble(Fila(sql)); }
    // Rows of a query whose figures are read as plain numbers: each cell that
    // reads as a number is written back as one ("12,0000" → "12").
    QString Filas(const QString& sql)
    {
        QStringList filas;
        for (const QString& f : Fila(sql).split('\n', Qt::SkipEmptyParts)) {
            QStringList c = f.split('|');
            for (QString& x : c) {
                bool numero = false;
                QLocale(QStringLiteral("es_AR")).toDouble(x, &numero);
                if (numero)
                    x = QString::number(FuncionesGenerales::TextoADoble(x));
            }
            filas << c.join('|');
        }
        return filas.join('\n');
    }
    // F8: the close through its totals window; the charge that follows is
    // cancelled, so the account waits for it. The issued voucher's key.
    std::pair<QString, QString> Cierra(controlwindow::FrmCrtolHotel& w)
    {
        const QString comanda = w.txtfields().Texto("COMANDA").trimmed();
        for (const bool acepta : {true, false})
            op.Ventana([acepta](QObject* o) {
                auto* d = qobject_cast<payments::FrmMvVentasTotales*>(o);
                d->show();
                (acepta ? d->CmdAceptar() : d->CmdCancelar())->click();
                return acepta ? 1 : 0;
            }, "FrmMvVentasTotales");
        int f8 = vbKeyF8;
        w.Form_KeyDown(f8);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        const QString donde = " FROM H_MV_HABITACION WHERE COMANDA = " + comanda;
        return {Fila("SELECT TCG" + donde), Fila("SELECT IDCOMPROBANTEG" + donde)};
    }
    // Free room 101 occupied from the board: its new account holds the
    // lodging line HAB_1, and the cursor waits on its second line.
    controlwindow::FrmCrtolHotel& AbreCuenta101()
    {
        auto& w = AbreTodo();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.Ejecuta(controlwindow::Comando::CargarCuadro);
        Cuadro(w).LvwDB_DblClick(Cuadro(w).Indice("M1"));
        EXPECT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion) << op.Inesperadas().join('\n').toStdString();
        auto& g = *account::TabCuentaDe(w)->grilla;
        g.SetRows(3);
        g.MueveA(2, Col::Codigo);
        return w;
    }
    // The next lot window: its caption and its rows as it opens
    // (lot/stock/taken), then `teclas` on it, then F2; Cancelar when it is
    // still open after that.
    void VentanaLotes(const std::function<void(stock::FrmCargaLotesySeries*)>& teclas = {})
    {
        op.Ventana(
            [this, teclas](QObject* o) {
                auto* f = qobject_cast<stock::FrmCargaLotesySeries*>(o);
                if (!f)
                    return 0;
                f->show();
                QApplication::setActiveWindow(f);
                EXPECT_TRUE(QTest::qWaitForWindowActive(f));
                titulos << f->windowTitle();
                const Grilla& l = *f->MSFlexGrid1()->grilla();
                QStringList r;
                for (int i = 1; i < l.Rows(); ++i)
                    r << l.TextMatrix(i, 0) + "/" + l.TextMatrix(i, 2) + "/" + l.TextMatrix(i, 3);
                abiertas << r.join(' ');
                f->MSFlexGrid1()->setFocus();
                if (teclas)
                    teclas(f);
                QTest::keyClick(f, Qt::Key_F2);
                if (f->isVisible())
                    f->CmdCancelar()->click();
                return f->result();
            },
            "FrmCargaLotesySeries");
    }
    QStringList titulos, abiertas;
    // The wine's lots: deposit|lot|quantity, one a line.
    QString LotesVino()
    {
        return Filas("SELECT IdDeposito, NroLote, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' "
                     "ORDER BY IdDeposito, NroLote");
    }
    // The article's balances in a deposit: by unit (unit:stock, in unit
    // order), then in the stock unit.
    QString Saldos(const QString& articulo, const QString& deposito)
    {
        const QString donde = " WHERE IDARTICULO = '" + articulo + "' AND IDDEPOSITO = '" + deposito.rightJustified(4, ' ') + "'";
        return Filas("SELECT EQUIVALENCIA, STOCK FROM STK_SALDOS_UNIDADES" + donde + " ORDER BY EQUIVALENCIA").replace('\n', ' ')
            + " / " + Filas("SELECT CantidadUd FROM STK_STOCK_UDKG" + donde);
    }
};

// A box of mineral water (12 bottles, the demo's equivalence CJ = 12 UN)
// typed on the account: the line bills the box at twelve bottles' price,
// its stored row keeps CJ, UN and 12, a load of the account gives the line
// back as it was, and the close moves 12 bottles out of every balance.
TEST_P(UnidadesCuenta, ABoxBillsAndMovesItsTwelveBottles)
{
    Cfg("USA_STK_STOCK_UDKG", "SI");
    startup::ctx().gUsaStockUdKg = true;
    Ejecuta("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES ('BAR002', 'UN', '   1', 48)");
    Ejecuta("INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CantidadUd) VALUES ('BAR002', '   1', 48)");
    auto& w = AbreCuenta101();
    auto& g = *account::TabCuentaDe(w)->grilla;
    Teclea(w, "bar002");
    ASSERT_EQ(g.Col(), Col::Cantidad);
    Teclea(w, "1");
    const double botella = FuncionesGenerales::TextoADoble(g.TextMatrix(2, Col::Importe));
    ASSERT_GT(botella, 0);
    g.MueveA(2, Col::UD);
    Teclea(w, "CJ");
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(g.TextMatrix(2, Col::UD), "CJ");
    EXPECT_EQ(FuncionesGenerales::TextoADoble(g.TextMatrix(2, Col::Importe)), botella * 12);
    const QString lineaGuardada = "BAR002|CJ|1|UN|12|12";
    const QString columnas = "SELECT IDARTICULO, IDUNIDAD, CANTIDAD, IDUNIDADBASE, CANTIDADUD, EQUIV_UDBASE FROM V_MV_CPTEINSUMOS ";
    EXPECT_EQ(Filas(columnas + "WHERE TC = 'PE' AND IDCOMPROBANTE = '" + Pendiente(w) + "' AND IDARTICULO = 'BAR002'"),
              lineaGuardada);

    // The account loaded again by its room's number: the line as it was typed.
    TecleaHabitacion(w, "101");
    ASSERT_EQ(w.txtfields().Texto("Mesa").trimmed(), "101");
    int fila = 0;
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, Col::Codigo).trimmed() == "BAR002")
            fila = r;
    ASSERT_GT(fila, 0);
    EXPECT_EQ(g.TextMatrix(fila, Col::UD), "CJ");
    EXPECT_EQ(g.TextMatrix(fila, Col::UnidadBase), "UN");
    EXPECT_EQ(FuncionesGenerales::TextoADoble(g.TextMatrix(fila, Col::AuxCoeficiente)), 12);
    EXPECT_EQ(g.TextMatrix(fila, Col::AuxTipoCoeficiente), "*");
    EXPECT_EQ(FuncionesGenerales::TextoADoble(g.TextMatrix(fila, Col::Importe)), botella * 12);

    const auto [tc, id] = Cierra(w);
    ASSERT_FALSE(id.isEmpty());
    const QString voucher = "WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + id + "' AND IDARTICULO = 'BAR002'";
    EXPECT_EQ(Filas(columnas + voucher), lineaGuardada);
    EXPECT_EQ(Cifra("SELECT TOTAL FROM V_MV_CPTEINSUMOS " + voucher), botella * 12);
    EXPECT_EQ(Filas("SELECT IDUNIDAD, CANTIDAD, IdUnidadBase, CantidadUD, EQUIV_UDBASE, IDDEPOSITO FROM V_MV_STOCK " + voucher),
              "CJ|-1|UN|-12|12|1");
    EXPECT_EQ(Saldos("BAR002", "1"), "UN|36 / 36");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The hotel keeps its accounts in deposit 2 (the bar) while the default
// deposit is 1: the lot window of the wine says deposit 2 and lists its
// lots, and the close takes the bottles from those lots, never from
// deposit 1's.
TEST_P(UnidadesCuenta, TheLotWindowShowsTheDepositTheCloseTakesFrom)
{
    Cfg("TRUF_IDDEPOSITO", "2");
    const QString lotes = "SELECT IdDeposito, NroLote, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' "
                          "ORDER BY IdDeposito, NroLote";
    const QString antes = Filas(lotes);
    ASSERT_EQ(antes, "1|L2025-11|3\n1|L2026-01|6\n2|L2026-01|24\n2|L2026-02|12");
    auto& w = AbreCuenta101();
    auto& g = *account::TabCuentaDe(w)->grilla;
    VentanaLotes();
    Teclea(w, "bar007");
    ASSERT_EQ(g.Col(), Col::Cantidad);
    Teclea(w, "2");
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(titulos.join(" ; "), "Números de Lote (Deposito:    2)");
    EXPECT_EQ(abiertas.join(" ; "), "L2026-01/24/2 L2026-02/12/0 //0");
    EXPECT_EQ(g.TextMatrix(2, Col::Deposito).trimmed(), "2");

    const auto [tc, id] = Cierra(w);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Filas("SELECT IDDEPOSITO, NroLote, CANTIDAD FROM V_MV_STOCK WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + id
                    + "' AND IDARTICULO = 'BAR007'"),
              "2|L2026-01|-2");
    EXPECT_EQ(Filas(lotes), "1|L2025-11|3\n1|L2026-01|6\n2|L2026-01|22\n2|L2026-02|12");
    EXPECT_EQ(Saldos("BAR007", "1"), "UN|9 / 9");
    EXPECT_EQ(Saldos("BAR007", "2"), "UN|34 / 34");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// The wine sold in boxes of 12 (one row of the article's equivalences) in
// the bar's deposit, where lot L2026-01 holds 23 bottles and L2026-02 12: a
// bottle picked, then the line made a box, asks for its lots again in
// boxes; the lot window shows each lot in boxes (1.9166 and 1) and refuses
// two boxes from the lot of 23 bottles; the close takes 12 bottles from
// each lot, what the voucher billed in bottles, and no lot goes below zero.
TEST_P(UnidadesCuenta, ABoxOfWineIsPickedInBoxes)
{
    Cfg("TRUF_IDDEPOSITO", "2");
    Ejecuta("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('BAR007', 'CJ', 'UN', 12)");
    Ejecuta("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 23 WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   2' AND "
            "NROLOTE = 'L2026-01'");
    Ejecuta("UPDATE STK_SALDOS_UNIDADES SET STOCK = 35 WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   2'");
    Ejecuta("UPDATE STK_STOCK_UDKG SET CantidadUd = 35 WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   2'");
    auto& w = AbreCuenta101();
    auto& g = *account::TabCuentaDe(w)->grilla;
    Teclea(w, "bar007");
    ASSERT_EQ(g.Col(), Col::Cantidad);
    // One bottle, picked in bottles.
    VentanaLotes();
    Teclea(w, "1");
    ASSERT_EQ(g.TextMatrix(2, Col::AuxNroSerie), "|1|0|0|");
    // The line made a box after its pick: the lots are asked again, in boxes.
    VentanaLotes();
    g.MueveA(2, Col::UD);
    Teclea(w, "CJ");
    ASSERT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    ASSERT_EQ(g.TextMatrix(2, Col::UD), "CJ");
    EXPECT_EQ(g.TextMatrix(2, Col::AuxNroSerie), "|1|0|0|");

    // Two boxes: the operator tries both from the first lot, then takes the
    // second from the other lot.
    VentanaLotes([](stock::FrmCargaLotesySeries* f) {
        QTest::keyClicks(f->MSFlexGrid1(), "2");
        QTest::keyClick(f->TxtEdit(), Qt::Key_Return);
        if (f->TxtEdit()->Abierto())
            QTest::keyClick(f->TxtEdit(), Qt::Key_Escape);
        f->MSFlexGrid1()->grilla()->MueveA(2, 3);
        QTest::keyClicks(f->MSFlexGrid1(), "1");
        QTest::keyClick(f->TxtEdit(), Qt::Key_Return);
    });
    op.Responde(vbOK, "supera a la cantidad disponible en Stock");
    g.MueveA(2, Col::Cantidad);
    Teclea(w, "2");
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(abiertas.join(" ; "), "L2026-01/23/1 L2026-02/12/0 //0 ; L2026-01/1.9166/1 L2026-02/1/0 //0 ; "
                                    "L2026-01/1.9166/1 L2026-02/1/0 /0/0");
    EXPECT_EQ(g.TextMatrix(2, Col::Cantidad), "2");
    EXPECT_EQ(g.TextMatrix(2, Col::AuxNroSerie), "|1|1|0|");

    const auto [tc, id] = Cierra(w);
    ASSERT_FALSE(id.isEmpty());
    const QString voucher = " WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + id + "' AND IDARTICULO = 'BAR007'";
    EXPECT_EQ(Filas("SELECT IDUNIDAD, CANTIDAD, IDUNIDADBASE, CANTIDADUD, EQUIV_UDBASE FROM V_MV_CPTEINSUMOS" + voucher),
              "CJ|2|UN|24|12");
    EXPECT_EQ(Filas("SELECT NROLOTE, CANTIDAD, CANTIDADUD, IDDEPOSITO FROM V_MV_STOCK" + voucher + " ORDER BY NROLOTE"),
              "L2026-01|-1|-12|2\nL2026-02|-1|-12|2");
    EXPECT_EQ(Cifra("SELECT -SUM(CANTIDADUD) FROM V_MV_STOCK" + voucher),
              Cifra("SELECT SUM(CANTIDADUD) FROM V_MV_CPTEINSUMOS" + voucher));
    EXPECT_EQ(LotesVino(), "1|L2025-11|3\n1|L2026-01|6\n2|L2026-01|11\n2|L2026-02|0");
    EXPECT_EQ(Saldos("BAR007", "2"), "UN|11 / 11");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// A wine line of two bottles picked in the general deposit, then its "Dep."
// cell changed (the hotel asks for a deposit on each line): to the kitchen,
// where no lot holds wine, the window does not open, the operator is told
// and the line keeps deposit 1 and its picks; to the bar, the window opens
// there with a fresh proposal, the stored line takes the bar and its lots,
// and the close takes the bottles from the bar's lot.
TEST_P(UnidadesCuenta, ADepositChangedAfterThePicksAsksForItsLotsThere)
{
    Cfg("PideDepositoEnCptes", "SI");
    auto& w = AbreCuenta101();
    auto& g = *account::TabCuentaDe(w)->grilla;
    Teclea(w, "bar007");
    // The line asks for its deposit before its quantity.
    ASSERT_EQ(g.Col(), Col::Deposito);
    Teclea(w, "1");
    ASSERT_EQ(g.Col(), Col::Cantidad);
    VentanaLotes();
    Teclea(w, "2");
    ASSERT_EQ(g.TextMatrix(2, Col::Deposito).trimmed(), "1");
    ASSERT_EQ(g.TextMatrix(2, Col::AuxNroSerie), "|2|0|0|");
    const QString guardada = "SELECT IDDEPOSITO, CANTIDAD, NRO_LOTE, NRO_SERIE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND "
                             "IDCOMPROBANTE = '" + Pendiente(w) + "' AND IDARTICULO = 'BAR007'";
    const QString sep(QChar(0x00FF));
    EXPECT_EQ(Filas(guardada), "1|2||L2025-11" + sep + "|L2026-01" + sep + "|" + sep + "|||2|0|0|");

    op.Responde(vbOK, "No hay stock de BAR007 en ningún lote del depósito 3");
    g.MueveA(2, Col::Deposito);
    Teclea(w, "3");
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(abiertas.size(), 1);  // the window did not open
    EXPECT_EQ(g.TextMatrix(2, Col::Deposito).trimmed(), "1");
    EXPECT_EQ(g.TextMatrix(2, Col::AuxNroSerie), "|2|0|0|");
    EXPECT_EQ(Filas(guardada), "1|2||L2025-11" + sep + "|L2026-01" + sep + "|" + sep + "|||2|0|0|");

    VentanaLotes();
    g.MueveA(2, Col::Deposito);
    Teclea(w, "2");
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    ASSERT_EQ(abiertas.size(), 2);
    EXPECT_EQ(titulos.last(), "Números de Lote (Deposito:    2)");
    EXPECT_EQ(abiertas.last(), "L2026-01/24/2 L2026-02/12/0 //0");
    EXPECT_EQ(g.TextMatrix(2, Col::Deposito).trimmed(), "2");
    EXPECT_EQ(g.TextMatrix(2, Col::AuxNroLote), "|L2026-01" + sep + "|L2026-02" + sep + "|" + sep + "|");
    EXPECT_EQ(Filas(guardada), "2|2||L2026-01" + sep + "|L2026-02" + sep + "|" + sep + "|||2|0|0|");

    const auto [tc, id] = Cierra(w);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Filas("SELECT IDDEPOSITO, NROLOTE, CANTIDAD FROM V_MV_STOCK WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '"
                    + id + "' AND IDARTICULO = 'BAR007'"),
              "2|L2026-01|-2");
    EXPECT_EQ(LotesVino(), "1|L2025-11|3\n1|L2026-01|6\n2|L2026-01|22\n2|L2026-02|12");
    EXPECT_EQ(Saldos("BAR007", "1"), "UN|9 / 9");
    EXPECT_EQ(Saldos("BAR007", "2"), "UN|34 / 34");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

// No lot of the wine holds stock in the general deposit: the quantity typed
// on a new line opens no empty window, the operator is told which deposit
// has none, and the line is not set to 0 (it keeps the 1 its code gave it,
// without picks). With stock again, a line of 3 retyped as 1 opens on a
// proposal of 1, and F2 leaves the line at 1.
TEST_P(UnidadesCuenta, NoLotWithStockIsToldAndALowerQuantityIsProposedAsTyped)
{
    Ejecuta("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 0 WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   1'");
    auto& w = AbreCuenta101();
    auto& g = *account::TabCuentaDe(w)->grilla;
    Teclea(w, "bar007");
    ASSERT_EQ(g.Col(), Col::Cantidad);
    op.Responde(vbOK, "No hay stock de BAR007 en ningún lote del depósito 1");
    Teclea(w, "2");
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(abiertas.isEmpty());  // a window would have been met unexpected
    EXPECT_EQ(g.TextMatrix(2, Col::Cantidad), "1");
    EXPECT_EQ(g.TextMatrix(2, Col::AuxNroSerie), "");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();

    Ejecuta("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 6 WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   1' AND "
            "NROLOTE = 'L2026-01'");
    // Three, then retyped as one: each window proposes the quantity typed.
    const struct {
        const char* cantidad;
        const char* abierta;
    } tecleadas[] = {{"3", "L2026-01/6/3 //0"}, {"1", "L2026-01/6/1 /0/0"}};
    for (const auto& t : tecleadas) {
        VentanaLotes();
        g.MueveA(2, Col::Cantidad);
        Teclea(w, t.cantidad);
        EXPECT_EQ(op.Pendientes(), 0);
        ASSERT_FALSE(abiertas.isEmpty());
        EXPECT_EQ(abiertas.last(), t.abierta);
        EXPECT_EQ(g.TextMatrix(2, Col::Cantidad), t.cantidad);
    }
    EXPECT_EQ(abiertas.size(), 2);
    EXPECT_EQ(g.TextMatrix(2, Col::AuxNroSerie), "|1|0|");
    EXPECT_EQ(Filas("SELECT CANTIDAD, NRO_SERIE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '"
                    + Pendiente(w) + "' AND IDARTICULO = 'BAR007'"),
              "1||1|0|");
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, UnidadesCuenta, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
