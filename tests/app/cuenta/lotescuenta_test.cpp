// A lot-tracked article on the account (the demo wine, whose lots in the
// general deposit are L2025-11 with 3 bottles and L2026-01 with 6): the lot
// window holds what the operator picked, however the line's quantity
// reached it.
#include "app/cuenta/cuenta_fixture.h"

#include "account/instalacuenta.h"
#include "controlwindow/controlhotel.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operadorguionado.h"
#include "platform/ui/vistagrilla.h"
#include "stock/frmcargalotesyseries.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace platform::ui;
namespace Col = vouchers::ColArt;

namespace {

const QString k255(QChar(0x00FF));

class LotesCuenta : public cuentatest::CuentaFixture {
protected:
    static QToolButton* BotonTactil(controlwindow::FrmCrtolHotel& w, const char* nombre, const QString& tag)
    {
        for (auto* b : w.findChildren<QToolButton*>(nombre))
            if (b->property("Tag").toString().trimmed() == tag)
                return b;
        return nullptr;
    }
    // The next lot window: its rows as it opens (lot/stock/taken), then the
    // operator's keys on whatever has the keyboard: Enter on the quantity
    // (which opens it), Enter (which keeps it), F2. With `primera`, that
    // quantity typed over the first row's instead.
    void EnterSobreLaCantidad(const QString& primera = QString())
    {
        op.Ventana(
            [this, primera](QObject* o) {
                auto* f = qobject_cast<stock::FrmCargaLotesySeries*>(o);
                if (!f)
                    return 0;
                f->show();
                QApplication::setActiveWindow(f);
                EXPECT_TRUE(QTest::qWaitForWindowActive(f));
                abiertas << Filas(*f->MSFlexGrid1()->grilla());
                EXPECT_EQ(QApplication::focusWidget(), f->MSFlexGrid1());
                if (!primera.isEmpty()) {
                    QTest::keyClicks(f->MSFlexGrid1(), primera);
                    QTest::keyClick(f->TxtEdit(), Qt::Key_Return);
                }
                for (int i = 0; i < 2 && primera.isEmpty(); ++i)
                    if (QWidget* foco = QApplication::focusWidget())
                        QTest::keyClick(foco, Qt::Key_Return);
                aceptadas << Filas(*f->MSFlexGrid1()->grilla());
                QTest::keyClick(f, Qt::Key_F2);
                return f->result();
            },
            "FrmCargaLotesySeries");
    }
    static QString Filas(const Grilla& g)
    {
        QStringList filas;
        for (int r = 1; r < g.Rows(); ++r)
            filas << g.TextMatrix(r, 0) + "/" + g.TextMatrix(r, 3);
        return filas.join(' ');
    }
    QStringList abiertas, aceptadas;
};

// The quantity 2 handed over typed in the grid, by the plus button after the
// code was typed, and by the plus button after the touch panel's button
// (whose bottle the window took from the first lot, and where the operator
// takes the second from the same lot); and Enter on the line's quantity
// afterwards opens the window again on what was picked. Every time the
// window takes the two bottles from one lot, the closing row takes nothing,
// nothing is asked, and the line stays at 2.
TEST_P(LotesCuenta, TheQuantityHandedOverIsPickedOnce)
{
    enum Via { Tecleada, Mas, Tactil };
    auto& w = AbreCuenta106();
    auto& t = *account::TabCuentaDe(w);
    auto& g = *t.grilla;
    const QString pendiente = "9999" + w.txtfields().Texto("COMANDA").trimmed().rightJustified(8, '0') + "X";
    for (Via via : {Tecleada, Mas, Tactil}) {
        SCOPED_TRACE(via);
        abiertas.clear();
        aceptadas.clear();
        const qsizetype antes = op.Preguntas().size();
        EnterSobreLaCantidad();
        if (via == Tactil) {
            QToolButton* rubro = BotonTactil(w, "OptThumb2", "2");
            ASSERT_NE(rubro, nullptr);
            rubro->click();
            QToolButton* vino = BotonTactil(w, "OptThumb1", "BAR007");
            ASSERT_NE(vino, nullptr);
            vino->click();
        } else {
            g.SetRows(3);
            g.MueveA(2, Col::Codigo);
            Teclea(w, "bar007");
        }
        ASSERT_EQ(g.Rows(), 3);
        const int f = g.Rows() - 1;
        ASSERT_EQ(g.TextMatrix(f, Col::Codigo).trimmed(), "BAR007");
        ASSERT_EQ(g.Col(), Col::Cantidad);
        if (via == Tecleada) {
            Teclea(w, "2");
        } else {
            if (via == Tactil)
                EnterSobreLaCantidad("2");
            w.Control<QPushButton>("CmdSumar")->click();
        }
        ASSERT_EQ(op.Pendientes(), 0);
        // Enter on the line's quantity: the window again, on what was picked.
        EnterSobreLaCantidad();
        g.MueveA(f, Col::Cantidad);
        t.vista->setFocus();
        QTest::keyClick(t.vista, Qt::Key_Return);
        if (t.editor->Abierto())
            QTest::keyClick(t.editor, Qt::Key_Return);
        EXPECT_EQ(op.Pendientes(), 0);
        const std::string elegidos = "L2025-11/2 L2026-01/0 /0", uno = "L2025-11/1 L2026-01/0 /0";
        if (via == Tactil) {
            EXPECT_EQ(abiertas.join(" ; ").toStdString(), uno + " ; " + uno + " ; " + elegidos);
            EXPECT_EQ(aceptadas.join(" ; ").toStdString(), uno + " ; " + elegidos + " ; " + elegidos);
            EXPECT_EQ(op.Preguntas().size(), antes + 3);  // the three windows alone
        } else {
            EXPECT_EQ(abiertas.join(" ; ").toStdString(), elegidos + " ; " + elegidos);
            EXPECT_EQ(aceptadas.join(" ; ").toStdString(), elegidos + " ; " + elegidos);
            EXPECT_EQ(op.Preguntas().size(), antes + 2);  // the two windows alone
        }
        EXPECT_EQ(g.TextMatrix(f, Col::Cantidad), "2");
        const QString lotes = "|L2025-11" + k255 + "|L2026-01" + k255 + "|" + k255 + "|";
        EXPECT_EQ(g.TextMatrix(f, Col::AuxNroLote), lotes);
        EXPECT_EQ(g.TextMatrix(f, Col::AuxNroSerie), "|2|0|0|");
        const QString guardada = Fila("SELECT CANTIDAD, NRO_LOTE, NRO_SERIE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND "
                                      "IDCOMPROBANTE = '" + pendiente + "' AND IDARTICULO = 'BAR007'");
        EXPECT_EQ(platform::lib::FuncionesGenerales::TextoADoble(guardada.section('|', 0, 0)), 2);
        EXPECT_EQ(guardada.section('|', 1).toStdString(), (lotes + "|" + "|2|0|0|").toStdString());
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        // The operator takes the line away before the next way.
        g.MueveA(f, Col::Codigo);
        w.Control<QPushButton>("CmdEliminarLinea")->click();
        for (int r = 1; r < g.Rows(); ++r)
            ASSERT_NE(g.TextMatrix(r, Col::Codigo).trimmed(), "BAR007");
        ASSERT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '" + pendiente
                       + "' AND IDARTICULO = 'BAR007'"),
                  "0");
    }
}

