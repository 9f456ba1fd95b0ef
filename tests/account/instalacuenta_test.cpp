#include "account_fixture.h"

#include "account/instalacuenta.h"
#include "vouchers/grillas.h"
#include "account/modelocuenta.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/instalacuadro.h"
#include "rooms/vistacuadrohabitaciones.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace vouchers;

namespace {

class CuentaEnVentana : public accounttest::AccountFixture {
protected:
    // The account plugged in, its automatic save after an edit recorded.
    void InstalaCuenta(controlwindow::FrmCrtolHotel& v)
    {
        account::InstalaCuenta(v).cuenta->Enlaces().GrabaCuenta = [this] { llamadas << "GrabaCuenta"; };
    }
};

// Types on the grid as the operator does: the first key opens the editor,
// the rest go to it.
void Teclea(platform::ui::VistaGrilla* vista, platform::ui::EditorCelda* editor, const QString& texto)
{
    QTest::keyClick(vista, texto.at(0).toLatin1());
    if (editor->Abierto())
        QTest::keyClicks(editor, texto.mid(1));
}

// A line typed through the account tab's grid editor: code, quantity,
// price; the totals follow and every accepted cell saves the account.
TEST_P(CuentaEnVentana, LineTypedThroughTheGridEditor)
{
    auto& w = Abre([this](controlwindow::FrmCrtolHotel& v) { InstalaCuenta(v); });
    ASSERT_NE(account::CuentaDe(w), nullptr);
    w.HabilitaCuenta(true);
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
    w.DetalleOn(true);  // an account is open
    w.show();
    auto* vista = w.findChild<platform::ui::VistaGrilla*>("MSFlexGrid2");
    auto* editor = w.findChild<platform::ui::EditorCelda*>("txtEdit2");
    auto& grilla = *account::TabCuentaDe(w)->grilla;
    ASSERT_EQ(grilla.Cols(), ColArt::Columnas);
    EXPECT_EQ(grilla.TextMatrix(0, ColArt::AuxNroLote), "Fecha Carga");
    // A lot line's pick list is shown as its lots (SeriesLotes::TextoMostrado).
    EXPECT_NE(vista->itemDelegateForColumn(ColArt::FechaCarga), nullptr);
    grilla.MueveA(1, 0);
    vista->setFocus();

    // The description never opens; the quantity needs a code.
    grilla.SetCol(ColArt::Cantidad);
    Teclea(vista, editor, "2");
    EXPECT_FALSE(editor->Abierto());
    grilla.SetCol(ColArt::Codigo);
    Teclea(vista, editor, "bar001");
    ASSERT_TRUE(editor->Abierto());
    EXPECT_EQ(editor->property("DataField").toString(), "IdArticulo");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->Abierto());
    EXPECT_EQ(grilla.TextMatrix(1, ColArt::Codigo), "BAR001");
    EXPECT_EQ(grilla.Col(), ColArt::Cantidad);

    Teclea(vista, editor, "3");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grilla.TextMatrix(1, ColArt::Cantidad), "3");
    EXPECT_EQ(grilla.Col(), ColArt::Importe);  // the demo lets sales change prices

    QTest::keyClick(vista, Qt::Key_Space);  // opens with the cell's text
    ASSERT_TRUE(editor->Abierto());
    EXPECT_EQ(editor->text(), "2500,00");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grilla.Row(), 2);
    EXPECT_EQ(grilla.Col(), 0);
    EXPECT_EQ(grilla.Rows(), 3);

    EXPECT_EQ(grilla.TextMatrix(1, ColArt::Total), "7500");
    EXPECT_EQ(w.findChild<QLabel*>("LblTotalCm")->text(), "7500,00");
    EXPECT_EQ(llamadas.filter("GrabaCuenta").size(), 3);

    // A refused code keeps the editor open with the typed text.
    Teclea(vista, editor, "zz9");
    op.Responde(platform::ui::vbOK, "El Código Informado no es Correcto");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(editor->Abierto());
    EXPECT_EQ(editor->text(), "zz9");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->Abierto());
    EXPECT_EQ(grilla.TextMatrix(2, ColArt::Codigo), "");

    // Leaving the editor for another control confirms the pending cell as
    // Enter does; a refused text is dropped, the cell as it was.
    auto* cuenta = account::CuentaDe(w);
    Teclea(vista, editor, "bar002");
    ASSERT_TRUE(cuenta->mEdicionPendiente);
    QFocusEvent sale(QEvent::FocusOut, Qt::MouseFocusReason);   // a click on another box
    QApplication::sendEvent(editor, &sale);
    EXPECT_FALSE(editor->Abierto());
    EXPECT_EQ(grilla.TextMatrix(2, ColArt::Codigo), "BAR002");
    EXPECT_FALSE(cuenta->mEdicionPendiente);
    EXPECT_EQ(llamadas.filter("GrabaCuenta").size(), 4);
    if (grilla.Rows() < 4)
        grilla.SetRows(4);
    grilla.MueveA(3, 0);
    vista->setFocus();
    Teclea(vista, editor, "zz8");
    op.Responde(platform::ui::vbOK, "El Código Informado no es Correcto");
    cuenta->txtEdit2_Validate();   // as a close command does
    EXPECT_FALSE(editor->Abierto());
    EXPECT_FALSE(cuenta->mEdicionPendiente);
    EXPECT_EQ(grilla.TextMatrix(3, ColArt::Codigo), "");
    w.hide();
}

