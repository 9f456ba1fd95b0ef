// The window headless in its two modes: opened modally on a card collection
// (frames locked, amounts typed into the grid, GRABAR's balance check, an
// account changed by keys), and the entries editor program started on a
// voucher by the additional parameter, built beside the front desk where
// the launcher finds it by name.
#include "cash/desk/caja_fixture.h"

#include "accounting/editorasientos.h"
#include "accounting/frmmodificaasientos.h"
#include "accounting/modificaasientos.h"
#include "pages/pestanacontrol.h"
#include "platform/lib/estacion.h"
#include "platform/lib/lanzador.h"
#include "platform/ui/barraestado.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/vistagrilla.h"
#include "startup/lanzador.h"
#include "startup/modglobal.h"

#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using accounting::FrmModificaAsientos;
using namespace platform::ui;

namespace {

class Ventana : public cashtest::CajaFixture {};

QString Linea1()
{
    adodb::Recordset rs;
    rs.Open("SELECT CUENTA FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO = '00000002' AND SECUENCIA = 1", &gDB().gCnn);
    return rs.EOF() ? QString() : rs.Text("CUENTA").trimmed();
}

TEST_P(Ventana, OpenedOnACollectionItCorrectsTheEntryByKeys)
{
    bool visto = false;
    op.Ventana(
        [&](QObject* o) {
            auto* w = qobject_cast<FrmModificaAsientos*>(o);
            EXPECT_NE(w, nullptr);
            if (!w)
                return 0;
            visto = true;
            w->show();
            EXPECT_EQ(w->windowTitle(), "Modificación de Imputación de Asientos");
            EXPECT_FALSE(w->Frame1()->isEnabled());
            EXPECT_FALSE(w->FrmReemplazo()->isEnabled());
            EXPECT_EQ(w->TxtFields("TC")->text(), "CB  ");
            EXPECT_EQ(w->TxtFields("NUMERO")->text(), "00000002");
            auto& m = w->Logica();
            EXPECT_TRUE(m.gLlamadoInterno);
            EXPECT_EQ(m.MSFlexGrid1.Rows(), 4);
            EXPECT_TRUE(w->UtilBel1()->Habilitado("GRABAR"));
            EXPECT_FALSE(w->UtilBel1()->Habilitado("CANCELAR"));

            // A new debit typed over the coupon's amount: written nowhere yet,
            // the totals follow at once.
            auto* vista = w->MSFlexGrid1();
            vista->setFocus();
            m.MSFlexGrid1.MueveA(2, accounting::kColDebe);
            auto* regla = w->findChild<QFrame*>("PicRegla");
            EXPECT_TRUE(regla && regla->isVisible());  // the marker follows the current row
            QTest::keyClicks(vista, "5");
            EXPECT_TRUE(w->TxtEdit()->isVisible());
            QTest::keyClicks(w->TxtEdit(), "00");
            QTest::keyClick(w->TxtEdit(), Qt::Key_Return);
            EXPECT_FALSE(w->TxtEdit()->isVisible());
            EXPECT_EQ(m.MSFlexGrid1.TextMatrix(2, accounting::kColDebe), "500");
            EXPECT_EQ(m.MSFlexGrid1.Row(), 2);  // Enter stays on the row of a voucher
            EXPECT_TRUE(w->LblSuma()->text().contains("Dif : -11500.00")) << w->LblSuma()->text().toStdString();

            // GRABAR refuses an entry that does not balance.
            op.Responde(vbOK, "El asiento no balancea.");
            EXPECT_TRUE(w->UtilBel1()->Presiona("GRABAR"));
            EXPECT_TRUE(w->isVisible());

            // The account of the coupon, saved the moment it is confirmed.
            m.MSFlexGrid1.MueveA(2, accounting::kColCuenta);
            QTest::keyClicks(vista, "1");
            QTest::keyClicks(w->TxtEdit(), "11040002");
            QTest::keyClick(w->TxtEdit(), Qt::Key_Return);
            EXPECT_EQ(Linea1(), "111040002");
            EXPECT_EQ(m.MSFlexGrid1.TextMatrix(2, accounting::kColDescripcion), "Tarjeta Mastercard");

            // A refused account: the editor stays with the cell's text.
            m.MSFlexGrid1.MueveA(2, accounting::kColCuenta);
            op.Responde(vbOK, "La cuenta ingresada no es válida en este contexto");
            QTest::keyClicks(vista, "1");
            QTest::keyClicks(w->TxtEdit(), "12010002");
            QTest::keyClick(w->TxtEdit(), Qt::Key_Return);
            EXPECT_TRUE(w->TxtEdit()->isVisible());
            EXPECT_EQ(w->TxtEdit()->text(), "111040002");
            QTest::keyClick(w->TxtEdit(), Qt::Key_Escape);
            EXPECT_EQ(Linea1(), "111040002");

            // The debit typed was never written: CERRAR asks before leaving
            // it; No stays, Yes leaves.
            op.Responde(vbNo, "¿Desea salir sin grabarlos?");
            EXPECT_TRUE(w->UtilBel1()->Presiona("CERRAR"));
            EXPECT_TRUE(w->isVisible());
            op.Responde(vbYes, "¿Desea salir sin grabarlos?");
            EXPECT_TRUE(w->UtilBel1()->Presiona("CERRAR"));
            EXPECT_FALSE(w->isVisible());
            return 0;
        },
        "FrmModificaAsientos");
    accounting::CorrigeCobranza("CB  ", "0009", "00000002", "X");
    EXPECT_TRUE(visto);
}

class Editor : public cashtest::CajaFixture {
protected:
    void SetUp() override
    {
        cashtest::CajaFixture::SetUp();
        if (HasFatalFailure())
            return;
        linea = startuptest::Argumentos(texto, "@ParametroAdicional=@DESDECOMANDACB|000900000002X;");
        if (GetParam() == "sqlite") {
            // A database file checks no login: the line's user with the
            // password the environment brings (never the command line).
            const auto l = ModGlobal::LineaComandoSuite::Lee(linea.join(' '));
            UsuarioDelSistema(l.Usuario, "clave-del-editor", "   1");
            linea.replaceInStrings(QRegularExpression("^@Password=.*"), "@Password=;");
            qputenv(ModGlobal::VariableClave(), "clave-del-editor");
        }
        // The program opens its own connection.
        LiberaDB();
        startup::ReiniciaContexto();
    }
    void TearDown() override
    {
        qunsetenv(ModGlobal::VariableClave());
        cashtest::CajaFixture::TearDown();
    }
    QStringList linea;
};

TEST_P(Editor, StartedWithTheVoucherItOpensOnItsEntry)
{
    accounting::EditorAsientos e;
    ASSERT_EQ(e.Main(linea), accounting::EditorAsientos::Resultado::Ventana);
    FrmModificaAsientos* w = e.Ventana();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);  // restored for the voucher
    EXPECT_FALSE(qEnvironmentVariableIsSet(ModGlobal::VariableClave()));  // read and cleared
    EXPECT_EQ(w->TxtFields("TC")->text(), "CB");
    EXPECT_EQ(w->TxtFields("SUCURSAL")->text(), "0009");
    EXPECT_EQ(w->TxtFields("LETRA")->text(), "X");
    EXPECT_TRUE(w->Frame1()->isEnabled());
    EXPECT_TRUE(w->FrmReemplazo()->isEnabled());
    EXPECT_FALSE(e.Logica()->gLlamadoInterno);
    EXPECT_EQ(e.Logica()->MSFlexGrid1.Rows(), 4);
    EXPECT_EQ(startup::ctx().gParametroAdicional, "000900000002X");
    EXPECT_TRUE(w->StatusBar()->TextoPanel("USUARIO").startsWith("Uid: "));