// What the lot window's operator does once the window shows: quantities
// typed on its rows from the first, a lot typed into the closing row (with
// its quantity), then F2 (and Cancelar when F2 was refused), or Cancelar.
struct EnLaVentana {
    QStringList cantidades;
    QString loteCierre{}, cantidadCierre{};
    bool acepta = true;
};

class LotesPorEntrada : public LotesCuenta {
protected:
    void Ventana(const EnLaVentana& v)
    {
        op.Ventana(
            [this, v](QObject* o) {
                auto* f = qobject_cast<stock::FrmCargaLotesySeries*>(o);
                if (!f)
                    return 0;
                f->show();
                QApplication::setActiveWindow(f);
                abiertas << Filas(*f->MSFlexGrid1()->grilla());
                f->MSFlexGrid1()->setFocus();
                auto tecleaCantidad = [f](const QString& c) {
                    QTest::keyClicks(f->MSFlexGrid1(), c.left(1));
                    QTest::keyClicks(f->TxtEdit(), c.mid(1));
                    QTest::keyClick(f->TxtEdit(), Qt::Key_Return);
                };
                for (const QString& c : v.cantidades)
                    tecleaCantidad(c);
                if (!v.loteCierre.isEmpty() || !v.cantidadCierre.isEmpty()) {
                    Grilla& lotes = *f->MSFlexGrid1()->grilla();
                    const int cierre = lotes.Rows() - 1;
                    if (!v.loteCierre.isEmpty()) {
                        QTest::mouseClick(f->MSFlexGrid1()->viewport(), Qt::LeftButton, {},
                                          f->MSFlexGrid1()->RectCelda(cierre, 0).center());
                        QTest::keyClicks(f->MSFlexGrid1(), v.loteCierre.left(1));
                        QTest::keyClicks(f->TxtEdit(), v.loteCierre.mid(1));
                        QTest::keyClick(f->TxtEdit(), Qt::Key_Return);
                        if (f->TxtEdit()->Abierto())  // refused: the operator lets it go
                            QTest::keyClick(f->TxtEdit(), Qt::Key_Escape);
                    }
                    if (!v.cantidadCierre.isEmpty()) {
                        lotes.MueveA(cierre, 3);
                        tecleaCantidad(v.cantidadCierre);
                    }
                }
                if (v.acepta)
                    QTest::keyClick(f, Qt::Key_F2);
                if (f->isVisible())  // refused, or never accepted: Cancelar
                    f->CmdCancelar()->click();
                return f->result();
            },
            "FrmCargaLotesySeries");
    }
    // The wine's line: its row in the grid (0 when none), and its stored
    // quantity and quantity list.
    int Vino(const Grilla& g) const
    {
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, Col::Codigo).trimmed() == "BAR007")
                return r;
        return 0;
    }
    QString VinoGuardado(const QString& pendiente)
    {
        const QString f = Fila("SELECT CANTIDAD, NRO_SERIE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = '"
                               + pendiente + "' AND IDARTICULO = 'BAR007'");
        if (f.isEmpty())
            return f;
        return QString::number(platform::lib::FuncionesGenerales::TextoADoble(f.section('|', 0, 0))) + "|"
            + f.section('|', 1);
    }
    // What the closed voucher billed of each article against what left the
    // stock, every movement of the wine with its lot, and the wine's balance
    // against its lots: empty when the books agree.
    QString Libros(const QString& tc, const QString& id)
    {
        QStringList fallas;
        const QString donde = " WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + id + "'";
        const QString facturado = Fila("SELECT IDARTICULO, SUM(CANTIDAD) FROM V_MV_CPTEINSUMOS" + donde
                                       + " AND IDARTICULO = 'BAR007' GROUP BY IDARTICULO");
        const QString salio = Fila("SELECT IDARTICULO, -SUM(CANTIDAD) FROM V_MV_STOCK" + donde
                                   + " AND IDARTICULO = 'BAR007' GROUP BY IDARTICULO");
        auto cifra = [](const QString& t) { return platform::lib::FuncionesGenerales::TextoADoble(t.section('|', 1)); };
        if (cifra(facturado) != cifra(salio))
            fallas << "billed " + facturado + " moved " + salio;
        const QString sinLote = Fila("SELECT CANTIDAD FROM V_MV_STOCK" + donde
                                     + " AND IDARTICULO = 'BAR007' AND (NROLOTE IS NULL OR NROLOTE = '')");
        if (!sinLote.isEmpty())
            fallas << "without a lot: " + sinLote;
        const QString lotes = Fila("SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND "
                                   "IDDEPOSITO = '   1'");
        const QString saldo = Fila("SELECT SUM(STOCK) FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'BAR007' AND "
                                   "IDDEPOSITO = '   1'");
        if (cifra("|" + lotes) != cifra("|" + saldo))
            fallas << "lots " + lotes + " balance " + saldo;
        return fallas.join("; ");
    }
};