// Enter on a header box validates it: an accepted operating date reloads
// the board and opens the account tab; a refused one leaves it closed.
TEST_P(CuentaEnVentana, HeaderBoxesValidateOnEnter)
{
    auto& w = Abre([this](controlwindow::FrmCrtolHotel& v) { InstalaCuenta(v); });
    w.show();
    QLineEdit* fecha = w.txtfields().Caja("FHOPERATIVA");
    ASSERT_NE(fecha, nullptr);
    fecha->setText("16/03/2026");
    QTest::keyClick(fecha, Qt::Key_Return);
    EXPECT_EQ(llamadas.filter("CmdSearch_Click").size(), 1);
    EXPECT_TRUE(w.SSTab1()->isTabEnabled(controlwindow::TabHabitacion));
    EXPECT_EQ(w.findChild<QLabel*>("LblFhOperativa")->text(), "16/03/2026");
    fecha->setText("99/99/2026");
    op.Responde(platform::ui::vbOK, "La Fecha Ingresada no es válida!!!");
    QTest::keyClick(fecha, Qt::Key_Return);
    EXPECT_FALSE(w.SSTab1()->isTabEnabled(controlwindow::TabHabitacion));
    EXPECT_EQ(llamadas.filter("CmdSearch_Click").size(), 1);
    // The date box takes digits and "/" only ("-" becomes "/").
    fecha->clear();
    QTest::keyClicks(fecha, "1x6-03");
    EXPECT_EQ(fecha->text(), "16/03");
    w.hide();
}

