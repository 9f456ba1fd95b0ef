// The cash opening on the program's entry: shown after the connection on a
// normal start, skipped after a self-restart; a cancel ends the run through
// the entry's result.
#include "apertura_fixture.h"

#include "cash/desk/apertura.h"
#include "cash/desk/frmaperturacaja.h"
#include "startup/principalhotel.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>
#include <QtTest/QTest>

using startup::PrincipalHotel;
using namespace platform::ui;

class EntradaCaja : public cashtest::AperturaFixture {
protected:
    void SetUp() override
    {
        AperturaFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A database file checks no login: the line's user is a user of the system.
        if (GetParam() == "sqlite") {
            const auto l = ModGlobal::LineaComandoSuite::Lee(Linea());
            UsuarioDelSistema(l.Usuario, l.Password, "   1");
        }
        entrada.NombreInstancia = "recepcion-prueba-caja";
        entrada.EsperaReinicioMs = 0;
        entrada.AperturaCaja = cash::AbreCaja;
        entrada.UltimaFecha = cash::FechaOperativaReinicio;
    }
    void TearDown() override
    {
        if (QWidget* w = entrada.VentanaControl())
            w->close();
        AperturaFixture::TearDown();
    }
    // The suite's command line naming the test database, register 1.
    QString Linea() const
    {
        const auto valor = [this](const char* clave) {
            return QRegularExpression(QString(clave) + "\\s*=\\s*([^;]*)").match(texto).captured(1).trimmed();
        };
        const QString usuario = valor("UId");
        return "@Server=" + valor("Server") + "; @DbName=" + valor("Database")
            + "; @Usuario=" + (usuario.isEmpty() ? QStringLiteral("ADMIN") : usuario) + "; @Password=" + valor("Pwd")
            + "; @Caja=1;";
    }
    // The entry opens its own connection, with a fresh context.
    PrincipalHotel::Resultado Arranca(const QString& extra = QString())
    {
        LiberaDB();
        startup::ReiniciaContexto();
        return entrada.Main({Linea() + extra});
    }
    void Pulsa(const char* boton)
    {
        op.Ventana([boton](QObject* w) {
            QTest::mouseClick(w->findChild<QPushButton*>(boton), Qt::LeftButton);
            return qobject_cast<cash::FrmAperturaCaja*>(w)->result();
        });
    }
    PrincipalHotel entrada;
};

TEST_P(EntradaCaja, CancelarTerminaLaCorridaSinVentanaDeControl)
{
    Pulsa("CmdCancelar");
    EXPECT_EQ(Arranca(), PrincipalHotel::Resultado::AperturaCancelada);
    EXPECT_EQ(entrada.VentanaControl(), nullptr);
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].texto, "FrmAperturaCaja");
}

TEST_P(EntradaCaja, AceptarSigueALaVentanaDeControlConLaFechaAceptada)
{
    Pulsa("CmdSearch");
    ASSERT_EQ(Arranca(), PrincipalHotel::Resultado::VentanaControl);
    EXPECT_NE(entrada.VentanaControl(), nullptr);
    EXPECT_EQ(startup::ctx().gFechaOperativa, Ahora().date().toString("dd/MM/yyyy"));
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "IDCAJA = '   1'"), 1);
}

TEST_P(EntradaCaja, ConfiguracionFaltanteTerminaSinMostrarLaVentana)
{
    Cfg("TPV_CAJADESTINO", "1");
    op.Responde(vbOK, "-No podra continuar hasta configurar la caja");
    EXPECT_EQ(Arranca(), PrincipalHotel::Resultado::AperturaCancelada);
    EXPECT_EQ(entrada.VentanaControl(), nullptr);
}

TEST_P(EntradaCaja, TrasElReinicioNoSeMuestra)
{
    Comprobante("TKFC", QDate(2024, 9, 9));
    Cerrada(QDate(2024, 9, 9));
    platform::lib::InstanciaUnica otra("recepcion-prueba-caja");
    ASSERT_TRUE(otra.Toma());
    ASSERT_EQ(Arranca(" ;@PREVIAINSTANCIA"), PrincipalHotel::Resultado::VentanaControl);
    EXPECT_TRUE(op.Preguntas().isEmpty());
    EXPECT_EQ(startup::ctx().gFechaOperativa, "10/09/2024");
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, EntradaCaja, ::testing::ValuesIn(testsupport::Engines()));