// Every way a quantity reaches a wine line (typed on a new line, the touch
// panel, "+" and "−" on a line of two, two retyped as three), and each
// answer in the lot window: picks that add up, Cancelar, picks for more or
// for less with the question answered Yes. The line's quantity is what its
// picks add up to, the stored line says the same, and a cancelled window
// leaves the line exactly as it was.
TEST_P(LotesPorEntrada, EveryEntranceTakesTheQuantityIntoItsLots)
{
    enum Via { Tecleada, Tactil, Suma, Resta, Cambio };
    enum Fin { Acepta, Cancela, Mas, Menos };
    struct Caso {
        Via via;
        Fin fin;
        EnLaVentana ventana;
        const char* cantidad;  // the line after; "" when it is gone
        const char* picks;
    };
    const std::vector<Caso> casos = {
        {Tecleada, Acepta, {{"2", "0"}}, "2", "|2|0|0|"},
        {Tecleada, Cancela, {{"2", "0"}, {}, {}, false}, "1", ""},
        {Tecleada, Mas, {{"2", "1"}}, "3", "|2|1|0|"},
        {Tecleada, Menos, {{"1", "0"}}, "1", "|1|0|0|"},
        {Tactil, Acepta, {{"1", "0"}}, "1", "|1|0|0|"},
        {Tactil, Cancela, {{"1", "0"}, {}, {}, false}, "", ""},
        {Tactil, Mas, {{"1", "1"}}, "2", "|1|1|0|"},
        {Tactil, Menos, {{"0", "0"}}, "0", "|0|0|0|"},
        {Suma, Acepta, {{"3", "0"}}, "3", "|3|0|0|"},
        {Suma, Cancela, {{"3", "0"}, {}, {}, false}, "2", "|2|0|0|"},
        {Suma, Mas, {{"3", "1"}}, "4", "|3|1|0|"},
        {Suma, Menos, {{"2", "0"}}, "2", "|2|0|0|"},
        {Resta, Acepta, {{"1", "0"}}, "1", "|1|0|0|"},
        {Resta, Cancela, {{"1", "0"}, {}, {}, false}, "2", "|2|0|0|"},
        {Resta, Mas, {{"1", "1"}}, "2", "|1|1|0|"},
        {Resta, Menos, {{"0", "0"}}, "0", "|0|0|0|"},
        {Cambio, Acepta, {{"1", "2"}}, "3", "|1|2|0|"},
        {Cambio, Cancela, {{"3", "0"}, {}, {}, false}, "2", "|2|0|0|"},
        {Cambio, Mas, {{"3", "1"}}, "4", "|3|1|0|"},
        {Cambio, Menos, {{"2", "0"}}, "2", "|2|0|0|"},
    };
    auto& w = AbreCuenta106();
    auto& t = *account::TabCuentaDe(w);
    auto& g = *t.grilla;
    const QString pendiente = "9999" + w.txtfields().Texto("COMANDA").trimmed().rightJustified(8, '0') + "X";
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "via " << c.via << " fin " << c.fin);
        abiertas.clear();
        // A line of two bottles from the first lot for the ways that change one.
        if (c.via == Suma || c.via == Resta || c.via == Cambio) {
            g.SetRows(3);
            g.MueveA(2, Col::Codigo);
            Teclea(w, "bar007");
            Ventana({{"2", "0"}});
            Teclea(w, "2");
            ASSERT_EQ(g.TextMatrix(2, Col::AuxNroSerie), "|2|0|0|");
            abiertas.clear();
        }
        const qsizetype preguntas = op.Preguntas().size();
        Ventana(c.ventana);
        if (c.fin == Mas || c.fin == Menos)
            op.Responde(vbYes, c.fin == Mas ? "supera a la solicitada" : "Es Menor a la solicitada");
        switch (c.via) {
        case Tecleada:
            g.SetRows(3);
            g.MueveA(2, Col::Codigo);
            Teclea(w, "bar007");
            Teclea(w, "2");
            break;
        case Tactil: {
            QToolButton* rubro = BotonTactil(w, "OptThumb2", "2");
            ASSERT_NE(rubro, nullptr);
            rubro->click();
            QToolButton* vino = BotonTactil(w, "OptThumb1", "BAR007");
            ASSERT_NE(vino, nullptr);
            vino->click();
            break;
        }
        case Suma:
        case Resta:
            g.MueveA(2, Col::Cantidad);
            w.Control<QPushButton>(c.via == Suma ? "CmdSumar" : "CmdRestar")->click();
            break;
        case Cambio:
            g.MueveA(2, Col::Cantidad);
            Teclea(w, "3");
            break;
        }
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(abiertas.size(), 1);  // one window, whatever the way
        EXPECT_EQ(op.Preguntas().size(), preguntas + 1 + (c.fin == Mas || c.fin == Menos ? 1 : 0));
        const int f = Vino(g);
        if (*c.cantidad == 0) {
            EXPECT_EQ(f, 0);
            EXPECT_EQ(VinoGuardado(pendiente), "");
        } else {
            ASSERT_GT(f, 0);
            EXPECT_EQ(g.TextMatrix(f, Col::Cantidad).toStdString(), c.cantidad);
            EXPECT_EQ(g.TextMatrix(f, Col::AuxNroSerie).toStdString(), c.picks);
            EXPECT_EQ(VinoGuardado(pendiente).toStdString(), std::string(c.cantidad) + "|" + c.picks);
            g.MueveA(f, Col::Codigo);
            w.Control<QPushButton>("CmdEliminarLinea")->click();
        }
        ASSERT_EQ(Vino(g), 0);
        ASSERT_EQ(VinoGuardado(pendiente), "");
    }
}

