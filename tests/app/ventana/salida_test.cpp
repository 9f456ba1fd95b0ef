// A station that stops through its window's exit ("Salir") lets its fiscal
// claims go at once, before its connection closes: its lease's row is
// removed and another station finds its claim free, without waiting for the
// lease to lapse (on a database file, its lock is let go). What the other
// station sees is read as the window unloads, after the station's own
// part of the unload and while its connection is still open: a lock the
// connection's close alone let go is not enough.
#include "controlwindow/control_fixture.h"

#include "app/subsistemas.h"
#include "app/ventana/programahijo.h"
#include "database/apoyo.h"
#include "generation/arriendoestacion.h"
#include "generation/pendientefiscal.h"
#include "platform/sql/adodb.h"
#include "support/relevo.h"

#include <QThread>

#include <csignal>
#include <functional>
#include <optional>

using controlwindow::FrmCrtolHotel;

namespace {

class SalidaDelPrograma : public controltest::ControlFixture {
protected:
    // Another station on the same database.
    void AbreOtra()
    {
        otra.FinPrograma = [] {};
        otra.gUsuario = QStringLiteral("ADMIN");
        otra.gDBName = QStringLiteral("EMPRESA");
        otra.OpenServerADODB(false, 3, texto, false, false);
        ASSERT_TRUE(otra.gOpenFlag);
    }
    // The rows of the station's lease, as the other station reads them.
    QString Arriendos(const QString& estacion)
    {
        adodb::Recordset rs;
        if (!rs.Open("SELECT COUNT(*) FROM AUX_ESTACIONES_EN_MARCHA WHERE ESTACION = '" + estacion + "'", &otra.gCnn)
                 .ok())
            return QStringLiteral("<error>");
        return rs.Value(0L).toString();
    }

