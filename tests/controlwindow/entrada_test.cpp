// The program's entry opens the control window after the cash opening: the
// window loads on the run's own connection and its closing ends the run.
#include "control_fixture.h"

#include "startup/modglobal.h"
#include "startup/principalhotel.h"

#include <QTabWidget>

using startup::PrincipalHotel;

class EntradaControl : public controltest::ControlFixture {
protected:
    void TearDown() override
    {
        // The cast gives null when the test ended before a window was made. Otherwise the window
        // closes before the base tear-down, with FinPrograma cleared so that closing it does not
        // end the run again.
        if (auto* w = qobject_cast<controlwindow::FrmCrtolHotel*>(entrada.VentanaControl())) {
            w->FinPrograma = nullptr;
            w->close();
        }
        ControlFixture::TearDown();
    }
    PrincipalHotel entrada;
};

TEST_P(EntradaControl, LaEntradaMuestraLaVentanaCargada)
{
    // A database file checks no login: the line's user is a user of the system.
    const QStringList linea = startuptest::Argumentos(texto, "@UsuarioLogeado=admin;@Caja=1;");
    if (GetParam() == "sqlite") {
        const auto l = ModGlobal::LineaComandoSuite::Lee(linea.join(' '));
        UsuarioDelSistema(l.Usuario, l.Password, "   1");
    }
    // Drops the fixture's connection and context, so that Main has to open the database and fill
    // the context from the command line alone.
    LiberaDB();
    startup::ReiniciaContexto();
    entrada.NombreInstancia = "recepcion-prueba-control";
    entrada.EsperaReinicioMs = 0;
    // Stands in for the cash opening; the date it sets is the one the window must show in
    // FHOPERATIVA.
    entrada.AperturaCaja = [] {
        startup::ctx().gFechaOperativa = "15/03/2026";
        return true;
    };
    entrada.CreaVentanaControl = [] { return controlwindow::CreaVentanaControl(); };
    ASSERT_EQ(entrada.Main(linea),
              PrincipalHotel::Resultado::VentanaControl);
    auto* w = qobject_cast<controlwindow::FrmCrtolHotel*>(entrada.VentanaControl());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowTitle().startsWith("Control de Habitaciones               (UNeg: "));
    EXPECT_EQ(w->SSTab1()->currentIndex(), controlwindow::TabCuadro);
    EXPECT_EQ(w->txtfields().Texto("FHOPERATIVA"), "15/03/2026");
    // Taken before closing, because it identifies the access-log row that is read afterwards.
    const long id = startup::ctx().gIdAcceso;
    ASSERT_GT(id, 0);
    w->FinPrograma = nullptr;
    w->close();
    EXPECT_FALSE(gDB().gOpenFlag);
    // Closing the window also closed the connection, so it is opened again to read the exit time.
    gDB().OpenServerADODB(false, 3, texto, false, false);
    ASSERT_TRUE(gDB().gOpenFlag);
    EXPECT_NE(Valor("SELECT EGRESO FROM Control_Acceso WHERE Id = " + QString::number(id)), "<null>");
}

INSTANTIATE_TEST_SUITE_P(Motores, EntradaControl, ::testing::ValuesIn(testsupport::Engines()));