// The lot window's closing row: on a sale it lends no quantity without a
// lot, on a return it takes one only with a typed lot, and a typed lot
// holding the lists' separator is refused naming it. Then the account is
// closed: what it billed is what left the lots, every bottle with its lot.
TEST_P(LotesPorEntrada, TheClosingRowTakesNoQuantityWithoutALot)
{
    auto& w = AbreCuenta101EnSegundaLinea();
    auto& g = *account::TabCuentaDe(w)->grilla;
    // A sale of two: one from a lot, one put on the closing row: refused,
    // and the window cancelled leaves the line as the code left it.
    Ventana({{"1", "0", "1"}});
    op.Responde(vbOK, "toma 1 sin lote");
    Teclea(w, "bar007");
    Teclea(w, "2");
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(g.TextMatrix(2, Col::Cantidad), "1");
    EXPECT_EQ(g.TextMatrix(2, Col::AuxNroSerie), "");
    // Two from the lots.
    Ventana({{"1", "1", "0"}});
    g.MueveA(2, Col::Cantidad);
    Teclea(w, "2");
    ASSERT_EQ(g.TextMatrix(2, Col::AuxNroSerie), "|1|1|0|");

    // A return of one bottle on the next line: without a lot it is refused;
    // a lot holding "|" is refused naming it; the lot typed, it is taken.
    g.SetRows(4);
    g.MueveA(3, Col::Codigo);
    Teclea(w, "bar007");
    Ventana({{"0", "0"}, {}, "-1"});
    op.Responde(vbOK, "devuelve -1 sin lote");
    Ventana({{"0", "0"}, "X|Y", "-1"});
    op.Responde(vbOK, "contiene el carácter \"|\"");
    op.Responde(vbOK, "devuelve -1 sin lote");
    Ventana({{"0", "0"}, "L2025-11", "-1"});
    for (int i = 0; i < 3; ++i) {
        g.MueveA(3, Col::Cantidad);
        Teclea(w, "-1");
    }
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    const QString sep(QChar(0x00FF));
    EXPECT_EQ(g.TextMatrix(3, Col::Cantidad), "-1");
    // The typed lot is listed: the bottle goes back through its row.
    EXPECT_EQ(g.TextMatrix(3, Col::AuxNroLote), "|L2025-11" + sep + "|L2026-01" + sep + "|" + sep + "|");
    EXPECT_EQ(g.TextMatrix(3, Col::AuxNroSerie), "|-1|0|0|");

    CierraConF8(w);
    const QString comanda = Fila("SELECT MAX(COMANDA) FROM H_MV_HABITACION WHERE IDHABITACION = '   1'");
    const QString cerrado = Fila("SELECT TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDHABITACION = '   1' AND "
                                 "COMANDA = " + comanda);
    const QString tc = cerrado.section('|', 0, 0), id = cerrado.section('|', 1, 1);
    ASSERT_EQ(id.size(), 13) << cerrado.toStdString();
    EXPECT_EQ(Fila("SELECT NROLOTE FROM V_MV_STOCK WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + id
                   + "' AND IDARTICULO = 'BAR007' ORDER BY NROLOTE"),
              "L2025-11\nL2025-11\nL2026-01");
    EXPECT_EQ(Libros(tc, id), "");
}