    DB_Dll otra;
};

// Reads, as the window unloads after every subsystem's part, what another
// station sees.
class Testigo final : public controlwindow::ContribucionPestana {
public:
    explicit Testigo(std::function<void()> mira) : mira_(std::move(mira)) {}
    controlwindow::Pestana Lugar() const override { return controlwindow::TabHabitacion; }
    QWidget* Panel() override { return nullptr; }
    void Descarga() override { mira_(); }

private:
    std::function<void()> mira_;
};

TEST_P(SalidaDelPrograma, LaSalidaSueltaLosReclamosDeLaEstacion)
{
    std::function<void()> mira;
    ventana.reset(controlwindow::CreaVentanaControl([&mira](FrmCrtolHotel& w) {
        w.FinPrograma = [] {};
        InstalaSubsistemas(w);
        w.Agrega(std::make_unique<Testigo>([&mira] { mira(); }));
    }));
    ASSERT_TRUE(generation::RetieneEstacionFiscal(gDB()));
    const QString estacion = generation::EstacionFiscal(gDB());
    ASSERT_NO_FATAL_FAILURE(AbreOtra());
    const auto arriendos = [&] { return Arriendos(estacion); };
    // While it runs its claim is its own, and on a server its lease is kept.
    const bool servidor = GetParam() == "postgres";
    EXPECT_EQ(arriendos(), servidor ? "1" : "0");
    EXPECT_FALSE(generation::ReclamoLibre(otra, estacion));

    QString arriendosAlDescargar = QStringLiteral("<no se leyo>");
    bool libreAlDescargar = false, conexionAbierta = false;
    mira = [&] {
        conexionAbierta = gDB().gCnn.State() == adodb::adStateOpen;
        arriendosAlDescargar = arriendos();
        libreAlDescargar = generation::ReclamoLibre(otra, estacion);
    };
    ventana->Ejecuta(controlwindow::Comando::Salir);
    ASSERT_TRUE(ventana->Descargada());
    EXPECT_TRUE(conexionAbierta);
    EXPECT_EQ(arriendosAlDescargar, "0");
    EXPECT_TRUE(libreAlDescargar);
    EXPECT_EQ(arriendos(), "0");
    EXPECT_TRUE(generation::ReclamoLibre(otra, estacion));
}

// The program stopped by the system (SIGTERM at a logout or a service's
// stop, SIGINT, SIGHUP) ends within seconds with status 0, whatever its
// server does. The program runs as a process of its own, from its own
// start-up and assembly (the cash opening accepted), at a station whose
// operator is away: a question stands open on its screen when the stop
// comes, and every question asked from then on would stay there too. The
// stop answers that question as Escape answers it ("No") and asks nobody
// anything more. With the server answering, the station's lease row is gone
// and another station finds its claim free at once. With the server stopped
// (its connections cut, new ones refused) or its network silent (both
// connections held, nothing forwarded), the lease is left to lapse: another
// station is told the station may still run until its lease ends, and takes
// nothing over meanwhile. A second signal ends it at once.
TEST_P(SalidaDelPrograma, UnaSenalDelSistemaTerminaElPrograma)
{
    enum class Red { Responde, Detenida, Callada };
    struct Caso {
        const char* nombre;
        int senal;
        Red red;
        int segunda;  // a second signal right after the first (0: none)
    };
    const bool servidor = GetParam() == "postgres";
    std::vector<Caso> casos = {{"SIGTERM", SIGTERM, Red::Responde, 0},
                               {"SIGINT", SIGINT, Red::Responde, 0},
                               {"SIGHUP", SIGHUP, Red::Responde, 0}};
    if (servidor)
        casos.insert(casos.end(), {{"SIGTERM, servidor detenido", SIGTERM, Red::Detenida, 0},
                                   {"SIGTERM, red callada", SIGTERM, Red::Callada, 0},
                                   {"SIGHUP y SIGINT, red callada", SIGHUP, Red::Callada, SIGINT}});
    // Any day the test runs on is inside the hotel's operating dates.
    Ejecuta("UPDATE TA_CONFIGURACION SET Valor = '2000-01-01 00:00:00' WHERE Clave = 'FECHAOPERDESDE'");
    Ejecuta("UPDATE TA_CONFIGURACION SET Valor = '2099-12-31 23:59:59' WHERE Clave = 'FECHAOPERHASTA'");
    const apoyo::Partes partes = apoyo::PartesDe(texto);
    ASSERT_NO_FATAL_FAILURE(AbreOtra());

    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        std::optional<testsupport::Relevo> relevo;
        QString servidorHija = QStringLiteral("SQLITE");
        if (servidor) {
            relevo.emplace(testsupport::PuertoServidorPg(texto));
            servidorHija = QStringLiteral("pg:127.0.0.1:%1").arg(relevo->Puerto());
        }
        const QStringList linea = {"@Server=" + servidorHija + ";", "@DbName=" + partes.base + ";",
                                   "@Usuario=" + (servidor ? partes.usuario : QStringLiteral("admin")) + ";",
                                   "@Password=" + (servidor ? partes.clave : QStringLiteral("demo")) + ";"};
        programatest::ProgramaHijo programa;
        ASSERT_TRUE(programa.Arranca(QStringList{"--abre", "--"} + linea));
        QProcess& hija = programa.proceso;
        QString& salida = programa.salida;
        const auto lee = [&](const std::function<bool()>& hasta) { return programa.Lee(hasta); };
        const QString pregunta = QStringLiteral("MsgBox\tAviso al Operador\t¿Graba los cambios?");
        const auto relato = [&] { return programa.Relato(); };
        // Its claim's name, once its question is on the screen.
        ASSERT_TRUE(lee([&] { return salida.contains(pregunta); })) << relato();
        QString estacion;
        for (const QString& l : salida.split('\n'))
            if (l.startsWith("LISTA\t"))
                estacion = l.section('\t', 1).trimmed();
        ASSERT_FALSE(estacion.isEmpty()) << relato();
        const auto arriendos = [&] { return Arriendos(estacion); };
        EXPECT_EQ(arriendos(), servidor ? "1" : "0");
        EXPECT_FALSE(generation::ReclamoLibre(otra, estacion));

        if (caso.red == Red::Detenida)
            relevo->Detiene();
        else if (caso.red == Red::Callada)
            relevo->Retiene();
        ASSERT_EQ(::kill(static_cast<pid_t>(hija.processId()), caso.senal), 0);
        if (caso.segunda) {
            ASSERT_EQ(::kill(static_cast<pid_t>(hija.processId()), caso.segunda), 0);
        }
        ASSERT_TRUE(hija.waitForFinished(120000)) << relato();
        salida += QString::fromUtf8(hija.readAllStandardOutput());
        const QString errores = QString::fromUtf8(hija.readAllStandardError());
        const std::string contado = salida.toStdString() + "\n--- stderr ---\n" + errores.right(3000).toStdString();
        EXPECT_EQ(hija.exitStatus(), QProcess::NormalExit) << contado;
        EXPECT_EQ(hija.exitCode(), 0) << contado;
        // Nothing was asked after the question that stood open, but for
        // the wait for a stopped server, or a statement's wait for a silent
        // one, that the station may have begun on its own before it saw the
        // stop (its window reads the database as the question shows; a
        // sign shown once the stop is seen is not written here). With the
        // server answering, that question got Escape's answer; with the
        // server away the station may be busy with it (a statement, or its
        // wait) when the stop comes.
        QString despues = salida.section(pregunta, 1);
        if (caso.red == Red::Detenida)
            despues.remove(QStringLiteral("Cartel\tEl servidor de la base de datos no responde: esperando que vuelva..."));
        else if (caso.red == Red::Callada)
            despues.remove(QStringLiteral("Cartel\tEsperando la respuesta del servidor de la base de datos..."));
        for (const char* otraPregunta :
             {"MsgBox\t", "Cartel\t", "Ventana\t", "InputBox", "ArchivoAbrir", "ArchivoGuardar", "EligeFecha"})
            EXPECT_FALSE(despues.contains(otraPregunta)) << contado;
        if (caso.red == Red::Responde) {
            EXPECT_TRUE(salida.contains(QStringLiteral("RESPUESTA\t%1").arg(platform::ui::vbNo))) << contado;
        }
        // How it ended: by its own exit (a stopped server refuses it at
        // once, and its lost connection's question is answered "No"), by
        // the exit's deadline (a silent server keeps a statement of the
        // exit waiting), or at once by the second signal.
        EXPECT_EQ(errores.contains("no termino a tiempo"), caso.red == Red::Callada && !caso.segunda) << contado;
        EXPECT_EQ(errores.contains("segunda senal"), caso.segunda != 0) << contado;

        if (caso.red == Red::Responde) {
            EXPECT_EQ(arriendos(), "0");
            EXPECT_TRUE(generation::ReclamoLibre(otra, estacion));
            continue;
        }
        // The server never heard of the exit: its session ends with the
        // relay, and its lease lapses on its own.
        relevo.reset();
        EXPECT_EQ(arriendos(), "1");
        EXPECT_FALSE(generation::ReclamoLibre(otra, estacion));
        generation::Tenencia t;
        for (int i = 0; i < 100 && (t = generation::TenenciaDeReclamo(otra, estacion)).Conectada; ++i)
            QThread::msleep(100);
        EXPECT_TRUE(t.Activa);
        EXPECT_FALSE(t.Conectada);
        EXPECT_TRUE(t.Fin.isValid());
    }
}

