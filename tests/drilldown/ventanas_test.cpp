// The drill-down windows headless: the chain from the control page's link
// through the sales voucher, the receipt that settles it and its voucher
// detail to the entry; each window keeps its own page; the access-log row
// of each window; the close key; the entry window's single instance; the
// article link.
#include "drilldown_fixture.h"

#include "drilldown/instala.h"
#include "drilldown/ventanas.h"
#include "pages/pestanacontrol.h"
#include "platform/lib/lanzador.h"
#include "platform/ui/vistapagina.h"
#include "startup/modglobal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

using namespace drilldown;

class Ventanas : public drilldowntest::Fixture {
protected:
    void TearDown() override
    {
        VentanaDetalle::CierraTodas();
        drilldowntest::Fixture::TearDown();
    }
    static void Procesa() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The window of a type opened last.
    template <class F> static F* Ultima()
    {
        F* w = nullptr;
        for (VentanaDetalle* v : VentanaDetalle::Abiertas())
            if (auto* f = qobject_cast<F*>(v))
                w = f;
        return w;
    }
    QString Egreso(long id) { return Valor("SELECT EGRESO FROM Control_Acceso WHERE Id = " + QString::number(id)); }
};

TEST_P(Ventanas, CadenaDesdeLaPaginaDeControlHastaElAsiento)
{
    pages::PestanaControl control(pages::PestanaControl::Entorno {}, nullptr);
    InstalaDetalleVentas(control, QString());
    // The control page's voucher link opens the one sales-voucher window.
    EXPECT_TRUE(control.wbExplorer_BeforeNavigate2("_TCorigen_FC_CpteOrigen_000100001234A"));
    auto* ventas = FrmTruf_CtrolConsCpteVtasDetalle::InstanciaAbierta();
    ASSERT_NE(ventas, nullptr);
    EXPECT_TRUE(ventas->isVisible());
    EXPECT_EQ(ventas->windowTitle(), "Detalle del Comprobante FC 000100001234A");
    EXPECT_TRUE(ventas->Vista()->toPlainText().contains("Ana <b>Lopez</b>"));
    EXPECT_EQ(ventas->ArchivoPagina(), QDir(temporal.path()).filePath("QelvarCBTEdetalles.htm"));

    // The voucher that applies to it: a new receipt window.
    ventas->Vista()->Pulsa("_TC_CB_SUCURSAL_0001_NUMERO_00000012_LETRA_X");
    auto* recibo = Ultima<FrmTruf_CtrolCptesRECIBODetalle>();
    ASSERT_NE(recibo, nullptr);
    EXPECT_EQ(recibo->windowTitle(), "Detalle de CB 000100000012X");
    EXPECT_TRUE(recibo->Vista()->toPlainText().contains("DETALLES DEL PAGO"));

    // The voucher the receipt settles: a new voucher-detail window.
    recibo->Vista()->Pulsa("_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A");
    auto* detalle = Ultima<FrmTruf_CtrolCptesDetalle>();
    ASSERT_NE(detalle, nullptr);
    EXPECT_TRUE(detalle->EsVenta());
    EXPECT_TRUE(detalle->Vista()->toPlainText().contains("Factura - 000100001234 A"));

    // Its entry link fills the one entry window.
    detalle->Vista()->Pulsa("_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A_CABCUENTA_");
    auto* asiento = FrmTruf_CtrolCptes::InstanciaAbierta();
    ASSERT_NE(asiento, nullptr);
    EXPECT_EQ(asiento->windowTitle(), "Detalle del Comprobante Contable FC 000100001234A");
    EXPECT_TRUE(asiento->Vista()->toPlainText().contains("03-00000125"));
    // A second entry link refills the same window.
    recibo->Vista()->Pulsa("_VER_ASIENTOTC_CB_SUCURSAL_0001_NUMERO_00000012_LETRA_X");
    EXPECT_EQ(FrmTruf_CtrolCptes::InstanciaAbierta(), asiento);
    EXPECT_EQ(asiento->windowTitle(), "Detalle del Comprobante Contable CB 000100000012X");
    EXPECT_TRUE(asiento->Vista()->toPlainText().contains("03-00000126"));

    // A stock voucher rewrites the shared page file; the open windows keep their pages.
    VentanaDetalle::Abre(Rutea(Ventana::Ventas, "_TC_IR_SUCURSAL_0001_NUMERO_00000012_LETRA_X"));
    auto* stock = Ultima<FrmTruf_CtrolCptesTCSTOCK>();
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(Lee(ventas->ArchivoPagina()).contains("Deposito central"));
    EXPECT_TRUE(stock->Vista()->toPlainText().contains("Deposito central"));
    EXPECT_FALSE(ventas->Vista()->toPlainText().contains("Deposito central"));
    EXPECT_TRUE(ventas->Vista()->toPlainText().contains("Ana <b>Lopez</b>"));

    // A second voucher link of the control page refills the sales-voucher window.
    control.wbExplorer_BeforeNavigate2("_TCorigen_CB_CpteOrigen_000100000012X");
    EXPECT_EQ(FrmTruf_CtrolConsCpteVtasDetalle::InstanciaAbierta(), ventas);
    EXPECT_EQ(ventas->windowTitle(), "Detalle del Comprobante CB 000100000012X");
    EXPECT_EQ(VentanaDetalle::Abiertas().size(), 5);
}