// The touch panel's bottle, a "+" cancelled and a "−" cancelled: the close
// bills what its lines' lots moved.
TEST_P(LotesPorEntrada, TheCloseBillsWhatLeavesTheLots)
{
    auto& w = AbreCuenta101EnSegundaLinea();
    auto& g = *account::TabCuentaDe(w)->grilla;
    Ventana({{"1", "0"}});
    QToolButton* rubro = BotonTactil(w, "OptThumb2", "2");
    ASSERT_NE(rubro, nullptr);
    rubro->click();
    BotonTactil(w, "OptThumb1", "BAR007")->click();
    for (const char* boton : {"CmdSumar", "CmdRestar"}) {
        int fila = g.Rows() - 1;
        if (!g.TextMatrix(fila, Col::Codigo).trimmed().isEmpty()) {
            g.SetRows(g.Rows() + 1);
            fila = g.Rows() - 1;
        }
        g.MueveA(fila, Col::Codigo);
        Teclea(w, "bar007");
        Ventana({{"0", "2"}});
        Teclea(w, "2");
        Ventana({{"0", "2"}, {}, {}, false});
        g.MueveA(fila, Col::Cantidad);
        w.Control<QPushButton>(boton)->click();
        EXPECT_EQ(g.TextMatrix(fila, Col::Cantidad), "2") << boton;
        EXPECT_EQ(g.TextMatrix(fila, Col::AuxNroSerie), "|0|2|0|") << boton;
    }
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    const QString comanda = w.txtfields().Texto("COMANDA").trimmed();
    CierraConF8(w);
    const QString cerrado = Fila("SELECT TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDHABITACION = '   1' AND "
                                 "COMANDA = " + QString::number(comanda.toLongLong()));
    const QString tc = cerrado.section('|', 0, 0), id = cerrado.section('|', 1, 1);
    ASSERT_EQ(id.size(), 13) << cerrado.toStdString();
    EXPECT_EQ(platform::lib::FuncionesGenerales::TextoADoble(
                  Fila("SELECT SUM(CANTIDAD) FROM V_MV_CPTEINSUMOS WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + id
                       + "' AND IDARTICULO = 'BAR007'")),
              5);
    EXPECT_EQ(Libros(tc, id), "");
}