// A stop asked while the start's refusal of the login stands open on the
// screen (a user the database does not know) ends the program as every stop
// by the system does: the refusal answered as Escape answers it, and status
// 0, where a refusal the operator answers ends with status 1.
TEST_P(SalidaDelPrograma, UnaSenalSobreElIngresoRechazadoTerminaConCero)
{
    const bool servidor = GetParam() == "postgres";
    const apoyo::Partes partes = apoyo::PartesDe(texto);
    const QStringList linea = {"@Server="
                                   + (servidor ? QStringLiteral("pg:127.0.0.1:%1").arg(testsupport::PuertoServidorPg(texto))
                                               : QStringLiteral("SQLITE"))
                                   + ";",
                               "@DbName=" + partes.base + ";", "@Usuario=nadie;", "@Password=ninguna;"};
    for (const bool senal : {true, false}) {
        SCOPED_TRACE(senal ? "con la senal" : "respondido");
        programatest::ProgramaHijo programa;
        ASSERT_TRUE(programa.Arranca((senal ? QStringList{"--pantalla", "--"} : QStringList{"--"}) + linea));
        QProcess& hija = programa.proceso;
        if (senal) {
            ASSERT_TRUE(programa.Lee([&] { return programa.salida.contains(QStringLiteral("MsgBox\t")); }))
                << programa.Relato();
            ASSERT_EQ(::kill(static_cast<pid_t>(hija.processId()), SIGTERM), 0);
        }
        ASSERT_TRUE(hija.waitForFinished(120000)) << programa.Relato();
        programa.salida += QString::fromUtf8(hija.readAllStandardOutput());
        EXPECT_FALSE(programa.salida.contains(QStringLiteral("Ventana\tFrmAperturaCaja"))) << programa.Relato();
        EXPECT_EQ(hija.exitStatus(), QProcess::NormalExit) << programa.Relato();
        EXPECT_EQ(hija.exitCode(), senal ? 0 : 1) << programa.Relato();
        // Its own exit, not the deadline's.
        EXPECT_FALSE(QString::fromUtf8(hija.readAllStandardError()).contains("no termino a tiempo"));
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, SalidaDelPrograma, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