    op.Responde(vbOK, "LOS DATOS SE GRABAN AUTOMATICAMENTE");
    w->UtilBel1()->Presiona("GRABAR");
    // Closing the window is the program's end.
    QSignalSpy fin(w, &QDialog::finished);
    w->close();
    EXPECT_EQ(fin.count(), 1);
}

// The line the launcher gives a started program of the suite (no password
// on it; the password in the environment) opens the same voucher.
TEST_P(Editor, TheLauncherLineOpensTheVoucher)
{
    const auto l = ModGlobal::LineaComandoSuite::Lee(linea.join(' '));
    const QString clave = GetParam() == "sqlite" ? QString("clave-del-editor") : l.Password;
    qputenv(ModGlobal::VariableClave(), clave.toUtf8());
    const QString lanzada = ModGlobal::LineaComandoLanzador(l.Servidor, l.DbName, l.Usuario, QString(),
                                                            "@DESDECOMANDACB|000900000002X", l.Usuario, "1");
    accounting::EditorAsientos e;
    ASSERT_EQ(e.Main({lanzada}), accounting::EditorAsientos::Resultado::Ventana);
    EXPECT_EQ(e.Ventana()->TxtFields("NUMERO")->text(), "00000002");
    EXPECT_EQ(e.Logica()->MSFlexGrid1.Rows(), 4);
}

// The control pages start the editor by name; the build puts it in the
// front desk's program folder, where that name is found.
TEST(EditorPrograma, BuiltInTheProgramFolderOfTheFrontDesk)
{
    const QFileInfo editor(QStringLiteral(EDITOR_ASIENTOS)), recepcion(QStringLiteral(RECEPCION));
    EXPECT_EQ(editor.absolutePath(), recepcion.absolutePath());
    platform::lib::Estacion::EstableceCarpetaPrograma(recepcion.absolutePath());
    const auto ruta = platform::lib::ResuelvePrograma(QString::fromLatin1(pages::kEditorAsientos).mid(6));
    platform::lib::Estacion::EstableceCarpetaPrograma(QString());
    ASSERT_TRUE(ruta.has_value());
    EXPECT_EQ(QFileInfo(*ruta).canonicalFilePath(), editor.canonicalFilePath());
}

INSTANTIATE_TEST_SUITE_P(Motores, Ventana, ::testing::ValuesIn(testsupport::Engines()));
INSTANTIATE_TEST_SUITE_P(Motores, Editor, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
