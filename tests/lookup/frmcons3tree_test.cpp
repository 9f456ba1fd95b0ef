// The tree pick-list through the driver.
#include "cons3_fixture.h"

#include "lookup/clscons3.h"
#include "lookup/frmcons3tree.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace cons3test;
using lookup::Lib_FrmCons3Tree;

class ArbolCons3 : public Cons3Fixture {
protected:
    // Queue the action first, then call Busca: the lookup opens the window and the handler runs
    // inside that call. The handler holds a copy of the function, so it outlives this method.
    void EnArbol(std::function<void(Lib_FrmCons3Tree*)> accion)
    {
        op.Ventana(
            [accion](QObject* o) {
                auto* w = static_cast<Lib_FrmCons3Tree*>(o);
                w->show();
                accion(w);
                return w->result();
            },
            QStringLiteral("Lib_FrmCons3Tree"));
    }
    // The two output strings are dropped. Tests read the outcome from the shared gCons3() object,
    // so options such as CampoDevuelto must be set on it before this call.
    void Busca(const QString& sql)
    {
        QString busqueda, where;
        lookup::gCons3().ConsultaSearch(sql, nullptr, QString(), busqueda, where, QString(), true);
    }
    static QString Padre(Lib_FrmCons3Tree* w, const char* codigo)
    {
        QTreeWidgetItem* n = w->Nodo(QString::fromLatin1(codigo));
        return n && n->parent() ? n->parent()->text(0) : QStringLiteral("<none>");
    }
};

TEST_P(ArbolCons3, CodigosAnidadosFiltroYEleccion)
{
    auto& c = lookup::gCons3();
    c.Cantidades = QStringList{QStringLiteral("previa")};
    EnArbol([&](Lib_FrmCons3Tree* w) {
        EXPECT_EQ(w->TreeV()->topLevelItem(0)->text(0), "Consulta...");
        EXPECT_EQ(Padre(w, "11"), "1 - ACTIVO");
        EXPECT_EQ(Padre(w, "111010001"), "111 - CAJA Y BANCOS");
        QTest::keyClicks(w->CmbSearch(), QStringLiteral("caja en d"));
        ASSERT_TRUE(w->TreeV()->currentItem());
        EXPECT_EQ(w->TreeV()->currentItem()->text(0), "111010002 - Caja en dolares");
        // F5 narrows by description; the typed quote stays inside the literal.
        w->CmbSearch()->setText(QStringLiteral("caja' en"));
        QTest::keyClick(w->CmbSearch(), Qt::Key_F5);
        EXPECT_EQ(w->TreeV()->topLevelItem(0)->childCount(), 0);
        EXPECT_TRUE(w->SQL.contains(QLatin1String("Descripcion like '%caja'' en%'")));
        // F5 left the narrowed statement in SQL, with no rows under the root, so the full one is
        // put back and reloaded before a node can be picked.
        w->SQL = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO");
        w->NuevaBusqueda();
        w->TreeV()->setCurrentItem(w->Nodo(QStringLiteral("111010002")));
        QTest::keyClick(w->CmbSearch(), Qt::Key_Return);
    });
    c.CampoDevuelto = QStringLiteral("CODIGO");
    Busca(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO"));
    EXPECT_EQ(c.ValorDevuelto, "111010002");
    ASSERT_TRUE(c.Valores);
    EXPECT_EQ(*c.Cantidades, QStringList{"previa"});  // a tree lookup leaves them alone

    // Ticks reach the descendants; cancel leaves no collection.
    EnArbol([&](Lib_FrmCons3Tree* w) {
        ASSERT_TRUE(w->Nodo(QStringLiteral("111")));
        w->Nodo(QStringLiteral("111"))->setCheckState(0, Qt::Checked);
        EXPECT_EQ(w->Nodo(QStringLiteral("111010001"))->checkState(0), Qt::Checked);
        EXPECT_EQ(w->Nodo(QString())->checkState(0), Qt::Unchecked);  // the root keeps its state
        w->Aceptar();
    });
    // Set after queuing but still in time, since the action runs inside Busca. The lookup turns
    // Checks off again, so the next one starts without ticks.
    c.Checks = true;
    c.CampoDevuelto = QStringLiteral("codigo");
    // LIKE '111%' keeps 111 and its descendants, so ticking that node gives at least 111,
    // 111010001 and 111010002, with the parent first.
    Busca(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CODIGO LIKE '111%' ORDER BY CODIGO"));
    ASSERT_TRUE(c.Valores);
    EXPECT_GE(c.Valores->size(), 3);
    EXPECT_EQ(c.Valores->first(), "111");
    EXPECT_FALSE(c.Checks);

    // The lookups before this one left Valores filled, so its absence below shows that Escape
    // clears it.
    EnArbol([&](Lib_FrmCons3Tree* w) { QTest::keyClick(w->CmbSearch(), Qt::Key_Escape); });
    Busca(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO"));
    EXPECT_EQ(c.ValorDevuelto, "");
    EXPECT_FALSE(c.Valores);
}

INSTANTIATE_TEST_SUITE_P(Motores, ArbolCons3, ::testing::ValuesIn(testsupport::Engines()), Motor);

}  // namespace
