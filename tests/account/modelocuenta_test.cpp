// The room account's model and the tab's controls bound to it: what the
// program writes reaches the model at once, what the operator types only
// once the field is validated, and a refused value never.
#include "account_fixture.h"

#include "account/enlacemodelo.h"
#include "account/modelocuenta.h"
#include "platform/ui/operador.h"
#include "vouchers/columnas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

using namespace accounttest;
namespace ui = platform::ui;

namespace {

class ModeloCuentaTest : public AccountFixture {
protected:
    account::ModeloCuenta& Modelo() { return cuenta->Modelo(); }
    QLineEdit* Caja(const char* campo) { return cajas->Caja(QString::fromLatin1(campo)); }
    // The operator replaces a box's text with `texto`, key by key.
    void Teclea(const char* campo, const char* texto)
    {
        QLineEdit* c = Caja(campo);
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Backspace);
        QTest::keyClicks(c, QString::fromLatin1(texto));
    }
};

TEST_P(ModeloCuentaTest, LasCajasMuestranElModeloYSoloLoValidadoLoCambia)
{
    account::ControlesCuenta controles;
    controles.cajas = cajas.get();
    account::EnlazaModelo(Modelo(), controles);
    // The model starts with what the boxes show, under any spelling of the field.
    EXPECT_EQ(Modelo().Campo("iddeposito"), "   1");
    EXPECT_EQ(Modelo().FechaOperativa(), "15/03/2026");

    // The program's writes, either way.
    cajas->SetTexto("Observaciones", "Pide 'late checkout'");
    EXPECT_EQ(Modelo().Campo(account::campo::Observaciones), "Pide 'late checkout'");
    Modelo().SetCampo(account::campo::ClasePrecio, "2");
    EXPECT_EQ(Caja("ClasePR")->text(), "2");
    cajas->Limpia();
    EXPECT_EQ(Modelo().Campo(account::campo::Observaciones), "");
    cajas->SetTexto("ClasePR", "1");
    cajas->SetTexto("IdDeposito", "   1");

    // Typed and accepted: the model takes it when validated, not before.
    Teclea("Observaciones", "sin cebolla");
    EXPECT_EQ(Modelo().Campo(account::campo::Observaciones), "");
    ASSERT_TRUE(cuenta->CampoValida(Caja("Observaciones")));
    EXPECT_EQ(Modelo().Campo(account::campo::Observaciones), "sin cebolla");

    // Typed and refused: the model keeps the value it had; the box keeps
    // the operator's text, and a later write of the program wins.
    Teclea("ClasePR", "");
    op.Responde(ui::vbOK, QStringLiteral("Se debe informar el Campo: ClasePR"));
    EXPECT_FALSE(cuenta->CampoValida(Caja("ClasePR")));
    EXPECT_EQ(Modelo().Campo(account::campo::ClasePrecio), "1");
    EXPECT_EQ(Caja("ClasePR")->text(), "");
    cajas->SetTexto("ClasePR", "3");
    EXPECT_EQ(Modelo().Campo(account::campo::ClasePrecio), "3");
}

TEST_P(ModeloCuentaTest, TipoYOpcionesDelModelo)
{
    QComboBox tipos;
    tipos.addItem(controlwindow::ItemTipoComprobante("Ticket", "TK"));
    tipos.addItem(controlwindow::ItemTipoComprobante("Ticket - Factura", "TKFC"));
    QCheckBox sinDetallar, comanda;
    comanda.setChecked(true);
    account::ControlesCuenta controles;
    controles.tipo = &tipos;
    controles.sinDetallar = &sinDetallar;
    controles.comanda = &comanda;
    account::EnlazaModelo(Modelo(), controles);
    EXPECT_EQ(Modelo().TipoComprobante, "TK");
    EXPECT_TRUE(Modelo().ImprimirComanda);
    EXPECT_FALSE(Modelo().SinDetallarVenta);
    tipos.setCurrentIndex(1);
    sinDetallar.setChecked(true);
    EXPECT_EQ(Modelo().TipoComprobante, "TKFC");
    EXPECT_TRUE(Modelo().SinDetallarVenta);

    // A save switches the type: the list follows; a type it does not offer
    // gives way to the list's.
    Modelo().TipoComprobante = "TK";
    account::MuestraTipo(&tipos, Modelo());
    EXPECT_EQ(tipos.currentIndex(), 0);
    Modelo().TipoComprobante = "FC";
    account::MuestraTipo(&tipos, Modelo());
    EXPECT_EQ(tipos.currentIndex(), 0);
    EXPECT_EQ(Modelo().TipoComprobante, "TK");
}

// The account's lines are the grid order entry fills.
TEST_P(ModeloCuentaTest, LasLineasSonLasDeLaGrilla)
{
    ASSERT_TRUE(Celda(1, vouchers::ColArt::Codigo, "BAR001"));
    EXPECT_EQ(&Modelo().Lineas(), grilla.get());
    EXPECT_EQ(Modelo().Lineas().TextMatrix(1, vouchers::ColArt::Codigo).trimmed(), "BAR001");
    account::ModeloCuenta propia;
    propia.SetCampo("Mesa", "5");
    EXPECT_EQ(propia.ClaveHabitacion(), "   5");
}

INSTANTIATE_TEST_SUITE_P(Motores, ModeloCuentaTest, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
