// A lot-tracked article on the account (the demo wine, whose lots in the
// general deposit are L2025-11 with 3 bottles and L2026-01 with 6): the lot
// window holds what the operator picked, however the line's quantity
// reached it.
#include "app/cuenta/cuenta_fixture.h"

#include "account/instalacuenta.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operadorguionado.h"
#include "platform/ui/vistagrilla.h"
#include "stock/frmcargalotesyseries.h"
#include "vouchers/columnas.h"
#include "vouchers/grillas.h"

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
    // (which opens it), Enter (which keeps it), F2.
    void EnterSobreLaCantidad()
    {
        op.Ventana(
            [this](QObject* o) {
                auto* f = qobject_cast<stock::FrmCargaLotesySeries*>(o);
                if (!f)
                    return 0;
                f->show();
                QApplication::setActiveWindow(f);
                EXPECT_TRUE(QTest::qWaitForWindowActive(f));
                abiertas << Filas(*f->MSFlexGrid1()->grilla());
                EXPECT_EQ(QApplication::focusWidget(), f->MSFlexGrid1());
                for (int i = 0; i < 2; ++i)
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
// code was typed, and by the plus button after the touch panel's button; and
// Enter on the line's quantity afterwards opens the window again on what was
// picked. Every time the window takes the two bottles from one lot, the
// closing row takes nothing, nothing is asked, and the line stays at 2.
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
        if (via == Tecleada)
            Teclea(w, "2");
        else
            w.Control<QPushButton>("CmdSumar")->click();
        ASSERT_EQ(op.Pendientes(), 0);
        // Enter on the line's quantity: the window again, on what was picked.
        EnterSobreLaCantidad();
        g.MueveA(f, Col::Cantidad);
        t.vista->setFocus();
        QTest::keyClick(t.vista, Qt::Key_Return);
        if (t.editor->Abierto())
            QTest::keyClick(t.editor, Qt::Key_Return);
        EXPECT_EQ(op.Pendientes(), 0);
        const std::string elegidos = "L2025-11/2 L2026-01/0 /0";
        EXPECT_EQ(abiertas.join(" ; ").toStdString(), elegidos + " ; " + elegidos);
        EXPECT_EQ(aceptadas.join(" ; ").toStdString(), elegidos + " ; " + elegidos);
        EXPECT_EQ(op.Preguntas().size(), antes + 2);  // the two windows alone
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

INSTANTIATE_TEST_SUITE_P(Motores, LotesCuenta, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