// A line whose lots do not add up to its quantity (as a line carried in
// from elsewhere could be) stops the close before anything is stored, with
// a message naming the line.
TEST_P(LotesPorEntrada, TheCloseRefusesALineWhoseLotsDoNotAddUp)
{
    auto& w = AbreCuenta101EnSegundaLinea();
    auto& g = *account::TabCuentaDe(w)->grilla;
    Ventana({{"1", "0"}});
    Teclea(w, "bar007");
    Teclea(w, "1");
    ASSERT_EQ(g.TextMatrix(2, Col::AuxNroSerie), "|1|0|0|");
    const QString pendiente = "9999" + w.txtfields().Texto("COMANDA").trimmed().rightJustified(8, '0') + "X";
    Ejecuta("UPDATE V_MV_CPTEINSUMOS SET NRO_SERIE = '|2|0|0|' WHERE TC = 'PE' AND IDCOMPROBANTE = '" + pendiente
            + "' AND IDARTICULO = 'BAR007'");
    g.SetTextMatrix(2, Col::AuxNroSerie, "|2|0|0|");
    const QString movimientos = Fila("SELECT COUNT(*) FROM V_MV_STOCK");
    const QString ventas = Fila("SELECT COUNT(*) FROM V_MV_CPTE");
    TotalesAcepta(false);
    op.Responde(vbOK, "(BAR007, cantidad 1) tiene lotes por 2");
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_STOCK"), movimientos);
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE"), ventas);
}