// The operator's road: a double click on a free room of the board opens
// its new account with the lodging line, and lines are typed after it; an
// occupied room opens the stored account of its stay.
TEST_P(CuentaEnVentana, RoomOpenedFromTheBoard)
{
    auto& w = Abre([this](controlwindow::FrmCrtolHotel& v) {
        rooms::InstalaCuadro(v);
        InstalaCuenta(v);
    });
    w.show();
    auto* cuadro = qobject_cast<rooms::VistaCuadroHabitaciones*>(w.Panel(controlwindow::TabCuadro));
    ASSERT_NE(cuadro, nullptr);
    w.txtfields().SetTexto("FHOPERATIVA", "13/12/2026");
    w.Ejecuta(controlwindow::Comando::CargarCuadro);
    auto& grilla = *account::TabCuentaDe(w)->grilla;
    auto* vista = w.findChild<platform::ui::VistaGrilla*>("MSFlexGrid2");
    auto* editor = w.findChild<platform::ui::EditorCelda*>("txtEdit2");

    ASSERT_TRUE(cuadro->Selecciona("M4"));
    cuadro->LvwDB_DblClick();
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion);
    EXPECT_EQ(w.txtfields().Texto("Mesa"), "104");  // the board hands the room's code
    EXPECT_EQ(account::CuentaDe(w)->Modelo().Mesa(), "4");
    EXPECT_EQ(grilla.TextMatrix(1, ColArt::Codigo), "HAB_1");
    EXPECT_TRUE(vista->isEnabled());
    EXPECT_EQ(llamadas.filter("GrabaCuenta").size(), 1);

    // The lodging line's quantity, then a bar article on the next line.
    EXPECT_EQ(grilla.Col(), ColArt::Cantidad);
    vista->setFocus();
    Teclea(vista, editor, "2");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grilla.TextMatrix(1, ColArt::Cantidad), "2");
    ASSERT_EQ(grilla.Col(), ColArt::Importe);
    QTest::keyClick(vista, Qt::Key_Space);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(grilla.Row(), 2);
    Teclea(vista, editor, "bar001");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grilla.TextMatrix(2, ColArt::Codigo), "BAR001");

    // A touch-panel button of the top sales adds its article on a new line.
    const auto botones = w.findChildren<QToolButton*>("OptThumb1");
    ASSERT_EQ(botones.size(), 7);
    EXPECT_EQ(botones[1]->toolTip(), "Agua mineral 500 cc");
    EXPECT_EQ(botones[1]->text().split(u'\n').join(u' '), "Agua mineral 500 cc");
    QTest::mouseClick(botones[1], Qt::LeftButton);
    EXPECT_EQ(grilla.TextMatrix(3, ColArt::Codigo), "BAR002");
    // Top sales and the categories priced in the account's list (not the supplies).
    EXPECT_EQ(w.findChildren<QToolButton*>("OptThumb2").size(), 4);

    // Room 5 is occupied by a stay whose account is stored.
    w.SeleccionaPestana(controlwindow::TabCuadro);
    ASSERT_TRUE(cuadro->Selecciona("M5"));
    cuadro->LvwDB_DblClick();
    ASSERT_EQ(w.SSTab1()->currentIndex(), controlwindow::TabHabitacion);
    EXPECT_EQ(w.txtfields().Texto("COMANDA"), "1");
    EXPECT_EQ(w.txtfields().Texto("IdReserva"), "1");
    EXPECT_EQ(grilla.TextMatrix(1, ColArt::Codigo), "HAB_2");
    EXPECT_EQ(grilla.TextMatrix(1, ColArt::Total), "56000");
    EXPECT_EQ(grilla.TextMatrix(2, ColArt::Codigo), "BAR001");
    EXPECT_EQ(grilla.Row(), 3);
    EXPECT_FALSE(w.txtfields().Caja("Mesa")->isEnabled());
    EXPECT_EQ(w.findChild<QLabel*>("LblTotalCm")->text(), "61000,00");

    // A room under repair opens nothing and closes line entry.
    QLineEdit* mesa = w.txtfields().Caja("Mesa");
    mesa->setText("12");
    op.Responde(platform::ui::vbOK, "se encuentra en estado MR");
    EXPECT_FALSE(w.ValidaCampo("Mesa"));
    EXPECT_FALSE(vista->isEnabled());
    w.hide();
}

// A new account takes the configured deposit, price class and customer from
// the first reset on; the built-in values stand only for blank keys; the
// customer's name shows beside its code.
TEST_P(CuentaEnVentana, NuevaCuentaTomaLosValoresConfigurados)
{
    Cfg("TRUF_IDDEPOSITO", "5");
    Cfg("TRUF_ClasePr", "");
    Cfg("TRUF_CUENTA", "112010002");
    auto& w = Abre([this](controlwindow::FrmCrtolHotel& v) { InstalaCuenta(v); });
    w.HabilitaCuenta(true);
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_EQ(w.txtfields().Texto("IdDeposito"), "5");
        EXPECT_EQ(w.txtfields().Texto("ClasePR"), "1");
        EXPECT_EQ(w.txtfields().Texto("CUENTA"), "112010002");
        EXPECT_EQ(w.findChild<QLabel*>("lblDesc")->text(), "Agencia de Viajes Horizonte");
        EXPECT_TRUE(w.txtfields().Caja("Mesa")->isEnabled());
        EXPECT_FALSE(w.txtfields().Caja("COMANDA")->isEnabled());
        w.Inicializa();
    }
    Cfg("TRUF_IDDEPOSITO", "");
    Cfg("TRUF_CUENTA", "999");
    w.AsignarConfig();
    w.Inicializa();
    EXPECT_EQ(w.txtfields().Texto("IdDeposito"), "2");
    EXPECT_EQ(w.findChild<QLabel*>("lblDesc")->text(), "...");
}