TEST_P(Ventanas, CadaVentanaTieneSuFilaDeAccesoYLaCierraAlCerrarse)
{
    ModGlobal::RegistraIngresoControlAcceso();
    const long run = startup::ctx().gIdAcceso;
    ASSERT_GT(run, 0);
    AbreDetalleVentas("FC", "0001", "00001234", "A", true);
    auto* ventas = FrmTruf_CtrolConsCpteVtasDetalle::InstanciaAbierta();
    ventas->Vista()->Pulsa("_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A");
    auto* asiento = FrmTruf_CtrolCptes::InstanciaAbierta();
    ASSERT_NE(asiento, nullptr);
    const long idVentas = ventas->IdAcceso(), idAsiento = asiento->IdAcceso();
    EXPECT_GT(idVentas, run);
    EXPECT_GT(idAsiento, idVentas);
    EXPECT_EQ(startup::ctx().gIdAcceso, run);
    EXPECT_EQ(Cuenta("Control_Acceso"), 3);

    // Each window opens large enough for its page's header labels, within
    // the screen.
    const QSize pantalla = QGuiApplication::primaryScreen()->availableGeometry().size();
    for (VentanaDetalle* v : VentanaDetalle::Abiertas()) {
        EXPECT_GE(v->width(), qMin(900, pantalla.width())) << v->windowTitle().toStdString();
        EXPECT_GE(v->height(), qMin(600, pantalla.height())) << v->windowTitle().toStdString();
    }

    // Escape leaves the entry window open, on its page or on the window;
    // Ctrl+Break closes it.
    QTest::keyClick(asiento->Vista(), Qt::Key_Escape);
    QTest::keyClick(asiento, Qt::Key_Escape);
    Procesa();
    EXPECT_EQ(FrmTruf_CtrolCptes::InstanciaAbierta(), asiento);
    EXPECT_TRUE(asiento->isVisible());
    EXPECT_EQ(Egreso(idAsiento), "<null>");
    QTest::keyClick(asiento->Vista(), Qt::Key_Pause, Qt::ControlModifier);
    Procesa();
    EXPECT_EQ(FrmTruf_CtrolCptes::InstanciaAbierta(), nullptr);
    EXPECT_NE(Egreso(idAsiento), "<null>");
    EXPECT_EQ(Egreso(idVentas), "<null>");
    EXPECT_EQ(Egreso(run), "<null>");

    // The close box: the sales window's row; the next request makes a new window with a new row.
    ventas->close();
    Procesa();
    EXPECT_EQ(FrmTruf_CtrolConsCpteVtasDetalle::InstanciaAbierta(), nullptr);
    EXPECT_NE(Egreso(idVentas), "<null>");
    EXPECT_EQ(Egreso(run), "<null>");
    AbreDetalleVentas("FC", "0001", "00001234", "A", true);
    EXPECT_GT(FrmTruf_CtrolConsCpteVtasDetalle::InstanciaAbierta()->IdAcceso(), idAsiento);
    EXPECT_EQ(startup::ctx().gIdAcceso, run);
}

TEST_P(Ventanas, ElEnlaceDeArticuloArrancaElProgramaSinClave)
{
    QTemporaryDir programa;
    platform::lib::Estacion::EstableceCarpetaPrograma(programa.path());
    platform::lib::LanzadorRegistro registro;
    platform::lib::LanzadorInstalado uso(registro);
    gDB().gUserPassWord = "secreto";
    servicios().ProgramaArticulos = "ABMARTICULOS";
    auto* asiento = FrmTruf_CtrolCptes::Instancia();
    asiento->Mostrar("FC", "0001", "00001234", "A");
    // Without the program nothing starts.
    asiento->Vista()->Pulsa("ARTICULO_BAR001");
    EXPECT_TRUE(registro.Llamadas().empty());
    QFile f(programa.path() + "/abmarticulos");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A code of the wrong shape starts nothing either.
    asiento->Vista()->Pulsa("ARTICULO_BAR001 --borrar");
    EXPECT_TRUE(registro.Llamadas().empty());
    asiento->Vista()->Pulsa("ARTICULO_BAR001");
    ASSERT_EQ(registro.Llamadas().size(), 1u);
    const auto& l = registro.Llamadas()[0];
    EXPECT_EQ(l.argumentos.value(0), "@idarticulo=BAR001");
    EXPECT_FALSE(l.argumentos.join(' ').contains("secreto"));
    servicios().ProgramaArticulos.clear();
    platform::lib::Estacion::EstableceCarpetaPrograma(QString());
}

TEST_P(Ventanas, VentanaDeCuenta)
{
    // Nothing in the program opens it; it shows the folder's page when one is there.
    QFile f(QDir(temporal.path()).filePath("QelvarPopUp.htm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<HTML><BODY>Cuenta 1001</BODY></HTML>");
    f.close();
    auto* w = new FrmTruf_CtrolCptesPopUp;
    w->Mostrar("x", QVariant(), "1001", QVariant(), "01/03/2026", "31/03/2026", 0, {}, {}, true, QVariant());
    EXPECT_EQ(w->windowTitle(), "Detalle de cuenta");
    EXPECT_TRUE(w->Vista()->toPlainText().contains("Cuenta 1001"));
    EXPECT_TRUE(QFile::exists(QDir(temporal.path()).filePath("Style_Qelv.css")));
    // Its links: a voucher of the purchase side in the shared voucher-detail window.
    w->Vista()->Pulsa("_TC_OC_SUCURSAL_0001_NUMERO_00000077_LETRA_A");
    auto* detalle = FrmTruf_CtrolCptesDetalle::Instancia();
    EXPECT_FALSE(detalle->EsVenta());
    EXPECT_TRUE(detalle->Vista()->toPlainText().contains("Proveedor Uno"));
    w->Vista()->Pulsa("_TC_PG_SUCURSAL_0001_NUMERO_00000012_LETRA_X");
    EXPECT_FALSE(FrmTruf_CtrolCptesRECIBODetalle::Instancia()->EsVenta());
}

INSTANTIATE_TEST_SUITE_P(Motores, Ventanas, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