// A return with every lot of the wine in the general deposit at 0 (the
// last bottles sold): the lot window is a return's, listing both lots at 0,
// and the bottle goes back into its own lot's row with the close.
class DevolucionesLote : public LotesPorEntrada {
protected:
    void SetUp() override
    {
        LotesPorEntrada::SetUp();
        Ejecuta("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 0 WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = '   1'");
    }
    QString LotesGenerales()
    {
        return Fila("SELECT NROLOTE, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'BAR007' AND IDDEPOSITO = "
                    "'   1' ORDER BY NROLOTE")
            .replace('\n', ' ');
    }
    // The voucher the open account closes with, as "TC|id", after F8.
    QString Cierra(controlwindow::FrmCrtolHotel& w)
    {
        const QString comanda = w.txtfields().Texto("COMANDA").trimmed();
        CierraConF8(w);
        return Fila("SELECT TCG, IDCOMPROBANTEG FROM H_MV_HABITACION WHERE IDHABITACION = '   1' AND COMANDA = "
                    + QString::number(comanda.toLongLong()));
    }
    QString Movido(const QString& cerrado)
    {
        return Fila("SELECT NROLOTE, CANTIDAD FROM V_MV_STOCK WHERE TC = '" + cerrado.section('|', 0, 0)
                    + "' AND IDCOMPROBANTE = '" + cerrado.section('|', 1, 1) + "' AND IDARTICULO = 'BAR007'");
    }
    // A bottle given back on room 101's new account: as a credit note's
    // line from the touch panel, or as a ticket's line of -1 typed in the
    // grid; `picks` typed in its lot window from the first row. The window
    // lists both lots at 0 (the touch panel no longer answers that no lot
    // has stock), and the close puts the bottle into the lot's own row,
    // `movido` on the voucher's stock row, and `lotes` in the deposit.
    void Devuelve(bool notaDeCredito, const QStringList& picks, const QString& movido, const QString& lotes)
    {
        auto& w = AbreCuenta101EnSegundaLinea();
        auto& g = *account::TabCuentaDe(w)->grilla;
        Ventana({picks});
        if (notaDeCredito) {
            QComboBox* tipo = account::TabCuentaDe(w)->tipo;
            for (int i = 0; i < tipo->count(); ++i)
                if (controlwindow::CodigoTipoComprobante(tipo->itemText(i)) == QLatin1String("NC"))
                    tipo->setCurrentIndex(i);
            ASSERT_EQ(controlwindow::CodigoTipoComprobante(tipo->currentText()), "NC");
            QToolButton* rubro = BotonTactil(w, "OptThumb2", "2");
            ASSERT_NE(rubro, nullptr);
            rubro->click();
            BotonTactil(w, "OptThumb1", "BAR007")->click();
        } else {
            Teclea(w, "bar007");
            Teclea(w, "-1");
        }
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
        EXPECT_EQ(abiertas, QStringList{"L2025-11/0 L2026-01/0 /0"});
        const int vino = Vino(g);
        ASSERT_GT(vino, 0);
        EXPECT_EQ(g.TextMatrix(vino, Col::Cantidad), notaDeCredito ? "1" : "-1");
        const QString cerrado = Cierra(w);
        ASSERT_EQ(cerrado.section('|', 1, 1).size(), 13) << cerrado.toStdString();
        EXPECT_EQ(cerrado.section('|', 0, 0) == "NC", notaDeCredito) << cerrado.toStdString();
        EXPECT_EQ(Movido(cerrado), movido);
        EXPECT_EQ(LotesGenerales(), lotes);
    }
};

