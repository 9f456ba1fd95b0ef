// The control window's save keys through voucher generation: the account
// tab's model (which its boxes show) is written, and what the save completes
// comes back to the tab's boxes.
#include "controlwindow/control_fixture.h"

#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "vouchers/grillas.h"
#include "account/modelocuenta.h"
#include "generation/generacion.h"
#include "generation/instalageneracion.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Drives the control window's save through ActualizarDatos and checks the result in three places:
// the database rows, the window's text boxes and its state flags. The fixture opens the window
// with account and generation installed, then fills header boxes, one grid line and the client's
// name. The test saves that one window three times in a row, so each save starts from the boxes
// the previous one left.
class InstalaGeneracionTest : public controltest::ControlFixture {
protected:
    controlwindow::FrmCrtolHotel& AbreConCuenta()
    {
        // The account tab is installed first because InstalaGeneracion takes what InstalaCuenta
        // returns.
        auto& v = Abre([](controlwindow::FrmCrtolHotel& w) {
            generation::InstalaGeneracion(w, account::InstalaCuenta(w));
        });
        auto& t = v.txtfields();
        const std::pair<const char*, const char*> campos[] = {
            {"FHOPERATIVA", "12/12/2026"}, {"FhAlta", "12/12/2026 14:30"}, {"COMANDA", "1"},
            {"CUENTA", "112010001"},       {"IdDeposito", "1"},            {"ClasePR", "1"},
            {"Mesa", "5"},                 {"Mozo", "1"},                  {"IdReserva", "1"},
        };
        for (const auto& [campo, valor] : campos)
            t.SetTexto(QString::fromLatin1(campo), QString::fromLatin1(valor));
        auto& g = *account::TabCuentaDe(v)->grilla;
        // The grid is sized before any cell is written, so that row 1 exists for the article line.
        g.SetCols(97);
        g.SetRows(2);
        g.SetTextMatrix(1, 0, QStringLiteral("BAR001"));
        g.SetTextMatrix(1, 1, QStringLiteral("Cafe"));
        g.SetTextMatrix(1, 7, QStringLiteral("3"));
        g.SetTextMatrix(1, 15, QStringLiteral("7500"));
        // Selects the type by its code, not its position; with no TK in the list the current
        // choice would stay.
        for (int i = 0; i < account::TabCuentaDe(v)->tipo->count(); ++i)
            if (controlwindow::CodigoTipoComprobante(account::TabCuentaDe(v)->tipo->itemText(i)) == QLatin1String("TK"))
                account::TabCuentaDe(v)->tipo->setCurrentIndex(i);
        account::CuentaDe(v)->Modelo().Cliente.Nombre = QStringLiteral("Gonzalo Perez");
        return v;
    }
};

TEST_P(InstalaGeneracionTest, LaTeclaDeGrabarEscribeLaCuentaDeLaVentana)
{
    auto& v = AbreConCuenta();
    // Cleared first, so that finding it true afterwards shows the save set it.
    v.Estado().mRecargarCuadro = false;
    v.ActualizarDatos(QStringLiteral("GRABAR_MODI"));
    EXPECT_FALSE(v.Estado().mHayError);
    EXPECT_TRUE(v.Estado().mRecargarCuadro);
    // The room account's pending voucher (the demo's salon orders aside).
    const QString donde = " WHERE TC = 'PE' AND IDCOMPROBANTE = '999900000001X'";
    // The id is 9999, the COMANDA padded to eight digits and an X: account 1 gives 999900000001X.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS" + donde).toInt(), 1);
    // The 3 is the text put in column 7 of the grid's line.
    EXPECT_EQ(Valor("SELECT CANTIDAD FROM V_MV_CPTEINSUMOS" + donde).toDouble(), 3);
    EXPECT_EQ(Valor("SELECT NOMBRE FROM V_MV_CPTE" + donde).trimmed().toStdString(), "Gonzalo Perez");

    // A new account gets its internal number in the window's box.
    v.txtfields().SetTexto(QStringLiteral("COMANDA"), QStringLiteral("0"));
    // Reservation and room change too, so the second account does not share those of account 1,
    // and its number comes back as 2.
    v.txtfields().SetTexto(QStringLiteral("IdReserva"), QStringLiteral("2"));
    v.txtfields().SetTexto(QStringLiteral("Mesa"), QStringLiteral("6"));
    v.ActualizarDatos(QStringLiteral("GRABAR"));
    EXPECT_FALSE(v.Estado().mHayError);
    EXPECT_EQ(v.txtfields().Texto(QStringLiteral("COMANDA")).toStdString(), "2");

    // A refusal reaches the window's error flag.
    v.txtfields().SetTexto(QStringLiteral("CUENTA"), QString());
    // The answer is queued before the save, which asks while it runs.
    op.Responde(platform::ui::vbOK, QStringLiteral("Debe informar el codigo del cliente"));
    v.ActualizarDatos(QStringLiteral("GRABAR"));
    EXPECT_TRUE(v.Estado().mHayError);
}

// Runs the test once per engine, with the engine's own text as the name's suffix.
INSTANTIATE_TEST_SUITE_P(Motores, InstalaGeneracionTest, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& i) { return i.param; });

}  // namespace
