// The cash opening on the program's entry: shown after the connection on a
// normal start; after a self-restart the day the copy before worked on is
// taken up without it, unless the opening would not take that day; a
// cancel ends the run through the entry's result.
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
        entrada.ReanudaCaja = cash::ReanudaCaja;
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

// A setting the register needs, missing: the start is refused (a failure,
// not the operator's cancel), with its message and without the window.
TEST_P(EntradaCaja, ConfiguracionFaltanteRechazaElArranqueSinMostrarLaVentana)
{
    const struct {
        const char* nombre;
        const char* clave;
        const char* valor;  // nullptr: the key removed
        const char* mensaje;
        int mensajes;
    } casos[] = {
        {"caja destino, la de la corrida", "TPV_CAJADESTINO", "1", "-No podra continuar hasta configurar la caja", 1},
        {"caja destino vacia (se propone la 1)", "TPV_CAJADESTINO", "", "-No podra continuar hasta configurar la caja", 1},
        {"cuenta de diferencias", "TPV_CUENTADIF", "", "-No podra continuar hasta configurar la cuenta", 2},
        {"cuenta del efectivo", "MedioDePagoContado", "ZZ", "No podra continuar hasta realizar esta configuracion", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (!gDB().gOpenFlag)
            gDB().OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
        Cfg("TPV_CAJADESTINO", "2");
        Cfg("TPV_CUENTADIF", "521010002");
        Cfg("MedioDePagoContado", "EF");
        SinCfg("CompraCuentaRedondeo");
        Cfg(c.clave, c.valor);
        const qsizetype antes = op.Preguntas().size();
        for (int i = 1; i < c.mensajes; ++i)
            op.Responde(vbOK, "Debe configurar");
        op.Responde(vbOK, c.mensaje);
        EXPECT_EQ(Arranca(), PrincipalHotel::Resultado::AperturaRechazada);
        EXPECT_EQ(entrada.VentanaControl(), nullptr);
        EXPECT_EQ(op.Pendientes(), 0) << Mensajes().toStdString();
        EXPECT_EQ(op.Preguntas().size() - antes, c.mensajes) << Mensajes().toStdString();
        EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "IDCAJA = '   1'"), 0);
    }
}

// The window of operating dates ends on 17/12/2026; register 2 worked on
// 17/12 and closed it (but in one case). The restarted copy of register 1 keeps the day the
// copy before it worked on (it comes in the environment) when the opening
// takes it, without the window and without recording a second sheet; with
// no day of its own it takes the day the opening proposes, recording its
// sheet as the opening does, when the opening takes it. A day the opening
// would refuse is never taken: the opening is shown, and Esc leaves with
// nothing recorded.
TEST_P(EntradaCaja, TrasElReinicioSigueEnElDiaQueLaAperturaToma)
{
    platform::lib::InstanciaUnica otra("recepcion-prueba-caja");
    ASSERT_TRUE(otra.Toma());
    Cfg("FECHAOPERDESDE", "2026-12-01 00:00:00");
    Cfg("FECHAOPERHASTA", "2026-12-17 23:59:59");
    const struct {
        const char* nombre;
        const char* heredada;  // nullptr: the copy before named no day
        const char* hoja;      // register 1's open sheet (nullptr: none)
        const char* ticket;    // register 1's last ticket
        bool cerrado;          // register 2 worked on 17/12 and closed it
        const char* fecha;     // the day taken up (nullptr: the opening is shown)
        int hojas;             // register 1's sheets after the start
    } casos[] = {
        {"su dia, con el siguiente cerrado", "16/12/2026", "2026-12-16", "2026-12-16", true, "16/12/2026", 1},
        {"su dia, el ultimo del rango", "17/12/2026", "2026-12-17", "2026-12-17", true, "17/12/2026", 1},
        {"sin dia, su hoja abierta", nullptr, "2026-12-16", "2026-12-16", true, "16/12/2026", 1},
        {"sin dia, la propuesta en el rango", nullptr, nullptr, "2026-12-15", false, "15/12/2026", 1},
        // The opening shown has no day to propose either: it says so.
        {"su dia cerrado y sin su hoja", "17/12/2026", nullptr, "2026-12-16", true, nullptr, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The run before ended with its window: the test's own connection.
        if (!gDB().gOpenFlag)
            gDB().OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
        for (const char* tabla : {"V_MV_CIERRECAJA", "V_MV_COMANDACAB", "V_MV_CPTE"})
            Ejecuta(QString("DELETE FROM ") + tabla);
        if (c.cerrado) {
            Ejecuta("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA, FECHACIERRE) VALUES "
                    "(1, '2026-12-17 00:00:00', '   2', '2026-12-17 22:00:00')");
            Cerrada(QDate(2026, 12, 17));
            Comprobante("TK", QDate(2026, 12, 17), 1);
        }
        Comprobante("TK", QDate::fromString(c.ticket, Qt::ISODate), 2);
        if (c.hoja)
            Ejecuta(QString("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA) VALUES (2, '%1 00:00:00', "
                            "'   1')")
                        .arg(c.hoja));
        if (c.heredada)
            qputenv(ModGlobal::VariableFechaReinicio(), c.heredada);
        const qsizetype antes = op.Preguntas().size();
        if (!c.fecha) {
            op.Responde(vbOK, "No hay fecha operativa que la caja 1 pueda abrir");
            Pulsa("CmdCancelar");
        }
        const auto r = Arranca(" ;@PREVIAINSTANCIA");
        EXPECT_FALSE(qEnvironmentVariableIsSet(ModGlobal::VariableFechaReinicio()));
        EXPECT_EQ(op.Pendientes(), 0);
        if (c.fecha) {
            EXPECT_EQ(r, PrincipalHotel::Resultado::VentanaControl);
            EXPECT_EQ(op.Preguntas().size(), antes) << Mensajes().toStdString();
            EXPECT_EQ(startup::ctx().gFechaOperativa, c.fecha);
        } else {
            EXPECT_EQ(r, PrincipalHotel::Resultado::AperturaCancelada);
            EXPECT_EQ(op.Preguntas().value(antes + 1).texto, "FrmAperturaCaja") << Mensajes().toStdString();
        }
        EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "IDCAJA = '   1'"), c.hojas);
        EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "FECHAOPERATIVA > '2026-12-17 00:00:00'"), 0);
        if (QWidget* w = entrada.VentanaControl())
            w->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, EntradaCaja, ::testing::ValuesIn(testsupport::Engines()));