// A new account asks the table data once (a cancelled dialog changes
// nothing, and is not asked again for that account), unless the room already
// has an order on the operating date.
TEST_P(CuentaEnVentana, DatosDeMesaAlEntrarALaCuenta)
{
    Cfg("TRUF_PideDatosMesas", "SI");
    int dialogos = 0;
    bool acepta = true;
    auto& w = Abre([&](controlwindow::FrmCrtolHotel& v) {
        account::InstalaCuenta(v);
        account::EstableceDatosMesa(v, [&](QString& mesa, QString& motivo, QString& mozo, QString& cubiertos) {
            ++dialogos;
            EXPECT_EQ(mesa, "107");  // the number on the room's door
            if (!acepta) {
                mesa = "NO";
                return false;
            }
            motivo = "1";
            mozo = "3";
            cubiertos = "2";
            return true;
        });
        // Each value given is validated as if typed: recorded here.
        v.EstableceValidacion([this, &v](QLineEdit* caja) {
            llamadas << platform::ui::DataField(caja) + "=" + caja->text() + " cubiertos " + account::CuentaDe(v)->Modelo().Cubiertos;
            return true;
        });
    });
    w.HabilitaCuenta(true);
    w.txtfields().SetTexto("Mesa", "7");
    acepta = false;
    w.SeleccionaPestana(controlwindow::TabHabitacion);
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(llamadas.filter("cubiertos").isEmpty());
    EXPECT_EQ(w.txtfields().Texto("Mesa"), "107");

    w.SeleccionaPestana(controlwindow::TabCuadro);
    acepta = true;
    llamadas.clear();
    w.SeleccionaPestana(controlwindow::TabHabitacion);
    EXPECT_EQ(dialogos, 1);

    // The tab starts another new account: asked, and the values given are validated.
    const auto otraCuenta = [&w] {
        w.Inicializa();
        w.txtfields().SetTexto("Mesa", "7");
        w.SeleccionaPestana(controlwindow::TabCuadro);
        w.SeleccionaPestana(controlwindow::TabHabitacion);
    };
    otraCuenta();
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(llamadas.filter("cubiertos"),
              (QStringList{"Mesa=107 cubiertos 2", "IdMotivoVta=1 cubiertos 2", "Mozo=3 cubiertos 2"}));
    EXPECT_TRUE(account::CuentaDe(w)->Modelo().Cubiertos.isEmpty());

    Ejecuta("INSERT INTO V_MV_COMANDA (MESA, FHOPERATIVA) VALUES ('     7', '2026-03-15 00:00:00')");
    otraCuenta();
    EXPECT_EQ(dialogos, 2);
}

// The room box speaks the number on the room's door: 105 typed opens the
// account of room code 5, which the account keeps; a number no door carries
// is refused as an unknown room, and so is the code of a room with a number.
TEST_P(CuentaEnVentana, HabitacionPorSuNumero)
{
    auto& w = Abre([this](controlwindow::FrmCrtolHotel& v) { InstalaCuenta(v); });
    w.txtfields().SetTexto("FHOPERATIVA", "14/12/2026");  // room 105's stay
    w.HabilitaCuenta(true);
    ASSERT_TRUE(w.SeleccionaPestana(controlwindow::TabHabitacion));
    w.show();
    auto* cuenta = account::CuentaDe(w);
    QLineEdit* mesa = w.txtfields().Caja("Mesa");
    const auto teclea = [&](const char* numero) {
        w.Inicializa();
        mesa->setFocus();
        mesa->clear();
        QTest::keyClicks(mesa, numero);
        QTest::keyClick(mesa, Qt::Key_Return);
    };

    teclea("105");
    EXPECT_EQ(mesa->text(), "105");
    EXPECT_EQ(cuenta->Modelo().Mesa(), "5");
    EXPECT_EQ(w.txtfields().Texto("COMANDA"), "1");  // the stored account of the stay
    EXPECT_EQ(w.txtfields().Texto("IdReserva"), "1");
    EXPECT_EQ(account::TabCuentaDe(w)->grilla->TextMatrix(1, ColArt::Codigo), "HAB_2");

    for (const char* desconocida : {"999", "5"}) {
        SCOPED_TRACE(desconocida);
        op.Responde(platform::ui::vbOK, QStringLiteral("La habitación %1 no existe").arg(desconocida));
        teclea(desconocida);
        EXPECT_EQ(mesa->text(), desconocida);
        EXPECT_FALSE(w.findChild<platform::ui::VistaGrilla*>("MSFlexGrid2")->isEnabled());
    }

    EXPECT_TRUE(op.Inesperadas().isEmpty()) << op.Inesperadas().join('\n').toStdString();

    // A room the program names by its code shows its number.
    w.Inicializa();
    w.txtfields().SetTexto("Mesa", "7");
    EXPECT_EQ(mesa->text(), "107");
    EXPECT_EQ(cuenta->Modelo().Mesa(), "7");
    w.hide();
}

INSTANTIATE_TEST_SUITE_P(Motores, CuentaEnVentana, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