TEST_P(DevolucionesLote, ACreditNotePutsTheBottleBackWithEveryLotAtZero)
{
    Devuelve(true, {"1"}, "L2025-11|1", "L2025-11|1 L2026-01|0");
}

TEST_P(DevolucionesLote, ATicketsReturnPutsTheBottleBackWithEveryLotAtZero)
{
    Devuelve(false, {"0", "-1"}, "L2026-01|1", "L2025-11|0 L2026-01|1");
}

// A lot the wine never had: typed into the return's window it is refused
// naming it (the bottle then goes to a listed lot); carried on a stored
// line (as a line saved before returns were checked), the close refuses it
// before anything is stored and opens the line's window, where the bottle
// is given back to L2025-11; the close then puts it there, and no lot of
// that name ever exists.
TEST_P(DevolucionesLote, ALotTheArticleNeverHadIsRefused)
{
    auto& w = AbreCuenta101EnSegundaLinea();
    auto& g = *account::TabCuentaDe(w)->grilla;
    Ventana({{"-1"}, "NOEXISTE"});
    op.Responde(vbOK, "El BAR007 no tiene el lote NOEXISTE en el depósito 1: la devolución vuelve a uno de los "
                      "listados, de los que salió el artículo.");
    Teclea(w, "bar007");
    Teclea(w, "-1");
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    ASSERT_EQ(g.TextMatrix(2, Col::Cantidad), "-1");
    ASSERT_EQ(g.TextMatrix(2, Col::AuxNroLote), "|L2025-11" + k255 + "|L2026-01" + k255 + "|" + k255 + "|");

    const QString pendiente = "9999" + w.txtfields().Texto("COMANDA").trimmed().rightJustified(8, '0') + "X";
    const QString desconocido = "|NOEXISTE" + k255 + "|";
    Ejecuta("UPDATE V_MV_CPTEINSUMOS SET NRO_LOTE = '" + desconocido + "', NRO_SERIE = '|-1|' WHERE TC = 'PE' AND "
            "IDCOMPROBANTE = '" + pendiente + "' AND IDARTICULO = 'BAR007'");
    g.SetTextMatrix(2, Col::AuxNroLote, desconocido);
    g.SetTextMatrix(2, Col::AuxNroSerie, "|-1|");
    const QString movimientos = Fila("SELECT COUNT(*) FROM V_MV_STOCK");
    const QString ventas = Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'PE'");
    TotalesAcepta(false);
    op.Responde(vbOK, "El artículo BAR007 no tiene el lote NOEXISTE en el depósito 1: la cuenta le devuelve 1 "
                      "(línea 2), y una devolución vuelve a un lote del que salió el artículo.\r\nNo se grabó nada: "
                      "elija otro lote para la línea.");
    abiertas.clear();
    Ventana({{"-1", "0", "0"}});
    int f8 = vbKeyF8;
    w.Form_KeyDown(f8);
    EXPECT_EQ(op.Pendientes(), 0);
    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();
    EXPECT_EQ(abiertas, QStringList{"L2025-11/0 L2026-01/0 NOEXISTE/-1 /0"});
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_STOCK"), movimientos);
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'PE'"), ventas);
    EXPECT_EQ(g.TextMatrix(2, Col::AuxNroSerie), "|-1|0|0|0|");

    const QString cerrado = Cierra(w);
    ASSERT_EQ(cerrado.section('|', 1, 1).size(), 13) << cerrado.toStdString();
    EXPECT_EQ(Movido(cerrado), "L2025-11|1");
    EXPECT_EQ(LotesGenerales(), "L2025-11|1 L2026-01|0");
    EXPECT_EQ(Fila("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE NROLOTE = 'NOEXISTE'"), "0");
}

INSTANTIATE_TEST_SUITE_P(Motores, DevolucionesLote, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

INSTANTIATE_TEST_SUITE_P(Motores, LotesPorEntrada, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

INSTANTIATE_TEST_SUITE_P(Motores, LotesCuenta, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
